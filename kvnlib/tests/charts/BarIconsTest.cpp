// Attachment icons on the bar timeline: each attached event's icon row
// stands beside its bar and caption, counts in the event's extent and in
// the stacking's collision tests, follows the chart's attachment switch,
// and draws as approved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/charts/EventCollisionIndex.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CGDocList.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "testsupport/GoldenImage.h"

namespace {

// Slack for coordinates built from sums of doubles. It also insets a row's sides where a shared
// edge must not be taken for an overlap.
constexpr double kIconEps = 1e-9;

class BarIcons : public ChartTest {
 protected:
  // The count of six is asserted because the icon tests need the pictures. When it fails, gtest
  // skips the test body but still runs TearDown, so whatever was loaded is unloaded again.
  void SetUp() override {
    ChartTest::SetUp();
    // The library's own icon pictures; other tests of this program draw
    // without them, so they are emptied again afterwards.
    ASSERT_EQ(CGDocList::LoadImages(CGDocList::StandardIconFiles(CGDocList::InstalledIconFolder())), 6);
  }
  // Undoes SetUp in reverse order, the pictures before the base fixture.
  void TearDown() override {
    CGDocList::UnloadImages();
    ChartTest::TearDown();
  }

  // Adds one attachment per entry, so a kind listed twice is attached twice, with the same path.
  // The kind number is cast straight to DOC_TYPE; the tests here pass 0 to 5.
  static void Attach(cEVENT& ev, std::initializer_list<int> kinds) {
    for (int kind : kinds) {
      CAttachment a;
      a.SetPath(("/tmp/attached-" + std::to_string(kind)).c_str());
      a.SetDocType(CGDocList::DOC_TYPE(kind));
      ev.Attachments().Insert(a, -1);
    }
  }

  // Finds the first event whose field 4 equals the title exactly. Most callers use the result
  // without a null check, so titles must be spelled as they were added and be unique within a
  // test.
  CGEVENT* BarOf(const char* title) {
    for (int i = 0; i < list_.Length(); ++i)
      if (list_[i].Get(4) == title) return list_[i].GetGraphicEventSet(0)->BarEv();
    return nullptr;
  }

  // Lays the chart out from scratch. Auto-arrange is switched on for each bar and the
  // custom-layout mark is cleared first, because a finished layout leaves that mark set and a
  // repeated call should place the events anew. The positioning is queued and applied before
  // Create, which does the stacking.
  CGTimeLine& LayOut(POSITION_EVENT_TYPE positioning) {
    CGTimeLine& chart = Bar();
    for (int i = 0; i < list_.Length(); ++i) chart.Gev(i)->SetAutoArrange(true);
    chart.SetCustomLayout(false);
    CGTimeLineOptions options;
    options.SetPositioning(positioning, true);
    chart.QueueOptions(options);
    chart.ApplyOptions();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    return chart;
  }

  // No two shown events meet, counting nodes, captions and icon rows.
  int Meetings() {
    // Collects copies of each visible event's rectangles, then compares the events pair by pair.
    std::vector<EventCollisionIndex::Parts> parts;
    for (int i = 0; i < list_.Length(); ++i) {
      CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
      if (!bar->isVisible()) continue;
      EventCollisionIndex::Parts p{bar->Node(), bar->Caption(), {}};
      // An event without icons keeps the empty rectangle from the line above, which the IsEmpty
      // tests below pass over.
      if (CGTimeLine::IconsWidth(*bar) > 0) p.icons = bar->gattachments();
      parts.push_back(p);
    }
    int meetings = 0;
    // Starting j after i takes each pair once and never an event with itself. The unions are
    // compared first: if they do not meet, no parts inside them can, which spares the nine part
    // comparisons for most of the 3160 pairs that 80 events make.
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        if (EventCollisionIndex::Meets(EventCollisionIndex::UnionOf(parts[i]), EventCollisionIndex::UnionOf(parts[j]))) {
          // One pair of events can add more than one to the count, for instance when a node meets
          // both a caption and a row. The callers therefore only compare the result with zero.
          for (const CTRect<double>* a : {&parts[i].node, &parts[i].caption, &parts[i].icons})
            for (const CTRect<double>* b : {&parts[j].node, &parts[j].caption, &parts[j].icons})
              if (!EventCollisionIndex::IsEmpty(*a) && !EventCollisionIndex::IsEmpty(*b) &&
                  EventCollisionIndex::Meets(*a, *b))
                ++meetings;
        }
    return meetings;
  }
};

TEST_F(BarIcons, TheRowStandsBesideBarAndCaptionAndCountsInTheExtent) {
  // Three attachments of two kinds: the repeated 3 shares an icon, so the row shows two.
  Attach(Add("Photos and mail", Date(2024, 3, 4), Date(2024, 3, 20)), {3, 1, 3});
  Add("Plain", Date(2024, 5, 6), Date(2024, 5, 24));
  // Long enough to hold its caption: the icons go beside the node.
  Attach(Add("Wide", Date(2024, 1, 2), Date(2024, 10, 20)), {5});
  // Near the right end: caption and icons go left of the bar.
  Attach(Add("Late with a long caption", Date(2024, 12, 28), Date(2024, 12, 30)), {0, 2});
  CGTimeLine& chart = LayOut(POSITION_STAIRCASE);
  const CTRect<double> inner = chart.GetInnermostRect();
  // What one icon adds to a row's width: the icon and one gap.
  const double icon = CGDocList::kIconWidth + CGDocList::kGap;

  struct Case {
    const char* title;
    int icons;  // one per kind, however many attachments
  } const cases[] = {{"Photos and mail", 2}, {"Plain", 0}, {"Wide", 1}, {"Late with a long caption", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CGEVENT* bar = BarOf(c.title);
    ASSERT_NE(bar, nullptr);
    const CGDocList& row = bar->gattachments();
    EXPECT_EQ(row.NumVisible(), c.icons);
    const CDeviceNode& node = bar->Node();
    const CDeviceText& caption = bar->Caption();
    // Without icons the row must be an empty rectangle of no width, and the extent is just the
    // node with its triangles and the caption.
    if (c.icons == 0) {
      EXPECT_TRUE(row.IsRectEmpty());
      EXPECT_EQ(CGTimeLine::IconsWidth(*bar), 0.0);
      EXPECT_EQ(bar->bounds(), bar->GetNodeAndTriRect().Union(caption));
      continue;
    }
    // A row has one gap more than it has icons: two icons take two icon widths and three gaps.
    EXPECT_NEAR(CGTimeLine::IconsWidth(*bar), c.icons * icon + CGDocList::kGap, kIconEps);
    // Centred on the node, clear of node and caption, inside the event zone.
    EXPECT_NEAR(0.5 * (row.top + row.bottom), 0.5 * (node.top + node.bottom), kIconEps);
    // The row may start exactly at the node's right edge, so its sides are drawn in a little; the
    // check then does not depend on whether touching counts as meeting.
    EXPECT_FALSE(EventCollisionIndex::Meets(CTRect<double>(row.left + kIconEps, row.top, row.right - kIconEps, row.bottom),
                                            node));
    EXPECT_GE(row.left, inner.left - kIconEps);
    EXPECT_LE(row.right, inner.right + kIconEps);
    EXPECT_GE(row.top, inner.top - kIconEps);
    // The event's extent holds the row.
    const CTRect<double> b = bar->bounds();
    EXPECT_EQ(b, bar->GetNodeAndTriRect().Union(caption).Union(row));
    // The row starts at the right edge of whatever ends last before it: the node when the caption
    // lies inside, otherwise the caption.
    if (bar->TextIsInNode()) {
      EXPECT_NEAR(row.left, node.right, kIconEps);
    } else {
      // Right after the caption, whichever side of the node it lies on.
      EXPECT_NEAR(row.left, caption.right, kIconEps);
      // With the caption on the left, the row lies between caption and node, so the layout must
      // have moved the caption far enough left to make room for it.
      if (caption.right <= node.left) {
        EXPECT_LE(row.right, node.left);
      }
    }
  }
  // These three make sure the chosen dates really produce the three placements; otherwise the loop
  // above could pass without entering one of its branches.
  EXPECT_TRUE(BarOf("Wide")->TextIsInNode());
  EXPECT_LT(BarOf("Late with a long caption")->Caption().right, BarOf("Late with a long caption")->Node().left);
  EXPECT_GT(BarOf("Photos and mail")->Caption().left, BarOf("Photos and mail")->Node().right);
  EXPECT_EQ(Meetings(), 0);

  // A second layout puts everything where it was.
  const CTRect<double> row = BarOf("Photos and mail")->gattachments();
  // Create alone, without LayOut's resets, must keep the places. The row's rectangle was copied
  // beforehand because the layout writes to the same event objects.
  chart.Create(true);
  const CTRect<double> again = BarOf("Photos and mail")->gattachments();
  EXPECT_NEAR(again.left, row.left, 1e-9);
  EXPECT_NEAR(again.top, row.top, 1e-9);
  EXPECT_NEAR(again.right, row.right, 1e-9);
  EXPECT_NEAR(again.bottom, row.bottom, 1e-9);
}

TEST_F(BarIcons, TheChartsSwitchShowsAndHidesTheRows) {
  Attach(Add("Attached", Date(2024, 3, 4), Date(2024, 3, 20)), {4});
  Add("Below", Date(2024, 3, 4), Date(2024, 3, 20));
  CGTimeLine& chart = LayOut(POSITION_STAIRCASE);
  CGEVENT* attached = BarOf("Attached");
  ASSERT_EQ(attached->gattachments().NumVisible(), 1);
  // Both widths are taken while the icons show, since hiding them empties the row.
  const double withIcons = attached->bounds().Width(), row = CGTimeLine::IconsWidth(*attached);
  {
    // The guard lives just for this block, so the layout that follows runs without it.
    cKVNobjectDisableJournal quiet;
    chart.ShowAttachments(false);
  }
  chart.Create(true);
  // The rectangle must be emptied along with the count, or the hidden row would still widen the
  // event's extent.
  EXPECT_EQ(attached->gattachments().NumVisible(), 0);
  EXPECT_TRUE(attached->gattachments().IsRectEmpty());
  // The row stood after the caption: the event is narrower by exactly it.
  EXPECT_NEAR(withIcons - attached->bounds().Width(), row, 1e-9);
  {
    cKVNobjectDisableJournal quiet;
    chart.ShowAttachments(true);
  }
  chart.Create(true);
  EXPECT_EQ(attached->gattachments().NumVisible(), 1);
  EXPECT_NEAR(attached->bounds().Width(), withIcons, 1e-9);
}

TEST_F(BarIcons, CompactStackingOrdersByNodeAndIconsTogether) {
  // Same dates: the shorter node with two icons is wider in all, so it is
  // laid first and highest; without the icons it would come second.
  Add("January", Date(2024, 1, 1), Date(2024, 1, 10));
  // January and December stretch the axis over the year, so that the 11 days by which N (61 days)
  // outlasts I (50 days) come out narrower than two icons.
  Add("December", Date(2024, 12, 20), Date(2024, 12, 30));
  Add("N", Date(2024, 3, 1), Date(2024, 5, 1));
  Attach(Add("I", Date(2024, 3, 1), Date(2024, 4, 20)), {1, 3});
  LayOut(POSITION_COMPACT);
  CGEVENT* plain = BarOf("N");
  CGEVENT* attached = BarOf("I");
  ASSERT_LT(attached->Node().Width(), plain->Node().Width());
  ASSERT_GT(attached->Node().Width() + CGTimeLine::IconsWidth(*attached), plain->Node().Width());
  EXPECT_LT(attached->bounds().top, plain->bounds().top);
  EXPECT_GE(plain->bounds().top, attached->bounds().bottom + 0.075 - 1e-9);
}

TEST_F(BarIcons, NoEventMeetsAnotherAndTheIndexAgreesWithTheWalk) {
  for (int i = 0; i < 80; ++i) {
    // 37 and 300 share no factor, so the 80 offsets differ. For i = 7 the offset is 259, which
    // gives 17 February 2023; start days run from 1 to 27, so an end on the 28th always comes
    // later.
    const int offset = (i * 37) % 300;
    const std::string title = "Event " + std::to_string(i) + (i % 5 == 0 ? " with more words" : "");
    cEVENT& ev = Add(title.c_str(), Date(2021 + offset / 120, 1 + offset / 10 % 12, 1 + offset % 27),
                     i % 6 == 0 ? CFuzzyDateTime() : Date(2021 + offset / 120, 1 + offset / 10 % 12, 28),
                     i % 2 ? "A" : "B");
    // Here i % 6 is 0 or 3, so the kinds are 0 and 2 or 3 and 5: always two different icons.
    // Events with i % 6 == 0 have no end date and carry icons too.
    if (i % 3 == 0) Attach(ev, {i % 6, (i + 2) % 6});
  }
  for (POSITION_EVENT_TYPE positioning : {POSITION_COMPACT, POSITION_STAIRCASE}) {
    SCOPED_TRACE(static_cast<int>(positioning));
    LayOut(positioning);  // the chart's first layout sizes its axis
    LayOut(positioning);
    EXPECT_EQ(Meetings(), 0);
    // Copies of the extents from the indexed search, as the next layout overwrites the events'
    // own.
    std::vector<CTRect<double>> indexed;
    for (int i = 0; i < list_.Length(); ++i) indexed.push_back(list_[i].GetGraphicEventSet(0)->BarEv()->bounds());
    Bar().SetPlainCollisionSearch(true);
    LayOut(positioning);
    // Switched back before the comparison so that the next positioning starts with the index
    // again.
    Bar().SetPlainCollisionSearch(false);
    for (int i = 0; i < list_.Length(); ++i) {
      const CTRect<double> plain = list_[i].GetGraphicEventSet(0)->BarEv()->bounds();
      EXPECT_NEAR(plain.top, indexed[static_cast<std::size_t>(i)].top, 1e-9) << list_[i].Get(4);
      EXPECT_NEAR(plain.left, indexed[static_cast<std::size_t>(i)].left, 1e-9) << list_[i].Get(4);
      EXPECT_NEAR(plain.right, indexed[static_cast<std::size_t>(i)].right, 1e-9) << list_[i].Get(4);
    }
  }
}

TEST_F(BarIcons, DrawingAsApproved) {
  Attach(Add("Site survey", Date(2024, 1, 8), Date(2024, 2, 20), "Work"), {0});
  Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
  Attach(Add("Opening", Date(2024, 6, 3), CFuzzyDateTime(), "Work"), {2, 4});  // a milestone
  Attach(Add("Trip to Lyon", Date(2024, 3, 4), Date(2024, 3, 15), "Travel"), {3, 1});
  Attach(Add("Conference talks and the long walk home", Date(2024, 11, 18), Date(2024, 12, 20), "Travel"), {5});
  // One row with an icon of each of the six kinds, on an event without a category.
  Attach(Add("Photos, films, sounds, letters, links and notes", Date(2024, 1, 1), Date(2024, 9, 30)), {0, 1, 2, 3, 4, 5});
  Bar().GetFooter().Text().SetText("Attachments");
  LayOut(POSITION_STAIRCASE);
  // Checked before the picture, so that overlapping events are reported as such and not merely as
  // differing pixels.
  EXPECT_EQ(Meetings(), 0);
  auto q = LayoutChartAsVector(list_, 0);
  ASSERT_NE(q, nullptr);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  // Asserted because the comparison below dereferences the bitmap that draw creates.
  ASSERT_EQ(painter.draw(bmp, Bar().bounds()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, std::string(KVN_TEST_DATA_DIR) + "/bar/attachment_icons.png",
                                            {8, 0.002}));
}

}  // namespace
