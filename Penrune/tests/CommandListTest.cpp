#include "Penrune/CommandList.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "Penrune/PathCommands.h"
#include "Penrune/SlabArena.h"
#include "Penrune/VectorQueue.h"

using namespace Penrune;

namespace {

std::vector<VectorCommandPtr> distinctCommands(int n) {
  std::vector<VectorCommandPtr> made;
  for (int i = 0; i < n; ++i) made.push_back(makeCommand<MoveTo>(double(i), 0.0));
  return made;
}

void expectSame(const CommandList& list, const std::vector<VectorCommandPtr>& model) {
  ASSERT_EQ(list.size(), model.size());
  for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(list[i], model[i]) << "at " << i;
}

}  // namespace

// Where a list's block comes from and how it grows: a first block made for
// a known count is that count from the arena; growth is on the heap by
// doubling, the commands kept in their order through every move.
TEST(CommandList, BlocksComeFromTheArenaOnlyWhenSizedOnce) {
  const std::size_t kArenaMost = CommandList::kArenaMost;
  struct Case {
    std::size_t reserved;  // 0: none
    int pushed;
    bool inArena;
    std::size_t capacity;
  };
  const Case cases[] = {
      {0, 0, false, 0},   {0, 1, false, 1},   {0, 3, false, 4},   {0, 9, false, 16},
      {1, 1, true, 1},    {4, 3, true, 4},    {4, 4, true, 4},    {4, 5, false, 8},
      {7, 15, false, 28}, {kArenaMost, 2, true, kArenaMost},      {kArenaMost + 1, 1, false, kArenaMost + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reserved " << c.reserved << ", pushed " << c.pushed);
    const auto commands = distinctCommands(c.pushed);
    CommandList list;
    if (c.reserved) list.reserve(c.reserved);
    const VectorCommandPtr* first = list.data();
    for (const auto& cmd : commands) list.push_back(cmd);
    EXPECT_EQ(list.inArena(), c.inArena);
    EXPECT_EQ(list.capacity(), c.capacity);
    if (c.reserved >= std::size_t(c.pushed) && c.reserved) {
      EXPECT_EQ(list.data(), first);  // never moved
    }
    expectSame(list, commands);
    for (const auto& cmd : commands) EXPECT_EQ(cmd.use_count(), 2);  // the list's hold and ours
  }
}

TEST(CommandList, ReservingAgainGrowsOnTheHeap) {
  const auto commands = distinctCommands(3);
  CommandList list;
  list.reserve(2);
  list.push_back(commands[0]);
  list.push_back(commands[1]);
  list.reserve(2);  // already room: nothing changes
  EXPECT_TRUE(list.inArena());
  list.reserve(3);
  EXPECT_FALSE(list.inArena());
  EXPECT_EQ(list.capacity(), 3u);
  list.push_back(commands[2]);
  expectSame(list, commands);
}

// Inserting one or several commands at any place, erasing, moving in and
// popping, checked step by step against a vector of the same commands.
TEST(CommandList, InsertsAndErasesAsAVectorDoes) {
  const auto pool = distinctCommands(40);
  for (int reserved : {0, 3, 64}) {
    SCOPED_TRACE(testing::Message() << "reserved " << reserved);
    std::mt19937 random(7 + reserved);
    CommandList list;
    if (reserved) list.reserve(std::size_t(reserved));
    std::vector<VectorCommandPtr> model;
    for (int step = 0; step < 400; ++step) {
      const std::size_t at = model.empty() ? 0 : random() % (model.size() + 1);
      const VectorCommandPtr& c = pool[random() % pool.size()];
      switch (random() % 6) {
        case 0:
        case 1: {
          auto it = list.insert(list.begin() + at, c);
          EXPECT_EQ(it, list.begin() + at);
          model.insert(model.begin() + long(at), c);
          break;
        }
        case 2: {
          VectorCommandPtr moved = c;
          list.insert(list.begin() + at, std::move(moved));
          EXPECT_FALSE(moved);
          model.insert(model.begin() + long(at), c);
          break;
        }
        case 3: {
          const std::size_t n = random() % 5, from = random() % (pool.size() - n);
          auto it = list.insert(list.begin() + at, pool.begin() + long(from), pool.begin() + long(from + n));
          EXPECT_EQ(it, list.begin() + at);
          model.insert(model.begin() + long(at), pool.begin() + long(from), pool.begin() + long(from + n));
          break;
        }
        case 4:
          if (at < model.size()) {
            EXPECT_EQ(list.erase(list.begin() + at), list.begin() + at);
            model.erase(model.begin() + long(at));
          }
          break;
        default:
          if (!model.empty()) {
            list.pop_back();
            model.pop_back();
          }
      }
      ASSERT_NO_FATAL_FAILURE(expectSame(list, model));
    }
    // Every hold the list took was given back exactly once.
    list.clear();
    model.clear();
    EXPECT_TRUE(list.empty());
    for (const auto& c : pool) EXPECT_EQ(c.use_count(), 1);
  }
}

// A command the list already holds, put in again when the list is full:
// it must be taken before the list moves to a larger block, as a vector
// takes it.
TEST(CommandList, PutsInItsOwnCommandsWhileGrowing) {
  const auto pool = distinctCommands(4);
  for (int at : {-1, 0, 2}) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    CommandList list;
    list.reserve(4);
    for (const auto& c : pool) list.push_back(c);
    ASSERT_EQ(list.size(), list.capacity());
    std::vector<VectorCommandPtr> model(pool);
    const VectorCommandPtr& own = list[1];
    if (at < 0) {
      list.push_back(own);
      model.push_back(pool[1]);
    } else {
      list.insert(list.begin() + at, own);
      model.insert(model.begin() + at, pool[1]);
    }
    ASSERT_NO_FATAL_FAILURE(expectSame(list, model));
    EXPECT_GT(list.capacity(), 4u);
  }
}

TEST(CommandList, MovesHandTheBlockOverAndCopiesAreSizedOnce) {
  const auto commands = distinctCommands(5);
  CommandList grown;
  for (const auto& c : commands) grown.push_back(c);  // a heap block of 8
  CommandList sized;
  sized.reserve(5);
  sized.insert(sized.end(), commands.begin(), commands.end());

  for (CommandList* from : {&grown, &sized}) {
    const bool inArena = from->inArena();
    const std::size_t capacity = from->capacity();
    const VectorCommandPtr* block = from->data();
    CommandList moved(std::move(*from));
    EXPECT_EQ(moved.data(), block);
    EXPECT_EQ(moved.inArena(), inArena);
    EXPECT_EQ(moved.capacity(), capacity);
    EXPECT_TRUE(from->empty());
    EXPECT_EQ(from->capacity(), 0u);
    expectSame(moved, commands);

    CommandList assigned;
    assigned.push_back(commands[0]);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.data(), block);
    EXPECT_EQ(commands[0].use_count(), 3);  // ours, the other list's, this one's: the old hold went

    CommandList copy(assigned);
    EXPECT_TRUE(copy.inArena());
    EXPECT_EQ(copy.capacity(), commands.size());
    EXPECT_NE(copy.data(), block);
    expectSame(copy, commands);
    EXPECT_EQ(commands[4].use_count(), 4);

    CommandList other;
    other.swap(assigned);
    EXPECT_EQ(other.data(), block);
    EXPECT_EQ(other.inArena(), inArena);
    *from = std::move(other);  // back where it was, for the next round
  }
  expectSame(grown, commands);
  expectSame(sized, commands);
  grown = sized;  // copy-assigned: a fresh exact block
  EXPECT_TRUE(grown.inArena());
  EXPECT_EQ(grown.capacity(), 5u);
  expectSame(grown, commands);
}

// Lists let their commands go and give their blocks back when they go:
// the slabs that twenty slabs' worth of arena lists filled are free again
// once the lists are gone.
TEST(CommandList, DestroyedListsReleaseCommandsAndBlocks) {
  std::weak_ptr<VectorCommand> watched;
  {
    CommandList list;
    list.reserve(2);
    auto c = makeCommand<LineTo>(1.0, 2.0);
    watched = c;
    list.push_back(std::move(c));
  }
  EXPECT_TRUE(watched.expired());

  if (!SlabArena::usesSlabs()) GTEST_SKIP() << "blocks come from the heap in this build";
  auto holding = [] { return SlabArena::slabsInUse() - SlabArena::slabsKept(); };
  const std::size_t kArenaMost = CommandList::kArenaMost;
  const std::size_t before = holding();
  {
    std::vector<CommandList> lists(20 * 512);
    for (auto& l : lists) l.reserve(kArenaMost);
    EXPECT_TRUE(lists.back().inArena());
    EXPECT_GE(holding(), before + 19);
  }
  EXPECT_LE(holding(), before + 1);  // at most the slab the thread still fills
}

// Queues built on these lists: taking over another queue's list, taking its
// children, removing, and the release of a drawing when its queue goes.
TEST(CommandList, QueuesMoveAndReleaseTheirLists) {
  const auto commands = distinctCommands(6);
  std::weak_ptr<VectorQueue> inner;
  {
    auto whole = makeCommand<VectorQueue>();
    {
      auto part = makeCommand<VectorQueue>();
      part->reserve(3);
      for (int i = 0; i < 3; ++i) part->insert(commands[std::size_t(i)], -1);
      inner = part;
      EXPECT_EQ(whole->insertChildren(std::move(part), 0), 2);  // the list taken over
      EXPECT_EQ(inner.lock()->num_commands(), 0);
    }
    EXPECT_TRUE(inner.expired());
    VectorQueue more;
    for (int i = 3; i < 6; ++i) more.insert(commands[std::size_t(i)], -1);
    EXPECT_EQ(whole->takeChildren(more), 5);
    EXPECT_TRUE(more.isEmpty());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(whole->command(i), commands[std::size_t(i)]);
    EXPECT_EQ(whole->remove(2), 2);
    EXPECT_EQ(whole->command(2), commands[3]);
    EXPECT_EQ(commands[2].use_count(), 1);
    auto nested = makeCommand<VectorQueue>();
    nested->insert(whole, -1);
    whole.reset();
    for (int i : {0, 1, 3, 4, 5}) EXPECT_EQ(commands[std::size_t(i)].use_count(), 2);
  }
  for (const auto& c : commands) EXPECT_EQ(c.use_count(), 1);
}
