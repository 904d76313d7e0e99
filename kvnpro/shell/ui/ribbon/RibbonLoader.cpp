/*
 * Turns the flat list of rows into the objects of a ribbon bar in one pass. A category or panel
 * row sets the place where the following element rows go, and an element's depth says under which
 * earlier element it hangs. LoadRibbon keeps that state and checks the order, MakeElement builds
 * one element from its row, and MakeButton picks the class for button rows. A bad row ends the
 * pass at once, and what the bar has received by then stays on it.
 */
#include "kvnpro/shell/ui/ribbon/RibbonLoader.h"

#include <memory>
#include <vector>

#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonFontComboBox.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonGallery.h"
#include "kvnpro/shell/ui/ribbon/CRibbonThemeButton.h"
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"
#include "kvnpro/shell/ui/ribbon/RibbonPalettes.h"
#include "platform/afx/ribbon/RibbonCategory.h"
#include "platform/afx/ribbon/RibbonComboBox.h"
#include "platform/afx/ribbon/RibbonGallery.h"

namespace kvn::shell {

namespace {

using K = RibbonRowKind;
using C = RibbonElementClass;

// The palettes of the two shape galleries that stand as buttons.
int ShapeButtonPalette(afx::CommandId id) {
  // Any id other than the connector gallery's gets the milestone shapes, so a further gallery of
  // this kind needs its own case here.
  return id == cmd::ID_RIBBON_CONNECTOR_SHAPES ? kConnectorStylePalette : kMilestonePalette;
}

// The columns a shape gallery shows in the ribbon.
int ShapeGalleryColumns(afx::CommandId id) { return id == cmd::ID_RIBBON_LESS_SHAPES ? 3 : 8; }

std::unique_ptr<afx::RibbonElement> MakeButton(const RibbonRow& row) {
  // A row may leave text or icon null, and building a std::string from a null pointer is
  // undefined.
  const std::string text = row.text ? row.text : "";
  const std::string icon = row.icon ? row.icon : "";
  switch (row.cls) {
    case C::ChronologyColumnsButton: return std::make_unique<CKvnRibbonButton>(row.id, text, icon);
    case C::FakeButton: return std::make_unique<CRibbonFakeButton>(row.id, text, icon);
    case C::ThemeButton: return std::make_unique<CRibbonThemeButton>(row.id, text, icon);
    case C::CategoriesButton: return std::make_unique<CRibbonCategoriesButton>(row.id, text, icon);
    case C::ShapeGallery: {
      // A drop-down of the shapes, two to a row.
      auto gallery = std::make_unique<CKvnRibbonGallery>(row.id, text, ShapeButtonPalette(row.id), 0);
      gallery->SetIconName(icon);
      // Button mode is fixed here; the kInRibbon flag counts only for rows of the Gallery kind.
      gallery->SetButtonMode(true);
      gallery->SetIconsPerRow(2);
      return gallery;
    }
    default: return std::make_unique<afx::RibbonButton>(row.id, text, icon);
  }
}

// Gives null for kinds that are not elements, which LoadRibbon reports as an error. The meaning of
// row.number depends on the kind: columns for a colour button, the side of a square cell for a
// gallery, a constructor argument for a combo box.
std::unique_ptr<afx::RibbonElement> MakeElement(const RibbonRow& row) {
  const std::string text = row.text ? row.text : "";
  const std::string icon = row.icon ? row.icon : "";
  std::unique_ptr<afx::RibbonElement> e;
  switch (row.kind) {
    case K::Button: e = MakeButton(row); break;
    case K::CheckBox: e = std::make_unique<afx::RibbonCheckBox>(row.id, text); break;
    case K::ColorButton: {
      std::unique_ptr<afx::RibbonColorButton> color;
      if (row.cls == C::FillColorButton) {
        // The derived type is held until its own setter has been called; after the move only the
        // base interface can be reached.
        auto fills = std::make_unique<CKvnRibbonColorButton>(row.id, text, icon);
        if (row.flags & kMoreColors) fills->SetMoreColorsLabel(kMoreColorsText);
        color = std::move(fills);
      } else {
        color = std::make_unique<afx::RibbonColorButton>(row.id, text, icon);
        if (row.flags & kMoreColors) color->SetOtherColorsLabel(kMoreColorsText);
      }
      // Zero or a negative number means five columns.
      color->SetColumns(row.number > 0 ? row.number : 5);
      color->SetSimpleLook(row.flags & kSimple);
      color->SetSwatchSize(QSize(22, 22));
      // The automatic entry: black, without a border.
      color->SetAutomaticEntry("Automatic", QColor(Qt::black), false);
      e = std::move(color);
      break;
    }
    case K::Gallery: {
      std::unique_ptr<afx::RibbonGallery> gallery;
      if (row.cls == C::ShapeGallery)
        gallery = std::make_unique<CKvnRibbonGallery>(row.id, text, row.palette, ShapeGalleryColumns(row.id));
      else
        gallery = std::make_unique<afx::RibbonGallery>(row.id, text, icon);
      // The flag is inverted: a gallery is a button unless its row asks for it in the ribbon.
      gallery->SetButtonMode(!(row.flags & kInRibbon));
      gallery->SetMenuResizable(row.flags & kResizable);
      if (row.number > 0) gallery->SetCellSize(QSize(row.number, row.number));
      e = std::move(gallery);
      break;
    }
    case K::ComboBox: {
      const bool edit = !(row.flags & kNoEdit);
      std::unique_ptr<afx::RibbonComboBox> combo;
      if (row.cls == C::FontComboBox) {
        auto fonts = std::make_unique<CKvnRibbonFontComboBox>(row.id, text, row.number, edit);
        fonts->SetDropDownHeight(400);
        combo = std::move(fonts);
      } else {
        combo = std::make_unique<afx::RibbonComboBox>(row.id, text, row.number, edit);
      }
      if (row.flags & kSizeItems)
        for (const char* size : RibbonFontSizes()) combo->AddItem(size);
      e = std::move(combo);
      break;
    }
    case K::Group: e = std::make_unique<afx::RibbonButtonGroup>(); break;
    case K::Separator: e = std::make_unique<afx::RibbonSeparator>(); break;
    case K::Spacer: e = std::make_unique<afx::RibbonSpacer>(); break;
    // Only the text is taken from the row; the command id is always 0.
    case K::Placeholder: {
      auto placeholder = std::make_unique<afx::RibbonButton>(0, text);
      placeholder->SetPlaceholder(true);
      e = std::move(placeholder);
      break;
    }
    default: return nullptr;
  }
  // The default case has already returned, so an element exists from here on.
  e->SetAlwaysLarge(row.flags & kLarge);
  // Only a split element's body runs its own command; every other element
  // with a menu or palette opens it.
  if (row.kind != K::Group && row.kind != K::Separator && row.kind != K::Spacer)
    e->SetDefaultCommand((row.flags & kSplit) != 0);
  return e;
}

}  // namespace

// Numbers outside 1 to 7 give an invalid QColor.
QColor ContextColor(int number) {
  switch (number) {
    case 1: return QColor(240, 140, 140);
    case 2: return QColor(246, 180, 92);
    case 3: return QColor(238, 214, 96);
    case 4: return QColor(150, 206, 118);
    case 5: return QColor(118, 168, 228);
    case 6: return QColor(150, 150, 226);
    case 7: return QColor(198, 146, 218);
    default: return {};
  }
}

RibbonLoadResult LoadRibbon(CKvnRibbonBar& bar, std::span<const RibbonRow> rows, double dpiX) {
  RibbonLoadResult result;
  // Returns the filled result so that a check can fail in one statement. Row numbers count from 0:
  // the third row is reported as "row 2".
  auto fail = [&result](std::size_t i, const std::string& why) {
    result.ok = false;
    result.error = "row " + std::to_string(i) + ": " + why;
    return result;
  };
  std::unique_ptr<afx::RibbonCategory> category;
  afx::RibbonPanel* panel = nullptr;
  std::vector<afx::RibbonElement*> parents;  // the last element at each depth
  std::vector<afx::CommandId> quick;
  // A category reaches the bar only once it is finished, when the next one begins or the rows end.
  // The panel and parent pointers refer to things inside that category, so they are dropped with
  // it. After an error the category still being built is discarded.
  auto flush = [&]() {
    if (category) bar.AddCategory(std::move(category));
    panel = nullptr;
    parents.clear();
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RibbonRow& row = rows[i];
    switch (row.kind) {
      case K::ApplicationButton:
        bar.SetApplicationButton(std::make_unique<CKVNRibbonApplicationButton>());
        // 50 pixels at 96 dpi, rounded to the nearest: 120 dpi gives 62.5 and so 63, 144 dpi gives
        // 75.
        bar.SetApplicationButtonWidth(static_cast<int>(50.0 * dpiX / 96.0 + 0.5));
        continue;
      case K::RecentFiles:
        bar.SetRecentFiles({}, kFileMruFirst, row.text, row.number);
        continue;
      case K::QuickAccess:
        // Collected in row order and handed over after the last row, so a failed load sets no
        // quick-access commands.
        quick.push_back(row.id);
        continue;
      case K::Context:
        // An id of 0 on a category row means it belongs to no context, so a context may not use
        // it.
        if (!row.id) return fail(i, "a context without an id");
        bar.AddContext({row.id, row.text, ContextColor(row.number)});
        continue;
      case K::Category:
        // Runs before the check below, so the previous category is on the bar even when this row
        // is refused.
        flush();
        if (row.id && !bar.FindContext(row.id)) return fail(i, "a category of an unknown context");
        category = std::make_unique<afx::RibbonCategory>(row.text, row.id);
        continue;
      case K::Panel:
        if (!category) return fail(i, "a panel outside a category");
        panel = category->AddPanel(std::make_unique<afx::RibbonPanel>(row.text, row.flags & kJustify));
        // A sub-item can't hang under an element of the previous panel.
        parents.clear();
        continue;
      default:
        break;
    }
    if (!panel) return fail(i, "an element outside a panel");
    // Depth may grow by one at most: after a single element at depth 0 the list holds one entry,
    // so depth 1 passes and depth 2 is refused.
    if (row.depth > parents.size()) return fail(i, "a sub-item without its element");
    std::unique_ptr<afx::RibbonElement> element = MakeElement(row);
    if (!element) return fail(i, "an element of no kind");
    // Cuts the list back to the ancestors of this element, so that back() is its parent. With A,
    // B, C at depths 0, 1, 2, a new D at depth 1 leaves A; D goes under A and the list becomes A,
    // D. The check above ensures this never lengthens the list with null pointers.
    parents.resize(row.depth);
    afx::RibbonElement* placed =
        row.depth == 0 ? panel->Add(std::move(element)) : parents.back()->AddSubItem(std::move(element));
    parents.push_back(placed);
    ++result.elements;
  }
  // No category row follows the last category, so it is handed over here.
  flush();
  bar.SetQuickAccessCommands(std::move(quick));
  result.ok = true;
  return result;
}

}  // namespace kvn::shell
