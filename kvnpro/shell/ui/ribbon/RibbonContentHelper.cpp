/*
 * Works on a loaded ribbon by command id: it fills galleries and palettes, removes or rewords
 * elements, shows context tabs and copies a chart object's style into the controls. The private
 * helpers find the elements with an id and cast them to the class they need, so an element of
 * another class is passed over. SetUpRibbon runs the start-up steps in order. Later,
 * ShowContextCategory brings up a tab and hands the object to ShowShapeStyle, which reads the
 * object's properties and changes only the controls. A null ribbon is accepted and nothing is
 * done.
 */
#include "kvnpro/shell/ui/ribbon/RibbonContentHelper.h"

#include <algorithm>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"
#include "kvnpro/shell/ui/ribbon/RibbonPalettes.h"
#include "platform/afx/ribbon/RibbonCategory.h"
#include "platform/afx/ribbon/RibbonComboBox.h"
#include "platform/afx/ribbon/RibbonGallery.h"

namespace kvn::shell::RibbonContentHelper {

namespace {

// The framework's category activation: nothing while the ribbon is
// minimised, so that a minimised ribbon does not pop open.
void ActivateRibbonCategory(afx::RibbonBar* bar, int index) {
  if (bar && !bar->IsMinimized()) bar->SetActiveCategory(index);
}

template <class T>
void ForEachOfClass(afx::RibbonBar* bar, afx::CommandId id, const std::function<void(T&)>& fn) {
  if (!bar) return;
  for (afx::RibbonElement* e : bar->FindAllById(id))
    if (T* t = dynamic_cast<T*>(e)) fn(*t);
}

// A gallery that has no palette yet gets the palette's cells in one
// unnamed group and its cells per row.
void SetUpLineGallery(afx::RibbonElement& e, int palette, int perRow) {
  auto* gallery = dynamic_cast<afx::RibbonGallery*>(&e);
  // A row count other than 0 marks a gallery that is set up already, so a repeated call does not
  // add the cells twice.
  if (!gallery || gallery->IconsPerRow() != 0) return;
  const std::vector<QImage>& cells = RenderPalette(palette);
  // The first image gives the cell size for the whole palette.
  if (!cells.empty()) gallery->SetCellSize(cells.front().size());
  gallery->AddGroup({}, cells);
  gallery->SetIconsPerRow(perRow);
}

void SetUpGalleriesOf(afx::RibbonBar* bar, afx::CommandId id, int palette, int perRow) {
  if (!bar) return;
  for (afx::RibbonElement* e : bar->FindAllById(id)) SetUpLineGallery(*e, palette, perRow);
}

void SetUpGalleriesIn(afx::RibbonCategory* category, afx::CommandId id, int palette, int perRow) {
  // Only this category is searched; galleries with the same id on other tabs are left as they are.
  if (!category) return;
  for (const auto& panel : category->Panels())
    for (const auto& top : panel->Elements())
      top->ForEach([&](afx::RibbonElement& e) {
        if (e.Id() == id) SetUpLineGallery(e, palette, perRow);
      });
}

// The wording rule for one element and what it holds; combo boxes keep
// their texts.
void WordElement(afx::RibbonElement& e, bool tasks) {
  if (e.Kind() == afx::RibbonElementKind::ComboBox) return;
  e.SetText(AdjustEventWording(e.Text(), tasks));
  // Goes down through the menus, so entries of nested menus are reworded too.
  for (const auto& item : e.SubItems()) WordElement(*item, tasks);
}

// Removes every element with the id that stands in a panel; the number
// removed.
int RemoveFromPanels(afx::RibbonBar* bar, afx::CommandId id) {
  if (!bar) return 0;
  int removed = 0;
  // Each panel is walked from its end, because a removal shifts the elements behind it: with
  // matches at 2 and 3, a forward walk would remove 2 and step over the other, now at 2. Only
  // elements that stand directly in a panel are removed, not entries inside a menu.
  for (int i = 0; i < bar->CategoryCount(); ++i)
    for (const auto& panel : bar->Category(i)->Panels())
      for (int j = static_cast<int>(panel->Elements().size()) - 1; j >= 0; --j)
        if (panel->Elements()[j]->Id() == id) {
          panel->Remove(j);
          ++removed;
        }
  return removed;
}

// The gallery's selection follows the object's value: kept when it shows
// the value already, else the value's cell.
void MirrorSelection(afx::RibbonBar* bar, afx::CommandId id, int cell, const std::function<bool(int)>& showsValue) {
  ForEachOfClass<afx::RibbonGallery>(bar, id, [&](afx::RibbonGallery& g) {
    const int selected = g.SelectedItem();
    // The range check keeps an index of -1, for no selection, away from showsValue. Should two
    // cells stand for the same value, the one chosen stays selected and does not jump to the first
    // match.
    if (selected >= 0 && selected < g.CellCount() && showsValue(selected)) return;
    g.SelectItem(cell);
  });
}

QColor ColorOf(std::uint32_t rgb) {
  // No colour becomes an invalid QColor, which compares unequal to black.
  if (rgb == CFillStyle::kNoColor) return {};
  // Red is in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace

// ---- walks ----

void ForEachElementWithID(afx::RibbonBar* bar, afx::CommandId id, const ElementFn& fn) {
  if (!bar) return;
  for (int i = 0; i < bar->CategoryCount(); ++i) {
    afx::RibbonCategory* category = bar->Category(i);
    // At most one element per panel is passed on, the one FindById gives, together with the
    // category and panel it stands in.
    for (const auto& panel : category->Panels())
      if (afx::RibbonElement* e = panel->FindById(id)) fn(*category, *panel, *e);
  }
}

void ForEachTwin(afx::RibbonElement& element, const std::function<void(afx::RibbonElement&)>& fn) {
  afx::RibbonBar* bar = element.Bar();
  // An element that is in no ribbon has no twins.
  if (!bar) return;
  for (afx::RibbonElement* e : bar->FindAllById(element.Id()))
    if (e != &element) fn(*e);
}

afx::RibbonElement* GetRibbonButtonFromCmdUI(afx::RibbonBar* bar, const afx::CCmdUI& ui) {
  if (!bar) return nullptr;
  afx::RibbonElement* e = bar->DecidingElement();
  // The update may be for another command than the element being decided, or there may be no such
  // element; both give null.
  return e && e->Id() == ui.Id() ? e : nullptr;
}

afx::RibbonElement* FindCommandElement(afx::RibbonBar* bar, afx::CommandId id) {
  if (!bar) return nullptr;
  // Several elements can share an id, so the closest match is tried first: the element that sent
  // the command, then the one being decided, and last one on the active tab. A caller that needs
  // the data an entry carries depends on this order.
  if (afx::RibbonElement* e = bar->InvokedElement(); e && e->Id() == id) return e;
  if (afx::RibbonElement* e = bar->DecidingElement(); e && e->Id() == id) return e;
  afx::RibbonCategory* active = bar->ActiveCategory();
  return active ? active->FindById(id) : nullptr;
}

void ResetRibbonMenuButton(afx::RibbonElement& button) {
  button.RemoveAllSubItems();
  button.SetDefaultCommand(true);
  button.Changed(true);
}

// ---- set-up ----

void InitShadowGallery(afx::RibbonBar* bar) { SetUpGalleriesOf(bar, cmd::ID_RIBBON_SHADOW, kShadowPalette, 3); }

void InitBorderGalleries(afx::RibbonBar* bar) {
  if (!bar) return;
  SetUpGalleriesOf(bar, cmd::ID_RIBBON_BORDER_STYLE, kLineStylePalette, 1);
  afx::RibbonCategory* chart = bar->Category(kChartCategory);
  SetUpGalleriesIn(chart, cmd::ID_RIBBON_CHART_CONNECTOR_BORDER_STYLE, kLineStylePalette, 1);
  // The width galleries get their cells only when the chart tab has the connector style gallery;
  // this also holds for the width galleries on other tabs.
  if (!chart || !chart->FindById(cmd::ID_RIBBON_CHART_CONNECTOR_BORDER_STYLE)) return;
  SetUpGalleriesOf(bar, cmd::ID_RIBBON_BORDER_WIDTH, kLineWidthPalette, 1);
  SetUpGalleriesIn(chart, cmd::ID_RIBBON_CHART_CONNECTOR_BORDER_WIDTH, kLineWidthPalette, 1);
}

void InitBevelGallery(afx::RibbonBar* bar) { SetUpGalleriesOf(bar, cmd::ID_RIBBON_3D, kBevelPalette, 2); }

void ApplyEventWordingToRibbon(afx::RibbonBar* bar, bool tasks) {
  if (!bar) return;
  if (auto* kvn = dynamic_cast<CKvnRibbonBar*>(bar)) kvn->SetEventsAreTasks(tasks);
  for (int i = 0; i < bar->CategoryCount(); ++i) {
    afx::RibbonCategory* category = bar->Category(i);
    // A context id of 0 marks an ordinary tab, which has no context caption to reword.
    if (const afx::RibbonContext* context = category->ContextId() ? bar->FindContext(category->ContextId()) : nullptr)
      bar->SetContextCaption(context->id, AdjustEventWording(context->caption, tasks));
    category->SetName(AdjustEventWording(category->Name(), tasks));
    for (const auto& panel : category->Panels())
      for (const auto& e : panel->Elements()) WordElement(*e, tasks);
  }
  // New texts can change the elements' widths, so the layout is worked out once after the last of
  // them.
  bar->RecalcLayout();
}

void ConfigureSlideProgramCommands(afx::RibbonBar* bar, int slideProgramVersion, bool addinActive) {
  if (!bar) return;
  // Version 11 or lower removes the publish button. With 12 and no active add-in the button stays
  // but loses its menu and its default command; with 12 and the add-in it is left as it is.
  const bool canTakeCharts = slideProgramVersion > 11;
  const bool active = canTakeCharts && addinActive;
  if (!canTakeCharts) {
    RemoveFromPanels(bar, cmd::ID_PUBLISH_PPT);
  } else if (!active) {
    for (afx::RibbonElement* e : bar->FindAllById(cmd::ID_PUBLISH_PPT)) {
      e->RemoveAllSubItems();
      e->SetDefaultCommand(false);
    }
  }
  if (!active && !canTakeCharts) {
    // The quick access commands are a separate list that the removal from the panels does not
    // touch, so the id is taken out here too.
    std::vector<afx::CommandId> quick = bar->QuickAccessCommands();
    const auto end = std::remove(quick.begin(), quick.end(), static_cast<afx::CommandId>(cmd::ID_PUBLISH_PPT));
    // The list is set again only if the id was in it.
    if (end != quick.end()) {
      quick.erase(end, quick.end());
      bar->SetQuickAccessCommands(std::move(quick));
    }
  }
  bar->RecalcLayout();
}

void HideCheckForUpdates(afx::RibbonBar* bar) {
  // The layout is worked out only if something was removed.
  if (RemoveFromPanels(bar, cmd::ID_HELP_CHECK_UPDATES) > 0) bar->RecalcLayout();
}

void SetUpRibbon(afx::RibbonBar* bar, const RibbonSetUp& setUp) {
  if (!bar) return;
  InitShadowGallery(bar);
  InitBorderGalleries(bar);
  InitBevelGallery(bar);
  FillDateFormatMenu(bar, cmd::ID_RIBBON_CHART_DATE_FORMAT);
  FillDateFormatMenu(bar, cmd::ID_DATE_FORMAT);
  // Runs after the date menus are filled, so that entries added under an element are reworded as
  // well.
  ApplyEventWordingToRibbon(bar, setUp.eventsAreTasks);
  ConfigureSlideProgramCommands(bar, setUp.slideProgramVersion, setUp.slideAddinActive);
  if (setUp.hideCheckForUpdates) HideCheckForUpdates(bar);
  bar->RecalcLayout();
}

// ---- context tabs ----

void HideContextCategories(afx::RibbonBar* bar) {
  if (!bar) return;
  for (afx::CommandId id : kContextIds) bar->ShowContext(id, false);
}

void ShowContextCategory(afx::RibbonBar* bar, int contextId, CChartObject* object) {
  if (!bar) return;
  // Stays -1 when the wanted context is shown already; then neither the active tab nor the
  // controls change.
  int newlyShown = -1;
  for (int i = kFirstContextCategory; i < kFirstContextCategory + 12; ++i) {
    afx::RibbonCategory* category = bar->Category(i);
    // Missing categories and ordinary tabs within the range are skipped.
    if (!category || !category->ContextId()) continue;
    const afx::CommandId id = category->ContextId();
    if (contextId < 0 || id != static_cast<afx::CommandId>(contextId)) {
      // Only -1 sends the user back to the chart tab, and only from a tab about to be hidden; the
      // move comes before the hiding. When another context is wanted instead, its tab is activated
      // after the loop.
      if (contextId == -1 && bar->ActiveCategoryIndex() == i) ActivateRibbonCategory(bar, kChartCategory);
      bar->ShowContext(id, false);
    } else if (!bar->IsContextShown(id)) {
      bar->ShowContext(id, true);
      newlyShown = i;
    }
  }
  // A tab shown already stays as it is: the user's choice of tab holds.
  if (contextId >= 0 && newlyShown >= 0) {
    // The tab is activated only after the loop, when the other contexts have been hidden.
    ActivateRibbonCategory(bar, newlyShown);
    if (object) ShowShapeStyle(bar, *object);
  }
  bar->RecalcLayout();
}

// ---- selection mirror ----

int LineWidthCell(double width) {
  // The comparison is exact, so a width that differs slightly from a cell's counts as not found. A
  // width not found gives 0, and the gallery then shows its first cell, not an empty selection.
  for (int i = 0; i < 9; ++i)
    if (kLineWidthCells[i] == width) return i;
  return 0;
}

int LineStyleCell(int style) {
  // The bound must agree with the length of kLineStyleCells and with the check in ShowShapeStyle;
  // an unknown style gives cell 0.
  for (int i = 0; i < 6; ++i)
    if (kLineStyleCells[i] == style) return i;
  return 0;
}

int ShadowCell(int direction) {
  // An unknown direction also falls back to cell 0.
  for (int i = 0; i < 9; ++i)
    if (kShadowCells[i] == direction) return i;
  return 0;
}

int BevelCell(bool bevel) { return bevel ? 1 : 0; }

void ShowShapeStyle(afx::RibbonBar* bar, CChartObject& object) {
  if (!bar) return;
  if (auto color = object.GetProperty(PROP_LINE_COLOR).AsColor())
    ForEachOfClass<CKvnRibbonColorButton>(bar, cmd::ID_RIBBON_BORDER_COLOR, [&](CKvnRibbonColorButton& b) {
      b.SetChosenFill(CFillStyle(*color));
    });
  // Each value is held while it is read: the accessors point into it.
  const PropertyType widthValue = object.GetProperty(PROP_LINE_WIDTH);
  const PropertyType styleValue = object.GetProperty(PROP_LINE_STYLE);
  const PropertyType shadowValue = object.GetProperty(PROP_SHADOW_DIRECTION);
  const PropertyType fillValue = object.GetProperty(PROP_FILL);
  // A null here means the value is not held as a double; the gallery then keeps its selection. The
  // style, shadow and fill below follow the same rule for their kinds.
  if (const double* width = widthValue.AsDouble()) {
    // The number is copied so that the lambda holds its own value and not a pointer into the
    // property.
    const double w = *width;
    MirrorSelection(bar, cmd::ID_RIBBON_BORDER_WIDTH, LineWidthCell(w),
                    [w](int cell) { return cell < 9 && kLineWidthCells[cell] == w; });
  }
  if (const std::int32_t* style = styleValue.AsInt()) {
    const int s = *style;
    MirrorSelection(bar, cmd::ID_RIBBON_BORDER_STYLE, LineStyleCell(s),
                    [s](int cell) { return cell < 6 && kLineStyleCells[cell] == s; });
  }
  {
    const PropertyType bevel = object.GetProperty(PROP_FILL_FLAG);
    // The flag may be held as a boolean or as an integer, where only 1 means on, so 2 reads as
    // off. A value of any other kind reads as off too, which means this gallery is set on every
    // call, unlike the others.
    const bool on = bevel.AsBool() ? *bevel.AsBool() : (bevel.AsInt() && *bevel.AsInt() == 1);
    const int cell = BevelCell(on);
    ForEachOfClass<afx::RibbonGallery>(bar, cmd::ID_RIBBON_3D, [cell](afx::RibbonGallery& g) {
      if (g.SelectedItem() != cell) g.SelectItem(cell);
    });
  }
  if (const std::int32_t* direction = shadowValue.AsInt()) {
    const int d = *direction;
    MirrorSelection(bar, cmd::ID_RIBBON_SHADOW, ShadowCell(d),
                    [d](int cell) { return cell < 9 && kShadowCells[cell] == d; });
  }
  if (const tagFILL_STYLE* fill = fillValue.AsFill()) {
    // A color button shows one colour, so a gradient is shown by its first.
    const QColor first = ColorOf(fill->color1);
    for (afx::CommandId id : {static_cast<afx::CommandId>(cmd::ID_RIBBON_FILL),
                              static_cast<afx::CommandId>(cmd::ID_RIBBON_FLAG_EVENT_HEAD_FILL),
                              static_cast<afx::CommandId>(cmd::ID_RIBBON_FLAG_EVENT_BODY_FILL)})
      ForEachOfClass<CKvnRibbonColorButton>(bar, id, [&](CKvnRibbonColorButton& b) {
        if (b.Color() != first) b.SetColor(first);
      });
  }
}

// ---- palettes ----

const std::vector<CFillStyle>& StandardFills() {
  // Built on the first call and then shared; the order here is the order in which the fills are
  // listed.
  static const std::vector<CFillStyle> fills = {CFillStyle(RGB(255, 255, 255)), CFillStyle(RGB(0, 0, 0)),
                                                CFillStyle(RGB(255, 0, 0)),     CFillStyle(RGB(255, 255, 0)),
                                                CFillStyle(RGB(0, 255, 0)),     CFillStyle(RGB(0, 0, 255))};
  return fills;
}

void FillColorPalette(CKvnRibbonColorButton& button, const std::vector<CFillStyle>& themeFills, bool withGradients) {
  // The old groups go first, so that filling a button again replaces its palette.
  button.ClearPalette();
  const std::vector<CFillStyle>& standard = StandardFills();
  std::vector<CFillStyle> theme;
  // Keeps the first of equal fills and the order in which they came.
  auto add = [&theme](const CFillStyle& f) {
    if (std::find(theme.begin(), theme.end(), f) == theme.end()) theme.push_back(f);
  };
  for (const CFillStyle& fill : themeFills) {
    // Fills that are neither solid nor gradient are left out of the palette.
    if (fill.GetKind() == CFillStyle::SOLID) {
      add(fill);
    } else if (fill.GetKind() == CFillStyle::GRADIENT) {
      if (withGradients) {
        add(fill);
      } else {
        // Without gradients, a gradient gives its two end colours as solid fills. After a solid
        // red, a gradient from red to white adds only white, because red is there already.
        add(CFillStyle(static_cast<unsigned long>(fill.GetColor1())));
        add(CFillStyle(static_cast<unsigned long>(fill.GetColor2())));
      }
    }
  }
  if (!theme.empty()) button.AddFillGroup(theme, "Theme Colors");
  std::vector<CFillStyle> rest;
  // A standard colour that the theme has is listed only under the theme colours. If the theme has
  // all six, the standard group is left out.
  for (const CFillStyle& s : standard)
    if (std::find(theme.begin(), theme.end(), s) == theme.end()) rest.push_back(s);
  if (!rest.empty()) button.AddFillGroup(rest, "Standard Colors");
  button.SetMoreColorsLabel("More Colors");
  // Six columns put the full set of standard fills in one row.
  button.SetColumns(6);
}

void FillColorPalette(CKvnRibbonColorButton& button, const CReportEngine* engine, bool withGradients) {
  // Without an engine the button keeps the palette it has.
  if (!engine) return;
  FillColorPalette(button, engine->GetThemeFills(), withGradients);
}

void SetColorButtonPalette(afx::RibbonBar* bar, bool withGradients, const CReportEngine* engine, afx::CommandId id) {
  if (!bar || !engine) return;
  // The theme's fills are read once and used for each button with the id.
  const std::vector<CFillStyle> fills = engine->GetThemeFills();
  ForEachOfClass<CKvnRibbonColorButton>(bar, id,
                                        [&](CKvnRibbonColorButton& b) { FillColorPalette(b, fills, withGradients); });
}

void SetTextColorButtons(afx::RibbonBar* bar, const CFillStyle& firstFill, const CFillStyle& secondFill) {
  for (afx::CommandId id : {13873u, 14027u, 14071u, 14018u})
    ForEachOfClass<CKvnRibbonColorButton>(bar, id, [&](CKvnRibbonColorButton& b) { b.SetChosenFill(firstFill); });
  for (afx::CommandId id : {14038u, 14189u, 14021u})
    ForEachOfClass<CKvnRibbonColorButton>(bar, id, [&](CKvnRibbonColorButton& b) { b.SetChosenFill(secondFill); });
}

void ShowChronologyColumnsButton(afx::RibbonBar* bar, bool show) {
  if (!bar) return;
  // One element per category is looked at, and its visibility is set only when it differs. The
  // button keeps its place while hidden, so no new layout is asked for.
  for (int i = 0; i < bar->CategoryCount(); ++i)
    if (auto* button = dynamic_cast<CKvnRibbonButton*>(bar->Category(i)->FindById(cmd::ID_RIBBON_CHRONOLOGY_COLUMNS)))
      if (button->IsVisible() != show) button->SetVisible(show);
}

void AddSortByButton(afx::RibbonCategory& category) {
  if (category.Panels().empty()) return;
  afx::RibbonPanel& panel = *category.Panels().front();
  // A second call finds the button and adds nothing, so the category can be prepared repeatedly.
  for (const auto& e : panel.Elements())
    if (e->Id() == cmd::ID_RIBBON_SORT) return;
  auto button = std::make_unique<afx::RibbonButton>(cmd::ID_RIBBON_SORT, "Sort By");
  button->SetAlwaysLarge(true);
  button->SetDefaultCommand(false);
  // The button goes to index 3, or to the end of a shorter panel: with five elements it is
  // inserted at 3, with two at 2.
  panel.Insert(std::min<int>(3, static_cast<int>(panel.Elements().size())), std::move(button));
  // A category not yet in a ribbon has no layout to update.
  if (afx::RibbonBar* bar = category.Bar()) bar->RecalcLayout();
}

}  // namespace kvn::shell::RibbonContentHelper
