/*
 * Changes, compares and journals the document's categories on top of a private pool. Each change
 * passes through Add, AddNew, Copy, Replace or RemoveCategory, which tell the change log; Init is
 * built from two of these. Reading a record has two steps: ReadImage checks it against the list
 * and collects it in a JournalImage, then ApplyImage replays it through the same editing
 * functions, so a replay is told to the log like any other edit.
 */
#include "kvnlib/model/CCategoryList.h"

#include <algorithm>
#include <cstdint>

#include "kvnlib/base/TextCompare.h"

CCategoryList::CCategoryList()
    : CAttributePool<CCategory>(false, &CCategoryList::CmpCategory), cKVNobject(KvnTypes::KVN_CATEGORY_LIST, true) {}

CCategoryList::CCategoryList(const CCategoryList& other)
    : CAttributePool<CCategory>(false, &CCategoryList::CmpCategory), cKVNobject(KvnTypes::KVN_CATEGORY_LIST, true) {
  // m_log is still null while the constructor runs, so this copy is told to nobody.
  Copy(other);
}

CCategoryList& CCategoryList::operator=(const CCategoryList& other) {
  // A list of its own: an edit through one list never reaches the other.
  if (SharesTableWith(other)) Initialize(false, &CCategoryList::CmpCategory);
  // Runs after the table was parted from the source's. Self-assignment must not come this way,
  // because a list shares its table with itself and would be emptied first.
  Copy(other);
  return *this;
}

// The pool sorts and searches an array of pointers, so a and b point at pointers to categories and
// need one more dereference.
int CCategoryList::CmpCategory(const void* a, const void* b) {
  const CCategory* x = *static_cast<const CCategory* const*>(a);
  const CCategory* y = *static_cast<const CCategory* const*>(b);
  return kvn::styles::CompareNoCase(x->GetName(), y->GetName());
}

CAttributeID<CCategory> CCategoryList::Add(const CCategory& value, int index) {
  // A name the list holds (in any letter case) is found, not added: nothing to tell.
  const int before = Length();
  CAttributeID<CCategory> id = Pool::Add(value, index);
  // Length tells an addition from a find: a second "Work" given as "WORK" returns a valid id but
  // leaves the length alone, so no notice goes out.
  if (id.IsValid() && Length() != before) Changed();
  return id;
}

CAttributeID<CCategory> CCategoryList::AddNew(const CCategory& value, int index) {
  CAttributeID<CCategory> id = Pool::AddNew(value, index);
  if (id.IsValid()) Changed();
  return id;
}

void CCategoryList::Copy(const CCategoryList& other) {
  Pool::Copy(other);
  Changed();
}

void CCategoryList::Replace(int index, const CCategory& value) {
  if (index < 0 || index >= Length()) return;
  Pool::operator[](index) = value;
  Changed();
}

// The permanent id is itself a reference and follows the item, so the loop can ask it for the
// current index until the item is gone.
bool CCategoryList::RemoveCategory(int index) {
  CAttributeID<CCategory> id = GetPermanentID(index);
  if (!id.IsValid()) return false;
  Changed();
  // A forced removal takes an item out once its last reference is gone:
  // drop them all, ours last.
  while (id.IsValid()) RemoveItem(id.Index(), true);
  id.Clear();  // its reference went with the item
  return true;
}

void CCategoryList::Init() {
  // Counting down keeps the indexes still to visit valid, whatever a removal does to those above
  // them.
  for (int i = Length() - 1; i >= 0; --i) RemoveCategory(i);
  CCategory unassigned("");
  Add(unassigned, -1);  // the returned id is dropped at once; the item stays
}

void CCategoryList::ResetAllDirty(bool dirty) {
  for (int i = 0; i < Length(); ++i) Pool::operator[](i).SetDirty(dirty);
}

// Colours are not compared, and the same names in another order make the lists unequal.
bool CCategoryList::operator==(const CCategoryList& other) const {
  if (Length() != other.Length()) return false;
  for (int i = 0; i < Length(); ++i)
    if (kvn::styles::CompareNoCase((*this)[i].GetName(), other[i].GetName()) != 0) return false;
  return true;
}

void CCategoryList::flatten(std::vector<CCategory>& out) const {
  out.clear();
  for (int i = 0; i < Length(); ++i) out.push_back((*this)[i]);
  std::sort(out.begin(), out.end(), [](const CCategory& a, const CCategory& b) {
    return kvn::styles::CompareNoCase(a.GetName(), b.GetName()) < 0;
  });
}

// Writes the number of dirty categories, their indexes, then their records. With 1 and 4 dirty
// that is 2, 1, 4 and two nested records. The marks stay set; ResetAllDirty clears them.
bool CCategoryList::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  std::vector<std::int32_t> dirty;
  for (int i = 0; i < Length(); ++i)
    if ((*this)[i].IsDirty()) dirty.push_back(i);
  bool ok = writeU32(static_cast<std::uint32_t>(dirty.size()));
  for (std::size_t k = 0; ok && k < dirty.size(); ++k) ok = writeI32(dirty[k]);
  for (std::size_t k = 0; ok && k < dirty.size(); ++k) {
    CCategory& category = Pool::operator[](dirty[k]);
    category.setJournal(getJournal());
    ok = category.jwrite(op, dirty[k], nullptr);
  }
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CCategoryList::ReadImage(JOURNAL_OPERATIONS op, JournalImage& image) {
  if (op != JOURNAL_OPERATIONS::Add && op != JOURNAL_OPERATIONS::ChangeBefore && op != JOURNAL_OPERATIONS::ChangeAfter && op != JOURNAL_OPERATIONS::Delete) return false;
  std::uint32_t n = 0;
  // Bounds n before anything is allocated: an index takes 4 bytes, so 10 bytes left allow at most
  // 2.
  if (!readU32(n) || n > RemainingPayload() / 4) return false;
  image.indexes.assign(n, 0);
  for (std::int32_t& index : image.indexes)
    if (!readI32(index)) return false;
  for (std::uint32_t k = 0; k < n; ++k) {
    std::int32_t index = image.indexes[k];
    if (index < 0 || (k > 0 && index <= image.indexes[k - 1])) return false;  // ascending pool order
    // Changes and deletions name categories that exist.
    if (op != JOURNAL_OPERATIONS::Add && index >= Length()) return false;
  }
  image.categories.assign(n, CCategory());
  for (CCategory& category : image.categories) {
    category.setJournal(getJournal());
    JOURNAL_OPERATIONS recorded = op;
    std::uint16_t type = 0;
    if (!category.startRead(recorded, type)) return false;
    JOURNAL_OPERATIONS applied = op;
    std::int32_t index = 0;
    // The index inside the nested record is read and dropped; image.indexes decides the place.
    if (!category.jread(applied, index, nullptr)) return false;
  }
  return endRead();
}

void CCategoryList::ApplyImage(JOURNAL_OPERATIONS op, const JournalImage& image) {
  const std::size_t n = image.indexes.size();
  switch (op) {
    case JOURNAL_OPERATIONS::Add:
      for (std::size_t k = 0; k < n; ++k) Add(image.categories[k], image.indexes[k]);  // the id is dropped at once
      break;
    case JOURNAL_OPERATIONS::ChangeBefore:
    case JOURNAL_OPERATIONS::ChangeAfter:
      for (std::size_t k = 0; k < n; ++k) Replace(image.indexes[k], image.categories[k]);
      break;
    default:  // DELETE, last index first so that each removal hits its category
      for (std::size_t k = n; k-- > 0;) {
        RemoveCategory(image.indexes[k]);
      }
      break;
  }
}

bool CCategoryList::jread(JOURNAL_OPERATIONS& op) {
  JournalImage image;
  if (!ReadImage(op, image)) return false;
  ApplyImage(op, image);
  return true;
}
