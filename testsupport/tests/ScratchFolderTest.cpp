/*
 * Checks the life of a scratch folder on the real file system: its name, its mode, where it lies
 * and its removal. The folders go at the end of their scope, so what must outlast them, such as
 * the path in the first test, is copied out beforehand.
 */
#include "testsupport/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ScopedEnvironment.h"

using kvn::test::ScratchFolder;
namespace fs = std::filesystem;

TEST(ScratchFolder, FreshPrivateAndGoneAfterwards) {
  std::string kept;
  {
    // Both live at once and take the same default tag, so only the suffix from mkdtemp tells them
    // apart.
    ScratchFolder a, b;
    EXPECT_NE(a.path(), b.path());
    for (const ScratchFolder* f : {&a, &b}) {
      ASSERT_TRUE(fs::is_directory(f->path()));
      EXPECT_TRUE(fs::is_empty(f->path()));
      struct stat info {};
      ASSERT_EQ(::stat(f->path().c_str(), &info), 0);
      // The mask drops the file type bits that st_mode also carries.
      EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    EXPECT_NE(fs::path(a.path()).filename().string().find("ScratchFolder.FreshPrivateAndGoneAfterwards"),
              std::string::npos)
        << "named after the test by default";
    fs::create_directories(a.path() + "/deep/er");
    std::ofstream(a.file("deep/er/x.txt")) << "x";
    kept = a.path();
  }
  EXPECT_FALSE(fs::exists(kept)) << "removed with its contents";
}

TEST(ScratchFolder, LivesUnderTheTestTmpFolder) {
  ScratchFolder probe;
  const char* env = std::getenv("KVN_TEST_TMP_DIR");
  const fs::path root = env && *env ? fs::path(env) : fs::path(KVN_BINARY_DIR) / "test-tmp";
  EXPECT_EQ(fs::path(probe.path()).parent_path(), fs::absolute(root).lexically_normal());

  // Each slash becomes '_', so the name starts with ".._.._escape_attempt" and the folder stays
  // directly under the root.
  ScratchFolder other("../../escape/attempt");
  EXPECT_EQ(fs::path(other.path()).parent_path(), fs::path(probe.path()).parent_path())
      << "a tag is only a name";
  EXPECT_EQ(other.file("a.txt"), other.path() + "/a.txt");
}

TEST(ScratchFolder, FollowsTheEnvironment) {
  ScratchFolder outer;
  // "nested" does not exist yet, so the constructor has to create it. On leaving, inner is removed
  // first, then the variable is restored, then outer goes.
  ScopedEnvironment root("KVN_TEST_TMP_DIR", (outer.path() + "/nested").c_str());
  ScratchFolder inner("inner");
  EXPECT_EQ(fs::path(inner.path()).parent_path(), fs::path(outer.path() + "/nested"));
  EXPECT_EQ(fs::path(inner.path()).filename().string().rfind("inner-", 0), 0u);
}
