#include "kvnlib/objects/CGFlagEvent.h"

// ---------------------------------------------------------------- cell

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

CTRect<double> CGFlagCell::GetBoundingRect() const {
  CTRect<double> r;
  if (m_node.IsVisible()) r = CTRect<double>(m_node.left, m_node.top, m_node.right, m_node.bottom);
  if (m_text.IsVisible()) {
    CTRect<double> t(m_text.left, m_text.top, m_text.right, m_text.bottom);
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

// ---------------------------------------------------------------- flag event

CGFlagEvent::CGFlagEvent(cEVENT* event) : CGBaseEvent(KvnTypes::KVN_FLAG_EVENT) {
  if (event) SetParent(event);
  m_headParts = {FieldPart(" ", KvnTypes::EVENT_PROP_START, 1), FieldPart(" - ", KvnTypes::EVENT_PROP_END, 2)};
  m_bodyParts = {FieldPart("", KvnTypes::EVENT_PROP_TITLE, 0)};
}

CGFlagEvent::CGFlagEvent(const CGFlagEvent& other) : CGFlagEvent(nullptr) { Copy(&other); }

CGFlagEvent& CGFlagEvent::operator=(const CGFlagEvent& other) {
  Copy(&other);
  return *this;
}

void CGFlagEvent::CopyOwnParts(const CGFlagEvent& other) {
  m_head = other.m_head;
  m_body = other.m_body;
  m_connector = other.m_connector;
  m_headParts = other.m_headParts;
  m_bodyParts = other.m_bodyParts;
  m_layoutState = other.m_layoutState;
}

const CGBaseEvent* CGFlagEvent::Copy(const CGBaseEvent* other) {
  const auto* flag = dynamic_cast<const CGFlagEvent*>(other);
  if (flag == nullptr) return nullptr;
  if (flag == this) return this;
  CGBaseEvent::Copy(other);
  CopyOwnParts(*flag);
  return this;
}

void CGFlagEvent::Show(bool show) {
  m_head.Show(show);
  m_body.Show(show);
}

bool CGFlagEvent::CanAutoArrange() const {
  return m_head.CanAutoArrange() && m_body.CanAutoArrange() && gattachments().CanAutoArrange();
}

void CGFlagEvent::SetAutoArrange(bool on) {
  m_head.SetAutoArrange(on);
  m_body.SetAutoArrange(on);
  gattachments().SetAutoArrange(on);
}

CTRect<double> CGFlagEvent::bounds() const {
  CTRect<double> head = m_head.GetBoundingRect();
  CTRect<double> body = m_body.GetBoundingRect();
  if (head.IsRectEmpty()) return body;
  if (body.IsRectEmpty()) return head;
  return head.Union(body);
}

void CGFlagEvent::Clear() {
  CGBaseEvent::Clear();
  m_head.Clear();
  m_body.Clear();
  m_connector.Clear();
  m_layoutState = 0;
}

void CGFlagEvent::GetColors(ARRAY<unsigned long>& colors) const {
  m_head.Node().GetColors(colors);
  m_head.Text().GetColors(colors);
  m_body.Node().GetColors(colors);
  m_body.Text().GetColors(colors);
  m_connector.GetColors(colors);
}

int CGFlagEvent::SetColors(const ARRAY<unsigned long>& colors, int index) {
  index = m_head.Node().SetColors(colors, index);
  index = m_head.Text().SetColors(colors, index);
  index = m_body.Node().SetColors(colors, index);
  index = m_body.Text().SetColors(colors, index);
  return m_connector.SetColors(colors, index);
}

bool CGFlagEvent::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = m_head.jwrite(*this, op) && m_body.jwrite(*this, op) &&
            writeI32(static_cast<std::int32_t>(m_headParts.size()));
  for (std::size_t i = 0; ok && i < m_headParts.size(); ++i) ok = m_headParts[i].jwrite(op);
  ok = ok && writeI32(static_cast<std::int32_t>(m_bodyParts.size()));
  for (std::size_t i = 0; ok && i < m_bodyParts.size(); ++i) ok = m_bodyParts[i].jwrite(op);
  ok = ok && m_connector.jwrite(*this, op) && jwriteBasePart(op) && writeI32(m_layoutState);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

namespace {
bool ReadParts(std::vector<FieldPart>& parts, JOURNAL_OPERATIONS& op) {
  std::int32_t n = 0;
  if (!cKVNobject::readI32(n) || n < 0 || static_cast<std::uint64_t>(n) > cKVNobject::RemainingPayload() / 12)
    return false;
  std::vector<FieldPart> read(static_cast<std::size_t>(n));
  for (FieldPart& part : read)
    if (!part.jread(op)) return false;
  parts = std::move(read);
  return true;
}
}  // namespace

bool CGFlagEvent::jread(JOURNAL_OPERATIONS& op) {
  CGFlagEvent read(*this);  // everything is read into a copy first
  read.cKVNobject::copy(*this, KEEP_READ_WRITE);
  if (!read.m_head.jread(read, op) || !read.m_body.jread(read, op) || !ReadParts(read.m_headParts, op) ||
      !ReadParts(read.m_bodyParts, op) || !read.m_connector.jread(read, op) || !read.jreadBasePart(op) ||
      !readI32(read.m_layoutState))
    return false;
  if (!endRead()) return false;
  CGBaseEvent::Copy(&read);
  CopyOwnParts(read);
  return true;
}
