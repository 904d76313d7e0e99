#include "kvnlib/model/CGraphicEvs.h"

#include <memory>
#include <new>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"

namespace {

bool ValidKind(std::int64_t kind) { return kind >= KvnTypes::KVN_RT_TIMELINE && kind <= KvnTypes::KVN_RT_VERTICAL_CHART; }

// A new graphic event of the chart kind, without an event; null for other kinds.
std::unique_ptr<CGBaseEvent> MakeGraphicEvent(std::int64_t kind) {
  switch (kind) {
    case KvnTypes::KVN_RT_TIMELINE:
    case KvnTypes::KVN_RT_CHRONOLOGY:
      return std::unique_ptr<CGBaseEvent>(new (std::nothrow) CGEVENT(nullptr));
    case KvnTypes::KVN_RT_FLAG_CHART:
    case KvnTypes::KVN_RT_VERTICAL_CHART:
      return std::unique_ptr<CGBaseEvent>(new (std::nothrow) CGFlagEvent(nullptr));
    case KvnTypes::KVN_RT_PROJECT_CHART:
      return std::unique_ptr<CGBaseEvent>(new (std::nothrow) CGProjectEvent());
    default:
      return nullptr;
  }
}

}  // namespace

CGraphicEvs::CGraphicEvs(const CGraphicEvs& other) { *this = other; }

CGraphicEvs::~CGraphicEvs() {
  Clear();
  Unallocate();
}

const CGraphicEvs& CGraphicEvs::operator=(const CGraphicEvs& other) {
  if (&other == this) return *this;
  cEVENT* parent = GetParent();
  Allocate(other.m_nReportType);
  SetParent(parent);
  if (m_pGev && other.m_pGev) m_pGev->Copy(other.m_pGev);
  m_eUseable = other.m_eUseable;
  return *this;
}

bool CGraphicEvs::Allocate(KvnTypes::KVN_REPORT_TYPES kind) {
  Unallocate();
  if (!ValidKind(kind)) return false;
  std::unique_ptr<CGBaseEvent> created = MakeGraphicEvent(kind);
  if (!created) return false;
  m_pGev = created.release();
  m_nReportType = kind;
  m_eUseable = EV_NOT_USEABLE;
  m_pGev->Show(false);
  return true;
}

bool CGraphicEvs::Unallocate() {
  delete m_pGev;
  m_pGev = nullptr;
  m_nReportType = KvnTypes::KVN_RT_NONE;
  return true;
}

void CGraphicEvs::Clear() {
  m_eUseable = EV_NOT_USEABLE;
  if (m_pGev) m_pGev->Clear();
}

void CGraphicEvs::SetParent(cEVENT* event) {
  if (m_pGev) m_pGev->SetParent(event);
}

cEVENT* CGraphicEvs::GetParent() const { return m_pGev ? m_pGev->GetEvent() : nullptr; }

CGEVENT* CGraphicEvs::BarEv() {
  return m_nReportType == KvnTypes::KVN_RT_TIMELINE ? static_cast<CGEVENT*>(m_pGev) : nullptr;
}
const CGEVENT* CGraphicEvs::BarEv() const {
  return m_nReportType == KvnTypes::KVN_RT_TIMELINE ? static_cast<const CGEVENT*>(m_pGev) : nullptr;
}
CGEVENT* CGraphicEvs::ChronEv() {
  return m_nReportType == KvnTypes::KVN_RT_CHRONOLOGY ? static_cast<CGEVENT*>(m_pGev) : nullptr;
}
const CGEVENT* CGraphicEvs::ChronEv() const {
  return m_nReportType == KvnTypes::KVN_RT_CHRONOLOGY ? static_cast<const CGEVENT*>(m_pGev) : nullptr;
}
CGFlagEvent* CGraphicEvs::FlagEv() {
  return m_nReportType == KvnTypes::KVN_RT_FLAG_CHART || m_nReportType == KvnTypes::KVN_RT_VERTICAL_CHART
             ? static_cast<CGFlagEvent*>(m_pGev)
             : nullptr;
}
const CGFlagEvent* CGraphicEvs::FlagEv() const {
  return m_nReportType == KvnTypes::KVN_RT_FLAG_CHART || m_nReportType == KvnTypes::KVN_RT_VERTICAL_CHART
             ? static_cast<const CGFlagEvent*>(m_pGev)
             : nullptr;
}
CGProjectEvent* CGraphicEvs::PrjEv() {
  return m_nReportType == KvnTypes::KVN_RT_PROJECT_CHART ? static_cast<CGProjectEvent*>(m_pGev) : nullptr;
}
const CGProjectEvent* CGraphicEvs::PrjEv() const {
  return m_nReportType == KvnTypes::KVN_RT_PROJECT_CHART ? static_cast<const CGProjectEvent*>(m_pGev) : nullptr;
}

void CGraphicEvs::GetColors(ARRAY<unsigned long>& colors) {
  if (CGEVENT* bar = BarEv())
    bar->GetColors(colors);
  else if (CGFlagEvent* flag = FlagEv())
    flag->GetColors(colors);
}

int CGraphicEvs::SetColors(const ARRAY<unsigned long>& colors, int index) {
  if (CGEVENT* bar = BarEv()) return bar->SetColors(colors, index);
  if (CGFlagEvent* flag = FlagEv()) return flag->SetColors(colors, index);
  return index;
}

bool CGraphicEvs::IsAnyDirty() const {
  if (const CGEVENT* bar = BarEv()) return bar->IsDirty();
  if (const CGFlagEvent* flag = FlagEv()) return flag->IsDirty();
  if (const CGEVENT* chron = ChronEv()) return chron->IsDirty();
  return false;
}

bool CGraphicEvs::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) {
  if (!cKVNobject::IsJournalOpen()) return true;
  if (!cKVNobject::writeU32(static_cast<std::uint32_t>(m_nReportType)) || !cKVNobject::writeU8(m_pGev ? 1 : 0))
    return false;
  if (m_pGev && !owner.writeMember(*m_pGev, op)) return false;
  return cKVNobject::writeI32(m_eUseable);
}

bool CGraphicEvs::jread(cKVNobject& owner, JOURNAL_OPERATIONS& op) {
  if (!cKVNobject::IsJournalOpen()) return true;
  std::uint32_t kind = 0;
  std::uint8_t present = 0;
  if (!cKVNobject::readU32(kind) || !cKVNobject::readU8(present)) return false;
  // The record is read into a graphic event of the recorded kind: a copy of
  // the present one when the kind is the same, else a new one.
  std::unique_ptr<CGBaseEvent> read = MakeGraphicEvent(kind);
  if (read && m_pGev && static_cast<std::int64_t>(kind) == m_nReportType) {
    read->Copy(m_pGev);
    read->copy(*m_pGev, CLEAR_READ_WRITE);
  }
  if (read && present == 0 && static_cast<std::int64_t>(kind) != m_nReportType) read->Show(false);
  if (present != 0) {
    if (present != 1 || !read) return false;  // a graphic event follows, but none exists for the kind
    if (!owner.readMember(*read, op)) return false;
  }
  EV_USEABLE useable = EV_NOT_USEABLE;
  if (!cKVNobject::readI32(useable)) return false;

  cEVENT* parent = GetParent();
  Unallocate();
  if (read) {
    m_pGev = read.release();
    m_nReportType = static_cast<KvnTypes::KVN_REPORT_TYPES>(kind);
    m_pGev->SetParent(parent);
  }
  m_eUseable = useable;
  return true;
}
