// The ribbon's table against the expected listing (every category, context,
// panel, element, id, text and setting), and the bar the loader builds
// from it: indices, contexts, the classes elements are made as, what sends
// no command.
#include <fstream>
#include <sstream>

#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonFontComboBox.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonGallery.h"
#include "kvnpro/shell/ui/ribbon/CRibbonThemeButton.h"
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

using kvn::shell::RibbonRow;
using kvn::shell::RibbonRowKind;
using K = RibbonRowKind;

// Only the kinds of elements are named here; DumpRows writes the rows for categories, panels,
// contexts and the like itself. A new kind of element without a case comes out as "?".
const char* KindName(K kind) {
  switch (kind) {
    case K::Button: return "button";
    case K::CheckBox: return "check";
    case K::ColorButton: return "color";
    case K::Gallery: return "gallery";
    case K::ComboBox: return "combo";
    case K::Group: return "group";
    case K::Separator: return "separator";
    case K::Spacer: return "spacer";
    case K::Placeholder: return "placeholder";
    default: return "?";
  }
}

// The rows in the listing's form.
std::string DumpRows(std::span<const RibbonRow> rows) {
  using namespace kvn::shell;
  std::ostringstream out;
  // Starts at -1 so that the first category row becomes 0, the main one, and the next becomes 1;
  // the numbers in the listing are then the indices the loaded bar uses.
  int category = -1;
  bool quickDone = false;
  for (const RibbonRow& r : rows) {
    // Each continue goes on to the next row of the outer loop. Only rows of elements reach the
    // break and the code below the switch.
    switch (r.kind) {
      case K::ApplicationButton: out << "application " << r.id << "\n"; continue;
      case K::RecentFiles: out << "recent \"" << r.text << "\" width=" << r.number << "\n"; continue;
      case K::QuickAccess:
        // The table has one row for each quick access command, the listing one line for all. The
        // first such row gathers them, as in "quick 57643 57644", and the others are skipped.
        if (quickDone) continue;
        out << "quick";
        for (const RibbonRow& q : rows)
          if (q.kind == K::QuickAccess) out << " " << q.id;
        out << "\n";
        quickDone = true;
        continue;
      case K::Context: out << "context " << r.id << " \"" << r.text << "\" color=" << r.number << "\n"; continue;
      case K::Category:
        ++category;
        if (category == 0)
          out << "main \"" << r.text << "\"\n";
        else
          out << "category " << category << " \"" << r.text << "\"" << (r.id ? " context=" + std::to_string(r.id) : "")
              << "\n";
        continue;
      case K::Panel:
        // The main category's panels are not listed, so its elements follow straight after its own
        // line.
        if (category > 0) out << "  panel \"" << r.text << "\"" << (r.flags & kJustify ? " justified" : "") << "\n";
        continue;
      default: break;
    }
    // Two spaces in the main category, four elsewhere, and two more for each level of depth: a
    // sub-item of depth 1 in HOME is indented by six.
    out << (category == 0 ? "  " : "    ") << std::string(2 * r.depth, ' ') << KindName(r.kind);
    if (r.kind == K::Separator || r.kind == K::Group || r.kind == K::Spacer) {
      out << "\n";
      continue;
    }
    // A placeholder sends no command, so its line has a text and no id.
    if (r.kind != K::Placeholder) out << " " << r.id;
    out << " \"" << r.text << "\"";
    // Lines are compared as whole strings, so the order in which the settings are written is part
    // of the format; a setting added here needs the same place in the expected listing.
    if (r.flags & kLarge) out << " large";
    if (r.flags & kSplit) out << " split";
    // What number means depends on the kind of row: columns for a colour button, the side of a
    // cell for a gallery, a width for a combo box or the recent files, a colour for a context.
    if (r.kind == K::ColorButton) out << " columns=" << r.number;
    if (r.flags & kSimple) out << " simple";
    if (r.flags & kMoreColors) out << " more=\"" << kMoreColorsText << "\"";
    if (r.flags & kInRibbon) out << " in-ribbon";
    if (r.flags & kPaletteInRibbon) out << " palette-in-ribbon";
    // Cells are square, so a number of 32 is written as "cells=32x32"; 0 writes nothing.
    if (r.kind == K::Gallery && r.number) out << " cells=" << r.number << "x" << r.number;
    if (r.kind == K::Gallery && r.palette) out << " palette=" << r.palette;
    if (r.flags & kResizable) out << " resizable";
    if (r.kind == K::ComboBox) out << " width=" << r.number;
    if (r.flags & kNoEdit) out << " no-edit";
    // The sizes are not in the row: the flag stands for the list all size boxes share. The bool
    // keeps a comma from coming before the first one.
    if (r.flags & kSizeItems) {
      out << " items=";
      bool first = true;
      for (const char* s : RibbonFontSizes()) {
        out << (first ? "" : ",") << s;
        first = false;
      }
    }
    out << "\n";
  }
  return out.str();
}

// The line ends are dropped, and a last line counts whether or not it has one, so a missing
// newline at the end of the expected file makes no difference.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(RibbonTable, TheTableListsEveryCategoryPanelElementAndSettingOfTheRibbon) {
  std::ifstream file(std::string(KVN_TEST_DATA_DIR) + "/ribbon_layout.txt");
  ASSERT_TRUE(file.good());
  std::stringstream expected;
  expected << file.rdbuf();
  const std::vector<std::string> want = Lines(expected.str());
  const std::vector<std::string> have = Lines(DumpRows(kvn::shell::RibbonRows()));
  // Stops at the first difference, because one line put in or left out shifts all that follow.
  // Only the common length is compared here; the sizes below catch lines left over at the end of
  // either list.
  for (std::size_t i = 0; i < std::min(want.size(), have.size()); ++i)
    ASSERT_EQ(have[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(have.size(), want.size());
}

// A fixed command inside a run-time range would be taken for a menu entry
// by the range's handlers (and an entry for that command).
TEST(RibbonTable, NoFixedIdLiesInARangeHandedOutAtRunTime) {
  using namespace kvn::shell;
  // Both ends belong to a range. 100 to 109 and 110 to 119 lie apart, while 100 to 110 and 110 to
  // 119 share an id and fail. The inner loop starts after a, so each pair is tried once.
  const RibbonIdRange ranges[] = {kThemeGalleryIds, kThemeRemoveIds,   kThemeExportIds, kThemeEmailIds,
                                  kThemeDefaultIds, kThemableChartIds, kTimescaleUnitIds, kSelectCategoryIds,
                                  kSortByIds,       kShowFieldsIds,    kDateFormatIds,  kTimeFormatIds,
                                  kColumnsIds,      kCategoryItemIds};
  for (std::size_t a = 0; a < std::size(ranges); ++a)
    for (std::size_t b = a + 1; b < std::size(ranges); ++b)
      EXPECT_TRUE(ranges[a].last < ranges[b].first || ranges[b].last < ranges[a].first)
          << ranges[a].first << " and " << ranges[b].first << " overlap";
  int checked = 0;
  for (const RibbonRow& r : RibbonRows()) {
    // A category's id names its context and a context's id is no command either, so neither can
    // clash with a menu entry; 0 means no id.
    if (r.id == 0 || r.kind == K::Category || r.kind == K::Context) continue;
    ++checked;
    for (const RibbonIdRange& range : ranges) EXPECT_FALSE(range.Contains(r.id)) << r.id << " \"" << r.text << "\"";
  }
  // Keeps the test from passing on a table that is empty or mostly without ids.
  EXPECT_GT(checked, 200);
}

class RibbonLoaded : public ProgramRibbonTest {};

TEST_F(RibbonLoaded, CategoriesAndContextsHaveTheirRunTimeIndices) {
  using kvn::shell::kContextIds;
  // Nine standing categories and twelve that belong to contexts.
  ASSERT_EQ(bar->CategoryCount(), 21);
  const char* standing[] = {"File", "HOME", "INSERT", "CHART", "TIMESCALE", "THEMES", "SHARE", "VIEW", "HELP"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(bar->Category(i)->Name(), standing[i]);
    EXPECT_EQ(bar->Category(i)->ContextId(), 0u);
  }
  // In the order of kContextIds. "BAR" and "SYMBOL" each stand for two contexts, so a context is
  // told by its id or index and not by its caption. Entry i belongs to category 9 + i, which makes
  // CONNECTOR, entry 7, category 16.
  const char* captions[] = {"TITLE",     "TABLE",  "SYMBOL",  "BAR",    "FLAG",   "BAR",
                            "SYMBOL",    "CONNECTOR", "PICTURE", "TEXT BOX", "LEGEND", "FOOTER"};
  for (int i = 0; i < 12; ++i) {
    afx::RibbonCategory* c = bar->Category(9 + i);
    EXPECT_EQ(c->Name(), "FORMAT");
    EXPECT_EQ(c->ContextId(), kContextIds[i]);
    const afx::RibbonContext* context = bar->FindContext(kContextIds[i]);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->caption, captions[i]);
    EXPECT_TRUE(context->color.isValid());
    // Contexts start hidden.
    EXPECT_FALSE(c->IsShown());
  }
  EXPECT_EQ(bar->QuickAccessCommands(), (std::vector<afx::CommandId>{57643, 57644}));
  EXPECT_EQ(bar->ApplicationButton()->Id(), 15216u);
  EXPECT_EQ(bar->RecentFilesLabel(), "Recent Files");
  EXPECT_EQ(bar->RecentFilesWidth(), 300);
}

TEST_F(RibbonLoaded, EveryElementIsMadeAsTheClassItsRowNames) {
  using namespace kvn::shell;
  auto all = [this](afx::CommandId id) { return bar->FindAllById(id); };
  // An id must be found at all before its elements are tried, as the inner loop would pass over a
  // missing one in silence. The probes are dynamic casts, so a class derived from the one named
  // passes too.
  auto expectEach = [&](std::initializer_list<afx::CommandId> ids, auto probe, const char* what) {
    for (afx::CommandId id : ids) {
      const auto elements = all(id);
      EXPECT_FALSE(elements.empty()) << id;
      for (afx::RibbonElement* e : elements) EXPECT_TRUE(probe(e)) << id << " is not a " << what;
    }
  };
  expectEach({13841, 13873, 13889, 13918, 13941, 13997, 14018, 14021, 14023, 14024, 14027, 14038, 14071, 14181, 14185,
              14189, 14195, 14198, 14242},
             [](afx::RibbonElement* e) { return dynamic_cast<CKvnRibbonColorButton*>(e) != nullptr; },
             "fill colour button");
  expectEach({15209}, [](afx::RibbonElement* e) { return dynamic_cast<CKvnRibbonButton*>(e) != nullptr; },
             "button that keeps its place");
  expectEach({14277, 15626, 14328, 13914, 14321, 15234},
             [](afx::RibbonElement* e) { return dynamic_cast<CKvnRibbonGallery*>(e) != nullptr; }, "shape gallery");
  expectEach({13871, 14016, 14019, 14025, 14036, 14069, 14076},
             [](afx::RibbonElement* e) { return dynamic_cast<CKvnRibbonFontComboBox*>(e) != nullptr; }, "font box");
  expectEach({15305}, [](afx::RibbonElement* e) { return dynamic_cast<CRibbonThemeButton*>(e) != nullptr; },
             "theme button");
  expectEach({12927}, [](afx::RibbonElement* e) { return dynamic_cast<CRibbonCategoriesButton*>(e) != nullptr; },
             "categories button");
  // Both elements 14238 never light up; "Share" keeps its two entries.
  const auto fakes = all(14238);
  // Asserted before the two are used by index; they come in the order of the ribbon, "On Events:"
  // before "Share".
  ASSERT_EQ(fakes.size(), 2u);
  for (afx::RibbonElement* e : fakes) {
    ASSERT_NE(dynamic_cast<CRibbonFakeButton*>(e), nullptr);
    EXPECT_FALSE(e->IsHighlightable());
  }
  EXPECT_EQ(fakes[0]->Text(), "On Events:");
  EXPECT_EQ(fakes[1]->Text(), "Share");
  ASSERT_EQ(fakes[1]->SubItems().size(), 2u);
  EXPECT_EQ(fakes[1]->SubItems()[0]->Id(), 15309u);
  EXPECT_EQ(fakes[1]->SubItems()[1]->Id(), 15310u);
  // The connector styles and milestones drop down two to a row.
  for (afx::CommandId id : {14277u, 15626u})
    for (afx::RibbonElement* e : all(id)) {
      auto* g = static_cast<CKvnRibbonGallery*>(e);
      EXPECT_TRUE(g->ButtonMode());
      EXPECT_EQ(g->IconsPerRow(), 2);
      // Twelve connector styles in 14277, six milestones in 15626.
      EXPECT_EQ(g->CellCount(), id == 14277u ? 12 : 6);
    }
  // The shape galleries in the ribbon keep their palettes and columns.
  struct Shapes {
    afx::CommandId id;
    int palette;
    int columns;
  };
  for (const Shapes& s : {Shapes{14328, 528, 8}, Shapes{13914, 527, 8}, Shapes{15234, 536, 3}})
    for (afx::RibbonElement* e : all(s.id)) {
      auto* g = static_cast<CKvnRibbonGallery*>(e);
      EXPECT_EQ(g->PaletteId(), s.palette) << s.id;
      EXPECT_EQ(g->RibbonColumns(), s.columns) << s.id;
      // Unlike the two galleries above, these show their cells in the ribbon itself instead of
      // behind a button.
      EXPECT_FALSE(g->ButtonMode());
    }
}

TEST_F(RibbonLoaded, IdsTheRibbonLacksChangeNothing) {
  using namespace kvn::shell::RibbonContentHelper;
  // Ids and texts of all the elements visited, in their order, so one that is added, removed,
  // moved or renamed shows up as a difference. The lambda is called on the spot.
  const std::string before = [this]() {
    std::ostringstream s;
    bar->ForEachElement([&s](afx::RibbonElement& e) { s << e.Id() << ' ' << e.Text() << '\n'; });
    return s.str();
  }();
  for (afx::CommandId id : {15257u, 14350u, 14349u, 15206u, 15235u}) {
    // Shows first that the ribbon has no such id; the call after it then has no button to work on
    // and must leave the elements as they are.
    EXPECT_TRUE(bar->FindAllById(id).empty()) << id;
    SetColorButtonPalette(bar.get(), true, nullptr, id);
  }
  std::ostringstream after;
  bar->ForEachElement([&after](afx::RibbonElement& e) { after << e.Id() << ' ' << e.Text() << '\n'; });
  EXPECT_EQ(after.str(), before);
}

TEST_F(RibbonLoaded, PlaceholdersAndSpacersSendNothingAndLiveIdsStayWithTheirCommands) {
  int placeholders = 0, spacers = 0;
  bar->ForEachElement([&](afx::RibbonElement& e) {
    if (e.IsPlaceholder()) ++placeholders;
    if (e.Kind() == afx::RibbonElementKind::Spacer) ++spacers;
    if (e.IsPlaceholder() || e.Kind() == afx::RibbonElementKind::Spacer) {
      // Id 0 is how an element says it has no command.
      EXPECT_EQ(e.Id(), 0u);
      EXPECT_FALSE(e.SendsCommand());
    }
  });
  // These totals belong to the table as it stands, so a row of either kind added or removed
  // changes them.
  EXPECT_EQ(placeholders, 18);
  EXPECT_EQ(spacers, 10);
  // 13826 is the flag head's gradient alone; 15312 is "Browse..." alone.
  const auto gradient = bar->FindAllById(13826);
  // Asserted, since the lines below take the first element without asking whether there is one.
  ASSERT_EQ(gradient.size(), 1u);
  EXPECT_EQ(gradient[0]->Text(), "Gradient...");
  EXPECT_EQ(gradient[0]->Kind(), afx::RibbonElementKind::Gallery);
  const auto browse = bar->FindAllById(15312);
  ASSERT_EQ(browse.size(), 1u);
  EXPECT_EQ(browse[0]->Text(), "Browse...");
  EXPECT_TRUE(bar->FindAllById(15270).empty());
  // The CONNECTOR tab's gallery and colour button without ids send nothing.
  afx::RibbonCategory* connector = bar->Category(16);
  int idless = 0;
  connector->ForEachElement([&](afx::RibbonPanel&, afx::RibbonElement& e) {
    // The outer walk hands over the elements placed in a panel, and this one goes on to what they
    // hold, so a gallery inside a menu is met as well.
    e.ForEach([&](afx::RibbonElement& x) {
      if ((x.Kind() == afx::RibbonElementKind::Gallery || x.Kind() == afx::RibbonElementKind::ColorButton) &&
          x.Id() == 0) {
        ++idless;
        EXPECT_FALSE(x.SendsCommand());
      }
    });
  });
  // Proves that the check inside the walk really met both elements.
  EXPECT_EQ(idless, 2);
}

TEST_F(RibbonLoaded, TheSizeBoxesHoldTheFontSizesAndOnlyTheFootersFontBoxHasNoEditBox) {
  int sizeBoxes = 0, fontBoxes = 0;
  bar->ForEachElement([&](afx::RibbonElement& e) {
    // The walk meets elements of every kind; those that are not combo boxes are left at once.
    auto* combo = dynamic_cast<afx::RibbonComboBox*>(&e);
    if (!combo) return;
    // Asked first because a font box is a combo box too. It fills its list only when it opens, so
    // the test for items would miss it here. Other combo boxes without items are counted as
    // neither.
    if (dynamic_cast<kvn::shell::CKvnRibbonFontComboBox*>(combo)) {
      ++fontBoxes;
      // 14050 is the context of the footer's tab.
      const bool footer = combo->Panel()->Category()->ContextId() == 14050;
      EXPECT_EQ(combo->HasEditBox(), !footer);
      EXPECT_EQ(combo->DropDownHeight(), 400);
    } else if (!combo->Items().empty()) {
      ++sizeBoxes;
      // A failed ASSERT returns from the lambda and not from the test: it guards the two lines
      // below, and the walk goes on with the next element.
      ASSERT_EQ(combo->Items().size(), 16u);
      EXPECT_EQ(combo->Items().front().text, "8");
      EXPECT_EQ(combo->Items().back().text, "72");
    }
  });
  EXPECT_EQ(fontBoxes, 12);
  EXPECT_EQ(sizeBoxes, 12);
}

TEST_F(RibbonLoaded, TheLoaderRefusesRowsThatDoNotFitTogether) {
  using kvn::shell::RibbonRow;
  struct Case {
    std::vector<RibbonRow> rows;
    const char* why;
  };
  // Each row gives kind, depth, id and text. In the second case a button of depth 1 has no element
  // of depth 0 before it; in the third the depth goes from 0 straight to 2, so the level between
  // is missing. The fourth names context 77, which no row has introduced.
  const std::vector<Case> cases = {
      {{{K::Category, 0, 0, "A"}, {K::Button, 0, 1, "x"}}, "an element outside a panel"},
      {{{K::Category, 0, 0, "A"}, {K::Panel, 0, 0, "P"}, {K::Button, 1, 1, "x"}}, "a sub-item without its element"},
      {{{K::Category, 0, 0, "A"}, {K::Panel, 0, 0, "P"}, {K::Button, 0, 1, "x"}, {K::Button, 2, 2, "y"}},
       "a sub-item without its element"},
      {{{K::Category, 0, 77, "A"}}, "a category of an unknown context"},
      {{{K::Panel, 0, 0, "P"}}, "a panel outside a category"},
      {{{K::Context, 0, 0, "C"}}, "a context without an id"},
  };
  for (const Case& c : cases) {
    // A new bar for each case, so nothing from an earlier load can change the outcome.
    kvn::shell::CKvnRibbonBar empty;
    const kvn::shell::RibbonLoadResult result = kvn::shell::LoadRibbon(empty, c.rows);
    EXPECT_FALSE(result.ok) << c.why;
    // The reason is looked for anywhere in the message, so the loader is free to say more, and a
    // mismatch prints what it did say.
    EXPECT_NE(result.error.find(c.why), std::string::npos) << result.error;
  }
}

}  // namespace
}  // namespace kvn::test
