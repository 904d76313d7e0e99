// The bar event's drawing, shape, shadow and generic properties.
#include <memory>

#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/primitives/ObjectDrawing.h"

namespace {

template <class Command, class... Args>
void AddDrawCommand(Penrune::VectorQueue& queue, Args&&... args) {
  queue.insert(Penrune::makeCommand<Command>(std::forward<Args>(args)...), -1);
}

CTRect<double> DrawRect(const CTRect<double>& r) { return CTRect<double>(r.left, r.top, r.right, r.bottom); }

// A node without a type is not an arrow.
bool IsArrow(const NODE_TYPE* type) { return type != nullptr && (*type == 1 || *type == 2); }

// The starting pen when SetProperty changes a line's width or style; the case then sets both
// values on its copy.
const CPenStyle kNewBarPen(CPenStyle::SOLID, CPenStyle::kDefaultWidth);

}  // namespace

// The milestone flag is derived from the shape, so shapes should be changed through here and not
// on the node directly. The node's cache is cleared once the new type is in place.
void CGEVENT::SetNodeType(NODE_TYPE type) {
  m_node.SetNodeType(type);
  SetMilestone(CDeviceNodeProperties::IsMilestoneType(type));
  m_node.ClearCache();
}

// Strict comparisons, so a caption that only touches the arrow's edge needs no clipping. The test
// uses the caption's whole rectangle, whereas addTextClippingZone cuts out only its text
// rectangle.
bool CGEVENT::hasTextClippingZone() const {
  const CTRect<double> node = DrawRect(m_node), caption = DrawRect(m_caption);
  return IsArrow(m_node.GetNodeType()) && node.left < caption.right && caption.left < node.right &&
         node.top < caption.bottom && caption.top < node.bottom;
}

void CGEVENT::addTextClippingZone(Penrune::VectorQueue& queue) const {
  if (!hasTextClippingZone()) return;
  const CTRect<double> t = m_caption.GetTextRect();
  AddDrawCommand<Penrune::MoveTo>(queue, t.left, t.top);
  AddDrawCommand<Penrune::LineTo>(queue, t.right, t.top);
  AddDrawCommand<Penrune::LineTo>(queue, t.right, t.bottom);
  AddDrawCommand<Penrune::LineTo>(queue, t.left, t.bottom);
  AddDrawCommand<Penrune::LineTo>(queue, t.left, t.top);
  AddDrawCommand<Penrune::Clip>(queue, 4.0);
  // Clears the rectangle from the path, so that it does not become part of the outline the node
  // draws next.
  AddDrawCommand<Penrune::ClearPath>(queue);
}

std::shared_ptr<Penrune::VectorQueue> CGEVENT::asVector() {
  // The outer queue is mostly unpacked into the chart's drawing and dropped:
  // from the general heap, whose space the next one reuses. What stays
  // (the node's queue) comes from the commands' arena.
  auto queue = std::make_shared<Penrune::VectorQueue>();
  auto node = Penrune::makeCommand<Penrune::VectorQueue>();
  addTextClippingZone(*node);  // the arrow's outline and fill stay out of the caption
  // The node gets the number of caption lines, and getHull passes the same number, so that the
  // hull is built from the same input as the drawn shape.
  m_node.asVector(node, static_cast<int>(m_caption.GetLines().Length()));
  queue->insert(node, -1);
  // Added to the outer queue after the node's own, so the arrow's text clip does not apply to the
  // marks.
  if (auto marks = buildContinuationTriangles()) queue->insert(marks, -1);
  // The caption in a queue of its own: its clip ends with it.
  if (m_caption.HasText()) queue->insert(m_caption.asVector(), -1);
  gattachments().asVector(DIRECTION(8), *queue);
  return queue;
}

// For an arrow the result points to a member that the next call overwrites, so a caller that needs
// it longer has to copy it. Other shapes get the stored shadow itself, or null when there is none.
const CShadow* CGEVENT::getShadow() const {
  const CShadow* shadow = GetShadow();
  if (shadow == nullptr || !IsArrow(m_node.GetNodeType())) return shadow;
  // The arrows' notches need a hull that follows them and a softer edge.
  m_arrowShadow = *shadow;
  m_arrowShadow.SetConcave(true);
  // A softness of 5 becomes 2, and 8 becomes 3.
  m_arrowShadow.SetSoftness((shadow->GetSoftness() + 1) / 3);
  return &m_arrowShadow;
}

// Appends only the closed outline, without paint commands; a null queue is left alone.
void CGEVENT::getHull(std::shared_ptr<Penrune::VectorQueue>& queue) {
  if (!queue) return;
  m_node.BuildPath(DrawRect(m_node), queue, PEN_ROUNDING_MODE(0), static_cast<int>(m_caption.GetLines().Length()));
  AddDrawCommand<Penrune::ClosePath>(*queue);
}

// The bar has a single fill, the node's: the flag is ignored, and the head fill below is the same
// one.
const CFillStyle* CGEVENT::GetFillStyle(bool) { return m_node.GetFill(); }
void CGEVENT::SetFillStyle(CFillStyle fill, bool) { m_node.SetFillEx(&fill); }
const CFillStyle* CGEVENT::GetHeadFill() const { return m_node.GetFill(); }
void CGEVENT::SetHeadFill(const CFillStyle* fill) { m_node.SetFill(fill, true); }

bool CGEVENT::HasProperty(PROPERTY_TYPE type) {
  // Tests the raw enum values, so these ranges have to be kept in step with the numbering of
  // PROPERTY_TYPE.
  const int t = static_cast<int>(type);
  return (t >= 0 && t <= 4) || (t >= 18 && t <= 21) || t == 30 || (t >= 34 && t <= 36);
}

// A missing pen reads as width 0 and style 0, and a missing shadow as direction 0, while a missing
// shape or fill gives an empty value. A caller can therefore tell "no fill" from a fill but not
// "no pen" from a pen of width 0.
PropertyType CGEVENT::GetProperty(PROPERTY_TYPE type) {
  const CPenStyle* pen = m_node.GetFgStyle();
  switch (type) {
    case PROP_TEXT_FONT: return PropertyType::FromFont(m_caption.GetFont());
    case PROP_TEXT_ALIGNMENT: return PropertyType::Int(static_cast<std::int32_t>(m_caption.GetAlignment()));
    case PROP_TEXT_COLOR: return PropertyType::FromColor(m_caption.CDeviceTextProperties::GetColor());
    case PROP_TEXT_POSITION: return PropertyType::Int(m_textPos);
    case PROP_LINE_WIDTH: return PropertyType::Double(pen ? pen->StoredWidth() : 0.0);
    case PROP_LINE_STYLE: return PropertyType::Int(pen ? static_cast<std::int32_t>(pen->Style()) : 0);
    case PROP_LINE_COLOR: return PropertyType::FromColor(m_node.GetFgColor());
    case PROP_SHAPE: {
      const NODE_TYPE* t = GetNodeType();
      return t ? PropertyType::Int(static_cast<std::int32_t>(*t)) : PropertyType();
    }
    case PROP_FILL_FLAG: {
      const CFillStyle* fill = m_node.GetFill();
      return fill ? PropertyType::Bool(fill->GetBevel() != 0) : PropertyType();
    }
    case PROP_SHADOW_DIRECTION: return PropertyType::Int(GetShadow() ? GetShadow()->GetDirection() : 0);
    case PROP_FILL: {
      const CFillStyle* fill = m_node.GetFill();
      if (fill == nullptr) return {};
      const tagFILL_STYLE plain = fill->Indirect();
      return PropertyType::FromFill(&plain);
    }
    default: return {};
  }
}

// Each case asks the value for the type it expects and does nothing when the value holds another
// type, so a mismatched value leaves the bar unchanged.
void CGEVENT::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  const CPenStyle* pen = m_node.GetFgStyle();
  switch (type) {
    case PROP_TEXT_FONT:
      if (const LOGFONTA* f = value.AsFont()) m_caption.SetFont(f);
      break;
    case PROP_TEXT_ALIGNMENT:
      if (const std::int32_t* a = value.AsInt()) m_caption.SetAlignment(static_cast<DIRECTION>(*a));
      break;
    case PROP_TEXT_COLOR:
      if (auto c = value.AsColor()) m_caption.SetColor(static_cast<COLORREF>(*c));
      break;
    case PROP_TEXT_POSITION:
      if (const std::int32_t* p = value.AsInt()) m_textPos = *p;
      break;
    case PROP_LINE_WIDTH:
      if (const double* w = value.AsDouble()) {
        CPenStyle made = kNewBarPen;
        // Width and style share one pen, so changing one has to carry the other over. Without a
        // pen the style starts at 0.
        made.SetStyle(pen ? pen->Style() : 0);
        made.SetWidth(*w);
        m_node.SetFgStyle(&made);
      }
      break;
    case PROP_LINE_STYLE:
      if (const std::int32_t* s = value.AsInt()) {
        CPenStyle made = kNewBarPen;
        made.SetStyle(static_cast<std::uint32_t>(*s));
        // Takes the stored width, the same figure GetProperty reports, so changing the style does
        // not alter the width a caller reads back. Without a pen the width is 0.
        made.SetWidth(pen ? pen->StoredWidth() : 0.0);
        m_node.SetFgStyle(&made);
      }
      break;
    case PROP_LINE_COLOR:
      if (auto c = value.AsColor()) m_node.SetFgColor(&*c);
      break;
    case PROP_SHAPE:
      // Goes through SetNodeType rather than to the node, so that the milestone flag follows the
      // shape.
      if (const std::int32_t* t = value.AsInt()) SetNodeType(static_cast<NODE_TYPE>(*t));
      break;
    case PROP_FILL_FLAG:
      if (const bool* on = value.AsBool()) {
        // Works on a copy of the present fill, so only the bevel changes; a bar without a fill
        // gets a default one to carry the flag.
        CFillStyle fill = m_node.GetFill() ? *m_node.GetFill() : CFillStyle();
        fill.SetBevel(*on ? 1 : 0);
        m_node.SetFillEx(&fill);
      }
      break;
    case PROP_SHADOW_DIRECTION:
      if (const std::int32_t* d = value.AsInt()) {
        // Replaces the whole shadow with the standard one for that direction; other settings of
        // the earlier shadow are not carried over.
        const CShadow shadow = CShadow::GetStandardShadow(*d);
        SetShadow(&shadow);
      }
      break;
    case PROP_FILL:
      if (const tagFILL_STYLE* f = value.AsFill()) {
        const CFillStyle fill(*f);
        m_node.SetFillEx(&fill);
      }
      break;
    default: break;
  }
}

void CGEVENT::DrawAll(const CRect& pixels, kvn::gdi::DeviceContext* dc) {
  // The box covers the marks, the caption and the icons as well as the node. It is in inches, so
  // the pixel rectangle is converted to match.
  const CTRect<double> box = bounds();
  DrawChartObject(*this, dc, &box, Penrune::ConvertPix::PixToInch(pixels));
}
