/*
 * Holds a document's fields in a map by id that owns them, beside a sorted id vector, a name map
 * and an id field pointer that only refer to them. Adding or erasing a field first brings these
 * into step, then tells the bound records, then the listeners, then the change log. The bound
 * records form a doubly linked list whose links lie in the records themselves. Clearing and
 * assigning bypass records and listeners and reach only the log. A journal image is read into a
 * plain list first and applied to the fields afterwards.
 */
#include "kvnlib/model/CEventRecordDesc.h"

#include <algorithm>
#include <new>

#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventRecord.h"
#include "kvnlib/base/cKVNobject.h"

// ---------------------------------------------------------------- iterator

bool CEventRecordDesc::Iterator::operator==(const Iterator& other) const {
  // Iterators without a schema are equal whatever their position. Positions are compared only
  // within one schema, as iterators of two different maps must not be compared.
  if (m_desc == nullptr && other.m_desc == nullptr) return true;
  if (m_desc != other.m_desc) return false;
  return m_pos == other.m_pos;
}

CEventRecordDesc::Iterator& CEventRecordDesc::Iterator::operator++() {
  // Stepping past the end, or without a schema, leaves the iterator where it is, so a loop that
  // goes one step too far stays at End().
  if (m_desc != nullptr && m_pos != m_desc->m_FieldsByUid.end()) ++m_pos;
  return *this;
}

CEventRecordDesc::Iterator CEventRecordDesc::Iterator::operator++(int) {
  Iterator old = *this;
  ++*this;
  return old;
}

CEventRecordDesc::Iterator& CEventRecordDesc::Iterator::operator--() {
  // At the first field the iterator stays put, so unlike a plain map iterator it may be stepped
  // back there.
  if (m_desc != nullptr && m_pos != m_desc->m_FieldsByUid.begin()) --m_pos;
  return *this;
}

CEventRecordDesc::Iterator CEventRecordDesc::Iterator::operator--(int) {
  Iterator old = *this;
  --*this;
  return old;
}

CEventFieldDesc* CEventRecordDesc::Iterator::operator*() const {
  if (m_desc == nullptr || m_pos == m_desc->m_FieldsByUid.end()) return nullptr;
  return m_pos->second.get();
}

// ---------------------------------------------------------------- schema

CEventRecordDesc::CEventRecordDesc() = default;

CEventRecordDesc::CEventRecordDesc(const CEventRecordDesc& other) { *this = other; }

const CEventRecordDesc& CEventRecordDesc::operator=(const CEventRecordDesc& other) {
  if (&other == this) return *this;
  Clear();
  // Clear tells the log only when there were fields to delete; this call covers a schema that was
  // empty and is now filled.
  if (m_log) m_log->FieldsChanged();
  // One copy per source field; every name entry of the source that refers to
  // a field refers to its copy here.
  std::map<const CEventFieldDesc*, CEventFieldDesc*> copies;
  for (const auto& [id, field] : other.m_FieldsByUid) {
    auto copy = std::make_unique<CEventFieldDesc>(*field);
    copies[field.get()] = copy.get();
    m_FieldsByUid.emplace(id, std::move(copy));
  }
  // The ids can be taken over as they stand, because the copies keep the ids of their sources.
  m_FieldIds = other.m_FieldIds;
  for (const auto& [name, field] : other.m_FieldsByName) {
    auto found = copies.find(field);
    // Copying the source's entries, rather than making them anew from the names, keeps the same
    // choice of field where two fields share a name.
    if (found != copies.end()) m_FieldsByName[name] = found->second;
  }
  UpdateIdField();
  return *this;
}

CEventRecordDesc::~CEventRecordDesc() {
  // Records still bound let go of this schema before it disappears.
  for (CEventRecord* record = m_firstRecord; record != nullptr;) {
    // The next record is read first, because the links are reset before moving on.
    CEventRecord* next = record->m_nextBound;
    record->m_prevBound = record->m_nextBound = nullptr;
    // This sets the record's schema to null, so its own destructor later will not try to unbind
    // from a schema that is gone.
    record->OnSchemaDestroyed();
    record = next;
  }
  m_firstRecord = m_lastRecord = nullptr;
  m_boundRecords = 0;
  // The fields still exist while the detach listeners run, as the members are destroyed only after
  // this body.
  m_DetachListeners.Notify();
}

// Appends the record, which must not be in a list at the time: its links are overwritten without a
// look at them.
void CEventRecordDesc::BindRecord(CEventRecord* record) {
  record->m_prevBound = m_lastRecord;
  record->m_nextBound = nullptr;
  (m_lastRecord ? m_lastRecord->m_nextBound : m_firstRecord) = record;
  m_lastRecord = record;
  ++m_boundRecords;
}

// Takes the record out in constant time; where it has no neighbour on one side, the list's first
// or last pointer is moved instead. The record must be bound to this schema, or the ends and the
// count go wrong.
void CEventRecordDesc::UnbindRecord(CEventRecord* record) {
  (record->m_prevBound ? record->m_prevBound->m_nextBound : m_firstRecord) = record->m_nextBound;
  (record->m_nextBound ? record->m_nextBound->m_prevBound : m_lastRecord) = record->m_prevBound;
  record->m_prevBound = record->m_nextBound = nullptr;
  --m_boundRecords;
}

CEventRecordDesc::Iterator CEventRecordDesc::Begin() const { return Iterator(this, m_FieldsByUid.begin()); }
CEventRecordDesc::Iterator CEventRecordDesc::End() const { return Iterator(this, m_FieldsByUid.end()); }
CEventRecordDesc::Iterator CEventRecordDesc::Find(std::uint32_t id) const {
  return Iterator(this, m_FieldsByUid.find(id));
}

CEventFieldDesc* CEventRecordDesc::operator[](std::uint32_t id) {
  auto it = m_FieldsByUid.find(id);
  return it == m_FieldsByUid.end() ? nullptr : it->second.get();
}

const CEventFieldDesc* CEventRecordDesc::operator[](std::uint32_t id) const {
  auto it = m_FieldsByUid.find(id);
  return it == m_FieldsByUid.end() ? nullptr : it->second.get();
}

CEventFieldDesc* CEventRecordDesc::operator[](const char* name) {
  if (name == nullptr) return nullptr;
  auto it = m_FieldsByName.find(name);
  return it == m_FieldsByName.end() ? nullptr : it->second;
}

const CEventFieldDesc* CEventRecordDesc::operator[](const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = m_FieldsByName.find(name);
  return it == m_FieldsByName.end() ? nullptr : it->second;
}

bool CEventRecordDesc::Exists(const CEventFieldDesc& field) const {
  return m_FieldsByUid.count(field.Uid()) != 0;
}

bool CEventRecordDesc::Add(const CEventFieldDesc& field) {
  // Only the id decides: adding a field with id 300 under a new name, when 300 is present, changes
  // nothing and still returns true.
  if (Exists(field)) return true;
  std::unique_ptr<CEventFieldDesc> copy(new (std::nothrow) CEventFieldDesc(field));
  if (!copy) return false;
  CEventFieldDesc* added = copy.get();
  // Inserted at its sorted place, so ids 1, 2, 300 become 1, 2, 256, 300 when 256 is added.
  // Records build their values from this vector and search them by order.
  m_FieldIds.insert(std::lower_bound(m_FieldIds.begin(), m_FieldIds.end(), added->Uid()), added->Uid());
  m_FieldsByUid.emplace(added->Uid(), std::move(copy));
  m_FieldsByName[added->GetName()] = added;
  if (added->IsId()) m_IdField = added;
  // The maps are complete by now, so a callback that looks the field up finds it. The pointer
  // passed on is the schema's own copy, not the caller's argument.
  for (CEventRecord* record = m_firstRecord; record != nullptr; record = record->m_nextBound)
    record->OnAddEventFieldDesc(added);
  m_AddListeners.Notify(added);
  Changed(added->Uid());
  return true;
}

void CEventRecordDesc::RemoveNameEntry(const std::string& name) { m_FieldsByName.erase(name); }

bool CEventRecordDesc::Erase(Iterator& it) {
  // An iterator of another schema, or one at End(), erases nothing.
  if (it.m_desc != this) return false;
  CEventFieldDesc* field = *it;
  if (field == nullptr) return false;
  auto found = m_FieldsByUid.find(field->Uid());
  if (found == m_FieldsByUid.end() || found->second.get() != field) return false;
  // Ownership moves to a local, so the field is out of the maps but still alive while records and
  // listeners are told of it; it is deleted on return.
  std::unique_ptr<CEventFieldDesc> owned = std::move(found->second);
  m_FieldsByUid.erase(found);
  m_FieldIds.erase(std::lower_bound(m_FieldIds.begin(), m_FieldIds.end(), owned->Uid()));
  RemoveNameEntry(owned->GetName());
  if (owned->IsId() || m_IdField == owned.get()) m_IdField = nullptr;
  for (CEventRecord* record = m_firstRecord; record != nullptr; record = record->m_nextBound)
    record->OnEraseEventFieldDesc(owned.get());
  m_EraseListeners.Notify(owned.get());
  Changed(owned->Uid());
  // The iterator's map position went with the field, so it is set to End(). A caller erasing in a
  // loop has to find its next position anew.
  it = End();
  return true;
}

// Bound records stay linked and keep their values, since only the log hears of this, and only if
// there was a field.
void CEventRecordDesc::Clear() {
  if (m_log && !m_FieldsByUid.empty()) m_log->FieldsChanged();
  // The name map goes first because it points to fields that the id map owns and deletes.
  m_FieldsByName.clear();
  m_FieldsByUid.clear();
  m_FieldIds.clear();
  m_IdField = nullptr;
}

void CEventRecordDesc::UpdateName(CEventFieldDesc* field, const char* name) {
  if (field == nullptr) return;
  // The old entry has to go before set_Name, while the field still knows the name it is filed
  // under.
  RemoveNameEntry(field->GetName());
  field->set_Name(name);
  m_FieldsByName[field->GetName()] = field;
  // The new name may make this the id field or end its being so, hence the search over all fields.
  UpdateIdField();
  Changed(field->Uid());
}

void CEventRecordDesc::UpdateIdField() {
  m_IdField = nullptr;
  for (const auto& [id, field] : m_FieldsByUid) {
    if (field->IsId()) {
      m_IdField = field.get();
      return;
    }
  }
}

void CEventRecordDesc::Reset_NextFieldUid() {
  // The map is sorted, so its last key is the largest. A largest id of 300 makes the next one 301;
  // a largest of 16, or an empty schema, makes it 256.
  std::uint32_t largest = m_FieldsByUid.empty() ? 0u : m_FieldsByUid.rbegin()->first;
  CEventFieldDesc::reset_NextUid(largest);
}

bool CEventRecordDesc::HasAll(const CEventRecordDesc& other) const {
  for (const auto& [id, field] : other.m_FieldsByUid) {
    bool matched = false;
    if (field->GetName().empty()) {
      matched = m_FieldsByUid.count(id) != 0;
    } else {
      // Walks the fields themselves, since the name map holds one entry per name. The id of a
      // named field plays no part, and letter case counts.
      for (const auto& [ownId, own] : m_FieldsByUid) {
        if (own->GetName() == field->GetName()) {
          matched = true;
          break;
        }
      }
    }
    if (!matched) return false;
  }
  return true;
}

bool CEventRecordDesc::operator==(const CEventRecordDesc& other) const {
  auto a = m_FieldsByUid.begin();
  auto b = other.m_FieldsByUid.begin();
  for (; a != m_FieldsByUid.end() && b != other.m_FieldsByUid.end(); ++a, ++b) {
    if (a->first != b->first || a->second->GetName() != b->second->GetName()) return false;
  }
  // Both must have run out together: ids 1, 2 against 1, 2, 3 match in the loop but leave the
  // second side unfinished.
  return a == m_FieldsByUid.end() && b == other.m_FieldsByUid.end();
}

// Works in one direction only: a field without a column stays in the schema.
void CEventRecordDesc::SyncToColumns(CColumnMap& columns) {
  for (auto& [property, column] : columns) {
    auto id = static_cast<std::uint32_t>(property);
    CEventFieldDesc* field = (*this)[id];
    if (field == nullptr) {
      std::unique_ptr<CEventFieldDesc> temporary(CEventFieldDesc::Create(column.m_strName.c_str(), id));
      // Add stores a copy of its own, so the temporary is freed at the end of this block.
      if (temporary) Add(*temporary);
    } else if (field->GetName() != column.m_strName) {
      UpdateName(field, column.m_strName.c_str());
    }
  }
}

// ---------------------------------------------------------------- journal

bool CEventRecordDesc::jwrite(JOURNAL_OPERATIONS) {
  if (!cKVNobject::IsJournalOpen()) return true;
  if (!cKVNobject::writeU32(static_cast<std::uint32_t>(m_FieldsByUid.size()))) return false;
  // Written in ascending id, the order of the map.
  for (const auto& [id, field] : m_FieldsByUid) {
    if (!cKVNobject::writeU32(id) || !cKVNobject::writeString(field->GetName())) return false;
  }
  return true;
}

bool CEventRecordDesc::ReadImage(std::vector<ImageEntry>& image) {
  image.clear();
  std::int32_t count = 0;
  if (!cKVNobject::readI32(count)) return false;
  // A count of zero or below is read as an empty image, not as a failure.
  if (count < 1) return true;
  // Each entry takes at least 8 bytes: a count beyond that is corrupt.
  if (static_cast<std::uint64_t>(count) > cKVNobject::RemainingPayload() / 8) return false;
  image.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint32_t id = 0;
    std::string name;
    // A failure here leaves the entries read so far in image, so callers must drop it when the
    // result is false.
    if (!cKVNobject::readU32(id) || !cKVNobject::readString(name)) return false;
    image.emplace_back(id, std::move(name));
  }
  return true;
}

bool CEventRecordDesc::ApplyImage(const std::vector<ImageEntry>& image, bool exact) {
  if (exact) {
    std::vector<std::uint32_t> named;
    named.reserve(image.size());
    for (const auto& entry : image) named.push_back(entry.first);
    // Sorted for the binary search below; the image itself keeps its order.
    std::sort(named.begin(), named.end());
    std::vector<std::uint32_t> extra;
    for (const auto& [id, field] : m_FieldsByUid)
      if (!std::binary_search(named.begin(), named.end(), id)) extra.push_back(id);
    // Erasing waits until the walk over the map is done, as it changes that map. It also comes
    // before the adding: erasing drops a name entry whichever field it refers to, and could take
    // that of a new field with the same name.
    for (std::uint32_t id : extra) {
      Iterator it = Find(id);
      Erase(it);
    }
  }
  for (const auto& [id, name] : image) {
    CEventFieldDesc* field = (*this)[id];
    if (field == nullptr) {
      std::unique_ptr<CEventFieldDesc> temporary(CEventFieldDesc::Create(name.c_str(), id));
      // Stops at the first field that cannot be made; the changes before it stay.
      if (!temporary || !Add(*temporary)) return false;
    } else if (field->GetName() != name) {
      RemoveNameEntry(field->GetName());
      field->set_Name(name.c_str());
      m_FieldsByName[name] = field;
      Changed(id);
    }
  }
  UpdateIdField();
  return true;
}

bool CEventRecordDesc::jread(JOURNAL_OPERATIONS&) {
  if (!cKVNobject::IsJournalOpen()) {
    // With no journal to read from, only the id field is worked out again, from the fields
    // present.
    UpdateIdField();
    return true;
  }
  std::vector<ImageEntry> image;
  if (!ReadImage(image)) return false;
  return ApplyImage(image);
}
