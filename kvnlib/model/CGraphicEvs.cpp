#include "kvnlib/model/CGraphicEvs.h"

#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <utility>

#include "kvnlib/base/ModelLockCheck.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/model/GraphicEventFactory.h"

namespace {

bool ValidKind(std::int64_t kind) { return kind >= KvnTypes::KVN_RT_TIMELINE && kind <= KvnTypes::KVN_RT_VERTICAL_CHART; }

// The date formats given to sets not yet made: a chart gives all its sets
// the same few texts, so each is kept once and the sets point at it.
const std::string* KeptDateFormat(const char* format) {
  static std::mutex guard;
  static std::set<std::string> formats;
  const std::lock_guard<std::mutex> lock(guard);
  return &*formats.insert(format ? format : "").first;
}

}  // namespace

CGraphicEvs::CGraphicEvs(const CGraphicEvs& other) { *this = other; }

CGraphicEvs::CGraphicEvs(KvnTypes::KVN_REPORT_TYPES kind, cEVENT* parent, EV_USEABLE shown) : m_eUseable(shown) {
  // A kind Allocate refuses leaves the set without one, which takes no
  // parent.
  if (!ValidKind(kind) || !GraphicEventFactory::CanMake(kind)) return;
  m_kind = static_cast<std::uint8_t>(kind);
  m_pendingParent = parent;
}

CGraphicEvs::CGraphicEvs(CGraphicEvs&& other) noexcept
    : m_pGev(std::exchange(other.m_pGev, nullptr)),
      m_pendingParent(std::exchange(other.m_pendingParent, nullptr)),
      m_pendingDateFormat(std::exchange(other.m_pendingDateFormat, nullptr)),
      m_pendingLook(std::move(other.m_pendingLook)),
      m_eUseable(std::exchange(other.m_eUseable, EV_NOT_USEABLE)),
      m_kind(std::exchange(other.m_kind, std::uint8_t{KvnTypes::KVN_RT_NONE})),
      m_pendingCleared(std::exchange(other.m_pendingCleared, false)),
      m_parentAfterClear(std::exchange(other.m_parentAfterClear, false)) {}

void CGraphicEvs::Swap(CGraphicEvs& other) noexcept {
  std::swap(m_pGev, other.m_pGev);
  std::swap(m_pendingParent, other.m_pendingParent);
  std::swap(m_pendingDateFormat, other.m_pendingDateFormat);
  m_pendingLook.swap(other.m_pendingLook);
  std::swap(m_eUseable, other.m_eUseable);
  std::swap(m_kind, other.m_kind);
  std::swap(m_pendingCleared, other.m_pendingCleared);
  std::swap(m_parentAfterClear, other.m_parentAfterClear);
}

CGraphicEvs& CGraphicEvs::operator=(CGraphicEvs&& other) noexcept {
  if (&other == this) return *this;
  Unallocate();
  m_pGev = std::exchange(other.m_pGev, nullptr);
  m_pendingParent = std::exchange(other.m_pendingParent, nullptr);
  m_pendingCleared = std::exchange(other.m_pendingCleared, false);
  m_parentAfterClear = std::exchange(other.m_parentAfterClear, false);
  m_pendingDateFormat = std::exchange(other.m_pendingDateFormat, nullptr);
  m_pendingLook = std::move(other.m_pendingLook);
  m_kind = std::exchange(other.m_kind, std::uint8_t{KvnTypes::KVN_RT_NONE});
  m_eUseable = std::exchange(other.m_eUseable, EV_NOT_USEABLE);
  return *this;
}

CGraphicEvs::~CGraphicEvs() {
  Clear();
  Unallocate();
}

const CGraphicEvs& CGraphicEvs::operator=(const CGraphicEvs& other) {
  if (&other == this) return *this;
  cEVENT* parent = GetParent();
  Allocate(other.Kind());
  SetParent(parent);
  if (other.m_pGev) {
    if (CGBaseEvent* gev = Made()) gev->Copy(other.m_pGev);
  } else if (IsPending()) {
    // A copy of a graphic event not yet made is one made the same way
    // (the parent stays this set's own).
    m_pendingCleared = other.m_pendingCleared;
    m_parentAfterClear = m_pendingParent != nullptr;
    m_pendingDateFormat = other.m_pendingDateFormat;
    m_pendingLook = other.m_pendingLook;
  }
  m_eUseable = other.m_eUseable;
  return *this;
}

bool CGraphicEvs::Allocate(KvnTypes::KVN_REPORT_TYPES kind) {
  Unallocate();
  if (!ValidKind(kind) || !GraphicEventFactory::CanMake(kind)) return false;
  m_kind = static_cast<std::uint8_t>(kind);
  m_eUseable = EV_NOT_USEABLE;
  return true;
}

std::unique_ptr<CGBaseEvent> CGraphicEvs::MakePending(bool withParent) const {
  std::unique_ptr<CGBaseEvent> created = GraphicEventFactory::Make(Kind());
  if (!created) return nullptr;
  created->Show(false);
  if (m_pendingLook) created->Copy(m_pendingLook.get());
  // The steps in their order: the parent given before the last clearing
  // (which some kinds keep), the clearing, the parent given after it.
  cEVENT* parent = withParent ? m_pendingParent : nullptr;
  if (parent && !m_parentAfterClear) created->SetParent(parent);
  if (m_pendingCleared) created->Clear();
  if (parent && m_parentAfterClear) created->SetParent(parent);
  if (withParent && m_pendingDateFormat) created->SetDateFormat(m_pendingDateFormat->c_str());
  return created;
}

bool CGraphicEvs::ShareLook(std::shared_ptr<const CGBaseEvent> look) {
  if (!IsPending()) return false;
  m_pendingLook = std::move(look);
  return true;
}

CGBaseEvent* CGraphicEvs::StandIns::For(const CGraphicEvs& set) {
  if (set.m_pGev || !set.IsPending()) return set.m_pGev;
  if (const CGBaseEvent* look = set.m_pendingLook.get()) {
    // A graphic event made as a copy of the look stores what the look
    // stores.
    if (!set.m_pendingCleared) return const_cast<CGBaseEvent*>(look);
    for (auto& [from, made] : m_clearedLooks)
      if (from == look) return made.get();
    m_clearedLooks.emplace_back(look, set.MakePending(false));
    return m_clearedLooks.back().second.get();
  }
  std::unique_ptr<CGBaseEvent>& made = m_made[set.Kind()][set.m_pendingCleared ? 1 : 0];
  if (!made) made = set.MakePending(false);
  return made.get();
}

void CGraphicEvs::SetDateFormat(const char* format) {
  if (m_pGev)
    m_pGev->SetDateFormat(format);
  else if (IsPending())
    m_pendingDateFormat = KeptDateFormat(format);
}

CGBaseEvent* CGraphicEvs::Made() const {
  if (m_pGev || !IsPending()) return m_pGev;
  // Made by a reader too: readers of the model hold its lock like writers,
  // so two of them never make it at once.
  kvn::CheckModelHeld("a graphic event made on first read");
  m_pGev = MakePending().release();
  return m_pGev;
}

bool CGraphicEvs::Unallocate() {
  delete m_pGev;
  m_pGev = nullptr;
  m_pendingParent = nullptr;
  m_pendingCleared = false;
  m_parentAfterClear = false;
  m_pendingDateFormat = nullptr;
  m_pendingLook.reset();
  m_kind = KvnTypes::KVN_RT_NONE;
  return true;
}

void CGraphicEvs::Clear() {
  m_eUseable = EV_NOT_USEABLE;
  if (m_pGev) {
    m_pGev->Clear();
  } else if (IsPending()) {
    m_pendingCleared = true;
    m_parentAfterClear = false;
  }
}

void CGraphicEvs::SetParent(cEVENT* event) {
  if (m_pGev)
    m_pGev->SetParent(event);
  else if (IsPending()) {
    m_pendingParent = event;
    m_parentAfterClear = m_pendingCleared;
  }
}

cEVENT* CGraphicEvs::GetParent() const {
  if (m_pGev) return m_pGev->GetEvent();
  if (!IsPending()) return nullptr;
  if (m_pendingCleared && !m_parentAfterClear && m_pendingParent) {
    // Whether clearing detached the parent is the kind's own rule.
    const CGBaseEvent* gev = Made();
    return gev ? gev->GetEvent() : nullptr;
  }
  return m_pendingParent;
}

void CGraphicEvs::GetColors(ARRAY<unsigned long>& colors) {
  if (!IsBar() && !IsFlag()) return;
  if (CGBaseEvent* gev = Made()) gev->GetColors(colors);
}

int CGraphicEvs::SetColors(const ARRAY<unsigned long>& colors, int index) {
  if (!IsBar() && !IsFlag()) return index;
  if (CGBaseEvent* gev = Made()) return gev->SetColors(colors, index);
  return index;
}

bool CGraphicEvs::IsAnyDirty() const { return m_pGev && (IsBar() || IsFlag() || IsChron()) && m_pGev->IsDirty(); }

bool CGraphicEvs::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) {
  if (!cKVNobject::IsJournalOpen()) return true;
  // A graphic event not yet made is written as the one it would be, made
  // for the write only: an import journals every new event, and keeping
  // all those objects would cost what making them late saves.
  std::unique_ptr<CGBaseEvent> standIn;
  CGBaseEvent* gev = m_pGev;
  if (!gev && IsPending()) {
    standIn = MakePending();
    gev = standIn.get();
  }
  if (!cKVNobject::writeU32(static_cast<std::uint32_t>(Kind())) || !cKVNobject::writeU8(gev ? 1 : 0))
    return false;
  if (gev && !owner.writeMember(*gev, op)) return false;
  return cKVNobject::writeI32(m_eUseable);
}

bool CGraphicEvs::jread(cKVNobject& owner, JOURNAL_OPERATIONS& op) {
  if (!cKVNobject::IsJournalOpen()) return true;
  std::uint32_t kind = 0;
  std::uint8_t present = 0;
  if (!cKVNobject::readU32(kind) || !cKVNobject::readU8(present)) return false;
  if (static_cast<std::int64_t>(kind) == Kind()) Made();
  // The record is read into a graphic event of the recorded kind: a copy of
  // the present one when the kind is the same, else a new one.
  std::unique_ptr<CGBaseEvent> read = GraphicEventFactory::Make(kind);
  if (read && m_pGev && static_cast<std::int64_t>(kind) == Kind()) {
    read->Copy(m_pGev);
    read->copy(*m_pGev, CLEAR_READ_WRITE);
  }
  if (read && present == 0 && static_cast<std::int64_t>(kind) != Kind()) read->Show(false);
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
    m_kind = static_cast<std::uint8_t>(kind);
    m_pGev->SetParent(parent);
  }
  m_eUseable = useable;
  return true;
}
