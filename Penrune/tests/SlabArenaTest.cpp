#include "Penrune/SlabArena.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  // (Free slabs that earlier tests left are kept, and serve the first round.)
  auto holding = [] { return SlabArena::slabsInUse() - SlabArena::slabsKept(); };
  const std::size_t before = holding();
  // Twenty slabs' worth of the largest blocks, twice: the second round
  // takes the slabs the first one gave back instead of new ones.
  std::size_t peak = 0;
  for (int round = 0; round < 2; ++round) {
    std::vector<void*> blocks;
    for (int i = 0; i < 20 * 512; ++i)
      blocks.push_back(SlabArena::allocate(SlabArena::ChartObjects, SlabArena::kLargestBlock));
    if (round == 0) {
      peak = SlabArena::slabsInUse();
      EXPECT_GE(holding(), before + 19);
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

// A thread counts the blocks a slab could hand out as live when it takes
// the slab and gives back those it did not hand out when it leaves: slabs
// filled to the last smallest block, and slabs left part used when the
// thread ends, go back for reuse once their blocks are released, and not
// before.
TEST(SlabArena, SlabsLeftByAThreadGoBackOnceTheirBlocksAreReleased) {
  if (!SlabArena::usesSlabs()) GTEST_SKIP() << "blocks come from the heap in this build";
  constexpr std::size_t kSlab = std::size_t(2) << 20;
  constexpr std::size_t kSmallest = (kSlab - 64) / 16;  // smallest blocks in one slab
  const std::size_t sizes[] = {1, 16, 24, 100, 4096};
  std::size_t peak = 0;
  for (int round = 0; round < 3; ++round) {
    std::vector<unsigned char*> blocks;
    std::vector<std::size_t> blockSizes;
    std::thread worker([&] {
      // Three slabs filled exactly with the smallest blocks, then blocks
      // of mixed sizes over a fourth and fifth slab, the last one left part
      // used when the thread ends.
      for (std::size_t i = 0; i < 3 * kSmallest; ++i) {
        blocks.push_back(static_cast<unsigned char*>(SlabArena::allocate(SlabArena::Commands, 16)));
        blockSizes.push_back(16);
      }
      for (std::size_t i = 0; i < 3000; ++i) {
        const std::size_t size = sizes[i % 5];
        blocks.push_back(static_cast<unsigned char*>(SlabArena::allocate(SlabArena::Commands, size)));
        blockSizes.push_back(size);
      }
    });
    worker.join();
    // The blocks outlive their thread untouched while another thread takes
    // slabs of its own: none of theirs was given back early.
    for (std::size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], static_cast<int>(i & 0xFF), blockSizes[i]);
    std::thread other([] {
      std::vector<void*> mine;
      for (int i = 0; i < 2 * 512; ++i) mine.push_back(SlabArena::allocate(SlabArena::Commands, SlabArena::kLargestBlock));
      for (void* b : mine) std::memset(b, 0x5A, SlabArena::kLargestBlock);
      for (void* b : mine) SlabArena::release(b);
    });
    other.join();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      ASSERT_EQ(blocks[i][0], static_cast<unsigned char>(i & 0xFF)) << "block " << i;
      ASSERT_EQ(blocks[i][blockSizes[i] - 1], static_cast<unsigned char>(i & 0xFF)) << "block " << i;
    }
    for (unsigned char* b : blocks) SlabArena::release(b);
    // Every round after the first takes the slabs the last one gave back.
    if (round == 0) peak = SlabArena::slabsInUse();
    else EXPECT_LE(SlabArena::slabsInUse(), peak) << "round " << round;
  }
}

// Blocks handed out inline from the thread's slab and blocks from the
// arena's own call (which also takes fresh slabs) are one arena: over a
// table of sizes from nothing to the largest block, both kinds and
// requests the arena refuses, taken alternately, every block is distinct,
// aligned to 16, keeps its bytes, and the refusals agree.
TEST(SlabArena, InlineAndCalledAllocationsAgree) {
  std::vector<std::size_t> sizes;
  for (std::size_t s = 0; s <= 160; ++s) sizes.push_back(s);
  for (std::size_t s = 161; s <= SlabArena::kLargestBlock; s = s * 5 / 4 + 3) sizes.push_back(s);
  sizes.push_back(SlabArena::kLargestBlock - 1);
  sizes.push_back(SlabArena::kLargestBlock);
  std::vector<unsigned char*> blocks;
  std::vector<std::size_t> blockSizes;
  for (int round = 0; round < 40; ++round) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const auto kind = (i + std::size_t(round)) % 2 ? SlabArena::Commands : SlabArena::ChartObjects;
      const bool inline_ = (i + std::size_t(round) / 2) % 2 == 0;
      void* b = inline_ ? SlabArena::tryAllocate(kind, sizes[i]) : SlabArena::tryAllocateSlow(kind, sizes[i]);
      ASSERT_NE(b, nullptr) << "size " << sizes[i];
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
      const std::size_t used = std::max<std::size_t>(sizes[i], 1);
      std::memset(b, int(blocks.size() & 0xFF), used);
      blocks.push_back(static_cast<unsigned char*>(b));
      blockSizes.push_back(used);
    }
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    ASSERT_EQ(blocks[i][0], static_cast<unsigned char>(i & 0xFF)) << "block " << i;
    ASSERT_EQ(blocks[i][blockSizes[i] - 1], static_cast<unsigned char>(i & 0xFF)) << "block " << i;
  }
  for (unsigned char* b : blocks) SlabArena::release(b);
  if (SlabArena::usesSlabs()) {
    for (auto kind : {SlabArena::Kind(-1), SlabArena::KindCount}) {
      EXPECT_EQ(SlabArena::tryAllocate(kind, 16), nullptr);
      EXPECT_EQ(SlabArena::tryAllocateSlow(kind, 16), nullptr);
    }
    EXPECT_EQ(SlabArena::tryAllocate(SlabArena::Commands, SlabArena::kLargestBlock + 1), nullptr);
    EXPECT_EQ(SlabArena::tryAllocateSlow(SlabArena::Commands, SlabArena::kLargestBlock + 1), nullptr);
  }
}
