#pragma once
// ARRAY<T>: the growable array that every list of the system is built on.
//
// Elements live in blocks that are allocated once and never move; the order
// of the array is a separate table of element pointers (the slots). Inserting,
// removing, moving and sorting shuffle pointers only, so a pointer to an
// element stays valid while other elements come and go, until destroy().
//
// A removed element is not destroyed: it waits behind the last element as a
// spare, keeping its contents, and a later insertion reuses it by assignment.
// Elements are default-constructed (value-initialised) once per block and
// afterwards only assigned; they are never copy-constructed.
//
// Sorting and searching go through an optional compare function that receives
// two pointers to slots (each really a `const T* const*`); copying goes
// through an optional copy function, else T::operator=. Sorts are stable and
// keep no shared state, so they may run inside one another's compare
// functions.
//
// A full array grows by one block: by the grow step, or by twice its capacity
// (200 elements when empty) when growth is geometric. A growth that would pass
// ArrayLimits<T>::kMaxCount is cut to the limit; when not even one element
// fits, or the block's size in bytes cannot be represented, the insertion
// fails (-1) and the array is unchanged.
//
// Positions are 0-based int32; -1 means none or failure.

#include <algorithm>
#include <cassert>
#include <chrono>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

// The largest number of elements an ARRAY<T> may hold. Positions are int32,
// so the default is the largest int32; a type may specialise this to lower it.
template <class T>
struct ArrayLimits {
  static constexpr std::int32_t kMaxCount = INT32_MAX;
};

template <class T>
class ARRAY {
  template <class U>
  friend class ARRAY;

 public:
  // The compare function: negative, zero or positive as the first element
  // sorts before, equal to or after the second. Both arguments point at slots
  // (pointers to element pointers). It may be given untyped, on const void*,
  // or typed, on const T**; each form is called through its own type.
  class CompareFunction {
   public:
    using Untyped = int (*)(const void*, const void*);
    using Typed = int (*)(const T**, const T**);

    CompareFunction() = default;
    CompareFunction(std::nullptr_t) {}
    CompareFunction(Untyped f) : m_untyped(f) {}
    CompareFunction(Typed f) : m_typed(f) {}
    // Captureless lambdas of either form.
    template <class F>
      requires(std::is_class_v<F> && std::is_convertible_v<F, Untyped>)
    CompareFunction(F f) : m_untyped(static_cast<Untyped>(f)) {}
    template <class F>
      requires(std::is_class_v<F> && std::is_convertible_v<F, Typed> && !std::is_convertible_v<F, Untyped>)
    CompareFunction(F f) : m_typed(static_cast<Typed>(f)) {}

    int operator()(const void* a, const void* b) const {
      if (m_typed) return m_typed(static_cast<const T**>(const_cast<void*>(a)), static_cast<const T**>(const_cast<void*>(b)));
      return m_untyped(a, b);
    }
    explicit operator bool() const { return m_untyped || m_typed; }
    friend bool operator==(const CompareFunction&, const CompareFunction&) = default;

   private:
    Untyped m_untyped = nullptr;
    Typed m_typed = nullptr;
  };
  // Copies the source element into the destination element; null on failure.
  using CopyFunction = const void* (*)(const void* destination, const void* source);

  // ---- construction and destruction -------------------------------------

  ARRAY() = default;
  // The flag is accepted for callers that pass one; it changes nothing.
  template <class B>
    requires std::same_as<B, bool>
  explicit ARRAY(B) {}
  explicit ARRAY(int n) { init(nullptr, 0, n, false); }
  ARRAY(CopyFunction copy, int hint, int n, bool geometric) { init(copy, hint, n, geometric); }
  ARRAY(const T* items, int n) {
    if (items && n > 0) Insert(items, n, 0);
  }
  ARRAY(const ARRAY& other) { *this = other; }
  ARRAY(ARRAY&& other) noexcept { TakeStorage(other); }

  virtual ~ARRAY() { ARRAY::destroy(); }

  // Sets the copy function and the size hint, clears the compare function and
  // the count; with n > 0 allocates one block of n elements. Growth then adds n
  // elements at a time (1 when n is 0), or grows geometrically. Elements held
  // before stay allocated (so pointers to them stay valid) until destroy().
  void init(CopyFunction copy, int hint, int n, bool geometric) {
    m_copy = copy;
    m_sizeHint = hint;
    m_compare = nullptr;
    m_count = 0;
    m_geometric = geometric;
    m_growStep = n > 0 ? n : 1;
    m_slots.clear();
    m_capacity = 0;
    if (n > 0) Resize(n, n);
  }

  // Frees every element and all storage; count and capacity become 0. The
  // compare and copy functions and the growth settings stay.
  virtual void destroy() {
    std::vector<T*>().swap(m_slots);
    std::vector<std::unique_ptr<T[]>>().swap(m_blocks);
    m_capacity = 0;
    m_count = 0;
  }

  // Copies the settings and every element of other, spares included (in slot
  // order), then takes other's count.
  ARRAY& operator=(const ARRAY& other) {
    if (&other == this) return *this;
    destroy();
    m_sizeHint = other.m_sizeHint;
    m_compare = other.m_compare;
    m_copy = other.m_copy;
    m_growStep = other.m_growStep;
    m_geometric = other.m_geometric;
    if (other.m_capacity == 0 || !Resize(other.m_capacity, other.m_capacity)) return *this;
    for (std::int32_t i = 0; i < other.m_capacity; ++i) CopyInto(m_slots[i], other.m_slots[i]);
    m_count = other.m_count;
    return *this;
  }

  ARRAY& operator=(ARRAY&& other) noexcept {
    if (&other != this) {
      destroy();
      TakeStorage(other);
    }
    return *this;
  }

  // ---- access and settings -----------------------------------------------

  T& operator[](int i) {
    assert(i >= 0 && i < m_count);
    return *m_slots[i];
  }
  const T& operator[](int i) const {
    assert(i >= 0 && i < m_count);
    return *m_slots[i];
  }

  int Length() const { return m_count; }
  int MemAllocated() const { return m_capacity; }
  int SizeHint() const { return m_sizeHint; }

  CompareFunction GetCompareFunction() const { return m_compare; }
  CopyFunction GetCopyFunction() const { return m_copy; }
  CompareFunction SetCompareFunction(CompareFunction f) { return std::exchange(m_compare, f); }
  CopyFunction SetCopyFunction(CopyFunction f) { return std::exchange(m_copy, f); }

  // Position of the slot that holds the very element p, -1 when none.
  int Offset(const T* p) const {
    for (std::int32_t i = 0; i < m_count; ++i)
      if (m_slots[i] == p) return i;
    return -1;
  }

  // The compare function on positions i and j (both valid, function set).
  int Compare(int i, int j) const { return m_compare(&m_slots[i], &m_slots[j]); }

  // ---- insertion -----------------------------------------------------------

  int Insert(const T& value, int index = -1) { return Insert_Low(&value, index); }

  // Appends items[0..n-1]; returns the position of the first, or -1 (and
  // appends nothing) when n <= 0, items is null or an insertion fails.
  int Insert(const T* items, int n, int /*unused*/) {
    if (!items || n <= 0) return -1;
    const std::int32_t first = m_count;
    if (!EnsureRoom(n)) return -1;
    for (int k = 0; k < n; ++k) {
      if (Insert_Low(&items[k], -1) < 0) {
        Truncate(first);
        return -1;
      }
    }
    return first;
  }

  // Inserts n spares as they are (no copy) at start, start+1, ... (start < 0
  // or past the end: at the end). Returns the last position, 0 when n <= 0,
  // -1 when the array cannot grow (then nothing is inserted).
  int InsertNULL(int start, int n) {
    if (n <= 0) return 0;
    if (start < 0 || start > m_count) start = m_count;
    if (!EnsureRoom(n)) return -1;
    auto b = m_slots.begin();
    std::rotate(b + start, b + m_count, b + m_count + n);
    m_count += n;
    return start + n - 1;
  }

  // Inserts after every element that compares equal to value (at the end
  // without a compare function).
  int InsertInPlace(const T& value) {
    if (!m_compare) return Insert_Low(&value, -1);
    return Insert_Low(&value, UpperPosition(value));
  }

  // The position of an equal element when there is one, else InsertInPlace.
  int InsertUnique(const T& value) {
    const int found = Find(value, 0, -1);
    if (found >= 0) return found;
    return InsertInPlace(value);
  }

  // Appends copies of other's elements (other may be this array). Returns the
  // position of the first appended element, or -1 (nothing appended) on failure.
  int Concat(const ARRAY& other) {
    const std::int32_t first = m_count;
    const std::int32_t n = other.m_count;
    if (n > 0 && !EnsureRoom(n)) return -1;
    for (std::int32_t i = 0; i < n; ++i) {
      if (Insert_Low(other.m_slots[i], -1) < 0) {
        Truncate(first);
        return -1;
      }
    }
    return first;
  }
  int Concat(const T* items, int n) {
    if (n <= 0) return m_count;
    return Insert(items, n, 0);
  }

  // ---- removal and reordering ------------------------------------------------

  // The element at i becomes the first spare (contents kept); returns i or -1.
  int Remove(int i) {
    if (i < 0 || i >= m_count) return -1;
    T* element = m_slots[i];
    auto b = m_slots.begin();
    std::copy(b + i + 1, b + m_count, b + i);
    --m_count;
    m_slots[m_count] = element;
    return i;
  }

  void Clear() { m_count = 0; }

  void Truncate(int n) { m_count = std::min(m_count, std::max(n, 0)); }

  // Drops the first n elements by assigning the later contents forward
  // (with T::operator=); the slots do not move.
  void TruncateLeft(int n) {
    if (n <= 0) return;
    if (n >= m_count) {
      m_count = 0;
      return;
    }
    for (std::int32_t k = 0; k + n < m_count; ++k) *m_slots[k] = *m_slots[k + n];
    m_count -= n;
  }

  int Swap(int i, int j) {
    if (i < 0 || i >= m_count || j < 0 || j >= m_count) return -1;
    std::swap(m_slots[i], m_slots[j]);
    return j;
  }

  // Moves the element at from so that it stands just before the element that
  // stood at to (at the end when to < 0 or to >= count). Returns to (count for
  // the end): the final position when from > to, one more when from < to.
  // From equal to to changes nothing and returns to; from out of range: -1.
  int Move(int from, int to) {
    if (from == to) return to;
    if (from < 0 || from >= m_count) return -1;
    const std::int32_t target = (to < 0 || to >= m_count) ? m_count : to;
    auto b = m_slots.begin();
    if (from < target)
      std::rotate(b + from, b + from + 1, b + target);
    else
      std::rotate(b + target, b + from, b + from + 1);
    return target;
  }

  // Sorts, then turns every element equal to its predecessor into a spare.
  // Returns the number removed (0 without a compare function).
  int Compress() {
    if (!m_compare || m_count < 2) return 0;
    Sort();
    std::vector<T*> removed;
    std::int32_t kept = 1;
    for (std::int32_t i = 1; i < m_count; ++i) {
      if (m_compare(&m_slots[kept - 1], &m_slots[i]) == 0)
        removed.push_back(m_slots[i]);
      else
        m_slots[kept++] = m_slots[i];
    }
    // Each removal makes its element the first spare, so the last one removed
    // leads the spares.
    std::copy(removed.rbegin(), removed.rend(), m_slots.begin() + kept);
    m_count = kept;
    return static_cast<int>(removed.size());
  }

  // Shuffles the elements uniformly.
  void Randomize() {
    static thread_local std::mt19937 engine(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ std::random_device{}()));
    std::shuffle(m_slots.begin(), m_slots.begin() + m_count, engine);
  }

  // ---- search ----------------------------------------------------------------

  // Bisection in the n positions from start (n < 0 or beyond the end: up to
  // the end) of a range sorted by the compare function. Returns the first
  // position of the run of elements equal to key, or -1.
  int Find(const T& key, int start, int n) const { return Find(&key, start, n); }
  int Find(const T* key, int start, int n) const {
    if (!m_compare || n == 0 || start >= m_count) return -1;
    if (start < 0) start = 0;
    const std::int64_t end64 = n < 0 ? m_count : std::min<std::int64_t>(m_count, std::int64_t{start} + n);
    const std::int32_t end = static_cast<std::int32_t>(end64);
    const T* k = key;
    std::int32_t lo = start, hi = end;  // first position whose element is not less than key
    while (lo < hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (m_compare(&k, &m_slots[mid]) > 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < end && m_compare(&k, &m_slots[lo]) == 0) return lo;
    return -1;
  }
  T* Find2(const T& key, int start, int n) { return ElementOrNull(Find(&key, start, n)); }
  T* Find2(const T* key, int start, int n) { return ElementOrNull(Find(key, start, n)); }
  const T* Find2(const T& key, int start, int n) const { return ElementOrNull(Find(&key, start, n)); }
  const T* Find2(const T* key, int start, int n) const { return ElementOrNull(Find(key, start, n)); }

  // First element not less than key; -1 when every element is less.
  int FindHigher(const T& key) const {
    if (!m_compare || m_count == 0) return -1;
    const T* k = &key;
    std::int32_t lo = 0, hi = m_count - 1;
    while (lo <= hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (m_compare(&k, &m_slots[mid]) > 0)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    return lo < m_count ? lo : -1;
  }

  // Last element not greater than key; -1 when every element is greater.
  int FindLower(const T& key) const {
    if (!m_compare || m_count == 0) return -1;
    const int next = UpperPosition(key);
    return next - 1;  // -1 when nothing is not greater
  }

  // Linear search for the first element equal to key.
  int Search(const T& key) const { return Search(&key, m_compare); }
  int Search(const T* key) const { return Search(key, m_compare); }
  int Search(const T* key, CompareFunction cmp) const {
    if (!cmp) return -1;
    const T* k = key;
    for (std::int32_t i = 0; i < m_count; ++i)
      if (cmp(&k, &m_slots[i]) == 0) return i;
    return -1;
  }

  bool Contains(const T& value, bool unsorted) const {
    if (!m_compare) return false;
    return (unsorted ? Search(value) : Find(value, 0, -1)) >= 0;
  }
  bool ContainsAny(const ARRAY& other, bool unsorted) const {
    for (std::int32_t i = 0; i < other.m_count; ++i)
      if (Contains(*other.m_slots[i], unsorted)) return true;
    return false;
  }
  bool ContainsAll(const ARRAY& other, bool unsorted) const {
    for (std::int32_t i = 0; i < other.m_count; ++i)
      if (!Contains(*other.m_slots[i], unsorted)) return false;
    return true;
  }

  // ---- sorting, views and grouping ------------------------------------------

  // Sorts the elements with the compare function (nothing without one).
  void Sort() {
    if (m_compare) Sort(m_compare);
  }
  // Sorts with the given function, which is not stored.
  void Sort(CompareFunction cmp) {
    if (!cmp || m_count < 2) return;
    std::stable_sort(m_slots.begin(), m_slots.begin() + m_count,
                     [cmp](T* const& a, T* const& b) { return cmp(&a, &b) < 0; });
  }

  // out receives the address of each element, in array order.
  void AsPointers(ARRAY<T*>& out) { FillPointers(out); }
  void AsConstPointers(ARRAY<const T*>& out) const { FillPointers(out); }

  // out receives pointers to the elements in compare order; this array is not
  // reordered and out keeps its own compare function.
  void Sort(ARRAY<T*>& out) {
    FillPointers(out);
    if (!m_compare || out.m_count < 2) return;
    const CompareFunction cmp = m_compare;
    // A slot of out points at a cell holding T*, which is exactly what the
    // compare function expects of a slot of this array.
    std::stable_sort(out.m_slots.begin(), out.m_slots.begin() + out.m_count,
                     [cmp](T** a, T** b) { return cmp(a, b) < 0; });
  }

  // out[k] becomes the position of the k-th element in compare order; this
  // array is not reordered and out keeps its own compare function.
  void SortOffsets(ARRAY<int>& out) const {
    out.destroy();
    if (m_count == 0 || !out.EnsureRoom(m_count)) return;
    for (std::int32_t i = 0; i < m_count; ++i) *out.m_slots[i] = i;
    out.m_count = m_count;
    if (!m_compare) return;
    const CompareFunction cmp = m_compare;
    T* const* slots = m_slots.data();
    std::stable_sort(out.m_slots.begin(), out.m_slots.begin() + m_count,
                     [cmp, slots](int* a, int* b) { return cmp(&slots[*a], &slots[*b]) < 0; });
  }

  // groups receives, in sorted order, one array per run of elements equal by
  // cmp; without cmp the whole array is one group in its existing order.
  void GetGrouped(CompareFunction cmp, ARRAY<ARRAY<T>>& groups) const {
    groups.destroy();
    if (m_count == 0) return;
    std::vector<T*> order(m_slots.begin(), m_slots.begin() + m_count);
    if (cmp)
      std::stable_sort(order.begin(), order.end(), [cmp](T* const& a, T* const& b) { return cmp(&a, &b) < 0; });
    const std::size_t total = order.size();
    std::size_t first = 0;
    while (first < total) {
      std::size_t end = first + 1;
      if (cmp) {
        while (end < total && cmp(&order[end - 1], &order[end]) == 0) ++end;
      } else {
        end = total;
      }
      ARRAY<T> group(m_copy, 0, static_cast<int>(end - first), false);
      group.SetCompareFunction(m_compare);
      for (std::size_t k = first; k < end; ++k) group.Insert_Low(order[k], -1);
      const int at = groups.InsertNULL(-1, 1);
      if (at < 0) return;
      groups[at] = std::move(group);
      first = end;
    }
  }
  void GetGrouped(ARRAY<ARRAY<T>>& groups) const { GetGrouped(m_compare, groups); }

  // ---- iteration and filtering ------------------------------------------------

  // Calls f(array, i, data) for i = first..last ascending. first < 0 or past
  // the count means 0; last < 0 or at/past the count means the last element.
  template <class F>
  void ForEach(F f, void* data, int first, int last) {
    ClampRange(first, last);
    for (int i = first; i <= last && i < m_count; ++i) f(*this, i, data);
  }
  // The same, descending; f may remove the element at i.
  template <class F>
  void ForEachRev(F f, void* data, int first, int last) {
    ClampRange(first, last);
    for (int i = last; i >= first; --i)
      if (i < m_count) f(*this, i, data);
  }

  // out becomes a copy of this array (unless it is this array); then, from the
  // last position down to 0, keep(out, i, data) returning 0 removes position i
  // from out. All verdicts are taken first and the removals done in one pass
  // (linear, where one removal at a time would be quadratic), so the
  // predicate sees out as copied. Returns out's count.
  template <class F>
  int Filter(F keep, void* data, ARRAY& out) {
    if (&out != this) out = *this;
    const std::int32_t n = out.m_count;
    std::vector<char> verdict(n, 1);
    for (std::int32_t i = n - 1; i >= 0; --i) verdict[i] = i < out.m_count && keep(out, i, data) == 0 ? 0 : 1;
    if (out.m_count != n) {
      // The predicate changed out itself: fall back to single removals.
      for (std::int32_t i = std::min(n, out.m_count) - 1; i >= 0; --i)
        if (!verdict[i]) out.Remove(i);
      return out.m_count;
    }
    // Removed elements become spares in ascending position order, ahead of
    // the earlier spares, as single removals from the back would leave them.
    std::vector<T*> removed;
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      if (verdict[i])
        out.m_slots[kept++] = out.m_slots[i];
      else
        removed.push_back(out.m_slots[i]);
    }
    std::copy(removed.begin(), removed.end(), out.m_slots.begin() + kept);
    out.m_count = kept;
    return out.m_count;
  }

  // out (count reset, compare and copy functions taken from this array)
  // receives copies of the elements from start while below the count and
  // below start + n. Returns out's count.
  int Sub(int start, int n, ARRAY& out) const {
    if (&out == this) {
      ARRAY copy;
      Sub(start, n, copy);
      out = std::move(copy);
      return out.m_count;
    }
    out.m_count = 0;
    out.m_compare = m_compare;
    out.m_copy = m_copy;
    if (start < 0) start = 0;
    const std::int64_t end = std::min<std::int64_t>(m_count, std::int64_t{start} + n);
    if (end > start && !out.EnsureRoom(static_cast<std::int32_t>(end - start))) return 0;
    for (std::int64_t i = start; i < end; ++i) out.Insert_Low(m_slots[i], -1);
    return out.m_count;
  }

  // ---- standard iteration over the elements in use --------------------------

  template <class Ref>
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::remove_cv_t<std::remove_reference_t<Ref>>;
    using difference_type = std::ptrdiff_t;
    using pointer = std::remove_reference_t<Ref>*;
    using reference = Ref;
    Iterator() = default;
    explicit Iterator(T* const* slot) : m_slot(slot) {}
    Ref operator*() const { return **m_slot; }
    pointer operator->() const { return *m_slot; }
    Ref operator[](difference_type n) const { return *m_slot[n]; }
    Iterator& operator++() { ++m_slot; return *this; }
    Iterator operator++(int) { Iterator t = *this; ++m_slot; return t; }
    Iterator& operator--() { --m_slot; return *this; }
    Iterator operator--(int) { Iterator t = *this; --m_slot; return t; }
    Iterator& operator+=(difference_type n) { m_slot += n; return *this; }
    Iterator& operator-=(difference_type n) { m_slot -= n; return *this; }
    friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
    friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
    friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(Iterator a, Iterator b) { return a.m_slot - b.m_slot; }
    friend bool operator==(Iterator a, Iterator b) { return a.m_slot == b.m_slot; }
    friend auto operator<=>(Iterator a, Iterator b) { return a.m_slot <=> b.m_slot; }

   private:
    T* const* m_slot = nullptr;
  };
  using iterator = Iterator<T&>;
  using const_iterator = Iterator<const T&>;
  iterator begin() { return iterator(m_slots.data()); }
  iterator end() { return iterator(m_slots.data() + m_count); }
  const_iterator begin() const { return const_iterator(m_slots.data()); }
  const_iterator end() const { return const_iterator(m_slots.data() + m_count); }

 protected:
  // Inserts a copy of *source (none: the spare keeps its contents) at index
  // (appending when index < 0 or >= count). Returns the position or -1.
  int Insert_Low(const T* source, int index) {
    if (index < 0 || index >= m_count) index = m_count;
    if (m_count >= m_capacity && !EnsureRoom(1)) return -1;
    T* element = m_slots[m_count];  // the first spare
    // Copy before the slots shift, so that a failed copy leaves the order as it was.
    if (source && !CopyInto(element, source)) return -1;
    auto b = m_slots.begin();
    std::copy_backward(b + index, b + m_count, b + m_count + 1);
    m_slots[index] = element;
    ++m_count;
    return index;
  }

  // Makes room for need more elements behind the count, growing by the array's
  // rule (or by the shortfall when that is larger). Fails, changing nothing,
  // when the count or the byte size would go beyond what can be held.
  bool EnsureRoom(std::int64_t need) {
    const std::int64_t shortfall = std::int64_t{m_count} + need - m_capacity;
    if (shortfall <= 0) return true;
    std::int64_t step;
    if (m_geometric)
      step = m_capacity == 0 ? 200 : 2 * std::int64_t{m_capacity};
    else
      step = std::max<std::int64_t>(m_growStep, 1);
    return Resize(std::max(step, shortfall), shortfall);
  }

  // Adds one block of n elements (fewer, but at least minimum, when n would
  // pass the count limit); fails when the block's byte size would overflow.
  // Leaves the array unchanged on failure.
  bool Resize(std::int64_t n, std::int64_t minimum) {
    const std::int64_t room = std::int64_t{ArrayLimits<T>::kMaxCount} - m_capacity;
    if (minimum < 1 || minimum > room) return false;
    n = std::min(n, room);
    // A block whose byte size cannot be represented can never be allocated.
    if (static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(PTRDIFF_MAX) / sizeof(T)) return false;
    const std::size_t newCapacity = static_cast<std::size_t>(m_capacity + n);
    try {
      if (m_slots.capacity() < newCapacity)
        m_slots.reserve(std::max(newCapacity, std::min<std::size_t>(2 * m_slots.capacity(),
                                                                   static_cast<std::size_t>(ArrayLimits<T>::kMaxCount))));
      std::unique_ptr<T[]> block(new T[static_cast<std::size_t>(n)]());
      T* cells = block.get();
      m_blocks.push_back(std::move(block));
      for (std::int64_t k = 0; k < n; ++k) m_slots.push_back(cells + k);  // capacity reserved: no throw
    } catch (const std::bad_alloc&) {
      return false;
    }
    m_capacity = static_cast<std::int32_t>(newCapacity);
    return true;
  }

 private:
  bool CopyInto(T* destination, const T* source) {
    if (m_copy) return m_copy(destination, source) != nullptr;
    *destination = *source;
    return true;
  }

  // Position just after the last element not greater than key (0 when every
  // element is greater).
  int UpperPosition(const T& key) const {
    const T* k = &key;
    std::int32_t lo = 0, hi = m_count - 1;
    while (lo <= hi) {
      const std::int32_t mid = lo + (hi - lo) / 2;
      if (m_compare(&k, &m_slots[mid]) < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    return hi + 1;
  }

  T* ElementOrNull(int i) const { return i >= 0 ? m_slots[i] : nullptr; }

  template <class P>
  void FillPointers(ARRAY<P>& out) const {
    out.destroy();
    if (m_count == 0 || !out.EnsureRoom(m_count)) return;
    for (std::int32_t i = 0; i < m_count; ++i) *out.m_slots[i] = m_slots[i];
    out.m_count = m_count;
  }

  void ClampRange(int& first, int& last) const {
    if (first < 0 || first > m_count) first = 0;
    if (last < 0 || last >= m_count) last = m_count - 1;
  }

  void TakeStorage(ARRAY& other) noexcept {
    m_blocks = std::move(other.m_blocks);
    m_slots = std::move(other.m_slots);
    m_sizeHint = other.m_sizeHint;
    m_capacity = std::exchange(other.m_capacity, 0);
    m_count = std::exchange(other.m_count, 0);
    m_compare = other.m_compare;
    m_copy = other.m_copy;
    m_geometric = other.m_geometric;
    m_growStep = other.m_growStep;
    other.m_blocks.clear();
    other.m_slots.clear();
  }

  std::vector<std::unique_ptr<T[]>> m_blocks;  // element storage; never moves
  std::int32_t m_sizeHint = 0;                 // recorded for callers; not consulted
  std::int32_t m_capacity = 0;                 // elements in all blocks == slots
  std::int32_t m_count = 0;                    // elements in use
  std::vector<T*> m_slots;                     // [0, count): the array; [count, capacity): spares
  CompareFunction m_compare;
  CopyFunction m_copy = nullptr;
  bool m_geometric = false;  // grow by twice the capacity instead of by the step
  std::int32_t m_growStep = 1;
};
