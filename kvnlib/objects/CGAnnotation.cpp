#include "kvnlib/objects/CGAnnotation.h"

CGAnnotation::CGAnnotation(bool expandMacros, std::uint16_t type)
    : CChartObject(type), m_text(expandMacros, true) {
  Clear();
}

CGAnnotation::CGAnnotation(const CGAnnotation& other)
    : CChartObject(other.getType()), BINDING_OBJ(), m_text(false, true) {
  *this = other;
}

CGAnnotation& CGAnnotation::operator=(const CGAnnotation& other) {
  if (&other == this) return *this;
  BINDING_OBJ::operator=(other);
  CChartObject::operator=(other);
  m_node = other.m_node;
  m_text = other.m_text;
  m_horizontal = other.m_horizontal;
  m_vertical = other.m_vertical;
  return *this;
}

CGAnnotation& CGAnnotation::operator=(const CTRect<double>& rect) {
  BINDING_OBJ::operator=(rect);
  return *this;
}

const char* CGAnnotation::whoAmI() const {
  switch (getType()) {
    case KvnTypes::KVN_TITLE: return "CGTitle";
    case KvnTypes::KVN_FOOTER: return "CGFooter";
    default: return "CGAnnotation";
  }
}

void CGAnnotation::SetAlignment(DIRECTION horizontal, DIRECTION vertical) {
  m_horizontal = horizontal;
  m_vertical = vertical;
}

void CGAnnotation::Clear() {
  init();
  m_text.Clear();
  m_node.Clear();
  m_horizontal = DIR_CENTER;
  m_vertical = DIR_CENTER;
}

int CGAnnotation::CanOffset() {
  // Titles and footers move only sideways.
  const auto type = getType();
  return (type == KvnTypes::KVN_TITLE || type == KvnTypes::KVN_FOOTER) ? 12 : 15;
}

int CGAnnotation::CanSize() { return getType() == KvnTypes::KVN_TITLE ? 14 : 15; }

bool CGAnnotation::IsAnyDirty() const { return IsDirty() || m_node.IsDirty() || m_text.IsDirty(); }

bool CGAnnotation::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!BINDING_OBJ::jwrite(*this, op) || !writeMember(m_node, op) || !writeMember(m_text, op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGAnnotation::jread(JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  if (!binding.jread(*this, op)) return false;
  CDeviceNode node(m_node);
  CDeviceText text(m_text);
  if (!readMember(node, op) || !readMember(text, op) || !endRead()) return false;
  BINDING_OBJ::operator=(binding);
  m_node = node;
  m_text = text;
  return true;
}
