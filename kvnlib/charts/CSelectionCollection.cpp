/*
 * Holds the selection as sorted pointer lists, one per kind, plus a combined list of graphic
 * events. Objects enter through AddChartObject, which routes them by type code and a checked cast
 * to the Add methods; these share Toggle, so inserting, ignoring a repeat and toggling off follow
 * one rule. For reading, ForEachSelected walks the kind lists in a fixed order and pairs each
 * object with an entity type, from which the entities, marks and flat object lists are built. The
 * constructor must prepare the lists first, because searching and sorted insertion depend on the
 * comparison it installs.
 */
#include "kvnlib/charts/CSelectionCollection.h"

#include <cstdint>
#include <functional>

#include "Penrune/ConvertPix.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGGridColumn.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/objects/CGLegend.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/objects/CGTable.h"
#include "kvnlib/base/TextCompare.h"

namespace {

// Lists are ordered by address.
template <class X>
int CompareAddresses(const void* a, const void* b) {
  // The array passes the address of a slot that holds a pointer to the element, so two
  // dereferences are needed to reach the X* itself.
  const X* x = **static_cast<X* const* const*>(a);
  const X* y = **static_cast<X* const* const*>(b);
  if (x == y) return 0;
  // std::less gives a total order even for pointers to unrelated objects, which the built-in <
  // does not promise; a sorted list needs that.
  return std::less<const X*>()(x, y) ? -1 : 1;
}

template <class X>
void Prepare(ARRAY<X*>& list) {
  list.init(nullptr, 0, 1, false);
  list.SetCompareFunction(&CompareAddresses<X>);
}

// Shared rule behind the Add methods. Find yields a negative index for an object not listed, which
// is then inserted at its sorted place; one already listed is removed with toggle and left alone
// without it. Adding the same new object twice thus leaves one entry when toggle is false and none
// when it is true.
template <class X>
void Toggle(ARRAY<X*>& list, X* object, bool toggle) {
  if (object == nullptr) return;
  const int at = list.Find(object, 0, -1);
  if (at < 0)
    list.InsertInPlace(object);
  else if (toggle)
    list.Remove(at);
}

// The range is tested on the long before it is narrowed to int, so a large position cannot wrap
// round to a valid index.
template <class X>
void RemoveAt(ARRAY<X*>& list, long position) {
  if (position >= 0 && position < list.Length()) list.Remove(static_cast<int>(position));
}

template <class X>
void RemoveObject(ARRAY<X*>& list, X* object) {
  if (object == nullptr) return;
  const int at = list.Find(object, 0, -1);
  if (at >= 0) list.Remove(at);
}

// The binding rectangles that mark one selected object.
void MarksOf(CChartObject* object, CSelectionEntity::ENTITY_TYPE type, ARRAY<BINDING_OBJ*>& out) {
  // Index -1 appends. The pointers refer to parts of the chart objects themselves, so out is
  // usable only while those objects exist.
  auto add = [&out](BINDING_OBJ& mark) { out.Insert(&mark, -1); };
  auto bar = [&add](CGEVENT& event) {
    add(event.Node());
    add(event.Caption());
  };
  auto row = [&add](CGGridRow& r) {
    for (CGAnnotation& cell : r.annotations()) add(cell);
  };
  // The static casts below rely on type naming the real class of object. ForEachSelected supplies
  // matching pairs; NONE falls to the default and adds nothing.
  switch (type) {
    case CSelectionEntity::FLAG_EVENT: {
      // A flag yields four marks: node and text of the head, then node and text of the body.
      auto& flag = *static_cast<CGFlagEvent*>(object);
      for (CGFlagCell* cell : {&flag.Head(), &flag.Body()}) {
        add(cell->Node());
        add(cell->Text());
      }
      break;
    }
    case CSelectionEntity::PROJECT_EVENT: {
      // The bar gives two marks and the row one for each annotation, so a project event with three
      // annotations yields five.
      auto& project = *static_cast<CGProjectEvent*>(object);
      bar(project.bar());
      row(project.row());
      break;
    }
    case CSelectionEntity::BAR_EVENT:
      bar(*static_cast<CGEVENT*>(object));
      break;
    case CSelectionEntity::ANNOTATION:
      add(*static_cast<CGAnnotation*>(object));
      break;
    case CSelectionEntity::IMAGE:
      add(*static_cast<CGImage*>(object));
      break;
    case CSelectionEntity::AXIS:
      add(*static_cast<CDeviceAxis*>(object));
      break;
    case CSelectionEntity::LEGEND:
      add(*static_cast<CGLegend*>(object));
      break;
    case CSelectionEntity::GRID_ROW:
      row(*static_cast<CGGridRow*>(object));
      break;
    case CSelectionEntity::GRID_COLUMN:
    case CSelectionEntity::GRID_TABLE: {
      ARRAY<BINDING_OBJ*> cells;
      if (type == CSelectionEntity::GRID_COLUMN)
        static_cast<CGGridColumn*>(object)->GetBindingObjects(cells);
      else
        static_cast<CGTable*>(object)->GetBindingObjects(cells);
      for (BINDING_OBJ* cell : cells) out.Insert(cell, -1);
      break;
    }
    default:
      break;
  }
}

}  // namespace

// A list added to the class needs a line here, in operator= and in Destroy, and also in
// NumSelected and ForEachSelected if its objects are to count as selected.
CSelectionCollection::CSelectionCollection() {
  Prepare(m_graphicEvents);
  Prepare(m_milestones);
  Prepare(m_flagEvents);
  Prepare(m_projectEvents);
  Prepare(m_barEvents);
  Prepare(m_annotations);
  Prepare(m_images);
  Prepare(m_axes);
  Prepare(m_legends);
  Prepare(m_gridRows);
  Prepare(m_gridColumns);
  Prepare(m_gridTables);
}

// Delegating to the default constructor gives every list its comparison before the assignment
// fills it.
CSelectionCollection::CSelectionCollection(const CSelectionCollection& other) : CSelectionCollection() {
  *this = other;
}

CSelectionCollection& CSelectionCollection::operator=(const CSelectionCollection& other) {
  if (&other == this) return *this;
  m_graphicEvents = other.m_graphicEvents;
  m_milestones = other.m_milestones;
  m_flagEvents = other.m_flagEvents;
  m_projectEvents = other.m_projectEvents;
  m_barEvents = other.m_barEvents;
  m_annotations = other.m_annotations;
  m_images = other.m_images;
  m_axes = other.m_axes;
  m_legends = other.m_legends;
  m_gridRows = other.m_gridRows;
  m_gridColumns = other.m_gridColumns;
  m_gridTables = other.m_gridTables;
  return *this;
}

void CSelectionCollection::Destroy() {
  m_graphicEvents.destroy();
  m_milestones.destroy();
  m_flagEvents.destroy();
  m_projectEvents.destroy();
  m_barEvents.destroy();
  m_annotations.destroy();
  m_images.destroy();
  m_axes.destroy();
  m_legends.destroy();
  m_gridRows.destroy();
  m_gridColumns.destroy();
  m_gridTables.destroy();
}

// ---------------------------------------------------------------- adding

bool CSelectionCollection::AddChartObject(CChartObject* object, bool toggle) {
  if (object == nullptr) return false;
  // The type code picks the kind and the dynamic_cast confirms the class; if they disagree the
  // result is false and nothing is added. True means the object was handled, which includes being
  // taken out by toggle.
  switch (object->getType()) {
    case KvnTypes::KVN_GEVENT:
    case KvnTypes::KVN_FLAG_EVENT:
    case KvnTypes::KVN_PROJECT_EVENT:
      // These three types share AddGraphicEvent, which finds the class itself. No case here
      // reaches the milestone list; that takes a call to AddMilestone.
      if (auto* event = dynamic_cast<CGBaseEvent*>(object)) {
        AddGraphicEvent(event, toggle);
        return true;
      }
      return false;
    case KvnTypes::KVN_LEGEND:
      if (auto* legend = dynamic_cast<CGLegend*>(object)) return AddLegend(legend, toggle), true;
      return false;
    case KvnTypes::KVN_ANNOTATION:
    case KvnTypes::KVN_TITLE:
    case KvnTypes::KVN_FOOTER:
      if (auto* annotation = dynamic_cast<CGAnnotation*>(object)) return AddAnnotation(annotation, toggle), true;
      return false;
    case KvnTypes::KVN_DEVICE_AXIS:
      if (auto* axis = dynamic_cast<CDeviceAxis*>(object)) return AddAxis(axis, toggle), true;
      return false;
    case KvnTypes::KVN_IMAGE:
      if (auto* image = dynamic_cast<CGImage*>(object)) return AddImage(image, toggle), true;
      return false;
    case KvnTypes::KVN_GRID_ROW:
      if (auto* row = dynamic_cast<CGGridRow*>(object)) return AddGridRow(row, toggle), true;
      return false;
    case KvnTypes::KVN_GRID_COLUMN:
      if (auto* column = dynamic_cast<CGGridColumn*>(object)) return AddGridColumn(column, toggle), true;
      return false;
    case KvnTypes::KVN_TABLE:
      if (auto* table = dynamic_cast<CGTable*>(object)) return AddGridTable(table, toggle), true;
      return false;
    default:
      return false;
  }
}

bool CSelectionCollection::AddIntersectingChartObject(CChartObject& object, const BINDING_OBJ& area, bool toggle) {
  if (!CanSelect(object, area)) return false;
  return AddChartObject(&object, toggle);
}

// Passing this test does not ensure that AddChartObject accepts the object: types other than the
// four refused here pass on visibility and geometry alone, while AddChartObject takes only those
// it lists.
bool CSelectionCollection::CanSelect(const CChartObject& object, const BINDING_OBJ& area) {
  if (!object.isVisible()) return false;
  switch (object.getType()) {
    case KvnTypes::KVN_CONNECTOR:
    case KvnTypes::KVN_BACKGROUND:
    case KvnTypes::KVN_GRID_LINE:
    case KvnTypes::KVN_CROP_BOX:
      return false;
    default:
      return Intersects(area, object.bounds());
  }
}

bool CSelectionCollection::Intersects(const CTRect<double>& area, CTRect<double> bounds) {
  const double least = 6 * Penrune::ConvertPix::PixelAsInches().cx;
  const double width = bounds.Width();
  if (width < least) {
    bounds.left -= least - width;
    bounds.right += least - width;
  }
  const CTRect<double> common = CTRect<double>(area).Intersect(bounds);
  // No overlap is recognised by all four edges being zero, so an overlap with only some edges at 0
  // still counts.
  return !(common.left == 0 && common.top == 0 && common.right == 0 && common.bottom == 0);
}

// The two lists are toggled separately, so they stay in step only while they agree on whether the
// event is listed. A new bar added with toggle false enters both, and a second call with toggle
// true removes it from both. An event of none of the three classes goes into the graphic events
// list alone, which NumSelected does not count.
void CSelectionCollection::AddGraphicEvent(CGBaseEvent* event, bool toggle) {
  if (event == nullptr) return;
  Toggle(m_graphicEvents, event, toggle);
  if (auto* flag = dynamic_cast<CGFlagEvent*>(event))
    Toggle(m_flagEvents, flag, toggle);
  else if (auto* bar = dynamic_cast<CGEVENT*>(event))
    Toggle(m_barEvents, bar, toggle);
  else if (auto* project = dynamic_cast<CGProjectEvent*>(event))
    Toggle(m_projectEvents, project, toggle);
}

void CSelectionCollection::AddMilestone(CGBaseEvent* event, bool toggle) { Toggle(m_milestones, event, toggle); }
void CSelectionCollection::AddFlagEvent(CGFlagEvent* event, bool toggle) { Toggle(m_flagEvents, event, toggle); }
void CSelectionCollection::AddProjectEvent(CGProjectEvent* event, bool toggle) {
  Toggle(m_projectEvents, event, toggle);
}
void CSelectionCollection::AddBarEvent(CGEVENT* event, bool toggle) { Toggle(m_barEvents, event, toggle); }
void CSelectionCollection::AddAnnotation(CGAnnotation* annotation, bool toggle) {
  Toggle(m_annotations, annotation, toggle);
}
void CSelectionCollection::AddImage(CGImage* image, bool toggle) { Toggle(m_images, image, toggle); }
void CSelectionCollection::AddAxis(CDeviceAxis* axis, bool toggle) { Toggle(m_axes, axis, toggle); }
void CSelectionCollection::AddLegend(CGLegend* legend, bool toggle) { Toggle(m_legends, legend, toggle); }
void CSelectionCollection::AddGridRow(CGGridRow* row, bool toggle) { Toggle(m_gridRows, row, toggle); }
void CSelectionCollection::AddGridColumn(CGGridColumn* column, bool toggle) { Toggle(m_gridColumns, column, toggle); }
void CSelectionCollection::AddGridTable(CGTable* table, bool toggle) { Toggle(m_gridTables, table, toggle); }

// ---------------------------------------------------------------- removing

void CSelectionCollection::RemoveGraphicEvent(long position) {
  if (position < 0 || position >= m_graphicEvents.Length()) return;
  // The pointer is read before the removal, since afterwards the position refers to another
  // element or none.
  CGBaseEvent* event = m_graphicEvents[static_cast<int>(position)];
  m_graphicEvents.Remove(static_cast<int>(position));
  if (auto* flag = dynamic_cast<CGFlagEvent*>(event))
    RemoveObject(m_flagEvents, flag);
  else if (auto* bar = dynamic_cast<CGEVENT*>(event))
    RemoveObject(m_barEvents, bar);
  else if (auto* project = dynamic_cast<CGProjectEvent*>(event))
    RemoveObject(m_projectEvents, project);
}

// Unlike removal by position, this changes only the combined list. If the event is in its kind's
// list it stays there and is still counted by NumSelected.
void CSelectionCollection::RemoveGraphicEvent(CGBaseEvent* event) { RemoveObject(m_graphicEvents, event); }
// Positions index an address-ordered list and shift as entries come and go, so remove several from
// the highest position down.
void CSelectionCollection::RemoveMilestone(long position) { RemoveAt(m_milestones, position); }
void CSelectionCollection::RemoveMilestone(CGBaseEvent* event) { RemoveObject(m_milestones, event); }
void CSelectionCollection::RemoveFlagEvent(long position) { RemoveAt(m_flagEvents, position); }
void CSelectionCollection::RemoveFlagEvent(CGFlagEvent* event) { RemoveObject(m_flagEvents, event); }
void CSelectionCollection::RemoveProjectEvent(long position) { RemoveAt(m_projectEvents, position); }
void CSelectionCollection::RemoveProjectEvent(CGProjectEvent* event) { RemoveObject(m_projectEvents, event); }
void CSelectionCollection::RemoveBarEvent(long position) { RemoveAt(m_barEvents, position); }
void CSelectionCollection::RemoveBarEvent(CGEVENT* event) { RemoveObject(m_barEvents, event); }
void CSelectionCollection::RemoveAnnotation(long position) { RemoveAt(m_annotations, position); }
void CSelectionCollection::RemoveAnnotation(CGAnnotation* annotation) { RemoveObject(m_annotations, annotation); }
void CSelectionCollection::RemoveImage(long position) { RemoveAt(m_images, position); }
void CSelectionCollection::RemoveImage(CGImage* image) { RemoveObject(m_images, image); }
void CSelectionCollection::RemoveAxis(long position) { RemoveAt(m_axes, position); }
void CSelectionCollection::RemoveAxis(CDeviceAxis* axis) { RemoveObject(m_axes, axis); }
void CSelectionCollection::RemoveLegend(long position) { RemoveAt(m_legends, position); }
void CSelectionCollection::RemoveLegend(CGLegend* legend) { RemoveObject(m_legends, legend); }
void CSelectionCollection::RemoveGridRow(long position) { RemoveAt(m_gridRows, position); }
void CSelectionCollection::RemoveGridRow(CGGridRow* row) { RemoveObject(m_gridRows, row); }
void CSelectionCollection::RemoveGridColumn(long position) { RemoveAt(m_gridColumns, position); }
void CSelectionCollection::RemoveGridColumn(CGGridColumn* column) { RemoveObject(m_gridColumns, column); }
void CSelectionCollection::RemoveGridTable(long position) { RemoveAt(m_gridTables, position); }

// ---------------------------------------------------------------- reading

long CSelectionCollection::Get(ARRAY<CGBaseEvent*>*& list) { return (list = &m_graphicEvents)->Length(); }
// The argument's pointer type selects the list. Milestones share their element type with graphic
// events, so these overloads cannot reach them; use GetMilestones. The caller gets the member list
// itself, and changes through it alter the selection.
long CSelectionCollection::Get(ARRAY<CGFlagEvent*>*& list) { return (list = &m_flagEvents)->Length(); }
long CSelectionCollection::Get(ARRAY<CGProjectEvent*>*& list) { return (list = &m_projectEvents)->Length(); }
long CSelectionCollection::Get(ARRAY<CGEVENT*>*& list) { return (list = &m_barEvents)->Length(); }
long CSelectionCollection::Get(ARRAY<CGAnnotation*>*& list) { return (list = &m_annotations)->Length(); }
long CSelectionCollection::Get(ARRAY<CGImage*>*& list) { return (list = &m_images)->Length(); }
long CSelectionCollection::Get(ARRAY<CDeviceAxis*>*& list) { return (list = &m_axes)->Length(); }
long CSelectionCollection::Get(ARRAY<CGLegend*>*& list) { return (list = &m_legends)->Length(); }

// m_graphicEvents is omitted because its events are also in the kind lists: a bar added by
// AddChartObject is in two lists but counts as one.
long CSelectionCollection::NumSelected() const {
  return m_milestones.Length() + m_flagEvents.Length() + m_projectEvents.Length() + m_barEvents.Length() +
         m_annotations.Length() + m_images.Length() + m_axes.Length() + m_legends.Length() + m_gridRows.Length() +
         m_gridColumns.Length() + m_gridTables.Length();
}

// Calls f with each object and its entity type, on which the static casts in MarksOf and Get
// depend. f must not add or remove selected objects, as the lists are being iterated.
template <class F>
void CSelectionCollection::ForEachSelected(F f) const {
  using E = CSelectionEntity;
  for (CGFlagEvent* o : m_flagEvents) f(o, E::FLAG_EVENT);
  for (CGProjectEvent* o : m_projectEvents) f(o, E::PROJECT_EVENT);
  for (CGEVENT* o : m_barEvents) f(o, E::BAR_EVENT);
  for (CGBaseEvent* o : m_milestones) {
    // Milestones are stored by base class, so the type has to be found at run time. One that is
    // neither a bar nor a project event is passed as NONE: it still appears among the objects and
    // entities but gets no marks.
    if (dynamic_cast<CGEVENT*>(o))
      f(o, E::BAR_EVENT);
    else if (dynamic_cast<CGProjectEvent*>(o))
      f(o, E::PROJECT_EVENT);
    else
      f(o, E::NONE);
  }
  for (CGAnnotation* o : m_annotations) f(o, E::ANNOTATION);
  for (CGImage* o : m_images) f(o, E::IMAGE);
  for (CDeviceAxis* o : m_axes) f(o, E::AXIS);
  for (CGLegend* o : m_legends) f(o, E::LEGEND);
  for (CGGridRow* o : m_gridRows) f(o, E::GRID_ROW);
  for (CGGridColumn* o : m_gridColumns) f(o, E::GRID_COLUMN);
  for (CGTable* o : m_gridTables) f(o, E::GRID_TABLE);
}

void CSelectionCollection::GetChartObjects(ARRAY<CChartObject*>& out) const {
  out.Clear();
  ForEachSelected([&out](CChartObject* object, CSelectionEntity::ENTITY_TYPE) { out.Insert(object, -1); });
}

long CSelectionCollection::Get(ARRAY<CSelectionEntity>& out) const {
  out.destroy();
  ForEachSelected([&out](CChartObject* object, CSelectionEntity::ENTITY_TYPE type) {
    CSelectionEntity entity;
    // SetParent is overloaded by class and records the type along with the pointer, so each case
    // must cast to the exact class first.
    switch (type) {
      case CSelectionEntity::FLAG_EVENT:
        entity.SetParent(static_cast<CGFlagEvent*>(object));
        break;
      case CSelectionEntity::PROJECT_EVENT:
        entity.SetParent(static_cast<CGProjectEvent*>(object));
        break;
      case CSelectionEntity::BAR_EVENT:
        entity.SetParent(static_cast<CGEVENT*>(object));
        break;
      case CSelectionEntity::ANNOTATION:
        entity.SetParent(static_cast<CGAnnotation*>(object));
        break;
      case CSelectionEntity::IMAGE:
        entity.SetParent(static_cast<CGImage*>(object));
        break;
      case CSelectionEntity::AXIS:
        entity.SetParent(static_cast<CDeviceAxis*>(object));
        break;
      case CSelectionEntity::LEGEND:
        entity.SetParent(static_cast<CGLegend*>(object));
        break;
      case CSelectionEntity::GRID_ROW:
        entity.SetParent(static_cast<CGGridRow*>(object));
        break;
      case CSelectionEntity::GRID_COLUMN:
        entity.SetParent(static_cast<CGGridColumn*>(object));
        break;
      case CSelectionEntity::GRID_TABLE:
        entity.SetParent(static_cast<CGTable*>(object));
        break;
      default:
        break;
    }
    out.Insert(entity, -1);
  });
  return out.Length();
}

long CSelectionCollection::Get(ARRAY<BINDING_OBJ*>& out) const {
  out.destroy();
  // The result counts marks, not objects: one flag and one bar selected give 4 + 2 = 6.
  ForEachSelected([&out](CChartObject* object, CSelectionEntity::ENTITY_TYPE type) { MarksOf(object, type, out); });
  return out.Length();
}

long CSelectionCollection::Get(ARRAY<BINDING_OBJ>& out) const {
  out.destroy();
  ARRAY<BINDING_OBJ*> marks;
  Get(marks);
  // Each copy holds just the BINDING_OBJ part of the mark, even where the mark is a whole picture
  // or legend.
  for (BINDING_OBJ* mark : marks) out.Insert(*mark, -1);
  return out.Length();
}

// Comparing neighbours is enough, since a list with two different names must change name between
// some adjacent pair. For names A, A, B the second pair differs and the result is true; an empty
// or single-item list never enters the loop and gives false. The pointers must not be null.
bool CSelectionCollection::IsMultipleChartObjectTypesSelected(const ARRAY<CChartObject*>& objects) {
  for (int i = 1; i < objects.Length(); ++i)
    if (kvn::styles::CompareNoCase(objects[i - 1]->whoAmI(), objects[i]->whoAmI()) != 0) return true;
  return false;
}

bool CSelectionCollection::IsMultipleChartObjectTypesSelected() const {
  ARRAY<CChartObject*> objects;
  GetChartObjects(objects);
  return IsMultipleChartObjectTypesSelected(objects);
}
