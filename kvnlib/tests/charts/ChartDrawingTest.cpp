// The chart's drawing: runs of one object kind each with its shadows under
// its objects, hidden objects and hidden shadows, the border last, drop
// shadows of bars, text boxes and the axis as they look, and drawing
// straight onto a device context.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/styles/CShadow.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"
#include "testsupport/GoldenImage.h"

namespace {

using Queue = std::shared_ptr<Penrune::VectorQueue>;

class ChartDrawing : public ChartTest {
 protected:
  static void Dress(CGAnnotation& box, const CTRect<double>& r, const CShadow* shadow) {
    DressChartBox(box, r, RGB(250, 240, 200));
    box.SetShadow(shadow);
  }
  // The names of every command, nested queues walked in order.
  static std::vector<std::string> CommandNames(Penrune::VectorQueue& q) {
    std::vector<std::string> names;
    for (int i = 0; i < q.num_commands(); ++i) {
      if (auto* nested = q.command(i)->asQueue()) {
        for (std::string& n : CommandNames(*nested)) names.push_back(std::move(n));
      } else {
        names.push_back(q.command(i)->commandNameAsStr());
      }
    }
    return names;
  }
  static Queue Child(const Queue& q, int i) {
    return std::static_pointer_cast<Penrune::VectorQueue>(q->command(i));
  }
};

TEST_F(ChartDrawing, RunsOfOneKindLayTheirShadowsUnderTheirObjects) {
  const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
  const CShadow hidden;  // no offset, no softness
  ASSERT_FALSE(hidden.isVisible());
  CGAnnotation first, second, third(true, KvnTypes::KVN_ANNOTATION);
  CGAnnotation title(false, KvnTypes::KVN_TITLE);
  Dress(first, CTRect<double>(0.5, 0.5, 1.5, 1.0), &shadow);
  Dress(title, CTRect<double>(1.0, 0.75, 2.5, 1.25), &shadow);
  Dress(second, CTRect<double>(2.0, 1.0, 3.0, 1.5), &shadow);
  Dress(third, CTRect<double>(3.0, 1.0, 4.0, 1.5), &hidden);
  CGTimeLine& chart = Bar();
  const CReportEngine::ObjectList objects{&first, &title, &second, &third};

  // A text box, the title, two text boxes: three runs, each a queue of
  // shadows followed by a queue of objects; the last box's shadow is
  // hidden, so only its drawing counts.
  Queue q = std::make_shared<Penrune::VectorQueue>();
  chart.addChartObjectVectors(objects, q);
  ASSERT_EQ(q->num_commands(), 6);
  const int shadows[] = {1, 1, 1}, drawings[] = {1, 1, 2};
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(Child(q, 2 * run)->num_commands(), shadows[run]) << run;
    EXPECT_EQ(Child(q, 2 * run + 1)->num_commands(), drawings[run]) << run;
  }
  // The third run's shadow queue, above the first box's drawing, is the
  // second box's shadow: it lies under that box, offset right and down.
  const CTRect<double> cast = Child(q, 4)->bounds();
  EXPECT_GT(cast.left, 1.9);
  EXPECT_GT(cast.bottom, 1.5);
  EXPECT_LT(Child(q, 0)->bounds().right, 2.0);

  // A hidden object adds neither drawing nor shadow.
  first.Show(false);
  q = std::make_shared<Penrune::VectorQueue>();
  chart.addChartObjectVectors(objects, 0, 1, q);
  ASSERT_EQ(q->num_commands(), 2);
  EXPECT_TRUE(Child(q, 0)->isEmpty());
  EXPECT_TRUE(Child(q, 1)->isEmpty());
  EXPECT_FALSE(chart.addShadowVector(first, &shadow, q));
  EXPECT_FALSE(chart.addShadowVector(title, nullptr, q));
  EXPECT_FALSE(chart.addShadowVector(title, &hidden, q));
  EXPECT_EQ(q->num_commands(), 2);

  // An empty range appends nothing.
  for (auto [from, to] : {std::pair{2, 2}, std::pair{3, 1}, std::pair{7, 9}}) {
    Queue none = std::make_shared<Penrune::VectorQueue>();
    chart.addChartObjectVectors(objects, from, to, none);
    EXPECT_TRUE(none->isEmpty()) << from << ".." << to;
  }
}

TEST_F(ChartDrawing, TheBorderComesLast) {
  Add("One", Date(2001), Date(2003));
  Add("Two", Date(2002), Date(2005));
  CGTimeLine& chart = Bar();
  for (bool border : {false, true}) {
    SCOPED_TRACE(border);
    cKVNobjectDisableJournal quiet;
    chart.ShowBorder(border);
    Queue q = LayoutChartAsVector(list_, 0);
    ASSERT_NE(q, nullptr);
    ASSERT_GT(q->num_commands(), 0);
    Queue last = Child(q, q->num_commands() - 1);
    // The border is a plain path of 16 commands; a run's objects queue
    // holds queues.
    const bool isBorder = last->num_commands() == 16 && !last->command(0)->asQueue();
    EXPECT_EQ(isBorder, border);
  }
}

TEST_F(ChartDrawing, ShadowsOfBarsTextBoxesAndTheAxisDrawAsApproved) {
  Add("Survey", Date(2001, 3, 1), Date(2004, 6, 1), "Field");
  Add("Excavation of the northern trench", Date(2002, 1, 1), Date(2008, 1, 1), "Field");
  Add("Report", Date(2006, 5, 1), CFuzzyDateTime(), "Office");
  Add("Archive", Date(2003, 1, 1), Date(2005, 1, 1), "Office");
  CGTimeLine& chart = Bar();
  ASSERT_NE(LayoutChartAsVector(list_, 0), nullptr);
  cKVNobjectDisableJournal quiet;
  const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
  for (int i = 0; i < list_.Length(); ++i) list_[i].GetGraphicEventSet(0)->BarEv()->SetShadow(&shadow);
  chart.GetMainAxis().SetShadow(&shadow);
  CGAnnotation note;
  Dress(note, CTRect<double>(6.5, 5.5, 8.5, 6.25), &shadow);
  note.Text().SetText("A note with a shadow");
  chart.AddAnnotation(note);
  Queue q = LayoutChartAsVector(list_, 0);
  ASSERT_NE(q, nullptr);
  // Each bar, the note and both axes cast a shadow.
  int cast = 0;
  for (int i = 0; i < q->num_commands(); i += 2)
    if (auto run = Child(q, i)) cast += run->num_commands();
  EXPECT_GE(cast, 4 + 1 + 2);

  std::unique_ptr<kvn::gdi::Bitmap> page;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(page, CTRect<double>(0, 0, 10, 7.5)), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*page, std::string(KVN_TEST_DATA_DIR) + "/bar/shadows.png", {8, 0.003}));
}

TEST_F(ChartDrawing, AnArrowsShadowKeepsOutOfTheCaptionLyingOverIt) {
  Add("Excavation of the northern trench", Date(2002, 1, 1), Date(2008, 1, 1));
  ASSERT_NE(LayoutChartAsVector(list_, 0), nullptr);
  CGEVENT& arrow = *list_[0].GetGraphicEventSet(0)->BarEv();
  const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
  arrow.SetShadow(&shadow);
  for (NODE_TYPE shape : {NODE_BOX, NODE_TRAIL_ARROW}) {
    SCOPED_TRACE(static_cast<int>(shape));
    arrow.SetNodeType(shape);
    ASSERT_NE(LayoutChartAsVector(list_, 0), nullptr);
    Queue q = std::make_shared<Penrune::VectorQueue>();
    ASSERT_TRUE(Bar().addShadowVector(arrow, arrow.getShadow(), q));
    Queue cast = Child(q, 0);
    // The caption lies inside the bar: the arrow's shadow starts by taking
    // the caption's text out of the clip, as the arrow's outline does; a
    // box's shadow is its underlay alone.
    const bool zone = cast->num_commands() == 8 && cast->command(0)->commandNameAsStr() == "MoveTo" &&
                      cast->command(5)->commandNameAsStr() == "Clip";
    EXPECT_TRUE(cast->command(cast->num_commands() - 1)->asQueue() != nullptr);  // the underlay
    EXPECT_EQ(zone, shape == NODE_TRAIL_ARROW);
    EXPECT_EQ(arrow.hasTextClippingZone(), shape == NODE_TRAIL_ARROW);
  }
}

TEST_F(ChartDrawing, SlowShadowsForOutputPaintOneRingPerStepOfSoftness) {
  // Publishing switches the process to slow shadows for its rendering: the
  // chart's shadows then fill ring after ring instead of one fade.
  CGAnnotation box;
  const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
  Dress(box, CTRect<double>(1, 1, 2, 1.5), &shadow);
  auto fills = [&](bool slow) {
    const bool previous = CShadow::setSlowShadow(slow);
    Queue q = std::make_shared<Penrune::VectorQueue>();
    EXPECT_TRUE(Bar().addShadowVector(box, &shadow, q));
    CShadow::setSlowShadow(previous);
    int n = 0;
    for (const std::string& name : CommandNames(*q)) n += name == "Fill";
    return n;
  };
  EXPECT_EQ(fills(false), 0);  // one radial fade
  EXPECT_EQ(fills(true), shadow.GetSoftness());
}

TEST_F(ChartDrawing, DrawAllPaintsWhatThePainterPaints) {
  Add("Survey", Date(2001, 3, 1), Date(2004, 6, 1), "Field");
  Add("Report", Date(2006, 5, 1), CFuzzyDateTime(), "Office");
  Queue q = LayoutChartAsVector(list_, 0);
  ASSERT_NE(q, nullptr);
  std::unique_ptr<kvn::gdi::Bitmap> expected;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(expected, CTRect<double>(0, 0, 10, 7.5)), 1);

  kvn::gdi::Bitmap bitmap(960, 720, kvn::gdi::PixelFormat::ARGB32);
  kvn::gdi::DeviceContext dc(&bitmap, 96, 96);
  const CRect target(0, 0, 960, 720);
  dc.FillSolidRect(target, RGB(255, 255, 255));
  Bar().DrawAll(&dc, &target);
  EXPECT_TRUE(kvn::test::ImagesMatch(bitmap, *expected, {8, 0.003}));
  Bar().DrawAll(nullptr, &target);  // nothing to draw on: nothing happens
  Bar().DrawAll(&dc, nullptr);
}

}  // namespace
