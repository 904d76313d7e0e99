#include "kvnlib/objects/CGFlagCell.h"

CGFlagCell& CGFlagCell::operator=(const CGFlagCell& other) {
  if (this != &other) {
    m_text = other.m_text;
    m_node = other.m_node;
  }
  return *this;
}

void CGFlagCell::Clear() {
  m_text.Clear();
  m_node.Clear();
}

void CGFlagCell::Show(bool show) {
  m_node.Show(show);
  m_text.Show(show);
}

void CGFlagCell::SetAutoArrange(bool on) {
  m_node.SetAutoArrange(on);
  m_text.SetAutoArrange(on);
}

void CGFlagCell::Offset(const CTPoint<double>& by) {
  m_node.OffsetRect(by.x, by.y);
  m_text.OffsetRect(by.x, by.y);
}

CTRect<double> CGFlagCell::GetBoundingRect() const {
  CTRect<double> r;
  if (m_node.IsVisible()) r = CTRect<double>(m_node.left, m_node.top, m_node.right, m_node.bottom);
  if (m_text.IsVisible()) {
    const CTRect<double> t(m_text.left, m_text.top, m_text.right, m_text.bottom);
    r = r.IsRectEmpty() ? t : r.Union(t);
  }
  return r;
}

bool CGFlagCell::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) {
  return owner.writeMember(m_text, op) && owner.writeMember(m_node, op);
}

bool CGFlagCell::jread(cKVNobject& owner, JOURNAL_OPERATIONS& op) {
  return owner.readMember(m_text, op) && owner.readMember(m_node, op);
}
