#include "kvnlib/model/CEventFieldDesc.h"

#include <strings.h>

#include <atomic>
#include <new>

namespace {
// Fields are made where the model is held and in lists apart from any
// document (an import read on a worker): the counter stands on its own.
std::atomic<std::uint32_t> g_nextUid{256};
}

CEventFieldDesc::CEventFieldDesc(const char* name, std::uint32_t id) : m_Uid(id), m_Name(name ? name : "") {}

CEventFieldDesc* CEventFieldDesc::Create(const char* name, std::uint32_t id) {
  // A uid taken for a field that could not be made is simply not used.
  const std::uint32_t uid = id != 0 ? id : g_nextUid.fetch_add(1, std::memory_order_relaxed);
  return new (std::nothrow) CEventFieldDesc(name, uid);
}

CEventFieldDesc* CEventFieldDesc::Copy() const { return new CEventFieldDesc(*this); }

std::uint32_t CEventFieldDesc::get_NextUid() { return g_nextUid.load(std::memory_order_relaxed); }

void CEventFieldDesc::reset_NextUid(std::uint32_t last) {
  std::uint32_t next = last + 1u;  // wraps to 0 for the largest id
  g_nextUid.store(next < 256u ? 256u : next, std::memory_order_relaxed);
}

bool CEventFieldDesc::IsIdName(const char* name) { return name != nullptr && strcasecmp(name, "id") == 0; }
