#pragma once
// The base of every graphic object of a chart: a journaled object with a
// rectangle in inches, a visibility, the directions in which the user may
// move or resize it (DIRECTION bits: 1 up, 2 down, 4 left, 8 right), its
// style, its drawing into a vector queue, its drop shadow and fill, and the
// generic properties that the style panes read and write without knowing
// the object's class.
//
// bounds, Clear, isVisible, SetVisible, CanOffset, CanSize and
// MaintainAspect must be given by every class. The other operations answer
// the neutral value (no style, no shadow, no fill, no property, an empty
// drawing, no move) until a class gives its own.
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/styles/CShadow.h"
#include "platform/win/WinTypes.h"

namespace Penrune {
class VectorQueue;
}
class CGBaseObjectStyle;

// The generic property codes. The value kind of each is given beside it;
// "none" codes carry no value and only mark what some objects announce.
enum PROPERTY_TYPE : std::int32_t {
  PROP_NONE = 0,                     // none
  PROP_TEXT_FONT = 1,                // LOGFONTA
  PROP_TEXT_ALIGNMENT = 2,           // int, DIRECTION
  PROP_TEXT_COLOR = 3,               // int, RGB
  PROP_TEXT_POSITION = 4,            // int, where a bar event puts its caption
  PROP_AXIS_GREATER_FONT = 5,        // LOGFONTA
  PROP_AXIS_GREATER_COLOR = 6,       // int, RGB
  PROP_AXIS_LESSER_FONT = 7,         // LOGFONTA
  PROP_AXIS_LESSER_COLOR = 8,        // int, RGB
  PROP_HEAD_TEXT_FONT = 9,           // LOGFONTA
  PROP_HEAD_TEXT_COLOR = 10,         // int, RGB
  PROP_HEAD_TEXT_ALIGNMENT = 11,     // int, DIRECTION
  PROP_BODY_TEXT_FONT = 12,          // LOGFONTA
  PROP_BODY_TEXT_COLOR = 13,         // int, RGB
  PROP_BODY_TEXT_ALIGNMENT = 14,     // int, DIRECTION
  PROP_MARK = 18,                    // none
  PROP_LINE_WIDTH = 19,              // double, inches
  PROP_LINE_STYLE = 20,              // int, pen style code (5 no line)
  PROP_LINE_COLOR = 21,              // int, RGB
  PROP_CONNECTOR_INNER_LINE = 22,    // bool
  PROP_HEAD_LINE_WIDTH = 23,         // double, inches
  PROP_HEAD_LINE_STYLE = 24,         // int
  PROP_HEAD_LINE_COLOR = 25,         // int, RGB
  PROP_BODY_LINE_WIDTH = 26,         // double, inches
  PROP_BODY_LINE_STYLE = 27,         // int
  PROP_BODY_LINE_COLOR = 28,         // int, RGB
  PROP_CONNECTOR_INNER_COLOR = 29,   // int, RGB
  PROP_SHAPE = 30,                   // int, NODE_TYPE (flag or connector shape code for those)
  PROP_HEAD_SHAPE = 31,              // int, NODE_TYPE
  PROP_BODY_SHAPE = 32,              // int, NODE_TYPE
  PROP_FILL_FLAG = 34,               // bool, the fill's last flag byte
  PROP_SHADOW_DIRECTION = 35,        // int, DIRECTION (0 no shadow)
  PROP_FILL = 36,                    // tagFILL_STYLE
  PROP_HEAD_FILL = 37,               // tagFILL_STYLE
  PROP_BODY_FILL = 38,               // tagFILL_STYLE
  PROP_VISIBLE = 39,                 // bool
  PROP_LEGEND_CAPS = 40,             // none
  PROP_LEGEND_LEFT_CAP_VISIBLE = 41,   // bool
  PROP_LEGEND_RIGHT_CAP_VISIBLE = 42,  // bool
  PROP_LEGEND_LEFT_CAP_COLOR = 43,     // int, RGB
  PROP_LEGEND_RIGHT_CAP_COLOR = 44,    // int, RGB
  PROP_LEGEND_LEFT_CAP_FILL = 45,      // tagFILL_STYLE
  PROP_LEGEND_RIGHT_CAP_FILL = 46,     // tagFILL_STYLE
  PROP_AXIS_MAJOR_TICS = 47,         // axis tic marks
  PROP_AXIS_MINOR_TICS = 48,
  PROP_AXIS_MINOR_TICS_VISIBLE = 49,  // bool
  PROP_CONNECTOR_SHOW_RANGE = 50,    // bool
  PROP_DURATION = 53,                // CDateTimeDelta, read only
  PROP_TABLE_HORIZONTAL_LINES = 54,  // bool
  PROP_AXIS_OUTER_SILENT = 55,       // bool
  PROP_AXIS_SILENT = 56,             // bool
};

// A generic property value: nothing, or exactly one value of one kind.
// Build it with the builder of the kind (a null pointer gives the empty
// value) and read it with the accessor of the kind (null when the value
// is empty or of another kind).
struct PropertyType {
  using Value = std::variant<std::monostate, bool, std::int32_t, double, LOGFONTA, tagFILL_STYLE, CDateTimeDelta>;
  Value value;

  PropertyType() = default;

  static PropertyType FromBool(const bool* v) { return Make(v); }
  static PropertyType FromInt(const std::int32_t* v) { return Make(v); }
  // A colour (COLORREF) or any other 32-bit code kept as an integer.
  static PropertyType FromColor(const unsigned long* v);
  static PropertyType FromDouble(const double* v) { return Make(v); }
  static PropertyType FromFont(const LOGFONTA* v) { return Make(v); }
  static PropertyType FromFill(const tagFILL_STYLE* v) { return Make(v); }
  static PropertyType FromDuration(const CDateTimeDelta* v) { return Make(v); }
  // Builders from a value (always present).
  static PropertyType Bool(bool v) { return FromBool(&v); }
  static PropertyType Int(std::int32_t v) { return FromInt(&v); }
  static PropertyType Color(unsigned long v) { return FromColor(&v); }
  static PropertyType Double(double v) { return FromDouble(&v); }

  bool IsSet() const { return !std::holds_alternative<std::monostate>(value); }
  const bool* AsBool() const { return std::get_if<bool>(&value); }
  const std::int32_t* AsInt() const { return std::get_if<std::int32_t>(&value); }
  // The integer as a colour value; nothing as for AsInt.
  std::optional<unsigned long> AsColor() const;
  const double* AsDouble() const { return std::get_if<double>(&value); }
  const LOGFONTA* AsFont() const { return std::get_if<LOGFONTA>(&value); }
  const tagFILL_STYLE* AsFill() const { return std::get_if<tagFILL_STYLE>(&value); }
  const CDateTimeDelta* AsDuration() const { return std::get_if<CDateTimeDelta>(&value); }

 private:
  template <class T>
  static PropertyType Make(const T* v) {
    PropertyType p;
    if (v) p.value = *v;
    return p;
  }
};

class CChartObject : public cKVNobject {
 public:
  CChartObject(const CChartObject&) = default;
  ~CChartObject() override = default;

  // The style: SetStyle takes the look from a style of the object's kind;
  // GetStyle builds a new style from the current look (the caller owns it;
  // null when the object has none).
  virtual void SetStyle(const CGBaseObjectStyle*) {}
  virtual CGBaseObjectStyle* GetStyle() const { return nullptr; }
  // The object's rectangle in inches (left, top, right, bottom).
  virtual CTRect<double> bounds() const = 0;
  virtual void Offset(const double& /*dx*/, const double& /*dy*/) {}
  // relayout asks the object to lay its content out again for the new
  // size (a text box rewraps).
  virtual void SetSize(const double& /*width*/, const double& /*height*/, bool /*relayout*/) {}
  virtual void Clear() = 0;
  // The object's drawing as a new queue (copy blend, full opacity).
  virtual std::shared_ptr<Penrune::VectorQueue> asVector();
  virtual bool isVisible() const = 0;
  // Null: no drop shadow.
  virtual const CShadow* getShadow() const { return nullptr; }
  // Null: no fill. The flag selects a second fill where a class has one.
  virtual const CFillStyle* GetFillStyle(bool /*second*/) { return nullptr; }
  virtual void SetFillStyle(CFillStyle /*fill*/, bool /*second*/) {}
  // Draws the object's outline into the queue (the engine turns it into
  // the drop shadow). Classes that override it add
  // "using CChartObject::getHull;" to keep the form below visible.
  virtual void getHull(std::shared_ptr<Penrune::VectorQueue>& /*queue*/) {}
  virtual int CanOffset() = 0;
  virtual int CanSize() = 0;
  // With the aspect kept, a resize sets the height from the width times
  // AspectY when AspectY > AspectX, else the width from the height times
  // AspectX.
  virtual bool MaintainAspect() = 0;
  virtual bool HasProperty(PROPERTY_TYPE) { return false; }
  // The empty value for a property the object does not handle.
  virtual PropertyType GetProperty(PROPERTY_TYPE) { return {}; }
  // Nothing for a property the object does not handle.
  virtual void SetProperty(PROPERTY_TYPE, PropertyType) {}
  virtual double AspectX() { return 1.0; }
  virtual double AspectY() { return 1.0; }
  virtual void SetVisible(bool show) = 0;

  // A style came back from GetStyle and it has every value its kind needs.
  bool hasCompleteStyle() const;
  // A new queue (copy blend, full opacity) holding the outline drawn by
  // getHull(queue).
  std::shared_ptr<Penrune::VectorQueue> getHull();

  // The style classes sit above the model: they install how a style that
  // GetStyle handed out is judged complete and destroyed. The test takes
  // ownership of the style.
  using StyleCompletenessTest = bool (*)(CGBaseObjectStyle* owned);
  static void SetStyleCompletenessTest(StyleCompletenessTest test);

 protected:
  // A fresh object id and the given class type.
  explicit CChartObject(std::uint16_t type) : cKVNobject(type, true) {}
  CChartObject& operator=(const CChartObject& other) {
    cKVNobject::operator=(other);
    return *this;
  }
};
