// The menus filled from the document: date formats, timescale units,
// categories, columns, fields, sort order and themes, each within its range
// of ids and with its entries carrying what they stand for.
#include <QMenu>

#include "kvnlib/model/CCategoryList.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/CRibbonThemeButton.h"
#include "kvnpro/shell/ui/ribbon/RibbonButtons.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"
#include "platform/afx/ribbon/RibbonPanelArea.h"
#include "platform/afx/ribbon/RibbonPopups.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;
using namespace kvn::shell;

// Each test calls a helper that fills menus and then reads the elements straight from the bar;
// only the tests that open a popup or click need the bar shown.
class DocumentMenus : public ProgramRibbonTest {
 protected:
  void SetUp() override {
    ProgramRibbonTest::SetUp();
    helper::SetUpRibbon(bar.get(), RibbonSetUp{});
  }
  // Searches one category by its index, descending into menus. The same id can stand on several
  // tabs, so the index decides which copy a test looks at.
  afx::RibbonElement* In(int category, afx::CommandId id) { return bar->Category(category)->FindById(id); }
  // The ids and texts of a menu's entries that send commands.
  static std::vector<afx::CommandId> Ids(const afx::RibbonElement& menu) {
    // Headings and the "More..." button send no command and are left out, so positions in this
    // list can differ from positions in SubItems().
    std::vector<afx::CommandId> out;
    for (const auto& e : menu.SubItems())
      if (e->SendsCommand()) out.push_back(e->Id());
    return out;
  }
  // Null when the menu has no overflow button, which is why callers assert the result before
  // reading its entries.
  static const afx::RibbonMoreButton* More(const afx::RibbonElement& menu) {
    for (const auto& e : menu.SubItems())
      if (auto* more = dynamic_cast<const afx::RibbonMoreButton*>(e.get())) return more;
    return nullptr;
  }
  // Builds columns with the properties 1000, 1001 and so on. The map is keyed by property, so its
  // order is the order of creation and column i is found at map index i.
  static CColumnMap Columns(int count, bool placed = true) {
    CColumnMap map;
    for (int i = 0; i < count; ++i) {
      CColumnMapColumn c;
      c.m_nProperty = 1000 + i;
      c.m_strName = "Field " + std::to_string(i);
      // Placed columns stand in map order; the others all share the one value for having no place,
      // which leaves map order as the only way to tell them apart.
      c.m_nColumn = placed ? i : CColumnMapColumn::kNoPlace;
      c.m_bShown = 1;
      c.m_fWidth = 100;
      map[c.m_nProperty] = c;
    }
    return map;
  }
  // Takes name and property from the map itself, so every field has its matching column.
  static CEventRecordDesc Fields(const CColumnMap& columns) {
    CEventRecordDesc desc;
    for (const auto& [property, column] : columns) desc.Add(CEventFieldDesc(column.m_strName.c_str(), property));
    return desc;
  }
  // Init() puts the unassigned category at index 0, so the named ones start at 1 and "Category i"
  // has index i. The list is thus one longer than the number asked for.
  static CCategoryList Categories(int named) {
    CCategoryList list;
    list.Init();
    for (int i = 1; i <= named; ++i) list.Add(CCategory(("Category " + std::to_string(i)).c_str()), -1);
    return list;
  }
};

// The range 13207 to 13257 has 51 ids, for the category indexes 0 to 50. Of 60 categories the
// indexes 51 to 59 remain, which are the nine entries behind "More...".
TEST_F(DocumentMenus, SixtyCategoriesGiveFiftyOneEntriesAndTheRestBehindMore) {
  const CCategoryList list = Categories(59);
  ASSERT_EQ(list.Length(), 60);
  helper::UpdateCategoryButton(bar.get(), &list);
  afx::RibbonElement* select = In(1, 12926);
  ASSERT_NE(select, nullptr);
  const std::vector<afx::CommandId> ids = Ids(*select);
  ASSERT_EQ(ids.size(), 51u);
  EXPECT_EQ(ids.front(), 13207u);
  EXPECT_EQ(ids.back(), 13257u);
  EXPECT_EQ(select->SubItems()[0]->Text(), "Unassigned");
  EXPECT_EQ(select->SubItems()[50]->Text(), "Category 50");
  const afx::RibbonMoreButton* more = More(*select);
  ASSERT_NE(more, nullptr);
  ASSERT_EQ(more->Entries().size(), 9u);
  // The entries behind "More..." stay inside the range and say which
  // category they are.
  EXPECT_EQ(more->Entries()[8]->Id(), 13207u);
  // Entry 8 is category 51 + 8 = 59. Its own id would have been 13266, past the range, so it
  // shares the id 13207 and the data alone tells the handler which category is meant.
  EXPECT_EQ(more->Entries()[8]->Data(), 59);
  EXPECT_EQ(more->Entries()[8]->Text(), "Category 59");
}

// A format has a date part that ends with "%_" and a time part after it. Choosing a date item
// replaces the text up to and including the mark, choosing a time item replaces what follows it.
TEST_F(DocumentMenus, NoDateAndTheTimeItemsReplaceOnlyTheirPartOfTheFormat) {
  // The format items are looked up on the active tab, so the tab with the date format menu has to
  // be active before anything is composed.
  Activate(3);
  const std::string current = std::string("%b( )%d( )%Y( )%e( )%_") + "%#I(:)%M( )%p";
  // The format of 15101 followed by that of 15195.
  EXPECT_EQ(helper::ComposeDateFormat(bar.get(), 15121, current), std::string("%_") + "%#I(:)%M( )%p");
  EXPECT_EQ(helper::ComposeDateFormat(bar.get(), 15195, "%d( )%b( )%Y( )%e( )%_%H(:)%M"),
            std::string("%d( )%b( )%Y( )%e( )%_") + "%#I(:)%M( )%p");
  // 15199 is "No Time": the date part stays with its closing "%_", so that a time chosen later
  // still finds where to go.
  EXPECT_EQ(helper::ComposeDateFormat(bar.get(), 15199, current), "%b( )%d( )%Y( )%e( )%_");
  EXPECT_EQ(helper::ComposeDateFormat(bar.get(), 15100, current), std::string("%d( )%b( )%Y( )%e( )%_") +
                                                                      "%#I(:)%M( )%p");
  // An id with no format item leaves the format as it is.
  EXPECT_EQ(helper::ComposeDateFormat(bar.get(), 15150, current), current);

  // After "No Date": it is checked and "No Time" cannot be chosen.
  const std::string noDate = "%_%#I(:)%M( )%p";
  struct Item {
    afx::CommandId id;
    bool checked;
    bool enabled;
  };
  // Runs the update handler on a fresh command state for one id and returns what it decided, with
  // the fixed format that has a time but no date.
  auto decide = [&](afx::CommandId id) {
    afx::CCmdUI ui(id);
    helper::UpdateDateFormatItem(bar.get(), ui, noDate);
    return Item{id, ui.Check() == 1, ui.Enabled()};
  };
  // 15121 is "No Date" and 15195 the time in use, so both are checked. 15199 is disabled because
  // taking away the time as well would leave nothing to show; the other dates and times stay open
  // to choice.
  for (const Item& want : {Item{15121, true, true}, Item{15101, false, true}, Item{15195, true, true},
                           Item{15199, false, false}, Item{15197, false, true}}) {
    const Item got = decide(want.id);
    EXPECT_EQ(got.checked, want.checked) << want.id;
    EXPECT_EQ(got.enabled, want.enabled) << want.id;
  }
  // Outside the tab that holds the items there is nothing to decide by.
  Activate(1);
  // Tab 1 carries the same item inside its menu 15621, so the case without any items is tried on
  // tab 2.
  ASSERT_EQ(In(1, 15121), In(1, 15621)->FindById(15121));
  Activate(2);
  EXPECT_FALSE(decide(15121).enabled);
}

// Position 0 is the heading "Date", 1 to 21 are the formats from id 15100, and 22 is "No Date"
// with 15100 + 21 = 15121. Position 23 is the heading "Time", and 24 to 28 are the five time
// items, 15195 to 15199.
TEST_F(DocumentMenus, TheDateFormatMenuHoldsTodayInEveryFormatAndTheFixedTimes) {
  afx::RibbonElement* menu = In(3, 13943);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->SubItems().size(), 29u);
  EXPECT_EQ(menu->SubItems()[0]->Text(), "Date");
  auto* first = dynamic_cast<CRibbonFormatButton*>(menu->SubItems()[1].get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Id(), 15100u);
  EXPECT_EQ(first->GetFormat(), "%d( )%b( )%Y( )%e( )%_");
  EXPECT_FALSE(first->Text().empty());
  EXPECT_EQ(menu->SubItems()[22]->Text(), "No Date");
  EXPECT_EQ(menu->SubItems()[23]->Text(), "Time");
  EXPECT_EQ(menu->SubItems()[24]->Text(), "12:00 PM");
  EXPECT_EQ(menu->SubItems()[28]->Text(), "No Time");
  EXPECT_EQ(static_cast<CRibbonFormatButton*>(menu->SubItems()[28].get())->GetFormat(), "");
  // A menu filled already is left alone.
  helper::FillDateFormatMenu(bar.get(), 13943);
  // A second fill that did not notice the existing entries would append to them and raise the
  // count above 29.
  EXPECT_EQ(menu->SubItems().size(), 29u);
}

// The columns menu depends on the whole map, widths included, while the sort menu depends on the
// fields and their order. Rebuilding is seen by whether the first entry is still the same object.
TEST_F(DocumentMenus, AColumnMapChangedOnlyInWidthRebuildsColumnsButNotSortBy) {
  const CColumnMap columns = Columns(5);
  const CEventRecordDesc fields = Fields(columns);
  afx::RibbonElement* sort = In(1, 15622);
  afx::RibbonElement* shown = In(1, 15518);
  helper::UpdateColumnsMenu(columns, bar.get());
  helper::BuildSortByMenu(*sort, fields, 1, helper::kSortEventListOrder, columns);
  // These pointers serve as identities and are only compared, because a rebuild can destroy the
  // entries they point to.
  const afx::RibbonElement* columnEntry = shown->SubItems().front().get();
  const afx::RibbonElement* sortEntry = sort->SubItems().front().get();
  CColumnMap wider = columns;
  wider.begin()->second.m_fWidth = 180;
  helper::UpdateColumnsMenu(wider, bar.get());
  helper::BuildSortByMenu(*sort, fields, 1, helper::kSortEventListOrder, wider);
  EXPECT_NE(shown->SubItems().front().get(), columnEntry);
  EXPECT_EQ(sort->SubItems().front().get(), sortEntry);
  // The same map again: the columns menu stays too.
  columnEntry = shown->SubItems().front().get();
  helper::UpdateColumnsMenu(wider, bar.get());
  EXPECT_EQ(shown->SubItems().front().get(), columnEntry);
  // A new order rebuilds the sort menu.
  CColumnMap moved = wider;
  // Exchanges the places of the first two columns and leaves names and widths alone, so the order
  // is the one thing that differs from the last build.
  std::swap(moved.begin()->second.m_nColumn, std::next(moved.begin())->second.m_nColumn);
  helper::BuildSortByMenu(*sort, fields, 1, helper::kSortEventListOrder, moved);
  EXPECT_NE(sort->SubItems().front().get(), sortEntry);
  // Its entries: the columns, "Event List order", the order.
  const std::vector<afx::CommandId> ids = Ids(*sort);
  // Five columns, then "Event List order" and the two sort directions make eight.
  ASSERT_EQ(ids.size(), 8u);
  EXPECT_EQ(ids[5], 14999u);
  EXPECT_EQ(ids[6], 16111u);
  EXPECT_EQ(ids[7], 16112u);
  auto* caption = dynamic_cast<CRibbonCaptionButton*>(sort->SubItems()[5].get());
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetFieldPart().m_Uid, 18u);
}

// Every menu gets more items than its range has ids. An id past the end would run some other
// command, so the surplus has to go behind "More...".
TEST_F(DocumentMenus, RunTimeIdsNeverLeaveTheirRanges) {
  struct Range {
    afx::CommandId first, last;
  };
  // The fixed entries besides the range: "Event List order", the sort
  // order, "New...".
  const std::set<afx::CommandId> fixed{14999, 16111, 16112, 15629};
  // Checks the direct entries of the menu; those that send no command, such as headings, may carry
  // any id.
  auto within = [&fixed](const afx::RibbonElement& menu, Range r) {
    for (const auto& e : menu.SubItems())
      if (e->SendsCommand() && (e->Id() < r.first || e->Id() > r.last) && !fixed.count(e->Id())) return false;
    return true;
  };
  const CColumnMap many = Columns(150);
  const CEventRecordDesc fields = Fields(many);
  afx::RibbonElement* sort = In(1, 15622);
  helper::BuildSortByMenu(*sort, fields, 7, helper::kSortEventListOrder, many);
  EXPECT_TRUE(within(*sort, {14900, 14998}));
  // 14900 to 14998 are 99 ids, and three fixed entries come on top. Of the 150 fields 51 are left
  // over for "More...".
  EXPECT_EQ(Ids(*sort).size(), 99u + 3u);
  ASSERT_NE(More(*sort), nullptr);
  EXPECT_EQ(More(*sort)->Entries().size(), 51u);

  helper::UpdateFieldMenu(many, bar.get(), fields);
  afx::RibbonElement* captions = In(12, 13928);
  ASSERT_NE(captions, nullptr);
  EXPECT_TRUE(within(*captions, {15000, 15099}));
  // 15000 to 15099 are 100 ids, so 50 of the 150 fields overflow.
  EXPECT_EQ(Ids(*captions).size(), 100u);
  EXPECT_EQ(More(*captions)->Entries().size(), 50u);

  // Columns without a place (the least position there is) count in map
  // order, and never reach the category commands.
  helper::UpdateColumnsMenu(Columns(120, false), bar.get());
  afx::RibbonElement* shown = In(1, 15518);
  EXPECT_TRUE(within(*shown, {15519, 15619}));
  // 15519 to 15619 are 101 ids, so the first 101 of the 120 columns get an entry of their own.
  EXPECT_EQ(Ids(*shown).size(), 101u);
  auto* lastColumn = dynamic_cast<CRibbonColumnItem*>(shown->SubItems()[100].get());
  ASSERT_NE(lastColumn, nullptr);
  // The last direct entry is map index 100, and its property is 1000 + 100 = 1100; the shared
  // missing place has not disturbed the order.
  EXPECT_EQ(lastColumn->MapIndex(), 100);
  EXPECT_EQ(lastColumn->Property(), 1100);

  const CCategoryList list = Categories(300);
  helper::UpdateCategoryMenus(nullptr, bar.get(), list, {});
  afx::RibbonElement* names = In(1, 12927);
  EXPECT_TRUE(within(*names, {15750, 15999}));
  ASSERT_NE(More(*names), nullptr);
  // The ids 15750 to 15999 cover the indexes 0 to 249. Index 0 is the unassigned category, which
  // this menu leaves out, so the named ones from 250 to 300 overflow, 51 in all.
  EXPECT_EQ(More(*names)->Entries().size(), 51u);
  EXPECT_EQ(names->SubItems().back()->Id(), 15629u);  // "New..."
}

// A single "&" in a menu text marks the next letter as its shortcut, so names typed by the user
// have it doubled. DisplayText() gives the name back with one "&".
TEST_F(DocumentMenus, UserTextsAreEscapedForMenus) {
  CCategoryList list;
  list.Init();
  list.Add(CCategory("R&D"), -1);
  helper::UpdateCategoryButton(bar.get(), &list);
  afx::RibbonElement* select = In(1, 12926);
  ASSERT_EQ(select->SubItems().size(), 2u);
  EXPECT_EQ(select->SubItems()[1]->Text(), "R&&D");
  EXPECT_EQ(select->SubItems()[1]->DisplayText(), QStringLiteral("R&D"));
  // Shown in a menu, "&&" is one "&" and no letter is underlined.
  ShowBar();
  bar->OpenPopup(*In(1, 14209), bar->mapToGlobal(QPoint(0, 0)));
  // The submenu is found by its object name, which is the command id written as a number.
  QMenu* sub = OpenMenu() ? OpenMenu()->findChild<QMenu*>(QString::number(12926)) : nullptr;
  ASSERT_NE(sub, nullptr);
  // 13207 is the unassigned category at index 0, so "R&D" at index 1 has 13208.
  QAction* entry = MenuEntry(sub, 13208);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "R&&D");
  // Qt derives the icon text from the entry's text with the shortcut marks resolved, which makes
  // it a check of what the user reads.
  EXPECT_EQ(entry->iconText(), "R&D");
}

// The last argument says whether the view is a chronology. If it is not, the button opens a menu
// of units that ends with its own command 13346; if it is, the menu is emptied and a click sends
// 13346 directly.
TEST_F(DocumentMenus, ChronologiesShowTimescaleOptionsAsAPlainButton) {
  afx::RibbonElement* options = In(4, 13346);
  helper::UpdateTimescaleMenu(bar.get(), 0, 0, false);
  ASSERT_EQ(options->SubItems().size(), 11u);
  EXPECT_EQ(options->SubItems()[0]->Id(), 12954u);
  EXPECT_EQ(options->SubItems()[8]->Text(), "Seconds");
  EXPECT_EQ(options->SubItems()[10]->Id(), 13346u);
  EXPECT_FALSE(options->DefaultCommand());
  // Again: the items stay.
  const afx::RibbonElement* first = options->SubItems()[0].get();
  // Only the second argument differs from the first call, and that does not rebuild the entries.
  helper::UpdateTimescaleMenu(bar.get(), 3, 0, false);
  EXPECT_EQ(options->SubItems()[0].get(), first);
  helper::UpdateTimescaleMenu(bar.get(), 0, 0, true);
  EXPECT_TRUE(options->SubItems().empty());
  EXPECT_FALSE(options->HasMenu());
  // A click runs the command itself.
  ShowBar();
  // The options button is on tab 4, which has to be active for its rectangle to be a place one can
  // click.
  Activate(4);
  QTest::mouseClick(bar->PanelArea(), Qt::LeftButton, {}, bar->PanelArea()->ToArea(options->Rect()).center());
  EXPECT_EQ(target->ran, std::vector<afx::CommandId>{13346});
}

TEST_F(DocumentMenus, CategoriesOfOneNameShowOneColourInTheColourMenus) {
  CCategoryList list;
  list.Init();
  list.Add(CCategory("work"), -1);
  list.Add(CCategory("Home"), -1);
  const CFillStyle teal(RGB(0, 128, 128));
  // The fill is stored under "WORK" while the list says "work": names are matched without regard
  // to case, so the category still gets teal.
  CategoryFills fills{{"WORK", teal}, {"Home", CFillStyle(RGB(255, 0, 0))}};
  helper::UpdateCategoryMenus(&fills, bar.get(), list, {teal});
  // An entry's id is 15750 plus the category's index. The named ones have 15751 and 15752, and the
  // unassigned one at index 0 comes last with 15750, so the id order is not the menu order.
  for (int tab : {3, 19}) {
    afx::RibbonElement* colors = In(tab, 12927);
    ASSERT_NE(colors, nullptr);
    // The categories, then the unassigned one last; no "New...".
    ASSERT_EQ(Ids(*colors), (std::vector<afx::CommandId>{15751, 15752, 15750}));
    auto* work = dynamic_cast<CKvnRibbonColorButton*>(colors->SubItems()[0].get());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->GetChosenFill(), teal) << tab;
    EXPECT_EQ(work->Data(), 1);
    EXPECT_EQ(work->SubItems().front()->Id(), 15633u);
    EXPECT_EQ(colors->SubItems()[2]->Text(), "Unassigned");
  }
  // HOME names them with Rename and Delete, and offers "New...".
  afx::RibbonElement* names = In(1, 12927);
  // This menu leaves out the unassigned category, so 15750 is absent here, and 15629 for "New..."
  // closes the list.
  EXPECT_EQ(Ids(*names), (std::vector<afx::CommandId>{15751, 15752, 15629}));
  EXPECT_EQ(Ids(*names->SubItems()[0]), (std::vector<afx::CommandId>{15630, 15631}));
  // The same list and fills again build nothing.
  const afx::RibbonElement* entry = In(3, 12927)->SubItems()[0].get();
  // Equal input has to keep the entries as they are, which the unchanged address of the first one
  // shows.
  helper::UpdateCategoryMenus(&fills, bar.get(), list, {teal});
  EXPECT_EQ(In(3, 12927)->SubItems()[0].get(), entry);
}

// The list holds 302 themes: the default one, the recent one and 300 more. The gallery takes 250
// of them with the ids 3000 to 3249, and 52 go behind "More...". A section for the timeline's
// charts appears from two charts on.
TEST_F(DocumentMenus, ThemeMenusOfferTheFirstTwoHundredFiftyAndTheChartsOnlyWhenThereAreTwo) {
  std::vector<RibbonThemeEntry> themes;
  themes.push_back({"Default theme", "/themes/default.thm", true, false});
  themes.push_back({"Recent", "/themes/recent.thm", false, true});
  for (int i = 0; i < 300; ++i)
    themes.push_back({"Theme " + std::to_string(i), "/themes/t" + std::to_string(i) + ".thm", false, false});
  helper::UpdateThemeMenus(bar.get(), themes, {{0, "Only chart"}});
  auto* gallery = dynamic_cast<CRibbonThemeButton*>(In(3, 15305));
  ASSERT_NE(gallery, nullptr);
  std::vector<std::string> labels;
  for (const auto& e : gallery->SubItems())
    if (e->Kind() == afx::RibbonElementKind::Label) labels.push_back(e->Text());
  EXPECT_EQ(labels, (std::vector<std::string>{"Default", "Most Recently Used", "All Themes"}));
  const std::vector<afx::CommandId> ids = Ids(*gallery);
  ASSERT_EQ(ids.size(), 250u);
  EXPECT_EQ(ids.front(), 3000u);
  EXPECT_EQ(ids.back(), 3249u);
  auto* last = dynamic_cast<CRibbonThemeItem*>(gallery->FindById(3249));
  ASSERT_NE(last, nullptr);
  // Theme index 249 is id 3249 - 3000. The first two places belong to the default and the recent
  // theme, so it is the one made with i = 247.
  EXPECT_EQ(last->ThemeIndex(), 249);
  EXPECT_EQ(last->ThemePath(), "/themes/t247.thm");
  ASSERT_NE(More(*gallery), nullptr);
  EXPECT_EQ(More(*gallery)->Entries().size(), 52u);

  // Two charts: their own section, ids from 4250.
  helper::UpdateThemeMenus(bar.get(), themes, {{1, "First"}, {4, "Second"}});
  std::vector<std::string> after;
  for (const auto& e : gallery->SubItems())
    if (e->Kind() == afx::RibbonElementKind::Label) after.push_back(e->Text());
  EXPECT_EQ(after, (std::vector<std::string>{"Default", "Most Recently Used", "Current Timeline Charts", "All Themes"}));
  // Chart ids count positions from 4250, so the second chart has 4251, while the item keeps the
  // chart's own index 4 for the handler.
  auto* second = dynamic_cast<CRibbonChartItem*>(gallery->FindById(4251));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->ChartIndex(), 4);

  // The theme menus leave out the default and recent entries, and keep
  // each theme's index in its id.
  afx::RibbonElement* remove = In(5, 15307);
  // Here an id is 3250 plus the theme's index. Without the indexes 0 and 1 the menu starts at 3252
  // and ends at 3499, which makes 248 entries; the gaps are kept so that an id still leads to the
  // right theme.
  const std::vector<afx::CommandId> removeIds = Ids(*remove);
  ASSERT_EQ(removeIds.size(), 248u);
  EXPECT_EQ(removeIds.front(), 3252u);
  EXPECT_EQ(removeIds.back(), 3499u);
  afx::RibbonElement* email = In(5, 14238)->FindById(15309);
  ASSERT_NE(email, nullptr);
  // The same rule with 3750 as the base: the first theme offered has index 2 and so 3752.
  EXPECT_EQ(Ids(*email).front(), 3752u);
}

}  // namespace
}  // namespace kvn::test
