// The ribbon's set-up: the line, shadow and bevel galleries, the wording of
// events as tasks and back, the slide program's commands, the update check.
#include <algorithm>
#include <cctype>

#include "kvnpro/shell/ui/ribbon/RibbonPalettes.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"
#include "platform/afx/ribbon/RibbonGallery.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;

class RibbonSetUp : public ProgramRibbonTest {
 protected:
  // Every category name, context caption and element text but the combo
  // boxes', in order.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int i = 0; i < bar->CategoryCount(); ++i) {
      afx::RibbonCategory* c = bar->Category(i);
      out.push_back(c->Name());
      // Context id 0 marks a standing category, which has no caption to look up.
      if (c->ContextId()) out.push_back(bar->FindContext(c->ContextId())->caption);
      c->ForEachElement([&](afx::RibbonPanel&, afx::RibbonElement& top) {
        top.ForEach([&](afx::RibbonElement& e) {
          if (e.Kind() != afx::RibbonElementKind::ComboBox) out.push_back(e.Text());
        });
      });
    }
    return out;
  }
  // Only the text is put in lower case, so the word has to be given that way. It is also found
  // inside longer words: "Events" says "event". The lambda takes an unsigned char because tolower
  // is undefined for negative values.
  static bool Says(const std::string& text, const char* word) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
  }
};

TEST_F(RibbonSetUp, WithEventsCalledTasksEveryTextSaysTaskAndBackAgainWhenTurnedOff) {
  const std::vector<std::string> events = Texts();
  // Makes sure there is something to reword; with no "event" in the ribbon the loop below would
  // pass without testing anything.
  ASSERT_GT(std::count_if(events.begin(), events.end(), [](const std::string& t) { return Says(t, "event"); }), 3);
  helper::ApplyEventWordingToRibbon(bar.get(), true);
  const std::vector<std::string> tasks = Texts();
  // Equal lengths let index i stand for the same text before and after the change.
  ASSERT_EQ(tasks.size(), events.size());
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    EXPECT_FALSE(Says(tasks[i], "event")) << tasks[i];
    if (Says(events[i], "event")) {
      EXPECT_TRUE(Says(tasks[i], "task")) << tasks[i];
    }
  }
  EXPECT_EQ(bar->FindAllById(12772).front()->Text(), "Task");
  helper::ApplyEventWordingToRibbon(bar.get(), false);
  // The whole list is compared, so capitals and plurals have to come back exactly as they were.
  EXPECT_EQ(Texts(), events);
}

TEST_F(RibbonSetUp, TheSlideProgramsButtonFollowsItsVersionAndItsAddIn) {
  // The entries are compared only where the button is present; for the others the 0 is a filler.
  struct Case {
    int version;
    bool addin;
    bool present;
    std::size_t entries;
  };
  // Version 11 is too old even with the add-in, 12 is enough without it, and the add-in gives the
  // button its two entries.
  for (const Case& c : {Case{0, false, false, 0}, Case{11, true, false, 0}, Case{12, false, true, 0},
                        Case{14, true, true, 2}}) {
    SCOPED_TRACE(c.version);
    // Each case gets a bar of its own, since configuring can take the button away and the next
    // case needs it there to begin with.
    auto fresh = std::make_unique<kvn::shell::CKvnRibbonBar>();
    ASSERT_TRUE(kvn::shell::LoadRibbon(*fresh, kvn::shell::RibbonRows()).ok);
    // The command is put among the quick access ones as well, to see that it leaves both places
    // together: for versions up to 11 the count below is 0, from 12 on it is 1.
    fresh->SetQuickAccessCommands({57643, 57644, 16002});
    helper::ConfigureSlideProgramCommands(fresh.get(), c.version, c.addin);
    const auto ppt = fresh->FindAllById(16002);
    EXPECT_EQ(!ppt.empty(), c.present);
    if (!ppt.empty()) {
      EXPECT_EQ(ppt[0]->SubItems().size(), c.entries);
      EXPECT_EQ(ppt[0]->Panel()->Category()->Name(), "SHARE");
    }
    const auto& quick = fresh->QuickAccessCommands();
    EXPECT_EQ(std::count(quick.begin(), quick.end(), 16002u), c.version > 11 ? 1 : 0);
  }
}

TEST_F(RibbonSetUp, TheUpdateCheckGoesWhenTheSettingsHideIt) {
  ASSERT_EQ(bar->FindAllById(13016).size(), 1u);
  helper::SetUpRibbon(bar.get(), kvn::shell::RibbonSetUp{false, 0, false, true});
  EXPECT_TRUE(bar->FindAllById(13016).empty());
  // Another command of the ribbon is still there, so the setting takes away the update check and
  // not everything around it.
  EXPECT_EQ(bar->FindAllById(57664).size(), 1u);
}

TEST_F(RibbonSetUp, TheLineShadowAndBevelGalleriesGetTheirCellsOnce) {
  helper::SetUpRibbon(bar.get(), kvn::shell::RibbonSetUp{});
  struct Gallery {
    afx::CommandId id;
    int cells;
    int perRow;
  };
  for (const Gallery& g : {Gallery{13885, 2, 2}, Gallery{13886, 6, 1}, Gallery{13887, 9, 1}, Gallery{13888, 9, 3},
                           Gallery{13919, 9, 1}, Gallery{14226, 6, 1}}) {
    // An id can stand in more than one category, and each gallery that has it must be filled.
    const auto elements = bar->FindAllById(g.id);
    ASSERT_FALSE(elements.empty()) << g.id;
    for (afx::RibbonElement* e : elements) {
      auto* gallery = dynamic_cast<afx::RibbonGallery*>(e);
      ASSERT_NE(gallery, nullptr) << g.id;
      EXPECT_EQ(gallery->CellCount(), g.cells) << g.id;
      EXPECT_EQ(gallery->IconsPerRow(), g.perRow) << g.id;
    }
  }
  // A second set-up adds nothing.
  helper::InitShadowGallery(bar.get());
  helper::InitBorderGalleries(bar.get());
  // Had the second call appended its cells again, there would be 18.
  EXPECT_EQ(static_cast<afx::RibbonGallery*>(bar->FindAllById(13888).front())->CellCount(), 9);
  // Both date-format menus are filled: "Date", 22 formats, "Time", 5.
  for (afx::CommandId id : {13943u, 15621u})
    for (afx::RibbonElement* e : bar->FindAllById(id)) EXPECT_EQ(e->SubItems().size(), 29u) << id;
}

TEST_F(RibbonSetUp, ThePalettesAreDrawnByTheChartObjects) {
  using namespace kvn::shell;
  for (int palette : {kShadowPalette, kConnectorStylePalette, kFlagShapePalette, kBarShapePalette, kLineWidthPalette,
                      kLineStylePalette, kBevelPalette, kShapePalette, kMilestonePalette}) {
    const std::vector<QImage>& cells = RenderPalette(palette);
    ASSERT_FALSE(cells.empty()) << palette;
    EXPECT_EQ(cells.front().width(), PaletteCellWidth(palette));
    // Every cell shows something besides its white background, except the
    // line style "no line".
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Both loops stop at the first pixel that is not white, so only an empty cell is read to its
      // end.
      bool drawn = false;
      for (int y = 0; y < cells[i].height() && !drawn; ++y)
        for (int x = 0; x < cells[i].width() && !drawn; ++x) drawn = cells[i].pixelColor(x, y) != QColor(Qt::white);
      // The comparison works both ways: a blank cell fails anywhere else, and so does any mark in
      // cell 0 of the line styles.
      EXPECT_EQ(drawn, !(palette == kLineStylePalette && i == 0)) << palette << " cell " << i;
    }
  }
  // A number that belongs to no palette gives an empty list.
  EXPECT_TRUE(RenderPalette(1).empty());
  // A thicker line darkens no less of its cell (the thinnest all show as
  // one pixel on the screen), and the thickest more than the thinnest.
  auto ink = [](const QImage& cell) {
    // Sums how far each pixel is from white: a white one adds 0, a black one 255, so ten black
    // pixels on white make 2550.
    int dark = 0;
    for (int y = 0; y < cell.height(); ++y)
      for (int x = 0; x < cell.width(); ++x) dark += 255 - qGray(cell.pixel(x, y));
    return dark;
  };
  const std::vector<QImage>& widths = RenderPalette(kLineWidthPalette);
  for (std::size_t i = 1; i < widths.size(); ++i) EXPECT_GE(ink(widths[i]), ink(widths[i - 1])) << i;
  // The factor keeps a slight difference in smoothing from passing for a thicker line: if the
  // thinnest has 1000, the thickest needs more than 3000.
  EXPECT_GT(ink(widths.back()), 3 * ink(widths.front()));
}

}  // namespace
}  // namespace kvn::test
