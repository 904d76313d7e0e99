#include "kvnlib/objects/CGEVENT.h"

#include "kvnlib/model/JournalDates.h"

CGEVENT::CGEVENT(cEVENT* event) : CGBaseEvent(KvnTypes::KVN_GEVENT) {
  m_captionParts.emplace_back(" ", KvnTypes::EVENT_PROP_TITLE, 0);
  if (event) SetParent(event);
}

CGEVENT::CGEVENT(const CGEVENT& other) : CGBaseEvent(KvnTypes::KVN_GEVENT) { Copy(&other); }

CGEVENT& CGEVENT::operator=(const CGEVENT& other) {
  Copy(&other);
  return *this;
}

void CGEVENT::CopyOwnParts(const CGEVENT& other) {
  m_node = other.m_node;
  m_caption = other.m_caption;
  m_overRight = other.m_overRight;
  m_overLeft = other.m_overLeft;
  m_textPos = other.m_textPos;
  m_captionParts = other.m_captionParts;
}

const CGBaseEvent* CGEVENT::Copy(const CGBaseEvent* other) {
  const auto* bar = dynamic_cast<const CGEVENT*>(other);
  if (bar == nullptr) return nullptr;
  if (bar == this) return this;
  CGBaseEvent::Copy(other);
  CopyOwnParts(*bar);
  return this;
}

bool CGEVENT::isVisible() const { return m_caption.IsVisible() && m_node.IsVisible(); }

void CGEVENT::Show(bool show) {
  m_caption.Show(show);
  m_node.Show(show);
}

bool CGEVENT::CanAutoArrange() const {
  return isVisible() && m_node.CanAutoArrange() && m_caption.CanAutoArrange();
}

void CGEVENT::SetAutoArrange(bool on) {
  m_node.SetAutoArrange(on);
  m_caption.SetAutoArrange(on);
}

CTRect<double> CGEVENT::bounds() const {
  CTRect<double> r(m_node.left, m_node.top, m_node.right, m_node.bottom);
  if (!m_caption.GetText().empty()) r = r.Union(m_caption);
  return r;
}

void CGEVENT::Clear() {
  CGBaseEvent::Clear();
  m_node.Clear();
  m_caption.Clear();
}

void CGEVENT::SetOverhang(const CDateTimeDelta& left, const CDateTimeDelta& right) {
  m_overLeft = left;
  m_overRight = right;
}

void CGEVENT::GetColors(ARRAY<unsigned long>& colors) const {
  m_caption.GetColors(colors);
  m_node.GetColors(colors);
}

int CGEVENT::SetColors(const ARRAY<unsigned long>& colors, int index) {
  index = m_caption.SetColors(colors, index);
  return m_node.SetColors(colors, index);
}

bool CGEVENT::IsAnyDirty() const { return IsDirty() || m_caption.IsDirty() || m_node.IsDirty(); }

bool CGEVENT::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = kvn::journal::WriteDelta(m_overRight) && kvn::journal::WriteDelta(m_overLeft) && writeI32(m_textPos) &&
            writeI32(static_cast<std::int32_t>(m_captionParts.size()));
  for (std::size_t i = 0; ok && i < m_captionParts.size(); ++i) ok = m_captionParts[i].jwrite(op);
  ok = ok && writeMember(m_caption, op) && writeMember(m_node, op) && jwriteBasePart(op);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGEVENT::jread(JOURNAL_OPERATIONS& op) {
  CGEVENT read(*this);  // everything is read into a copy first
  read.cKVNobject::copy(*this, KEEP_READ_WRITE);
  std::int32_t parts = 0;
  if (!kvn::journal::ReadDelta(read.m_overRight) || !kvn::journal::ReadDelta(read.m_overLeft) ||
      !readI32(read.m_textPos) || !readI32(parts))
    return false;
  // A part takes at least 12 bytes.
  if (parts < 0 || static_cast<std::uint64_t>(parts) > RemainingPayload() / 12) return false;
  read.m_captionParts.assign(static_cast<std::size_t>(parts), FieldPart(" - ", KvnTypes::EVENT_PROP_TITLE, 0));
  for (FieldPart& part : read.m_captionParts)
    if (!part.jread(op)) return false;
  if (!read.readMember(read.m_caption, op) || !read.readMember(read.m_node, op) || !read.jreadBasePart(op)) return false;
  if (!endRead()) return false;
  CGBaseEvent::Copy(&read);
  CopyOwnParts(read);
  return true;
}
