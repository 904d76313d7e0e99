#pragma once
// The chart objects selected in one chart view, one list per kind, so that
// commands reach the selected flag events or pictures directly. Every list
// is kept in address order and holds an object at most once. The graphic
// events list holds every selected bar, flag and project-chart event in
// addition to its own kind's list; counts and collections leave it out.
//
// The collection owns nothing and is not journaled; callers empty it when
// the chart's objects are rebuilt.
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/charts/CSelectionEntity.h"

class CGBaseEvent;

class CSelectionCollection {
 public:
  CSelectionCollection();
  CSelectionCollection(const CSelectionCollection& other);
  CSelectionCollection& operator=(const CSelectionCollection& other);
  virtual ~CSelectionCollection() = default;

  // Empties every list and frees its storage.
  void Destroy();

  // Adds the object to the list of its kind; with toggle an object already
  // there is taken out instead. False, with nothing added, for a kind that
  // cannot be selected.
  bool AddChartObject(CChartObject* object, bool toggle);
  // AddChartObject when the object may be selected by the area.
  bool AddIntersectingChartObject(CChartObject& object, const BINDING_OBJ& area, bool toggle);
  // Visible, of a selectable kind, and meeting the area.
  static bool CanSelect(const CChartObject& object, const BINDING_OBJ& area);
  // The rectangles meet; bounds narrower than 6 screen pixels are widened
  // to 6 first, on both sides.
  static bool Intersects(const CTRect<double>& area, CTRect<double> bounds);

  // ---- per kind (toggle as for AddChartObject) ----
  // Into the graphic events list, then into the list of the event's class.
  void AddGraphicEvent(CGBaseEvent* event, bool toggle);
  void AddMilestone(CGBaseEvent* event, bool toggle);
  void AddFlagEvent(CGFlagEvent* event, bool toggle);
  void AddProjectEvent(CGProjectEvent* event, bool toggle);
  void AddBarEvent(CGEVENT* event, bool toggle);
  void AddAnnotation(CGAnnotation* annotation, bool toggle);
  void AddImage(CGImage* image, bool toggle);
  void AddAxis(CDeviceAxis* axis, bool toggle);
  void AddLegend(CGLegend* legend, bool toggle);
  void AddGridRow(CGGridRow* row, bool toggle);
  void AddGridColumn(CGGridColumn* column, bool toggle);
  void AddGridTable(CGTable* table, bool toggle);

  // Out-of-range positions and pointers not listed change nothing. A
  // graphic event removed by position also leaves its kind's list.
  void RemoveGraphicEvent(long position);
  void RemoveGraphicEvent(CGBaseEvent* event);
  void RemoveMilestone(long position);
  void RemoveMilestone(CGBaseEvent* event);
  void RemoveFlagEvent(long position);
  void RemoveFlagEvent(CGFlagEvent* event);
  void RemoveProjectEvent(long position);
  void RemoveProjectEvent(CGProjectEvent* event);
  void RemoveBarEvent(long position);
  void RemoveBarEvent(CGEVENT* event);
  void RemoveAnnotation(long position);
  void RemoveAnnotation(CGAnnotation* annotation);
  void RemoveImage(long position);
  void RemoveImage(CGImage* image);
  void RemoveAxis(long position);
  void RemoveAxis(CDeviceAxis* axis);
  void RemoveLegend(long position);
  void RemoveLegend(CGLegend* legend);
  void RemoveGridRow(long position);
  void RemoveGridRow(CGGridRow* row);
  void RemoveGridColumn(long position);
  void RemoveGridColumn(CGGridColumn* column);
  void RemoveGridTable(long position);

  ARRAY<CGBaseEvent*>& GetGraphicEvents() { return m_graphicEvents; }
  ARRAY<CGBaseEvent*>& GetMilestones() { return m_milestones; }
  ARRAY<CGFlagEvent*>& GetFlagEvents() { return m_flagEvents; }
  ARRAY<CGProjectEvent*>& GetProjectEvents() { return m_projectEvents; }
  ARRAY<CGEVENT*>& GetBarEvents() { return m_barEvents; }
  ARRAY<CGAnnotation*>& GetAnnotations() { return m_annotations; }
  ARRAY<CGImage*>& GetImages() { return m_images; }
  ARRAY<CDeviceAxis*>& GetAxis() { return m_axes; }
  ARRAY<CGLegend*>& GetLegends() { return m_legends; }
  ARRAY<CGGridRow*>& GetGridRows() { return m_gridRows; }
  ARRAY<CGGridColumn*>& GetGridColumns() { return m_gridColumns; }
  ARRAY<CGTable*>& GetGridTables() { return m_gridTables; }

  // list is pointed at the list; returns its count.
  long Get(ARRAY<CGBaseEvent*>*& list);
  long Get(ARRAY<CGFlagEvent*>*& list);
  long Get(ARRAY<CGProjectEvent*>*& list);
  long Get(ARRAY<CGEVENT*>*& list);
  long Get(ARRAY<CGAnnotation*>*& list);
  long Get(ARRAY<CGImage*>*& list);
  long Get(ARRAY<CDeviceAxis*>*& list);
  long Get(ARRAY<CGLegend*>*& list);

  // Every selected object once (the graphic events list aside).
  long NumSelected() const;
  // In the order flag events, project events, bar events, milestones, text
  // boxes, pictures, axes, legends, grid rows, grid columns, tables.
  void GetChartObjects(ARRAY<CChartObject*>& out) const;
  // The same order as entities, and as the binding rectangles the view
  // draws as selection marks (copies or pointers). out is emptied first;
  // the result is its count.
  long Get(ARRAY<CSelectionEntity>& out) const;
  long Get(ARRAY<BINDING_OBJ>& out) const;
  long Get(ARRAY<BINDING_OBJ*>& out) const;

  // Two neighbours of the list have class names that differ (no regard to
  // case).
  static bool IsMultipleChartObjectTypesSelected(const ARRAY<CChartObject*>& objects);
  bool IsMultipleChartObjectTypesSelected() const;

 private:
  template <class F>
  void ForEachSelected(F f) const;

  ARRAY<CGBaseEvent*> m_graphicEvents;
  ARRAY<CGBaseEvent*> m_milestones;
  ARRAY<CGFlagEvent*> m_flagEvents;
  ARRAY<CGProjectEvent*> m_projectEvents;
  ARRAY<CGEVENT*> m_barEvents;
  ARRAY<CGAnnotation*> m_annotations;
  ARRAY<CGImage*> m_images;
  ARRAY<CDeviceAxis*> m_axes;
  ARRAY<CGLegend*> m_legends;
  ARRAY<CGGridRow*> m_gridRows;
  ARRAY<CGGridColumn*> m_gridColumns;
  ARRAY<CGTable*> m_gridTables;
};
