#pragma once
// The program's ribbon as data: one row per application button, category,
// context, panel and element, in the order they stand, each element with
// its kind, command id, text, icon name, flags, palette and the element
// class it is made as. RibbonLoader.h builds the bar from these rows;
// nothing is replaced afterwards.
//
// Spacers and placeholder sub-items carry no command id: they give rows
// their shape and menu buttons their arrow, and send nothing.
#include <cstdint>
#include <span>

#include "kvnpro/shell/ui/ribbon/RibbonCommandIds.h"

namespace kvn::shell {

enum class RibbonRowKind : std::uint8_t {
  ApplicationButton,  // id, text drawn on it
  RecentFiles,        // text: the list's heading; number: its width
  QuickAccess,        // id
  Context,            // id, caption; number: colour
  Category,           // id: its context (0 standing), name
  Panel,              // name; kJustify
  Button,
  CheckBox,
  ColorButton,  // number: swatches per row
  Gallery,      // number: cell size; palette
  ComboBox,     // number: width
  Group,
  Separator,
  Spacer,
  Placeholder,  // text only
};

enum RibbonRowFlag : std::uint16_t {
  kLarge = 1 << 0,
  kSplit = 1 << 1,
  kJustify = 1 << 2,
  kSimple = 1 << 3,             // a colour button without the bar under its icon
  kInRibbon = 1 << 4,           // a gallery's cells shown in the panel
  kResizable = 1 << 5,          // a gallery's palette can be resized
  kNoEdit = 1 << 6,             // a combo box without edit box
  kSizeItems = 1 << 7,          // a combo box with the font sizes
  kPaletteInRibbon = 1 << 8,    // a colour button's palette shown in the ribbon
  kMoreColors = 1 << 9,         // a colour button with the entry "More colors"
};

// The class an element is made as.
enum class RibbonElementClass : std::uint8_t {
  Standard,                 // the kind's own class
  FillColorButton,          // CKvnRibbonColorButton: fills and gradients
  ChronologyColumnsButton,  // CKvnRibbonButton: keeps its place while hidden
  ShapeGallery,             // CKvnRibbonGallery: the chart objects' shapes
  FontComboBox,             // CKvnRibbonFontComboBox
  FakeButton,               // CRibbonFakeButton: never highlighted
  ThemeButton,              // CRibbonThemeButton: the themes with live preview
  CategoriesButton,         // CRibbonCategoriesButton: the category menus
};

struct RibbonRow {
  RibbonRowKind kind;
  // Elements: 0 in the panel, 1 a sub-item, 2 a sub-item's sub-item.
  std::uint8_t depth = 0;
  afx::CommandId id = 0;
  const char* text = "";
  const char* icon = nullptr;
  std::uint16_t flags = 0;
  std::uint16_t number = 0;
  std::uint16_t palette = 0;
  RibbonElementClass cls = RibbonElementClass::Standard;
};

std::span<const RibbonRow> RibbonRows();

// The items of every font-size box.
std::span<const char* const> RibbonFontSizes();

// The text of "More colors" entries.
inline constexpr const char* kMoreColorsText = "More colors";

}  // namespace kvn::shell
