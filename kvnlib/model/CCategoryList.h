#pragma once
// The categories of a document: a pool of categories in which names that
// differ only in letter case are one entry, journaled as one object whose
// record carries the categories marked dirty. The pool is a private base:
// every change goes through the list's own functions, which tell the
// change log, so no category changes without a notice.
#include <cstdint>
#include <vector>

#include "kvnlib/model/ModelChanges.h"
#include "kvnlib/styles/CAttributePool.h"
#include "kvnlib/model/CCategory.h"
#include "kvnlib/base/cKVNobject.h"

class CCategoryList : private CAttributePool<CCategory>, public cKVNobject {
  using Pool = CAttributePool<CCategory>;

 public:
  // What the pool answers, read only.
  using Pool::Find;
  using Pool::GetIndexFromID;
  using Pool::GetPermanentID;
  using Pool::GetReferenceCount;
  using Pool::GetReferenceCountAt;
  using Pool::Length;
  using Pool::Seek;
  const CCategory& operator[](int position) const { return Pool::operator[](position); }
  const CCategory& operator[](const CAttributeID<CCategory>& id) const { return Pool::operator[](id); }
  const CCategory* Get(const CAttributeID<CCategory>& id) const { return Pool::Get(id); }
  bool SharesTableWith(const CCategoryList& other) const { return Pool::SharesTableWith(other); }

  CCategoryList();
  // The pool part takes copies of the source's categories (the two lists
  // change apart); the journal part keeps its own id and state.
  CCategoryList(const CCategoryList& other);
  CCategoryList& operator=(const CCategoryList& other);
  ~CCategoryList() override = default;

  const char* whoAmI() const override { return "CCategoryList"; }

  // Names compared without regard to case (UTF-8 letters folded whole).
  static int CmpCategory(const void* a, const void* b);

  // The log told of every category added, renamed or removed; null for none.
  void SetChangeLog(kvn::model::ModelChangeLog* log) { m_log = log; }
  // The pool's own additions, told to the log (AddNew adds a value even
  // when an equal one is pooled, as a file's reader interns its own).
  CAttributeID<CCategory> Add(const CCategory& value, int index = -1);
  CAttributeID<CCategory> AddNew(const CCategory& value, int index = -1);
  // The category goes into the list's next record (no change of the model).
  void MarkDirty(const CAttributeID<CCategory>& id) {
    if (id.IsValid()) Pool::operator[](id).SetDirty(true);
  }
  void Copy(const CCategoryList& other);
  // The category at the index takes the value (its name or colour), told.
  void Replace(int index, const CCategory& value);

  // Removes every category (forced), then adds the default category "".
  void Init();
  // Takes the category at the index out of the pool whatever references
  // ids still hold to it; those ids go invalid. False for an index out of
  // range.
  bool RemoveCategory(int index);
  void ResetAllDirty(bool dirty);
  // Same number of categories with equal names (ignoring case), index by index.
  bool operator==(const CCategoryList& other) const;
  bool operator!=(const CCategoryList& other) const { return !(*this == other); }
  // Copies of all categories sorted by name without regard to case.
  void flatten(std::vector<CCategory>& out) const;

  // The list's record: the pool indexes of the dirty categories and their
  // records. The caller has read the header before jread; nothing changes
  // unless the whole record was read and every index fits the operation.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

  // The two halves of jread, for readers that apply only after a whole
  // enclosing record has been read: the payload and trailer of the list's
  // record (checked against this list for the operation), and applying it.
  struct JournalImage {
    std::vector<std::int32_t> indexes;
    std::vector<CCategory> categories;
  };
  bool ReadImage(JOURNAL_OPERATIONS op, JournalImage& image);
  void ApplyImage(JOURNAL_OPERATIONS op, const JournalImage& image);

 private:
  void Changed() {
    if (m_log) m_log->CategoriesChanged();
  }
  kvn::model::ModelChangeLog* m_log = nullptr;
};
