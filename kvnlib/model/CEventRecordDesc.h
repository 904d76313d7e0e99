#pragma once
// The field schema of a document: its fields by id (ascending ids are the
// schema's field order) and by name, the id field, and listeners that keep
// the bound event records (CEventRecord) in step when fields are added or
// erased.
//
// Records keep field ids, never descriptors, so clearing, assigning or
// destroying a schema cannot leave a record pointing at a deleted
// descriptor; a schema that is destroyed first unbinds the records still
// bound to it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/ListenerList.h"
#include "kvnlib/model/ModelChanges.h"

class CColumnMap;
class CEventRecord;

class CEventRecordDesc {
  using FieldMap = std::map<std::uint32_t, std::unique_ptr<CEventFieldDesc>>;

 public:
  using FieldCallback = std::function<void(CEventFieldDesc*)>;
  using DetachCallback = std::function<void()>;
  // One field of a journal image: id and name.
  using ImageEntry = std::pair<std::uint32_t, std::string>;

  class Iterator {
   public:
    Iterator() = default;
    Iterator(const Iterator&) = default;
    Iterator& operator=(const Iterator&) = default;

    bool operator==(const Iterator& other) const;
    bool operator!=(const Iterator& other) const { return !(*this == other); }
    Iterator& operator++();
    Iterator operator++(int);
    Iterator& operator--();
    Iterator operator--(int);
    // The field, or null at End() or without a schema.
    CEventFieldDesc* operator*() const;

   protected:
    friend class CEventRecordDesc;
    Iterator(const CEventRecordDesc* desc, FieldMap::const_iterator pos) : m_desc(desc), m_pos(pos) {}

   private:
    const CEventRecordDesc* m_desc = nullptr;
    FieldMap::const_iterator m_pos{};
  };

  CEventRecordDesc();
  CEventRecordDesc(const CEventRecordDesc& other);
  // Copies fields and name entries; the listener lists stay and are not told.
  const CEventRecordDesc& operator=(const CEventRecordDesc& other);
  // Deletes every field without telling the erase listeners; records still
  // bound are unbound (they keep their texts).
  virtual ~CEventRecordDesc();

  // The log told of every field added, erased or renamed; null for none.
  // A copy of a schema does not take it.
  void SetChangeLog(kvn::model::ModelChangeLog* log) { m_log = log; }

  Iterator Begin() const;
  Iterator End() const;
  Iterator Find(std::uint32_t id) const;
  std::size_t Count() const { return m_FieldsByUid.size(); }
  // The field ids in ascending order, as Begin() to End() gives them; a
  // record binding to the schema reads them without walking the map.
  const std::vector<std::uint32_t>& FieldIds() const { return m_FieldIds; }

  CEventFieldDesc* operator[](std::uint32_t id);
  const CEventFieldDesc* operator[](std::uint32_t id) const;
  CEventFieldDesc* operator[](const char* name);
  const CEventFieldDesc* operator[](const char* name) const;

  // A field with the same id is present (names are not compared).
  bool Exists(const CEventFieldDesc& field) const;
  // Adds a copy (the caller keeps its argument) and tells the add listeners.
  // A field whose id is present already leaves the schema as it is (true).
  bool Add(const CEventFieldDesc& field);
  // Removes and deletes the field at the iterator after telling the erase
  // listeners. True when a field was erased.
  bool Erase(Iterator& it);
  // Deletes every field; nobody is told.
  void Clear();
  // Renames a field of this schema, keeping the name map and the id field in
  // step; nobody is told.
  void UpdateName(CEventFieldDesc* field, const char* name);
  CEventFieldDesc* GetIdField() const { return m_IdField; }
  // The next user field id becomes one more than the largest id in use (at
  // least 256).
  void Reset_NextFieldUid();

  // Every field of other has a match here: by id when its name is empty,
  // else by name.
  bool HasAll(const CEventRecordDesc& other) const;
  bool operator==(const CEventRecordDesc& other) const;
  bool operator!=(const CEventRecordDesc& other) const { return !(*this == other); }

  // Adds the fields of columns it lacks and renames the fields whose names
  // differ from their columns' captions.
  void SyncToColumns(CColumnMap& columns);

  // The schema's journal image inside the event list's record.
  bool jwrite(JOURNAL_OPERATIONS op);
  // Reads an image and applies it: missing fields are added (add listeners
  // told), present ones renamed; fields the image does not name remain.
  // Nothing is applied when the image cannot be read whole.
  bool jread(JOURNAL_OPERATIONS& op);
  // The two halves of jread, for readers that apply only after a whole
  // record has been read.
  static bool ReadImage(std::vector<ImageEntry>& image);
  // With exact set, fields the image does not name are erased too (erase
  // listeners told), so that the schema becomes the image.
  bool ApplyImage(const std::vector<ImageEntry>& image, bool exact = false);

  // Records bound to the schema: each is told of an added or erased field,
  // and of the schema's end, before the listeners below, in the order the
  // records were bound. A document binds one record per event, so a bound
  // record costs two links of its own rather than three callbacks here.
  void BindRecord(CEventRecord* record);
  void UnbindRecord(CEventRecord* record);
  std::size_t BoundRecordCount() const { return m_boundRecords; }

  // Listeners told after the bound records.
  std::int64_t ConnectAdded(FieldCallback callback) { return m_AddListeners.Connect(std::move(callback)); }
  void DisconnectAdded(std::int64_t key) { m_AddListeners.Disconnect(key); }
  std::int64_t ConnectErased(FieldCallback callback) { return m_EraseListeners.Connect(std::move(callback)); }
  void DisconnectErased(std::int64_t key) { m_EraseListeners.Disconnect(key); }
  std::int64_t ConnectDetach(DetachCallback callback) { return m_DetachListeners.Connect(std::move(callback)); }
  void DisconnectDetach(std::int64_t key) { m_DetachListeners.Disconnect(key); }

 protected:
  // The id field becomes the first field in id order named "id" in any case.
  void UpdateIdField();

 private:
  // Drops the name entry, whichever field it refers to.
  void RemoveNameEntry(const std::string& name);

  CEventRecord* m_firstRecord = nullptr;
  CEventRecord* m_lastRecord = nullptr;
  std::size_t m_boundRecords = 0;
  ListenerList<CEventFieldDesc*> m_EraseListeners;
  ListenerList<CEventFieldDesc*> m_AddListeners;
  ListenerList<> m_DetachListeners;
  FieldMap m_FieldsByUid;
  // The keys of m_FieldsByUid, changed wherever the map is.
  std::vector<std::uint32_t> m_FieldIds;
  std::map<std::string, CEventFieldDesc*> m_FieldsByName;
  CEventFieldDesc* m_IdField = nullptr;
  kvn::model::ModelChangeLog* m_log = nullptr;
  void Changed(std::uint32_t id) {
    if (m_log) m_log->FieldsChanged({id});
  }
};
