#include "kvnlib/objects/CGProjectEvent.h"

CGProjectEvent::CGProjectEvent() : CGBaseEvent(KvnTypes::KVN_PROJECT_EVENT) {}

CGProjectEvent::CGProjectEvent(const CGProjectEvent& other) : CGProjectEvent() { Copy(&other); }

CGProjectEvent& CGProjectEvent::operator=(const CGProjectEvent& other) {
  Copy(&other);
  return *this;
}

void CGProjectEvent::SetParent(cEVENT* event) {
  CGBaseEvent::SetParent(event);
  m_bar.SetParent(event);
}

void CGProjectEvent::Offset(double dx, double dy) {
  m_bar.Offset(dx, dy);
  m_row.Offset(dx, dy);
}

const CGBaseEvent* CGProjectEvent::Copy(const CGBaseEvent* other) {
  const auto* project = dynamic_cast<const CGProjectEvent*>(other);
  if (project == nullptr) return nullptr;
  if (project == this) return this;
  CGBaseEvent::Copy(other);
  cEVENT* barEvent = m_bar.GetEvent();
  m_bar.Copy(&project->m_bar);
  m_bar.SetParent(barEvent);
  m_row = project->m_row;
  return this;
}

bool CGProjectEvent::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!writeMember(m_bar, op) || !jwriteBasePart(op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGProjectEvent::jread(JOURNAL_OPERATIONS& op) {
  CGEVENT bar(m_bar);
  CGProjectEvent base;  // receives the base part
  base.cKVNobject::copy(*this, KEEP_READ_WRITE);
  base.CGBaseEvent::Copy(this);
  if (!readMember(bar, op) || !base.jreadBasePart(op) || !endRead()) return false;
  CGBaseEvent::Copy(&base);
  cEVENT* barEvent = m_bar.GetEvent();
  m_bar.Copy(&bar);
  m_bar.SetParent(barEvent);
  return true;
}
