/*
 * Checks the private temporary folder of a process: where its root comes from, how files are made
 * in it, and how it goes away at exit, on a signal or after a kill. The fixture clears the
 * variables that name a root, and most tests then point TMPDIR at the scratch folder. The private
 * folder is remembered across calls, so a test drops it with RemovePrivateTempFolder before it
 * expects a new one. Tests about the end of a process fork children, which report their folder
 * through one pipe and can be held waiting on another.
 */
#include "platform/win/TempFolder.h"

#include <signal.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/win/Termination.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets the temporary-folder variables for one test and puts them back after.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // The value is copied because the environment is changed on the next line. nullopt marks a
      // variable that was not set, which TearDown restores differently from one set to an empty
      // value.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    // The scratch folder lives in the build's folder of test scratch.
    folder_.emplace();
    scratch_ = folder_->path();
  }
  void TearDown() override {
    // The private folder lies inside the scratch folder, so it goes first, before the scratch
    // folder is dropped at the end.
    kvn::RemovePrivateTempFolder();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    folder_.reset();
  }

  // The names stand in the order in which they are searched; the root test fills them by index and
  // relies on that order.
  static constexpr const char* kNames[] = {"TMPDIR", "TEMP", "TMP", "TEMPORARY"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::optional<kvn::test::ScratchFolder> folder_;
  std::string scratch_;
};

// lstat reports on a link itself. The mask 07777 keeps the set-id and sticky bits too, so a
// comparison with 0700 also shows that none of them is set.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

}  // namespace

TEST_F(TempFolder, RootIsFirstVariableNamingAFolder) {
  const std::string a = scratch_ + "/a", b = scratch_ + "/b";
  fs::create_directories(a);
  fs::create_directories(b);
  std::ofstream(scratch_ + "/file") << "x";
  struct Case {
    const char* tmpdir;
    const char* temp;
    const char* tmp;
    const char* temporary;
    std::string root;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "/tmp"},
      {"A", "B", nullptr, nullptr, a},
      {"", "B", nullptr, nullptr, b},          // empty value skipped
      {"missing", "A", "B", nullptr, a},       // a folder that does not exist is skipped
      {nullptr, "file", "missing", "B", b},    // so is a file
      {nullptr, nullptr, "B", "A", b},
  };
  // "A" and "B" stand for the two real folders and an empty string stays empty; other words become
  // a path in the scratch folder, so "missing" gives scratch_/missing. The real paths are known
  // only at run time and cannot stand in the table.
  auto value = [&](const char* v) -> std::string {
    std::string s(v);
    return s == "A" ? a : s == "B" ? b : s.empty() ? s : scratch_ + "/" + s;
  };
  for (const auto& c : cases) {
    const char* values[] = {c.tmpdir, c.temp, c.tmp, c.temporary};
    // A null entry unsets the variable, while "" sets it to an empty value; the table tests both.
    for (int i = 0; i < 4; ++i) {
      if (values[i])
        setenv(kNames[i], value(values[i]).c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
    EXPECT_EQ(kvn::FindTempRoot().value_or("(none)"), c.root);
  }
}

TEST_F(TempFolder, PrivateFolderIsMadeOnceWithMode0700AndRemovedWithContents) {
  kvn::RemovePrivateTempFolder();
  setenv("TMPDIR", scratch_.c_str(), 1);
  const std::string folder = kvn::PrivateTempFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(fs::path(folder).parent_path(), fs::path(scratch_));
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(kvn::PrivateTempFolder(), folder);

  std::string path;
  int fd = kvn::CreatePrivateTempFile("journal.tmp", &path);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(path, folder + "/journal.tmp");
  EXPECT_EQ(ModeOf(path), 0600u);

  kvn::RemovePrivateTempFolder();
  EXPECT_FALSE(fs::exists(folder));
  const std::string next = kvn::PrivateTempFolder();
  // After the removal the next call makes a new folder under a new name instead of reviving the
  // old one.
  EXPECT_NE(next, folder);
  EXPECT_TRUE(fs::is_directory(next));
}

TEST_F(TempFolder, FilesAreCreatedExclusivelyAndOnlyInside) {
  setenv("TMPDIR", scratch_.c_str(), 1);
  kvn::RemovePrivateTempFolder();
  const std::string folder = kvn::PrivateTempFolder();

  int fd = kvn::CreatePrivateTempFile("a.txt");
  ASSERT_GE(fd, 0);
  close(fd);
  // A successful call need not reset errno, so it is cleared to make sure that EEXIST comes from
  // the call below.
  errno = 0;
  EXPECT_EQ(kvn::CreatePrivateTempFile("a.txt"), -1);
  EXPECT_EQ(errno, EEXIST);

  // A planted link is not followed.
  const std::string outside = scratch_ + "/outside";
  fs::create_symlink(outside, folder + "/planted");
  EXPECT_EQ(kvn::CreatePrivateTempFile("planted"), -1);
  // The link points to a name that does not exist yet; an open that followed it would have created
  // the file there.
  EXPECT_FALSE(fs::exists(outside));

  // These names are empty, stand for a folder or hold a separator. The backslash is refused as
  // well, although it is an ordinary character in a Linux file name.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"}) {
    errno = 0;
    EXPECT_EQ(kvn::CreatePrivateTempFile(bad), -1) << bad;
    EXPECT_EQ(errno, EINVAL) << bad;
  }

  std::string p1, p2;
  int f1 = kvn::CreateUniquePrivateTempFile("imp", ".xml", &p1);
  int f2 = kvn::CreateUniquePrivateTempFile("imp", ".xml", &p2);
  ASSERT_GE(f1, 0);
  ASSERT_GE(f2, 0);
  close(f1);
  close(f2);
  EXPECT_NE(p1, p2);
  EXPECT_EQ(fs::path(p1).parent_path(), fs::path(folder));
  EXPECT_EQ(fs::path(p1).extension(), ".xml");
  // The prefix must meet the same rule, or "../imp" would put the file beside the private folder.
  EXPECT_EQ(kvn::CreateUniquePrivateTempFile("../imp", "", nullptr), -1);
}

TEST_F(TempFolder, RemovedAtExitByTheProcessThatMadeIt) {
  setenv("TMPDIR", scratch_.c_str(), 1);
  kvn::RemovePrivateTempFolder();
  // Made before the fork, so that the child starts with a copy of the parent's record of this
  // folder.
  const std::string parentFolder = kvn::PrivateTempFolder();

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child makes its own folder; the inherited one is not its to remove.
    std::string own = kvn::PrivateTempFolder();
    std::ofstream(own + "/left-behind") << "x";
    (void)!write(pipeFds[1], own.data(), own.size());
    close(pipeFds[1]);
    // std::exit runs the exit handlers, which _exit would skip, and the removal at exit is what is
    // tested. Status 1 tells the parent that the child got no folder or was handed the inherited
    // one.
    std::exit(own.empty() || own == parentFolder ? 1 : 0);
  }
  // With its own write end closed, the parent's read returns 0 instead of hanging if the child
  // dies without reporting.
  close(pipeFds[1]);
  char buffer[4096];
  ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_GT(n, 0);
  const std::string childFolder(buffer, static_cast<std::size_t>(n));
  EXPECT_FALSE(fs::exists(childFolder));
  EXPECT_TRUE(fs::is_directory(parentFolder));
}

namespace {

// Runs setup, then makes its private folder and reports it through a pipe,
// then runs body in a child; body gets the end of a second pipe on which
// the parent can wake it.
struct FolderChild {
  pid_t pid = -1;
  std::string folder;
  int wake = -1;  // the parent writes here to let the child go on
};

// The child works on copies of the test's variables: what setup and body change, even through a
// reference capture, stays unseen in the parent. The parent gets the folder's name only through
// the pipe.
template <class Setup, class Body>
FolderChild StartFolderChild(Setup setup, Body body) {
  int report[2], wake[2];
  EXPECT_EQ(pipe(report), 0);
  EXPECT_EQ(pipe(wake), 0);
  FolderChild c;
  c.pid = fork();
  if (c.pid == 0) {
    close(report[0]);
    close(wake[1]);
    setup();
    // The folder is filled before its name is sent, so once the parent has the name, the files are
    // there and setup has run.
    const std::string own = kvn::PrivateTempFolder();
    std::ofstream(own + "/journal.tmp") << std::string(1000, 'j');
    fs::create_directories(own + "/unpacked/deeper");
    std::ofstream(own + "/unpacked/deeper/attachment.txt") << "a";
    (void)!write(report[1], own.data(), own.size());
    close(report[1]);
    body(wake[0]);
    // Ends the child without exit handlers or the fixture's TearDown; returning instead would run
    // the rest of the test a second time in the child.
    _exit(0);
  }
  close(report[1]);
  close(wake[0]);
  char buffer[4096];
  // Waits for the child's report, so a signal sent after this function returns cannot arrive
  // before setup is done.
  const ssize_t n = read(report[0], buffer, sizeof buffer);
  close(report[0]);
  if (n > 0) c.folder.assign(buffer, static_cast<std::size_t>(n));
  c.wake = wake[1];
  return c;
}

// Returns the raw wait status, so that callers can tell an end by signal from a normal exit.
int WaitFor(const FolderChild& c) {
  int status = 0;
  waitpid(c.pid, &status, 0);
  return status;
}

}  // namespace

TEST_F(TempFolder, ARunToldToEndRemovesItsFolderAndEndsByTheSignal) {
  setenv("TMPDIR", scratch_.c_str(), 1);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    // The handlers are installed in the child only; the test process keeps its own signal
    // behaviour.
    FolderChild child = StartFolderChild([] { kvn::RemoveTempFolderOnTermination(); }, [](int wake) {
      char c;
      (void)!read(wake, &c, 1);  // the signal comes while the child waits here
    });
    ASSERT_FALSE(child.folder.empty());
    kill(child.pid, signal);
    const int status = WaitFor(child);
    // Closed after the wait: an earlier close would end the child's read, and it could exit
    // normally before the signal took effect.
    close(child.wake);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_FALSE(fs::exists(child.folder)) << "journal and unpacked files go with the folder";
  }
}

TEST_F(TempFolder, ASignalWaitsForTheStepsThatMustNotBeParted) {
  setenv("TMPDIR", scratch_.c_str(), 1);
  const std::string marker = scratch_ + "/finished";
  std::optional<kvn::TerminationDeferred> held;
  const auto setup = [&] {
    kvn::RemoveTempFolderOnTermination();
    // Deferred before the child reports its folder, so the parent's signal cannot come ahead of
    // it.
    held.emplace();
  };
  FolderChild child = StartFolderChild(setup, [&](int wake) {
    char c;
    // The parent signals, then wakes the child, whose deferred steps then
    // finish before it ends.
    (void)!read(wake, &c, 1);
    // The marker lies in the scratch folder, outside the private one, so it is still there to
    // check after the private folder is removed.
    std::ofstream(marker) << "done";
    // Ends the deferral, and the waiting SIGTERM takes effect. Otherwise the child would go on to
    // _exit(0) and the parent would not see an end by signal.
    held.reset();
  });
  ASSERT_FALSE(child.folder.empty());
  kill(child.pid, SIGTERM);
  (void)!write(child.wake, "g", 1);
  const int status = WaitFor(child);
  close(child.wake);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(fs::exists(marker)) << "the deferred steps ran to their end first";
  EXPECT_FALSE(fs::exists(child.folder));
}

TEST_F(TempFolder, FoldersOfDeadProcessesAreRemovedWhenANewOneIsMade) {
  setenv("TMPDIR", scratch_.c_str(), 1);
  kvn::RemovePrivateTempFolder();
  // A live run keeps its folder; one killed outright leaves its own.
  FolderChild alive = StartFolderChild([] {}, [](int wake) {
    char c;
    (void)!read(wake, &c, 1);
  });
  // SIGKILL cannot be caught, so this child has no chance to remove its folder.
  FolderChild dead = StartFolderChild([] {}, [](int) { kill(getpid(), SIGKILL); });
  // Waiting here makes sure that the process and the locks it held are gone before the new folder
  // is made.
  WaitFor(dead);
  close(dead.wake);
  ASSERT_TRUE(fs::is_directory(dead.folder));
  ASSERT_TRUE(fs::is_directory(alive.folder));
  // Folders the rule does not cover stay: one without a lock file (its
  // process may be making it), a link, a folder of another name.
  fs::create_directory(scratch_ + "/kvn-nolock");
  fs::create_directory(scratch_ + "/kvn-other-name");
  // It has an owner file that nobody holds, so its name is the one thing that keeps this folder.
  std::ofstream(scratch_ + "/kvn-other-name/" + kvn::kTempFolderOwnerFile) << "";
  fs::create_directory_symlink(dead.folder, scratch_ + "/kvn-linked");

  const std::string mine = kvn::PrivateTempFolder();
  EXPECT_FALSE(fs::exists(dead.folder));
  EXPECT_TRUE(fs::is_directory(alive.folder));
  EXPECT_TRUE(fs::is_directory(mine));
  EXPECT_TRUE(fs::is_directory(scratch_ + "/kvn-nolock"));
  EXPECT_TRUE(fs::is_directory(scratch_ + "/kvn-other-name"));
  // is_symlink looks at the link itself, so this holds although the folder it points to has been
  // removed.
  EXPECT_TRUE(fs::is_symlink(scratch_ + "/kvn-linked"));
  // The dead folder went when the new one was made, so a second pass has nothing left to remove.
  // The waiting child must not be woken before this check, as its folder has to count as held.
  EXPECT_EQ(kvn::RemoveStaleTempFolders(scratch_), 0) << "this process's own folder is held";
  (void)!write(alive.wake, "g", 1);
  close(alive.wake);
  WaitFor(alive);
}
