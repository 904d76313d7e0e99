// Project events read from equal records share one look and are made only
// when a chart asks for them. A project chart laid out after such an open
// draws and orders its rows as one laid out after every project event was
// made at once, and either document saves the same bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

constexpr int kPlan = 1;
constexpr int kTasks = 9;

std::string ProjectLooksBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A working chart and a project chart of nine tasks; two of them given a
// look of their own (a red bar, a moved bar), one hidden from the chart.
void BuildPlan(Document& d) {
  cKVNobjectDisableJournal quiet;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_PROJECT_CHART, -1)->SetName("Plan");
  d.events.Categories().Init();
  for (int i = 0; i < kTasks; ++i) {
    cEVENT event(&d.events.Schema());
    event.set_start_date(Dates(BIGDATE(2024, static_cast<std::uint8_t>(1 + i), 3)), true);
    if (i % 3 != 2) event.set_end_date(Dates(BIGDATE(2024, static_cast<std::uint8_t>(2 + i), 17)), true);
    event.Set(4, ("Task " + std::to_string(i)).c_str());
    event.Set(19, std::to_string(i + 1).c_str());
    const int at = d.events.Length();
    d.events.Insert(event, -1);
    for (int c = 0; c < d.events[at].GraphicEventSetCount(); ++c)
      d.events[at].SetUseable(c, i == 5 ? EV_NOT_USEABLE : EV_IS_USEABLE);
  }
  CFillStyle red(RGB(200, 30, 30));
  red.SetKind(CFillStyle::SOLID);
  d.events[2].GetGraphicEventSet(kPlan)->PrjEv()->bar().Node().SetFill(&red, false);
  d.events[4].GetGraphicEventSet(kPlan)->PrjEv()->bar().Node().SetRect(1, 2, 3, 2.25);
}

CProjectChart& PlanOf(Document& d) { return *d.events.Charts()[kPlan].GetProjectChart(); }

std::unique_ptr<kvn::gdi::Bitmap> PlanPicture(Document& d) {
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  auto q = LayoutChartAsVector(d.events, kPlan);
  if (!q) return bmp;
  Penrune::BmpPainter painter(*q);
  if (painter.draw(bmp, PlanOf(d).bounds()) != 1) bmp.reset();
  return bmp;
}

std::vector<std::string> PlanRows(Document& d) {
  std::vector<std::string> out;
  for (CGBaseEvent* e : PlanOf(d).GetOrderedEvents()) out.push_back(e->GetEvent()->Get(4));
  return out;
}

class ProjectEventLooksTest : public kvn::test::LibraryFixture {};

TEST_F(ProjectEventLooksTest, ALazyOpenLaysOutAndSavesAsAFullBuild) {
  // The chart never laid out before the save (most records alike), and
  // laid out (every record holds its own bar).
  for (const bool laidOut : {false, true}) {
    SCOPED_TRACE(laidOut);
    const std::string file = Scratch().file("plan.kvn4");
    {
      Document d;
      BuildPlan(d);
      if (laidOut) {
        ASSERT_NE(LayoutChartAsVector(d.events, kPlan), nullptr);
      }
      ASSERT_EQ(d.Write(file), 0) << LastError();
    }
    Document lazy, full;
    ASSERT_EQ(lazy.Read(file), 0) << LastError();
    ASSERT_EQ(full.Read(file), 0) << LastError();
    ASSERT_EQ(lazy.events.Length(), kTasks);
    // Every project event made now, as a full build would leave it.
    for (int i = 0; i < kTasks; ++i) ASSERT_NE(full.events[i].GetGraphicEventSet(kPlan)->PrjEv(), nullptr);
    if (!laidOut) {
      // The tasks with the new look stay unmade; those with their own look
      // are shared or made, and come back.
      EXPECT_FALSE(lazy.events[0].GetGraphicEventSet(kPlan)->IsGevMade());
      EXPECT_FALSE(lazy.events[8].GetGraphicEventSet(kPlan)->IsGevMade());
    }
    for (int i = 0; i < kTasks; ++i) {
      SCOPED_TRACE(i);
      const CGProjectEvent* a = lazy.events[i].GetGraphicEventSet(kPlan)->PrjEv();
      const CGProjectEvent* b = full.events[i].GetGraphicEventSet(kPlan)->PrjEv();
      ASSERT_TRUE(a && b);
      EXPECT_NE(a, b);
      EXPECT_EQ(a->GetEvent(), &lazy.events[i]);
      EXPECT_EQ(a->bar().GetEvent(), &lazy.events[i]);
      EXPECT_EQ(a->isVisible(), b->isVisible());
      EXPECT_EQ(a->GetVerticalLayoutOrder(), b->GetVerticalLayoutOrder());
      const CTRect<double>& ra = a->bar().Node();
      const CTRect<double>& rb = b->bar().Node();
      EXPECT_TRUE(ra.left == rb.left && ra.top == rb.top && ra.right == rb.right && ra.bottom == rb.bottom);
      const CFillStyle* fa = a->bar().Node().GetFill();
      const CFillStyle* fb = b->bar().Node().GetFill();
      EXPECT_TRUE(fa == fb || (fa && fb && *fa == *fb));
    }
    const CFillStyle* red = lazy.events[2].GetGraphicEventSet(kPlan)->PrjEv()->bar().Node().GetFill();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->Indirect().color1, RGB(200, 30, 30));
    if (!laidOut) {
      EXPECT_EQ(lazy.events[4].GetGraphicEventSet(kPlan)->PrjEv()->bar().Node().right, 3);
    }
  }
}

TEST_F(ProjectEventLooksTest, AChartLaidOutAfterALazyOpenDrawsAsAfterAFullBuild) {
  const std::string file = Scratch().file("plan.kvn4");
  {
    Document d;
    BuildPlan(d);
    ASSERT_EQ(d.Write(file), 0) << LastError();
  }
  Document lazy, full;
  ASSERT_EQ(lazy.Read(file), 0) << LastError();
  ASSERT_EQ(full.Read(file), 0) << LastError();
  for (int i = 0; i < kTasks; ++i) ASSERT_NE(full.events[i].GetGraphicEventSet(kPlan)->PrjEv(), nullptr);

  // Saved before any layout: the unmade project events are stored as the
  // made ones.
  const std::string lazySaved = Scratch().file("lazy.kvn4"), fullSaved = Scratch().file("full.kvn4");
  ASSERT_EQ(lazy.Write(lazySaved), 0) << LastError();
  ASSERT_EQ(full.Write(fullSaved), 0) << LastError();
  EXPECT_TRUE(ProjectLooksBytes(lazySaved) == ProjectLooksBytes(fullSaved));

  const std::unique_ptr<kvn::gdi::Bitmap> a = PlanPicture(lazy), b = PlanPicture(full);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(kvn::test::ImagesMatch(*a, *b));
  EXPECT_EQ(PlanRows(lazy), PlanRows(full));
  EXPECT_EQ(PlanRows(lazy).size(), static_cast<std::size_t>(kTasks - 1));

  // And saved after the layout, as well.
  ASSERT_EQ(lazy.Write(lazySaved), 0) << LastError();
  ASSERT_EQ(full.Write(fullSaved), 0) << LastError();
  EXPECT_TRUE(ProjectLooksBytes(lazySaved) == ProjectLooksBytes(fullSaved));
}

}  // namespace
