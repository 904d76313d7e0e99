// The vertical chart laid out on a page: flags in two columns beside a
// vertical axis, same starts side by side, different starts staggered,
// flags kept off page breaks, the order of the flags, narrow pages and
// oversized objects, spacing, the journal image and the drawing as approved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <map>
#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "kvnlib/charts/ChartPublishing.h"
#include "kvnlib/primitives/CGImage.h"
#include "testsupport/GoldenImage.h"

namespace {

constexpr double kVerticalEps = 1e-6;

class VerticalLayout : public FlagChartTest {
 protected:
  // The flags ordered by the chart for a sort field, checked against a
  // stable sort by the plain comparison of two events.
  static std::vector<CGFlagEvent*> OrderedAsThePlainComparisons(CGVerticalChart& chart,
                                                                const std::vector<CGFlagEvent*>& flags, int field,
                                                                bool descending) {
    chart.SetSortField(field);
    chart.SetDescendingEventOrder(descending);
    std::vector<CGFlagEvent*> fast = flags;
    chart.OrderFlags(fast);
    std::vector<CGBaseEvent*> plain(flags.begin(), flags.end());
    std::stable_sort(plain.begin(), plain.end(),
                     [&](const CGBaseEvent* a, const CGBaseEvent* b) { return chart.EventGoesBefore(a, b); });
    EXPECT_TRUE(fast.size() == plain.size() && std::equal(fast.begin(), fast.end(), plain.begin()))
        << field << (descending ? " descending" : "");
    return fast;
  }

  CTRect<double> Place(int event) { return FlagOf(event, kVertical).GetBoundingRect(); }

  // Generated events over ten years with titles of varied lengths (flags
  // of varied heights, equal starts, equal titles): several words picked
  // at random, or one word and a number.
  void AddGeneratedEvents(int events, bool mixedTitles) {
    const char* words[] = {"Meeting", "Board review of the quarterly figures", "Trip", "Launch of the new product line",
                           "Survey", "Inspection", "Report due", "Annual general meeting of all members", "x",
                           "A much longer title that wraps over several lines of the flag body text"};
    for (int i = 0; i < events; ++i) {
      const int offset = static_cast<int>((static_cast<long long>(i) * 7919) % 3650);
      const int year = 2000 + offset / 365, dayOfYear = offset % 365;
      const int month = 1 + dayOfYear / 31 % 12, day = 1 + dayOfYear % 28;
      std::string title;
      if (mixedTitles) {
        const unsigned h = static_cast<unsigned>(i) * 2654435761u;
        title = words[h % 10];
        for (unsigned k = 0; k < (h >> 8) % 4; ++k) title += std::string(" ") + words[(h >> (12 + k * 3)) % 10];
      } else {
        title = words[i % 10];
        if (i % 3 == 0) title += " " + std::to_string(i);
      }
      const CFuzzyDateTime end = i % 10 != 0 ? Date(year, month, std::min(28, day + 1 + i % 9)) : CFuzzyDateTime();
      Add(title.c_str(), Date(year, month, day), end, i % 5 == 0 ? "Work" : "Travel");
    }
  }
};

TEST_F(VerticalLayout, DrawingAsApproved) {
  SmallDocument(Vertical());
  ASSERT_NE(LayoutChartAsVector(list_, kVertical), nullptr);
  CGVerticalChart& chart = Vertical();
  EXPECT_TRUE(chart.GetMainAxis().IsVertical());
  EXPECT_EQ(chart.BrosLength(), 9);
  auto bmp = Picture(chart);
  ASSERT_NE(bmp, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*bmp, Data("vertical/small_document.png"), {8, 0.002}));
}

TEST_F(VerticalLayout, SameStartsSideBySideOthersStaggered) {
  Add("First", Date(2024, 1, 1));
  Add("Second", Date(2024, 2, 1));
  Add("Twin A", Date(2024, 3, 1));
  Add("Twin B", Date(2024, 3, 1));
  Add("Last", Date(2024, 4, 1));
  CGVerticalChart& chart = LaidOut(Vertical());
  const CTRect<double> band(chart.GetMainAxis().left - 1.0 / 6, 0, chart.GetMainAxis().right + 1.0 / 6, 0);
  std::vector<CTRect<double>> r;
  double m = 1e9;
  for (int i = 0; i < 5; ++i) {
    r.push_back(Place(i));
    m = std::min(m, r.back().Height());
  }
  const double g = chart.GapOf(FlagOf(0, kVertical));
  EXPECT_NEAR(g, 8.0 / 72, kVerticalEps);  // the head's 8 points, no spacing
  const double w = chart.GetColumnWidth();
  ASSERT_GT(w, 0);
  // Columns: the left ends 0.15 before the band, the right starts 0.15
  // after it, both as wide as the column width.
  auto isLeft = [&](const CTRect<double>& x) { return std::fabs(x.right - (band.left - 0.15)) < kVerticalEps; };
  auto isRight = [&](const CTRect<double>& x) { return std::fabs(x.left - (band.right + 0.15)) < kVerticalEps; };
  for (const CTRect<double>& x : r) {
    EXPECT_TRUE(isLeft(x) || isRight(x));
    EXPECT_NEAR(x.Width(), w, kVerticalEps);
  }
  // The first stands at the axis top on the left; each next start is half
  // of (gap + smallest height) below the other column's last flag.
  EXPECT_TRUE(isLeft(r[0]));
  EXPECT_NEAR(r[0].top, chart.GetMainAxis().top, 0.01);
  EXPECT_TRUE(isRight(r[1]));
  EXPECT_NEAR(r[1].top, r[0].top + (g + m) * 0.5, kVerticalEps);
  // The twins side by side, tops aligned.
  EXPECT_NE(isLeft(r[2]), isLeft(r[3]));
  EXPECT_NEAR(r[2].top, r[3].top, kVerticalEps);
  // Each flag keeps at least the gap below the previous one of its column.
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < i; ++j) {
      if (isLeft(r[i]) == isLeft(r[j]) && r[j].top < r[i].top) {
        EXPECT_GE(r[i].top, r[j].bottom + g - kVerticalEps);
      }
    }
  }
  // The axis spans the flags: from the first's top to the last's head.
  EXPECT_NEAR(chart.GetMainAxis().bottom - chart.GetMainAxis().top,
              std::max(1.0, r[4].top + FlagOf(4, kVertical).GetHeadHeight() - r[0].top), 0.01);
}

TEST_F(VerticalLayout, AFlagCrossingAPageBottomStartsAtTheNextPagesTop) {
  for (int i = 0; i < 60; ++i) Add(("Event number " + std::to_string(i)).c_str(), Date(2024, 1 + i / 28, 1 + i % 28));
  for (bool pageAware : {true, false}) {
    CGVerticalChart& chart = Vertical();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.ResetEventsAutoArrange();
    chart.Create(pageAware);
    const double inner = chart.GetPage().inner_page_size().cy;
    const double top = chart.GetOuterMargins().top, area = chart.GetWorkingPageArea().cy;
    int crossing = 0;
    std::map<int, double> topmost;  // page → the top of its highest flag
    for (int i = 0; i < list_.Length(); ++i) {
      const CTRect<double> r = Place(i);
      const int page = static_cast<int>(std::floor((r.top - top) / inner));
      if (r.bottom > page * inner + top + area + kVerticalEps) ++crossing;
      auto [at, fresh] = topmost.emplace(page, r.top);
      if (!fresh) at->second = std::min(at->second, r.top);
    }
    if (pageAware) {
      EXPECT_EQ(crossing, 0);
      ASSERT_GE(topmost.size(), 2u);
      // Every later page starts with a flag at its working top.
      for (const auto& [page, y] : topmost) {
        if (page > 0) {
          EXPECT_NEAR(y, page * inner + top, kVerticalEps) << page;
        }
      }
    } else {
      EXPECT_GT(crossing, 0);
    }
  }
}

TEST_F(VerticalLayout, OrdersBySortFieldThenBodyTextIgnoringCase) {
  Add("beta", Date(2024, 1, 1));
  Add("Alpha", Date(2024, 1, 1));
  Add("Gamma", Date(2024, 5, 1));
  Add("Delta", Date(2023, 5, 1));
  struct Case {
    bool descending;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {false, {"Delta", "Alpha", "beta", "Gamma"}},
      {true, {"Gamma", "Alpha", "beta", "Delta"}},
  };
  for (const Case& c : cases) {
    Vertical().SetDescendingEventOrder(c.descending);
    CGVerticalChart& chart = LaidOut(Vertical());
    chart.Reshuffle();
    std::vector<std::pair<double, std::string>> byTop;
    for (int i = 0; i < list_.Length(); ++i) byTop.emplace_back(Place(i).top, list_[i].Get(4));
    std::stable_sort(byTop.begin(), byTop.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> got;
    for (const auto& [top, title] : byTop) got.push_back(title);
    // Alpha and beta share a start: side by side, Alpha placed first.
    EXPECT_NEAR(byTop[1].first, byTop[2].first, kVerticalEps);
    std::vector<CGBaseEvent*> gevs;
    for (int i = 0; i < list_.Length(); ++i) gevs.push_back(&FlagOf(i, kVertical));
    std::stable_sort(gevs.begin(), gevs.end(),
                     [&](const CGBaseEvent* a, const CGBaseEvent* b) { return chart.EventGoesBefore(a, b); });
    std::vector<std::string> sorted;
    for (CGBaseEvent* e : gevs) sorted.push_back(e->GetEvent()->Get(4));
    EXPECT_EQ(sorted, c.order) << c.descending;
  }
}

// The layout's sort (dates read once per flag for a date field) gives the
// order of the plain comparison, over events that share starts, ends and
// titles up to case, some without an end, some placed by hand.
TEST_F(VerticalLayout, FlagOrderIsThePlainComparisonsForEveryKindOfSortField) {
  const char* titles[] = {"alpha", "Alpha", "beta", "BETA", "gamma", ""};
  for (int i = 0; i < 300; ++i) {
    const int k = (i * 37) % 23;
    const CFuzzyDateTime end = i % 4 == 0 ? CFuzzyDateTime() : Date(2023, 1 + i % 3, 1 + i % 2);
    Add(titles[i % 6], Date(2020 + k % 3, 1 + k % 12, 1 + (i * 7) % 5), end, i % 3 == 0 ? "Work" : "");
  }
  CGVerticalChart& chart = LaidOut(Vertical());
  std::vector<CGFlagEvent*> flags;
  for (int i = 0; i < list_.Length(); ++i) {
    flags.push_back(&FlagOf(i, kVertical));
    flags.back()->SetAutoArrange(i % 5 != 0);
  }
  const int fields[] = {KvnTypes::EVENT_PROP_START, KvnTypes::EVENT_PROP_START_DATE, KvnTypes::EVENT_PROP_START_TIME,
                        KvnTypes::EVENT_PROP_END,   KvnTypes::EVENT_PROP_END_DATE,   KvnTypes::EVENT_PROP_END_TIME,
                        KvnTypes::EVENT_PROP_TITLE, KvnTypes::EVENT_PROP_CATEGORY};
  for (const int field : fields) {
    for (const bool descending : {false, true}) {
      const std::vector<CGFlagEvent*> fast = OrderedAsThePlainComparisons(chart, flags, field, descending);
    }
  }
}

// Events alike in every sorted field (the same start, end and title up to
// case) are ordered by whether they are arranged automatically, as the
// plain comparison orders them: 320 events of a few dates and titles, a
// third placed by hand, some without an end.
TEST_F(VerticalLayout, FlagOrderOfEventsAlikeIsThePlainComparisons) {
  const char* titles[] = {"same", "Same", "SAME", "other"};
  for (int i = 0; i < 320; ++i) {
    const CFuzzyDateTime end = i % 7 == 0 ? CFuzzyDateTime() : Date(2021, 2, 1 + i % 2);
    Add(titles[(i / 3) % 4], Date(2021, 1, 1 + (i / 5) % 3), end);
  }
  CGVerticalChart& chart = LaidOut(Vertical());
  std::vector<CGFlagEvent*> flags;
  for (int i = 0; i < list_.Length(); ++i) {
    flags.push_back(&FlagOf(i, kVertical));
    flags.back()->SetAutoArrange(i % 3 != 1);
  }
  const int fields[] = {KvnTypes::EVENT_PROP_START, KvnTypes::EVENT_PROP_END, KvnTypes::EVENT_PROP_TITLE};
  int decidedInAll = 0;
  for (const int field : fields) {
    for (const bool descending : {false, true}) {
      const std::vector<CGFlagEvent*> fast = OrderedAsThePlainComparisons(chart, flags, field, descending);
      // Alike neighbours placed differently: the last comparison decided.
      int decided = 0;
      for (std::size_t k = 0; k + 1 < fast.size(); ++k)
        if (!chart.FlagGoesBefore(*fast[k + 1], *fast[k], descending) &&
            chart.FlagGoesBefore(*fast[k], *fast[k + 1], descending) &&
            fast[k]->CanAutoArrange() != fast[k + 1]->CanAutoArrange() &&
            fast[k]->GetEvent()->Compare(*fast[k + 1]->GetEvent(), field, 0) == 0)
          ++decided;
      EXPECT_GE(decided, 1) << field << (descending ? " descending" : "");
      decidedInAll += decided;
    }
  }
  EXPECT_GT(decidedInAll, 20);
}

TEST_F(VerticalLayout, ATooNarrowPageStillGetsColumnsAndPicturesNeverDivideByZero) {
  SmallDocument(Vertical());
  CGVerticalChart& chart = Vertical();
  // Margins wider than the page: no room for two columns beside the axis.
  chart.SetOuterMargins(CTRect<double>(4, 0.125, 4, 0.125));
  LaidOut(chart);
  EXPECT_NEAR(chart.GetColumnWidth(), CGVerticalChart::kMinColumnWidth, kVerticalEps);
  for (int i = 0; i < list_.Length(); ++i) {
    const CTRect<double> r = Place(i);
    EXPECT_TRUE(std::isfinite(r.top) && std::isfinite(r.bottom)) << i;
    EXPECT_NEAR(r.Width(), CGVerticalChart::kMinColumnWidth, kVerticalEps) << i;
  }
  // A picture of no width on a page of no working width keeps finite sides.
  CGImage empty;
  empty.SetRect(chart.GetOuterMargins().left, 1, chart.GetOuterMargins().left, 2);
  chart.BringObjectInChart(empty);
  EXPECT_TRUE(std::isfinite(empty.top) && std::isfinite(empty.bottom) && std::isfinite(empty.right));
}

TEST_F(VerticalLayout, ObjectsWiderThanThePageAreBroughtIn) {
  CGVerticalChart& chart = Vertical();
  const double x0 = chart.GetOuterMargins().left, width = chart.GetWorkingPageArea().cx;
  ASSERT_GT(width, 1);
  struct Case {
    const char* what;
    bool picture;
    CTRect<double> from;
    CTRect<double> to;
    bool changed;
  };
  const Case cases[] = {
      {"inside stays", true, {1, 1, 2, 2}, {1, 1, 2, 2}, false},
      {"past the right moves left", false, {x0 + width - 1, 1, x0 + width + 1, 2}, {x0 + width - 2, 1, x0 + width, 2}, true},
      {"left of the margin moves right", false, {0, 1, 1, 2}, {x0, 1, x0 + 1, 2}, true},
      {"a wide box narrows, keeping its height", false, {0, 1, 2 * width, 3}, {x0, 1, x0 + width, 3}, true},
      {"a wide picture keeps its proportions", true, {0, 1, 2 * width, 3}, {x0, 1, x0 + width, 2}, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CChartObject> object;
    if (c.picture) {
      auto p = std::make_unique<CGImage>();
      p->SetRect(c.from.left, c.from.top, c.from.right, c.from.bottom);
      object = std::move(p);
    } else {
      auto b = std::make_unique<CGAnnotation>();
      b->SetRect(c.from.left, c.from.top, c.from.right, c.from.bottom);
      object = std::move(b);
    }
    EXPECT_EQ(chart.BringObjectInChart(*object), c.changed) << c.what;
    const CTRect<double> r = object->bounds();
    EXPECT_NEAR(r.left, c.to.left, kVerticalEps) << c.what;
    EXPECT_NEAR(r.top, c.to.top, kVerticalEps) << c.what;
    EXPECT_NEAR(r.right, c.to.right, kVerticalEps) << c.what;
    EXPECT_NEAR(r.bottom, c.to.bottom, kVerticalEps) << c.what;
  }
}

TEST_F(VerticalLayout, ExpandSpreadsTheLongerColumnAndNeverGoesNegative) {
  SmallDocument(Vertical());
  CGVerticalChart& chart = LaidOut(Vertical());
  const std::size_t n = std::max(chart.LeftColumn().size(), chart.RightColumn().size());
  ASSERT_EQ(n, 5u);
  const CTRect<double> before = chart.calcEventBoundingRect();
  chart.Expand(2.0);
  EXPECT_NEAR(chart.GetSpacing(), 0.5, kVerticalEps);
  chart.Create(true);
  EXPECT_NEAR(chart.calcEventBoundingRect().Height(), before.Height() + 2.0, 0.01);
  chart.Expand(-10.0);
  EXPECT_EQ(chart.GetSpacing(), 0.0);
}

TEST_F(VerticalLayout, TextBoxesKeepTheirPlaceBelowTheEvents) {
  SmallDocument(Vertical());
  CGVerticalChart& chart = LaidOut(Vertical());
  const CTRect<double> events = chart.calcEventBoundingRect();
  CGAnnotation box;
  box.Text().SetText("Note");
  box.SetRect(1, events.bottom + 0.5, 3, events.bottom + 1);
  chart.AddAnnotation(box);
  chart.Create(true);  // the events stay: the box stays
  CGAnnotation& kept = *chart.Annotations().front();
  EXPECT_NEAR(kept.top, events.bottom + 0.5, kVerticalEps);
  // Two more events make the event area longer: the box moves with its
  // bottom.
  Add("Later", Date(2024, 9, 1));
  Add("Latest", Date(2024, 10, 1));
  chart.Reshuffle();
  const CTRect<double> grown = chart.calcEventBoundingRect();
  ASSERT_GT(grown.bottom, events.bottom + 0.01);
  EXPECT_NEAR(kept.top, grown.bottom + 0.5, kVerticalEps);
}

TEST_F(VerticalLayout, TheWholeChartImageRestoresItsLayoutState) {
  SmallDocument(Vertical());
  CGVerticalChart& chart = LaidOut(Vertical());
  chart.Expand(1.0);
  chart.SetSortField(4);
  const double width = chart.GetColumnWidth(), spacing = chart.GetSpacing();
  chart.SetAllDirty();
  chart.jstartTransaction();
  ASSERT_TRUE(chart.jwrite(JOURNAL_OPERATIONS::ChangeBefore));
  chart.ClearDirty();
  {
    cKVNobjectDisableJournal quiet;  // the change must not write images of its own
    chart.Expand(-10.0);
  }
  chart.SetSortField(14);
  ASSERT_TRUE(chart.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(chart.startRead(op, type));
  EXPECT_EQ(type, KvnTypes::KVN_VERTICAL_CHART);
  ASSERT_TRUE(chart.jread(op));
  EXPECT_EQ(chart.GetColumnWidth(), width);
  EXPECT_EQ(chart.GetSpacing(), spacing);
  EXPECT_EQ(chart.GetSortField(), 4);
  EXPECT_EQ(chart.GetViewPortListenerKey(), -1);
  CGVerticalChart copy;
  EXPECT_EQ(copy.Copy(&Flags()), nullptr);
  ASSERT_EQ(copy.Copy(&chart), &copy);
  EXPECT_EQ(copy.GetSortField(), 4);
}

// A long chart's axis shows other labels, so has another thickness, at the
// flags' length than at the inch a first layout starts from: the flags are
// still shaped for the columns beside the axis the layout ends with.
TEST_F(VerticalLayout, AFirstLayoutShapesTheFlagsForTheColumnsOfItsFinalAxis) {
  AddGeneratedEvents(300, true);
  CGVerticalChart& chart = Vertical();
  chart.GetPage().set_margins(CTRect<double>(1, 1, 1, 1));
  LaidOut(chart);
  const double w = chart.GetColumnWidth();
  EXPECT_NEAR(w, std::max(CGVerticalChart::kMinColumnWidth,
                          (chart.GetWorkingPageArea().cx - chart.GetMainAxis().GetWidth() - 1.0) * 0.5),
              kVerticalEps);
  int wrong = 0;
  for (int i = 0; i < list_.Length(); ++i) {
    if (std::fabs(Place(i).Width() - w) > kVerticalEps && ++wrong <= 3)
      ADD_FAILURE() << "event " << i << " is " << Place(i).Width() << " wide in a column of " << w;
  }
  EXPECT_EQ(wrong, 0);
}

// The length a layout judges its flags will give the axis, before placing
// them, is near the one they give it: flags of varied heights, same starts,
// page breaks.
// The events' area a layout keeps (by which the next layout moves the
// objects it does not place) is the union of every event's rectangle as it
// was left, flags aligned beside a later one of the same start included: a
// document of varied flag heights and many equal starts, laid out a first
// and a second time.
TEST_F(VerticalLayout, TheKeptEventAreaIsTheEventsBoundingRectangle) {
  AddGeneratedEvents(240, true);
  for (int i = 0; i < 12; ++i) Add(("Twin " + std::to_string(i)).c_str(), Date(2001, 3, 1 + i % 3));
  // The last two share a start: the first, the taller, moves down beside
  // the second and ends lowest.
  Add("A last title long enough to wrap over several lines of the body of its flag", Date(2012, 1, 1));
  Add("B", Date(2012, 1, 1));
  CGVerticalChart& chart = Vertical();
  chart.ResetEventsAutoArrange();
  for (int pass = 0; pass < 2; ++pass) {
    LaidOut(chart);
    const CTRect<double> all = chart.calcEventBoundingRect();
    ASSERT_GT(all.Height(), 1.0);
    EXPECT_EQ(chart.GetPreviousEventArea(), all) << pass;
  }
}

TEST_F(VerticalLayout, TheJudgedLengthOfTheFlagsIsNearTheLaidOutOne) {
  AddGeneratedEvents(300, true);
  CGVerticalChart& chart = Vertical();
  chart.GetPage().set_margins(CTRect<double>(1, 1, 1, 1));
  LaidOut(chart);
  std::vector<CGFlagEvent*> flags;
  for (int i = 0; i < list_.Length(); ++i) flags.push_back(&FlagOf(i, kVertical));
  chart.OrderFlags(flags);
  const double laidOut = flags.back()->GetBoundingRect().top + flags.back()->GetHeadHeight() -
                         flags.front()->GetBoundingRect().top;
  ASSERT_GT(laidOut, 50);
  // Flags placed by hand give nothing to judge by.
  EXPECT_EQ(chart.EstimateFlagsLength(flags, true), 0);
  chart.ResetEventsAutoArrange();
  const double judged = chart.EstimateFlagsLength(flags, true);
  EXPECT_NEAR(judged, laidOut, 0.1 * laidOut);
}

// A layout lists the usable events once (its refresh of the shown events
// changes nothing and keeps the list), and the list it keeps is the one
// listing them afresh gives: documents of hundreds of events over ten years
// (equal starts, equal titles, some events not shown in the chart), in
// both orders, the list and every flag's shown state compared with those
// of a refresh outside a layout, which always lists them again.
TEST_F(VerticalLayout, ALayoutListsTheUsableEventsOnceAsAFreshListWould) {
  AddGeneratedEvents(400, true);
  for (int i = 0; i < list_.Length(); i += 7) list_[i].SetUseable(kVertical, EV_NOT_USEABLE);
  CGVerticalChart& chart = Vertical();
  chart.GetPage().set_margins(CTRect<double>(1, 1, 1, 1));
  LaidOut(chart);
  auto listed = [&] {
    std::vector<const CGBaseEvent*> order;
    for (int i = 0; i < chart.BrosLength(); ++i) order.push_back(chart.GetBros(i));
    return order;
  };
  auto shown = [&] {
    std::vector<char> out;
    for (int i = 0; i < list_.Length(); ++i) out.push_back(FlagOf(i, kVertical).isVisible() ? 1 : 0);
    return out;
  };
  for (const bool descending : {false, true, false}) {
    chart.SetDescendingEventOrder(descending);
    const std::uint64_t resets = chart.BrosResets();
    chart.Create(true);
    EXPECT_EQ(chart.BrosResets(), resets + 1) << descending;
    const std::vector<const CGBaseEvent*> kept = listed();
    const std::vector<char> keptShown = shown();
    EXPECT_EQ(static_cast<int>(kept.size()), list_.Length() - (list_.Length() + 6) / 7);
    chart.RefreshVisibleEvents();
    EXPECT_EQ(chart.BrosResets(), resets + 2) << descending;
    EXPECT_EQ(listed(), kept) << descending;
    EXPECT_EQ(shown(), keptShown) << descending;
  }

  // A change between layouts shows in the next one.
  list_[1].SetUseable(kVertical, EV_NOT_USEABLE);
  chart.Create(true);
  EXPECT_FALSE(FlagOf(1, kVertical).isVisible());
  EXPECT_EQ(chart.BrosLength(), list_.Length() - (list_.Length() + 6) / 7 - 1);
  const std::vector<const CGBaseEvent*> kept = listed();
  chart.RefreshVisibleEvents();
  EXPECT_EQ(listed(), kept);
}

// The axis's orientation is part of its look, which a theme applied to
// the chart may replace with a horizontal one (the bar chart's): the
// vertical chart lays its axis out upright all the same, and the next
// layout of the unchanged chart moves no flag.
TEST_F(VerticalLayout, AHorizontalAxisLookStillGivesAnUprightAxisAndASettledLayout) {
  AddGeneratedEvents(40, true);
  CGVerticalChart& chart = Vertical();
  LaidOut(chart);
  std::vector<CTRect<double>> upright;
  for (int i = 0; i < 40; ++i) upright.push_back(Place(i));
  chart.GetMainAxis().SetVertical(false);
  chart.Create(true);
  EXPECT_TRUE(chart.GetMainAxis().IsVertical());
  EXPECT_GT(chart.GetMainAxis().Height(), chart.GetMainAxis().Width());
  std::vector<CTRect<double>> before;
  for (int i = 0; i < 40; ++i) before.push_back(Place(i));
  chart.Create(true);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(Place(i), before[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(Place(i), upright[static_cast<std::size_t>(i)]) << i;
  }
}

// A chart laid out again unchanged moves nothing: generated documents of
// hundreds to thousands of events over ten years with titles of varied
// lengths (flags of varied heights, equal starts, equal titles), on pages
// of different margins, every flag's rectangle compared exactly with the
// previous layout's, twice over.
struct RepeatedLayoutCase {
  int events;
  bool mixedTitles;  // several words picked at random, else one word and a number
  double margin;
};

class VerticalRepeatedLayout : public VerticalLayout, public ::testing::WithParamInterface<RepeatedLayoutCase> {};

TEST_P(VerticalRepeatedLayout, ALayoutOfAnUnchangedChartMovesNoFlag) {
  const RepeatedLayoutCase c = GetParam();
  AddGeneratedEvents(c.events, c.mixedTitles);
  CGVerticalChart& chart = Vertical();
  chart.GetPage().set_margins(CTRect<double>(c.margin, c.margin, c.margin, c.margin));
  LaidOut(chart);
  for (int again = 1; again <= 2; ++again) {
    std::vector<CTRect<double>> before;
    for (int i = 0; i < c.events; ++i) before.push_back(Place(i));
    chart.Create(true);
    int moved = 0;
    for (int i = 0; i < c.events; ++i) {
      const CTRect<double> r = Place(i), &was = before[static_cast<std::size_t>(i)];
      if (r == was || ++moved > 3) continue;
      ADD_FAILURE() << std::setprecision(17) << "layout " << again + 1 << ": event " << i << " moved from (" << was.left << ", " << was.top
                    << ", " << was.right << ", " << was.bottom << ") to (" << r.left << ", " << r.top << ", "
                    << r.right << ", " << r.bottom << ")";
    }
    EXPECT_EQ(moved, 0) << "layout " << again + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, VerticalRepeatedLayout,
                         ::testing::Values(RepeatedLayoutCase{300, true, 1.0}, RepeatedLayoutCase{1000, false, 1.0},
                                           RepeatedLayoutCase{3000, true, 0.5}, RepeatedLayoutCase{3000, false, 1.0}),
                         [](const ::testing::TestParamInfo<RepeatedLayoutCase>& info) {
                           return std::to_string(info.param.events) + (info.param.mixedTitles ? "Mixed" : "Numbered") +
                                  "Margin" + std::to_string(static_cast<int>(info.param.margin * 10));
                         });

}  // namespace
