/*
 * Checks how selected chart objects are sorted into one list per kind, and how one selected object
 * limits the moves and size changes asked of it. CSelectionCollection takes objects through
 * AddChartObject or the adders for a single kind, and its lists hold plain pointers to objects
 * that the tests own. Graphic events sit in a general list as well as in their kind's list, so
 * several tests compare the two. CSelectionEntity wraps one typed parent and corrects deltas in
 * place; a table of cases and one test of moves drive it through a picture with preset answers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Penrune/ConvertPix.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/charts/CSelectionCollection.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGGridColumn.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/objects/CGTable.h"

namespace {

// A chart object of any class type with the answers a test needs.
class Plain : public CChartObject {
 public:
  // The type is whatever the caller passes, so an object can claim a type that its class does not
  // match.
  explicit Plain(std::uint16_t type, CTRect<double> r = {}) : CChartObject(type), m_rect(r) {}
  CTRect<double> bounds() const override { return m_rect; }
  void Clear() override {}
  bool isVisible() const override { return m_visible; }
  void SetVisible(bool show) override { m_visible = show; }
  int CanOffset() override { return 15; }
  int CanSize() override { return 15; }
  bool MaintainAspect() override { return false; }

  CTRect<double> m_rect;
  bool m_visible = true;
};

// Without toggle, adding twice keeps a single entry and still returns true. With toggle, an object
// already in the list is taken out, and that returns true as well.
TEST(Selection, AddingWithAndWithoutToggle) {
  CSelectionCollection selection;
  CGLegend legend;
  EXPECT_TRUE(selection.AddChartObject(&legend, false));
  EXPECT_TRUE(selection.AddChartObject(&legend, false));
  EXPECT_EQ(selection.GetLegends().Length(), 1);
  EXPECT_TRUE(selection.AddChartObject(&legend, true));
  EXPECT_EQ(selection.GetLegends().Length(), 0);

  CGTable table;
  selection.AddChartObject(&table, true);
  selection.AddChartObject(&table, true);
  EXPECT_EQ(selection.GetGridTables().Length(), 0);

  // A bar goes into both the general list and the bar list, yet NumSelected counts it once.
  CGEVENT bar;
  ASSERT_TRUE(selection.AddChartObject(&bar, false));
  EXPECT_EQ(selection.GetGraphicEvents().Length(), 1);
  EXPECT_EQ(selection.GetBarEvents().Length(), 1);
  EXPECT_EQ(selection.NumSelected(), 1);

  // Objects of these types cannot be selected: the add returns false and the count stays at the
  // one bar.
  for (std::uint16_t type : {KvnTypes::KVN_CONNECTOR, KvnTypes::KVN_BACKGROUND, KvnTypes::KVN_GRID_LINE,
                             KvnTypes::KVN_CROP_BOX, KvnTypes::KVN_TODAY_LINE}) {
    Plain other(type);
    EXPECT_FALSE(selection.AddChartObject(&other, false)) << type;
  }
  // An object whose class does not fit its type is not taken either.
  Plain pretender(KvnTypes::KVN_LEGEND);
  EXPECT_FALSE(selection.AddChartObject(&pretender, false));
  EXPECT_FALSE(selection.AddChartObject(nullptr, false));
  EXPECT_EQ(selection.NumSelected(), 1);
}

TEST(Selection, ListsStayInAddressOrderAndRemoveByPositionOrPointer) {
  CSelectionCollection selection;
  std::vector<std::unique_ptr<CGImage>> images;
  for (int i = 0; i < 6; ++i) images.push_back(std::make_unique<CGImage>());
  // Added in shuffled order, so the sorted result cannot simply be the order of the calls.
  for (int i : {3, 0, 5, 1, 4, 2}) selection.AddImage(images[static_cast<std::size_t>(i)].get(), false);
  const ARRAY<CGImage*>& list = selection.GetImages();
  ASSERT_EQ(list.Length(), 6);
  // std::less gives a total order even for pointers to unrelated objects, where the built-in <
  // promises none.
  for (int i = 1; i < list.Length(); ++i) EXPECT_TRUE(std::less<CGImage*>()(list[i - 1], list[i]));

  CDeviceAxis axis;
  selection.AddAxis(&axis, false);
  selection.RemoveAxis(&axis);
  EXPECT_EQ(selection.GetAxis().Length(), 0);
  EXPECT_EQ(selection.GetImages().Length(), 6);
  // Positions 7 and -1 lie outside the valid 0 to 5 and are ignored; position 0 then takes out one
  // image.
  selection.RemoveImage(7L);
  selection.RemoveImage(-1L);
  EXPECT_EQ(selection.GetImages().Length(), 6);
  selection.RemoveImage(0L);
  EXPECT_EQ(selection.GetImages().Length(), 5);

  CGFlagEvent flag;
  CGProjectEvent project;
  selection.AddGraphicEvent(&flag, false);
  selection.AddGraphicEvent(&project, false);
  // Removal through the kind's own remover leaves the event in the general list, which therefore
  // still holds two.
  selection.RemoveProjectEvent(&project);
  EXPECT_EQ(selection.GetProjectEvents().Length(), 0);
  EXPECT_EQ(selection.GetFlagEvents().Length(), 1);
  EXPECT_EQ(selection.GetGraphicEvents().Length(), 2);
  // By position the graphic event also leaves its kind's list.
  const long at = selection.GetGraphicEvents().Find(static_cast<CGBaseEvent*>(&flag), 0, -1);
  selection.RemoveGraphicEvent(at);
  EXPECT_EQ(selection.GetFlagEvents().Length(), 0);
  EXPECT_EQ(selection.GetGraphicEvents().Length(), 1);

  // The type of the pointer argument chooses the list. Get points it at the collection's own list,
  // not a copy, and returns the length.
  ARRAY<CGImage*>* images2 = nullptr;
  EXPECT_EQ(selection.Get(images2), 5);
  EXPECT_EQ(images2, &selection.GetImages());
  CSelectionCollection copy(selection);
  selection.Destroy();
  EXPECT_EQ(selection.NumSelected(), 0);
  // The copy has lists of its own, so Destroy on the source does not empty it. The count is the
  // five images: the project event is left in the general list only, and that list is not counted.
  EXPECT_EQ(copy.NumSelected(), 5);
}

TEST(Selection, MixedKindsAreToldByClassName) {
  CSelectionCollection selection;
  CGAnnotation box;
  // Same C++ class as the boxes but another type, which is enough to make the selection mixed.
  CGAnnotation title(true, KvnTypes::KVN_TITLE);
  CGAnnotation other;
  selection.AddChartObject(&box, false);
  selection.AddChartObject(&other, false);
  EXPECT_FALSE(selection.IsMultipleChartObjectTypesSelected());
  selection.AddChartObject(&title, false);
  EXPECT_TRUE(selection.IsMultipleChartObjectTypesSelected());
  ARRAY<CChartObject*> none;
  EXPECT_FALSE(CSelectionCollection::IsMultipleChartObjectTypesSelected(none));
}

TEST(Selection, CollectionsComeInKindOrderWithTheirMarks) {
  CSelectionCollection selection;
  CGLegend legend;
  CGFlagEvent flag;
  CGEVENT bar;
  CGProjectEvent project;
  project.row().annotations().Insert(CGAnnotation(), -1);
  project.row().annotations().Insert(CGAnnotation(), -1);
  CGGridRow header;
  header.annotations().Insert(CGAnnotation(), -1);
  header.annotations().Insert(CGAnnotation(), -1);
  std::vector<CGBaseEvent*> events = {&project, &bar};
  CGGridColumn column;
  // Index 1 counts from zero, so the column stands for the second cell of the header and of each
  // event row that has cells.
  column.Attach(&header, &events, 1);
  CGEVENT milestone;
  selection.AddChartObject(&legend, false);
  selection.AddChartObject(&column, false);
  selection.AddChartObject(&bar, false);
  selection.AddChartObject(&flag, false);
  selection.AddChartObject(&project, false);
  // Needs its own adder, because AddChartObject files a CGEVENT as a bar. Its entity type is still
  // BAR_EVENT.
  selection.AddMilestone(&milestone, false);

  ARRAY<CChartObject*> objects;
  objects.Insert(static_cast<CChartObject*>(&legend), -1);  // emptied first
  selection.GetChartObjects(objects);
  std::vector<CChartObject*> expected = {&flag, &project, &bar, &milestone, &legend, &column};
  EXPECT_EQ(std::vector<CChartObject*>(objects.begin(), objects.end()), expected);

  ARRAY<CSelectionEntity> entities;
  ASSERT_EQ(selection.Get(entities), 6);
  const std::vector<CSelectionEntity::ENTITY_TYPE> types = {
      CSelectionEntity::FLAG_EVENT, CSelectionEntity::PROJECT_EVENT, CSelectionEntity::BAR_EVENT,
      CSelectionEntity::BAR_EVENT,  CSelectionEntity::LEGEND,        CSelectionEntity::GRID_COLUMN};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(entities[i].GetType(), types[static_cast<std::size_t>(i)]) << i;

  ARRAY<BINDING_OBJ*> marks;
  // Flag: 4, project: 2 + 2 cells, bar: 2, milestone: 2, legend: 1,
  // column: the header's cell and the project event's.
  ASSERT_EQ(selection.Get(marks), 15);
  // The marks follow the order of the objects: flag 0 to 3, project 4 to 7, bar 8 and 9, milestone
  // 10 and 11, legend 12, column 13 and 14. The project's second cell counts twice, once for the
  // project and once for the column.
  EXPECT_EQ(marks[0], static_cast<BINDING_OBJ*>(&flag.Head().Node()));
  EXPECT_EQ(marks[3], static_cast<BINDING_OBJ*>(&flag.Body().Text()));
  EXPECT_EQ(marks[6], static_cast<BINDING_OBJ*>(&project.row().annotations()[0]));
  EXPECT_EQ(marks[12], static_cast<BINDING_OBJ*>(&legend));
  EXPECT_EQ(marks[13], static_cast<BINDING_OBJ*>(&header.annotations()[1]));
  EXPECT_EQ(marks[14], static_cast<BINDING_OBJ*>(&project.row().annotations()[1]));
  ARRAY<BINDING_OBJ> copies;
  EXPECT_EQ(selection.Get(copies), 15);
}

TEST(Selection, TypedParentsAreChecked) {
  CGImage image;
  CSelectionEntity entity;
  EXPECT_EQ(entity.GetType(), CSelectionEntity::NONE);
  entity.SetParent(&image);
  EXPECT_EQ(entity.GetType(), CSelectionEntity::IMAGE);
  CGImage* asImage = nullptr;
  CGLegend legend;
  CGLegend* asLegend = &legend;  // overwritten
  CGTable* asTable = nullptr;
  EXPECT_EQ(entity.GetParent(asImage), &image);
  EXPECT_EQ(asImage, &image);
  // Asking for the wrong kind returns null and also clears the caller's pointer, so an old value
  // cannot be mistaken for the parent.
  EXPECT_EQ(entity.GetParent(asLegend), nullptr);
  EXPECT_EQ(asLegend, nullptr);
  EXPECT_EQ(entity.GetParent(asTable), nullptr);
  entity.SetParent(static_cast<CGAnnotation*>(nullptr));
  CGAnnotation* box = nullptr;
  EXPECT_EQ(entity.GetParent(box), nullptr);
  // With a null parent nothing can be sized, so the request flags are cleared.
  int flags = 7;
  entity.PreProcessSizeRequest(flags);
  EXPECT_EQ(flags, 0);
}

TEST(Selection, RubberBandsMissNoThinObject) {
  // The gaps below are given in pixels because the tolerance is. At 96 pixels to the inch, for
  // example, 0.01 inch is about one pixel, so widening to six adds about 2.5 on each side if
  // shared evenly. A gap of 2 pixels is then bridged, while a gap of 9 leaves about 6.5.
  const double pixel = Penrune::ConvertPix::PixelAsInches().cx;
  const BINDING_OBJ area(CTRect<double>(1, 1, 3, 3));
  // 0.01 inch wide, just right of the band: widened to six pixels it meets.
  Plain thin(KvnTypes::KVN_IMAGE, CTRect<double>(3 + 2 * pixel, 2, 3 + 2 * pixel + 0.01, 2.5));
  EXPECT_TRUE(CSelectionCollection::CanSelect(thin, area));
  Plain far(KvnTypes::KVN_IMAGE, CTRect<double>(3 + 9 * pixel, 2, 3 + 9 * pixel + 0.01, 2.5));
  EXPECT_FALSE(CSelectionCollection::CanSelect(far, area));
  thin.SetVisible(false);
  EXPECT_FALSE(CSelectionCollection::CanSelect(thin, area));
  // Lies wholly inside the band, so only its type can rule it out.
  Plain connector(KvnTypes::KVN_CONNECTOR, CTRect<double>(1.5, 1.5, 2, 2));
  EXPECT_FALSE(CSelectionCollection::CanSelect(connector, area));

  CSelectionCollection selection;
  CGLegend legend;
  // Reaches beyond the band: overlapping is enough, the object need not be enclosed.
  legend.AbsSize(2, 2, 4, 4);
  EXPECT_TRUE(selection.AddIntersectingChartObject(legend, area, false));
  CGLegend away;
  away.AbsSize(5, 5, 6, 6);
  EXPECT_FALSE(selection.AddIntersectingChartObject(away, area, false));
  EXPECT_EQ(selection.GetLegends().Length(), 1);
}

// A picture whose answers the test sets.
class TestImage : public CGImage {
 public:
  TestImage(CTRect<double> r, int offset, int size) : m_offset(offset), m_size(size) { AbsSize(r); }
  int CanOffset() override { return m_offset; }
  int CanSize() override { return m_size; }
  bool MaintainAspect() override { return m_aspect; }
  double AspectX() override { return m_ax; }
  double AspectY() override { return m_ay; }

  // Bit masks of allowed directions: 15 allows all four, 0 none.
  int m_offset, m_size;
  bool m_aspect = false;
  // Width per unit of height, then height per unit of width: a 1 by 2 picture has 0.5 and 2.
  double m_ax = 1, m_ay = 1;
};

// One size request: the picture's rectangle, size mask and aspect settings, the delta asked for
// and the delta that must come out.
struct DeltaCase {
  const char* name;
  CTRect<double> rect;
  int flags;
  bool aspect;
  double ax, ay;
  CTPoint<double> delta, expected;
};

class SizeDeltas : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(SizeDeltas, AreLimited) {
  const DeltaCase& c = GetParam();
  TestImage object(c.rect, 15, c.flags);
  object.m_aspect = c.aspect;
  object.m_ax = c.ax;
  object.m_ay = c.ay;
  CSelectionEntity entity;
  // SetParent is overloaded by kind; the cast names the picture overload for the derived test
  // class.
  entity.SetParent(static_cast<CGImage*>(&object));
  CTPoint<double> delta = c.delta;
  entity.PreProcessDeltaSize(delta);
  EXPECT_NEAR(delta.x, c.expected.x, 1e-12);
  EXPECT_NEAR(delta.y, c.expected.y, 1e-12);
}

// No side may shrink below 0.2: a width of 1 with delta -2 stops at -0.8. AspectByWidth halves the
// width to 0.5, so the height becomes 0.5 * 2 = 1, a delta of -1. In AspectMinimumHeight the
// height would be 0.15 and the width 0.15 * 2 = 0.3; the 0.05 that lifts the height to 0.2 is
// added to the width too, giving 0.35 and a delta of -1.65. Mask 12 keeps only the x part, mask 0
// neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeDeltas,
    ::testing::Values(DeltaCase{"MinimumWidth", {0, 0, 1, 1}, 15, false, 1, 1, {-2, 0}, {-0.8, 0}},
                      DeltaCase{"AspectByWidth", {0, 0, 1, 2}, 15, true, 0.5, 2, {-0.5, 0}, {-0.5, -1}},
                      DeltaCase{"AspectMinimumHeight", {0, 0, 2, 1}, 15, true, 2, 0.5, {0, -0.85}, {-1.65, -0.8}},
                      DeltaCase{"SidewaysOnly", {0, 0, 1, 1}, 12, false, 1, 1, {0.5, 0.5}, {0.5, 0}},
                      DeltaCase{"Fixed", {0, 0, 1, 1}, 0, false, 1, 1, {0.5, 0.5}, {0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(Selection, MovesKeepToTheAllowedDirections) {
  // This mask lets through only moves towards larger x and larger y. Each axis is judged by
  // itself, so a refused x does not cancel an allowed y.
  TestImage object(CTRect<double>(0, 0, 1, 1), 8 | 2, 15);
  CSelectionEntity entity;
  entity.SetParent(static_cast<CGImage*>(&object));
  CTPoint<double> delta(-1, 0.5);
  entity.PreProcessDeltaMove(delta);
  EXPECT_EQ(delta, CTPoint<double>(0, 0.5));
  delta = CTPoint<double>(1, -0.5);
  entity.PreProcessDeltaMove(delta);
  EXPECT_EQ(delta, CTPoint<double>(1, 0));
  // Without a parent there is nothing to limit, and the delta passes unchanged.
  CSelectionEntity empty;
  delta = CTPoint<double>(1, 1);
  empty.PreProcessDeltaMove(delta);
  EXPECT_EQ(delta, CTPoint<double>(1, 1));
}

}  // namespace
