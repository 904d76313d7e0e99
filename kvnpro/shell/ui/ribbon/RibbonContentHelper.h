#pragma once
// What keeps the program's ribbon in step with the program: its set-up
// after loading (the line and shadow galleries, the date-format menus, the
// event or task wording, the slide program's commands, the update check),
// the contextual FORMAT tab of the selected chart object, the selected
// object's look in the colour buttons and galleries, the theme's colours
// in the palettes, and the menus filled from the document (categories,
// columns, fields, sort order, timescale units, themes).
//
// Elements are found by command id in every category; categories by
// run-time index (3 is CHART, 9 to 20 the contexts). Every function does
// nothing without a bar or when an element is not of the class it needs.
//
// Menus filled at run time give their entries ids from fixed ranges
// (RibbonCommandIds.h) for the update handlers, each range capped: entries
// past the cap are listed behind a last entry "More...". Every entry
// carries what it stands for (a theme, a category, a field, a format), and
// handlers read that from the entry that sent the command
// (InvokedElement), never from the neighbouring ids. User texts (category,
// chart, field and theme names) are escaped for menus ("&" shows as "&").
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kvnlib/themes/CTheme.h"
#include "kvnpro/shell/ui/ribbon/RibbonCommandIds.h"
#include "platform/afx/ribbon/RibbonBar.h"

class CCategoryList;
class CChartObject;
class CColumnMap;
class CEventRecordDesc;
class CFillStyle;
class CReportEngine;

namespace kvn::shell {

class CKvnRibbonColorButton;

// An entry of the theme list as the ribbon shows it.
struct RibbonThemeEntry {
  std::string name;  // display name
  std::string path;  // the theme file
  bool isDefault = false;
  bool recentlyUsed = false;
};

// A chart of the document whose theme can be taken.
struct RibbonChartEntry {
  int index = 0;
  std::string name;
};

// What the set-up depends on.
struct RibbonSetUp {
  bool eventsAreTasks = false;
  // The slide program's version (0: none) and whether its add-in is active.
  int slideProgramVersion = 0;
  bool slideAddinActive = false;
  bool hideCheckForUpdates = false;
};

// The run-time category indices.
inline constexpr int kChartCategory = 3;
inline constexpr int kFirstContextCategory = 9;
// The twelve context ids in the order of their categories (9 to 20).
inline constexpr afx::CommandId kContextIds[12] = {13828, 14043, 15300, 13926, 14044, 14045,
                                                   14332, 14046, 14047, 14048, 14049, 14050};

namespace RibbonContentHelper {

// ---- walks ----
using ElementFn = std::function<void(afx::RibbonCategory&, afx::RibbonPanel&, afx::RibbonElement&)>;
// fn for the first element with the id in each panel of each category.
void ForEachElementWithID(afx::RibbonBar* bar, afx::CommandId id, const ElementFn& fn);
// fn for every other element of the ribbon with the element's id.
void ForEachTwin(afx::RibbonElement& element, const std::function<void(afx::RibbonElement&)>& fn);
// The element an update request comes from (null when it is not from one).
afx::RibbonElement* GetRibbonButtonFromCmdUI(afx::RibbonBar* bar, const afx::CCmdUI& ui);
// The element that sent the command id now, else the first element of the
// id in the active category (null when neither).
afx::RibbonElement* FindCommandElement(afx::RibbonBar* bar, afx::CommandId id);
// Empties a menu button and makes it a plain command button again.
void ResetRibbonMenuButton(afx::RibbonElement& button);

// ---- set-up ----
// Everything the program does once the ribbon is loaded and its main
// window is shown.
void SetUpRibbon(afx::RibbonBar* bar, const RibbonSetUp& setUp);
void InitShadowGallery(afx::RibbonBar* bar);
void InitBorderGalleries(afx::RibbonBar* bar);
void InitBevelGallery(afx::RibbonBar* bar);
// Every category name, context caption and element text (menus included,
// combo boxes not) in the event or the task wording.
void ApplyEventWordingToRibbon(afx::RibbonBar* bar, bool tasks);
void ConfigureSlideProgramCommands(afx::RibbonBar* bar, int slideProgramVersion, bool addinActive);
void HideCheckForUpdates(afx::RibbonBar* bar);

// ---- context tabs and the selection ----
void HideContextCategories(afx::RibbonBar* bar);
// Shows the FORMAT tab of the context (and hides the others); -1 hides
// them all, making CHART active first when one of them was. A tab shown
// already stays as the user left it.
void ShowContextCategory(afx::RibbonBar* bar, int contextId, CChartObject* object);
// The object's border colour, width and style, bevel, shadow and fill in
// the elements that show them.
void ShowShapeStyle(afx::RibbonBar* bar, CChartObject& object);
// The gallery cell of a value (cell 0 for a value none of the cells has).
int LineWidthCell(double width);
int LineStyleCell(int style);
int ShadowCell(int direction);
int BevelCell(bool bevel);

// ---- palettes ----
// The standard colours, built once: white, black, red, yellow, green, blue.
const std::vector<CFillStyle>& StandardFills();
// The button's palette: the theme's fills once each (gradients as they are,
// or as their two colours without gradients) as "Theme Colors", the
// standard colours not among them as "Standard Colors", and "More Colors".
void FillColorPalette(CKvnRibbonColorButton& button, const std::vector<CFillStyle>& themeFills, bool withGradients);
void FillColorPalette(CKvnRibbonColorButton& button, const CReportEngine* engine, bool withGradients);
void SetColorButtonPalette(afx::RibbonBar* bar, bool withGradients, const CReportEngine* engine, afx::CommandId id);
void SetTextColorButtons(afx::RibbonBar* bar, const CFillStyle& firstFill, const CFillStyle& secondFill);
void ShowChronologyColumnsButton(afx::RibbonBar* bar, bool show);
void AddSortByButton(afx::RibbonCategory& category);

// ---- menus filled from the document ----
void FillDateFormatMenu(afx::RibbonBar* bar, afx::CommandId id);
// The update rule of the date and time items (15100 to 15199).
void UpdateDateFormatItem(afx::RibbonBar* bar, afx::CCmdUI& ui, const std::string& currentFormat);
// The new full format for a chosen item: its date part, or its time part,
// in place of the current one.
std::string ComposeDateFormat(afx::RibbonBar* bar, afx::CommandId id, const std::string& currentFormat);
void UpdateTimescaleMenu(afx::RibbonBar* bar, int unit, int ignored, bool isChronology);
// fills: the chart's category fills (null: the home style without colours).
void UpdateCategoryMenus(const CategoryFills* fills, afx::RibbonBar* bar, const CCategoryList& categories,
                         const std::vector<CFillStyle>& themeFills);
// "Select Category" in the active category: "Unassigned" and the named
// categories, at most 51 entries (the rest behind "More...").
void UpdateCategoryButton(afx::RibbonBar* bar, const CCategoryList* categories);
void UpdateColumnsMenu(const CColumnMap& columns, afx::RibbonBar* bar);
void UpdateFieldMenu(const CColumnMap& columns, afx::RibbonBar* bar, const CEventRecordDesc& fields);
enum SortByFlags : int {
  kSortHidden = 1,        // hidden columns too
  kSortEventListOrder = 2,
  kSortRebuild = 8,       // even when nothing changed
  kSortKeepItems = 16,
  kSortNoOrder = 32,      // without "Ascending" and "Descending"
};
void BuildSortByMenu(afx::RibbonElement& button, const CEventRecordDesc& fields, std::intptr_t cacheKey, int flags,
                     const CColumnMap& columns);
void FillThemeGallery(afx::RibbonBar* bar, const std::vector<RibbonThemeEntry>& themes,
                      const std::vector<RibbonChartEntry>& charts);
void FillThemeMenu(const std::vector<RibbonThemeEntry>& themes, afx::CommandId base, afx::RibbonElement& button);
// FillThemeGallery, then the four theme menus (Remove, Export, Email, Set
// Default).
void UpdateThemeMenus(afx::RibbonBar* bar, const std::vector<RibbonThemeEntry>& themes,
                      const std::vector<RibbonChartEntry>& charts);

}  // namespace RibbonContentHelper

}  // namespace kvn::shell
