/*
 * Drives four small widgets through Qt's test input: an icon menu, a link label, an edit with an
 * icon and an in-place editor. Each test builds its own widgets, sends keys or mouse events and
 * then reads state, signals or grabbed pixels. Where a result is posted or depends on a finished
 * layout, the test runs the event loop before it looks. The in-place editor talks to a host
 * object, which decides whether an edit is open and receives the commit or cancel.
 */
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/afx/controls/CDirectRichEdit.h"
#include "platform/afx/controls/CEditPlusBitmap.h"
#include "platform/afx/controls/CHyperLink.h"
#include "platform/afx/controls/CIconMenu.h"
#include "testsupport/qt/QtTestApp.h"

using namespace afx;

namespace {

class SmallControlsTest : public kvn::test::QtWidgetTest {};

QIcon SolidIcon(const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

// A chart view stand-in that counts what its in-place editor asked for.
class EditHost : public QWidget, public CDirectRichEditHost {
 public:
  // Commit and cancel both clear this flag, so an editor that asks IsTextEditOpen() first cannot
  // finish the same edit twice.
  bool open = true;
  int commits = 0, cancels = 0;
  bool IsTextEditOpen() const override { return open; }
  void CommitTextEdit() override {
    ++commits;
    open = false;
  }
  void CancelTextEdit() override {
    ++cancels;
    open = false;
  }
};

}  // namespace

TEST_F(SmallControlsTest, IconMenuSplitsHelpFromTextAndShowsItInTheStatusBar) {
  QMainWindow frame;
  frame.statusBar()->showMessage("ready");
  CIconMenu menu(&frame);
  QAction* copy = menu.InsertItem(0, 101, "&Copy\nCopies the chart", SolidIcon(Qt::red));
  // Position 5 lies past the end of a menu with one entry, so the entry is appended; the later
  // insert at 0 then moves both back.
  QAction* plain = menu.InsertItem(5, 102, "Paste");
  QAction* first = menu.InsertItem(0, 100, "Cut\nCuts");
  ASSERT_EQ(menu.actions(), QList<QAction*>({first, copy, plain}));
  EXPECT_EQ(copy->text(), "&Copy");
  EXPECT_EQ(copy->data().toUInt(), 101u);
  EXPECT_FALSE(copy->icon().isNull());
  frame.show();
  menu.popup(frame.mapToGlobal(QPoint(10, 10)));
  menu.setActiveAction(copy);
  EXPECT_EQ(frame.statusBar()->currentMessage(), "Copies the chart");
  // An entry without help clears the status bar while highlighted.
  menu.setActiveAction(plain);
  EXPECT_EQ(frame.statusBar()->currentMessage(), "");
  menu.setActiveAction(first);
  EXPECT_EQ(frame.statusBar()->currentMessage(), "Cuts");
  menu.hide();
  EXPECT_EQ(frame.statusBar()->currentMessage(), "");
  // Only the first line break separates text from help; later ones stay part of the help.
  EXPECT_EQ(CIconMenu::MenuText("a\nb\nc"), "a");
  EXPECT_EQ(CIconMenu::HelpText("a\nb\nc"), "b\nc");
}

TEST_F(SmallControlsTest, CentredLinkShowsTheHandOnlyOverItsText) {
  CHyperLink link("Open the example <b>timeline</b>");
  link.SetCentred(true);
  // The widget is far wider than its text, so centring leaves free space on both sides and the
  // point (2, 2) lies outside the text.
  link.resize(400, 60);
  link.show();
  QCoreApplication::processEvents();
  const QRect text = link.TextRect();
  EXPECT_GT(text.left(), 0);
  EXPECT_LT(text.right(), 399);
  QTest::mouseMove(&link, text.center());
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(&link, QPoint(2, 2));
  EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
  // The link colour, underlined, and the text drawn as it stands.
  EXPECT_EQ(link.Color(), QColor(23, 88, 178));
  const QFontMetrics fm(link.font());
  // Tags read as markup would take no width; room for the literal string shows they are drawn as
  // characters.
  EXPECT_GE(text.width(), fm.horizontalAdvance("<b>timeline</b>"));
}

TEST_F(SmallControlsTest, LinkReportsAClickAfterTheEvent) {
  CHyperLink link("About");
  link.resize(100, 20);
  link.show();
  QSignalSpy clicked(&link, &CHyperLink::clicked);
  QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicked.count(), 0);  // posted, not sent from inside the event
  QCoreApplication::processEvents();
  EXPECT_EQ(clicked.count(), 1);
  QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(5, 5));
  // The loop runs before the count is read, so a click wrongly posted for the right button would
  // be seen here.
  QCoreApplication::processEvents();
  EXPECT_EQ(clicked.count(), 1);
}

TEST_F(SmallControlsTest, EditWithIconKeepsASquareOnTheLeft) {
  CEditPlusBitmap edit;
  edit.resize(200, 24);
  edit.setText("report.pdf");
  edit.show();
  QCoreApplication::processEvents();
  const QRect square = edit.IconRect();
  EXPECT_EQ(square.width(), square.height());
  // The left text margin equals the square's width, which keeps typed text from running under the
  // icon.
  EXPECT_EQ(edit.textMargins().left(), square.width());
  QImage without = edit.grab().toImage();
  // With no icon set the square shows the plain base colour, which makes the green centre further
  // down attributable to SetIcon().
  EXPECT_EQ(without.pixelColor(square.center()), edit.palette().color(QPalette::Base));
  edit.SetIcon(SolidIcon(QColor(0, 160, 0)));
  QImage with = edit.grab().toImage();
  EXPECT_EQ(with.pixelColor(square.center()), QColor(0, 160, 0));
  // The text starts right of the square: its left part shows the background.
  EXPECT_EQ(with.pixelColor(square.right() + 2, 3), edit.palette().color(QPalette::Base));
}

TEST_F(SmallControlsTest, InPlaceEditorFinishesOnEnterEscapeAndFocusLoss) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int commits, cancels;
    bool newLine;
  } cases[] = {
      {"Enter applies", Qt::Key_Return, Qt::NoModifier, 1, 0, false},
      {"keypad Enter applies", Qt::Key_Enter, Qt::KeypadModifier, 1, 0, false},
      {"Escape cancels", Qt::Key_Escape, Qt::NoModifier, 0, 1, false},
      {"Shift+Enter breaks the line", Qt::Key_Return, Qt::ShiftModifier, 0, 0, true},
      {"Ctrl+Enter breaks the line", Qt::Key_Return, Qt::ControlModifier, 0, 0, true},
  };
  for (const Case& c : cases) {
    // A fresh host and editor for each case, because a commit or cancel closes the host's edit and
    // would affect the next key.
    EditHost host;
    auto* edit = new CDirectRichEdit(&host);
    edit->setPlainText("Title");
    // With the cursor at the end, a break follows "Title".
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, c.key, c.modifiers);
    EXPECT_EQ(host.commits, c.commits) << c.name;
    EXPECT_EQ(host.cancels, c.cancels) << c.name;
    // QTextEdit can break a line with a new paragraph or with a line separator character, so
    // either form counts.
    EXPECT_EQ(edit->toPlainText().contains('\n') || edit->toPlainText().contains(QChar::LineSeparator), c.newLine)
        << c.name;
  }
}

TEST_F(SmallControlsTest, LosingTheFocusAppliesOnceAndWithoutAHostNothingHappens) {
  EditHost host;
  auto* layout = new QVBoxLayout(&host);
  auto* edit = new CDirectRichEdit(&host);
  auto* other = new QLabel("elsewhere", &host);
  other->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(edit);
  layout->addWidget(other);
  host.show();
  host.activateWindow();
  // Focus events are delivered only in the active window; without this wait the setFocus() calls
  // below might not reach the editor as focus changes.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  edit->setFocus();
  other->setFocus();
  EXPECT_EQ(host.commits, 1);
  edit->setFocus();
  other->setFocus();  // the edit is closed now: nothing more to apply
  EXPECT_EQ(host.commits, 1);

  // Without a host, Enter has nobody to report to, yet it must not fall through to the text as a
  // line break.
  CDirectRichEdit orphan;
  orphan.setPlainText("x");
  QTest::keyClick(&orphan, Qt::Key_Return);
  EXPECT_EQ(orphan.toPlainText(), "x");
}
