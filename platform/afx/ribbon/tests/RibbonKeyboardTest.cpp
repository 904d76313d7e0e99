// The ribbon from the keyboard: key tips made from the texts, Alt and a
// tip's letters, the arrow keys between tabs and elements.
#include "platform/afx/ribbon/RibbonKeyTips.h"
#include "platform/afx/ribbon/tests/RibbonTestBar.h"

namespace kvn::test {
namespace {

TEST(RibbonKeyTips, EachTextGetsATipOfItsOwnThatNoOtherTipBeginsWith) {
  struct Case {
    std::vector<QString> texts;
    std::set<std::string> reserved;
    std::vector<std::string> tips;
  };
  const Case cases[] = {
      {{"Paste", "Cut", "Copy"}, {}, {"P", "C", "O"}},
      // The first letters of later words come before other letters.
      {{"Start Presentation", "Show Pages"}, {}, {"S", "P"}},
      // Reserved tips (the application button's F) go to nobody.
      {{"File", "Format"}, {"F"}, {"I", "O"}},
      {{"&Save", "Size"}, {}, {"S", "I"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(afx::MakeKeyTips(c.texts, c.reserved), c.tips);
  }
  // A text without letters still gets a tip.
  EXPECT_FALSE(afx::MakeKeyTips({QString()}).front().empty());
  // More texts than letters: two-letter tips led by letters no one-letter
  // tip uses, all different.
  std::vector<QString> many(40, QStringLiteral("AB"));
  const std::vector<std::string> tips = afx::MakeKeyTips(many);
  std::set<std::string> seen(tips.begin(), tips.end());
  EXPECT_EQ(seen.size(), tips.size());
  for (const std::string& t : tips) {
    ASSERT_FALSE(t.empty());
    if (t.size() == 1) continue;
    EXPECT_EQ(seen.count(t.substr(0, 1)), 0u) << t;
  }
}

class RibbonKeyboard : public RibbonWidgetTest {
 protected:
  // Alt pressed and released alone, as a user does.
  void PressAlt() {
    QTest::keyPress(bar.get(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(bar.get(), Qt::Key_Alt, Qt::NoModifier);
  }
  void Type(const QString& letters) {
    for (QChar c : letters) QTest::keyClick(bar.get(), c.toLatin1());
  }
  std::string TabTip(const QString& name) {
    std::vector<QString> names{"HOME", "INSERT"};
    return afx::MakeKeyTips(names, {"F", "1"})[name == "HOME" ? 0 : 1];
  }
};

TEST_F(RibbonKeyboard, AltThenATabsLetterThenAnElementsLetterRunsTheCommand) {
  bar->activateWindow();
  PressAlt();
  ASSERT_EQ(bar->KeyTipLevel(), 1);
  Type(QString::fromStdString(TabTip("INSERT")));
  EXPECT_EQ(bar->ActiveCategoryIndex(), 2);
  ASSERT_EQ(bar->KeyTipLevel(), 2);
  ASSERT_FALSE(picture->KeyTip().empty());
  Type(QString::fromStdString(picture->KeyTip()));
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kPicture});
  EXPECT_FALSE(bar->KeyTipsShown());
}

TEST_F(RibbonKeyboard, AltThenAQuickAccessDigitRunsItAndEscapeLeavesStepByStep) {
  PressAlt();
  Type("1");
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kUndo});
  EXPECT_FALSE(bar->KeyTipsShown());

  PressAlt();
  Type(QString::fromStdString(TabTip("HOME")));
  ASSERT_EQ(bar->KeyTipLevel(), 2);
  QTest::keyClick(bar.get(), Qt::Key_Escape);
  EXPECT_EQ(bar->KeyTipLevel(), 1);
  QTest::keyClick(bar.get(), Qt::Key_Escape);
  EXPECT_FALSE(bar->KeyTipsShown());
  // Alt again hides the tips it showed.
  PressAlt();
  PressAlt();
  EXPECT_FALSE(bar->KeyTipsShown());
}

TEST_F(RibbonKeyboard, AMenuButtonsLetterOpensItsMenu) {
  PressAlt();
  Type(QString::fromStdString(TabTip("HOME")));
  Type(QString::fromStdString(menu->KeyTip()));
  EXPECT_EQ(bar->PopupElement(), menu);
  EXPECT_TRUE(target->ran.empty());
}

TEST_F(RibbonKeyboard, TheArrowKeysMoveBetweenTabsAndElements) {
  PressAlt();
  QTest::keyClick(bar.get(), Qt::Key_Escape);
  bar->setFocus();
  // On the tabs: right goes to the next category.
  QTest::keyClick(bar.get(), Qt::Key_Right);
  EXPECT_EQ(bar->ActiveCategoryIndex(), 2);
  QTest::keyClick(bar.get(), Qt::Key_Left);
  EXPECT_EQ(bar->ActiveCategoryIndex(), 1);
  // Down enters the elements; they go left to right, top to bottom.
  QTest::keyClick(bar.get(), Qt::Key_Down);
  EXPECT_EQ(bar->FocusedElement(), paste);
  QTest::keyClick(bar.get(), Qt::Key_Right);
  EXPECT_EQ(bar->FocusedElement(), cut);
  QTest::keyClick(bar.get(), Qt::Key_Down);
  EXPECT_EQ(bar->FocusedElement(), copy);
  QTest::keyClick(bar.get(), Qt::Key_Up);
  EXPECT_EQ(bar->FocusedElement(), cut);
  QTest::keyClick(bar.get(), Qt::Key_Return);
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{kCut});
  // Up from the top row goes back to the tabs.
  QTest::keyClick(bar.get(), Qt::Key_Up);
  EXPECT_EQ(bar->FocusedElement(), nullptr);
  EXPECT_EQ(bar->FocusedTab(), 1);
}

}  // namespace
}  // namespace kvn::test
