// The import wizard under a real X server, driven from outside with the
// mouse as a user would: the main program's document starts it on a CSV
// file of 20 rows, each column is mapped through its field box's list, the
// mapping page is photographed from the screen, Import is pressed, and the
// document then holds the 20 events as one undo step. Skipped without an
// X server (run it under xvfb-run: the CTest label "xvfb").
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Gathermere/tests/xvfb/XDriver.h"
#include "kvnpro/shell/EventWizardRun.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "platform/win/ShellOpen.h"
#include "testsupport/GoldenImage.h"

namespace gathermere::test {
namespace {

constexpr unsigned kGridGrey = 0x999999;
constexpr unsigned kImportGreen = 0x2E7D32;
// The field boxes' lists: "IGNORE THIS COLUMN", then the document's fields
// in id order.
const std::vector<std::string> kListed = {"IGNORE THIS COLUMN", "Event", "Place", "Notes",    "Source",
                                          "Category",           "Start", "End",   "Duration", "ID"};

void BlankOut(kvn::gdi::Bitmap& picture, const ScreenRect& r) {
  for (int y = std::max(0, r.y); y < std::min(picture.GetHeight(), r.y + r.height); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(picture.Bits() + static_cast<std::ptrdiff_t>(y) * picture.Stride());
    for (int x = std::max(0, r.x); x < std::min(picture.GetWidth(), r.x + r.width); ++x) row[x] = 0xFFFFFFFFu;
  }
  picture.MarkDirty();
}

class OpenNothing : public kvn::ShellLauncher {
 public:
  bool Launch(const std::string&, const std::vector<std::string>&) override { return true; }
};

// Drives the wizard a step at a time while the document waits for it.
class MouseOnTheWizard : public kvn::shell::EventWizardHost {
 public:
  MouseOnTheWizard(XDriver& x, std::vector<std::string> fields) : m_x(x), m_fields(std::move(fields)) {}

  void WizardRunning() override {
    if (m_stage == Stage::Done) return;
    if (++m_ticks > 600) {  // 30 seconds
      failure = "the wizard did not get through its steps (stage " + std::to_string(static_cast<int>(m_stage)) + ")";
      if (m_window) m_x.Kill(*m_window);
      m_stage = Stage::Done;
      return;
    }
    if (m_wait > 0) {
      --m_wait;
      return;
    }
    Step();
  }

  std::string failure;
  std::unique_ptr<kvn::gdi::Bitmap> mappedPage;

 private:
  enum class Stage { FindWindow, FindGrid, OpenList, PickField, Photograph, PressImport, Done };

  void Step() {
    switch (m_stage) {
      case Stage::FindWindow:
        m_window = m_x.FindByTitle("Kavelin Import Wizard");
        if (m_window) {
          m_stage = Stage::FindGrid;
          m_wait = 10;
        }
        return;
      case Stage::FindGrid: {
        m_rect = m_x.RectOf(*m_window);
        const auto shot = m_x.Capture(m_rect);
        // The grid's grey ground begins at its top-left corner.
        const auto corner = shot ? FindSquare(*shot, kGridGrey, 4) : std::nullopt;
        if (!corner) return;
        m_grid = *corner;
        m_stage = Stage::OpenList;
        return;
      }
      case Stage::OpenList:
        m_before = m_x.MappedTopLevels();
        // The box's arrow, at its right end.
        m_x.Click(m_rect.x + m_grid.first + 211 * m_column + 195, m_rect.y + m_grid.second + 19);
        m_stage = Stage::PickField;
        m_wait = 4;
        return;
      case Stage::PickField: {
        std::vector<Window> now = m_x.MappedTopLevels();
        std::optional<Window> list;
        for (Window w : now)
          if (std::find(m_before.begin(), m_before.end(), w) == m_before.end() && w != *m_window) list = w;
        if (!list) return;
        const ScreenRect r = m_x.RectOf(*list);
        const int item = static_cast<int>(
            std::find(kListed.begin(), kListed.end(), m_fields[static_cast<std::size_t>(m_column)]) - kListed.begin());
        const double height = (r.height - 4) / static_cast<double>(kListed.size());
        m_x.Click(r.x + r.width / 2, r.y + 2 + static_cast<int>((item + 0.5) * height));
        ++m_column;
        m_stage = m_column < static_cast<int>(m_fields.size()) ? Stage::OpenList : Stage::Photograph;
        m_wait = 4;
        return;
      }
      case Stage::Photograph:
        mappedPage = m_x.Capture(m_rect);
        // The source's path names a scratch folder that changes from run
        // to run: its box is left out of the picture (the page stands 238
        // pixels above the grid, the box 44 pixels below the page's top).
        if (mappedPage) BlankOut(*mappedPage, ScreenRect{m_grid.first + 6, m_grid.second - 198, 568, 34});
        m_stage = Stage::PressImport;
        return;
      case Stage::PressImport: {
        const auto shot = m_x.Capture(m_rect);
        const auto button = shot ? ColourBounds(*shot, kImportGreen, 24) : std::nullopt;
        if (!button) {
          failure = "no Import button on the screen";
          m_x.Kill(*m_window);
        } else {
          m_x.Click(m_rect.x + button->x + button->width / 2, m_rect.y + button->y + button->height / 2);
        }
        m_stage = Stage::Done;
        return;
      }
      case Stage::Done:
        return;
    }
  }

  XDriver& m_x;
  std::vector<std::string> m_fields;
  Stage m_stage = Stage::FindWindow;
  int m_ticks = 0;
  int m_wait = 0;
  int m_column = 0;
  std::optional<Window> m_window;
  ScreenRect m_rect;
  std::pair<int, int> m_grid;
  std::vector<Window> m_before;
};

class WizardUnderX : public kvn::test::DocumentFixture {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X server: run under xvfb-run (label xvfb)";
    DocumentFixture::SetUp();
    kvn::SetShellLauncher(&m_launcher);
    // The wizard shows itself on the X server, in the same look on every
    // machine.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
    ::setenv("QT_FONT_DPI", "96", 1);
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    // Under AddressSanitizer the X keyboard library copies a string of its
    // own with strndup from a buffer without a terminator, which strict
    // string checks report: the wizard's own code is still checked.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
      m_asanOptions = asan;
      std::string relaxed = m_asanOptions;
      for (std::size_t at; (at = relaxed.find("strict_string_checks=1")) != std::string::npos;)
        relaxed.replace(at, 22, "strict_string_checks=0");
      ::setenv("ASAN_OPTIONS", relaxed.c_str(), 1);
    }
  }
  void TearDown() override {
    if (!m_asanOptions.empty()) ::setenv("ASAN_OPTIONS", m_asanOptions.c_str(), 1);
    kvn::SetShellLauncher(nullptr);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("QT_STYLE_OVERRIDE");
    if (doc) DocumentFixture::TearDown();
  }
  OpenNothing m_launcher;
  std::string m_asanOptions;
};

TEST_F(WizardUnderX, MappedWithTheMouseTheTwentyRowsBecomeTwentyEventsInOneUndoStep) {
  XDriver x;
  ASSERT_TRUE(x.Connected()) << "no X server with the XTest extension at $DISPLAY";
  const std::string csv = m_scratch.file("launches.csv");
  {
    std::ofstream out(csv);
    for (int i = 1; i <= 20; ++i) out << "Launch " << i << ',' << i << " May 2011,Pad " << (i % 3 + 1) << '\n';
  }
  // The document starts the wizard through a launcher that opens it on the
  // file, as Browse would.
  const std::string launcher = m_scratch.file("wizard");
  std::ofstream(launcher) << "#!/bin/sh\nexec '" << KVN_BINARY_DIR << "/bin/Gathermere' --source '" << csv
                          << "' \"$@\"\n";
  ::chmod(launcher.c_str(), 0700);

  MouseOnTheWizard mouse(x, {"Event", "Start", "Place"});
  const bool imported = doc->OnImport(mouse, launcher);
  std::string shown;
  for (const kvn::RecordedMessage& m : kvn::RecordedMessages()) shown += m.text + "\n";
  EXPECT_TRUE(imported) << shown;
  ASSERT_EQ(mouse.failure, "");
  ASSERT_NE(mouse.mappedPage, nullptr);
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*mouse.mappedPage, std::string(KVN_TEST_DATA_DIR) + "/mapping_page_x.png",
                                            kvn::test::ImageTolerance{8, 0.002}));

  ASSERT_EQ(doc->Events().Length(), 20);
  EXPECT_EQ(doc->Events()[0].Get(4), "Launch 1");
  EXPECT_EQ(doc->Events()[19].Get(5), "Pad 3");
  EXPECT_FALSE(doc->Events()[19].user_start_date().IsWhollyEmpty());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events().Length(), 0);
  EXPECT_FALSE(doc->CanUndo());
}

}  // namespace
}  // namespace gathermere::test
