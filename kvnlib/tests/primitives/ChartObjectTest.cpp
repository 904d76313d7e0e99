// The chart object base: the borrowed-pointer collection's geometry and
// set operations, the generic property value, and the style check.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Penrune/VectorQueue.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/model/ChartObjectCollection.h"
#include "kvnlib/themes/StyleClasses.h"
#include "testsupport/LibraryFixture.h"

namespace {

// A chart object that is only a rectangle (and, for the style check, the
// style it hands out).
class Box : public CChartObject {
 public:
  // Rectangles are passed as left, top, right, bottom. The default is an empty rectangle, enough
  // for the tests that only look at pointers.
  explicit Box(CTRect<double> r = {}) : CChartObject(KvnTypes::KVN_ANNOTATION), rect(r) {}
  CTRect<double> bounds() const override { return rect; }
  void Offset(const double& dx, const double& dy) override { rect.OffsetRect(dx, dy); }
  void Clear() override {}
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  bool MaintainAspect() override { return false; }
  // Hands out a copy because the unique_ptr keeps owning the original. A box without a style
  // answers null, which the style check must cope with.
  CGBaseObjectStyle* GetStyle() const override { return style ? style->Copy() : nullptr; }

  CTRect<double> rect;
  std::unique_ptr<CGBaseObjectStyle> style;
};

// Copies the pointers into a vector, so that one comparison checks the members, their number and
// their order together.
std::vector<CChartObject*> Members(const ChartObjectCollection& c) { return {c.begin(), c.end()}; }

// Gives the expected order after merge and removeChartObjects, which leave the list ordered by
// pointer. std::less is used because the built-in < promises no order between pointers to
// unrelated objects. The vector is taken by value, so the caller's list stays as it is.
std::vector<CChartObject*> Sorted(std::vector<CChartObject*> v) {
  std::sort(v.begin(), v.end(), std::less<CChartObject*>());
  return v;
}

}  // namespace

TEST(ChartObjectCollectionTest, BoundsSkipOnlyMembersWithoutAnyExtent) {
  struct Case {
    const char* what;
    std::vector<CTRect<double>> rects;
    CTRect<double> expected;
  };
  // A member is left out only if neither width nor height is positive: {2, 3, 1, 2} has -1 for
  // both and goes. {5, 0, 5, 3} has width 0 but height 3, so it still pulls the top up to 0 and
  // the right side out to 5.
  const Case cases[] = {
      {"empty", {}, {0, 0, 0, 0}},
      {"all without extent", {{1, 1, 1, 1}, {2, 3, 1, 2}}, {0, 0, 0, 0}},
      {"zero width still counts", {{1, 1, 2, 2}, {5, 0, 5, 3}}, {1, 0, 5, 3}},
      {"zero height still counts", {{1, 1, 2, 2}, {-1, 4, 3, 4}}, {-1, 1, 3, 4}},
      {"flat member skipped", {{1, 1, 2, 2}, {9, 9, 9, 9}}, {1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    // The list only borrows, so the boxes need an owner that outlives it. Each sits on the heap
    // because growth of the vector would otherwise move them and leave the stored pointers
    // dangling.
    std::vector<std::unique_ptr<Box>> boxes;
    ChartObjectCollection list;
    for (const auto& r : c.rects) {
      boxes.push_back(std::make_unique<Box>(r));
      list.push_back(boxes.back().get());
    }
    const CTRect<double> b = list.bounds();
    EXPECT_EQ(b.left, c.expected.left) << c.what;
    EXPECT_EQ(b.top, c.expected.top) << c.what;
    EXPECT_EQ(b.right, c.expected.right) << c.what;
    EXPECT_EQ(b.bottom, c.expected.bottom) << c.what;
  }
}

TEST(ChartObjectCollectionTest, LowestAndHighestTakeTheFirstOnTies) {
  // The tops are -5, -4, -5 and the bottoms -3, -1, -1. So a ties with c for the smallest top, b
  // ties with c for the greatest bottom, and in both ties the one earlier in the list must win.
  Box a({0, -5, 1, -3}), b({0, -4, 1, -1}), c({0, -5, 1, -1});
  const ChartObjectCollection list(&a, &b, &c);
  EXPECT_EQ(list.lowestChartObject(), &b);  // bottoms all negative: still found
  EXPECT_EQ(list.highestChartObject(), &a);
  EXPECT_EQ(ChartObjectCollection().lowestChartObject(), nullptr);
  EXPECT_EQ(ChartObjectCollection().highestChartObject(), nullptr);
}

TEST(ChartObjectCollectionTest, FourPointerConstructorStopsAtTheFirstNull) {
  Box a, c, d;
  // The null in second place ends the list, so c and d are dropped although they are valid
  // pointers.
  EXPECT_EQ(Members(ChartObjectCollection(&a, nullptr, &c, &d)), std::vector<CChartObject*>{&a});
  EXPECT_TRUE(ChartObjectCollection(nullptr, &a).empty());
  EXPECT_EQ(Members(ChartObjectCollection(&a, &c, &d)), (std::vector<CChartObject*>{&a, &c, &d}));
}

TEST(ChartObjectCollectionTest, RemovingByTopKeepsTheOthersInTopOrder) {
  Box t1({0, 1, 1, 2}), t2({0, 2, 1, 3}), t3({0, 3, 1, 4}), t4({0, 4, 1, 5});
  // Inserted out of order, with tops 3, 1, 4, 2. With y = 3 the tops 3 and 4 go, and the remaining
  // two must stand in ascending order.
  ChartObjectCollection lower(&t3, &t1, &t4, &t2);
  EXPECT_EQ(lower.removeLowerChartObjects(3.0), 2);  // a top equal to y goes
  EXPECT_EQ(Members(lower), (std::vector<CChartObject*>{&t1, &t2}));
  ChartObjectCollection higher(&t1, &t4, &t3, &t2);
  EXPECT_EQ(higher.removeHigherChartObjects(3.0), 3);  // and here too
  EXPECT_EQ(Members(higher), (std::vector<CChartObject*>{&t4}));
  // The rest was inserted as t2, t4, t3 but must come out as t4, t3, t2: this removal leaves the
  // members by descending top, the opposite of removeLowerChartObjects.
  ChartObjectCollection descending(&t2, &t1, &t4, &t3);
  EXPECT_EQ(descending.removeHigherChartObjects(1.5), 1);
  EXPECT_EQ(Members(descending), (std::vector<CChartObject*>{&t4, &t3, &t2}));
}

TEST(ChartObjectCollectionTest, RemoveAndMergeWorkByPointer) {
  Box a, b, c, d;
  ChartObjectCollection list(&c, &a, &b);

  // With nothing to remove the list is not reordered either. A real removal leaves pointer order,
  // as the later steps show.
  EXPECT_EQ(list.removeChartObjects(ChartObjectCollection()), 0);
  EXPECT_EQ(Members(list), (std::vector<CChartObject*>{&c, &a, &b}));  // order untouched

  ChartObjectCollection twice(&a, &a, &d);
  ChartObjectCollection merged = list;
  EXPECT_EQ(merged.merge(twice), 1u);  // d once; a is there already
  EXPECT_EQ(Members(merged), Sorted({&a, &b, &c, &d}));
  // Here the argument is the list being changed, so merge must cope with reading from its own
  // target and add nothing.
  EXPECT_EQ(merged.merge(merged), 0u);

  // One occurrence per entry of the other list.
  ChartObjectCollection dup(&a, &b, &a, &c);
  // The list holds a twice and the argument names it once, so one a survives. The d that is not in
  // the list is ignored and not counted.
  EXPECT_EQ(dup.removeChartObjects(ChartObjectCollection(&a, &d)), 1);
  EXPECT_EQ(Members(dup), Sorted({&a, &b, &c}));
  // The argument is again the list itself. All three entries must go, although the list shrinks
  // while it also says what to remove.
  EXPECT_EQ(dup.removeChartObjects(dup), 3);
  EXPECT_TRUE(dup.empty());
}

TEST(ChartObjectCollectionTest, OffsetAndDirtyReachEveryMemberButNothingIsOwned) {
  auto a = std::make_unique<Box>(CTRect<double>(0, 0, 1, 1));
  Box b({1, 1, 2, 2});
  {
    // One member lives on the heap and one on the stack. If clear or the destructor deleted its
    // members, the stack box would be freed wrongly and the reads after this block would touch a
    // dead object.
    ChartObjectCollection list(a.get(), &b);
    list.offset(0.5, -1);
    list.setDirty(true);
    list.clear();
  }
  // Offset by (0.5, -1), a moves from left 0 to 0.5 and b from top 1 to 0.
  EXPECT_EQ(a->rect.left, 0.5);
  EXPECT_EQ(b.rect.top, 0.0);
  EXPECT_TRUE(a->IsDirty() && b.IsDirty());
}

TEST(PropertyTypeTest, HoldsNothingOrExactlyOneKind) {
  EXPECT_FALSE(PropertyType().IsSet());
  // A null source means that the property is not set; it is neither an error nor a value of zero.
  EXPECT_FALSE(PropertyType::FromDouble(nullptr).IsSet());
  EXPECT_FALSE(PropertyType::FromDuration(nullptr).IsSet());

  const PropertyType width = PropertyType::Double(0.02);
  ASSERT_NE(width.AsDouble(), nullptr);
  EXPECT_EQ(*width.AsDouble(), 0.02);
  EXPECT_EQ(width.AsInt(), nullptr);  // no reading as another kind
  EXPECT_EQ(width.AsBool(), nullptr);

  // Colours travel as 32-bit integers, all 32 bits kept.
  const PropertyType none = PropertyType::Color(0xFFFFFFFF);
  ASSERT_TRUE(none.AsColor().has_value());
  EXPECT_EQ(*none.AsColor(), 0xFFFFFFFFul);
  EXPECT_FALSE(width.AsColor().has_value());

  // A duration is a value of its own, copied whole, not bytes.
  CDateTimeDelta twoDays(CBigNumber(2), DTU_DAYS);
  PropertyType duration = PropertyType::FromDuration(&twoDays);
  // The source is changed after the property was made, and below the first property is emptied
  // after it was copied. The copy still reads two days, so neither step may share storage.
  twoDays.Set(DTU_DAYS, CBigNumber(5));
  const PropertyType copy = duration;
  duration = PropertyType();
  ASSERT_NE(copy.AsDuration(), nullptr);
  EXPECT_EQ(*copy.AsDuration(), CDateTimeDelta(CBigNumber(2), DTU_DAYS));

  // The fill is handed over by address like the duration, and the reading has a pointer of its own
  // kind.
  tagFILL_STYLE fill;
  fill.kind = 2;
  fill.color1 = 0x0000FF;
  const PropertyType f = PropertyType::FromFill(&fill);
  ASSERT_NE(f.AsFill(), nullptr);
  EXPECT_EQ(f.AsFill()->color1, 0x0000FFu);
}

TEST(ChartObjectBaseTest, NeutralAnswersAndHull) {
  Box box({0, 0, 1, 1});
  // Box overrides none of the functions asked here, so the answers are those a new chart object
  // class inherits until it supplies its own.
  EXPECT_EQ(box.AspectX(), 1.0);
  EXPECT_EQ(box.AspectY(), 1.0);
  EXPECT_EQ(box.getShadow(), nullptr);
  EXPECT_EQ(box.GetFillStyle(false), nullptr);
  EXPECT_FALSE(box.HasProperty(PROP_FILL));
  EXPECT_FALSE(box.GetProperty(PROP_TEXT_FONT).IsSet());
  // The base gives a hull object that is empty instead of null, so code that draws hulls needs no
  // special case for it.
  const auto hull = box.getHull();
  ASSERT_NE(hull, nullptr);
  EXPECT_TRUE(hull->isEmpty());
  EXPECT_EQ(hull->getRop(), Penrune::ROP_COPY);
  EXPECT_EQ(hull->getOpacity(), 1.0f);
}

class ChartObjectStyleTest : public kvn::test::LibraryFixture {};

TEST_F(ChartObjectStyleTest, CompleteStyleNeedsAStyleWithEveryValue) {
  Box box;
  EXPECT_FALSE(box.hasCompleteStyle());  // no style at all
  box.style = std::make_unique<CGAnnotationStyle>();
  EXPECT_FALSE(box.hasCompleteStyle());  // nothing set
  // This is a reference into the style held by the box, so the setters below change what GetStyle
  // copies. Replacing box.style would leave it dangling.
  auto& set = static_cast<CGAnnotationStyle&>(*box.style).Get();
  // The setters take addresses, where a null pointer can stand for a missing value. Black is 0, so
  // it has to count as a value that is set.
  const unsigned long black = 0, white = 0xFFFFFF;
  const CPenStyle pen;
  const CFillStyle fill(white);
  const CShadow shadow = CShadow::GetStandardShadow(0);
  LOGFONTA font{};
  font.lfHeight = 8;
  set.Node().SetFgColor(&black);
  set.Node().SetFgStyle(&pen);
  set.Node().SetNodeType(NODE_BOX);
  set.Node().SetFill(&fill);
  set.Node().SetShadow(&shadow);
  set.Text().SetFont(&font);
  set.Text().SetColor(&black);
  set.Annotation().SetShadow(&shadow);
  // The style is asked directly first and then through the box, which goes by way of GetStyle. A
  // failure of the second line alone points at the copy or at the base class.
  EXPECT_TRUE(box.style->IsComplete());
  EXPECT_TRUE(box.hasCompleteStyle());
}
