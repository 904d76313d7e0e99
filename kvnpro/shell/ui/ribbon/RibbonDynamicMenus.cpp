// The menus the ribbon fills from the document: date formats, timescale
// units, categories, columns, fields, the sort order and the themes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/FieldPart.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/CRibbonThemeButton.h"
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"
#include "kvnpro/shell/ui/ribbon/RibbonContentHelper.h"
#include "platform/afx/ribbon/RibbonCategory.h"
#include "platform/afx/ribbon/RibbonPopups.h"

namespace kvn::shell::RibbonContentHelper {

namespace {

// One row of the date or time part of a format menu. The menu entry made from it carries both the
// id, by which the handlers tell dates from times, and the format, which they compare and put
// together.
struct DateFormatItem {
  afx::CommandId id;
  const char* format;
  const char* text;  // null: today's date in the format
};

// Round brackets hold the separator between two parts, so "%d(/)%m(/)%Y" gives day, slash, month,
// slash, year. UpdateDateFormatItem compares these strings whole with the current date part, so a
// change to one, even in its trailing "( )%e( )%_", decides whether its entry is checked. The ids
// must stay inside kDateFormatIds.
const DateFormatItem kDateFormats[] = {
    {15100, "%d( )%b( )%Y( )%e( )%_", nullptr},   {15101, "%b( )%d( )%Y( )%e( )%_", nullptr},
    {15102, "%d(/)%m(/)%Y( )%e( )%_", nullptr},   {15103, "%m(/)%d(/)%Y( )%e( )%_", nullptr},
    {15104, "%d(/)%m(/)%y( )%e( )%_", nullptr},   {15105, "%m(/)%d(/)%y( )%e( )%_", nullptr},
    {15106, "%d(.)%m(.)%y( )%e( )%_", nullptr},   {15107, "%m(.)%d(.)%y( )%e( )%_", nullptr},
    {15108, "%Y(-)%m(-)%d( )%e( )%_", nullptr},   {15109, "%y(-)%m(-)%d( )%e( )%_", nullptr},
    {15110, "%#m(/)%d(/)%y( )%e( )%_", nullptr},  {15111, "%d(/)%#m(/)%y( )%e( )%_", nullptr},
    {15112, "%B( )%d(, )%Y( )%e( )%_", nullptr},  {15113, "%b( )%d(, )%Y( )%e( )%_", nullptr},
    {15114, "%d(-)%b(-)%y( )%e( )%_", nullptr},   {15115, "%d(-)%B(-)%y( )%e( )%_", nullptr},
    {15116, "%b( )%Y( )%e( )%_", nullptr},        {15117, "%B( )%Y( )%e( )%_", nullptr},
    {15118, "%Y( )%e( )%_", nullptr},             {15119, "%b( )%d( )%_", nullptr},
    {15120, "%d( )%b( )%_", nullptr},             {15121, "%_", "No Date"},
};

// These texts are fixed and not made by TodaySample. "No Time" has the empty format, so choosing
// it leaves just the date part. It must keep the last id of kTimeFormatIds, by which
// UpdateDateFormatItem knows it.
const DateFormatItem kTimeFormats[] = {
    {15195, "%#I(:)%M( )%p", "12:00 PM"}, {15196, "%#I(:)%M(:)%S( )%p", "12:00:00 PM"},
    {15197, "%H(:)%M", "24:00"},          {15198, "%H(:)%M(:)%S", "24:00:00"},
    {15199, "", "No Time"},
};

// A null bar, or a bar of another class, gives null; the callers then go without caches and
// rebuild their menu at each call.
CKvnRibbonBar* KvnBar(afx::RibbonBar* bar) { return dynamic_cast<CKvnRibbonBar*>(bar); }

// Every element with the id, in panels and menus.
std::vector<afx::RibbonElement*> AllWithId(afx::RibbonBar* bar, afx::CommandId id) {
  // A null bar gives an empty list, so a function that loops over the result does nothing without
  // a test of its own.
  return bar ? bar->FindAllById(id) : std::vector<afx::RibbonElement*>{};
}

// Adds an entry at position k of a menu whose range is capped: the entry
// takes first + k when that is inside the range, else it goes behind the
// menu's "More..." (with the range's first id: its own data says which it
// is). The entry is made by make(id).
class CappedMenu {
 public:
  // Keeps a reference to the button, which must outlive this object.
  CappedMenu(afx::RibbonElement& button, RibbonIdRange range) : m_button(button), m_range(range) {}
  // Places a pending "More..." for callers that add nothing after their entries. Where Finish was
  // called before, this second call finds nothing left to add.
  ~CappedMenu() { Finish(); }

  // k is the position in the source list, not a count of the entries added: an item the caller
  // skips leaves a gap in the ids and still uses up room in the range. make runs before Add
  // returns, so it may capture the caller's locals by reference.
  template <class Make>
  void Add(int k, Make&& make) {
    if (k >= 0 && k < m_range.Capacity()) {
      m_button.AddSubItem(make(m_range.first + static_cast<afx::CommandId>(k)));
      return;
    }
    // Made at the first entry past the cap, so a menu that fits its range gets no "More...".
    if (!m_more) m_more = std::make_unique<afx::RibbonMoreButton>();
    m_more->AddEntry(make(m_range.first));
  }
  // The "More..." entry goes last (before what the caller adds next).
  void Finish() {
    // The move leaves m_more null, which keeps a later Finish from adding the button twice.
    if (m_more) m_button.AddSubItem(std::move(m_more));
  }

 private:
  afx::RibbonElement& m_button;
  RibbonIdRange m_range;
  std::unique_ptr<afx::RibbonMoreButton> m_more;
};

std::unique_ptr<afx::RibbonElement> Label(const std::string& text) { return std::make_unique<afx::RibbonLabel>(text); }
std::unique_ptr<afx::RibbonElement> Separator() { return std::make_unique<afx::RibbonSeparator>(); }
std::unique_ptr<afx::RibbonElement> Plain(afx::CommandId id, const std::string& text) {
  return std::make_unique<afx::RibbonButton>(id, text);
}

// The columns in their own order (their places).
std::vector<CColumnMapColumn> OrderedColumns(const CColumnMap& columns) {
  // Works on copies, so the map keeps its own order. The sort is stable: columns that compare
  // equal stay in map order, and so the same map gives the same positions, from which the entry
  // ids are made.
  std::vector<CColumnMapColumn> out;
  out.reserve(columns.size());
  for (const auto& [property, column] : columns) out.push_back(column);
  std::stable_sort(out.begin(), out.end());
  return out;
}

// Everything the columns menu shows or would change: the whole map.
bool SameColumnMaps(const CColumnMap& a, const CColumnMap& b) {
  // With equal sizes the loop needs to test just one iterator against its end; the other steps
  // along with it.
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    const CColumnMapColumn& x = ia->second;
    const CColumnMapColumn& y = ib->second;
    // Compared field by field. A new column field that a menu shows has to be added here, or a
    // change to it would leave the old menu standing.
    if (ia->first != ib->first || x.m_nProperty != y.m_nProperty || x.m_nAfter != y.m_nAfter ||
        x.m_strName != y.m_strName || x.m_nColumn != y.m_nColumn || x.m_fScreenFraction != y.m_fScreenFraction ||
        x.m_fWidth != y.m_fWidth || x.m_bShown != y.m_bShown || x.m_nSortOrder != y.m_nSortOrder ||
        x.m_bMultiLine != y.m_bMultiLine || x.m_bSizable != y.m_bSizable)
      return false;
  }
  return true;
}

std::string FieldName(const CEventRecordDesc& fields, int property) {
  // The check must come before the cast: -1 would turn into 4294967295 as an index.
  if (property < 0) return {};
  const CEventFieldDesc* field = fields[static_cast<std::uint32_t>(property)];
  return field ? field->GetName() : std::string();
}

// Compares byte by byte. The casts to unsigned char are needed because tolower is undefined for
// negative values other than EOF, which a plain char can hold.
bool EqualNoCase(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string TodaySample(const char* format) {
  const BIGDATE today = BIGDATE::Today();
  char buffer[128];
  // The sample time 13:01:01 (stored form: each value plus one).
  FormatBigDateTime(format, buffer, sizeof buffer, today.year, today.month, today.day, 14, 2, 2);
  // The date formats end in separators, so a sample can end in blanks; they are cut so that the
  // entry's text ends with the date.
  std::string text = buffer;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

CRibbonFormatButton* FormatItem(afx::RibbonBar* bar, afx::CommandId id) {
  return dynamic_cast<CRibbonFormatButton*>(FindCommandElement(bar, id));
}

}  // namespace

// ---- date formats ----

void FillDateFormatMenu(afx::RibbonBar* bar, afx::CommandId id) {
  for (afx::RibbonElement* button : AllWithId(bar, id)) {
    // Only a menu that still holds the resource's placeholder.
    if (button->SubItems().size() != 1) continue;
    // The filled menu holds 29 entries (two labels, 22 dates and 5 times), so the size test skips
    // it on later calls, and its samples keep the date of the day it was filled.
    button->RemoveAllSubItems();
    button->AddSubItem(Label("Date"));
    for (const DateFormatItem& item : kDateFormats) {
      const std::string text = item.text ? item.text : afx::EscapeMenuText(TodaySample(item.format));
      button->AddSubItem(std::make_unique<CRibbonFormatButton>(item.id, text, item.format));
    }
    button->AddSubItem(Label("Time"));
    for (const DateFormatItem& item : kTimeFormats)
      button->AddSubItem(std::make_unique<CRibbonFormatButton>(item.id, item.text, item.format));
  }
}

void UpdateDateFormatItem(afx::RibbonBar* bar, afx::CCmdUI& ui, const std::string& currentFormat) {
  // The entry that asks comes first, since several menus can hold the same id; the search by id is
  // the fallback for a request that does not come from an element.
  afx::RibbonElement* e = GetRibbonButtonFromCmdUI(bar, ui);
  if (!e) e = FindCommandElement(bar, ui.Id());
  auto* item = dynamic_cast<CRibbonFormatButton*>(e);
  if (!item) {
    ui.Enable(false);
    return;
  }
  std::string datePart, timePart;
  // Both parts are needed even for a time item, because "No Time" depends on the date part as
  // well.
  SplitDateTimeFormat(currentFormat, datePart, timePart);
  if (kDateFormatIds.Contains(ui.Id())) {
    ui.SetCheck(item->GetFormat() == datePart ? 1 : 0);
    ui.Enable(true);
  } else if (kTimeFormatIds.Contains(ui.Id())) {
    ui.SetCheck(item->GetFormat() == timePart ? 1 : 0);
    const bool noTime = ui.Id() == kTimeFormatIds.last;
    // "No Time" is offered only beside a real date: with "No Date" ("%_") or an empty date part,
    // choosing it would leave nothing to show.
    ui.Enable(!noTime || (datePart != "%_" && !datePart.empty()));
  } else {
    ui.Enable(false);
  }
}

std::string ComposeDateFormat(afx::RibbonBar* bar, afx::CommandId id, const std::string& currentFormat) {
  const CRibbonFormatButton* item = FormatItem(bar, id);
  if (!item) return currentFormat;
  std::string datePart, timePart;
  SplitDateTimeFormat(currentFormat, datePart, timePart);
  // The date part stands first in a full format. Choosing 15120 while the time part is "%H(:)%M"
  // gives "%d( )%b( )%_%H(:)%M".
  if (kDateFormatIds.Contains(id)) return item->GetFormat() + timePart;
  if (kTimeFormatIds.Contains(id)) return datePart + item->GetFormat();
  return currentFormat;
}

// ---- timescale units ----

void UpdateTimescaleMenu(afx::RibbonBar* bar, int, int, bool isChronology) {
  static const char* const kUnits[] = {"Auto Scale", "Years", "Quarters", "Months", "Weeks",
                                       "Days",       "Hours", "Minutes",  "Seconds"};
  // The buttons themselves, taken first: a menu's own "Options..." entry has
  // the same id and goes when the menu is emptied.
  std::vector<afx::RibbonElement*> buttons;
  for (afx::RibbonElement* e : AllWithId(bar, cmd::ID_EDIT_DATERANGE))
    if (!e->Parent()) buttons.push_back(e);
  for (afx::RibbonElement* button : buttons) {
    if (isChronology) {
      // Once emptied, the button fails this test, so a further call for a chronology does not
      // reset it again.
      if (!button->SubItems().empty()) ResetRibbonMenuButton(*button);
    } else if (button->SubItems().empty()) {
      // The id follows from the place in kUnits, so "Months" gets first + 3; reordering the names
      // would change which unit an id stands for.
      for (int i = 0; i < 9; ++i) button->AddSubItem(Plain(kTimescaleUnitIds.first + i, kUnits[i]));
      button->AddSubItem(Separator());
      button->AddSubItem(Plain(cmd::ID_EDIT_DATERANGE, "Options..."));
    }
    button->SetDefaultCommand(false);
  }
}

// ---- categories ----

void UpdateCategoryMenus(const CategoryFills* fills, afx::RibbonBar* bar, const CCategoryList& categories,
                         const std::vector<CFillStyle>& themeFills) {
  if (!bar) return;
  if (CKvnRibbonBar* kvn = KvnBar(bar)) {
    auto& caches = kvn->Caches();
    // The caches belong to the bar and are shared by all callers: a call without fills after one
    // with fills does not match and rebuilds the menus in the names' style.
    const bool sameList = caches.categories && *caches.categories == categories;
    const bool sameFills = fills ? *fills == caches.categoryFills : caches.categoryFills.empty();
    if (sameList && sameFills) return;
    caches.categories = categories;
    caches.categoryFills = fills ? *fills : CategoryFills{};
  }
  ForEachElementWithID(bar, cmd::ID_EDIT_EDITCATEGORIES, [&](afx::RibbonCategory& tab, afx::RibbonPanel&,
                                                             afx::RibbonElement& button) {
    // Skips an entry inside a menu that has the same id, and a button of another class.
    if (button.Parent() || !dynamic_cast<CRibbonCategoriesButton*>(&button)) return;
    button.RemoveAllSubItems();
    // Decided for each tab: HOME lists names with "Rename..." and "Delete...", while other tabs
    // show colour buttons, provided there are fills to show.
    const bool home = EqualNoCase(tab.Name(), "HOME") || !fills;
    CappedMenu menu(button, kCategoryItemIds);
    int added = 0;
    // Adds category i at position i, so its id tells its index as long as it is inside the range.
    auto item = [&](int i) {
      const std::string name = categories[i].GetName();
      const std::string text = afx::EscapeMenuText(name.empty() ? std::string("Unassigned") : name);
      menu.Add(i, [&](afx::CommandId id) -> std::unique_ptr<afx::RibbonElement> {
        if (home) {
          auto b = std::make_unique<afx::RibbonButton>(id, text);
          b->SetDefaultCommand(false);
          b->AddSubItem(Plain(kRenameCategory, "Rename..."));
          b->AddSubItem(Plain(kDeleteCategory, "Delete..."));
          // "Rename..." and "Delete..." have the same ids under every category, so the index is
          // kept on the entry that holds them.
          b->SetData(i);
          return b;
        }
        // Category names are one whatever their letter case.
        CFillStyle fill;
        // The exact name is tried first, and the whole map is searched without regard to case only
        // when that fails. If neither finds the name, the fill stays as constructed.
        if (auto it = fills->find(name); it != fills->end()) {
          fill = it->second;
        } else {
          for (const auto& [other, f] : *fills)
            if (EqualNoCase(other, name.c_str())) {
              fill = f;
              break;
            }
        }
        auto b = std::make_unique<CKvnRibbonColorButton>(id, text, fill);
        b->AddSubItem(Plain(kCategoryGradient, "Gradient..."));
        FillColorPalette(*b, themeFills, true);
        b->SetDefaultCommand(false);
        // Only a solid fill is marked as chosen; for any other kind the palette gets no chosen
        // colour from here.
        if (fill.GetKind() == CFillStyle::SOLID) b->SetChosenFill(fill);
        // An entry without a name is the one shown as "Unassigned"; it can be coloured but offers
        // no renaming or deleting.
        if (!name.empty()) {
          b->AddSubItem(Separator());
          b->AddSubItem(Plain(kRenameCategory, "Rename..."));
          b->AddSubItem(Plain(kDeleteCategory, "Delete..."));
        }
        b->SetData(i);
        return b;
      });
      ++added;
    };
    // Category 0 is left for the end, and nameless ones are skipped without renumbering. With
    // categories 0 to 3 and 2 nameless, the entries take first + 1 and first + 3, then first + 0
    // where "Unassigned" is shown.
    for (int i = 1; i < categories.Length(); ++i)
      if (!categories[i].GetName().empty()) item(i);
    if (fills && !home && categories.Length() > 0) item(0);
    // Called by hand so that "More..." stands before the separator and "New..." added below; the
    // destructor would put it after them.
    menu.Finish();
    if (!(fills && !home)) {
      // Without categories "New..." stands alone, with no separator above it.
      if (added > 0) button.AddSubItem(Separator());
      button.AddSubItem(Plain(kNewCategory, "New..."));
    }
  });
  bar->RecalcLayout();
}

void UpdateCategoryButton(afx::RibbonBar* bar, const CCategoryList* categories) {
  if (!bar || !categories) return;
  for (afx::RibbonElement* button : AllWithId(bar, cmd::ID_EDIT_SELECTCATEGORY)) {
    button->RemoveAllSubItems();
    CappedMenu menu(*button, kSelectCategoryIds);
    for (int i = 0; i < categories->Length(); ++i) {
      // Entry 0 reads "Unassigned" whatever name the list holds for it.
      const std::string name = i == 0 ? std::string("Unassigned") : (*categories)[i].GetName();
      menu.Add(i, [&](afx::CommandId id) {
        auto b = Plain(id, afx::EscapeMenuText(name));
        b->SetData(i);
        return b;
      });
    }
    menu.Finish();
    button->SetDefaultCommand(false);
  }
}

// ---- columns and fields ----

void UpdateColumnsMenu(const CColumnMap& columns, afx::RibbonBar* bar) {
  if (!bar) return;
  if (CKvnRibbonBar* kvn = KvnBar(bar)) {
    auto& cached = kvn->Caches().columns;
    // The whole map is compared, not just the titles, so a change of width or visibility also
    // rebuilds the menu.
    if (cached && SameColumnMaps(*cached, columns)) return;
    cached = columns;
  }
  for (afx::RibbonElement* button : AllWithId(bar, cmd::ID_COLUMN_SHOW)) {
    button->RemoveAllSubItems();
    CappedMenu menu(*button, kColumnsIds);
    int k = 0;
    // Map order; an untitled column gets no entry but keeps its number.
    for (const auto& [property, column] : columns) {
      if (!column.m_strName.empty()) {
        const std::string text = afx::EscapeMenuText(column.m_strName);
        menu.Add(k, [&](afx::CommandId id) {
          // The item gets k besides its id, because past the cap the id is the range's first for
          // every entry. With three columns and the second untitled, the ids are first and first +
          // 2.
          return std::make_unique<CRibbonColumnItem>(id, text, column.m_nProperty, k);
        });
      }
      ++k;
    }
  }
}

void UpdateFieldMenu(const CColumnMap& columns, afx::RibbonBar* bar, const CEventRecordDesc& fields) {
  if (!bar) return;
  if (CKvnRibbonBar* kvn = KvnBar(bar)) {
    auto& caches = kvn->Caches();
    // Both must match: the columns give the order of the entries, the record gives their names.
    if (caches.fieldColumns && caches.fieldRecord && SameColumnMaps(*caches.fieldColumns, columns) &&
        *caches.fieldRecord == fields)
      return;
    caches.fieldColumns = columns;
    caches.fieldRecord = fields;
  }
  const std::vector<CColumnMapColumn> ordered = OrderedColumns(columns);
  const CEventFieldDesc* idField = fields.GetIdField();
  for (afx::RibbonElement* button : AllWithId(bar, cmd::ID_RIBBON_CAPTIONS)) {
    button->RemoveAllSubItems();
    CappedMenu menu(*button, kShowFieldsIds);
    // k counts nameless fields too, so an entry's id tells its place among the ordered columns.
    for (std::size_t k = 0; k < ordered.size(); ++k) {
      const int property = ordered[k].m_nProperty;
      const std::string name = FieldName(fields, property);
      if (name.empty()) continue;
      std::string leadIn = "\n";
      // The lead-in is the text a field part carries in front of its value; a new line is the
      // default. The fixed properties are tested before the id field, so they win if the id field
      // is one of them.
      if (property == 14 || property == 4 || property == 16)
        leadIn = " ";
      else if (property == 15)
        leadIn = " - ";
      else if (idField && static_cast<int>(idField->Uid()) == property)
        leadIn = "";
      const FieldPart part(leadIn, static_cast<std::uint32_t>(property), 0);
      const std::string text = afx::EscapeMenuText(name);
      menu.Add(static_cast<int>(k),
               [&](afx::CommandId id) { return std::make_unique<CRibbonCaptionButton>(id, text, part); });
    }
  }
}

void BuildSortByMenu(afx::RibbonElement& button, const CEventRecordDesc& fields, std::intptr_t cacheKey, int flags,
                     const CColumnMap& columns) {
  CKvnRibbonBar* kvn = KvnBar(button.Bar());
  if (kvn) {
    auto& caches = kvn->Caches();
    // One record serves the menus of all keys. When it changes, the columns remembered for every
    // key are dropped, so each menu is rebuilt at its next call.
    if (!caches.sortRecord || *caches.sortRecord != fields) {
      caches.sortColumns.clear();
      caches.sortRecord = fields;
    }
    // A menu with at most one entry is taken as not yet built and is filled whatever the cache
    // says.
    if (!(flags & kSortRebuild) && button.SubItems().size() > 1) {
      auto it = caches.sortColumns.find(cacheKey);
      // Only the columns' order counts here: a change of width keeps the menu.
      if (it != caches.sortColumns.end() && it->second.CompareOrder(columns)) return;
    }
    caches.sortColumns[cacheKey] = columns;
  }
  // With kSortKeepItems the new entries go behind those already there.
  if (!(flags & kSortKeepItems)) button.RemoveAllSubItems();
  const std::vector<CColumnMapColumn> ordered = OrderedColumns(columns);
  {
    // The block ends the menu's life here, so that "More..." comes before "Event List order" and
    // the order entries.
    CappedMenu menu(button, kSortByIds);
    for (std::size_t k = 0; k < ordered.size(); ++k) {
      const CColumnMapColumn& c = ordered[k];
      if (c.m_strName.empty() || !(c.isVisible() || (flags & kSortHidden))) continue;
      // Property 19 is listed only while its column is visible, even when kSortHidden asks for
      // hidden columns.
      if (c.m_nProperty == 19 && !c.isVisible()) continue;
      const FieldPart part(" - ", static_cast<std::uint32_t>(c.m_nProperty), 0);
      const std::string text = afx::EscapeMenuText(c.m_strName);
      menu.Add(static_cast<int>(k),
               [&](afx::CommandId id) { return std::make_unique<CRibbonCaptionButton>(id, text, part); });
    }
  }
  if (flags & kSortEventListOrder) {
    const bool tasks = kvn && kvn->EventsAreTasks();
    // Uses an id of its own outside the capped positions. Without a CKvnRibbonBar the event
    // wording is taken.
    button.AddSubItem(std::make_unique<CRibbonCaptionButton>(
        kSortByEventListOrder, AdjustEventWording("Event List order", tasks), FieldPart(" - ", 18, 0)));
  }
  if (!(flags & kSortNoOrder)) {
    button.AddSubItem(Label("Order"));
    button.AddSubItem(Plain(kSortAscending, "Ascending"));
    button.AddSubItem(Plain(kSortDescending, "Descending"));
  }
}

// ---- themes ----

void FillThemeGallery(afx::RibbonBar* bar, const std::vector<RibbonThemeEntry>& themes,
                      const std::vector<RibbonChartEntry>& charts) {
  for (afx::RibbonElement* e : AllWithId(bar, cmd::ID_RIBBON_THEMES)) {
    auto* button = dynamic_cast<CRibbonThemeButton*>(e);
    if (!button) continue;
    button->RemoveAllSubItems();
    // Each heading is placed once, before the first theme of its group, so the list must come
    // grouped: default, recently used, then the rest. A recently used theme after the others would
    // stand under "All Themes".
    bool defaultLabel = false, recentLabel = false, allLabel = false;
    CappedMenu menu(*button, kThemeGalleryIds);
    for (std::size_t i = 0; i < themes.size(); ++i) {
      const RibbonThemeEntry& t = themes[i];
      // Must be the same test as in CappedMenu::Add; otherwise a heading could stand in the menu
      // while its themes are behind "More...".
      const bool inMenu = static_cast<int>(i) < kThemeGalleryIds.Capacity();
      // The headings stand among the entries the menu shows.
      if (inMenu) {
        if (t.isDefault && !defaultLabel) {
          button->AddSubItem(Label("Default"));
          defaultLabel = true;
        } else if (!t.isDefault && t.recentlyUsed && !recentLabel) {
          button->AddSubItem(Label("Most Recently Used"));
          recentLabel = true;
        } else if (!t.isDefault && !t.recentlyUsed && !allLabel) {
          // The charts go in just before "All Themes", and only when there are at least two.
          if (charts.size() >= 2) {
            button->AddSubItem(Label("Current Timeline Charts"));
            // This menu ends with the block, so the charts' own "More..." comes before the "All
            // Themes" label.
            CappedMenu chartMenu(*button, kThemableChartIds);
            for (std::size_t c = 0; c < charts.size(); ++c) {
              const std::string text = afx::EscapeMenuText(charts[c].name);
              const int index = charts[c].index;
              chartMenu.Add(static_cast<int>(c),
                            [&](afx::CommandId id) { return std::make_unique<CRibbonChartItem>(id, text, index); });
            }
          }
          button->AddSubItem(Label("All Themes"));
          allLabel = true;
        }
      }
      const std::string text = afx::EscapeMenuText(t.name);
      // The entry carries its list position and path, which still tell it apart behind "More...",
      // where the ids are alike.
      menu.Add(static_cast<int>(i), [&](afx::CommandId id) {
        return std::make_unique<CRibbonThemeItem>(id, text, static_cast<int>(i), t.path);
      });
    }
  }
}

void FillThemeMenu(const std::vector<RibbonThemeEntry>& themes, afx::CommandId base, afx::RibbonElement& button) {
  button.RemoveAllSubItems();
  // Covers 250 ids, base included, so the bases of two menus must lie at least 250 apart.
  const RibbonIdRange range{base, base + 249};
  CappedMenu menu(button, range);
  for (std::size_t i = 0; i < themes.size(); ++i) {
    const RibbonThemeEntry& t = themes[i];
    if (t.isDefault || t.recentlyUsed) continue;
    const std::string text = afx::EscapeMenuText(t.name);
    // The id follows the place in the whole list: after one default and two recently used themes,
    // the first entry here gets base + 3. The skipped themes count towards the cap too.
    menu.Add(static_cast<int>(i), [&](afx::CommandId id) {
      return std::make_unique<CRibbonThemeItem>(id, text, static_cast<int>(i), t.path);
    });
  }
}

void UpdateThemeMenus(afx::RibbonBar* bar, const std::vector<RibbonThemeEntry>& themes,
                      const std::vector<RibbonChartEntry>& charts) {
  if (!bar) return;
  FillThemeGallery(bar, themes, charts);
  const std::pair<afx::CommandId, RibbonIdRange> menus[] = {{cmd::ID_RIBBON_THEME_REMOVE, kThemeRemoveIds},
                                                            {cmd::ID_RIBBON_THEME_EXPORT, kThemeExportIds},
                                                            {cmd::ID_RIBBON_THEME_EMAIL, kThemeEmailIds},
                                                            {cmd::ID_RIBBON_THEMES_DEF, kThemeDefaultIds}};
  for (const auto& [id, range] : menus)
    for (afx::RibbonElement* button : AllWithId(bar, id)) FillThemeMenu(themes, range.first, *button);
  // Laid out once, after the gallery and the four menus are filled.
  bar->RecalcLayout();
}

}  // namespace kvn::shell::RibbonContentHelper
