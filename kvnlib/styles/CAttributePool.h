#pragma once
// Attribute pools: values of one type interned so that every user of an
// equal value shares one stored copy and refers to it by a permanent id
// that keeps designating the same value while other values come and go.
//
// Each pooled value is an ITEM: the value, its reference count, the index
// cell that always holds the item's position, and a generation. Items are
// allocated in blocks of 5 and never move; the pool's order is a separate
// table of item pointers whose tail holds the spare items that the next
// insertion reuses.
//
// An id (CAttributeID) is a pointer to its item, a pointer to the pool's
// item table and the generation the item had when the id was made. Taking
// an item out of the pool (auto-compaction, a forced RemoveItem, Clear)
// moves its generation on, so ids still naming the old value become invalid
// instead of naming whatever value later reuses the storage. Ids also keep
// the item table itself alive: when the last pool sharing a table goes,
// its values are destroyed and its ids turn invalid, but an id never points
// at freed memory.
//
// Several pool objects may share one item table (copy construction and
// assignment); Copy makes an independent deep copy.
//
// Lookups are linear scans with the pool's comparison: pools hold the few
// distinct values of one kind (colours, pens, fonts, fills ...).
//
// Not thread-safe by themselves: the process-wide pools (CPools) are used
// only with the model's lock held (kvnlib/base/ModelLock.h), adding and
// dropping references included; a pool marked process-wide checks that
// rule in the sanitizer builds. A pool of a list of its own (a list's
// categories) needs no lock while that list is nobody else's.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "kvnlib/base/ModelLockCheck.h"

template <class T>
struct ITEM {
  T value{};
  std::int32_t references = 0;  // never below 0
  std::int32_t cell = -1;       // the item's position while it is pooled, else -1
  std::uint32_t generation = 0;  // moves on each time the item leaves the pool
};

template <class T>
class CAttributePool;
template <class T>
class CAttributeID;

namespace kvn::pool {

// The item table shared by the pool objects of one pool and by the ids of
// its items.
template <class T>
class ItemTable {
 public:
  using CompareFunction = int (*)(const void*, const void*);
  static constexpr int kBlock = 5;

  ItemTable(bool autoCompact, CompareFunction compare) : m_compare(compare), m_autoCompact(autoCompact) {
    Grow();  // a fresh pool holds one block of spares
  }
  ItemTable(const ItemTable&) = delete;
  ItemTable& operator=(const ItemTable&) = delete;

  int Count() const { return m_count; }
  bool Alive() const { return m_shares > 0; }
  // A table of a process-wide pool: every change of it (a value, a
  // reference, a share) is a change of the model.
  void MarkProcessWide() { m_processWide = true; }
  void Touch() const {
    if (m_processWide) kvn::CheckModelHeld("a process-wide attribute pool");
  }
  bool AutoCompact() const { return m_autoCompact; }
  ITEM<T>& At(int position) const { return *m_slots[static_cast<std::size_t>(position)]; }

  bool Equal(const T& pooled, const T& value) const {
    if (m_compare) {
      const T* a = &pooled;
      const T* b = &value;
      return m_compare(&a, &b) == 0;
    }
    if constexpr (std::is_trivially_copyable_v<T>)
      return std::memcmp(&pooled, &value, sizeof(T)) == 0;
    else
      return pooled == value;
  }

  // Position of the first item equal to value, -1 when none.
  int Seek(const T& value) const {
    for (int i = 0; i < m_count; ++i)
      if (Equal(At(i).value, value)) return i;
    return -1;
  }

  // Puts a copy of value at index (appended when index is outside
  // 0..count-1) with one reference; null when the table cannot grow.
  ITEM<T>* Insert(const T& value, int index) {
    Touch();
    if (m_count == static_cast<int>(m_slots.size()) && !Grow()) return nullptr;
    if (index < 0 || index >= m_count) index = m_count;
    ITEM<T>* item = m_slots[static_cast<std::size_t>(m_count)];
    try {
      item->value = value;
    } catch (...) {
      return nullptr;  // the spare stays where it was
    }
    auto begin = m_slots.begin();
    std::move_backward(begin + index, begin + m_count, begin + m_count + 1);
    m_slots[static_cast<std::size_t>(index)] = item;
    ++m_count;
    item->references = 1;
    for (int i = index; i < m_count; ++i) At(i).cell = i;
    return item;
  }

  // Drops one reference of the item at position; takes it out when none is
  // left and the pool compacts or force is set.
  void Release(int position, bool force) {
    Touch();
    ITEM<T>& item = At(position);
    if (item.references > 0) --item.references;
    if (item.references < 1 && (m_autoCompact || force)) TakeOut(position);
  }

  // Moves the entry at from to stand just before the entry at target
  // (target == count: at the end); the callers have checked the positions.
  void MoveEntry(int from, int target) {
    Touch();
    auto begin = m_slots.begin();
    int low = from, high = from;
    if (from < target) {
      std::rotate(begin + from, begin + from + 1, begin + target);
      high = target - 1;
    } else if (target < from) {
      std::rotate(begin + target, begin + from, begin + from + 1);
      low = target;
    }
    for (int i = low; i <= high; ++i) At(i).cell = i;
  }
  void SwapEntries(int a, int b) {
    Touch();
    std::swap(m_slots[static_cast<std::size_t>(a)], m_slots[static_cast<std::size_t>(b)]);
    At(a).cell = a;
    At(b).cell = b;
  }

  // Pool objects sharing the table, and ids holding it.
  void AddShare() {
    Touch();
    ++m_shares;
  }
  void AddHolder() {
    Touch();
    ++m_holders;
  }
  // One more reference on an item of this table.
  void AddReference(ITEM<T>& item) {
    Touch();
    ++item.references;
  }
  // The last share destroys the values; the table itself goes when neither
  // a share nor an id is left.
  static void DropShare(ItemTable* table) {
    table->Touch();
    if (--table->m_shares > 0) return;
    table->DestroyItems();
    if (table->m_holders == 0) delete table;
  }
  static void DropHolder(ItemTable* table) {
    table->Touch();
    if (--table->m_holders == 0 && table->m_shares <= 0) delete table;
  }

 private:
  bool Grow() {
    try {
      auto block = std::make_unique<ITEM<T>[]>(kBlock);
      m_slots.reserve(m_slots.size() + kBlock);
      for (int i = 0; i < kBlock; ++i) m_slots.push_back(&block[static_cast<std::size_t>(i)]);
      m_blocks.push_back(std::move(block));
      return true;
    } catch (const std::bad_alloc&) {
      m_slots.resize(static_cast<std::size_t>(m_blocks.size()) * kBlock);
      return false;
    }
  }

  // The item at position becomes the first spare: the later entries move
  // down, their cells follow, and ids of the item go invalid.
  void TakeOut(int position) {
    ITEM<T>* item = m_slots[static_cast<std::size_t>(position)];
    auto begin = m_slots.begin();
    std::move(begin + position + 1, begin + m_count, begin + position);
    --m_count;
    m_slots[static_cast<std::size_t>(m_count)] = item;
    for (int i = position; i < m_count; ++i) At(i).cell = i;
    item->cell = -1;
    item->references = 0;
    ++item->generation;  // its ids go invalid; the value waits for reuse
  }

  // Ids check Alive() before they look at their item, so the items can go.
  void DestroyItems() {
    m_count = 0;
    m_slots.clear();
    m_blocks.clear();
  }

  std::vector<std::unique_ptr<ITEM<T>[]>> m_blocks;
  std::vector<ITEM<T>*> m_slots;  // positions 0..count-1, then the spares
  int m_count = 0;
  CompareFunction m_compare = nullptr;
  bool m_autoCompact = false;
  std::int32_t m_shares = 1;
  std::int64_t m_holders = 0;
  bool m_processWide = false;
};

}  // namespace kvn::pool

// The permanent id of a pooled value. It holds one reference to its item:
// copying adds one, assigning moves it, destroying releases it.
template <class T>
class CAttributeID {
 public:
  CAttributeID() = default;
  CAttributeID(const CAttributeID& other) {
    if (other.IsValid()) {
      Attach(other.m_item, other.m_table, other.m_generation);
      m_table->AddReference(*m_item);
    }
  }
  CAttributeID(CAttributeID&& other) noexcept
      : m_item(std::exchange(other.m_item, nullptr)),
        m_table(std::exchange(other.m_table, nullptr)),
        m_generation(other.m_generation) {}
  CAttributeID& operator=(const CAttributeID& other) {
    if (&other == this) return *this;
    if (other.IsValid()) {
      if (IsValid() && other.m_item == m_item && other.m_table == m_table) return *this;
      other.m_table->AddReference(*other.m_item);  // before the release: both may share an item
      CAttributeID taken;
      taken.Attach(other.m_item, other.m_table, other.m_generation);
      Release();
      Swap(taken);
    } else {
      Release();
    }
    return *this;
  }
  CAttributeID& operator=(CAttributeID&& other) noexcept {
    if (&other != this) {
      Release();
      Swap(other);
    }
    return *this;
  }
  ~CAttributeID() { Release(); }

  // The item is still the one the id was made for and is in its pool.
  bool IsValid() const {
    return m_item && m_table && m_table->Alive() && m_item->generation == m_generation && m_item->cell >= 0 &&
           m_item->cell < m_table->Count();
  }
  // The item's position, or -1 for an id that is not valid.
  int Index() const { return IsValid() ? m_item->cell : -1; }
  // The pooled value, or null for an id that is not valid.
  const T* Get() const { return IsValid() ? &m_item->value : nullptr; }

  // Drops the reference (taking the item out when its pool compacts and no
  // reference is left) and empties the id.
  void Release() {
    if (IsValid()) m_table->Release(m_item->cell, false);
    Detach();
  }
  // Empties the id without dropping its reference.
  void Clear() { Detach(); }

  bool operator==(const CAttributeID& other) const {
    const bool a = IsValid(), b = other.IsValid();
    if (!a || !b) return a == b;
    return m_item == other.m_item && m_table == other.m_table;
  }
  bool operator!=(const CAttributeID& other) const { return !(*this == other); }
  // Invalid ids first; valid ones by table, then by item address. Stable
  // while the items live; says nothing about the values.
  bool operator<(const CAttributeID& other) const { return Order(other) < 0; }
  bool operator>(const CAttributeID& other) const { return Order(other) > 0; }
  // -1, 0 or 1 in that order.
  int Order(const CAttributeID& other) const {
    const bool a = IsValid(), b = other.IsValid();
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    if (m_table != other.m_table) return std::less<const void*>()(m_table, other.m_table) ? -1 : 1;
    if (m_item != other.m_item) return std::less<const void*>()(m_item, other.m_item) ? -1 : 1;
    return 0;
  }

 private:
  friend class CAttributePool<T>;
  using Table = kvn::pool::ItemTable<T>;

  // Takes over a reference already counted on the item.
  static CAttributeID Adopt(ITEM<T>* item, Table* table) {
    CAttributeID id;
    id.Attach(item, table, item->generation);
    return id;
  }
  void Attach(ITEM<T>* item, Table* table, std::uint32_t generation) {
    m_item = item;
    m_table = table;
    m_generation = generation;
    table->AddHolder();
  }
  void Detach() {
    Table* table = std::exchange(m_table, nullptr);
    m_item = nullptr;
    if (table) Table::DropHolder(table);
  }
  void Swap(CAttributeID& other) noexcept {
    std::swap(m_item, other.m_item);
    std::swap(m_table, other.m_table);
    std::swap(m_generation, other.m_generation);
  }
  ITEM<T>& Item() const { return *m_item; }

  ITEM<T>* m_item = nullptr;
  Table* m_table = nullptr;
  std::uint32_t m_generation = 0;
};

template <class T>
class CAttributePool {
 public:
  // Called with a pointer to a pointer to each value; 0 means equal. Null
  // compares the values byte by byte (operator== for types that are not
  // plain bytes).
  using CompareFunction = int (*)(const void*, const void*);

  // A pool without an item table; only the target of an assignment.
  CAttributePool() = default;
  CAttributePool(bool autoCompact, CompareFunction compare) { Initialize(autoCompact, compare); }
  // Shares the other pool's item table.
  CAttributePool(const CAttributePool& other) { *this = other; }
  CAttributePool& operator=(const CAttributePool& other) {
    if (&other == this || other.m_table == m_table) return *this;
    Destroy();
    m_table = other.m_table;
    if (m_table) m_table->AddShare();
    return *this;
  }
  virtual ~CAttributePool() { Destroy(); }

  // A fresh item table (one block of spares, no values).
  void Initialize(bool autoCompact, CompareFunction compare) {
    Table* fresh = new Table(autoCompact, compare);
    Destroy();
    m_table = fresh;
  }

  // Marks the item table as that of a process-wide pool: its changes are
  // checked against the threading rule (see the top of this file).
  void MarkProcessWide() {
    if (m_table) m_table->MarkProcessWide();
  }

  // Drops this pool's share of its item table.
  void Destroy() {
    if (Table* table = std::exchange(m_table, nullptr)) Table::DropShare(table);
  }

  // Deep copy: every own item removed, then every value of the other added
  // in position order with its id dropped at once.
  void Copy(const CAttributePool& other) {
    if (&other == this || !m_table) return;
    std::vector<T> values;  // a snapshot, in case both share one table
    values.reserve(static_cast<std::size_t>(other.Length()));
    for (int i = 0; i < other.Length(); ++i) values.push_back(other[i]);
    Clear();
    for (const T& value : values) Add(value, -1);
  }

  int Length() const { return m_table ? m_table->Count() : 0; }

  // The id of an equal pooled value (one more reference), else of a new
  // item at index (appended when index is outside 0..count-1) with one
  // reference. Invalid when the pool cannot grow.
  CAttributeID<T> Add(const T& value, int index = -1) {
    if (!m_table) return {};
    const int found = m_table->Seek(value);
    if (found >= 0) {
      ITEM<T>& item = m_table->At(found);
      m_table->AddReference(item);
      return CAttributeID<T>::Adopt(&item, m_table);
    }
    ITEM<T>* item = m_table->Insert(value, index);
    if (!item) return {};
    return CAttributeID<T>::Adopt(item, m_table);
  }

  // A new item at index (appended when index is outside 0..count-1) with
  // one reference, without looking for an equal value first: for callers
  // that keep their own index of the pool's values (readers interning many
  // values) and know the value is absent. Invalid when the pool cannot grow.
  CAttributeID<T> AddNew(const T& value, int index = -1) {
    if (!m_table) return {};
    ITEM<T>* item = m_table->Insert(value, index);
    if (!item) return {};
    return CAttributeID<T>::Adopt(item, m_table);
  }

  // The id of an equal pooled value (one more reference), or an invalid id.
  CAttributeID<T> Find(const T& value) const {
    const int found = m_table ? m_table->Seek(value) : -1;
    if (found < 0) return {};
    ITEM<T>& item = m_table->At(found);
    m_table->AddReference(item);
    return CAttributeID<T>::Adopt(&item, m_table);
  }

  // The index cell of the first equal item, or null; no reference added.
  const std::int32_t* Seek(const T& value) const {
    const int found = m_table ? m_table->Seek(value) : -1;
    return found < 0 ? nullptr : &m_table->At(found).cell;
  }

  // Points the id at an equal pooled value (interned when absent): one
  // reference more on the new item, one less on the old. Null releases.
  void Set(CAttributeID<T>& id, const T* value) {
    if (!value) {
      id.Release();
      return;
    }
    id = Add(*value, -1);
  }

  // Drops the reference the id holds (the item leaves a compacting pool
  // when none is left) and empties the id, so that its destruction cannot
  // drop a second one. Returns the item's position, -1 for an id that is
  // not a valid id of this pool (then the id is left as it is).
  int Remove(CAttributeID<T>& id) {
    if (!m_table || !id.IsValid() || id.m_table != m_table) return -1;
    const int position = id.m_item->cell;
    id.Release();
    return position;
  }

  // Drops one reference of the item at position; takes it out when none is
  // left and the pool compacts or force is set (its ids go invalid).
  // Returns the position, -1 for a position outside 0..count-1.
  int RemoveItem(int position, bool force) {
    if (!m_table || position < 0 || position >= m_table->Count()) return -1;
    m_table->Release(position, force);
    return position;
  }

  // Takes every item out, the last first; every id of the pool goes invalid.
  void Clear() {
    for (int i = Length() - 1; i >= 0; --i) RemoveItem(i, true);
  }

  // An id of the item at position (one more reference), or an invalid id.
  CAttributeID<T> GetPermanentID(int position) const {
    if (!m_table || position < 0 || position >= m_table->Count()) return {};
    ITEM<T>& item = m_table->At(position);
    m_table->AddReference(item);
    return CAttributeID<T>::Adopt(&item, m_table);
  }

  int GetIndexFromID(const CAttributeID<T>& id) const { return id.Index(); }
  // 0 for an invalid id.
  int GetReferenceCount(const CAttributeID<T>& id) const { return id.IsValid() ? id.Item().references : 0; }
  void IncReference(const CAttributeID<T>& id) {
    if (id.IsValid()) id.m_table->AddReference(id.Item());
  }
  // Null for an invalid id.
  const T* Get(const CAttributeID<T>& id) const { return id.IsValid() ? &id.Item().value : nullptr; }
  T* Get(const CAttributeID<T>& id) { return id.IsValid() ? &id.Item().value : nullptr; }

  // Unchecked access: the caller guarantees a valid id or position.
  T& operator[](const CAttributeID<T>& id) {
    assert(id.IsValid());
    return id.Item().value;
  }
  const T& operator[](const CAttributeID<T>& id) const {
    assert(id.IsValid());
    return id.Item().value;
  }
  T& operator[](int position) {
    assert(position >= 0 && position < Length());
    return m_table->At(position).value;
  }
  const T& operator[](int position) const {
    assert(position >= 0 && position < Length());
    return m_table->At(position).value;
  }
  int GetReferenceCountAt(int position) const {
    return position >= 0 && position < Length() ? m_table->At(position).references : 0;
  }

  // Moves the item at from to stand just before the item at to (to < 0: at
  // the end), as ARRAY::Move does; every item in between takes its new
  // position. Returns to (the count for the end); -1, with nothing moved,
  // when from or a non-negative to is outside 0..count-1.
  int Move(int from, int to) {
    const int count = Length();
    if (from < 0 || from >= count || to >= count) return -1;
    const int target = to < 0 ? count : to;
    m_table->MoveEntry(from, target);
    return target;
  }

  // Exchanges two items' positions; b, or -1 when either is outside
  // 0..count-1.
  int Swap(int a, int b) {
    const int count = Length();
    if (a < 0 || a >= count || b < 0 || b >= count) return -1;
    if (a != b) m_table->SwapEntries(a, b);
    return b;
  }

  bool SharesTableWith(const CAttributePool& other) const { return m_table && m_table == other.m_table; }

 private:
  using Table = kvn::pool::ItemTable<T>;
  Table* m_table = nullptr;
};
