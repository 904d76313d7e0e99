#include "kvnlib/model/CGDocList.h"

#include <strings.h>

namespace {
constexpr const char* kNames[CGDocList::kKinds] = {"Document", "Mail", "Movie", "Picture", "Sound", "URL"};
}

CGDocList::CGDocList() : BINDING_OBJ(), cKVNobject(KvnTypes::KVN_DOC_LIST, true) { Clear(); }

CGDocList::CGDocList(const CGDocList& other) : BINDING_OBJ(other), cKVNobject(other) {
  for (int i = 0; i < kKinds; ++i) {
    m_shown[i] = other.m_shown[i];
    m_icons[i] = other.m_icons[i];
  }
}

CGDocList& CGDocList::operator=(const CGDocList& other) {
  if (&other == this) return *this;
  BINDING_OBJ::operator=(other);
  cKVNobject::operator=(other);
  for (int i = 0; i < kKinds; ++i) {
    m_shown[i] = other.m_shown[i];
    m_icons[i] = other.m_icons[i];
  }
  return *this;
}

CGDocList::~CGDocList() = default;

const char* CGDocList::DocTypeToString(DOC_TYPE type) {
  auto index = static_cast<unsigned>(type);
  return index < static_cast<unsigned>(kKinds) ? kNames[index] : "";
}

CGDocList::DOC_TYPE CGDocList::StringToDocType(const char* name) {
  if (name == nullptr) return DOC_UNKNOWN;
  for (int i = 0; i < kKinds; ++i)
    if (strcasecmp(name, kNames[i]) == 0) return static_cast<DOC_TYPE>(i);
  return DOC_UNKNOWN;
}

bool CGDocList::IsShown(int kind) const { return kind >= 0 && kind < kKinds && m_shown[kind]; }

void CGDocList::SetVisible(int kind, bool show) {
  if (kind >= 0 && kind < kKinds) m_shown[kind] = show;
}

void CGDocList::Clear() {
  for (int i = 0; i < kKinds; ++i) {
    m_shown[i] = false;
    m_icons[i] = CTRect<double>();
  }
}

bool CGDocList::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = BINDING_OBJ::jwrite(*this, op);
  for (int i = 0; ok && i < kKinds; ++i) ok = writeBool(m_shown[i]);
  for (int i = 0; ok && i < kKinds; ++i)
    ok = writeF64(m_icons[i].top) && writeF64(m_icons[i].left) && writeF64(m_icons[i].bottom) &&
         writeF64(m_icons[i].right);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGDocList::jread(JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  if (!binding.jread(*this, op)) return false;
  bool shown[kKinds];
  CTRect<double> icons[kKinds];
  for (bool& flag : shown)
    if (!readBool(flag)) return false;
  for (CTRect<double>& r : icons)
    if (!readF64(r.top) || !readF64(r.left) || !readF64(r.bottom) || !readF64(r.right)) return false;
  if (!endRead()) return false;
  BINDING_OBJ::operator=(binding);
  for (int i = 0; i < kKinds; ++i) {
    m_shown[i] = shown[i];
    m_icons[i] = icons[i];
  }
  return true;
}
