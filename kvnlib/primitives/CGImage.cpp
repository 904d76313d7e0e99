/*
 * Ties a picture's rectangle to the node that draws it. Moves and resizes change only the
 * rectangle, so asVector and getHull copy it into the node before asking for the outline; code
 * that reads the node's box directly must call UpdateNode first. The box properties are answered
 * from the node's pen, type, fill and shadow, while the aspect factors sit beside the node and are
 * copied with the picture but not journaled.
 */
#include "kvnlib/primitives/CGImage.h"

#include "kvnlib/primitives/NodeGenericProperties.h"

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/primitives/ObjectDrawing.h"

CGImage::CGImage() : CChartObject(KvnTypes::KVN_IMAGE), m_node(KvnTypes::KVN_DEVICE_NODE) {}

// The default constructor runs first, so the object and its node have their types before the
// assignment copies state into them.
CGImage::CGImage(const CGImage& other) : CGImage() { *this = other; }

CGImage& CGImage::operator=(const CGImage& other) {
  if (&other == this) return *this;
  BINDING_OBJ::operator=(other);
  CChartObject::operator=(other);
  m_node = other.m_node;
  m_aspectX = other.m_aspectX;
  m_aspectY = other.m_aspectY;
  return *this;
}

CGImage& CGImage::operator=(const CDeviceNodeProperties& look) {
  m_node = look;
  return *this;
}

CGImage& CGImage::operator=(const BINDING_OBJ& binding) {
  BINDING_OBJ::operator=(binding);
  return *this;
}

CGImage& CGImage::operator=(const CTRect<double>& rect) {
  BINDING_OBJ::operator=(rect);
  return *this;
}

void CGImage::SetPictureSize(double width, double height) {
  // The negated tests also turn away NaN; a refused size falls back to square proportions. A 300
  // by 200 picture gives 1.5 and about 0.667.
  if (!(width > 0) || !(height > 0)) {
    m_aspectX = m_aspectY = 1.0;
    return;
  }
  m_aspectX = width / height;
  m_aspectY = height / width;
}

void CGImage::Offset(const double& dx, const double& dy) {
  left += dx, right += dx;
  top += dy, bottom += dy;
}

void CGImage::SetSize(const double& width, const double& height, bool) {
  right = left + width;
  bottom = top + height;
}

void CGImage::Clear() {
  init();
  m_node.Clear();
}

std::shared_ptr<Penrune::VectorQueue> CGImage::asVector() {
  UpdateNode();
  return m_node.asVector();
}

void CGImage::getHull(std::shared_ptr<Penrune::VectorQueue>& queue) {
  UpdateNode();
  if (queue) m_node.asVector(queue);
}

bool CGImage::MaintainAspect() {
  // Without a picture fill there is no tile mode to consult, and the proportions are kept. Mode 1
  // keeps them too, mode 10 (8 + 2) frees them.
  const CFillStyle* fill = m_node.GetFill();
  if (!fill || fill->GetKind() != CFillStyle::IMAGE) return true;
  return (fill->GetTileMode() & (2 | 4 | 8)) == 0;
}

bool CGImage::HasProperty(PROPERTY_TYPE property) {
  switch (property) {
    case PROP_LINE_WIDTH: case PROP_LINE_STYLE: case PROP_LINE_COLOR: case PROP_SHAPE: case PROP_FILL_FLAG:
    case PROP_SHADOW_DIRECTION:
      return true;
    default:
      return false;
  }
}

PropertyType CGImage::GetProperty(PROPERTY_TYPE property) {
  const CPenStyle* pen = m_node.GetFgStyle();
  switch (property) {
    case PROP_LINE_WIDTH: return PropertyType::Double(pen ? pen->Width() : 0.0);
    case PROP_LINE_STYLE: return PropertyType::Int(pen ? static_cast<std::int32_t>(pen->Style()) : 0);
    case PROP_LINE_COLOR: return PropertyType::FromColor(m_node.GetFgColor());
    case PROP_SHAPE: {
      const NODE_TYPE* type = m_node.GetNodeType();
      if (!type) return {};
      return PropertyType::Int(static_cast<std::int32_t>(*type));
    }
    // The flag tells whether the fill has a bevel, not whether the node is filled.
    case PROP_FILL_FLAG: return PropertyType::Bool(m_node.GetFillEx().GetBevel() != 0);
    case PROP_SHADOW_DIRECTION: {
      const CShadow* shadow = m_node.GetShadow();
      return PropertyType::Int(shadow ? shadow->GetDirection() : 0);
    }
    default: return {};
  }
}

void CGImage::SetProperty(PROPERTY_TYPE property, PropertyType value) {
  // The picture's box answers the shared box codes it lists, not its fill.
  if (HasProperty(property)) SetNodeProperty(m_node, property, value);
}

bool CGImage::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!BINDING_OBJ::jwrite(*this, op) || !writeMember(m_node, op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGImage::jread(JOURNAL_OPERATIONS& op) {
  // Both parts are read into locals and taken over only after endRead succeeds, so a failed read
  // leaves rectangle and node as they were.
  BINDING_OBJ binding;
  if (!binding.jread(*this, op)) return false;
  CDeviceNode node(m_node);
  if (!readMember(node, op) || !endRead()) return false;
  BINDING_OBJ::operator=(binding);
  m_node = node;
  return true;
}

void CGImage::Draw(kvn::gdi::DeviceContext* dc, const CRect*, const CRect* target) {
  const CTRect<double> box = bounds();
  // Without a target nothing is drawn.
  if (target) DrawChartObject(*this, dc, &box, Penrune::ConvertPix::PixToInch(*target));
}
