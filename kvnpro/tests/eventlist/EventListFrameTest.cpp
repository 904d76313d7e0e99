// The events tab in the main window: printing from it, and a cell edit
// left for another part of the window and resumed when the tab has the
// focus again.
#include <QDialog>
#include <QSignalSpy>
#include <QTextEdit>

#include <filesystem>

#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/shell/ui/PdfViewerPrint.h"
#include "kvnpro/tests/ui/ChartFrameFixture.h"
#include "kvnpro/views/ViewCommands.h"
#include "kvnpro/views/eventlist/CVelmarView.h"
#include "kvnpro/views/eventlist/PendingCellEdit.h"
#include "platform/win/ShellOpen.h"
#include "testsupport/RecordingLauncher.h"

namespace {

class EventListFrame : public kvn::test::ChartFrameFixture {
 protected:
  void SetUp() override {
    ChartFrameFixture::SetUp();
    kvn::SetShellLauncher(&launcher);
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  }
  void TearDown() override {
    kvn::SetShellLauncher(nullptr);
    ChartFrameFixture::TearDown();
  }
  kvn::views::CVelmarView& View() { return *frame->EventListView(); }
  kvn::editing::MyCug& Grid() { return *View().Grid(); }
  // The events tab as the current view.
  void ShowEvents() {
    Tabs().SelectTab(-1);
    Settle();
    ASSERT_EQ(frame->GetActiveView(), static_cast<afx::CView*>(&View()));
  }
  QTextEdit* Editor() { return qobject_cast<QTextEdit*>(Grid().GetEditCtrl()); }
  kvn::test::RecordingLauncher launcher;
};

}  // namespace

TEST_F(EventListFrame, PrintAndPrintDirectSendThePdfViewerOnceTheDocumentHasADatedEventAndAChart) {
  using namespace kvn::views;
  ShowEvents();
  EXPECT_FALSE(Enabled(ID_FILE_PRINT)) << "an empty timeline";
  // Without a chart view there is nothing to print.
  Run(ID_FILE_PRINT);
  Run(ID_FILE_PRINT_DIRECT);
  EXPECT_TRUE(launcher.calls.empty());

  cEVENT undated(&Doc().Events().Schema(), Doc().Events().Charts());
  undated.Set(4, "No dates");
  ASSERT_GE(Doc().AddEvent(undated), 0);
  ASSERT_GT(AddChart(KvnTypes::KVN_RT_TIMELINE), 0);
  ShowEvents();
  EXPECT_FALSE(Enabled(ID_FILE_PRINT)) << "a chart but no dated event";

  AddEvents(3);
  ShowEvents();
  EXPECT_TRUE(Enabled(ID_FILE_PRINT));
  for (afx::CommandId id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT}) {
    launcher.calls.clear();
    // The PDF page set-up comes first; the chart is published on a worker.
    QSignalSpy printed(&frame->ChartCommands().Printing(), &kvn::shell::PdfViewerPrint::finished);
    WhenModal([](QWidget& modal) {
      if (auto* setup = qobject_cast<QDialog*>(&modal)) setup->accept();
    });
    EXPECT_TRUE(Run(id)) << id;
    ASSERT_TRUE(printed.wait(30000)) << id;
    ASSERT_EQ(launcher.calls.size(), 1u) << id;
    ASSERT_EQ(launcher.calls[0].size(), 2u);
    EXPECT_EQ(launcher.calls[0][0], "xdg-open");
    EXPECT_EQ(std::filesystem::path(launcher.calls[0][1]).extension(), ".pdf") << id;
  }
  EXPECT_EQ(frame->GetActiveView(), static_cast<afx::CView*>(&View())) << "printed from the events tab";
}

TEST_F(EventListFrame, ACellEditLeftForAnotherPartOfTheWindowIsResumedWithItsSelection) {
  AddEvents(3);
  ShowEvents();
  const int title = Grid().ColumnOfField(4);
  const long row = 1;
  const std::string text = Grid().QuickGetText(title, row);
  ASSERT_FALSE(text.empty());
  Grid().GotoCell(title, row);
  ASSERT_EQ(Grid().StartEdit(), 0);
  ASSERT_NE(Editor(), nullptr);
  ASSERT_TRUE(Editor()->hasFocus());
  // Part of the title selected, from its end backwards.
  QTextCursor cursor = Editor()->textCursor();
  cursor.setPosition(5);
  cursor.setPosition(1, QTextCursor::KeepAnchor);
  Editor()->setTextCursor(cursor);

  // The focus goes to the chart tabs of the same window: the edit ends and
  // the frame keeps it.
  Strip().setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(Grid().IsEditing());
  const kvn::views::PendingCellEdit& pending = frame->PendingEdit();
  ASSERT_TRUE(pending.resume);
  EXPECT_EQ(pending.col, title);
  EXPECT_EQ(pending.row, row);

  // Back in the events tab: the cell is edited again, the selection as it was.
  View().OnActivateView(true);
  ASSERT_TRUE(Grid().IsEditing());
  EXPECT_EQ(Grid().GetEditCol(), title);
  EXPECT_EQ(Grid().GetEditRow(), row);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->toPlainText().toStdString(), text);
  EXPECT_EQ(Editor()->textCursor().anchor(), 5);
  EXPECT_EQ(Editor()->textCursor().position(), 1);
  EXPECT_EQ(Editor()->textCursor().selectedText().toStdString(), text.substr(1, 4));
  EXPECT_FALSE(frame->PendingEdit().resume) << "resumed once";

  // An edit ended inside the view (its own commit) is not kept.
  ASSERT_TRUE(View().CommitGridEdit());
  EXPECT_FALSE(frame->PendingEdit().resume);
  View().OnActivateView(true);
  EXPECT_FALSE(Grid().IsEditing());

  // Nor is one kept from rows that were loaded anew since.
  ASSERT_EQ(Grid().StartEdit(), 0);
  Strip().setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(frame->PendingEdit().resume);
  View().Load();
  EXPECT_FALSE(frame->PendingEdit().resume);
  View().OnActivateView(true);
  EXPECT_FALSE(Grid().IsEditing());
}
