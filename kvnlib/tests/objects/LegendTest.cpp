// The legend: items built from the events' categories and their head
// fills, their order, their flow into rows, colours and the journal image.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/tests/objects/TableTestSupport.h"

namespace {

// Feeds CGLegend with a map from category names to events and a callback that gives an event's
// head fill. BuildItems turns the map into sorted items with swatches, and ShuffleItems then
// places them in rows, which needs the font and the rectangle to be set first. The fixture owns
// the events and fills that the map and the callback point to, so they outlive the legends a test
// makes. Other tests change items by index, pass colours in and out as one flat array, or send a
// legend through the journal.
class Legend : public kvn::test::LibraryFixture {
 protected:
  // The events are held by pointer, so the address returned stays valid when the vector grows.
  cEVENT* NewEvent() {
    events_.push_back(std::make_unique<cEVENT>(&schema_));
    return events_.back().get();
  }

  // The categories' events and each event's head fill.
  std::map<std::string, std::vector<cEVENT*>> categories;
  std::map<cEVENT*, CFillStyle> fills;
  // The callback answers null for an event without a fill. Otherwise it points into the map, whose
  // entries stay where they are when more are added. It captures the fixture and must not be used
  // after it.
  CGLegend::HeadFill HeadFill() {
    return [this](cEVENT* e) -> const CFillStyle* {
      auto it = fills.find(e);
      return it == fills.end() ? nullptr : &it->second;
    };
  }
  std::vector<std::string> Texts(const CGLegend& legend) const {
    std::vector<std::string> texts;
    for (long i = 0; i < legend.Count(); ++i) texts.push_back(legend.Get(i)->GetText());
    return texts;
  }
  // A legend of the given categories, one event each, each with its fill.
  void OneEventEach(const std::vector<std::string>& names) {
    // The colour is raised before use, so the names get 0x303030, 0x505050, 0x707070 and so on:
    // distinct fills that can't merge into one swatch. Up to seven names stay within 24 bits. A
    // second call starts over with the same colours and adds to the categories already there.
    unsigned long colour = 0x101010;
    for (const std::string& name : names) {
      cEVENT* e = NewEvent();
      categories[name].push_back(e);
      fills.emplace(e, CFillStyle(colour += 0x202020));
    }
  }

  // Events are made with this schema's address. Being declared before them, it is destroyed after
  // them.
  CEventRecordDesc schema_;
  std::vector<std::unique_ptr<cEVENT>> events_;
};

TEST_F(Legend, UnassignedComesLastAndNamesIgnoreCase) {
  OneEventEach({"beta", "", "Alpha", "zeta", "Gamma"});
  categories["empty"];  // a category without events gets no item
  CGLegend legend;
  // The empty name becomes "Unassigned" and goes behind "zeta", although the map itself sorts it
  // first.
  legend.BuildItems(categories, HeadFill());
  EXPECT_EQ(Texts(legend), (std::vector<std::string>{"Alpha", "beta", "Gamma", "zeta", "Unassigned"}));

  // Inserting keeps the order; a category named "unassigned" in any case
  // counts as the unassigned item, and equal items go after each other.
  CGLegendItem item;
  item.SetText("UNASSIGNED");
  // The new item goes behind the existing "Unassigned" at 4, hence index 5. "delta" then lands
  // after "beta" at 2, and "ALPHA" directly after "Alpha" at 1.
  EXPECT_EQ(legend.InsertItem(item), 5);
  item.SetText("delta");
  EXPECT_EQ(legend.InsertItem(item), 2);
  item.SetText("ALPHA");
  EXPECT_EQ(legend.InsertItem(item), 1);
  EXPECT_EQ(Texts(legend),
            (std::vector<std::string>{"Alpha", "ALPHA", "beta", "delta", "Gamma", "zeta", "Unassigned", "UNASSIGNED"}));
}

TEST_F(Legend, CategoryNamesThatDifferOnlyInCaseShareOneItem) {
  cEVENT* upper = NewEvent();
  cEVENT* lower = NewEvent();
  cEVENT* shout = NewEvent();
  // The map compares bytes, so capitals come first: "WORK", "Work", "work". The item takes its
  // name from the first of these, and its swatches follow the same order.
  categories["Work"] = {upper};
  categories["work"] = {lower};
  categories["WORK"] = {shout};
  categories["Travel"] = {NewEvent()};
  fills.emplace(upper, CFillStyle(0x0000FF));
  fills.emplace(lower, CFillStyle(0x00FF00));
  fills.emplace(shout, CFillStyle(0x0000FF));

  CGLegend legend;
  legend.BuildItems(categories, HeadFill());
  // One item under the spelling that sorts first, with each distinct fill once.
  ASSERT_EQ(Texts(legend), (std::vector<std::string>{"Travel", "WORK"}));
  const CGLegendItem& work = *legend.Get(1);
  // The fills arrive as 0x0000FF, 0x0000FF, 0x00FF00. The second repeats the first and is dropped,
  // which leaves two swatches.
  ASSERT_EQ(work.GetSwatchCount(), 2);
  EXPECT_EQ(work.GetSwatch(0)->GetColor1(), 0x0000FFu);
  EXPECT_EQ(work.GetSwatch(1)->GetColor1(), 0x00FF00u);
}

TEST_F(Legend, OneSwatchPerDistinctHeadFillInEventOrder) {
  cEVENT* a = NewEvent();
  cEVENT* b = NewEvent();
  cEVENT* c = NewEvent();
  cEVENT* d = NewEvent();
  categories["Same"] = {a, b};
  // The event a also stands under "Same". Its fill counts once in both items, since repeats are
  // looked for within an item and not across the legend.
  categories["Mixed"] = {c, d, a};
  categories["Plain"] = {NewEvent()};  // no head fill: an item without swatches
  fills.emplace(a, CFillStyle(0x0000FF));
  // A separate fill object of the same colour as a's: fills are matched by what they hold, not by
  // address.
  fills.emplace(b, CFillStyle(0x0000FF));
  fills.emplace(c, CFillStyle(0x00FF00));
  fills.emplace(d, CFillStyle(0xFF0000));

  CGLegend legend;
  legend.BuildItems(categories, HeadFill());
  ASSERT_EQ(Texts(legend), (std::vector<std::string>{"Mixed", "Plain", "Same"}));
  const CGLegendItem& mixed = *legend.Get(0);
  ASSERT_EQ(mixed.GetSwatchCount(), 3);
  // The order is that of the category's event list c, d, a, not that of the fills map, which is
  // sorted by address.
  EXPECT_EQ(mixed.GetSwatch(0)->GetColor1(), 0x00FF00u);
  EXPECT_EQ(mixed.GetSwatch(1)->GetColor1(), 0xFF0000u);
  EXPECT_EQ(mixed.GetSwatch(2)->GetColor1(), 0x0000FFu);
  EXPECT_EQ(legend.Get(1)->GetSwatchCount(), 0);
  EXPECT_EQ(legend.Get(2)->GetSwatchCount(), 1);
}

TEST_F(Legend, ItemsFlowIntoRowsOfTheBodyWidth) {
  OneEventEach({"One", "Two", "A category with a name far too long for the body", "Four"});
  CGLegend legend;
  const LOGFONTA font = kvn::test::tables::Font("Arial", 10);
  legend.SetFont(&font);
  legend.BuildItems(categories, HeadFill());
  // The rectangle must be set before ShuffleItems, because the width of the body decides where a
  // row breaks.
  legend.SetRect(1.0, 2.0, 3.0, 5.0);
  legend.ShuffleItems();

  // Sorted: "A category…", "Four", "One", "Two". The long item fills its
  // row alone; the three short ones share the next.
  ASSERT_EQ(legend.Count(), 4);
  // A swatch is 1.2 times the font height, with 72 points to the unit: 10 / 72 * 1.2 = 0.1666667.
  // An index without an item answers 0.
  const double swatch = 10 / 72.0 * 1.2;
  EXPECT_DOUBLE_EQ(legend.GetSwatchWidth(0), swatch);
  EXPECT_EQ(legend.GetSwatchWidth(7), 0);
  const CGLegendItem& longItem = *legend.Get(0);
  // An item wider than the body is neither cut nor shrunk; it keeps its width and sticks out.
  EXPECT_GT(longItem.Width(), legend.GetActualBodyWidth());
  // Item rectangles count from the body's own origin, not from the page: the left edge is 0
  // although the legend starts at 1.0.
  EXPECT_DOUBLE_EQ(legend.Get(1)->left, 0);
  EXPECT_DOUBLE_EQ(legend.Get(1)->top, longItem.Height());
  EXPECT_DOUBLE_EQ(legend.Get(2)->left, legend.Get(1)->right);
  EXPECT_EQ(legend.NumRows(), 2);
  ARRAY<double> heights;
  legend.GetRowHeights(heights);
  ASSERT_EQ(heights.Length(), 2);
  EXPECT_DOUBLE_EQ(heights[0], longItem.Height());
  // An item is its swatches, two paddings and its text, and at least a
  // swatch high.
  const CGLegendItem& four = *legend.Get(1);
  EXPECT_NEAR(four.Width(), swatch + 2 * CGLegend::kSwatchPadding + four.Text().Width(), 1e-12);
  EXPECT_GE(four.Height(), CGLegend::kSwatchPadding + swatch - 1e-12);

  // The actual body width comes from the rectangle, 3.0 - 1.0 less the padding on both sides. The
  // calculated sizes come from the items instead and may be larger.
  EXPECT_DOUBLE_EQ(legend.GetActualBodyWidth(), 2.0 - 2 * CGLegend::kInnerPadding);
  EXPECT_DOUBLE_EQ(legend.GetCalculatedWidth(), legend.GetCalculatedBodyWidth() + 2 * CGLegend::kInnerPadding);
  EXPECT_DOUBLE_EQ(legend.GetCalculatedHeight(), legend.Get(3)->bottom + 2 * CGLegend::kInnerPadding);
}

TEST_F(Legend, ASingleRowSharesTheFreeHeightAboveAndBelow) {
  OneEventEach({"Only"});
  CGLegend legend;
  const LOGFONTA font = kvn::test::tables::Font("Arial", 8);
  legend.SetFont(&font);
  legend.BuildItems(categories, HeadFill());
  legend.SetRect(0, 0, 4.0, 1.0);
  legend.ShuffleItems();
  EXPECT_EQ(legend.NumRows(), 1);
  // GetCalculatedHeight already contains both inner paddings, and two more are taken off here
  // before the rest is halved.
  const double free = 1.0 - legend.GetCalculatedHeight() - 2 * CGLegend::kInnerPadding;
  EXPECT_DOUBLE_EQ(legend.GetCalculatedItemPadding().cy, free / 2);
  EXPECT_DOUBLE_EQ(legend.GetCalculatedItemPadding().cx, 0);

  CGLegend empty;
  EXPECT_EQ(empty.NumRows(), 0);
  EXPECT_EQ(empty.GetCalculatedBodyWidth(), 0);
  EXPECT_EQ(empty.GetCalculatedHeight(), 0);
  ARRAY<double> heights;
  empty.GetRowHeights(heights);
  // An empty legend has no rows but still answers one height of 0, so the length of this array
  // can't stand in for NumRows.
  ASSERT_EQ(heights.Length(), 1);
  EXPECT_EQ(heights[0], 0);
}

TEST_F(Legend, IndicesOutsideTheItemsAnswerNothing) {
  OneEventEach({"a", "b"});
  CGLegend legend;
  legend.BuildItems(categories, HeadFill());
  CGLegendItem removed, replacement;
  replacement.SetText("c");
  // With two items, 2 is the first index past the end. The calls after the loop also show that
  // these attempts left both items as they were.
  for (long bad : {-1L, 2L, 1000L}) {
    EXPECT_EQ(legend.Get(bad), nullptr) << bad;
    EXPECT_EQ(legend.Set(replacement, bad), -1) << bad;
    EXPECT_EQ(legend.RemoveItem(bad, removed), -1) << bad;
  }
  EXPECT_EQ(legend.Set(replacement, 1), 1);
  EXPECT_EQ(legend.RemoveItem(0, removed), 0);
  EXPECT_EQ(removed.GetText(), "a");
  EXPECT_EQ(Texts(legend), (std::vector<std::string>{"c"}));
}

TEST_F(Legend, CapsStayHidden) {
  CGLegend legend;
  legend.SetLeftCapVisibility(true);
  legend.SetRightCapVisiblity(true);
  // The setters take the value, but the caps still answer that they are hidden.
  EXPECT_FALSE(legend.IsLeftCapVisible());
  EXPECT_FALSE(legend.IsRightCapVisible());
  EXPECT_FALSE(legend.LeftCap().GetVisibility());
  const CFillStyle grey(0x808080);
  legend.SetLeftCapBackground(&grey);
  // Setting the background twice leaves one swatch: the new one replaces the old instead of
  // joining it.
  legend.SetLeftCapBackground(&grey);
  EXPECT_EQ(legend.LeftCap().GetSwatchCount(), 1);
  EXPECT_EQ(legend.GetRightCapBackground(), nullptr);
}

TEST_F(Legend, SettingColoursNeverReadsPastTheArray) {
  OneEventEach({"a", "b", "c"});
  CGLegend legend;
  legend.BuildItems(categories, HeadFill());
  legend.SetFontColor(0x123456);
  ARRAY<unsigned long> colours;
  legend.GetColors(colours);
  // Items (two swatch colours and a text colour each), both caps' text
  // colours, and the box's outline and two fill colours.
  ASSERT_EQ(colours.Length(), 3 * 3 + 2 + 3);
  // The answer is the index after the last colour taken, here 0 + 14.
  EXPECT_EQ(legend.SetColors(colours, 0), colours.Length());

  // Every shorter array, from every start: a sanitized build catches any
  // read past the end; the answer never runs past the array either.
  for (int length = 0; length <= colours.Length(); ++length) {
    ARRAY<unsigned long> part;
    for (int i = 0; i < length; ++i) part.Insert(colours[i], -1);
    // The starts include the array's length and one beyond it, where no colour is left to take.
    // Over lengths 0 to 14 that makes 135 calls.
    for (int start = 0; start <= length + 1; ++start) {
      // A fresh copy for each call keeps colours taken in one round out of the next.
      CGLegend copy(legend);
      const int next = copy.SetColors(part, start);
      EXPECT_GE(next, start);
    }
  }
  // The colours come back in place.
  ARRAY<unsigned long> changed = colours;
  changed[0] = 0x00AA00;
  changed[1] = 0x00AA00;
  legend.SetColors(changed, 0);
  ARRAY<unsigned long> again;
  legend.GetColors(again);
  EXPECT_EQ(again[0], 0x00AA00u);
}

TEST_F(Legend, AJournalImageReplacesTheItemsItIsReadInto) {
  OneEventEach({"Alpha", "", "beta"});
  CGLegend written;
  const LOGFONTA font = kvn::test::tables::Font("Arial", 9);
  written.SetFont(&font);
  written.BuildItems(categories, HeadFill());
  written.SetRect(0.5, 6.0, 4.5, 7.0);
  written.ShuffleItems();

  CGLegend reread;
  OneEventEach({"old one", "old two", "old three", "old four"});
  // The map still holds the first three names, so this legend starts with seven items. Reading
  // must leave three; appending would give ten.
  reread.BuildItems(categories, HeadFill());
  ASSERT_TRUE(kvn::test::tables::RoundTrip(written, reread));
  EXPECT_EQ(Texts(reread), (std::vector<std::string>{"Alpha", "beta", "Unassigned"}));
  EXPECT_EQ(reread.bounds(), written.bounds());
  EXPECT_EQ(reread.Get(1)->GetSwatchCount(), 1);
  // Cast to the base so that just the rectangles are compared, not the items.
  EXPECT_EQ(static_cast<const CTRect<double>&>(*reread.Get(2)), static_cast<const CTRect<double>&>(*written.Get(2)));
  // Again, as a redo after an undo reads it: still three items.
  ASSERT_TRUE(kvn::test::tables::RoundTrip(written, reread));
  EXPECT_EQ(reread.Count(), 3);
}

}  // namespace

namespace {

TEST_F(Legend, TheLegendDrawsAsApproved) {
  cEVENT* a = NewEvent();
  cEVENT* b = NewEvent();
  cEVENT* c = NewEvent();
  cEVENT* d = NewEvent();
  categories["Planning"] = {a, b};
  categories["construction"] = {c};
  categories[""] = {d};
  // This event gets no fill, so the drawing also shows an item without a swatch.
  categories["Handover and a category name long enough to need a row of its own"] = {NewEvent()};
  fills.emplace(a, CFillStyle(RGB(70, 130, 200)));
  fills.emplace(b, CFillStyle(RGB(240, 170, 60)));
  fills.emplace(c, CFillStyle(RGB(90, 170, 90)));
  fills.emplace(d, CFillStyle(RGB(160, 160, 160)));

  CGLegend legend;
  const LOGFONTA font = kvn::test::tables::Font("Arial", 9);
  legend.SetFont(&font);
  const unsigned long black = 0;
  const CPenStyle pen(CPenStyle::SOLID, 1.0 / 72.0);
  const CFillStyle box(RGB(250, 248, 240));
  legend.Box().SetNodeType(NODE_BOX);
  legend.Box().SetFgStyle(&pen);
  legend.Box().SetFgColor(&black);
  legend.Box().SetFill(&box);
  legend.SetFontColor(black);
  legend.BuildItems(categories, HeadFill());
  legend.SetRect(0.2, 0.2, 3.7, 1.0);
  legend.ShuffleItems();
  // The height is known after the items are placed, so the legend is sized last. The extra 0.2
  // leaves room beyond what the rows need.
  legend.SetSize(legend.Width(), legend.GetCalculatedHeight() + 0.2, true);
  EXPECT_EQ(Texts(legend).back(), "Unassigned");
  auto q = legend.asVector();
  kvn::test::tables::ExpectGoldenDrawing(*q, legend.bounds(), "legend_rows");
}

}  // namespace

namespace {

TEST_F(Legend, CapColoursWithoutABackground) {
  CGLegend legend;
  // The As calls answer a pointer that is null for an unset value, so it is checked before it is
  // read.
  ASSERT_TRUE(legend.GetProperty(PROP_LEGEND_RIGHT_CAP_COLOR).AsColor());
  EXPECT_EQ(*legend.GetProperty(PROP_LEGEND_RIGHT_CAP_COLOR).AsColor(), 0xFFFFFFu);
  EXPECT_EQ(*legend.GetProperty(PROP_LEGEND_LEFT_CAP_COLOR).AsColor(), 0u);
  legend.SetProperty(PROP_LEGEND_LEFT_CAP_VISIBLE, PropertyType::Bool(true));
  EXPECT_FALSE(*legend.GetProperty(PROP_LEGEND_LEFT_CAP_VISIBLE).AsBool());
  EXPECT_EQ(*legend.GetProperty(PROP_SHADOW_DIRECTION).AsInt(), 0);
  EXPECT_TRUE(legend.HasProperty(PROP_LEGEND_RIGHT_CAP_COLOR));
  EXPECT_FALSE(legend.HasProperty(PROP_LEGEND_LEFT_CAP_FILL));
}

}  // namespace

TEST_F(Legend, VisibleCategoriesAreDistinctAndInOrder) {
  const std::unique_ptr<CEventFieldDesc> field(CEventFieldDesc::Create("Category", KvnTypes::EVENT_PROP_CATEGORY));
  schema_.Add(*field);
  const char* names[] = {"beta", "alpha", "beta", "", "alpha"};
  std::vector<std::unique_ptr<CGEVENT>> bars;
  ARRAY<CGBaseEvent*> events;
  for (const char* name : names) {
    // The events live in the fixture and the bars in this test, so the bars are gone before the
    // events they were made from.
    cEVENT* e = NewEvent();
    e->Set(KvnTypes::EVENT_PROP_CATEGORY, name);
    bars.push_back(std::make_unique<CGEVENT>(e));
    events.Insert(bars.back().get(), -1);
  }
  // A null entry and a bar without an event must both be passed over, adding no category.
  events.Insert(nullptr, -1);
  CGEVENT detached;
  events.Insert(&detached, -1);
  ARRAY<CCategory> categories;
  // Left in the output array to show that the call replaces its contents.
  categories.Insert(CCategory("stale"), -1);
  CGLegend::GetVisibleCategories(events, categories);
  std::vector<std::string> got;
  for (int i = 0; i < categories.Length(); ++i) got.push_back(categories[i].GetName());
  // Here the empty name stays empty and sorts first, unlike in BuildItems, where it becomes the
  // last item.
  EXPECT_EQ(got, (std::vector<std::string>{"", "alpha", "beta"}));
}
