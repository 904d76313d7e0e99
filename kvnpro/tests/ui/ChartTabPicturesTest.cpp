// What a chart tab shows when it is chosen again, after an edit, an undo
// and a redo: the chart is laid out only when the model changed since its
// last layout, and the picture is always the one a whole new layout gives.
#include <functional>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/themes/StyleClasses.h"
#include "kvnpro/tests/ui/ChartFrameFixture.h"
#include "kvnpro/views/CFlagChartView.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/CVerticalChartView.h"

namespace {

using kvn::views::CBaseChartView;

class ChartTabPictures : public kvn::test::ChartFrameFixture {
 protected:
  void SetUp() override {
    ChartFrameFixture::SetUp();
    AddEvents(24, 1700, 9);
    charts = {{"bar", KvnTypes::KVN_RT_TIMELINE, AddChart(KvnTypes::KVN_RT_TIMELINE)},
              {"flag", KvnTypes::KVN_RT_FLAG_CHART, AddChart(KvnTypes::KVN_RT_FLAG_CHART)},
              {"vertical", KvnTypes::KVN_RT_VERTICAL_CHART, AddChart(KvnTypes::KVN_RT_VERTICAL_CHART)},
              {"second bar", KvnTypes::KVN_RT_TIMELINE, AddChart(KvnTypes::KVN_RT_TIMELINE)}};
    for (const Chart& c : charts) ASSERT_GT(c.index, 0) << c.name;
  }

  struct Chart {
    const char* name;
    int kind;
    int index;
  };

  // The view that shows charts of the chart's kind.
  CBaseChartView& ViewOf(const Chart& chart) {
    if (chart.kind == KvnTypes::KVN_RT_FLAG_CHART) return *Tabs().GetFlagView();
    if (chart.kind == KvnTypes::KVN_RT_VERTICAL_CHART) return *Tabs().GetVerticalView();
    return *Tabs().GetBarView();
  }

  CBaseChartView& Show(const Chart& chart) {
    Tabs().SelectChart(chart.index);
    Settle();
    CBaseChartView* view = Tabs().GetCurrentChartView();
    EXPECT_NE(view, nullptr) << chart.name;
    EXPECT_EQ(Doc().GetActiveChartIndex(), chart.index) << chart.name;
    return *view;
  }

  // The picture the view shows now.
  static QImage Shown(CBaseChartView& view) {
    Settle();
    return view.PaintedContent().copy();
  }
  // The picture of the same chart laid out again from scratch.
  static QImage Relaid(CBaseChartView& view) {
    view.RefreshChart();
    return view.PaintedContent().copy();
  }
  // A picture of a chart, not an empty page.
  static bool HasDrawing(const QImage& image) {
    if (image.isNull()) return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3)
        if (image.pixel(x, y) != first) return true;
    return false;
  }

  // Each chart shown is as a whole new layout draws it.
  void ExpectEveryTabAsRelaid(const char* when) {
    for (const Chart& c : charts) {
      CBaseChartView& view = Show(c);
      const QImage shown = Shown(view);
      EXPECT_TRUE(HasDrawing(shown)) << c.name << " " << when;
      EXPECT_TRUE(shown == Relaid(view)) << c.name << " " << when;
    }
  }

  bool Edit(int index, const char* field, const char* value) {
    cEVENT event = Doc().Events()[index];
    event.Set(field[0] == 't' ? 4 : 14, value);
    return Doc().UpdateEvent(event, index, true);
  }

  std::vector<Chart> charts;
};

TEST_F(ChartTabPictures, AChartUnchangedSinceItsLastLayoutSwitchesWithoutAnyAndShowsTheSamePicture) {
  for (const Chart& c : charts) Show(c);
  for (const Chart& c : charts) {
    // The tab before it is chosen first, so that this one comes from
    // another chart (the two bar charts share one view).
    Show(charts[(&c - charts.data() + charts.size() - 1) % charts.size()]);
    CBaseChartView& view = ViewOf(c);
    const int layouts = view.RebuildCount();
    const QImage picture = Shown(Show(c));
    EXPECT_EQ(view.RebuildCount(), layouts) << c.name;
    EXPECT_TRUE(HasDrawing(picture)) << c.name;
    EXPECT_TRUE(picture == Relaid(view)) << c.name;
  }
}

TEST_F(ChartTabPictures, AChartNeverShownGetsItsFirstLayout) {
  const int added = AddChart(KvnTypes::KVN_RT_FLAG_CHART);
  ASSERT_GT(added, 0);
  // Made by the chooser, then left for another tab before it was ever drawn.
  Show(charts[0]);
  CBaseChartView& view = Show({"new flag", KvnTypes::KVN_RT_FLAG_CHART, added});
  const QImage picture = Shown(view);
  EXPECT_TRUE(HasDrawing(picture));
  EXPECT_TRUE(picture == Relaid(view));
}

TEST_F(ChartTabPictures, EditsUndoAndRedoShowWhatAWholeLayoutShowsOnEveryTab) {
  for (const Chart& c : charts) Show(c);
  CBaseChartView& bar = Show(charts[0]);
  const QImage before = Shown(bar);
  const struct {
    const char* field;
    const char* value;
  } edits[] = {{"title", "A much longer title than any other event has"}, {"date", "1 Mar 1741"}};
  for (const auto& e : edits) {
    const int layouts = bar.RebuildCount();
    ASSERT_TRUE(Edit(5, e.field, e.value)) << e.field;
    const QImage shown = Shown(bar);
    // The notice's layout ran once, on the next turn of the event loop.
    EXPECT_EQ(bar.RebuildCount(), layouts + 1) << e.field;
    EXPECT_FALSE(shown == before) << e.field;
    EXPECT_TRUE(shown == Relaid(bar)) << e.field;
  }
  // The other charts were laid out before the edits: each lays out once,
  // when it is next shown, and not when it is shown again.
  for (std::size_t i = 1; i < charts.size(); ++i) {
    CBaseChartView& view = ViewOf(charts[i]);
    const int layouts = view.RebuildCount();
    Show(charts[i]);
    EXPECT_EQ(view.RebuildCount(), layouts + 1) << charts[i].name;
    Show(charts[0]);
    Show(charts[i]);
    EXPECT_EQ(view.RebuildCount(), layouts + 1) << charts[i].name;
  }
  ExpectEveryTabAsRelaid("after the edits");
  Show(charts[0]);
  ASSERT_TRUE(Doc().Undo());
  ASSERT_TRUE(Doc().Undo());
  const QImage undone = Shown(bar);
  EXPECT_TRUE(undone == before);
  ExpectEveryTabAsRelaid("after undo");
  ASSERT_TRUE(Doc().Redo());
  ExpectEveryTabAsRelaid("after redo");
}

// On the bar, flag and vertical charts alike, whatever an edit changes of
// what the events and objects measure (a title, a date, a category, the
// fonts of a theme), the chart shown after the notice's one layout is the
// one a whole new layout draws.
TEST_F(ChartTabPictures, EveryKindShowsAfterAnEditWhatAWholeLayoutShows) {
  const struct {
    const char* name;
    std::function<bool()> request;
  } edits[] = {
      {"title", [this] { return Edit(5, "title", "A much longer title than any other event has"); }},
      {"date", [this] { return Edit(7, "date", "1 Mar 1741"); }},
      {"category",
       [this] {
         cEVENT event = Doc().Events()[6];
         event.Set(9, "Politics");
         return Doc().UpdateEvent(event, 6, true);
       }},
      {"theme with a larger title font",
       [this] {
         CTheme theme;
         CReportEngine::BuildDefaultTheme(theme);
         CGTitleStyle* title = CGTitleStyle::FromStyle(theme.Pool(6).GetDefaultStyle());
         if (title == nullptr) return false;
         LOGFONTA font = CReportEngine::DefaultStyleFont();
         font.lfHeight = 40;
         title->Get().Text().SetFont(&font);
         return Doc().ApplyTheme(theme);
       }},
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const Chart& chart = charts[k];
    CBaseChartView& view = Show(chart);
    for (const auto& e : edits) {
      const QImage before = Shown(view);
      const int layouts = view.RebuildCount();
      ASSERT_TRUE(e.request()) << chart.name << " " << e.name;
      const QImage shown = Shown(view);
      EXPECT_EQ(view.RebuildCount(), layouts + 1) << chart.name << " " << e.name;
      // A longer title shows wherever the view is scrolled.
      if (e.name == std::string("title")) {
        EXPECT_FALSE(shown == before) << chart.name;
      }
      EXPECT_TRUE(shown == Relaid(view)) << chart.name << " " << e.name;
    }
    // Undo takes every edit back: the chart as it was before them is again
    // what a whole layout draws.
    for (std::size_t i = 0; i < std::size(edits); ++i) ASSERT_TRUE(Doc().Undo()) << chart.name;
    const QImage undone = Shown(view);
    EXPECT_TRUE(undone == Relaid(view)) << chart.name;
  }
}

TEST_F(ChartTabPictures, TheModelsOtherNoticesLayTheShownChartOutOnce) {
  CBaseChartView& bar = Show(charts[0]);
  const struct {
    const char* name;
    std::function<bool()> request;
  } requests[] = {
      {"new category", [this] { return Doc().AddCategory("Trade"); }},
      {"renamed category", [this] { return Doc().RenameCategory("Politics", "Affairs"); }},
      {"deleted category", [this] { return Doc().DeleteCategory("Science"); }},
      {"chart settings",
       [this] {
         return Doc().EditChartSettings([](CReportEngine& e) {
           e.ShowBorder(!e.GetBorder());
           return true;
         });
       }},
      {"chart object",
       [this] {
         CGAnnotation& title = Doc().GetActiveReportEngine()->GetTitle();
         return Doc().EditChartObjects({&title}, [&title](CReportEngine&) {
           title.Text().SetText("A title of its own");
           return true;
         });
       }},
  };
  for (const auto& r : requests) {
    const int layouts = bar.RebuildCount();
    ASSERT_TRUE(r.request()) << r.name;
    const QImage shown = Shown(bar);
    EXPECT_EQ(bar.RebuildCount(), layouts + 1) << r.name;
    EXPECT_FALSE(Doc().IsLayoutPending()) << r.name;
    EXPECT_TRUE(shown == Relaid(bar)) << r.name;
  }
}

}  // namespace
