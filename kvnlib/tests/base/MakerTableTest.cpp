/*
 * Exercises a table of factory functions indexed by a small integer, here with three slots: how
 * setting, replacing, clearing and out-of-range kinds affect what is made afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kvnlib/base/MakerTable.h"

namespace {

struct Thing {
  explicit Thing(int v) : value(v) {}
  int value;
};

// The makers differ only in the value, 1 or 2, which shows which one ran.
std::unique_ptr<Thing> MakeOne() { return std::make_unique<Thing>(1); }
std::unique_ptr<Thing> MakeTwo() { return std::make_unique<Thing>(2); }

using Table = MakerTable<Thing, 3>;

TEST(MakerTable, MakesWhatWasSetAndNothingElse) {
  Table table;
  for (int kind : {-1, 0, 1, 2, 3}) EXPECT_EQ(table.Make(kind), nullptr) << kind;

  ASSERT_TRUE(table.Set(1, &MakeOne));
  EXPECT_EQ(table.Make(0), nullptr);
  // Stops the test here on null, since the next line dereferences the result.
  ASSERT_NE(table.Make(1), nullptr);
  EXPECT_EQ(table.Make(1)->value, 1);

  // A second registration replaces the first; null removes it.
  ASSERT_TRUE(table.Set(1, &MakeTwo));
  EXPECT_EQ(table.Make(1)->value, 2);
  ASSERT_TRUE(table.Set(1, nullptr));
  EXPECT_EQ(table.Make(1), nullptr);
}

TEST(MakerTable, KindsOutsideTheTableAreRefusedWithoutChange) {
  Table table;
  ASSERT_TRUE(table.Set(2, &MakeOne));
  for (int kind : {-1, 3, 1 << 30, -(1 << 30)}) {
    EXPECT_FALSE(table.Set(kind, &MakeTwo)) << kind;
    EXPECT_EQ(table.Make(kind), nullptr) << kind;
  }
  // A refused Set that had landed in slot 2 would give 2 here.
  EXPECT_EQ(table.Make(2)->value, 1);
}

}  // namespace
