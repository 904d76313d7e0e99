#include "platform/win/TempFolder.h"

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

#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets the temporary-folder variables for one test and puts them back after.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    // The scratch folder lives in the build's folder of test scratch.
    folder_.emplace();
    scratch_ = folder_->path();
  }
  void TearDown() override {
    kvn::RemovePrivateTempFolder();
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    folder_.reset();
  }

  static constexpr const char* kNames[] = {"TMPDIR", "TEMP", "TMP", "TEMPORARY"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::optional<kvn::test::ScratchFolder> folder_;
  std::string scratch_;
};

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
  auto value = [&](const char* v) -> std::string {
    std::string s(v);
    return s == "A" ? a : s == "B" ? b : s.empty() ? s : scratch_ + "/" + s;
  };
  for (const auto& c : cases) {
    const char* values[] = {c.tmpdir, c.temp, c.tmp, c.temporary};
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
  errno = 0;
  EXPECT_EQ(kvn::CreatePrivateTempFile("a.txt"), -1);
  EXPECT_EQ(errno, EEXIST);

  // A planted link is not followed.
  const std::string outside = scratch_ + "/outside";
  fs::create_symlink(outside, folder + "/planted");
  EXPECT_EQ(kvn::CreatePrivateTempFile("planted"), -1);
  EXPECT_FALSE(fs::exists(outside));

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
  EXPECT_EQ(kvn::CreateUniquePrivateTempFile("../imp", "", nullptr), -1);
}

TEST_F(TempFolder, RemovedAtExitByTheProcessThatMadeIt) {
  setenv("TMPDIR", scratch_.c_str(), 1);
  kvn::RemovePrivateTempFolder();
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
    std::exit(own.empty() || own == parentFolder ? 1 : 0);
  }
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
