// The axis as the style panes and the chart see every chart object: its
// style, its fill and its generic properties.
#include <optional>

#include "kvnlib/axis/AxisStyleBridge.h"
#include "kvnlib/axis/CDeviceAxis.h"

// Style calls are forwarded to the function hooks of AxisStyleBridge, and a hook may be unset:
// SetStyle then does nothing, GetStyle returns null and IsStyleComplete answers false. Generic
// properties travel as PropertyType values instead. GetProperty reads them from the body node, the
// fonts, the shadow, the tic marks and the zone flags, and SetProperty writes to the same places
// before marking the axis stale. The body's pen and fill are edited by copying the current one,
// changing a field and setting the copy back.
void CDeviceAxis::SetStyle(const CGBaseObjectStyle* style) {
  const AxisStyleBridge& bridge = AxisStyleBridge::Get();
  if (style && bridge.apply) bridge.apply(*this, *style);
}

CGBaseObjectStyle* CDeviceAxis::GetStyle() const {
  const AxisStyleBridge& bridge = AxisStyleBridge::Get();
  return bridge.make ? bridge.make(*this) : nullptr;
}

bool CDeviceAxis::IsStyleComplete() const {
  const AxisStyleBridge& bridge = AxisStyleBridge::Get();
  return bridge.complete && bridge.complete(*this);
}

// The flag is ignored, so both of its values give the same fill.
const CFillStyle* CDeviceAxis::GetFillStyle(bool) { return GetFill(); }

void CDeviceAxis::SetFillStyle(CFillStyle fill, bool) { SetFill(&fill); }

// ---- generic properties ----

bool CDeviceAxis::HasProperty(PROPERTY_TYPE type) {
  switch (type) {
    // Accepted although it carries no value: GetProperty answers it with an empty value and
    // SetProperty returns without a change.
    case PROP_NONE:
    case PROP_AXIS_GREATER_FONT:
    case PROP_AXIS_GREATER_COLOR:
    case PROP_AXIS_LESSER_FONT:
    case PROP_AXIS_LESSER_COLOR:
    case PROP_MARK:
    case PROP_LINE_WIDTH:
    case PROP_LINE_STYLE:
    case PROP_LINE_COLOR:
    case PROP_SHAPE:
    case PROP_FILL_FLAG:
    case PROP_SHADOW_DIRECTION:
    case PROP_FILL:
    case PROP_AXIS_MAJOR_TICS:
    case PROP_AXIS_MINOR_TICS:
    case PROP_AXIS_MINOR_TICS_VISIBLE: return true;
    default: return false;
  }
}

PropertyType CDeviceAxis::GetProperty(PROPERTY_TYPE type) {
  // Either pointer may be null when the body has no pen or fill; the properties read from them
  // then come back empty rather than with a default.
  const CPenStyle* pen = m_bodyNode.GetFgStyle();
  const CFillStyle* fill = m_bodyNode.GetFill();
  switch (type) {
    case PROP_AXIS_GREATER_FONT: return PropertyType::FromFont(GetGreaterFont());
    case PROP_AXIS_GREATER_COLOR: return PropertyType::FromColor(GetGreaterFontColor());
    case PROP_AXIS_LESSER_FONT: return PropertyType::FromFont(GetLesserFont());
    case PROP_AXIS_LESSER_COLOR: return PropertyType::FromColor(GetLesserFontColor());
    case PROP_LINE_WIDTH: return pen ? PropertyType::Double(pen->StoredWidth()) : PropertyType();
    case PROP_LINE_STYLE: return pen ? PropertyType::Int(static_cast<std::int32_t>(pen->Style())) : PropertyType();
    case PROP_LINE_COLOR: return PropertyType::FromColor(m_bodyNode.GetFgColor());
    // The axis answers its body's fill colour here, where boxes answer
    // their shape: the body of a timescale is always a box.
    case PROP_SHAPE: return fill ? PropertyType::Color(fill->GetColor1()) : PropertyType();
    case PROP_FILL_FLAG: return fill ? PropertyType::Bool(fill->GetBevel() != 0) : PropertyType();
    // A missing shadow reads as direction 0, so the caller cannot tell it from a shadow whose
    // direction is 0.
    case PROP_SHADOW_DIRECTION: return PropertyType::Int(GetShadow() ? GetShadow()->GetDirection() : 0);
    case PROP_FILL: {
      if (!fill) return {};
      const tagFILL_STYLE plain = fill->Indirect();
      return PropertyType::FromFill(&plain);
    }
    case PROP_AXIS_MAJOR_TICS: return PropertyType::FromColor(m_majorTic.GetFGColor());
    case PROP_AXIS_MINOR_TICS: return PropertyType::FromColor(m_minorTic.GetFGColor());
    case PROP_AXIS_MINOR_TICS_VISIBLE: return PropertyType::Bool(m_minorTic.GetVisibility());
    case PROP_AXIS_OUTER_SILENT: return PropertyType::Bool(IsZoneFlagSet(FLAG_OUTER_SILENT));
    case PROP_AXIS_SILENT: return PropertyType::Bool(IsZoneFlagSet(FLAG_SILENT));
    default: return {};
  }
}

// A value of the wrong kind is ignored, not converted or reported. For a new property, add a case
// here and in GetProperty, and list it in HasProperty so that callers who ask first will find it.
void CDeviceAxis::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  const std::optional<unsigned long> color = value.AsColor();
  // Points into the local optional above, which has to outlive the whole switch because the colour
  // setters take a pointer. Null means the value holds no colour.
  const unsigned long* colorPtr = color ? &*color : nullptr;
  switch (type) {
    case PROP_AXIS_GREATER_FONT:
      if (value.AsFont()) SetGreaterFont(value.AsFont());
      break;
    case PROP_AXIS_GREATER_COLOR:
      if (colorPtr) SetGreaterFontColor(colorPtr);
      break;
    case PROP_AXIS_LESSER_FONT:
      if (value.AsFont()) SetLesserFont(value.AsFont());
      break;
    case PROP_AXIS_LESSER_COLOR:
      if (colorPtr) SetLesserFontColor(colorPtr);
      break;
    case PROP_LINE_WIDTH:
    case PROP_LINE_STYLE: {
      const double* width = value.AsDouble();
      const std::int32_t* style = value.AsInt();
      // Width and style share the code below, so the value's kind is checked against the type
      // first. A mismatch returns before a pen is created or the axis is marked stale.
      if ((type == PROP_LINE_WIDTH && !width) || (type == PROP_LINE_STYLE && !style)) return;
      // A new pen starts solid and one point wide; the other value is kept.
      CPenStyle pen = m_bodyNode.GetFgStyle() ? *m_bodyNode.GetFgStyle() : CPenStyle(CPenStyle::SOLID, 1.0 / 72);
      if (width) pen.SetWidth(*width);
      if (style) pen.SetStyle(static_cast<std::uint32_t>(*style));
      m_bodyNode.SetFgStyle(&pen);
      break;
    }
    case PROP_LINE_COLOR:
      if (colorPtr) m_bodyNode.SetFgColor(colorPtr);
      break;
    case PROP_SHAPE:
      if (colorPtr) {
        CFillStyle fill = m_bodyNode.GetFill() ? *m_bodyNode.GetFill() : CFillStyle();
        // A fill of kind NONE would not show the new colour, so it becomes solid; any other kind
        // is kept and just gets a new first colour.
        if (fill.GetKind() == CFillStyle::NONE) fill.SetKind(CFillStyle::SOLID);
        fill.SetColor1(static_cast<std::uint32_t>(*color));
        m_bodyNode.SetFill(&fill);
      }
      break;
    case PROP_FILL_FLAG:
      if (value.AsBool()) {
        CFillStyle fill = m_bodyNode.GetFill() ? *m_bodyNode.GetFill() : CFillStyle();
        // The flag is stored as a number but travels as a bool, so setting true writes 1 whatever
        // nonzero value was there. With no fill yet, a default one is made to hold it.
        fill.SetBevel(*value.AsBool() ? 1 : 0);
        m_bodyNode.SetFill(&fill);
      }
      break;
    case PROP_SHADOW_DIRECTION:
      if (value.AsInt()) {
        // Builds a standard shadow from the direction and replaces the current one as a whole, so
        // settings of the earlier shadow are not carried over.
        const CShadow shadow = CShadow::GetStandardShadow(*value.AsInt());
        SetShadow(&shadow);
      }
      break;
    case PROP_FILL:
      if (const tagFILL_STYLE* plain = value.AsFill()) {
        // The fill's flag byte stays as it was.
        CFillStyle fill(*plain);
        // The flag has its own property, PROP_FILL_FLAG, so it is taken from the current fill, or
        // set to 0 when there is none.
        fill.SetBevel(m_bodyNode.GetFill() ? m_bodyNode.GetFill()->GetBevel() : 0);
        m_bodyNode.SetFill(&fill);
      }
      break;
    case PROP_AXIS_MAJOR_TICS:
      if (colorPtr) m_majorTic.SetFGColor(colorPtr);
      break;
    case PROP_AXIS_MINOR_TICS:
      if (colorPtr) m_minorTic.SetFGColor(colorPtr);
      break;
    case PROP_AXIS_MINOR_TICS_VISIBLE:
      if (value.AsBool()) m_minorTic.SetVisibility(*value.AsBool());
      break;
    case PROP_AXIS_OUTER_SILENT:
      if (value.AsBool()) SetZoneFlag(FLAG_OUTER_SILENT, *value.AsBool());
      break;
    case PROP_AXIS_SILENT:
      if (value.AsBool()) SetZoneFlag(FLAG_SILENT, *value.AsBool());
      break;
    // Unknown types return here, so they do not mark the axis stale.
    default: return;
  }
  // Reached from the cases that break, including those that ignored a value of the wrong kind, so
  // the axis can be marked stale without having changed.
  MarkStale();
}
