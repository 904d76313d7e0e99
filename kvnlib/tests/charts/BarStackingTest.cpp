// Stacking bar events: the collision index gives the same places as
// testing every placed event in turn, for both stackings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CompactRows.h"
#include "kvnlib/charts/EventCollisionIndex.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"
#include "testsupport/GoldenImage.h"

namespace {

class BarStacking : public ChartTest {
 protected:
  void AddMany(int n) {
    for (int i = 0; i < n; ++i) {
      const int offset = (i * 7919) % 700;
      const int month = 1 + offset / 60 % 12, day = 1 + offset % 28;
      const std::string title = "Event " + std::to_string(i) + (i % 7 == 0 ? " with a longer caption" : "");
      Add(title.c_str(), Date(2020 + offset / 365, month, day),
          i % 9 == 0 ? CFuzzyDateTime() : Date(2020 + offset / 365, month, std::min(28, day + i % 15)),
          i % 3 == 0 ? "A" : "B");
    }
  }

  // Every fifth event gets an attached file, so that it shows an icon.
  void AttachNotesToEveryFifth() {
    for (int i = 0; i < list_.Length(); i += 5) {
      CAttachment a;
      a.SetPath("/tmp/notes.txt");
      a.SetDocType(CGDocList::DOC_TYPE(1));
      list_[i].Attachments().Insert(a, -1);
    }
  }

  std::vector<CTRect<double>> LayOut(POSITION_EVENT_TYPE positioning, bool plain) {
    CGTimeLine& chart = Bar();
    for (int i = 0; i < list_.Length(); ++i) chart.Gev(i)->SetAutoArrange(true);
    chart.SetCustomLayout(false);
    CGTimeLineOptions options;
    options.SetPositioning(positioning, true);
    options.SetInterspersed(false, true);
    chart.QueueOptions(options);
    chart.ApplyOptions();
    chart.SetPlainCollisionSearch(plain);
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    std::vector<CTRect<double>> places;
    for (int i = 0; i < list_.Length(); ++i) {
      CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
      places.push_back(bar->Node());
      places.push_back(bar->Caption());
    }
    return places;
  }
};

TEST_F(BarStacking, TheIndexPlacesEveryEventAsTheFullWalkDoes) {
  AddMany(300);
  for (POSITION_EVENT_TYPE positioning : {POSITION_STAIRCASE, POSITION_COMPACT}) {
    LayOut(positioning, false);  // the chart's first layout sizes its axis
    const auto plain = LayOut(positioning, true);
    const auto indexed = LayOut(positioning, false);
    ASSERT_EQ(plain.size(), indexed.size());
    // The same places (the chart's shift to its margins may round the last
    // bit differently from one layout to the next).
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_NEAR(plain[i].left, indexed[i].left, 1e-9) << positioning << " " << i;
      EXPECT_NEAR(plain[i].top, indexed[i].top, 1e-9) << positioning << " " << i;
      EXPECT_NEAR(plain[i].right, indexed[i].right, 1e-9) << positioning << " " << i;
      EXPECT_NEAR(plain[i].bottom, indexed[i].bottom, 1e-9) << positioning << " " << i;
    }
    // And nothing overlaps: no two nodes of visible events meet.
    int overlaps = 0;
    for (std::size_t a = 0; a < plain.size(); a += 2)
      for (std::size_t b = a + 2; b < plain.size(); b += 2)
        if (EventCollisionIndex::Meets(plain[a], plain[b])) ++overlaps;
    EXPECT_EQ(overlaps, 0) << positioning;
  }
}

// Many events on a few days stack hundreds of rows deep: the rows that
// the cells fill whole, sixty-four at a time, are skipped as the walk
// skips them one by one.
TEST_F(BarStacking, DeepStacksPlaceEveryEventAsTheFullWalkDoes) {
  for (int i = 0; i < 700; ++i)
    Add(("Deep " + std::to_string(i)).c_str(), Date(2021, 3, 1 + (i * 5) % 7), CFuzzyDateTime(), "A");
  LayOut(POSITION_COMPACT, false);
  const auto plain = LayOut(POSITION_COMPACT, true);
  const auto indexed = LayOut(POSITION_COMPACT, false);
  ASSERT_EQ(plain.size(), indexed.size());
  double deepest = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_NEAR(plain[i].top, indexed[i].top, 1e-9) << i;
    EXPECT_NEAR(plain[i].left, indexed[i].left, 1e-9) << i;
    deepest = std::max(deepest, plain[i].bottom);
  }
  EXPECT_GT(deepest, 130 * 0.2);  // well past two words of rows
}

// Staircase by id orders by the ids' values even when their difference
// does not fit in 64 bits (a comparison by subtraction turned such pairs
// round); equal ids fall back to the dates.
TEST_F(BarStacking, StaircaseByIdOrdersExtremeIdsByValue) {
  ASSERT_NE(list_.Schema().GetIdField(), nullptr);
  const int id = static_cast<int>(list_.Schema().GetIdField()->Uid());
  struct Case {
    const char* title;
    const char* id;
    int day;
  };
  // In the order expected, listed scrambled below.
  // The extremes dated next to each other, so the sort compares them.
  const std::vector<Case> order = {{"lowest", "-9000000000000000000", 3},
                                   {"five early", "5", 10},
                                   {"five late", "5", 12},
                                   {"highest", "9000000000000000000", 2}};
  for (int k : {3, 0, 2, 1}) {
    cEVENT& e = Add(order[static_cast<std::size_t>(k)].title, Date(2021, 5, order[static_cast<std::size_t>(k)].day));
    e.Set(id, order[static_cast<std::size_t>(k)].id);
  }
  const auto places = LayOut(POSITION_STAIRCASE_BY_ID, false);
  auto topOf = [&](const char* title) {
    for (int i = 0; i < list_.Length(); ++i)
      if (list_[i].Get(4) == title) return places[static_cast<std::size_t>(2 * i)].top;
    return -1.0;
  };
  for (std::size_t k = 1; k < order.size(); ++k)
    EXPECT_LT(topOf(order[k - 1].title), topOf(order[k].title)) << order[k - 1].title << " / " << order[k].title;
}

TEST_F(BarStacking, EventsOfUnequalShapesStackAsTheFullWalkDoes) {
  // Attached events carry icons and two-line captions are taller, so no
  // group stacks row by row and the walk through the index does it all.
  AddMany(200);
  AttachNotesToEveryFifth();
  LayOut(POSITION_COMPACT, false);
  const auto plain = LayOut(POSITION_COMPACT, true);
  const auto indexed = LayOut(POSITION_COMPACT, false);
  ASSERT_EQ(plain.size(), indexed.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_NEAR(plain[i].top, indexed[i].top, 1e-9) << i;
    EXPECT_NEAR(plain[i].left, indexed[i].left, 1e-9) << i;
  }
}

// Compact stacking keeps every caption that stands beside its node 0.075
// inch from the parts of every other event in its row, whichever of the
// two was placed first: a node placed after a caption must not stand
// against its last letter. With the index and with the plain search.
class CompactCaptionMargins : public BarStacking {
 protected:
  void ExpectMargins() {
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(plain ? "plain search" : "index");
      LayOut(POSITION_COMPACT, plain);
      const auto places = LayOut(POSITION_COMPACT, plain);
      int tooClose = 0;
      double closest = 1e9;
      for (std::size_t a = 0; a < places.size(); a += 2) {
        const CTRect<double>& node = places[a];
        const CTRect<double>& caption = places[a + 1];
        const bool outside = caption.right > caption.left && !(caption.left >= node.left && caption.right <= node.right);
        if (!outside) continue;
        for (std::size_t b = 0; b < places.size(); ++b) {
          if (b / 2 == a / 2) continue;
          const CTRect<double>& other = places[b];
          if (other.right <= other.left) continue;
          // Only parts in the caption's row: their heights overlap.
          if (other.bottom <= caption.top || other.top >= caption.bottom) continue;
          const double gap = std::max(other.left - caption.right, caption.left - other.right);
          closest = std::min(closest, gap);
          if (gap < 0.075 - 1e-9) ++tooClose;
        }
      }
      EXPECT_EQ(tooClose, 0) << "the closest part stands " << closest << " inch from a caption";
      EXPECT_LT(closest, 1.0) << "captions share rows with other parts";
    }
  }
};

// Milestones a few days apart: one shape, stacked in rows.
TEST_F(CompactCaptionMargins, OfMilestonesStackedInRows) {
  for (int i = 0; i < 240; ++i)
    Add(("Milestone " + std::to_string(i)).c_str(), Date(2021, 1 + i % 12, 1 + (i * 11) % 28), CFuzzyDateTime(), "A");
  ExpectMargins();
}

// Events of unequal shapes (icons, longer captions): stacked by the walk.
TEST_F(CompactCaptionMargins, OfEventsOfUnequalShapes) {
  AddMany(200);
  AttachNotesToEveryFifth();
  ExpectMargins();
}

// A compact chart of milestones and short bars, as approved: every caption
// stands clear of the symbol and the bar that follow it in its row.
TEST_F(CompactCaptionMargins, DrawingAsApproved) {
  for (int i = 0; i < 48; ++i) {
    const CFuzzyDateTime start = Date(2021, 1 + i % 12, 1 + (i * 11) % 28);
    Add(("Event " + std::to_string(100 + i * 37)).c_str(), start,
        i % 4 == 3 ? Date(2021, 1 + i % 12, std::min(28, 1 + (i * 11) % 28 + 9)) : CFuzzyDateTime(),
        i % 2 ? "A" : "B");
  }
  LayOut(POSITION_COMPACT, false);
  auto q = Bar().asVector();
  ASSERT_NE(q, nullptr);
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  Penrune::BmpPainter painter(*q);
  ASSERT_EQ(painter.draw(bmp, Bar().bounds()), 1);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, std::string(KVN_TEST_DATA_DIR) + "/bar/compact_captions.png",
                                            {8, 0.002}));
}

TEST(CompactRows, EachEventTakesTheFirstRowWhereNothingMeetsIt) {
  CompactRows rows(0, 10, true, true, true, 7);
  using S = CompactRows::Span;
  struct Case {
    S node;
    bool caption;
    S captionSpan;
    int row;
  } const cases[] = {
      {{0, 9}, false, {}, 0},          // the widest first: the top row
      {{2, 3}, false, {}, 1},          // under it
      {{3, 4}, false, {}, 2},          // touching the last one counts as meeting
      {{3.01, 4}, false, {}, 1},       // just clear of it: beside it
      {{9.5, 9.6}, true, {8.9, 9.2}, 1},  // its caption reaches the widest one
      {{9.5, 9.6}, true, {9.7, 9.9}, 0},  // clear on both parts: the top row
      {{0.5, 8.5}, false, {}, 3},      // covers filled cells: below every row they fill
  };
  for (const Case& c : cases)
    EXPECT_EQ(rows.Place(c.node, c.caption ? &c.captionSpan : nullptr, c.caption ? &c.captionSpan : nullptr), c.row)
        << c.node.left << " " << c.node.right;
}

// The rows against a plain reference (every row's parts tested in turn)
// over several hundred events of each kind of meeting: many narrow events
// between wide ones, so that an event often finds its covered cells free
// but its edges blocked in row after row of one word of rows. The later
// cases pile thousands of events into a stretch of a wide domain, so the
// stacks run many words of rows deep and wide events cover whole blocks
// of cells and parts of others at both ends. The last ones end inside
// cells and on the edges of their eighths, and some events are narrower
// than an eighth of a cell.
TEST(CompactRows, PlacesEveryEventWhereThePlainRowTestDoes) {
  using S = CompactRows::Span;
  struct Flags {
    bool nodeCaption, captionNode, captionCaption;
  };
  struct Case {
    int events, wide;      // events, and how many wide ones come first
    double domain;         // x runs from 0 to domain
    double from, stretch;  // events lie in from..from + stretch
    double wideMin, wideRange, narrowMin, narrowRange;
    int deeperThan;
    double snap;  // ends on multiples of it (0: anywhere)
  } const cases[] = {
      {900, 60, 4, 0, 4, 0.6, 2, 0.02, 0.3, 64, 0},
      {3000, 40, 1000, 300, 20, 5, 15, 0.2, 3, 320, 0},     // narrow ones under a cell wide, deep
      {2500, 300, 1000, 0, 1000, 50, 600, 0.5, 8, 150, 0},  // wide ones over many blocks
      {3000, 0, 256, 100, 6, 0, 0, 0.05, 2, 640, 0},        // only narrow ones, in a few cells
      {2000, 1000, 500, 0, 500, 1, 499, 0.01, 1, 640, 0},   // wide and narrow mixed through the stack
      // Cells one wide, eighths finer: ends inside cells, many narrower
      // than a cell, some narrower than an eighth.
      {3000, 0, 256, 40, 3, 0, 0, 0.05, 0.6, 300, 0},
      // Every end on an edge of an eighth, so ends touch cell edges exactly.
      {3000, 200, 256, 10, 12, 2, 6, 0.125, 1, 200, 0.125},
      // A domain that does not divide evenly, events about an eighth wide.
      {2500, 100, 7.3, 2, 1.5, 0.3, 0.8, 0.001, 0.05, 64, 0},
  };
  for (const Case& t : cases) {
    for (const Flags f : {Flags{true, true, true}, Flags{false, false, true}, Flags{true, false, false},
                          Flags{false, false, false}}) {
      const int n = t.events;
      const double domain = t.domain;
      CompactRows rows(0, domain, f.nodeCaption, f.captionNode, f.captionCaption, n);
      // Per row, the placed nodes and captions.
      std::vector<std::vector<S>> nodes, captions;
      auto meets = [](const std::vector<S>& placed, const S& s) {
        return std::any_of(placed.begin(), placed.end(),
                           [&](const S& p) { return p.left <= s.right && s.left <= p.right; });
      };
      unsigned seed = 12345;
      auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 10000 / 10000.0;
      };
      int deepest = 0;
      for (int i = 0; i < n; ++i) {
        // Wide events first, then narrow ones, some with captions beside
        // their nodes, some inside, some overlapping them.
        double width =
            std::min(t.stretch, i < t.wide ? t.wideMin + t.wideRange * next() : t.narrowMin + t.narrowRange * next());
        double left = t.from + (t.stretch - width) * next();
        if (t.snap > 0) {
          width = std::max(t.snap, std::round(width / t.snap) * t.snap);
          left = std::round(left / t.snap) * t.snap;
        }
        const S node{left, left + width};
        const int kind = i % 4;
        S caption{};
        if (kind == 1) caption = {node.right + 0.01, std::min(domain, node.right + 0.01 + 0.5 * next())};
        if (kind == 2) caption = {node.left + width * 0.25, node.right - width * 0.25};
        if (kind == 3) caption = {std::max(0.0, node.left - 0.4 * next()), node.left + width / 2};
        const bool hasCaption = kind != 0;
        int expected = 0;
        for (;; ++expected) {
          if (expected >= static_cast<int>(nodes.size())) break;
          const auto& rn = nodes[expected];
          const auto& rc = captions[expected];
          bool blocked = meets(rn, node) || (f.captionNode && hasCaption && meets(rn, caption)) ||
                         (f.nodeCaption && meets(rc, node)) || (f.captionCaption && hasCaption && meets(rc, caption));
          if (!blocked) break;
        }
        const int row = rows.Place(node, hasCaption ? &caption : nullptr, hasCaption ? &caption : nullptr);
        ASSERT_EQ(row, expected) << "case " << (&t - cases) << " event " << i << " flags " << f.nodeCaption
                                 << f.captionNode << f.captionCaption;
        if (row >= static_cast<int>(nodes.size())) nodes.resize(row + 1), captions.resize(row + 1);
        nodes[row].push_back(node);
        if (hasCaption) captions[row].push_back(caption);
        deepest = std::max(deepest, row);
      }
      // Deep enough that the rows span the words of sixty-four meant.
      EXPECT_GT(deepest, t.deeperThan) << "case " << (&t - cases) << " flags " << f.nodeCaption << f.captionNode
                                       << f.captionCaption;
    }
  }
}

TEST(EventCollisionIndex, FirstBlockerIsTheLowestIndexEitherWay) {
  for (bool plain : {true, false}) {
    EventCollisionIndex index(plain);
    const EventCollisionIndex::Parts parts[] = {
        {{0, 0, 1, 0.2}, {}, {}},            // 0
        {{2, 0, 3, 0.2}, {3.1, 0, 4, 0.2}, {}},  // 1: its caption reaches x 4
        {{0, 1, 5, 1.2}, {}, {}},            // 2
    };
    for (const auto& p : parts) index.Add(p);
    CTRect<double> out;
    struct Case {
      CTRect<double> r;
      int limit, expected;
    } cases[] = {
        {{3.5, 0.1, 3.6, 0.15}, 3, 1},  // hits the caption only
        {{0.5, 0.1, 4.5, 1.1}, 3, 0},   // hits all three: the lowest index
        {{0.5, 0.1, 4.5, 1.1}, 0, -1},  // nothing placed before it
        {{1, 0.2, 2, 0.5}, 3, 0},       // touching a corner counts
        {{1.5, 0.3, 1.8, 0.9}, 3, -1},  // in the gap
    };
    for (const Case& c : cases) {
      EXPECT_EQ(index.FirstBlocker(c.r, c.limit, &out), c.expected) << plain;
      if (c.expected == 1) {
        EXPECT_EQ(out, CTRect<double>(2, 0, 4, 0.2));
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(BarStacking, SequentialStackingGoesDownOnlyPastItsPredecessorAndStaysLevelOtherwise) {
  Add("Beta", Date(1900, 1, 1), Date(1910, 1, 1));
  Add("Alpha", Date(1900, 1, 1), Date(1910, 1, 1));  // same dates: sorts first by its caption
  Add("Gamma", Date(1950, 1, 1), Date(1960, 1, 1));  // far from both
  CGTimeLine& chart = Bar();
  chart.SetEventArray(&list_, false);
  chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  chart.Create(true);
  std::vector<CGEVENT*> group;
  chart.GetBarEvents(group);
  ASSERT_EQ(group.size(), 3u);
  const double top = chart.GetInnermostRect().top;
  for (CGEVENT* ev : group) {
    ev->SetAutoArrange(true);
    ev->Offset(0, top - std::min(ev->Node().top, ev->Caption().top));
  }
  chart.VerticallyPositionEvents_TBLRSequential(group);
  ASSERT_EQ(group[0]->GetEvent()->Get(4), "Alpha");
  ASSERT_EQ(group[1]->GetEvent()->Get(4), "Beta");
  EXPECT_NEAR(group[0]->bounds().top, top + 0.075, 1e-9);
  EXPECT_NEAR(group[1]->bounds().top, group[0]->bounds().bottom + 0.075, 1e-9) << "below its overlapping predecessor";
  EXPECT_NEAR(group[2]->bounds().top, group[1]->bounds().top, 1e-9) << "level with a predecessor it does not meet";
}

}  // namespace
