#pragma once
// One selected chart object with its kind, and what a mouse move or resize
// of it may do: only the directions the object allows, its proportions
// kept when it asks for that, and never smaller than 0.2 inch.
#include <cstdint>

#include "kvnlib/foundation/CTRect.h"

class CChartObject;
class CGAnnotation;
class CGImage;
class CGEVENT;
class CGFlagEvent;
class CDeviceAxis;
class CGLegend;
class CGProjectEvent;
class CGGridRow;
class CGGridColumn;
class CGTable;

class CSelectionEntity {
 public:
  enum ENTITY_TYPE : std::int32_t {
    NONE = 0,
    ANNOTATION = 1,  // text boxes, titles and footers
    IMAGE = 2,
    BAR_EVENT = 3,
    FLAG_EVENT = 4,
    AXIS = 5,
    LEGEND = 6,
    PROJECT_EVENT = 7,
    GRID_ROW = 8,
    GRID_COLUMN = 9,
    GRID_TABLE = 10,
  };

  CSelectionEntity() = default;

  // The object (null stays null) and the kind of its class.
  void SetParent(CGAnnotation* object);
  void SetParent(CGImage* object);
  void SetParent(CGEVENT* object);
  void SetParent(CGFlagEvent* object);
  void SetParent(CDeviceAxis* object);
  void SetParent(CGLegend* object);
  void SetParent(CGProjectEvent* object);
  void SetParent(CGGridRow* object);
  void SetParent(CGGridColumn* object);
  void SetParent(CGTable* object);

  CChartObject* GetParent() const { return m_pParent; }
  // The object as that class, or null when it is not one (or there is none).
  CChartObject* GetParent(CChartObject*& out) const { return out = m_pParent; }
  CGAnnotation* GetParent(CGAnnotation*& out) const;
  CGImage* GetParent(CGImage*& out) const;
  CGEVENT* GetParent(CGEVENT*& out) const;
  CGFlagEvent* GetParent(CGFlagEvent*& out) const;
  CDeviceAxis* GetParent(CDeviceAxis*& out) const;
  CGLegend* GetParent(CGLegend*& out) const;
  CGProjectEvent* GetParent(CGProjectEvent*& out) const;
  CGGridColumn* GetParent(CGGridColumn*& out) const;
  CGTable* GetParent(CGTable*& out) const;
  ENTITY_TYPE GetType() const { return m_type; }

  // A requested move (x right, y down, inches) without the directions the
  // object does not allow. Nothing for an entity without a kind.
  void PreProcessDeltaMove(CTPoint<double>& delta) const;
  // A requested change of width and height, limited to the edges the
  // object may drag, kept in proportion when the object asks for it and
  // never below 0.2 inch either way.
  void PreProcessDeltaSize(CTPoint<double>& delta) const;
  // The edges the object may drag (0 without an object).
  void PreProcessSizeRequest(int& flags) const;

 private:
  CChartObject* m_pParent = nullptr;
  ENTITY_TYPE m_type = NONE;
};
