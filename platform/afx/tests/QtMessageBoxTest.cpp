/*
 * Checks how message box flags turn into a Qt box with a title, icon and buttons, and how the
 * button pressed turns back into an ID answer. Build makes a box without showing it, so looks can
 * be tested without an event loop. Where a box is really shown, the call blocks in a loop of its
 * own, so the key press or click is queued on a zero timer beforehand.
 */
#include "platform/afx/QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "testsupport/qt/QtTestApp.h"

namespace {

using afx::QtMessageBoxService;
using kvn::test::QtWidgetTest;

TEST_F(QtWidgetTest, BoxesTakeTheApplicationNameAndTheWarningIconByDefault) {
  struct Case {
    unsigned type;
    QMessageBox::Icon icon;
    std::size_t buttons;
  };
  // Button and icon flags are combined in one number. Without an icon flag the four named button
  // sets expect Warning, while type 5 expects no icon at all.
  const Case cases[] = {
      {MB_OK, QMessageBox::Warning, 1},
      {MB_OKCANCEL, QMessageBox::Warning, 2},
      {MB_YESNOCANCEL, QMessageBox::Warning, 3},
      {MB_YESNO, QMessageBox::Warning, 2},  // not the question icon
      {0x5 /* retry, cancel */, QMessageBox::NoIcon, 2},
      {MB_OK | MB_ICONINFORMATION, QMessageBox::Information, 1},
      {MB_YESNO | MB_ICONQUESTION, QMessageBox::Question, 2},
      {MB_OK | MB_ICONERROR, QMessageBox::Critical, 1},
  };
  for (const Case& c : cases) {
    // The empty caption makes the application name the title; the check after the loop passes a
    // caption, which wins.
    auto box = QtMessageBoxService::Build("text", "", c.type, "Kavelin Pro v4", nullptr);
    EXPECT_EQ(box->windowTitle(), "Kavelin Pro v4") << c.type;
    EXPECT_EQ(box->icon(), c.icon) << c.type;
    EXPECT_EQ(box->buttons().size(), qsizetype(c.buttons)) << c.type;
  }
  EXPECT_EQ(QtMessageBoxService::Build("t", "Error", MB_OK, "App", nullptr)->windowTitle(), "Error");
}

TEST_F(QtWidgetTest, TextThatLooksLikeMarkupIsShownAsWritten) {
  const std::string text = "Unable to open <b>/tmp/x&y.kvn4</b>";
  // Left to its default, QMessageBox guesses the format, and would take the b tags as bold type
  // instead of showing them.
  auto box = QtMessageBoxService::Build(text, "", MB_OK, "App", nullptr);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->text().toStdString(), text);
}

TEST_F(QtWidgetTest, TheAnswerIsTheButtonPressedAndEscapeCancelsOrSaysNo) {
  struct Case {
    unsigned type;
    int key;  // Qt::Key_Return presses the default button
    int answer;
  };
  // The default button is counted from the left: with Yes, No and Cancel, MB_DEFBUTTON2 makes
  // Return answer IDNO. Escape takes Cancel if there is one, otherwise No, and a lone OK answers
  // IDOK.
  const Case cases[] = {
      {MB_YESNOCANCEL, Qt::Key_Return, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, Qt::Key_Return, IDCANCEL},
      {MB_YESNOCANCEL, Qt::Key_Escape, IDCANCEL},
      {MB_YESNO, Qt::Key_Escape, IDNO},
      {MB_OKCANCEL | MB_DEFBUTTON2, Qt::Key_Return, IDCANCEL},
      {MB_OK, Qt::Key_Escape, IDOK},
  };
  for (const Case& c : cases) {
    auto box = QtMessageBoxService::Build("question", "", c.type, "App", nullptr);
    // The timer fires only once exec runs its loop. Posting the key before that would find no box
    // on screen.
    QTimer::singleShot(0, box.get(), [&box, &c]() { QTest::keyClick(box.get(), Qt::Key(c.key)); });
    box->exec();
    EXPECT_EQ(QtMessageBoxService::Answer(*box), c.answer) << c.type << " " << c.key;
  }
}

TEST_F(QtWidgetTest, TheServiceShowsAModalBox) {
  QtMessageBoxService service("Kavelin Pro v4");
  kvn::SetMessageBoxService(&service);
  QString seenTitle, seenText;
  QTimer::singleShot(0, [&]() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seenTitle = box->windowTitle();
    seenText = box->text();
    // Button texts keep the ampersand that marks their shortcut letter, so the match is on "&No".
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "&No") b->click();
  });
  const int answer = kvn::ShowMessageBox("Save changes?", "", MB_YESNOCANCEL);
  // The service is a local registered by address, so it is taken out before it goes out of scope.
  kvn::SetMessageBoxService(nullptr);
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(seenTitle, "Kavelin Pro v4");
  EXPECT_EQ(seenText, "Save changes?");
}

}  // namespace
