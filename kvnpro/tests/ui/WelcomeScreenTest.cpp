/*
 * These tests check how a long path is shortened to fit and how the welcome screen turns clicks,
 * keys and its check box into a choice, a path and an ini entry. The shortening tests pass a
 * character-count predicate in place of font measurements. The dialog tests go through a fixture
 * helper that queues an action, opens the modal screen with stub prompts and returns the number
 * chosen. The remaining tests build the splash directly to check hovering, scaled geometry and the
 * painted result against a golden image.
 */
#include "kvnpro/shell/ui/WelcomeScreen.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/tests/ui/UiFixture.h"

namespace {

using kvn::shell::ShortenPathToFit;
using kvn::shell::VuvoSplash;

// Fits when it has at most n characters (not bytes).
std::function<bool(const std::string&)> AtMost(int n) {
  // Counting UTF-32 code points makes "Ä" one character although it takes two bytes in UTF-8.
  return [n](const std::string& t) { return QString::fromStdString(t).toStdU32String().size() <= std::size_t(n); };
}

// The name and the folders next to it are kept first, and what room is left goes to the start of
// the path. With 24 characters, "/h" (2), "..." (3), "lic/" (4) and "Punic Wars.kvn4" (15) fill
// the space exactly.
TEST(PathShortening, TheMiddleFoldersGiveWayAndTheFileNameStays) {
  struct Case {
    std::string path;
    int fits;
    std::string shown;
  };
  const std::string deep = "/home/ann/Documents/My Timelines/history/antiquity/rome/republic/Punic Wars.kvn4";
  const Case cases[] = {
      {"", 10, ""},
      {"/home/ann/a.kvn4", 40, "/home/ann/a.kvn4"},  // fits whole
      {deep, 40, "/home/ann/...me/republic/Punic Wars.kvn4"},
      {deep, 24, "/h...lic/Punic Wars.kvn4"},
      {deep, 3, "..."},
      // No folders at all: positions stay inside the name.
      {"Timeline.kvn4", 8, "....kvn4"},
  };
  for (const Case& c : cases) {
    const std::string shown = ShortenPathToFit(c.path, AtMost(c.fits));
    EXPECT_EQ(shown, c.shown) << c.path << " in " << c.fits;
    // Bare dots are accepted at any width, as the shortest form there is.
    EXPECT_TRUE(AtMost(c.fits)(shown) || shown == "...") << shown;
  }
}

TEST(PathShortening, CharactersAreNeverCutInHalf) {
  const std::string path = "/Zeitleisten/Ägypten/Überblick/Königreiche/Dynastien/Pharaonen – Übersicht.kvn4";
  // The path has 79 characters, so each width up to 59 forces a cut, and the cut moves across the
  // two-byte letters and the three-byte dash.
  for (int n = 4; n < 60; ++n) {
    const std::string shown = ShortenPathToFit(path, AtMost(n));
    // Valid UTF-8 survives the round trip unchanged.
    EXPECT_EQ(QString::fromUtf8(shown.c_str()).toStdString(), shown) << n;
    EXPECT_NE(shown.find("..."), std::string::npos) << n;
  }
}

class WelcomeScreen : public kvn::test::UiFixture {
 protected:
  // Runs the welcome screen with act applied to it; the choice and path.
  int Run(std::function<void(VuvoSplash&)> act, std::string& path) {
    // The action has to be queued before ShowWelcomeScreen, because that call returns only once
    // the screen has been answered.
    WhenModal([act](QWidget& w) {
      auto* welcome = qobject_cast<VuvoSplash*>(&w);
      ASSERT_NE(welcome, nullptr);
      act(*welcome);
    });
    kvn::shell::WelcomePrompts prompts;
    // The stub stands in for a file dialog: it counts the call and answers with a fixed path that
    // the caller should get back.
    prompts.openTimeline = [this]() {
      ++openPrompts;
      return std::string("/t/chosen.kvn4");
    };
    prompts.chooseImport = [this]() {
      ++importPrompts;
      return std::string("/t/events.csv");
    };
    return kvn::shell::ShowWelcomeScreen(path, prompts);
  }
  // Clicks the centre of an item's hot area, in the splash's own coordinates. The event goes to
  // the splash itself, not to a child control.
  static void Click(VuvoSplash& w, int id, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at = w.HotRect(id).center();
    QTest::mouseMove(&w, at);
    QTest::mouseClick(&w, button, Qt::NoModifier, at);
  }
  // The counters add up over all Run calls of one test and start at zero in the next, since each
  // test gets a new fixture object.
  int openPrompts = 0;
  int importPrompts = 0;
};

TEST_F(WelcomeScreen, SwitchedOffItIsNotShownAndNothingIsWritten) {
  WriteIni("[APP]\nSHOW_WIZARD=0\n");
  const std::string before = ReadIni();
  // The path starts non-empty to show that the call clears it even when no screen appears.
  std::string path = "x";
  EXPECT_EQ(kvn::shell::ShowWelcomeScreen(path, {}), 0);
  EXPECT_EQ(path, "");
  EXPECT_EQ(ReadIni(), before);
}

TEST_F(WelcomeScreen, EscapeWritesNothingAndAChoiceWritesTheCheckBox) {
  WriteIni("[APP]\nSHOW_WIZARD=1\n");
  const std::string before = ReadIni();
  std::string path;
  EXPECT_EQ(Run([](VuvoSplash& w) { QTest::keyClick(&w, Qt::Key_Escape); }, path), 0);
  EXPECT_EQ(ReadIni(), before);

  struct Case {
    int item;
    bool keep;
    int choice;
    const char* path;
    const char* written;
  };
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before the screen runs.
  std::ofstream(File("last.kvn4")) << "x";
  const std::string last = File("last.kvn4");
  const Case cases[] = {
      {kvn::shell::kWelcomeEnterEvents, false, 2004, "", "SHOW_WIZARD=0"},
      {kvn::shell::kWelcomeImport, false, 2005, "/t/events.csv", "SHOW_WIZARD=0"},
      {kvn::shell::kWelcomeMyTimelines, true, 2002, "/t/chosen.kvn4", "SHOW_WIZARD=1"},
      {kvn::shell::kWelcomeLastUsed, false, 2003, "", "SHOW_WIZARD=0"},
  };
  for (const Case& c : cases) {
    // The ini is written anew for each case: an earlier choice may have left SHOW_WIZARD=0, which
    // would keep the next screen from opening.
    WriteIni("[APP]\nSHOW_WIZARD=1\nLAST_USED_FILE=" + last + "\n");
    const int choice = Run(
        [&c](VuvoSplash& w) {
          // The box must be cleared before the click, because the click makes the choice that ends
          // the screen.
          if (!c.keep) static_cast<QCheckBox*>(w.Control(kvn::shell::kWelcomeShowAgain))->setChecked(false);
          Click(w, c.item);
        },
        path);
    EXPECT_EQ(choice, c.choice);
    // The last used path is known only at run time, so its row holds "" and the expected value is
    // put in here.
    EXPECT_EQ(path, c.item == kvn::shell::kWelcomeLastUsed ? last : std::string(c.path)) << c.item;
    EXPECT_NE(ReadIni().find(c.written), std::string::npos) << c.item << "\n" << ReadIni();
  }
  // Only My Timelines and Import ask for a file; Last Used returns its stored path without a
  // prompt.
  EXPECT_EQ(openPrompts, 1);
  EXPECT_EQ(importPrompts, 1);
}

TEST_F(WelcomeScreen, EmptySpaceOrARightClickChoosesEnterEvents) {
  std::string path;
  const int left = Run(
      [](VuvoSplash& w) {
        const QPoint empty(w.width() / 2, w.height() - w.Y(20));
        QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, empty);
      },
      path);
  EXPECT_EQ(left, kvn::shell::kWelcomeEnterEvents);
  // The button decides, not the place: a right click on My Timelines gives Enter Events and opens
  // no prompt.
  const int right = Run([](VuvoSplash& w) { Click(w, kvn::shell::kWelcomeMyTimelines, Qt::RightButton); }, path);
  EXPECT_EQ(right, kvn::shell::kWelcomeEnterEvents);
  EXPECT_EQ(openPrompts, 0);
}

TEST_F(WelcomeScreen, ItemsHighlightUnderTheMouseAndLastUsedNeedsAFile) {
  std::ofstream(File("Punic Wars.kvn4")) << "x";
  const std::string deep = File("Punic Wars.kvn4");
  VuvoSplash shown(deep, true);
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  // The lower part of Import's area, over its grey sub-texts.
  const QRect import = shown.HotRect(kvn::shell::kWelcomeImport);
  QTest::mouseMove(&shown, QPoint(import.center().x(), import.bottom() - 3));
  EXPECT_EQ(shown.Hovered(), kvn::shell::kWelcomeImport);
  QTest::mouseMove(&shown, QPoint(2, 2));
  EXPECT_EQ(shown.Hovered(), 0);
  EXPECT_TRUE(shown.Control(kvn::shell::kWelcomeLastUsed)->isEnabled());
  // A deep path: "..." stands for its middle folders, the file name stays.
  EXPECT_TRUE(shown.ShownPath().contains("...")) << shown.ShownPath().toStdString();
  EXPECT_TRUE(shown.ShownPath().endsWith("Punic Wars.kvn4")) << shown.ShownPath().toStdString();

  VuvoSplash none("", true);
  none.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&none));
  EXPECT_FALSE(none.Control(kvn::shell::kWelcomeLastUsed)->isEnabled());
  EXPECT_EQ(none.ShownPath(), "");
  QTest::mouseMove(&none, none.HotRect(kvn::shell::kWelcomeLastUsed).center());
  EXPECT_EQ(none.Hovered(), 0);
}

TEST_F(WelcomeScreen, At144DotsPerInchPositionsGrowByHalfAndTheBorderIsFourPixels) {
  VuvoSplash at96("", true, 96, 96), at144("", true, 144, 144);
  EXPECT_EQ(at96.Border(), 3);
  EXPECT_EQ(at144.Border(), 4);
  // x(650 + 2b) wide and y(435 + 2b) high.
  EXPECT_EQ(at96.size(), QSize(656, 441));
  // Here the border is scaled along with the content: 658 * 1.5 = 987, and 443 * 1.5 = 664.5 is
  // cut to 664.
  EXPECT_EQ(at144.size(), QSize(int(658 * 1.5), int(443 * 1.5)));
  struct Case {
    int id;
    int x96, y96;
  };
  for (const Case& c : {Case{kvn::shell::kWelcomeHeading, 25, 130}, Case{kvn::shell::kWelcomeMakeTitle, 25, 180},
                        Case{kvn::shell::kWelcomeOpenTitle, 350, 180}, Case{kvn::shell::kWelcomeShowAgain, 35, 396}}) {
    EXPECT_EQ(at96.Control(c.id)->pos(), QPoint(c.x96 + 3, c.y96 + 3)) << c.id;
    // The position is scaled and cut first, then the unscaled border is added: x 25 gives 37 + 4 =
    // 41, y 130 gives 195 + 4 = 199.
    EXPECT_EQ(at144.Control(c.id)->pos(), QPoint(int(c.x96 * 1.5) + 4, int(c.y96 * 1.5) + 4)) << c.id;
  }
  for (int id : {kvn::shell::kWelcomeEnterEvents, kvn::shell::kWelcomeImport, kvn::shell::kWelcomeMyTimelines,
                 kvn::shell::kWelcomeLastUsed}) {
    const QRect r96 = at96.HotRect(id), r144 = at144.HotRect(id);
    // Each border is taken off before comparing, since 3 and 4 pixels are not in the ratio 1.5.
    EXPECT_EQ(r144.left() - 4, int((r96.left() - 3) * 1.5)) << id;
    EXPECT_EQ(r144.top() - 4, int((r96.top() - 3) * 1.5)) << id;
    EXPECT_EQ(r144.width(), int(r96.width() * 1.5)) << id;
  }
}

TEST_F(WelcomeScreen, LooksAsApproved) {
  std::ofstream(File("timeline.kvn4")) << "x";
  // A fixed path keeps the painted text the same on every machine, which a path in the test folder
  // would not.
  VuvoSplash welcome("/home/ann/Documents/My Timelines/history/antiquity/rome/Punic Wars.kvn4", true, 96, 96);
  // The last used path exists in the screenshot's world only as text.
  welcome.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&welcome));
  // The highlight under the mouse is part of the golden image, so the pointer must be placed
  // before the comparison.
  QTest::mouseMove(&welcome, welcome.HotRect(kvn::shell::kWelcomeMyTimelines).center());
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(welcome, kvn::test::UiGolden("welcome.png")));
}

}  // namespace
