// The chart tabs of the main frame, driven as the user drives them.
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/panes/CChartTypeButton.h"
#include "kvnpro/panes/CNewChartView.h"
#include "kvnpro/tests/ui/ChartFrameFixture.h"
#include "kvnpro/views/CFlagChartView.h"
#include "kvnpro/views/CTimeLineView.h"
#include "kvnpro/views/CVerticalChartView.h"
#include "kvnpro/views/eventlist/CVelmarView.h"
#include "kvnpro/views/ViewCommands.h"

namespace {

using kvn::shell::CKvnTabView;
using Commands = kvn::shell::MainFrameChartCommands;

// Tab positions and chart indexes differ. The stack holds one entry before the first added chart,
// so with charts alone in the order they were added, tab 0 stands for chart index 1. The helpers
// here take tab positions.
class ChartTabs : public kvn::test::ChartFrameFixture {
 protected:
  QPoint TabCentre(int tab) { return Strip().tabRect(tab).center(); }
  // Drags tab from onto the place of tab to with the mouse.
  void Drag(int from, int to) {
    // Both points are read before the press, because the tab rectangles shift while a tab is being
    // dragged.
    const QPoint start = TabCentre(from), end = TabCentre(to);
    QTest::mousePress(&Strip(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step) {
      // The moves divide the way into tenths: over 200 pixels they land at 20, 40 and so on up to
      // 200, so the last one is on the target before the release.
      const QPoint at = start + (end - start) * step / 10;
      // A move changes no button, but it has to report the left one as held, which is what tells a
      // drag from a plain hover.
      QMouseEvent move(QEvent::MouseMove, at, Strip().mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(&Strip(), &move);
    }
    QTest::mouseRelease(&Strip(), Qt::LeftButton, {}, end);
    Settle();
  }
  // Picks the item of the tab menu that comes up next.
  void ChooseFromNextMenu(const QString& text) {
    // Call this before RightClickTab: the zero timer waits for an event loop to turn, and by then
    // the menu must be up. The text is captured by copy because the lambda runs after this
    // function has returned.
    QTimer::singleShot(0, [text]() {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) {
        ADD_FAILURE() << "no menu came up";
        return;
      }
      for (QAction* a : menu->actions()) {
        if (a->text() == text) {
          // Return triggers the active action, so the item is chosen through the menu's own key
          // handling, which also closes it.
          menu->setActiveAction(a);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      }
      ADD_FAILURE() << "the menu has no " << text.toStdString();
      // A menu left open could keep its own event loop running and stall the test, so it is closed
      // even when the item is absent.
      menu->close();
    });
  }
  void RightClickTab(int tab) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, TabCentre(tab), Strip().mapToGlobal(TabCentre(tab)));
    QApplication::sendEvent(&Strip(), &event);
    Settle();
  }
};

TEST_F(ChartTabs, ANewTimelineShowsItsEventsAndOnlyTheChooserAmongTheCharts) {
  // A new timeline starts on its events, where the user types them in; the
  // chart strip holds only "+ New Chart".
  EXPECT_EQ(Labels(), std::vector<std::string>{"+ New Chart"});
  ASSERT_NE(frame->EventListView(), nullptr);
  // The widget on show and the frame's active view are asked for separately, since a tab could
  // come forward without its view being made active.
  EXPECT_EQ(Tabs().GetCurrentViewWidget(), Tabs().GetEventListWidget());
  EXPECT_EQ(frame->GetActiveView(), static_cast<afx::CView*>(frame->EventListView()));
  EXPECT_EQ(Tabs().TabImageOf(0), CKvnTabView::kNewChartImage);
}

TEST_F(ChartTabs, ChartsHaveTabsInSlideOrderWithTheirKindsImages) {
  AddEvents(8);
  const int bar = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const int flag = AddChart(KvnTypes::KVN_RT_FLAG_CHART);
  const int vertical = AddChart(KvnTypes::KVN_RT_VERTICAL_CHART);
  ASSERT_GT(vertical, 0);
  // A slide left out of the presentation shows its kind's second image.
  Stack().GetSlide(Stack().GetSlideIndex(&Stack()[flag]))->SetShown(false);
  // The slides go from bar, flag, vertical to vertical, bar, flag. The chart indexes don't move
  // with them, so ChartName still finds each chart by the index AddChart returned.
  ASSERT_TRUE(Doc().MoveSlide(2, 0));
  Settle();
  EXPECT_EQ(Labels(), (std::vector<std::string>{ChartName(vertical), ChartName(bar), ChartName(flag), "+ New Chart"}));
  EXPECT_EQ(Tabs().TabImageOf(0), CKvnTabView::TabImage(KvnTypes::KVN_RT_VERTICAL_CHART, true));
  EXPECT_EQ(Tabs().TabImageOf(1), 0);
  // Tab 2 is now the flag chart whose slide was hidden above, hence its kind's second image; tab 3
  // is the chooser.
  EXPECT_EQ(Tabs().TabImageOf(2), 3);
  EXPECT_EQ(Tabs().TabImageOf(3), 8);
  // Two charts of one kind share one view; switching changes the chart.
  const int second = AddChart(KvnTypes::KVN_RT_TIMELINE);
  Tabs().SelectChart(bar);
  QWidget* view = Tabs().GetCurrentViewWidget();
  EXPECT_EQ(view, Tabs().GetBarView());
  Tabs().SelectChart(second);
  EXPECT_EQ(Tabs().GetCurrentViewWidget(), view);
  // The widget is the same for both bar charts, so only the document's index and the tab's index
  // can show that the chart really changed.
  EXPECT_EQ(Doc().GetActiveChartIndex(), second);
  EXPECT_EQ(Tabs().ChartIndexOfActiveTab(), second);
}

TEST_F(ChartTabs, AChartsScrollOriginIsKeptAcrossTabSwitches) {
  AddEvents(40, 1500, 10);
  const int a = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const int b = AddChart(KvnTypes::KVN_RT_TIMELINE);
  auto& view = *Tabs().GetBarView();
  Tabs().SelectChart(a);
  view.SetZoomPercent(4.0, false);
  view.ScrollBy(700, 300, true);
  const CTPoint<double> originA = view.GetScrollOrigin();
  // An origin still at zero would let the later comparison pass without anything having been kept.
  ASSERT_GT(originA.x, 0);
  Tabs().SelectChart(b);
  EXPECT_EQ(Doc().GetActiveChartIndex(), b);
  view.SetZoomPercent(4.0, false);
  // A different distance from the first chart's, so that origins mixed up between the two charts
  // would be noticed.
  view.ScrollBy(100, 0, true);
  const CTPoint<double> originB = view.GetScrollOrigin();
  Tabs().SelectChart(a);
  EXPECT_EQ(Doc().GetActiveChartIndex(), a);
  // The origin need only come back within 0.02: one of 5.00 may return as anything from 4.98 to
  // 5.02.
  EXPECT_NEAR(view.GetScrollOrigin().x, originA.x, 0.02);
  EXPECT_NEAR(view.GetScrollOrigin().y, originA.y, 0.02);
  Tabs().SelectChart(b);
  EXPECT_NEAR(view.GetScrollOrigin().x, originB.x, 0.02);
}

TEST_F(ChartTabs, AChartNeverShownIsScrolledToItsTimescale) {
  AddEvents(30, 1500, 10);
  const int chart = AddChart(KvnTypes::KVN_RT_TIMELINE);
  auto& view = *Tabs().GetBarView();
  view.SetZoomPercent(4.0, false);
  // AddChart leaves its chart on show, so the saved origins are dropped and the tab is left before
  // the chart is chosen again.
  kvn::views::CChartView::SavedScrollPositions().clear();
  Tabs().SelectTab(-2);
  Tabs().SelectChart(chart);
  CReportEngine* engine = Stack()[0].GetActiveChart();
  ASSERT_NE(engine, nullptr);
  const CTRect<double> axis = engine->GetMainAxis().bounds();
  const CTRect<double> seen = view.GetVisibleRectInches();
  // Two rectangles overlap when each begins before the other ends, in both directions. An axis
  // from 2 to 3 meets a view from 1 to 2.5; one from 3 to 4 only touches a view ending at 3, which
  // does not count.
  EXPECT_TRUE(axis.left < seen.right && axis.right > seen.left && axis.top < seen.bottom && axis.bottom > seen.top)
      << "axis " << axis.top << ".." << axis.bottom << " seen " << seen.top << ".." << seen.bottom;
}

TEST_F(ChartTabs, ADoubleClickRenamesAChartTabInPlace) {
  AddEvents(4);
  const int chart = AddChart(KvnTypes::KVN_RT_TIMELINE);
  struct Case {
    const char* what;
    std::function<void(QLineEdit&)> finish;
    std::string expected;
  };
  const Case cases[] = {
      {"Enter", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Return); }, "Roman Times"},
      {"a click outside",
       [this](QLineEdit&) { QTest::mouseClick(Tabs().GetBarView()->viewport(), Qt::LeftButton, {}, QPoint(50, 50)); },
       "Roman Times"},
      {"Escape", [](QLineEdit& e) { QTest::keyClick(&e, Qt::Key_Escape); }, "keep"},
  };
  for (const Case& c : cases) {
    const std::string before = ChartName(chart);
    QTest::mouseDClick(&Strip(), Qt::LeftButton, {}, TabCentre(0));
    QLineEdit* editor = Strip().RenameEditor();
    ASSERT_NE(editor, nullptr) << c.what;
    // "keep" marks the case that must leave the name alone. Its text gets an extra "!", so the
    // editor holds "Roman Times!" when Escape discards it.
    editor->setText(QString::fromStdString(std::string("Roman Times") + (c.expected == "keep" ? "!" : "")));
    c.finish(*editor);
    Settle();
    EXPECT_FALSE(Strip().IsRenaming()) << c.what;
    const std::string expected = c.expected == "keep" ? before : c.expected;
    EXPECT_EQ(ChartName(chart), expected) << c.what;
    EXPECT_EQ(Labels()[0], expected) << c.what;
    if (c.expected != "keep") {
      // A committed name is one undo step, and taking it back lets the next case start from the
      // first name. Escape records no step, so an undo there would take back something else.
      ASSERT_TRUE(Doc().Undo());
      Settle();
      EXPECT_EQ(Labels()[0], before) << c.what;
    }
  }
  // "+ New Chart" takes no double click.
  QTest::mouseDClick(&Strip(), Qt::LeftButton, {}, TabCentre(1));
  // With a single chart, tab 1 is the chooser.
  EXPECT_FALSE(Strip().IsRenaming());
  // A name with "&" is shown as it is.
  ASSERT_TRUE(Doc().RenameChart(chart, "War & Peace"));
  Settle();
  // Qt reads a single "&" in a tab's text as the mark of a shortcut letter, so the strip doubles
  // it while the chart's own name keeps one.
  EXPECT_EQ(Strip().tabText(0), "War && Peace");
  // The editor offers the name as it shows, and a name committed unchanged
  // stays the name.
  QTest::mouseDClick(&Strip(), Qt::LeftButton, {}, TabCentre(0));
  ASSERT_NE(Strip().RenameEditor(), nullptr);
  // The editor must turn the doubled sign back into one. Otherwise Return would store "War &&
  // Peace" as the name, and the signs would double again with each rename.
  EXPECT_EQ(Strip().RenameEditor()->text(), "War & Peace");
  QTest::keyClick(Strip().RenameEditor(), Qt::Key_Return);
  Settle();
  EXPECT_EQ(ChartName(chart), "War & Peace");
  EXPECT_EQ(Strip().tabText(0), "War && Peace");
}

TEST_F(ChartTabs, OnlyTheEventListsActiveTabHasAColourOfItsOwn) {
  AddEvents(4);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  // A point inside a tab, under its top edge and clear of its label.
  auto fill = [](kvn::shell::CKvnTabStrip& strip, int tab) {
    const QImage picture = strip.grab().toImage();
    const QRect r = strip.tabRect(tab);
    // For a tab 20 pixels high whose left edge is at 0, the point is 13 across and 3 down.
    return picture.pixelColor(r.left() + r.height() / 2 + 3, r.top() + 3);
  };
  const QColor face = Strip().palette().color(QPalette::Button);
  // -1 selects the events tab and 0 the first chart tab. The expected colours are the same in both
  // passes, so the events tab keeps its grey while a chart is on show.
  for (int active : {-1, 0}) {
    Tabs().SelectTab(active);
    Settle();
    EXPECT_EQ(fill(Tabs().DataStrip(), 0), QColor(204, 204, 204)) << active;
    EXPECT_EQ(fill(Strip(), 0), face) << active;
    EXPECT_EQ(fill(Strip(), 1), face) << active;
  }
}

TEST_F(ChartTabs, DraggingMovesSlidesButNeverPastTheChooser) {
  AddEvents(4);
  const int a = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const int b = AddChart(KvnTypes::KVN_RT_FLAG_CHART);
  const int c = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const std::vector<std::string> order{ChartName(a), ChartName(b), ChartName(c), "+ New Chart"};
  ASSERT_EQ(Labels(), order);
  // Onto "+ New Chart", and "+ New Chart" itself: put back.
  Drag(2, 3);
  // Tabs 0 to 2 are the charts and 3 is the chooser.
  EXPECT_EQ(Labels(), order);
  Drag(3, 0);
  EXPECT_EQ(Labels(), order);
  // Between charts: the slide moves, and undo moves it back.
  Drag(0, 2);
  const std::vector<std::string> moved{ChartName(b), ChartName(c), ChartName(a), "+ New Chart"};
  EXPECT_EQ(Labels(), moved);
  // The strip moves its own tabs during the drag, so the labels alone would not prove that the
  // slide moved in the stack.
  EXPECT_EQ(Stack().GetSlide(2)->GetChartView()->GetName(), ChartName(a));
  // The drag is a single undo step, however many mouse moves it took.
  ASSERT_TRUE(Doc().Undo());
  Settle();
  EXPECT_EQ(Labels(), order);
  EXPECT_EQ(Stack().GetSlide(0)->GetChartView()->GetName(), ChartName(a));
}

TEST_F(ChartTabs, AMoveTheDocumentRefusesIsPutBack) {
  AddEvents(4);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  const std::vector<std::string> order = Labels();
  // The strip moved the tab, but its slide is gone from the stack: the
  // document refuses and the tab goes back.
  {
    // With its signals blocked the strip moves the tab unnoticed, which leaves the end of the drag
    // to be reported by hand below.
    const QSignalBlocker quiet(&Strip());
    Strip().moveTab(0, 1);
  }
  // The slide is taken straight from the stack, past the document, so slide 1 no longer exists
  // when the move from 0 to 1 is asked for.
  Stack().RemoveSlide(1);
  Q_EMIT Strip().dragFinished(0, 1);
  // There is no Settle before this check: the tab has to be back by the time the signal's handlers
  // return.
  EXPECT_EQ(Labels(), order);
}

TEST_F(ChartTabs, TheTabMenuDuplicatesDeletesAndRenames) {
  AddEvents(4);
  const int chart = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const std::string name = ChartName(chart);
  ChooseFromNextMenu("Duplicate");
  RightClickTab(0);
  EXPECT_EQ(Labels(), (std::vector<std::string>{name, "Copy of " + name, "+ New Chart"}));
  // The copy goes in right behind its original: chart 1 is duplicated as chart 2, and its tab is
  // the one selected.
  EXPECT_EQ(Tabs().ChartIndexOfActiveTab(), chart + 1);
  messages.answers = {IDYES};
  // The answer has to be queued before the menu opens, because the deletion asks its question
  // while RightClickTab is still running.
  ChooseFromNextMenu("Delete");
  RightClickTab(1);
  EXPECT_EQ(Labels(), (std::vector<std::string>{name, "+ New Chart"}));
  ChooseFromNextMenu("Rename");
  RightClickTab(0);
  EXPECT_TRUE(Strip().IsRenaming());
  // Ends the rename so that no open editor is left behind.
  Strip().CancelRename();
  // No menu on "+ New Chart".
  EXPECT_EQ(Tabs().BuildTabMenu(1), nullptr);
}

TEST_F(ChartTabs, DeletingShowsTheNextChartOrThePreviousOrTheChooser) {
  AddEvents(4);
  const int a = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const int b = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const int c = AddChart(KvnTypes::KVN_RT_TIMELINE);
  // The names are read now because a deletion shifts the indexes after it, leaving a, b and c out
  // of date.
  const std::string nameA = ChartName(a), nameB = ChartName(b), nameC = ChartName(c);
  // A middle one: the next, whose index moved down by one.
  Tabs().SelectChart(b);
  messages.answers = {IDYES};
  ASSERT_TRUE(Run(Commands::ID_DELETE_CHART));
  Settle();
  EXPECT_EQ(Labels(), (std::vector<std::string>{nameA, nameC, "+ New Chart"}));
  // The third chart was added at index 3 and stands at 2 once the middle one is gone, so it is
  // recognised by name.
  EXPECT_EQ(ChartName(Doc().GetActiveChartIndex()), nameC);
  EXPECT_EQ(Strip().currentIndex(), 1);
  // The last one: the previous.
  messages.answers = {IDYES};
  ASSERT_TRUE(Run(Commands::ID_DELETE_CHART));
  Settle();
  EXPECT_EQ(Labels(), (std::vector<std::string>{nameA, "+ New Chart"}));
  EXPECT_EQ(ChartName(Doc().GetActiveChartIndex()), nameA);
  // No: nothing happens.
  messages.answers = {IDNO};
  // The command returns true even when the answer is No: the result says that it was handled, not
  // that a chart was deleted.
  ASSERT_TRUE(Run(Commands::ID_DELETE_CHART));
  EXPECT_EQ(Stack().Length(), 2);
  // The only one: "+ New Chart" is left.
  messages.answers = {IDYES};
  ASSERT_TRUE(Run(Commands::ID_DELETE_CHART));
  Settle();
  EXPECT_EQ(Labels(), std::vector<std::string>{"+ New Chart"});
  // With no chart left to select, the view on show is the chooser's.
  EXPECT_EQ(Tabs().GetCurrentViewWidget(), Tabs().GetNewChartView());
  // Undo gives the chart back and shows it.
  ASSERT_TRUE(Doc().Undo());
  Settle();
  EXPECT_EQ(Labels(), (std::vector<std::string>{nameA, "+ New Chart"}));
}

TEST_F(ChartTabs, DuplicatingNeedsAChartTab) {
  AddEvents(4);
  AddChart(KvnTypes::KVN_RT_TIMELINE);
  Tabs().SelectTab(-2);
  EXPECT_FALSE(Enabled(Commands::ID_DUPLICATE_CHART));
  // Calling the handler directly goes past the enabled check, so the handler itself has to refuse.
  // A length of 2 means there is still just the one chart.
  frame->ChartCommands().OnDuplicateChart();
  EXPECT_EQ(Stack().Length(), 2);
}

TEST_F(ChartTabs, TheSecondChartOpensTheChartListTheFirstAndThirdDoNot) {
  AddEvents(4);
  afx::CDockablePane* pane = frame->ChartListPane();
  ASSERT_NE(pane, nullptr);
  frame->Docking().Show(pane, false);
  struct Step {
    int kind;
    bool opens;
  };
  for (const Step& s : {Step{KvnTypes::KVN_RT_TIMELINE, false}, Step{KvnTypes::KVN_RT_FLAG_CHART, true},
                        Step{KvnTypes::KVN_RT_VERTICAL_CHART, false}}) {
    // Hidden again before each chart is added; otherwise the pane opened by the second chart would
    // still be showing at the third.
    frame->Docking().Show(pane, false);
    AddChart(s.kind);
    EXPECT_EQ(frame->Docking().IsShown(pane), s.opens) << Stack().Length();
  }
}

TEST_F(ChartTabs, UndoingANewChartTakesItsTabAwayAndRedoBringsItBack) {
  AddEvents(4);
  const int first = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const int second = AddChart(KvnTypes::KVN_RT_FLAG_CHART);
  // Kept before the undo, since the index finds no such chart once the step is taken back.
  const std::string name = ChartName(second);
  ASSERT_TRUE(Doc().Undo());
  Settle();
  EXPECT_EQ(Labels(), (std::vector<std::string>{ChartName(first), "+ New Chart"}));
  // The step names no view to go back to: the timeline's events are shown.
  EXPECT_EQ(Tabs().GetCurrentViewWidget(), Tabs().GetEventListWidget());
  ASSERT_TRUE(Doc().Redo());
  Settle();
  // Redo restores the chart under its old name instead of drawing a new one from the counter.
  EXPECT_EQ(Labels(), (std::vector<std::string>{ChartName(first), name, "+ New Chart"}));
}

TEST_F(ChartTabs, UndoAndRedoShowTheTabTheStepWasMadeIn) {
  AddEvents(4);
  const int first = AddChart(KvnTypes::KVN_RT_TIMELINE);
  const int second = AddChart(KvnTypes::KVN_RT_TIMELINE);
  QWidget* events = Tabs().GetEventListWidget();
  ASSERT_NE(events, nullptr);
  // An edit made in the events tab while the first chart is the
  // document's chart, undone and redone from the second chart's tab.
  Tabs().SelectChart(first);
  Tabs().SelectTab(-1);
  ASSERT_TRUE(Doc().SetEventField(0, 4, "Renamed"));
  Tabs().SelectChart(second);
  struct Step {
    bool undo;
    const char* title;
  };
  for (const Step& s : {Step{true, "Event 0"}, Step{false, "Renamed"}}) {
    Tabs().SelectChart(second);
    ASSERT_TRUE(s.undo ? Doc().Undo() : Doc().Redo());
    Settle();
    // The step belongs to the events tab, so both undo and redo must leave the second chart's tab
    // to show it.
    EXPECT_EQ(Tabs().GetCurrentViewWidget(), events) << s.undo;
    EXPECT_STREQ(Doc().Events()[0].Get(4).c_str(), s.title);
    // The chart tab chosen afterwards shows its chart, laid out anew.
    Tabs().SelectChart(second);
    Settle();
    EXPECT_EQ(Doc().GetActiveChartIndex(), second);
    ASSERT_NE(Tabs().GetCurrentChartView(), nullptr);
    EXPECT_NE(Doc().GetActiveChartContainer()->GetActiveChart(), nullptr);
  }
  // An edit made in a chart tab brings that tab forward from the events.
  Tabs().SelectChart(first);
  // The zoom is recorded as a step of its own, so the next undo takes it back and not the rename.
  ASSERT_TRUE(Doc().SetActiveChartZoom(false, 2.0f, true));
  Tabs().SelectTab(-1);
  ASSERT_TRUE(Doc().Undo());
  Settle();
  EXPECT_EQ(Tabs().GetCurrentViewWidget(), Tabs().GetCurrentChartView());
  // Tab 0 and the document's chart index name the same chart in their two numberings, and both
  // must follow the undo.
  EXPECT_EQ(Strip().currentIndex(), 0);
  EXPECT_EQ(Doc().GetActiveChartIndex(), first);
}

TEST_F(ChartTabs, ChartsWithoutAViewYetHaveNoTabAndCannotBeMadeFromTheChooser) {
  AddEvents(4);
  EXPECT_FALSE(Enabled(Commands::ID_NEW_CHRONOLOGY));
  EXPECT_FALSE(Enabled(Commands::ID_NEW_PROJECT_CHART));
  EXPECT_TRUE(Enabled(Commands::ID_NEW_BAR_CHART));
  // Added through the document, because the chooser's command is disabled. The chart takes an
  // index but no tab, so the bar chart that follows has index 2 and still sits at tab 0.
  ASSERT_GT(Doc().AddChart(KvnTypes::KVN_RT_CHRONOLOGY), 0);
  const int bar = AddChart(KvnTypes::KVN_RT_TIMELINE);
  EXPECT_EQ(Labels(), (std::vector<std::string>{ChartName(bar), "+ New Chart"}));
  Tabs().SelectTab(-2);
  auto* chooser = Tabs().GetNewChartView();
  EXPECT_FALSE(chooser->Button(Commands::ID_NEW_CHRONOLOGY)->isEnabled());
  EXPECT_TRUE(chooser->Button(Commands::ID_NEW_FLAG_CHART)->isEnabled());
}

}  // namespace

namespace {

class ChartNames : public kvn::test::ChartFrameFixture {};

TEST_F(ChartNames, CountersMoveOnWithinADocumentAndStartAgainWithANewOne) {
  AddEvents(3);
  const int first = AddChart(KvnTypes::KVN_RT_TIMELINE);
  EXPECT_EQ(ChartName(first), "Bar Chart 1");
  Tabs().SelectChart(first);
  messages.answers = {IDYES};
  ASSERT_TRUE(Run(Commands::ID_DELETE_CHART));
  // Deleting "Bar Chart 1" does not free its number.
  EXPECT_EQ(ChartName(AddChart(KvnTypes::KVN_RT_TIMELINE)), "Bar Chart 2");
  EXPECT_EQ(ChartName(AddChart(KvnTypes::KVN_RT_TIMELINE)), "Bar Chart 3");
  // A user's name takes the counter's next value out of use.
  const int flag = Doc().AddChart(KvnTypes::KVN_RT_FLAG_CHART);
  ASSERT_TRUE(Doc().RenameChart(flag, "Custom"));
  ASSERT_TRUE(Doc().RenameChart(Doc().AddChart(KvnTypes::KVN_RT_VERTICAL_CHART), "Flag Chart 2"));
  // The first flag chart used up 1 before it was renamed, and the vertical chart now holds "Flag
  // Chart 2", so the counter passes over 2 and gives 3.
  EXPECT_EQ(ChartName(AddChart(KvnTypes::KVN_RT_FLAG_CHART)), "Flag Chart 3");
  // A new document starts the counters again.
  Doc().OnNewDocument();
  Settle();
  EXPECT_EQ(Labels(), std::vector<std::string>{"+ New Chart"});
  AddEvents(3);
  EXPECT_EQ(ChartName(AddChart(KvnTypes::KVN_RT_TIMELINE)), "Bar Chart 1");
  ASSERT_TRUE(Doc().RenameChart(AddChart(KvnTypes::KVN_RT_TIMELINE), "flag chart 1"));
  // Names are compared without regard to case and across kinds: a bar chart called "flag chart 1"
  // is enough to push the first flag chart on to 2.
  EXPECT_EQ(ChartName(AddChart(KvnTypes::KVN_RT_FLAG_CHART)), "Flag Chart 2");
}

}  // namespace
