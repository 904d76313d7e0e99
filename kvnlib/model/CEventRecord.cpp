/*
 * Keeps an event's field texts in a vector sorted by field id and keeps that vector matched to the
 * schema the record is bound to. Init and Rebind link the record into the schema's list through
 * Connect, and Destroy unlinks it; in between, the schema calls back to insert or remove single
 * values. Access by id goes through FindValue, while access by name first asks the schema for the
 * id and so needs a bound record. Journal reading takes in a whole image before it changes a text.
 */
#include "kvnlib/model/CEventRecord.h"

#include <algorithm>
#include <utility>
#include <limits>
#include <stdexcept>

#include "kvnlib/base/cKVNobject.h"

namespace {
// Orders values against a bare id for the binary searches below, which rely on m_Values staying in
// ascending id.
auto ById = [](const CEventFieldValue& v, std::uint32_t id) { return v.m_Uid < id; };

// Copies a text of fewer than 16 bytes by at most two fixed-size copies
// (overlapping when the text is shorter than both), which the compiler
// makes into a few loads and stores: most field texts are short enough to
// be kept in the value, and a general copy of a few bytes costs a call.
void CopyShort(char* to, const char* from, std::uint32_t n) {
  // With n = 11 the first copy covers bytes 0 to 7 and the second bytes 3 to 10, so neither goes
  // past the text.
  if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    // For n = 3 this writes positions 0, 1 and 2; for n = 1 it writes position 0 three times.
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}
}  // namespace

void CEventFieldValue::Assign(std::string_view text) {
  // The largest 32-bit value is refused too, so that size + 1 below, with room for the NUL, cannot
  // wrap to 0.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("a field text of 4 GB or more");
  const auto size = static_cast<std::uint32_t>(text.size());
  if (size < kInlineBytes) {
    // Through a copy: the text may be this value's own.
    char copy[kInlineBytes] = {};
    static_assert(kInlineBytes <= 16, "two copies of 8 bytes cover any text kept in the value");
    CopyShort(copy, text.data(), size);
    Release();
    // The zeroed rest of the buffer ends the text, which is at most 11 bytes long here.
    std::memcpy(m_Inline, copy, kInlineBytes);
  } else {
    // The new block is filled before the old one is released, because the text may lie in the old
    // one. If the allocation throws, the value is unchanged.
    char* heap = new char[size + 1];
    std::memcpy(heap, text.data(), size);
    heap[size] = '\0';
    Release();
    SetHeap(heap);
  }
  // Set last, because Release reads the old size to tell whether there is a heap block to delete.
  m_Size = size;
}

CEventRecord::CEventRecord(CEventRecordDesc* desc) { Init(desc); }

CEventRecord::CEventRecord(const CEventRecord& other) { *this = other; }

CEventRecord::~CEventRecord() { Destroy(); }

const CEventRecord& CEventRecord::operator=(const CEventRecord& other) {
  if (&other == this) return *this;
  // With the same schema on both sides Init keeps the present values and the loop overwrites them.
  // An unbound source leaves this record unbound and without values.
  Init(other.m_Desc);
  if (m_Values.size() == other.m_Values.size()) {
    for (const CEventFieldValue& value : other.m_Values) {
      CEventFieldValue* own = FindValue(value.m_Uid);
      if (own != nullptr) own->Assign(value.Value());
    }
  }
  return *this;
}

void CEventRecord::Init(CEventRecordDesc* desc) {
  // Null goes on to Destroy, so Init(nullptr) also drops texts kept after a schema went away.
  if (desc != nullptr && desc == m_Desc) return;
  Destroy();
  if (desc == nullptr) return;
  Connect(desc);
  // One empty value per field. A record without room (a new event's)
  // gets them in one block of exactly their number, made without checking
  // for room value by value.
  const std::vector<std::uint32_t>& ids = desc->FieldIds();
  if (m_Values.capacity() < ids.size()) {
    m_Values = std::vector<CEventFieldValue>(ids.begin(), ids.end());
    return;
  }
  // Destroy only clears the vector, so a record bound before may still have the room, and these
  // insertions do not reallocate.
  for (std::uint32_t id : ids) m_Values.emplace_back(id);
}

void CEventRecord::Connect(CEventRecordDesc* desc) {
  desc->BindRecord(this);
  m_Desc = desc;
}

void CEventRecord::Rebind(CEventRecordDesc* desc) {
  if (desc == m_Desc) return;
  bool sameFields = desc != nullptr && desc->FieldIds().size() == m_Values.size();
  if (sameFields) {
    auto value = m_Values.begin();
    for (auto id = desc->FieldIds().begin(); id != desc->FieldIds().end() && sameFields; ++id, ++value)
      sameFields = *id == value->m_Uid;
  }
  // The values are set aside because Destroy clears m_Values. Swapping vectors moves no element,
  // so pointers to the texts stay valid.
  if (sameFields) {
    std::vector<CEventFieldValue> kept;
    kept.swap(m_Values);
    Destroy();
    Connect(desc);
    m_Values.swap(kept);
    return;
  }
  // Where the ids differ, the texts of common ids move over: from ids 1, 2, 300 to ids 1, 2, 3,
  // the text of 300 is lost and 3 starts empty. A null schema drops them all.
  std::vector<CEventFieldValue> old;
  old.swap(m_Values);
  Init(desc);
  for (CEventFieldValue& value : old)
    if (CEventFieldValue* own = FindValue(value.m_Uid)) own->TakeText(value);
}

void CEventRecord::Destroy() {
  m_Values.clear();
  if (m_Desc != nullptr) m_Desc->UnbindRecord(this);
  m_Desc = nullptr;
}

void CEventRecord::OnAddEventFieldDesc(CEventFieldDesc* field) {
  if (field == nullptr || m_Desc == nullptr) return;
  auto it = std::lower_bound(m_Values.begin(), m_Values.end(), field->Uid(), ById);
  // The id can be here already when the schema was cleared, which tells no record, and then got
  // the field again. The old text goes, and no second value is inserted.
  if (it != m_Values.end() && it->m_Uid == field->Uid())
    it->Clear();
  else
    m_Values.emplace(it, field->Uid());
}

void CEventRecord::OnEraseEventFieldDesc(CEventFieldDesc* field) {
  if (field == nullptr || m_Desc == nullptr) return;
  auto it = std::lower_bound(m_Values.begin(), m_Values.end(), field->Uid(), ById);
  // The id is compared because lower_bound gives the next larger id when this one is absent.
  if (it != m_Values.end() && it->m_Uid == field->Uid()) m_Values.erase(it);
}

void CEventRecord::OnSchemaDestroyed() {
  // The schema is going away (and has unlinked the record): forget it
  // without calling back into it.
  m_Desc = nullptr;
}

const CEventFieldValue* CEventRecord::FindValue(std::uint32_t id) const {
  // A schema's ids mostly run without gaps from its first field's, so the
  // value is usually where that makes it; the search is for schemas with
  // fields erased.
  if (!m_Values.empty()) {
    // With ids 0, 1, 2 and 5, id 2 is found at position 2 at once; id 5 gives offset 5, beyond the
    // 4 values, and is searched for. Testing id >= first keeps the subtraction from wrapping.
    const std::uint32_t first = m_Values.front().m_Uid;
    if (id >= first && id - first < m_Values.size() && m_Values[id - first].m_Uid == id) return &m_Values[id - first];
  }
  auto it = std::lower_bound(m_Values.begin(), m_Values.end(), id, ById);
  return it != m_Values.end() && it->m_Uid == id ? &*it : nullptr;
}

CEventFieldValue* CEventRecord::FindValue(std::uint32_t id) {
  return const_cast<CEventFieldValue*>(std::as_const(*this).FindValue(id));
}

const char* CEventRecord::GetValue(std::uint32_t id) const {
  const CEventFieldValue* value = FindValue(id);
  return value ? value->CStr() : nullptr;
}

bool CEventRecord::SetValue(std::uint32_t id, const char* text) {
  CEventFieldValue* value = FindValue(id);
  if (value == nullptr) return false;
  value->Assign(text ? std::string_view(text) : std::string_view());
  return true;
}

bool CEventRecord::SetValue(std::uint32_t id, std::string_view text) {
  CEventFieldValue* value = FindValue(id);
  if (value == nullptr) return false;
  value->Assign(text);
  return true;
}

bool CEventRecord::SetValueInOrder(std::uint32_t id, std::string_view text, std::size_t& next) {
  CEventFieldValue* value = next < m_Values.size() && m_Values[next].m_Uid == id ? &m_Values[next] : FindValue(id);
  if (value == nullptr) return false;
  value->Assign(text);
  // Counted from the value really set, so a value found by search at position 5 makes next 6 and
  // the run goes on from there. An unknown id leaves next as it was.
  next = static_cast<std::size_t>(value - m_Values.data()) + 1;
  return true;
}

bool CEventRecord::IsEmpty(std::uint32_t id) const {
  const CEventFieldValue* value = FindValue(id);
  return value == nullptr || value->Empty();
}

bool CEventRecord::IsId(std::uint32_t id) const {
  if (m_Desc == nullptr) return false;
  const CEventFieldDesc* field = (*static_cast<const CEventRecordDesc*>(m_Desc))[id];
  return field != nullptr && field->IsId();
}

std::string CEventRecord::GetName(std::uint32_t id) const {
  if (m_Desc == nullptr) return std::string();
  const CEventFieldDesc* field = (*static_cast<const CEventRecordDesc*>(m_Desc))[id];
  return field ? field->GetName() : std::string();
}

const char* CEventRecord::GetValue(const char* name) const {
  if (m_Desc == nullptr) return nullptr;
  // The schema resolves the name, so a record whose schema has gone answers null here although its
  // texts can still be read by id.
  const CEventFieldDesc* field = (*static_cast<const CEventRecordDesc*>(m_Desc))[name];
  return field ? GetValue(field->Uid()) : nullptr;
}

bool CEventRecord::SetValue(const char* name, const char* text) {
  if (m_Desc == nullptr) return false;
  const CEventFieldDesc* field = (*static_cast<const CEventRecordDesc*>(m_Desc))[name];
  return field ? SetValue(field->Uid(), text) : false;
}

bool CEventRecord::IsEmpty(const char* name) const {
  const char* value = GetValue(name);
  return value == nullptr || *value == '\0';
}

void CEventRecord::TakeValues(CEventRecord& other) {
  if (&other == this) return;
  // The sizes are compared too, since clearing or assigning a schema leaves the values of its
  // bound records as they were.
  if (m_Desc != nullptr && m_Desc == other.m_Desc && m_Values.size() == other.m_Values.size()) {
    m_Values.swap(other.m_Values);
    return;
  }
  for (CEventFieldValue& value : other.m_Values)
    if (CEventFieldValue* own = FindValue(value.m_Uid)) own->TakeText(value);
  // Empties the texts this record had no field for; those taken are empty already.
  for (CEventFieldValue& value : other.m_Values) value.Clear();
}

void CEventRecord::Clear() {
  for (CEventFieldValue& value : m_Values) value.Clear();
}

bool CEventRecord::jwrite(JOURNAL_OPERATIONS) const {
  if (!cKVNobject::IsJournalOpen()) return true;
  if (!cKVNobject::writeU32(static_cast<std::uint32_t>(m_Values.size()))) return false;
  for (const CEventFieldValue& value : m_Values) {
    if (!cKVNobject::writeU32(value.m_Uid) || !cKVNobject::writeString(value.CStr())) return false;
  }
  return true;
}

bool CEventRecord::ReadImage(std::vector<CEventRecordDesc::ImageEntry>& image) {
  // The same form as the schema's image: count, then id and text.
  return CEventRecordDesc::ReadImage(image);
}

void CEventRecord::ApplyImage(const std::vector<CEventRecordDesc::ImageEntry>& image) {
  // An id the record does not hold is passed over: SetValue stores nothing for it, and its result
  // is not used.
  for (const auto& [id, text] : image) SetValue(id, text.c_str());
}

bool CEventRecord::jread(JOURNAL_OPERATIONS&) {
  if (!cKVNobject::IsJournalOpen()) return true;
  std::vector<CEventRecordDesc::ImageEntry> image;
  if (!ReadImage(image)) return false;
  ApplyImage(image);
  return true;
}
