#include "kvnlib/primitives/CDeviceNode.h"

CDeviceNode::CDeviceNode() : cKVNobject(KvnTypes::KVN_DEVICE_NODE, true) {}

CDeviceNode::CDeviceNode(const CDeviceNode& other)
    : BINDING_OBJ(other), cKVNobject(other), m_lineColor(other.m_lineColor), m_fillColor(other.m_fillColor) {}

CDeviceNode& CDeviceNode::operator=(const CDeviceNode& other) {
  if (&other == this) return *this;
  BINDING_OBJ::operator=(other);
  cKVNobject::operator=(other);
  m_lineColor = other.m_lineColor;
  m_fillColor = other.m_fillColor;
  return *this;
}

void CDeviceNode::Clear() {
  SetRectEmpty();
  init();
  m_lineColor = 0;
  m_fillColor = 0xFFFFFF;
}

void CDeviceNode::GetColors(ARRAY<unsigned long>& colors) const {
  colors.Insert(m_lineColor, -1);
  colors.Insert(m_fillColor, -1);
}

int CDeviceNode::SetColors(const ARRAY<unsigned long>& colors, int index) {
  if (index >= 0 && index < colors.Length()) m_lineColor = static_cast<COLORREF>(colors[index]);
  if (index + 1 >= 0 && index + 1 < colors.Length()) m_fillColor = static_cast<COLORREF>(colors[index + 1]);
  return index + 2;
}

bool CDeviceNode::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!BINDING_OBJ::jwrite(*this, op) || !writeU32(m_lineColor) || !writeU32(m_fillColor)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CDeviceNode::jread(JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  COLORREF line = 0, fill = 0;
  if (!binding.jread(*this, op) || !readU32(line) || !readU32(fill) || !endRead()) return false;
  BINDING_OBJ::operator=(binding);
  m_lineColor = line;
  m_fillColor = fill;
  return true;
}
