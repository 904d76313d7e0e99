/*
 * Exercises the ARRAY container, which reorders its elements without moving them in memory and
 * keeps removed ones as spares behind the counted ones for later reuse. Small builders make arrays
 * from literal values, the tests run tables of cases on them, and the counted elements are copied
 * into a std::vector for comparison. Where spares matter, a test makes them counted again with
 * InsertNULL. Positions are results throughout, with -1 for failure or not found. A few counters
 * and one pointer are shared at file level, so a test that reads them sets them itself first.
 */
#include "kvnlib/foundation/ARRAY.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// The array hands over pointers to its element pointers, hence the double indirection. Subtracting
// two comparisons gives -1, 0 or 1 and cannot overflow as a plain difference could: for 1 and 2 it
// is 0 - 1 = -1.
int CompareInts(const int** a, const int** b) { return (**a > **b) - (**a < **b); }
int CompareStrings(const std::string** a, const std::string** b) { return (*a)->compare(**b); }

// Elements compared by key only, so that equal keys stay distinguishable by tag.
struct Item {
  int key = 0;
  std::string tag;
};
int CompareItems(const Item** a, const Item** b) { return ((*a)->key > (*b)->key) - ((*a)->key < (*b)->key); }
// Looks at the first character alone, so "b1" and "b2" compare equal and fall into one group.
int CompareFirstLetter(const std::string** a, const std::string** b) { return (**a)[0] - (**b)[0]; }

// Values stay in the order given, since the compare function is set but nothing is sorted. Tests
// of binary searches must therefore pass ascending values.
ARRAY<int> Ints(std::initializer_list<int> values) {
  ARRAY<int> a;
  for (int v : values) a.Insert(v, -1);
  a.SetCompareFunction(&CompareInts);
  return a;
}

// Leaves the compare function unset, which the test of sorting with a given function relies on.
ARRAY<std::string> Strings(std::initializer_list<const char*> values) {
  ARRAY<std::string> a;
  for (const char* v : values) a.Insert(std::string(v), -1);
  return a;
}

// Copies the counted elements only; spares do not show up here.
template <class T>
std::vector<T> Contents(const ARRAY<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

// The elements of every slot, spares included, in slot order.
std::vector<std::string> AllSlots(ARRAY<std::string>& a) {
  const int count = a.Length();
  const int capacity = a.MemAllocated();
  // Counts all spares in again without changing them: with count 2 and capacity 5 it inserts 3.
  // Truncate then restores the old count, so the caller's array looks the same afterwards.
  a.InsertNULL(-1, capacity - count);
  std::vector<std::string> all = Contents(a);
  a.Truncate(count);
  return all;
}

using Strs = std::vector<std::string>;

// ---- insertion, removal and moving, as tables of cases ---------------------

struct InsertCase {
  int index;
  Strs expected;
  int result;
};

// A negative index or one past the end appends, and the result is the position really taken: index
// 5 in three elements gives 3.
TEST(ArrayInsert, PlacesTheElementOrAppends) {
  const InsertCase cases[] = {
      {0, {"x", "a", "b", "c"}, 0},
      {1, {"a", "x", "b", "c"}, 1},
      {2, {"a", "b", "x", "c"}, 2},
      {3, {"a", "b", "c", "x"}, 3},
      {5, {"a", "b", "c", "x"}, 3},
      {-1, {"a", "b", "c", "x"}, 3},
      {-7, {"a", "b", "c", "x"}, 3},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.index);
    ARRAY<std::string> a = Strings({"a", "b", "c"});
    EXPECT_EQ(a.Insert(std::string("x"), c.index), c.result);
    EXPECT_EQ(Contents(a), c.expected);
  }
}

struct RemoveCase {
  int index;
  Strs expected;
  int result;
};

// Unlike in Insert, -1 does not mean the end here: a position out of range removes nothing and
// gives -1.
TEST(ArrayRemove, TakesOutInRangePositionsOnly) {
  const RemoveCase cases[] = {
      {0, {"b", "c"}, 0},
      {1, {"a", "c"}, 1},
      {2, {"a", "b"}, 2},
      {3, {"a", "b", "c"}, -1},
      {-1, {"a", "b", "c"}, -1},
  };
  for (const RemoveCase& c : cases) {
    SCOPED_TRACE(c.index);
    ARRAY<std::string> a = Strings({"a", "b", "c"});
    EXPECT_EQ(a.Remove(c.index), c.result);
    EXPECT_EQ(Contents(a), c.expected);
    // Capacity stays at 3 because the removed element is kept as a spare.
    EXPECT_EQ(a.MemAllocated(), 3);
  }
}

struct MoveCase {
  int from;
  int to;
  Strs expected;
  int result;
};

// The result is the target as counted before the element is taken out. Moving 0 to 2 puts "a"
// before "c", giving b, a, c and the result 2, although "a" ends at position 1. Targets of -1 or
// past the end mean the end, 3. Equal positions return that number even when out of range, as 5 to
// 5 shows, while a bad source otherwise gives -1.
TEST(ArrayMove, MovesBeforeTheTargetAndKeepsSpares) {
  const MoveCase cases[] = {
      {0, 2, {"b", "a", "c"}, 2},
      {2, 0, {"c", "a", "b"}, 0},
      {0, -1, {"b", "c", "a"}, 3},
      {0, 3, {"b", "c", "a"}, 3},
      {0, 9, {"b", "c", "a"}, 3},
      {1, 0, {"b", "a", "c"}, 0},
      {0, 1, {"a", "b", "c"}, 1},
      {1, 1, {"a", "b", "c"}, 1},
      {5, 5, {"a", "b", "c"}, 5},
      {3, 0, {"a", "b", "c"}, -1},
      {-1, 0, {"a", "b", "c"}, -1},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    ARRAY<std::string> a = Strings({"a", "b", "c"});
    // Added and removed again to leave exactly one spare with a known text, which makes the
    // capacity 4.
    a.Insert(std::string("spare"), -1);
    a.Remove(3);
    const std::string* addresses[] = {&a[0], &a[1], &a[2]};
    EXPECT_EQ(a.Move(c.from, c.to), c.result);
    EXPECT_EQ(Contents(a), c.expected);
    EXPECT_EQ(a.MemAllocated(), 4);
    // Nothing was copied: the same three elements, and the spare is still next.
    for (const std::string* p : addresses) EXPECT_GE(a.Offset(p), 0);
    // InsertNULL counts the first spare in again without assigning to it, so reading "spare" shows
    // that Move left it right behind the counted elements.
    EXPECT_EQ(a.InsertNULL(-1, 1), 3);
    EXPECT_EQ(a[3], "spare");
    a.Remove(3);
    EXPECT_EQ(a.Insert(std::string("d"), -1), 3);
    Strs withD = c.expected;
    withD.push_back("d");
    EXPECT_EQ(Contents(a), withD);
  }
}

TEST(ArrayInsert, InsertNullReinsertsSparesUnchanged) {
  ARRAY<std::string> a = Strings({"a", "b", "c"});
  std::string* first = &a[0];
  EXPECT_EQ(a.Remove(0), 0);
  EXPECT_EQ(Contents(a), (Strs{"b", "c"}));
  // The removed "a" is the first spare, so it comes back with its text and at its old address.
  EXPECT_EQ(a.InsertNULL(0, 1), 0);
  EXPECT_EQ(Contents(a), (Strs{"a", "b", "c"}));
  EXPECT_EQ(&a[0], first);

  EXPECT_EQ(a.InsertNULL(0, 0), 0);
  EXPECT_EQ(a.Length(), 3);
  // New storage holds default-constructed elements.
  EXPECT_EQ(a.InsertNULL(1, 2), 2);
  // The result 2 above is the position of the last element inserted, 1 + 2 - 1.
  EXPECT_EQ(Contents(a), (Strs{"a", "", "", "b", "c"}));
}

TEST(ArrayInsert, ManyItemsAtOnce) {
  const int items[] = {4, 5, 6};
  ARRAY<int> a = Ints({1});
  // The items go to the end and the result is the position of the first of them. A count of zero
  // or a null pointer gives -1 and leaves the array alone.
  EXPECT_EQ(a.Insert(items, 3, 0), 1);
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 4, 5, 6}));
  EXPECT_EQ(a.Insert(items, 0, 0), -1);
  EXPECT_EQ(a.Insert(nullptr, 2, 0), -1);
  EXPECT_EQ(a.Length(), 4);
  ARRAY<int> b(items, 3);
  EXPECT_EQ(Contents(b), (std::vector<int>{4, 5, 6}));
  // The array is its own source here, so exactly the three elements present at the start may be
  // appended, even though it grows meanwhile.
  EXPECT_EQ(b.Concat(b), 3);
  EXPECT_EQ(Contents(b), (std::vector<int>{4, 5, 6, 4, 5, 6}));
}

// ---- spares, addresses, growth -----------------------------------------------

// Counts how elements come to be, to show that insertion reuses spares.
struct Counted {
  // Static, hence shared by all elements and tests; they have to be reset right before the step
  // that is measured.
  static inline int constructed = 0;
  static inline int assigned = 0;
  int value = 0;
  Counted() { ++constructed; }
  Counted& operator=(const Counted& other) {
    value = other.value;
    ++assigned;
    return *this;
  }
};

TEST(ArraySpares, RemovedElementsAreReusedByAssignment) {
  ARRAY<Counted> a;
  Counted v;
  v.value = 1;
  a.Insert(v, -1);
  v.value = 2;
  a.Insert(v, -1);
  Counted* removed = &a[0];
  a.Remove(0);
  EXPECT_EQ(a.MemAllocated(), 2);

  // Building v and filling the array has already raised both counters. From here, one insertion
  // into an array with a spare must cost one assignment and no construction.
  Counted::constructed = 0;
  Counted::assigned = 0;
  v.value = 3;
  EXPECT_EQ(a.Insert(v, 0), 0);
  EXPECT_EQ(&a[0], removed);  // the spare came back
  EXPECT_EQ(a[0].value, 3);
  EXPECT_EQ(Counted::constructed, 0);
  EXPECT_EQ(Counted::assigned, 1);
  EXPECT_EQ(a.MemAllocated(), 2);
}

TEST(ArraySpares, ClearTruncateAndTruncateLeftKeepContents) {
  ARRAY<std::string> a = Strings({"a", "b", "c", "d"});
  std::string* first = &a[0];
  // The argument is the number of elements to drop. The rest is assigned to the front, so the
  // slots a, b, c, d become c, d, c, d and the last two turn into spares. Dropping more than there
  // are, as with 9 below, empties the array.
  a.TruncateLeft(2);
  EXPECT_EQ(Contents(a), (Strs{"c", "d"}));
  EXPECT_EQ(&a[0], first);  // the slots did not move
  EXPECT_EQ(AllSlots(a), (Strs{"c", "d", "c", "d"}));
  a.TruncateLeft(9);
  EXPECT_EQ(a.Length(), 0);

  ARRAY<std::string> b = Strings({"a", "b", "c"});
  // A negative length counts as 0. The elements remain as spares, which is why InsertNULL can
  // bring back "a" and "b"; a length above the count, like 7, changes nothing.
  b.Truncate(-3);
  EXPECT_EQ(b.Length(), 0);
  b.InsertNULL(-1, 2);
  EXPECT_EQ(Contents(b), (Strs{"a", "b"}));
  b.Truncate(7);
  EXPECT_EQ(b.Length(), 2);
  b.Clear();
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.MemAllocated(), 3);
}

TEST(ArrayAddresses, StayValidWhileOthersComeAndGo) {
  ARRAY<int> a(nullptr, 0, 0, true);
  for (int i = 0; i < 1000; ++i) a.Insert(i, -1);
  std::vector<int*> held;
  // Every tenth element is held, so held[k] points at the value k * 10.
  for (int i = 0; i < 1000; i += 10) held.push_back(&a[i]);
  for (int i = 0; i < 3000; ++i) a.Insert(-1, i % 7);  // grows several times
  for (int i = 0; i < 2000; ++i) a.Remove((i * 13) % a.Length());
  a.Sort(&CompareInts);
  for (std::size_t k = 0; k < held.size(); ++k) {
    // Checked for removed elements too: they are spares by now, and nothing is inserted after the
    // removals that could overwrite them.
    EXPECT_EQ(*held[k], static_cast<int>(k * 10));
    const int at = a.Offset(held[k]);
    // Offset is negative for an element that is no longer counted, so its position is compared
    // only when it has one.
    if (at >= 0) {
      EXPECT_EQ(&a[at], held[k]);
    }
  }
}

TEST(ArrayGrowth, GeometricTriplesFixedStepAddsBlocks) {
  ARRAY<int> geometric(nullptr, 0, 0, true);
  std::vector<int> seen;
  // Capacity starts at 200 and triples when full. The 1801st element no longer fits into 1800 and
  // forces 5400. Only changes of capacity are recorded.
  for (int i = 0; i < 1801; ++i) {
    geometric.Insert(i, -1);
    if (seen.empty() || seen.back() != geometric.MemAllocated()) seen.push_back(geometric.MemAllocated());
  }
  EXPECT_EQ(seen, (std::vector<int>{200, 600, 1800, 5400}));

  ARRAY<int> single;
  for (int i = 1; i <= 3; ++i) {
    single.Insert(i, -1);
    EXPECT_EQ(single.MemAllocated(), i);
  }

  // The step of 5 is allocated at once, and the sixth element adds a second block of the same
  // size.
  ARRAY<int> stepped(5);
  EXPECT_EQ(stepped.MemAllocated(), 5);
  for (int i = 0; i < 6; ++i) stepped.Insert(i, -1);
  EXPECT_EQ(stepped.MemAllocated(), 10);
}

TEST(ArrayGrowth, DestroyFreesStorageAndKeepsSettings) {
  ARRAY<int> a(nullptr, 7, 4, false);
  a.SetCompareFunction(&CompareInts);
  a.Insert(3, -1);
  // Frees the storage, unlike Clear, which keeps the capacity. Pointers to elements are invalid
  // afterwards, but the compare function, size hint and step remain for the next insertion.
  a.destroy();
  EXPECT_EQ(a.Length(), 0);
  EXPECT_EQ(a.MemAllocated(), 0);
  EXPECT_NE(a.GetCompareFunction(), nullptr);
  a.Insert(1, -1);
  EXPECT_EQ(a.MemAllocated(), 4);  // the step survived
  EXPECT_EQ(a.SizeHint(), 7);
}

// A type whose arrays may hold only 1000 elements, to reach the limit cheaply.
struct Limited {
  int value = 0;
};
// A type so large that a block of sixteen cannot be expressed in bytes.
struct Giant {
  // One element takes 2^59 bytes, so sixteen take 2^63, one more than the largest signed 64-bit
  // number. No object of this type can really be created.
  char bytes[1ull << 59];
};

}  // namespace

// A specialization must stand in the namespace of its template and before the first use of
// ARRAY<Limited>, so the unnamed namespace is closed above and opened again below.
template <>
struct ArrayLimits<Limited> {
  static constexpr std::int32_t kMaxCount = 1000;
};

namespace {

TEST(ArrayGrowth, OverflowFailsTheInsertionInsteadOfWrapping) {
  ARRAY<Limited> geometric(nullptr, 0, 0, true);
  std::vector<int> seen;
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(geometric.Insert(Limited{i}, -1), i);
    if (seen.empty() || seen.back() != geometric.MemAllocated()) seen.push_back(geometric.MemAllocated());
  }
  EXPECT_EQ(seen, (std::vector<int>{200, 600, 1000}));  // the last growth is cut to the limit
  // The array is full, so nothing goes in, and the count, the first element and the capacity must
  // be as before.
  EXPECT_EQ(geometric.Insert(Limited{-1}, 0), -1);
  EXPECT_EQ(geometric.InsertNULL(0, 1), -1);
  EXPECT_EQ(geometric.Length(), 1000);
  EXPECT_EQ(geometric[0].value, 0);
  EXPECT_EQ(geometric.MemAllocated(), 1000);

  ARRAY<Limited> stepped(nullptr, 0, 300, false);
  const Limited many[2] = {};
  for (int i = 0; i < 999; ++i) stepped.Insert(Limited{i}, -1);
  // 999 + 2 would pass the limit of 1000, so neither element is inserted. The one free place is
  // still usable afterwards.
  EXPECT_EQ(stepped.Insert(many, 2, 0), -1);  // all or nothing
  EXPECT_EQ(stepped.Length(), 999);
  EXPECT_EQ(stepped.InsertNULL(-1, 2), -1);
  EXPECT_EQ(stepped.Length(), 999);
  EXPECT_EQ(stepped.Insert(Limited{7}, -1), 999);
  EXPECT_EQ(stepped.Insert(Limited{8}, -1), -1);

  // Byte size: a block of sixteen giants overflows; nothing is allocated.
  ARRAY<Giant> giants(nullptr, 0, 16, false);
  EXPECT_EQ(giants.MemAllocated(), 0);
  EXPECT_EQ(giants.InsertNULL(-1, 1), -1);
  ARRAY<Giant> geometricGiants(nullptr, 0, 0, true);
  // The first geometric block of 200 elements is beyond the range as well, so the insertion fails
  // with no element added.
  EXPECT_EQ(geometricGiants.InsertNULL(-1, 1), -1);
  EXPECT_EQ(geometricGiants.Length(), 0);
}

// ---- copy functions and assignment ---------------------------------------------

int copies = 0;
// Follows the contract of a copy function: it fills the destination and returns it, or returns
// null to report failure. The text "fail" is tested before the destination is written.
const void* CopyUpper(const void* destination, const void* source) {
  auto* d = static_cast<std::string*>(const_cast<void*>(destination));
  const auto* s = static_cast<const std::string*>(source);
  ++copies;
  if (*s == "fail") return nullptr;
  *d = *s;
  std::transform(d->begin(), d->end(), d->begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  return d;
}

TEST(ArrayCopy, CopyFunctionIsUsedAndFailureInsertsNothing) {
  ARRAY<std::string> a(&CopyUpper, 0, 0, false);
  EXPECT_EQ(a.Insert(std::string("a"), -1), 0);
  EXPECT_EQ(a.Insert(std::string("fail"), 0), -1);
  EXPECT_EQ(Contents(a), (Strs{"A"}));
  const std::string items[] = {"b", "c", "fail", "d"};
  // "b" and "c" are copied before "fail" stops the insertion, so both must leave the count again.
  EXPECT_EQ(a.Insert(items, 4, 0), -1);  // the appended ones are taken back
  EXPECT_EQ(Contents(a), (Strs{"A"}));
  EXPECT_EQ(a.Insert(items, 2, 0), 1);
  EXPECT_EQ(Contents(a), (Strs{"A", "B", "C"}));
}

TEST(ArrayAssign, CopiesElementsSparesAndSettings) {
  ARRAY<std::string> source(nullptr, 3, 5, false);
  source.SetCompareFunction(&CompareStrings);
  for (const char* s : {"a", "b", "c", "d"}) source.Insert(std::string(s), -1);
  source.Truncate(2);  // count 2, capacity 5: spares "c", "d" and one default

  ARRAY<std::string> copy;
  copy = source;
  EXPECT_EQ(Contents(copy), (Strs{"a", "b"}));
  EXPECT_GE(copy.MemAllocated(), 5);
  EXPECT_EQ(copy.GetCompareFunction(), source.GetCompareFunction());
  EXPECT_EQ(copy.SizeHint(), 3);
  // The spares are copied too, in slot order, including the one that was never filled.
  EXPECT_EQ(AllSlots(copy), (Strs{"a", "b", "c", "d", ""}));

  copy[0] = "changed";  // the copy is independent
  EXPECT_EQ(source[0], "a");

  ARRAY<std::string> constructed(source);
  EXPECT_EQ(Contents(constructed), (Strs{"a", "b"}));

  // A second name for the same array; assigning it to itself must not lose the elements.
  ARRAY<std::string>& same = copy;
  copy = same;
  EXPECT_EQ(Contents(copy), (Strs{"changed", "b"}));

  ARRAY<std::string> viaCopyFunction(&CopyUpper, 0, 0, false);
  viaCopyFunction.Insert(std::string("x"), -1);
  ARRAY<std::string> target;
  target = viaCopyFunction;
  EXPECT_EQ(target.GetCopyFunction(), &CopyUpper);
  // "X" is already upper case, so this holds whether or not the copy function runs again during
  // the assignment.
  EXPECT_EQ(Contents(target), (Strs{"X"}));
}

TEST(ArrayAssign, ArraysOfArraysCopyDeeply) {
  ARRAY<ARRAY<int>> outer;
  outer.Insert(Ints({1, 2}), -1);
  outer.Insert(Ints({3}), -1);
  ARRAY<ARRAY<int>> copy = outer;
  copy[0][0] = 9;
  EXPECT_EQ(outer[0][0], 1);
  EXPECT_EQ(Contents(copy[1]), (std::vector<int>{3}));
}

// ---- search ----------------------------------------------------------------------

struct BoundCase {
  int key;
  int higher;
  int lower;
};

// FindHigher gives the first position whose element is not less than the key, FindLower the last
// one whose element is not greater. For key 2 in 1, 2, 2, 3 these are 1 and 2. With no such
// element, as for 4 or 0, the result is -1.
TEST(ArraySearch, FindHigherAndFindLower) {
  const ARRAY<int> a = Ints({1, 2, 2, 3});
  const BoundCase cases[] = {
      {0, 0, -1}, {1, 0, 0}, {2, 1, 2}, {3, 3, 3}, {4, -1, 3},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(a.FindHigher(c.key), c.higher);
    EXPECT_EQ(a.FindLower(c.key), c.lower);
  }
  const ARRAY<int> empty = Ints({});
  EXPECT_EQ(empty.FindHigher(1), -1);
  EXPECT_EQ(empty.FindLower(1), -1);
  ARRAY<int> unsorted = Ints({1, 2});
  unsorted.SetCompareFunction(nullptr);
  EXPECT_EQ(unsorted.FindHigher(1), -1);
  EXPECT_EQ(unsorted.FindLower(1), -1);
}

struct FindCase {
  int key;
  int start;
  int n;
  int result;
};

// The search covers n elements from start, and n = -1 means up to the end. Key 2 from position 2
// gives 2, the first match inside the window and not the first of the run. Key 3 with n = 4 sees
// positions 0 to 3 only and misses position 4. An n that is too large, like 99, is cut to the end.
TEST(ArraySearch, FindReturnsTheFirstOfTheEqualRun) {
  const ARRAY<int> a = Ints({1, 2, 2, 2, 3});
  const FindCase cases[] = {
      {2, 0, -1, 1}, {1, 0, -1, 0}, {3, 0, -1, 4}, {4, 0, -1, -1}, {0, 0, -1, -1},
      {2, 2, 2, 2},  {2, 0, 1, -1}, {3, 0, 4, -1}, {3, 1, 99, 4},  {2, 5, -1, -1}, {2, 0, 0, -1},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " from " << c.start << " n " << c.n);
    EXPECT_EQ(a.Find(c.key, c.start, c.n), c.result);
  }
  EXPECT_EQ(*a.Find2(3, 0, -1), 3);
  EXPECT_EQ(a.Find2(7, 0, -1), nullptr);
  ARRAY<int> none = Ints({1});
  none.SetCompareFunction(nullptr);
  // Even the linear Search needs a compare function; without one nothing is ever equal.
  EXPECT_EQ(none.Find(1, 0, -1), -1);
  EXPECT_EQ(none.Search(1), -1);
  EXPECT_FALSE(none.Contains(1, true));
}

TEST(ArraySearch, InsertInPlaceGoesAfterEqualsAndInsertUniqueFindsThem) {
  ARRAY<Item> a;
  a.SetCompareFunction(&CompareItems);
  for (Item i : {Item{1, "a"}, Item{2, "b"}, Item{2, "c"}, Item{3, "d"}}) a.Insert(i, -1);
  // The keys are 1, 2, 2, 3, so the new 2 lands behind both equal ones at position 3, and the tag
  // proves which element it is.
  EXPECT_EQ(a.InsertInPlace(Item{2, "new"}), 3);
  EXPECT_EQ(a[3].tag, "new");
  EXPECT_EQ(a.InsertInPlace(Item{0, "first"}), 0);
  EXPECT_EQ(a.InsertInPlace(Item{9, "last"}), 6);

  ARRAY<int> u = Ints({1, 2, 3});
  // An equal element exists, so its position is returned and nothing is inserted; 0 is missing and
  // goes to its sorted place.
  EXPECT_EQ(u.InsertUnique(2), 1);
  EXPECT_EQ(u.Length(), 3);
  EXPECT_EQ(u.InsertUnique(0), 0);
  EXPECT_EQ(Contents(u), (std::vector<int>{0, 1, 2, 3}));

  ARRAY<int> plain;
  plain.Insert(5, -1);
  EXPECT_EQ(plain.InsertInPlace(1), 1);  // no compare function: appended
}

TEST(ArraySearch, LinearSearchAndContainment) {
  const ARRAY<int> a = Ints({5, 3, 9});
  EXPECT_EQ(a.Search(9), 2);
  EXPECT_EQ(a.Search(4), -1);
  // The flag is true for arrays that are not in order, such as 5, 3, 9; false is passed further
  // down only for an ascending one.
  EXPECT_TRUE(a.Contains(3, true));
  const ARRAY<int> empty = Ints({});
  EXPECT_FALSE(a.ContainsAny(empty, true));
  EXPECT_TRUE(a.ContainsAll(empty, true));
  EXPECT_TRUE(a.ContainsAny(Ints({7, 3}), true));
  EXPECT_FALSE(a.ContainsAll(Ints({9, 7}), true));
  const ARRAY<int> sorted = Ints({3, 5, 9});
  EXPECT_TRUE(sorted.ContainsAll(Ints({9, 3}), false));
  EXPECT_EQ(a.Offset(&a[1]), 1);
  // Holds a value the array contains, yet Offset gives -1, because it goes by address and not by
  // value.
  int outside = 3;
  EXPECT_EQ(a.Offset(&outside), -1);
}

// ---- sorting, views, grouping ----------------------------------------------------

TEST(ArraySort, SortsPointersOnlyAndCompresses) {
  ARRAY<int> a = Ints({3, 1, 3, 2, 1});
  std::vector<int*> before;
  for (int& v : a) before.push_back(&v);
  // Sorts first, so that equal elements are neighbours, and returns how many were taken out: one 1
  // and one 3.
  EXPECT_EQ(a.Compress(), 2);
  EXPECT_EQ(Contents(a), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(a.MemAllocated(), 5);
  for (int& v : a) EXPECT_NE(std::find(before.begin(), before.end(), &v), before.end());
  a.InsertNULL(-1, 2);  // the removed duplicates wait as spares
  std::vector<int> all = Contents(a);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{1, 1, 2, 3, 3}));

  ARRAY<int> none;
  none.Insert(2, -1);
  none.Insert(2, -1);
  EXPECT_EQ(none.Compress(), 0);
}

// The pointer and position views leave the array alone, keep the output's own
// compare function, and may run inside one another's compare functions.
ARRAY<int>* inner = nullptr;
int nestedSorts = 0;
// Sorts another array during each comparison. If a running sort kept its compare function in one
// shared place without restoring it, the nested sort would spoil the outer one. inner must point
// to a living array before this is used.
int CompareIntsSortingInside(const int** a, const int** b) {
  ARRAY<int*> view;
  inner->Sort(view);
  ++nestedSorts;
  return CompareInts(a, b);
}

TEST(ArraySort, PointerAndOffsetViews) {
  ARRAY<int> a = Ints({30, 10, 20});
  ARRAY<int*> view;
  auto ownCompare = [](const void*, const void*) { return 0; };
  // The unary plus turns the lambda into a plain function pointer, which can be compared again
  // below.
  view.SetCompareFunction(+ownCompare);
  a.Sort(view);
  ASSERT_EQ(view.Length(), 3);
  EXPECT_EQ(*view[0], 10);
  EXPECT_EQ(*view[2], 30);
  EXPECT_EQ(view[0], &a[1]);
  EXPECT_EQ(Contents(a), (std::vector<int>{30, 10, 20}));
  EXPECT_EQ(view.GetCompareFunction(), +ownCompare);  // not a stale trampoline

  ARRAY<int> offsets;
  a.SortOffsets(offsets);
  // The values are positions in the array, listed in sorted order: 10 is at 1, 20 at 2 and 30 at
  // 0.
  EXPECT_EQ(Contents(offsets), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(offsets.GetCompareFunction(), nullptr);

  ARRAY<const int*> constView;
  static_cast<const ARRAY<int>&>(a).AsConstPointers(constView);
  EXPECT_EQ(constView[2], &a[2]);

  ARRAY<int> other = Ints({2, 1});
  inner = &other;
  ARRAY<int> outer = Ints({3, 1, 2});
  outer.SetCompareFunction(&CompareIntsSortingInside);
  ARRAY<int*> outerView;
  nestedSorts = 0;
  outer.Sort(outerView);
  EXPECT_GT(nestedSorts, 0);
  EXPECT_EQ(*outerView[0], 1);
  EXPECT_EQ(*outerView[2], 3);
}

TEST(ArraySort, SortWithAGivenFunctionDoesNotStoreIt) {
  ARRAY<std::string> a = Strings({"b", "c", "a"});
  a.Sort();  // no compare function: nothing happens
  EXPECT_EQ(Contents(a), (Strs{"b", "c", "a"}));
  a.Sort(&CompareStrings);
  EXPECT_EQ(Contents(a), (Strs{"a", "b", "c"}));
  EXPECT_EQ(a.GetCompareFunction(), nullptr);
}

TEST(ArraySort, GroupsRunsOfEqualElements) {
  ARRAY<std::string> a = Strings({"b1", "a1", "b2"});
  a.SetCompareFunction(&CompareFirstLetter);
  ARRAY<ARRAY<std::string>> groups;
  // Equal elements need not be neighbours: b1 and b2 share a group though a1 stands between them.
  // The groups come in sorted order, while the array keeps its own.
  a.GetGrouped(groups);
  ASSERT_EQ(groups.Length(), 2);
  EXPECT_EQ(Contents(groups[0]), (Strs{"a1"}));
  EXPECT_EQ(Contents(groups[1]), (Strs{"b1", "b2"}));
  EXPECT_EQ(Contents(a), (Strs{"b1", "a1", "b2"}));

  // With a null compare function everything forms one group in array order. The two earlier groups
  // are replaced, not added to.
  a.GetGrouped(nullptr, groups);
  ASSERT_EQ(groups.Length(), 1);
  EXPECT_EQ(Contents(groups[0]), (Strs{"b1", "a1", "b2"}));

  ARRAY<std::string> empty;
  empty.GetGrouped(groups);
  EXPECT_EQ(groups.Length(), 0);
}

TEST(ArraySort, RandomizeKeepsTheElements) {
  ARRAY<int> a;
  for (int i = 0; i < 100; ++i) a.Insert(i, -1);
  a.Randomize();
  // Sorted again, the values must be 0 to 99 once each. The shuffled order itself is not tested,
  // since any order may result.
  std::vector<int> v = Contents(a);
  std::sort(v.begin(), v.end());
  for (int i = 0; i < 100; ++i) EXPECT_EQ(v[i], i);
}

// ---- iteration and filtering --------------------------------------------------------

int Collect(ARRAY<int>& a, int i, void* data) {
  static_cast<std::vector<int>*>(data)->push_back(a[i]);
  return 0;
}
// Removing position i shifts the later elements down, so this only works when walking from the
// end; going forward would skip the element after each removed one.
int RemoveOdd(ARRAY<int>& a, int i, void*) {
  if (a[i] % 2) a.Remove(i);
  return 0;
}
int KeepEven(ARRAY<int>& a, int i, void*) { return a[i] % 2 == 0; }

// A last of -1 means the end and a negative first means 0. A range of 9 to 9 in five elements is
// out of bounds and covers all of them, while 3 to 1 visits none. ForEachRev visits the same
// positions backwards.
TEST(ArrayIterate, ForEachClampsItsBounds) {
  ARRAY<int> a = Ints({0, 1, 2, 3, 4});
  struct Case {
    int first, last;
    std::vector<int> seen;
  };
  const Case cases[] = {
      {0, -1, {0, 1, 2, 3, 4}}, {2, 3, {2, 3}}, {-4, 1, {0, 1}}, {9, 9, {0, 1, 2, 3, 4}}, {3, 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> seen;
    a.ForEach(&Collect, &seen, c.first, c.last);
    EXPECT_EQ(seen, c.seen);
    std::vector<int> reversed;
    a.ForEachRev(&Collect, &reversed, c.first, c.last);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed, c.seen);
  }
  a.ForEachRev(&RemoveOdd, nullptr, 0, -1);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 2, 4}));
}

TEST(ArrayIterate, FilterAndSub) {
  ARRAY<int> a = Ints({1, 2, 3, 4, 6});
  ARRAY<int> out;
  // A result other than 0 from the callback keeps the element. The return value is the number
  // kept, and the source stays as it was.
  EXPECT_EQ(a.Filter(&KeepEven, nullptr, out), 3);
  EXPECT_EQ(Contents(out), (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(a.Length(), 5);
  out.InsertNULL(-1, 2);  // removed elements are spares in position order
  EXPECT_EQ(Contents(out), (std::vector<int>{2, 4, 6, 1, 3}));

  // Source and output may be the same array, which is then filtered in place.
  EXPECT_EQ(a.Filter(&KeepEven, nullptr, a), 3);
  EXPECT_EQ(Contents(a), (std::vector<int>{2, 4, 6}));

  ARRAY<int> b = Ints({1, 2, 3, 4});
  ARRAY<int> sub;
  // Takes a start and a number of elements, not an end position. Asking for 10 from position 3 of
  // four yields the one left, and a negative number yields none.
  EXPECT_EQ(b.Sub(1, 2, sub), 2);
  EXPECT_EQ(Contents(sub), (std::vector<int>{2, 3}));
  EXPECT_EQ(sub.GetCompareFunction(), b.GetCompareFunction());
  EXPECT_EQ(b.Sub(3, 10, sub), 1);
  EXPECT_EQ(b.Sub(2, -1, sub), 0);
  EXPECT_EQ(b.Sub(1, 2, b), 2);
  EXPECT_EQ(Contents(b), (std::vector<int>{2, 3}));
}

TEST(ArrayIterate, SwapExchangesInRangePositions) {
  ARRAY<std::string> a = Strings({"a", "b", "c"});
  EXPECT_EQ(a.Swap(0, 2), 2);
  EXPECT_EQ(Contents(a), (Strs{"c", "b", "a"}));
  // Both positions must be in range: 3 is one past the end, and -1 does not stand for the last
  // element.
  EXPECT_EQ(a.Swap(0, 3), -1);
  EXPECT_EQ(a.Swap(-1, 0), -1);
}

}  // namespace
