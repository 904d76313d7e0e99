/*
 * Checks the table file through which running instances of the program find each other and the
 * documents they have open. Registries built on the same scratch folder share one table, so a
 * single test process can play many instances; StandIn supplies real process ids for the others,
 * because a slot counts as taken only while its process lives. A test registers a slot first, then
 * writes a path into it, and reads the result through Enumerate or FindWithPath. The damage tests
 * write raw bytes into the table file behind the registry's back.
 */
#include "platform/win/InstanceRegistry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/ScratchFolder.h"
#include "testsupport/tests/ScopedEnvironment.h"

// posix_spawnp takes the child's environment as an argument, and POSIX leaves it to the program to
// declare this variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using kvn::InstanceEntry;
using kvn::InstanceRegistry;

// A living process that stands in for another instance of the program.
class StandIn {
 public:
  StandIn() {
    char sleepName[] = "sleep";
    char seconds[] = "120";
    char* argv[] = {sleepName, seconds, nullptr};
    // posix_spawnp returns its error instead of setting errno. After a failure pid_ is 0, which
    // the tests catch by asserting a pid above 0.
    if (posix_spawnp(&pid_, "sleep", nullptr, nullptr, argv, environ) != 0) pid_ = 0;
  }
  ~StandIn() { End(); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  pid_t pid() const { return pid_; }
  // Kills it as a crash would (no chance to free its slot) and reaps it.
  void End() {
    // kill with pid 0 would signal the test's own process group, so a failed start or a second End
    // must stop here.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

// Keeps the order of Enumerate, which goes by path, so the slots need not ascend.
std::vector<int> Slots(const std::vector<InstanceEntry>& list) {
  std::vector<int> slots;
  for (const InstanceEntry& e : list) slots.push_back(e.slot);
  return slots;
}

TEST(InstanceRegistry, InstancesTakeTheNextSlotAndAreListedByPath) {
  kvn::test::ScratchFolder scratch;
  InstanceRegistry first(scratch.path());
  ASSERT_TRUE(first.Register()) << first.LastError();
  EXPECT_EQ(first.Slot(), 0);
  StandIn other;
  ASSERT_GT(other.pid(), 0);
  InstanceRegistry second(scratch.path());
  ASSERT_TRUE(second.RegisterProcess(other.pid()));
  EXPECT_EQ(second.Slot(), 1);

  ASSERT_TRUE(first.WritePath("/timelines/b.kvn4"));
  ASSERT_TRUE(second.WritePath("/timelines/a.kvn4"));
  // Slot 0 holds b.kvn4 and slot 1 holds a.kvn4, so the order expected below can only come from
  // the paths.
  const std::vector<InstanceEntry> list = first.Enumerate();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, "/timelines/a.kvn4");
  EXPECT_EQ(list[0].pid, other.pid());
  EXPECT_EQ(list[1].path, "/timelines/b.kvn4");
  EXPECT_EQ(list[1].pid, ::getpid());

  // The table file is the user's alone.
  EXPECT_EQ(fs::status(first.FilePath()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(InstanceRegistry, ASlotOfAnEndedProcessGoesToTheNextStartAndEndedOnesAreNotListed) {
  kvn::test::ScratchFolder scratch;
  InstanceRegistry mine(scratch.path());
  ASSERT_TRUE(mine.Register());
  StandIn crashed, closed;
  InstanceRegistry crashedSlot(scratch.path()), closedSlot(scratch.path());
  ASSERT_TRUE(crashedSlot.RegisterProcess(crashed.pid()));
  ASSERT_TRUE(closedSlot.RegisterProcess(closed.pid()));
  ASSERT_TRUE(crashedSlot.WritePath("/t/crashed.kvn4"));
  // Slots 0 and 2 have no path yet; the empty string sorts before "/t/crashed.kvn4", which puts
  // slot 1 last.
  EXPECT_EQ(Slots(mine.Enumerate()), (std::vector<int>{0, 2, 1}));

  // End also reaps the child. Until then it would remain as a zombie whose pid still exists.
  crashed.End();  // its slot stays filled in the table
  EXPECT_EQ(Slots(mine.Enumerate()), (std::vector<int>{0, 2}));
  EXPECT_FALSE(mine.FindWithPath("/t/crashed.kvn4"));

  StandIn next;
  InstanceRegistry nextSlot(scratch.path());
  ASSERT_TRUE(nextSlot.RegisterProcess(next.pid()));
  // Slot 1 is taken again although slot 3 was never used: the lowest slot without a living process
  // is chosen.
  EXPECT_EQ(nextSlot.Slot(), 1);

  closedSlot.Close();  // an orderly end frees the slot at once
  StandIn last;
  InstanceRegistry lastSlot(scratch.path());
  ASSERT_TRUE(lastSlot.RegisterProcess(last.pid()));
  EXPECT_EQ(lastSlot.Slot(), 2);
}

TEST(InstanceRegistry, TheTableGrowsAndEveryLivingInstanceIsListed) {
  kvn::test::ScratchFolder scratch;
  // More living instances than the first table holds and past a hundred.
  constexpr int kInstances = 120;
  std::vector<std::unique_ptr<StandIn>> processes;
  // Declared after the processes and therefore destroyed before them, so the registries go while
  // their processes still live.
  std::vector<std::unique_ptr<InstanceRegistry>> registries;
  for (int i = 0; i < kInstances; ++i) {
    processes.push_back(std::make_unique<StandIn>());
    ASSERT_GT(processes.back()->pid(), 0);
    registries.push_back(std::make_unique<InstanceRegistry>(scratch.path()));
    ASSERT_TRUE(registries.back()->RegisterProcess(processes.back()->pid())) << i;
    // No process ends during the loop, so no slot falls free and slot numbers follow the order of
    // registration.
    EXPECT_EQ(registries.back()->Slot(), i);
  }
  // Asked of the first registry, which was opened before the table grew, to show that it also sees
  // slots added later by others.
  EXPECT_EQ(registries.front()->Enumerate().size(), std::size_t(kInstances));
}

TEST(InstanceRegistry, PathsAreStoredWholeAndComparedExactly) {
  kvn::test::ScratchFolder scratch;
  InstanceRegistry mine(scratch.path());
  ASSERT_TRUE(mine.Register());

  // 1 + 3000 + 20 = 3021 bytes, with a space and quotes in the file name.
  const std::string deep = "/" + std::string(3000, 'd') + "/Timeline \"one\".kvn4";
  ASSERT_TRUE(mine.WritePath(deep));
  ASSERT_TRUE(mine.FindWithPath(deep));
  EXPECT_EQ(mine.FindWithPath(deep)->path, deep);
  // Letter case counts on this file system.
  EXPECT_FALSE(mine.FindWithPath("/" + std::string(3000, 'D') + "/Timeline \"one\".kvn4"));

  // A path the table cannot hold whole is refused, never cut.
  EXPECT_FALSE(mine.WritePath(std::string(InstanceRegistry::kPathCapacity, 'x')));
  // The refused write, exactly kPathCapacity bytes long, has left the earlier path in the slot.
  EXPECT_EQ(mine.FindWithPath(deep)->path, deep);

  const std::string utf8 = "/Zeitleisten/Ägypten – Überblick.kvn4";
  ASSERT_TRUE(mine.WritePath(utf8));
  EXPECT_TRUE(mine.FindWithPath(utf8));
  EXPECT_FALSE(mine.FindWithPath(""));
}

TEST(InstanceRegistry, CanonicalPathsResolveLinksAndDots) {
  kvn::test::ScratchFolder scratch;
  fs::create_directories(scratch.file("real"));
  std::ofstream(scratch.file("real/t.kvn4")) << "x";
  fs::create_directory_symlink(scratch.file("real"), scratch.file("link"));
  // The expected path goes through fs::canonical as well, since the scratch folder may itself be
  // reached through a link.
  const std::string canonical = fs::canonical(scratch.file("real/t.kvn4")).string();
  EXPECT_EQ(InstanceRegistry::CanonicalPath(scratch.file("link/t.kvn4")), canonical);
  EXPECT_EQ(InstanceRegistry::CanonicalPath(scratch.file("real/../real/./t.kvn4")), canonical);
  // A file that does not exist keeps its resolved folder.
  EXPECT_EQ(InstanceRegistry::CanonicalPath(scratch.file("link/new.kvn4")),
            fs::canonical(scratch.file("real")).string() + "/new.kvn4");
}

TEST(InstanceRegistry, ADamagedTableIsStartedAfresh) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string truncated(64, '\0');
  // The length 8 is given so that the string takes exactly these eight bytes; they overwrite the
  // start of the 64 zero bytes without changing the size.
  truncated.replace(0, 8, std::string("KVNINST\x01", 8));
  truncated[8] = 16;  // sixteen slots claimed, none in the file
  // Bytes 12 and 13 form a little-endian number: 0x20 + 0x10 * 256 = 4128. Sixteen such slots
  // after a 64-byte header need 64 + 16 * 4128 = 66112 bytes, while the file ends at 64.
  truncated[13] = 0x10;
  truncated[12] = 0x20;  // the slot size 4128
  const Case cases[] = {{"empty", ""}, {"garbage", std::string(5000, '\xff')}, {"truncated", truncated}};
  for (const Case& c : cases) {
    kvn::test::ScratchFolder scratch(c.name);
    std::ofstream(scratch.file("instances"), std::ios::binary) << c.bytes;
    InstanceRegistry mine(scratch.path());
    ASSERT_TRUE(mine.Register()) << c.name << ": " << mine.LastError();
    EXPECT_EQ(mine.Slot(), 0) << c.name;
    ASSERT_TRUE(mine.WritePath("/t/x.kvn4")) << c.name;
    EXPECT_EQ(mine.Enumerate().size(), 1u) << c.name;
  }
}

TEST(InstanceRegistry, ASlotWithADamagedLengthIsListedWithoutItsPath) {
  kvn::test::ScratchFolder scratch;
  InstanceRegistry mine(scratch.path());
  ASSERT_TRUE(mine.Register());
  ASSERT_TRUE(mine.WritePath("/t/x.kvn4"));
  {
    // Slot 0's path length becomes far larger than the slot.
    std::fstream file(mine.FilePath(), std::ios::in | std::ios::out | std::ios::binary);
    // Slot 0 begins after the 64-byte header and keeps its path length 16 bytes in, at offset 80.
    // The stream closes with the block, so the change is in the file before Enumerate reads it.
    file.seekp(64 + 16);
    const std::uint32_t huge = 0x7fffffff;
    file.write(reinterpret_cast<const char*>(&huge), 4);
  }
  const std::vector<InstanceEntry> list = mine.Enumerate();
  ASSERT_EQ(list.size(), 1u);
  // The process still lives, so the entry stays in the list; only the path with the impossible
  // length is dropped.
  EXPECT_EQ(list[0].path, "");
  // Writing the path again mends the slot.
  ASSERT_TRUE(mine.WritePath("/t/x.kvn4"));
  EXPECT_EQ(mine.Enumerate()[0].path, "/t/x.kvn4");
}

TEST(InstanceRegistry, TheRuntimeFolderIsPrivateAndALinkIsRefused) {
  kvn::test::ScratchFolder scratch;
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", scratch.path().c_str());
  // DefaultFolder also makes the folder it names: the next line reads the permissions of kvnpro,
  // which nothing else has created.
  EXPECT_EQ(InstanceRegistry::DefaultFolder(), scratch.file("kvnpro"));
  EXPECT_EQ(fs::status(scratch.file("kvnpro")).permissions() & fs::perms::all, fs::perms::owner_all);

  kvn::test::ScratchFolder other("other");
  fs::create_directories(other.file("elsewhere"));
  fs::remove(scratch.file("kvnpro"));
  // The link leads to a real, writable folder, so a refusal can only be due to its being a link.
  fs::create_directory_symlink(other.file("elsewhere"), scratch.file("kvnpro"));
  const std::string fallback = InstanceRegistry::DefaultFolder();
  EXPECT_NE(fallback, scratch.file("kvnpro"));
  // The fallback must lie outside the runtime folder altogether, not under another name within it.
  EXPECT_EQ(fallback.find(scratch.path()), std::string::npos);

  // The registry itself refuses a folder that is a link.
  InstanceRegistry linked(scratch.file("kvnpro"));
  EXPECT_FALSE(linked.Register());
  EXPECT_FALSE(fs::exists(other.file("elsewhere/instances")));
}

}  // namespace
