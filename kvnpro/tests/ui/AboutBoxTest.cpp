/*
 * Checks the about dialog at two levels. The text helper is static, so its cases need no window;
 * the window tests build a dialog, wait until it is exposed and then either send it input or
 * compare it with a stored picture.
 */
#include "kvnpro/shell/ui/AboutBox.h"

#include <QLabel>
#include <QTest>

#include "kvnpro/tests/ui/UiFixture.h"

namespace {

using kvn::shell::CAboutDlg;
class AboutBoxWindow : public kvn::test::QtWidgetTest {};

TEST(AboutBox, TheAddinLineStartsAtAddIn) {
  struct Case {
    const char* description;
    const char* line;
  };
  // The line keeps what starts at "Add-in", so "Kavelin " drops out of the first case, while
  // "Slide tools" has no such word and follows "with " whole.
  for (const Case& c : {Case{"Kavelin Add-in for PowerPoint x32", "with Add-in for PowerPoint x32"},
                        Case{"Slide tools", "with Slide tools"}, Case{"Add-in", "with Add-in"}})
    EXPECT_EQ(CAboutDlg::AddinLine(c.description).toStdString(), c.line);
}

TEST_F(AboutBoxWindow, WithoutTheAddinThereIsNoAddinLineAndAnyClickCloses) {
  for (int way = 0; way < 3; ++way) {
    // A pass ends with its dialog closed, so the next way of closing needs a new one.
    CAboutDlg about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_TRUE(about.Label(CAboutDlg::kAddin)->isHidden());
    EXPECT_TRUE(about.Label(CAboutDlg::kVersion)->text().startsWith("Version 4.0.8"));
    if (way == 0) QTest::mouseClick(&about, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    if (way == 1) QTest::mouseClick(&about, Qt::RightButton, Qt::NoModifier, QPoint(100, 180));
    if (way == 2) QTest::keyClick(&about, Qt::Key_Return);
    EXPECT_EQ(about.result(), QDialog::Accepted) << way;
    EXPECT_FALSE(about.isVisible()) << way;
  }
}

TEST_F(AboutBoxWindow, TheAboutBoxLooksAsApproved) {
  CAboutDlg about;
  about.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
  // The version changes with every release: the picture is taken without it.
  about.Label(CAboutDlg::kVersion)->setText("Version 4.0");
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(about, kvn::test::UiGolden("about.png")));
}

}  // namespace
