#include "kvnlib/model/CEventFieldDesc.h"

#include <strings.h>

#include <new>

namespace {
std::uint32_t g_nextUid = 256;
}

CEventFieldDesc::CEventFieldDesc(const char* name, std::uint32_t id) : m_Uid(id), m_Name(name ? name : "") {}

CEventFieldDesc* CEventFieldDesc::Create(const char* name, std::uint32_t id) {
  std::uint32_t uid = id;
  if (uid == 0) uid = g_nextUid;
  auto* field = new (std::nothrow) CEventFieldDesc(name, uid);
  if (field != nullptr && id == 0) ++g_nextUid;
  return field;
}

CEventFieldDesc* CEventFieldDesc::Copy() const { return new CEventFieldDesc(*this); }

std::uint32_t CEventFieldDesc::get_NextUid() { return g_nextUid; }

void CEventFieldDesc::reset_NextUid(std::uint32_t last) {
  std::uint32_t next = last + 1u;  // wraps to 0 for the largest id
  g_nextUid = next < 256u ? 256u : next;
}

bool CEventFieldDesc::IsIdName(const char* name) { return name != nullptr && strcasecmp(name, "id") == 0; }
