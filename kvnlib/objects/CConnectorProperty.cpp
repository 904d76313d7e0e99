// The connector's generic properties, as the style panes read and write
// them.
#include "kvnlib/objects/CConnector.h"

namespace {
const CPenStyle kNewPen(CPenStyle::SOLID, CPenStyle::kDefaultWidth);
}  // namespace

bool CConnector::HasProperty(PROPERTY_TYPE type) {
  switch (type) {
    case PROP_LINE_WIDTH: case PROP_LINE_STYLE: case PROP_LINE_COLOR: case PROP_CONNECTOR_INNER_LINE:
    case PROP_SHAPE: case PROP_CONNECTOR_SHOW_RANGE: return true;
    default: return false;
  }
}

PropertyType CConnector::GetProperty(PROPERTY_TYPE type) {
  switch (type) {
    // With no outer pen the width reads as 0.0, still a Double. The line style case of SetProperty
    // counts on that when it dereferences AsDouble without a check; an empty answer here would
    // make it follow a null pointer.
    case PROP_LINE_WIDTH: return PropertyType::Double(GetOuterPenStyle() ? GetOuterPenStyle()->StoredWidth() : 0.0);
    case PROP_LINE_STYLE: return PropertyType::Int(static_cast<std::int32_t>(GetOuterGdiPenStyle()));
    case PROP_LINE_COLOR: return PropertyType::FromColor(GetOuterPenColor());
    case PROP_CONNECTOR_INNER_LINE: return PropertyType::Bool(GetInnerGdiPenStyle() != CPenStyle::NULL_PEN);
    case PROP_CONNECTOR_INNER_COLOR: return PropertyType::FromColor(GetInnerPenColor());
    case PROP_SHAPE: return PropertyType::Int(GetShape() ? GetShape()->AsSTD_SHAPE() : 0);
    case PROP_CONNECTOR_SHOW_RANGE: return PropertyType::Bool(m_showRange);
    default: return {};
  }
}

// A value that does not yield the kind its property needs comes back null or empty from the As
// call, and the connector then stays as it was.
void CConnector::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  switch (type) {
    case PROP_LINE_WIDTH:
      if (const double* w = value.AsDouble()) {
        CPenStyle pen = kNewPen;
        // The style is read back before the new pen is installed, so a change of width keeps it;
        // the next case keeps the width in the same way.
        pen.SetStyle(static_cast<std::uint32_t>(*GetProperty(PROP_LINE_STYLE).AsInt()));
        pen.SetWidth(*w);
        SetOuterPenStyle(&pen);
      }
      break;
    case PROP_LINE_STYLE:
      if (const std::int32_t* s = value.AsInt()) {
        CPenStyle pen = kNewPen;
        pen.SetStyle(static_cast<std::uint32_t>(*s));
        pen.SetWidth(*GetProperty(PROP_LINE_WIDTH).AsDouble());
        SetOuterPenStyle(&pen);
      }
      break;
    case PROP_LINE_COLOR:
      if (auto c = value.AsColor()) SetOuterPenColor(&*c);
      break;
    case PROP_CONNECTOR_INNER_LINE:
      if (const bool* on = value.AsBool()) {
        // Switching on gives SOLID whatever style the inner pen had. Switching off hands over a
        // NULL_PEN pen that still carries the stored width instead of dropping the pen.
        const CPenStyle pen(*on ? CPenStyle::SOLID : CPenStyle::NULL_PEN,
                            GetInnerPenStyle() ? GetInnerPenStyle()->StoredWidth() : CPenStyle::kDefaultWidth);
        SetInnerPenStyle(&pen);
      }
      break;
    case PROP_CONNECTOR_INNER_COLOR:
      if (auto c = value.AsColor()) SetInnerPenColor(&*c);
      break;
    case PROP_SHAPE:
      if (const std::int32_t* s = value.AsInt()) SetShape(CConnectorShape::FromSTD_SHAPE(*s));
      break;
    case PROP_CONNECTOR_SHOW_RANGE:
      if (const bool* on = value.AsBool()) m_showRange = *on;
      break;
    default: break;
  }
}
