// The flag event's generic properties, shadow, fills and hull. "The body
// cell" is the body, or the head when the shape hides the body.
#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/CGFlagEvent.h"

namespace {

// Starting value for NewPen, which replaces both the style and the width.
const CPenStyle kNewFlagPen(CPenStyle::SOLID, CPenStyle::kDefaultWidth);

PropertyType PenWidth(const CDeviceNode& n) {
  return PropertyType::Double(n.GetFgStyle() ? n.GetFgStyle()->StoredWidth() : 0.0);
}
PropertyType PenStyle(const CDeviceNode& n) {
  return PropertyType::Int(n.GetFgStyle() ? static_cast<std::int32_t>(n.GetFgStyle()->Style()) : 0);
}
// A new pen with the width or the style given and the other kept.
CPenStyle NewPen(const CDeviceNode& n, const double* width, const std::int32_t* style) {
  // A node with style 1 and width 0.02 that is given the width 0.05 yields style 1 and width 0.05.
  // If the node has no pen, the part that is not given becomes 0. The node itself is left
  // unchanged; the caller sets the pen.
  CPenStyle pen = kNewFlagPen;
  pen.SetStyle(style ? static_cast<std::uint32_t>(*style) : (n.GetFgStyle() ? n.GetFgStyle()->Style() : 0));
  pen.SetWidth(width ? *width : (n.GetFgStyle() ? n.GetFgStyle()->StoredWidth() : 0.0));
  return pen;
}
PropertyType Fill(const CDeviceNode& n) {
  // A node without a fill answers with an empty property, which callers can tell from a real fill.
  if (n.GetFill() == nullptr) return {};
  const tagFILL_STYLE plain = n.GetFill()->Indirect();
  return PropertyType::FromFill(&plain);
}

}  // namespace

// Sends the body's line and fill properties to the head while the body is hidden. Text properties
// and PROP_BODY_SHAPE do not pass through here and still reach the body itself.
CGFlagCell& CGFlagEvent::BodyCell() { return HasHiddenBody() ? m_head : m_body; }

const CShadow* CGFlagEvent::getShadow() const { return CGFlagEventProperties::GetShadow(); }

// Here body means the body's own node even when it is hidden, unlike PROP_BODY_FILL, which goes
// through BodyCell. SetFillStyle makes the same choice.
const CFillStyle* CGFlagEvent::GetFillStyle(bool body) {
  return body ? m_body.Node().GetFill() : m_head.Node().GetFill();
}

void CGFlagEvent::SetFillStyle(CFillStyle fill, bool body) { (body ? m_body : m_head).Node().SetFill(&fill, true); }

void CGFlagEvent::SetHeadFill(const CFillStyle* fill) {
  m_head.Node().SetFill(fill, true);
  // A hidden body gives up its own fill whenever the head's is set, even when the head's is set to
  // null.
  if (HasHiddenBody()) m_body.Node().SetFill(nullptr, false);
}

void CGFlagEvent::getHull(std::shared_ptr<Penrune::VectorQueue>& queue) {
  m_head.asVector(queue);
  m_body.asVector(queue);
}

// The type numbers are written out apart from the switches below, so a case added there must be
// added here as well. As it stands, 14 is answered with true and 15 with false.
bool CGFlagEvent::HasProperty(PROPERTY_TYPE type) {
  const int t = static_cast<int>(type);
  return t == 0 || (t >= 9 && t <= 14) || t == 18 || (t >= 23 && t <= 28) || t == 31 || t == 32 ||
         (t >= 35 && t <= 38);
}

// The general line properties are read from the head, so they do not show a body whose line was
// set separately. The general fill is read from the body cell instead.
PropertyType CGFlagEvent::GetProperty(PROPERTY_TYPE type) {
  CDeviceText& headText = m_head.Text();
  CDeviceText& bodyText = m_body.Text();
  const CDeviceNode& head = m_head.Node();
  const CDeviceNode& cell = BodyCell().Node();
  switch (type) {
    case PROP_HEAD_TEXT_FONT: return PropertyType::FromFont(headText.GetFont());
    // The qualified name picks the GetColor of CDeviceTextProperties, whatever CDeviceText itself
    // may define under that name.
    case PROP_HEAD_TEXT_COLOR: return PropertyType::FromColor(headText.CDeviceTextProperties::GetColor());
    case PROP_HEAD_TEXT_ALIGNMENT: return PropertyType::Int(static_cast<std::int32_t>(headText.GetAlignment()));
    case PROP_BODY_TEXT_FONT: return PropertyType::FromFont(bodyText.GetFont());
    case PROP_BODY_TEXT_COLOR: return PropertyType::FromColor(bodyText.CDeviceTextProperties::GetColor());
    case PROP_BODY_TEXT_ALIGNMENT: return PropertyType::Int(static_cast<std::int32_t>(bodyText.GetAlignment()));
    case PROP_LINE_WIDTH: case PROP_HEAD_LINE_WIDTH: return PenWidth(head);
    case PROP_LINE_STYLE: case PROP_HEAD_LINE_STYLE: return PenStyle(head);
    case PROP_LINE_COLOR: case PROP_HEAD_LINE_COLOR: return PropertyType::FromColor(head.GetFgColor());
    case PROP_BODY_LINE_WIDTH: return PenWidth(cell);
    case PROP_BODY_LINE_STYLE: return PenStyle(cell);
    case PROP_BODY_LINE_COLOR: return PropertyType::FromColor(cell.GetFgColor());
    case PROP_SHAPE: return PropertyType::Int(GetShape() ? GetShape()->AsShape() : 0);
    // A node without a type gives an empty property, whereas a flag without a shape gives 0 above.
    case PROP_HEAD_SHAPE: return head.GetNodeType() ? PropertyType::Int(*head.GetNodeType()) : PropertyType();
    case PROP_BODY_SHAPE:
      return m_body.Node().GetNodeType() ? PropertyType::Int(*m_body.Node().GetNodeType()) : PropertyType();
    case PROP_SHADOW_DIRECTION: return PropertyType::Int(GetShadow() ? GetShadow()->GetDirection() : 0);
    case PROP_FILL: case PROP_BODY_FILL: return Fill(cell);
    case PROP_HEAD_FILL: return Fill(head);
    default: return {};
  }
}

// Each case first asks the value for the kind it needs and does nothing if it holds another.
// Unknown types are ignored in the same way, though the caches are still cleared.
void CGFlagEvent::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  CDeviceNode& head = m_head.Node();
  CDeviceNode& body = m_body.Node();
  // With a hidden body this is the same node as head, so setting a body line or fill changes the
  // head.
  CDeviceNode& cell = BodyCell().Node();
  const bool hidden = HasHiddenBody();
  // Head and body together; a hidden body loses its pen instead.
  auto bothPens = [&](const CPenStyle& pen) {
    head.SetFgStyle(&pen);
    body.SetFgStyle(hidden ? nullptr : &pen);
  };
  switch (type) {
    case PROP_HEAD_TEXT_FONT:
    case PROP_BODY_TEXT_FONT:
      if (const LOGFONTA* f = value.AsFont()) (type == PROP_HEAD_TEXT_FONT ? m_head : m_body).Text().SetFont(f);
      break;
    case PROP_HEAD_TEXT_COLOR:
    case PROP_BODY_TEXT_COLOR:
      if (auto c = value.AsColor()) (type == PROP_HEAD_TEXT_COLOR ? m_head : m_body).Text().SetColor(COLORREF(*c));
      break;
    case PROP_HEAD_TEXT_ALIGNMENT:
    case PROP_BODY_TEXT_ALIGNMENT:
      if (const std::int32_t* a = value.AsInt())
        (type == PROP_HEAD_TEXT_ALIGNMENT ? m_head : m_body).Text().SetAlignment(static_cast<DIRECTION>(*a));
      break;
    case PROP_LINE_WIDTH:
      // The part that is kept comes from the head for both nodes: with head style 0 and body style
      // 2, setting the width to 0.03 leaves both at style 0 and width 0.03.
      if (const double* w = value.AsDouble()) bothPens(NewPen(head, w, nullptr));
      break;
    case PROP_LINE_STYLE:
      if (const std::int32_t* s = value.AsInt()) bothPens(NewPen(head, nullptr, s));
      break;
    case PROP_LINE_COLOR:
      if (auto c = value.AsColor()) {
        head.SetFgColor(&*c);
        // Null takes the colour away from a hidden body, in step with the pen above.
        body.SetFgColor(hidden ? nullptr : &*c);
      }
      break;
    case PROP_HEAD_LINE_WIDTH:
    case PROP_BODY_LINE_WIDTH:
      if (const double* w = value.AsDouble()) {
        CDeviceNode& n = type == PROP_HEAD_LINE_WIDTH ? head : cell;
        // The pen is built from the very node being changed, so head and body can keep different
        // styles.
        const CPenStyle pen = NewPen(n, w, nullptr);
        n.SetFgStyle(&pen);
      }
      break;
    case PROP_HEAD_LINE_STYLE:
    case PROP_BODY_LINE_STYLE:
      if (const std::int32_t* s = value.AsInt()) {
        CDeviceNode& n = type == PROP_HEAD_LINE_STYLE ? head : cell;
        const CPenStyle pen = NewPen(n, nullptr, s);
        n.SetFgStyle(&pen);
      }
      break;
    case PROP_HEAD_LINE_COLOR:
    case PROP_BODY_LINE_COLOR:
      if (auto c = value.AsColor()) (type == PROP_HEAD_LINE_COLOR ? head : cell).SetFgColor(&*c);
      break;
    case PROP_SHAPE:
      if (const std::int32_t* s = value.AsInt()) {
        const CFlagEventShape shape = CFlagEventShape::FromShape(*s);
        SetShape(&shape);
      }
      break;
    case PROP_HEAD_SHAPE:
    case PROP_BODY_SHAPE:
      // This goes to the body's own node even when it is hidden, matching what GetProperty reads.
      if (const std::int32_t* t = value.AsInt()) (type == PROP_HEAD_SHAPE ? head : body).SetNodeType(NODE_TYPE(*t));
      break;
    case PROP_SHADOW_DIRECTION:
      if (const std::int32_t* d = value.AsInt()) {
        const CShadow shadow = CShadow::GetStandardShadow(*d);
        SetShadow(&shadow);
      }
      break;
    case PROP_FILL:
    case PROP_BODY_FILL:
    case PROP_HEAD_FILL:
      // The general fill changes the body cell alone and leaves a visible body's head as it was,
      // while the general line properties change both nodes.
      if (const tagFILL_STYLE* f = value.AsFill()) {
        const CFillStyle fill(*f);
        (type == PROP_HEAD_FILL ? head : cell).SetFill(&fill, true);
      }
      break;
    default: break;
  }
  // Both caches go whatever the type was, since one property can change both nodes and a stale
  // cache would keep the old look.
  head.ClearCache();
  body.ClearCache();
}
