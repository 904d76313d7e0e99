// The program's windows on a real X server, driven and photographed from
// outside the program: xdotool finds the windows and clicks, xwd takes the
// screenshots. Run under Xvfb by .ci/run:
//   KVN_XVFB_TESTS=1 xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" build/bin/kvnpro_tests_xvfb
// Without KVN_XVFB_TESTS (every other run) the tests are skipped, so that
// nothing ever opens windows on a developer's own display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kvnpro/tests/ui/ProgramRun.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/ScratchFolder.h"


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Golden(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/goldens/" + name; }

// Runs a command, answering its output (nothing when it failed).
std::optional<std::string> Capture(const std::string& command) {
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  return ::pclose(p) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

using kvn::test::ReadWholeFile;

// An X window dump (xwd's format) as a bitmap; null for anything but the
// 24- and 32-bit true-colour dumps of an X server, and for a damaged file.
std::unique_ptr<kvn::gdi::Bitmap> ReadXwd(const std::string& bytes) {
  auto field = [&bytes](std::size_t i) -> std::uint32_t {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  };
  if (bytes.size() < 100) return nullptr;
  const std::uint32_t headerSize = field(0), version = field(1), format = field(2), width = field(4),
                      height = field(5), byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                      redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
  if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
      width > 16384 || height > 16384 || bytesPerLine < width * (bitsPerPixel / 8) || headerSize < 100 ||
      colours > 65536)
    return nullptr;
  const std::size_t start = std::size_t(headerSize) + std::size_t(colours) * 12;
  if (bytes.size() < start + std::size_t(bytesPerLine) * height) return nullptr;
  auto shift = [](std::uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  auto bitmap = std::make_unique<kvn::gdi::Bitmap>(int(width), int(height), kvn::gdi::PixelFormat::RGB32);
  const int bpp = int(bitsPerPixel / 8);
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(bytes.data()) + start + std::size_t(y) * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + std::size_t(x) * bpp;
      std::uint32_t v = 0;
      for (int b = 0; b < bpp; ++b) v |= std::uint32_t(p[b]) << (byteOrder == 0 ? 8 * b : 8 * (bpp - 1 - b));
      bitmap->SetPixel(int(x), int(y),
                       kvn::gdi::Color(std::uint8_t((v & redMask) >> shift(redMask)),
                                       std::uint8_t((v & greenMask) >> shift(greenMask)),
                                       std::uint8_t((v & blueMask) >> shift(blueMask))));
    }
  }
  return bitmap;
}

class RealDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("KVN_XVFB_TESTS") || !std::getenv("DISPLAY"))
      GTEST_SKIP() << "only under the X server of .ci/run (KVN_XVFB_TESTS=1)";
    if (!Capture("command -v xdotool && command -v xwd")) GTEST_SKIP() << "xdotool or xwd is not installed";
    for (const char* sub : {"config", "data", "run", "home"}) fs::create_directories(m_scratch.file(sub));
    fs::permissions(m_scratch.file("run"), fs::perms::owner_all);
  }
  void TearDown() override { m_run.reset(); }

  std::string Ini() const { return m_scratch.file("config/Wexmoor Software Inc/KvnPro4/KvnPro4.INI"); }
  void WriteIni(const std::string& text) {
    fs::create_directories(fs::path(Ini()).parent_path());
    std::ofstream(Ini(), std::ios::binary) << text;
  }

  // Starts the program on the X server with private settings.
  void Start(const std::vector<std::string>& arguments) {
    m_run = std::make_unique<kvn::test::ProgramRun>(
        arguments,
        std::vector<std::string>{"KVN_TEST_WIDGET_MAP=" + m_scratch.file("widgets.txt"), "QT_QPA_PLATFORM=xcb",
                                 "QT_STYLE_OVERRIDE=Fusion", "QT_FONT_DPI=96",
                                 "QT_ENABLE_HIGHDPI_SCALING=0", "XDG_CONFIG_HOME=" + m_scratch.file("config"),
                                 "XDG_DATA_HOME=" + m_scratch.file("data"), "XDG_RUNTIME_DIR=" + m_scratch.file("run"),
                                 "HOME=" + m_scratch.file("home")},
        m_scratch.file("kvnpro"));
    ASSERT_GT(m_run->Pid(), 0);
  }
  std::string Pid() const { return std::to_string(m_run->Pid()); }

  // The program's window whose title is exactly title and whose size is
  // width × height, once it is mapped.
  std::string FindWindow(const std::string& title, int width, int height) {
    for (int i = 0; i < 200; ++i) {
      if (auto ids = Capture("xdotool search --onlyvisible --pid " + Pid() + " --name '^" + title +
                             "$' 2>/dev/null")) {
        std::istringstream lines(*ids);
        std::string id;
        while (std::getline(lines, id)) {
          const std::string info = Capture("xwininfo -id " + id + " 2>/dev/null").value_or("");
          if (info.find("IsViewable") != std::string::npos &&
              info.find("Width: " + std::to_string(width) + "\n") != std::string::npos &&
              info.find("Height: " + std::to_string(height) + "\n") != std::string::npos)
            return id;
        }
      }
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }
  // Whether the window is unmapped or gone (within a few seconds).
  bool Gone(const std::string& window) {
    for (int i = 0; i < 100; ++i) {
      const std::string info = Capture("xwininfo -id " + window + " 2>/dev/null").value_or("");
      if (info.find("IsViewable") == std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  void Click(const std::string& window, int x, int y) {
    ASSERT_TRUE(Capture("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                        " click 1"));
  }
  // The window of that title as the X server shows it, taken by xwd (found
  // anew when the window it was went away meanwhile).
  std::unique_ptr<kvn::gdi::Bitmap> Screenshot(const std::string& title, int width, int height) {
    const std::string file = m_scratch.file("shot.xwd");
    for (int i = 0; i < 20; ++i) {
      // Let the window finish painting first.
      std::this_thread::sleep_for(500ms);
      const std::string window = FindWindow(title, width, height);
      if (window.empty() || !Capture("xwd -silent -id " + window + " -out " + file + " 2>/dev/null")) continue;
      auto picture = ReadXwd(ReadWholeFile(file));
      if (!picture) ADD_FAILURE() << "not a true-colour window dump: " << file;
      return picture;
    }
    ADD_FAILURE() << "xwd could not take the window \"" << title << "\"";
    return nullptr;
  }

  // The frame's parts as the program's widget map tells them (a test
  // hook): name -> rectangle in screen pixels.
  std::map<std::string, std::array<int, 4>> WidgetMap(const std::string& wanted) {
    std::map<std::string, std::array<int, 4>> parts;
    for (int i = 0; i < 100; ++i) {
      parts.clear();
      std::istringstream lines(ReadWholeFile(m_scratch.file("widgets.txt")));
      std::string name;
      std::array<int, 4> r{};
      while (lines >> name >> r[0] >> r[1] >> r[2] >> r[3]) parts[name] = r;
      if (parts.count(wanted)) return parts;
      std::this_thread::sleep_for(50ms);
    }
    return parts;
  }
  // The window's upper left corner on the screen.
  std::array<int, 2> WindowOrigin(const std::string& window) {
    const std::string info = Capture("xwininfo -id " + window + " 2>/dev/null").value_or("");
    auto number = [&info](const std::string& key) {
      const std::size_t at = info.find(key);
      return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + key.size());
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:")};
  }
  void ClickAt(int x, int y, int button = 1) {
    ASSERT_TRUE(Capture("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
                        std::to_string(button)));
  }
  void ClickCentre(const std::array<int, 4>& r) { ClickAt(r[0] + r[2] / 2, r[1] + r[3] / 2); }

  kvn::test::ScratchFolder m_scratch{"xvfb"};
  std::unique_ptr<kvn::test::ProgramRun> m_run;
};

TEST_F(RealDisplay, TheWelcomeScreenShowsAndAnswersClicks) {
  WriteIni("[APP]\nVER=20\nSHOW_WIZARD=1\nCHECK_FOR_UPATES=0\n[WINDOW]\nLEFT=40\nTOP=30\nRIGHT=1000\nBOTTOM=700\n"
           "MAXIMIZED=0\n");
  Start({});
  // The welcome screen: 656 × 441 pixels at 96 dots per inch.
  const std::string welcome = FindWindow("Kavelin Pro v4", 656, 441);
  ASSERT_FALSE(welcome.empty()) << m_run->Err();
  auto shot = Screenshot("Kavelin Pro v4", 656, 441);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*shot, Golden("xvfb_welcome.png")));
  // The check box, then "Enter events": the screen goes and remembers.
  Click(welcome, 80, 407);
  Click(welcome, 160, 244);
  EXPECT_TRUE(Gone(welcome));
  EXPECT_FALSE(FindWindow("\\[Untitled.kvn4\\] - Kavelin Pro v4", 960, 670).empty());
  EXPECT_NE(ReadWholeFile(Ini()).find("SHOW_WIZARD=0"), std::string::npos) << ReadWholeFile(Ini());
}

TEST_F(RealDisplay, TheWelcomeScreensImportRunsTheImportWizard) {
  WriteIni("[APP]\nVER=20\nSHOW_WIZARD=1\nCHECK_FOR_UPATES=0\n[WINDOW]\nLEFT=40\nTOP=30\nRIGHT=1000\nBOTTOM=700\n"
           "MAXIMIZED=0\n");
  Start({});
  const std::string welcome = FindWindow("Kavelin Pro v4", 656, 441);
  ASSERT_FALSE(welcome.empty()) << m_run->Err();
  Click(welcome, 160, 310);  // "Import"
  EXPECT_TRUE(Gone(welcome));
  // The wizard is a program of its own, started by this one.
  std::string wizard;
  for (int i = 0; i < 200 && wizard.empty(); ++i) {
    wizard = Capture("xdotool search --onlyvisible --name '^Kavelin Import Wizard$' 2>/dev/null").value_or("");
    if (wizard.empty()) std::this_thread::sleep_for(50ms);
  }
  wizard = wizard.substr(0, wizard.find('\n'));
  ASSERT_FALSE(wizard.empty()) << m_run->Err();
  EXPECT_NE(Capture("xdotool getwindowpid " + wizard).value_or(Pid() + "\n"), Pid() + "\n");
  // Escape cancels it: the main window stays with its empty timeline, and
  // nothing is said.
  ASSERT_TRUE(Capture("xdotool windowfocus --sync " + wizard + " key Escape"));
  EXPECT_TRUE(Gone(wizard));
  EXPECT_FALSE(FindWindow("\\[Untitled.kvn4\\] - Kavelin Pro v4", 960, 670).empty());
  // A message box would be a window of its own, captioned with the
  // program's name alone.
  std::this_thread::sleep_for(500ms);
  std::istringstream shown(Capture("xdotool search --onlyvisible --pid " + Pid() + " 2>/dev/null").value_or(""));
  for (std::string id; std::getline(shown, id);)
    EXPECT_NE(Capture("xdotool getwindowname " + id).value_or(""), "Kavelin Pro v4\n") << "a message box came up";
  EXPECT_EQ(m_run->Err().find("rror"), std::string::npos) << m_run->Err();
}

TEST_F(RealDisplay, ATimelineOpensInTheMainWindow) {
  // A footer without the day's date, so that the picture is the same any
  // day; the chart is made with these settings too.
  WriteIni("[APP]\nVER=20\nCHECK_FOR_UPATES=0\nCHART_LIST_STATE=2\nFOOTER_TEXT=Made with Kavelin Pro\n[WINDOW]\n"
           "LEFT=40\nTOP=30\nRIGHT=940\nBOTTOM=630\nMAXIMIZED=0\n");
  const std::string timeline = m_scratch.file("Moon landing.kvn4");
  ASSERT_EQ(std::system(("XDG_CONFIG_HOME='" + m_scratch.file("config") + "' '" + std::string(KVN_BINARY_DIR) +
                         "/bin/kvntimeline' --chart bar " + KVN_TEST_DATA_DIR + "/three_events.csv '" + timeline +
                         "' >/dev/null")
                            .c_str()),
            0);
  Start({timeline});
  const std::string frame = FindWindow("\\[Moon landing.kvn4\\] - Kavelin Pro v4", 900, 600);
  ASSERT_FALSE(frame.empty()) << m_run->Err();
  auto shot = Screenshot("\\[Moon landing.kvn4\\] - Kavelin Pro v4", 900, 600);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->GetWidth(), 900);
  EXPECT_EQ(shot->GetHeight(), 600);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*shot, Golden("xvfb_main_frame.png")));
}

TEST_F(RealDisplay, TheExamplesChartsShowZoomScrollAndFitAsPublished) {
  const std::string timeline = m_scratch.file("historical_events.kvn4");
  fs::copy_file(std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4", timeline);
  // The first chart as a picture, published by the program itself.
  const std::string published = m_scratch.file("first.png");
  ASSERT_EQ(std::system(("'" + kvn::test::Program() + "' -publish '" + published + "' -chart 1 '" + timeline +
                         "' >/dev/null 2>&1")
                            .c_str()),
            0);
  WriteIni("[APP]\nVER=20\nCHECK_FOR_UPATES=0\nCHART_LIST_STATE=2\n[WINDOW]\nLEFT=40\nTOP=30\nRIGHT=1240\n"
           "BOTTOM=810\nMAXIMIZED=0\n");
  Start({timeline});
  const std::string title = "\\[historical_events.kvn4\\] - Kavelin Pro v4";
  const std::string frame = FindWindow(title, 1200, 780);
  ASSERT_FALSE(frame.empty()) << m_run->Err();
  auto parts = WidgetMap("tab0");
  // A timeline opens on its events; the chart views come with their tabs.
  ASSERT_TRUE(parts.count("tab0") && parts.count("zoom")) << ReadWholeFile(m_scratch.file("widgets.txt"));
  int tabs = 0;
  while (parts.count("tab" + std::to_string(tabs + 1))) ++tabs;  // the last is "+ New Chart"
  ASSERT_GE(tabs, 3);
  // The first chart at 100 %, as the program opens the file: the pixels of
  // the published picture. (Before any other chart is shown: a picture
  // that several charts show is kept decoded at the size first asked for,
  // so after another chart it may be scaled from another size.)
  ClickCentre(parts["tab0"]);
  parts = WidgetMap("view");
  auto shot = Screenshot(title, 1200, 780);
  ASSERT_NE(shot, nullptr);
  const auto origin = WindowOrigin(frame);
  const auto view = parts["view"];
  const std::string png = ReadWholeFile(published);
  std::unique_ptr<kvn::gdi::Bitmap> picture =
      kvn::gdi::DecodeImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
  ASSERT_NE(picture, nullptr);
  const int w = std::min(view[2], picture->GetWidth()), h = std::min(view[3], picture->GetHeight());
  ASSERT_GT(w, 400);
  ASSERT_GT(h, 300);
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const kvn::gdi::Color a = shot->GetPixel(view[0] - origin[0] + x, view[1] - origin[1] + y);
      const kvn::gdi::Color b = picture->GetPixel(x, y);
      if (std::abs(a.GetR() - b.GetR()) > 2 || std::abs(a.GetG() - b.GetG()) > 2 || std::abs(a.GetB() - b.GetB()) > 2)
        ++differing;
    }
  }
  EXPECT_LE(differing, w * h / 1000) << differing << " of " << w * h << " pixels differ";
  // Each chart tab, clicked from outside.
  for (int i = tabs - 1; i >= 0; --i) {
    ClickCentre(parts["tab" + std::to_string(i)]);
    shot = Screenshot(title, 1200, 780);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(kvn::test::MatchesGoldenImage(*shot, Golden("xvfb_example_tab" + std::to_string(i) + ".png"))) << i;
  }
  // Zoomed in to 200 % from the zoom menu (its ninth item), scrolled by
  // the wheel, then fitted from the menu's last item.
  // The status bar's figures change with the chart shown (the events tab
  // showed others), so the zoom button is found where it is now.
  std::this_thread::sleep_for(300ms);
  parts = WidgetMap("view");
  ClickCentre(parts["zoom"]);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(Capture("xdotool key Down Down Down Down Down Down Down Down Down Return"));
  shot = Screenshot(title, 1200, 780);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*shot, Golden("xvfb_example_zoomed.png")));
  for (int i = 0; i < 3; ++i) ClickAt(view[0] + view[2] / 2, view[1] + view[3] / 2, 5);
  shot = Screenshot(title, 1200, 780);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*shot, Golden("xvfb_example_scrolled.png")));
  ClickCentre(parts["zoom"]);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(Capture("xdotool key Up Return"));
  shot = Screenshot(title, 1200, 780);
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*shot, Golden("xvfb_example_fit.png")));
}

// The events tab under a real X server: three events typed into the blank
// row (a title, a date in the locale's order, a category chosen by
// completion), undone twice and redone once; then ten rows copied and read
// back from the clipboard by another program.
class RealDisplayEventList : public RealDisplay {
 protected:
  static constexpr const char* kUntitled = "\\[Untitled.kvn4\\] - Kavelin Pro v4";
  // The grid's cells in the frame: below the ribbon (148 pixels with the
  // fixed fonts), 28-pixel rows under a 27-pixel heading; the Description
  // column after the chart list's edge bar, the check column and the clip.
  static int RowY(int row) { return 183 + 27 + 28 * row + 14; }
  void Keys(const std::string& window, const std::string& keys) {
    ASSERT_TRUE(Capture("xdotool key --window " + window + " --delay 40 " + keys));
  }
  void Type(const std::string& window, const std::string& text) {
    ASSERT_TRUE(Capture("xdotool type --window " + window + " --delay 40 '" + text + "'"));
  }
};

TEST_F(RealDisplayEventList, TypedEventsAreUndoStepsOfTheGrid) {
  WriteIni("[APP]\nVER=20\nSHOW_WIZARD=0\nCHECK_FOR_UPATES=0\nSHOW_DATE_TIP=0\n[WINDOW]\nLEFT=40\nTOP=30\n"
           "RIGHT=940\nBOTTOM=630\nMAXIMIZED=0\n");
  Start({});
  const std::string frame = FindWindow(kUntitled, 900, 600);
  ASSERT_FALSE(frame.empty()) << m_run->Err();
  std::this_thread::sleep_for(500ms);
  const char* events[][3] = {{"Launch", "7/16/1969", "Work"}, {"Landing", "7/20/1969", "Wo"},
                             {"Splashdown", "7/24/1969", "Wo"}};
  for (int i = 0; i < 3; ++i) {
    Click(frame, 200, RowY(i));
    Type(frame, events[i][0]);
    Keys(frame, "Tab");
    Type(frame, events[i][1]);
    // End, Duration, Category.
    Keys(frame, "Tab Tab Tab");
    Type(frame, events[i][2]);
    Keys(frame, "Return");
    std::this_thread::sleep_for(300ms);
  }
  auto typed = Screenshot(kUntitled, 900, 600);
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*typed, Golden("xvfb_event_list_typed.png")));
  Keys(frame, "ctrl+z ctrl+z");
  std::this_thread::sleep_for(300ms);
  Keys(frame, "ctrl+y");
  auto stepped = Screenshot(kUntitled, 900, 600);
  ASSERT_NE(stepped, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*stepped, Golden("xvfb_event_list_undone.png")));
}

TEST_F(RealDisplayEventList, TypedEventsAreSeenOnTheBarChartAndFollowUndoAndRedo) {
  // A timeline with a bar chart of 1969 and no events yet.
  const std::string none = m_scratch.file("none.csv");
  std::ofstream(none).flush();
  const std::string timeline = m_scratch.file("Apollo.kvn4");
  ASSERT_EQ(std::system((std::string(KVN_BINARY_DIR) + "/bin/kvntimeline --years 1969 1969 --chart bar --footer Apollo '" +
                         none +
                         "' '" + timeline + "' >/dev/null")
                            .c_str()),
            0);
  WriteIni("[APP]\nVER=20\nCHECK_FOR_UPATES=0\nSHOW_DATE_TIP=0\n[WINDOW]\nLEFT=40\nTOP=30\nRIGHT=940\n"
           "BOTTOM=630\nMAXIMIZED=0\n");
  Start({timeline});
  const std::string title = "\\[Apollo.kvn4\\] - Kavelin Pro v4";
  const std::string frame = FindWindow(title, 900, 600);
  ASSERT_FALSE(frame.empty()) << m_run->Err();
  std::this_thread::sleep_for(500ms);
  // The (empty) chart looked at first, then back to the events: the edits
  // are made with the bar chart as the document's chart.
  auto parts = WidgetMap("events");
  ASSERT_TRUE(parts.count("tab0") && parts.count("events")) << ReadWholeFile(m_scratch.file("widgets.txt"));
  ClickCentre(parts["tab0"]);
  std::this_thread::sleep_for(300ms);
  ClickCentre(parts["events"]);
  std::this_thread::sleep_for(300ms);
  const char* events[][3] = {{"Launch", "7/16/1969", "Work"}, {"Landing", "7/20/1969", "Wo"},
                             {"Splashdown", "7/24/1969", "Wo"}};
  for (int i = 0; i < 3; ++i) {
    Click(frame, 200, RowY(i));
    Type(frame, events[i][0]);
    Keys(frame, "Tab");
    Type(frame, events[i][1]);
    Keys(frame, "Tab Tab Tab");
    Type(frame, events[i][2]);
    Keys(frame, "Return");
    std::this_thread::sleep_for(300ms);
  }
  // The bar chart's tab, clicked from outside: the three events on it.
  parts = WidgetMap("events");
  ClickCentre(parts["tab0"]);
  auto chart = Screenshot(title, 900, 600);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*chart, Golden("xvfb_typed_events_bar_chart.png")));
  // Undo twice with the chart shown: the steps were made in the events
  // tab, which comes forward with the last event without its category and
  // its date; its bar is gone from the chart. Redo once gives the date back.
  Keys(frame, "ctrl+z ctrl+z");
  auto grid = Screenshot(title, 900, 600);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*grid, Golden("xvfb_typed_events_grid_undone.png")));
  ClickCentre(parts["tab0"]);
  chart = Screenshot(title, 900, 600);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*chart, Golden("xvfb_typed_events_bar_chart_undone.png")));
  Keys(frame, "ctrl+y");
  ClickCentre(parts["tab0"]);
  chart = Screenshot(title, 900, 600);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*chart, Golden("xvfb_typed_events_bar_chart_stepped.png")));
  // The grid shows the same.
  parts = WidgetMap("events");
  ClickCentre(parts["events"]);
  grid = Screenshot(title, 900, 600);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*grid, Golden("xvfb_typed_events_grid_stepped.png")));
}

TEST_F(RealDisplayEventList, TenCopiedRowsReachOtherProgramsAsTabSeparatedLines) {
  if (!Capture("command -v xclip")) GTEST_SKIP() << "xclip is not installed";
  const std::string csv = m_scratch.file("ten.csv");
  {
    std::ofstream out(csv);
    for (int i = 0; i < 10; ++i) out << "Event " << i << ",1 Jan " << (1970 + i) << ",,Work,,,\n";
  }
  const std::string timeline = m_scratch.file("Ten.kvn4");
  ASSERT_EQ(std::system((std::string(KVN_BINARY_DIR) + "/bin/kvntimeline --chart bar '" + csv + "' '" + timeline +
                         "' >/dev/null")
                            .c_str()),
            0);
  WriteIni("[APP]\nVER=20\nCHECK_FOR_UPATES=0\nSHOW_DATE_TIP=0\n[WINDOW]\nLEFT=40\nTOP=30\nRIGHT=940\n"
           "BOTTOM=630\nMAXIMIZED=0\n");
  Start({timeline});
  const std::string frame = FindWindow("\\[Ten.kvn4\\] - Kavelin Pro v4", 900, 600);
  ASSERT_FALSE(frame.empty()) << m_run->Err();
  std::this_thread::sleep_for(500ms);
  // Description of the first row to Category of the tenth, then Ctrl+C.
  Click(frame, 200, RowY(0));
  ASSERT_TRUE(Capture("xdotool keydown shift mousemove --window " + frame + " 680 " + std::to_string(RowY(9)) +
                      " click 1 keyup shift"));
  ASSERT_TRUE(Capture("xdotool key --window " + frame + " ctrl+c"));
  std::this_thread::sleep_for(300ms);
  const std::string text = Capture("xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null").value_or("");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 10u) << text;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(lines[i].rfind("Event " + std::to_string(i) + "\t", 0), 0u) << lines[i];
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 4) << lines[i];
  }
}

}  // namespace
