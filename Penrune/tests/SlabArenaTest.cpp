#include "Penrune/SlabArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"

using namespace Penrune;

namespace {

struct Counted {
  static int alive;
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() { --alive; }
  int value;
  char payload[40] = {};
};
int Counted::alive = 0;

}  // namespace

TEST(SlabArena, CommandsAreDistinctAlignedAndDestroyed) {
  {
    std::vector<std::shared_ptr<Counted>> made;
    for (int i = 0; i < 5000; ++i) made.push_back(makeCommand<Counted>(i));
    EXPECT_EQ(Counted::alive, 5000);
    for (int i = 0; i < 5000; ++i) {
      EXPECT_EQ(made[i]->value, i);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made[i].get()) % 8, 0u);
      std::memset(made[i]->payload, i & 0xFF, sizeof made[i]->payload);  // no block overlaps another
    }
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(made[i]->payload[39], static_cast<char>(i & 0xFF));
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST(SlabArena, QueuesOfArenaCommandsDrawAndCopyAsBefore) {
  auto queue = makeCommand<VectorQueue>();
  queue->reserve(3);
  queue->insert(makeCommand<MoveTo>(1.0, 2.0), -1);
  queue->insert(makeCommand<LineTo>(3.0, 5.0), -1);
  const auto copy = queue->copy();
  queue.reset();
  ASSERT_TRUE(copy->asQueue());
  const CTRect<double> b = copy->asQueue()->bounds();
  EXPECT_DOUBLE_EQ(b.left, 1.0);
  EXPECT_DOUBLE_EQ(b.bottom, 5.0);
}

TEST(SlabArena, SlabsOfReleasedBlocksServeTheNextDrawing) {
  if (!SlabArena::usesSlabs()) GTEST_SKIP() << "blocks come from the heap in this build";
  const std::size_t before = SlabArena::slabsInUse();
  // Twenty slabs' worth of the largest blocks, twice: the second round
  // takes the slabs the first one gave back instead of new ones.
  std::size_t peak = 0;
  for (int round = 0; round < 2; ++round) {
    std::vector<void*> blocks;
    for (int i = 0; i < 20 * 512; ++i)
      blocks.push_back(SlabArena::allocate(SlabArena::ChartObjects, SlabArena::kLargestBlock));
    if (round == 0) {
      peak = SlabArena::slabsInUse();
      EXPECT_GE(peak, before + 19);
    } else {
      EXPECT_LE(SlabArena::slabsInUse(), peak);
    }
    for (void* b : blocks) SlabArena::release(b);
  }
}

TEST(SlabArena, BlocksMayBeReleasedOnAnotherThreadAndOutliveTheirs) {
  std::vector<std::shared_ptr<Counted>> fromWorker;
  std::thread worker([&] {
    for (int i = 0; i < 1000; ++i) fromWorker.push_back(makeCommand<Counted>(i));
  });
  worker.join();  // the worker's slab is now held by its blocks alone
  EXPECT_EQ(fromWorker[999]->value, 999);
  std::vector<std::shared_ptr<Counted>> fromHere;
  for (int i = 0; i < 1000; ++i) fromHere.push_back(makeCommand<Counted>(i));
  std::thread releaser([&] { fromHere.clear(); });
  releaser.join();
  fromWorker.clear();
  EXPECT_EQ(Counted::alive, 0);
}

TEST(SlabArena, RequestsLargerThanABlockComeFromTheHeap) {
  std::vector<double, SlabAllocator<double>> big(SlabArena::kLargestBlock);  // 8 × the largest block
  big.back() = 1.5;
  std::vector<double, SlabAllocator<double>> small(4, 2.5);
  EXPECT_DOUBLE_EQ(big.back() + small.front(), 4.0);
  // Slabs refuse a block larger than their largest; a build whose blocks
  // come from the heap (under the address checker) serves it there.
  void* refused = SlabArena::tryAllocate(SlabArena::Commands, SlabArena::kLargestBlock + 1);
  if (SlabArena::usesSlabs()) {
    EXPECT_EQ(refused, nullptr);
  } else {
    EXPECT_NE(refused, nullptr);
    SlabArena::release(refused);
  }
}

namespace {

template <std::size_t N>
struct SlabObject : SlabAllocated<SlabArena::ChartObjects> {
  char payload[N] = {};
};

}  // namespace

// The no-throw form serves small objects from the arena and larger ones
// (a derived class beyond a block) from the heap, and plain delete gives
// each back where it came from.
TEST(SlabArena, NoThrowNewServesSmallAndLargeObjects) {
  auto* small = new (std::nothrow) SlabObject<64>;
  auto* large = new (std::nothrow) SlabObject<SlabArena::kLargestBlock + 16>;
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small) % 16, 0u);
  small->payload[63] = 1;
  large->payload[SlabArena::kLargestBlock] = 1;
  delete small;
  delete large;
}

namespace {

template <std::size_t N>
struct ThrowingSlabObject : SlabAllocated<SlabArena::ChartObjects> {
  ThrowingSlabObject() { throw std::runtime_error("refused"); }
  char payload[N] = {};
};

}  // namespace

// A constructor that throws after the no-throw form gives its block back,
// small or large (the leak checker of the sanitizer build sees a block
// that stays).
TEST(SlabArena, NoThrowNewReleasesTheBlockWhenTheConstructorThrows) {
  const std::size_t before = SlabArena::slabsInUse();
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW((void)new (std::nothrow) ThrowingSlabObject<64>, std::runtime_error);
    EXPECT_THROW((void)new (std::nothrow) ThrowingSlabObject<SlabArena::kLargestBlock + 16>, std::runtime_error);
  }
  EXPECT_LE(SlabArena::slabsInUse(), before + 1);
}
