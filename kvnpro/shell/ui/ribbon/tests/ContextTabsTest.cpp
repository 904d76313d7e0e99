// The contextual FORMAT tabs of the selected chart object, and the object's
// look in the ribbon's colour buttons and galleries.
#include <map>

#include "kvnlib/model/CChartObject.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"
#include "platform/afx/ribbon/RibbonGallery.h"

namespace kvn::test {
namespace {

namespace helper = kvn::shell::RibbonContentHelper;

// A chart object that only answers its properties.
class SampleObject : public CChartObject {
 public:
  // The overrides below answer with fixed values, so that a test decides by its properties alone
  // what the ribbon gets to see.
  SampleObject() : CChartObject(0) {}
  // Filled directly by the tests; a property that is not put in here counts as one the object does
  // not have.
  std::map<PROPERTY_TYPE, PropertyType> values;
  CTRect<double> bounds() const override { return {}; }
  void Clear() override {}
  bool isVisible() const override { return true; }
  int CanOffset() override { return 0; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }
  void SetVisible(bool) override {}
  bool HasProperty(PROPERTY_TYPE p) override { return values.count(p) != 0; }
  // Searches with find instead of the map's index operator, which would insert the missing
  // property and make HasProperty answer true from then on.
  PropertyType GetProperty(PROPERTY_TYPE p) override {
    auto it = values.find(p);
    return it == values.end() ? PropertyType{} : it->second;
  }
};

// Context ids, not category indexes. The tabs they open stand at index 9 for kTitle, 12 for kBar
// and 19 for kLegend.
constexpr int kTitle = 13828, kBar = 13926, kLegend = 14049;

// Sets the ribbon's content up with default settings and shows the bar before each test, so that
// tabs can be activated and galleries read.
class ContextTabs : public ProgramRibbonTest {
 protected:
  void SetUp() override {
    ProgramRibbonTest::SetUp();
    helper::SetUpRibbon(bar.get(), kvn::shell::RibbonSetUp{});
    ShowBar();
  }
  // Counts by adding up the true answers over the known context ids; 0 means that no contextual
  // tab is shown.
  int Shown() {
    int n = 0;
    for (afx::CommandId id : kvn::shell::kContextIds) n += bar->IsContextShown(id);
    return n;
  }
  // The same gallery id can stand on several contextual tabs, so the element is picked by the
  // context of the category it belongs to. The result is null when that context has no such
  // element, or when the element is not a gallery.
  afx::RibbonGallery* GalleryOf(afx::CommandId id, afx::CommandId context) {
    for (afx::RibbonElement* e : bar->FindAllById(id))
      if (e->Panel()->Category()->ContextId() == context) return dynamic_cast<afx::RibbonGallery*>(e);
    return nullptr;
  }
};

// The context id -1 stands for no object. What happens next depends on the active tab: from the
// FORMAT tab at 9 the bar goes to tab 3, while a user who has moved on to tab 5 stays there.
TEST_F(ContextTabs, NoContextWhileAFormatTabIsActiveMakesChartActiveElseOnlyHidesThem) {
  helper::ShowContextCategory(bar.get(), kTitle, nullptr);
  ASSERT_EQ(bar->ActiveCategoryIndex(), 9);
  ASSERT_EQ(Shown(), 1);
  helper::ShowContextCategory(bar.get(), -1, nullptr);
  EXPECT_EQ(bar->ActiveCategoryIndex(), 3);
  EXPECT_EQ(Shown(), 0);

  helper::ShowContextCategory(bar.get(), kBar, nullptr);
  ASSERT_TRUE(bar->SetActiveCategory(5));  // the user went to THEMES
  helper::ShowContextCategory(bar.get(), -1, nullptr);
  EXPECT_EQ(bar->ActiveCategoryIndex(), 5);
  EXPECT_EQ(Shown(), 0);
}

// The second object has shadow direction 10, which would be cell 8, yet the gallery stays at cell
// 2 from the first object's direction 9. This shows that a repeated context returns early, without
// reading the new object.
TEST_F(ContextTabs, AnotherObjectOfTheSameKindKeepsItsTabWithoutActivatingOrRefreshingIt) {
  SampleObject first;
  first.values[PROP_SHADOW_DIRECTION] = PropertyType::Int(9);
  helper::ShowContextCategory(bar.get(), kTitle, &first);
  afx::RibbonGallery* shadow = GalleryOf(13888, kTitle);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->SelectedItem(), 2);
  // Leaves the FORMAT tab while its context stays shown, so that an unwanted activation would be
  // visible as a change of the active index.
  ASSERT_TRUE(bar->SetActiveCategory(1));
  SampleObject second;
  second.values[PROP_SHADOW_DIRECTION] = PropertyType::Int(10);
  helper::ShowContextCategory(bar.get(), kTitle, &second);
  EXPECT_EQ(bar->ActiveCategoryIndex(), 1);
  EXPECT_TRUE(bar->IsContextShown(kTitle));
  EXPECT_EQ(shadow->SelectedItem(), 2);
  // An object of another kind shows its own tab instead.
  helper::ShowContextCategory(bar.get(), kLegend, &second);
  EXPECT_EQ(bar->ActiveCategoryIndex(), 19);
  EXPECT_FALSE(bar->IsContextShown(kTitle));
  // Minimised, a tab is shown but not opened.
  helper::HideContextCategories(bar.get());
  // The contexts were hidden just before, so the next call has to show kBar afresh and does not
  // count as a repeat of the same kind.
  bar->SetMinimized(true);
  helper::ShowContextCategory(bar.get(), kBar, nullptr);
  EXPECT_TRUE(bar->IsContextShown(kBar));
  EXPECT_NE(bar->ActiveCategoryIndex(), 12);
}

TEST_F(ContextTabs, TheSelectedObjectsLookIsMirroredCellByCell) {
  struct Case {
    PROPERTY_TYPE property;
    PropertyType value;
    afx::CommandId gallery;
    int cell;
  };
  // Line widths are in inches: 1/72 is one point and selects cell 3, 1/12 is six points and
  // selects cell 8. Values that match no cell, such as style 42 or direction 3, fall back to cell
  // 0. The fill flag is accepted as a Bool or as an Int.
  const Case cases[] = {
      {PROP_LINE_WIDTH, PropertyType::Double(1.0 / 72), 13887, 3},
      {PROP_LINE_WIDTH, PropertyType::Double(1.0 / 12), 13887, 8},
      // A width that is none of the nine selects the thinnest line.
      {PROP_LINE_WIDTH, PropertyType::Double(0.3), 13887, 0},
      {PROP_LINE_STYLE, PropertyType::Int(5), 13886, 0},
      {PROP_LINE_STYLE, PropertyType::Int(2), 13886, 5},
      {PROP_LINE_STYLE, PropertyType::Int(42), 13886, 0},
      {PROP_SHADOW_DIRECTION, PropertyType::Int(16), 13888, 4},
      {PROP_SHADOW_DIRECTION, PropertyType::Int(10), 13888, 8},
      {PROP_SHADOW_DIRECTION, PropertyType::Int(3), 13888, 0},
      {PROP_FILL_FLAG, PropertyType::Bool(true), 13885, 1},
      {PROP_FILL_FLAG, PropertyType::Int(1), 13885, 1},
      {PROP_FILL_FLAG, PropertyType::Bool(false), 13885, 0},
  };
  // Cell 1 is selected before each case, so a row that expects cell 0 proves that the call moved
  // the selection.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gallery) + " cell " + std::to_string(c.cell));
    // A cell selected by the user beforehand that does not show the value.
    for (afx::RibbonElement* e : bar->FindAllById(c.gallery)) static_cast<afx::RibbonGallery*>(e)->SelectItem(1);
    SampleObject object;
    object.values[c.property] = c.value;
    helper::ShowShapeStyle(bar.get(), object);
    // Looks at every gallery with the id, because each tab that carries one has to mirror the
    // object and not just the active tab.
    for (afx::RibbonElement* e : bar->FindAllById(c.gallery))
      EXPECT_EQ(static_cast<afx::RibbonGallery*>(e)->SelectedItem(), c.cell);
  }
}

// The two buttons take the colour differently: the border button stores it as its chosen fill,
// while the fill button changes only the colour it shows.
TEST_F(ContextTabs, TheObjectsColoursGoToTheBorderAndFillButtons) {
  SampleObject object;
  object.values[PROP_LINE_COLOR] = PropertyType::Color(RGB(10, 20, 30));
  tagFILL_STYLE fill;
  fill.kind = CFillStyle::SOLID;
  fill.color1 = RGB(200, 100, 50);
  object.values[PROP_FILL] = PropertyType::FromFill(&fill);
  helper::ShowShapeStyle(bar.get(), object);
  for (afx::RibbonElement* e : bar->FindAllById(13941)) {
    auto* border = dynamic_cast<kvn::shell::CKvnRibbonColorButton*>(e);
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetChosenFill(), CFillStyle(RGB(10, 20, 30)));
  }
  for (afx::RibbonElement* e : bar->FindAllById(13889)) {
    auto* shapeFill = dynamic_cast<kvn::shell::CKvnRibbonColorButton*>(e);
    ASSERT_NE(shapeFill, nullptr);
    EXPECT_EQ(shapeFill->Color(), QColor(200, 100, 50));
    // The chosen fill stays what the user chose.
    EXPECT_EQ(shapeFill->GetChosenFill().GetKind(), CFillStyle::NONE);
  }
}

}  // namespace
}  // namespace kvn::test
