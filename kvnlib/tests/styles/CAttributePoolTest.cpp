#include "kvnlib/styles/CAttributePool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int CompareInts(const void* a, const void* b) {
  const int x = **static_cast<const int* const*>(a);
  const int y = **static_cast<const int* const*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Values that compare equal when their first letters match.
int CompareFirstLetter(const void* a, const void* b) {
  const std::string& x = **static_cast<const std::string* const*>(a);
  const std::string& y = **static_cast<const std::string* const*>(b);
  return (x.empty() ? 0 : x[0]) - (y.empty() ? 0 : y[0]);
}

std::vector<int> Values(const CAttributePool<int>& pool) {
  std::vector<int> out;
  for (int i = 0; i < pool.Length(); ++i) out.push_back(pool[i]);
  return out;
}

TEST(CAttributePool, EqualValuesShareOneItemAndCountReferences) {
  CAttributePool<int> pool(false, CompareInts);
  CAttributeID<int> a = pool.Add(7);
  CAttributeID<int> b = pool.Add(7);
  EXPECT_EQ(pool.Length(), 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(pool.GetReferenceCount(a), 2);
  {
    CAttributeID<int> c = a;  // copying adds a reference
    EXPECT_EQ(pool.GetReferenceCount(a), 3);
    c = c;  // self-assignment changes nothing
    EXPECT_EQ(pool.GetReferenceCount(a), 3);
  }
  EXPECT_EQ(pool.GetReferenceCount(a), 2);
  CAttributeID<int> found = pool.Find(7);
  EXPECT_EQ(found, a);
  EXPECT_EQ(pool.GetReferenceCount(a), 3);
  EXPECT_FALSE(pool.Find(8).IsValid());
  ASSERT_NE(pool.Seek(7), nullptr);
  EXPECT_EQ(*pool.Seek(7), 0);
  EXPECT_EQ(pool.GetReferenceCount(a), 3);  // Seek adds none
  pool.IncReference(a);
  EXPECT_EQ(pool.GetReferenceCount(a), 4);
}

TEST(CAttributePool, ByteWiseComparisonWithoutCompareFunction) {
  CAttributePool<unsigned long> pool(true, nullptr);
  CAttributeID<unsigned long> a = pool.Add(0x123456);
  CAttributeID<unsigned long> b = pool.Add(0x123456);
  CAttributeID<unsigned long> c = pool.Add(0x654321);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(pool.Length(), 2);
}

TEST(CAttributePool, IdsFollowTheirItemsAcrossInsertionsMovesAndRemovals) {
  CAttributePool<int> pool(true, CompareInts);
  std::vector<CAttributeID<int>> ids;
  for (int v = 0; v < 12; ++v) ids.push_back(pool.Add(v * 10));  // grows past several blocks
  CAttributeID<int> front = pool.Add(-5, 0);                     // every other item shifts up
  EXPECT_EQ(pool.GetIndexFromID(front), 0);
  for (int v = 0; v < 12; ++v) {
    EXPECT_EQ(pool[ids[v]], v * 10);
    EXPECT_EQ(ids[v].Index(), v + 1);
  }
  // Releasing items in the middle closes the gap; the others keep their values.
  ids[3].Release();
  ids[7].Release();
  EXPECT_EQ(pool.Length(), 11);
  for (int v : {0, 1, 2, 4, 5, 6, 8, 9, 10, 11}) EXPECT_EQ(*pool.Get(ids[v]), v * 10);
  EXPECT_EQ(pool.Swap(0, 10), 10);
  EXPECT_EQ(pool[front], -5);
  EXPECT_EQ(front.Index(), 10);
  EXPECT_EQ(pool.Move(10, 0), 0);
  EXPECT_EQ(front.Index(), 0);
  for (int i = 0; i < pool.Length(); ++i) EXPECT_EQ(pool.GetPermanentID(i).Index(), i);
}

TEST(CAttributePool, MoveAndSwapFollowTheArrayRules) {
  CAttributePool<int> pool(false, CompareInts);
  std::vector<CAttributeID<int>> ids;
  for (int v : {1, 2, 3, 4}) ids.push_back(pool.Add(v));
  struct Case {
    int from, to, result;
    std::vector<int> order;
  };
  const Case cases[] = {
      {0, 2, 2, {2, 1, 3, 4}},   // before the item that stood at 2
      {3, 0, 0, {4, 2, 1, 3}},   // up to the front
      {1, -1, 4, {4, 1, 3, 2}},  // to the end
      {2, 2, 2, {4, 1, 3, 2}},   // nowhere
      {4, 0, -1, {4, 1, 3, 2}},  // from out of range
      {0, 4, -1, {4, 1, 3, 2}},  // to out of range
      {-1, 0, -1, {4, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pool.Move(c.from, c.to), c.result) << c.from << "->" << c.to;
    EXPECT_EQ(Values(pool), c.order) << c.from << "->" << c.to;
    for (const CAttributeID<int>& id : ids) EXPECT_EQ(pool[id.Index()], pool[id]);
  }
  EXPECT_EQ(pool.Swap(0, 4), -1);
  EXPECT_EQ(pool.Swap(-1, 0), -1);
  EXPECT_EQ(Values(pool), (std::vector<int>{4, 1, 3, 2}));
}

TEST(CAttributePool, AutoCompactTakesOutUnreferencedItemsAndReusesTheirStorage) {
  CAttributePool<int> pool(true, CompareInts);
  CAttributeID<int> a = pool.Add(1);
  CAttributeID<int> b = pool.Add(2);
  CAttributeID<int> c = pool.Add(3);
  const int* storageOfB = pool.Get(b);
  b.Release();
  EXPECT_FALSE(b.IsValid());
  EXPECT_EQ(Values(pool), (std::vector<int>{1, 3}));
  EXPECT_EQ(c.Index(), 1);
  CAttributeID<int> d = pool.Add(9);
  EXPECT_EQ(pool.Get(d), storageOfB);  // the first spare is reused
  // A new item whose only id is dropped leaves at once.
  pool.Add(42);
  EXPECT_EQ(pool.Length(), 3);
}

TEST(CAttributePool, WithoutAutoCompactUnreferencedItemsStay) {
  CAttributePool<int> pool(false, CompareInts);
  pool.Add(5);
  ASSERT_EQ(pool.Length(), 1);
  EXPECT_EQ(pool.GetReferenceCountAt(0), 0);
  CAttributeID<int> again = pool.Add(5);
  EXPECT_EQ(again.Index(), 0);
  EXPECT_EQ(pool.GetReferenceCount(again), 1);
}

// An id held across Clear or a forced removal must not name the value that
// later reuses its item's storage.
TEST(CAttributePool, IdsOfRemovedItemsStayInvalidWhenTheStorageIsReused) {
  CAttributePool<int> pool(false, CompareInts);
  CAttributeID<int> kept = pool.Add(1);
  CAttributeID<int> forced = pool.Add(2);
  EXPECT_EQ(pool.RemoveItem(forced.Index(), true), 1);
  EXPECT_FALSE(forced.IsValid());
  CAttributeID<int> reuse = pool.Add(3);  // takes the storage of 2, at position 1
  EXPECT_EQ(reuse.Index(), 1);
  EXPECT_FALSE(forced.IsValid());
  EXPECT_EQ(pool.Get(forced), nullptr);
  EXPECT_EQ(pool.GetIndexFromID(forced), -1);
  forced.Release();  // releases nothing
  EXPECT_EQ(pool.GetReferenceCount(reuse), 1);

  pool.Clear();
  EXPECT_EQ(pool.Length(), 0);
  EXPECT_FALSE(kept.IsValid());
  EXPECT_FALSE(reuse.IsValid());
  CAttributeID<int> fresh = pool.Add(4);
  CAttributeID<int> fresh2 = pool.Add(5);
  EXPECT_TRUE(fresh.IsValid());
  EXPECT_FALSE(kept.IsValid());
  EXPECT_FALSE(reuse.IsValid());
  EXPECT_NE(kept, fresh);
  CAttributeID<int> copy = kept;  // a copy of a stale id is empty and counts nothing
  EXPECT_FALSE(copy.IsValid());
  kept = CAttributeID<int>();
  EXPECT_EQ(pool.GetReferenceCount(fresh), 1);
  EXPECT_EQ(pool.GetReferenceCount(fresh2), 1);
}

// Remove drops the id's reference and empties the id, so that destroying
// the id afterwards does not drop a second reference that belongs to
// another holder.
TEST(CAttributePool, RemoveConsumesTheIdsReference) {
  CAttributePool<int> pool(true, CompareInts);
  CAttributeID<int> first = pool.Add(1);
  {
    CAttributeID<int> second = pool.Add(1);
    EXPECT_EQ(pool.GetReferenceCount(first), 2);
    EXPECT_EQ(pool.Remove(second), 0);
    EXPECT_FALSE(second.IsValid());
    EXPECT_EQ(pool.GetReferenceCount(first), 1);
    EXPECT_EQ(pool.Remove(second), -1);
  }
  EXPECT_EQ(pool.GetReferenceCount(first), 1);
  EXPECT_EQ(pool.Length(), 1);
  EXPECT_EQ(pool.Remove(first), 0);
  EXPECT_EQ(pool.Length(), 0);  // the last reference went: compacted

  // An id of another pool is refused and kept.
  CAttributePool<int> other(true, CompareInts);
  CAttributeID<int> foreign = other.Add(1);
  EXPECT_EQ(pool.Remove(foreign), -1);
  EXPECT_TRUE(foreign.IsValid());
}

TEST(CAttributePool, SetInternsOrReleases) {
  CAttributePool<int> pool(true, CompareInts);
  CAttributeID<int> id;
  const int five = 5, six = 6;
  pool.Set(id, &five);
  EXPECT_EQ(*pool.Get(id), 5);
  pool.Set(id, &six);
  EXPECT_EQ(*pool.Get(id), 6);
  EXPECT_EQ(pool.Length(), 1);  // 5 lost its last reference
  pool.Set(id, pool.Get(id));   // the pooled value itself
  EXPECT_EQ(pool.GetReferenceCount(id), 1);
  pool.Set(id, nullptr);
  EXPECT_FALSE(id.IsValid());
  EXPECT_EQ(pool.Length(), 0);
}

TEST(CAttributePool, AssignedPoolsShareOneTableAndCopyIsDeep) {
  CAttributePool<std::string> a(false, CompareFirstLetter);
  CAttributePool<std::string> b;
  b = a;
  CAttributeID<std::string> apple = b.Add("apple");
  EXPECT_TRUE(a.SharesTableWith(b));
  EXPECT_TRUE(a.Find("avocado").IsValid());  // equal by the first letter
  EXPECT_EQ(a.Length(), 1);

  CAttributePool<std::string> c(false, CompareFirstLetter);
  c.Add("cherry");
  c.Copy(a);
  EXPECT_FALSE(c.SharesTableWith(a));
  ASSERT_EQ(c.Length(), 1);
  EXPECT_EQ(c[0], "apple");
  EXPECT_EQ(c.GetReferenceCountAt(0), 0);
  c.Add("banana");
  EXPECT_EQ(a.Length(), 1);
  a.Copy(b);  // the same table: copied through a snapshot
  EXPECT_EQ(a.Length(), 1);
  EXPECT_EQ(a[0], "apple");
}

TEST(CAttributePool, IdsOutliveTheirPoolSafely) {
  CAttributeID<std::string> survivor;
  {
    CAttributePool<std::string> pool(true, nullptr);
    survivor = pool.Add("kept");
    CAttributePool<std::string> share(pool);
    EXPECT_TRUE(survivor.IsValid());
  }
  EXPECT_FALSE(survivor.IsValid());
  CAttributeID<std::string> copy = survivor;
  EXPECT_FALSE(copy.IsValid());
  survivor.Release();  // no access to the destroyed values
}

TEST(CAttributePool, EmptyPoolsAndInvalidIds) {
  CAttributePool<int> none;  // no table until assigned
  EXPECT_EQ(none.Length(), 0);
  EXPECT_FALSE(none.Add(1).IsValid());
  EXPECT_FALSE(none.GetPermanentID(0).IsValid());
  EXPECT_EQ(none.RemoveItem(0, true), -1);

  CAttributePool<int> pool(false, CompareInts);
  pool.Add(1);
  CAttributeID<int> invalid;
  EXPECT_EQ(pool.Get(invalid), nullptr);
  EXPECT_EQ(pool.GetIndexFromID(invalid), -1);
  EXPECT_EQ(pool.GetReferenceCount(invalid), 0);
  EXPECT_FALSE(pool.GetPermanentID(1).IsValid());
  EXPECT_FALSE(pool.GetPermanentID(-1).IsValid());
  EXPECT_EQ(pool.RemoveItem(1, false), -1);
  EXPECT_EQ(pool.Remove(invalid), -1);
}

TEST(CAttributePool, IdOrderPutsInvalidIdsFirstAndIsStable) {
  CAttributePool<int> pool(false, CompareInts);
  CAttributeID<int> a = pool.Add(1);
  CAttributeID<int> b = pool.Add(2);
  CAttributeID<int> invalid;
  EXPECT_TRUE(invalid < a);
  EXPECT_TRUE(a > invalid);
  EXPECT_FALSE(invalid < CAttributeID<int>());
  EXPECT_EQ(invalid, CAttributeID<int>());
  EXPECT_NE(a, invalid);
  const bool aFirst = a < b;
  EXPECT_EQ(b > a, aFirst);
  pool.Swap(0, 1);  // positions do not decide the order
  EXPECT_EQ(a < b, aFirst);
  EXPECT_EQ(a.Order(a), 0);
}

}  // namespace
