/*
 * Checks how the shell builds paths and looks after the files it keeps on disk: the settings file,
 * temporary files and undo journals. Tests that touch the disk first create a ShellEnvironment,
 * which supplies the folders the functions then resolve. They put real files in place, call the
 * function and look at what is left on disk. The order of steps matters, since the answers depend
 * on which files already exist or are locked.
 */
#include "kvnpro/shell/AppFolders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"
#include "platform/win/TempFolder.h"

using namespace kvn::shell;

TEST(AppFolders, PathPieces) {
  EXPECT_EQ(AppendPathPart("", "a.txt"), "a.txt");
  EXPECT_EQ(AppendPathPart("/x/", "a.txt"), "/x/a.txt");
  EXPECT_EQ(AppendPathPart("C:\\x\\", "a.txt"), "C:\\x\\a.txt");
  EXPECT_EQ(AppendPathPart("/x", "a.txt"), "/x/a.txt");
  // The nine forbidden characters are dropped, not replaced, so the letters close up.
  EXPECT_EQ(RemoveInvalidFileNameChars("a:b*c?d\"e<f>g|h/i\\j"), "abcdefghij");
  EXPECT_EQ(GetFileNameFromPath("/a/b/c.kvn4"), "c.kvn4");
  EXPECT_EQ(GetFileNameFromPath("C:\\a\\c.kvn4"), "c.kvn4");
  // Just the last extension goes: "c.d.kvn4" gives "c.d".
  EXPECT_EQ(GetFileTitleFromPath("/a/b/c.d.kvn4"), "c.d");
  EXPECT_EQ(GetFolderFromPath("/a/b/c.kvn4"), "/a/b/");
  EXPECT_EQ(GetFolderFromPath("c.kvn4"), "");
}

TEST(AppFolders, SettingsFileIsSeededOnceFromTheDefaults) {
  kvn::test::ShellEnvironment env;
  env.WriteDefaults("[APP]\nVER=20\nSHOW_WIZARD=0\n");
  const std::string ini = GetSettingsIniPath();
  EXPECT_EQ(ini, env.ConfigFolder() + "KvnPro4.INI");
  EXPECT_EQ(GetProfileInt(ini, "APP", "SHOW_WIZARD", 1), 0);
  ASSERT_TRUE(WriteProfileInt(ini, "APP", "SHOW_WIZARD", 1));
  // Later calls find the file and never copy the defaults over it.
  env.WriteDefaults("[APP]\nSHOW_WIZARD=7\n");
  EXPECT_EQ(GetSettingsIniPath(), ini);
  // The stored 1 differs from both the new default file's 7 and the fallback 9, so it can come
  // from nowhere but the settings file written above.
  EXPECT_EQ(GetProfileInt(ini, "APP", "SHOW_WIZARD", 9), 1);
}

TEST(AppFolders, WithoutDefaultsTheSettingsFileStartsEmpty) {
  kvn::test::ShellEnvironment env;
  const std::string ini = GetSettingsIniPath();
  ASSERT_FALSE(ini.empty());
  EXPECT_TRUE(FileExists(ini));
  // The file is created even with nothing to copy, and it holds no section at all.
  EXPECT_TRUE(LoadProfile(ini).Sections().empty());
}

TEST(AppFolders, TempFilePathsAvoidExistingFiles) {
  kvn::test::ShellEnvironment env;
  const std::string folder = GetAppTempFolder();
  ASSERT_FALSE(folder.empty());
  // The colon is stripped from the name and the missing dot is added, so this call and the next
  // give the same path.
  EXPECT_EQ(MakeTempFilePath("a:b", "txt", false), folder + "/ab.txt");
  EXPECT_EQ(MakeTempFilePath("ab", ".txt", false), folder + "/ab.txt");
  std::ofstream(folder + "/ab.txt") << "x";
  EXPECT_EQ(MakeTempFilePath("ab", "txt", false), folder + "/ab1.txt");
  // The number in the name is hexadecimal: 98 is written as 62. With the plain "ab.txt" the loop
  // fills 99 names, "ab1.txt" being written a second time.
  for (int i = 1; i <= 98; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/ab%x.txt", i);
    std::ofstream(folder + name) << "x";
  }
  // All 99 candidates exist: the last one is returned.
  EXPECT_EQ(MakeTempFilePath("ab", "txt", false), folder + "/ab62.txt");
  const std::string generated = MakeTempFilePathForExt("log", false);
  // Without a given name the file starts with "kvn"; rfind from position 0 tests for a prefix.
  EXPECT_EQ(generated.rfind(folder + "/kvn", 0), 0u);
  EXPECT_EQ(generated.substr(generated.size() - 4), ".log");
  std::error_code ec;
  // Clears away the files made here. The error code keeps a failed removal from throwing.
  for (auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("ab", 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
}

TEST(AppFolders, RegisteredFilesAreDeletedOnlyInsideTheTemporaryFolder) {
  kvn::test::ShellEnvironment env;
  const std::string temp = GetAppTempFolder();
  const std::string sub = temp + "/pkg";
  const std::string inner = sub + "/inner";
  std::filesystem::create_directories(inner);
  std::ofstream(inner + "/f.txt") << "x";
  std::ofstream(temp + "/log.txt") << "x";
  const std::string outside = env.Root() + "/keep.txt";
  std::ofstream(outside) << "mine";
  // A folder, its subfolder and a file inside are registered from the outside in, so deletion has
  // to cope with entries that may have gone along with their parent.
  EXPECT_TRUE(RegisterTempFile(sub));
  EXPECT_TRUE(RegisterTempFile(inner));
  EXPECT_TRUE(RegisterTempFile(inner + "/f.txt"));
  EXPECT_TRUE(RegisterTempFile(temp + "/log.txt"));
  EXPECT_FALSE(RegisterTempFile(outside));
  // This path begins with the temporary folder's text but leads out of it through "..", so
  // comparing prefixes would not be enough. The folder itself is refused as well.
  EXPECT_FALSE(RegisterTempFile(temp + "/../escape.txt"));
  EXPECT_FALSE(RegisterTempFile(temp));
  DeleteRegisteredTempFiles();
  EXPECT_FALSE(FileExists(sub));
  EXPECT_FALSE(FileExists(temp + "/log.txt"));
  EXPECT_TRUE(FileExists(outside));
  EXPECT_TRUE(RegisteredTempFiles().empty());
}

TEST(AppFolders, JournalPathSkipsAJournalInUseAndRemovesStaleOnes) {
  kvn::test::ShellEnvironment env;
  const std::string first = GetJournalFolderPath("undoredo_0000.kvj");
  const std::string second = GetJournalFolderPath("undoredo_0001.kvj");
  const std::string third = GetJournalFolderPath("undoredo_0002.kvj");
  // 0000 is held by a running process; 0002 was left by an ended one.
  const int held = ::open(first.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  // A flock lock belongs to the open file, not to the process, so another open of the same file
  // finds it locked even from within this test. The descriptor must stay open until the checks are
  // done, as closing it frees the lock.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  std::ofstream(second) << "";
  std::ofstream(third) << "";
  // 0001 exists but is free: it is chosen, and the stale 0002 goes.
  EXPECT_EQ(MakeJournalPath(), second);
  EXPECT_TRUE(FileExists(first));
  EXPECT_FALSE(FileExists(third));
  ::close(held);
  ::unlink(first.c_str());
  ::unlink(second.c_str());
}

TEST(AppFolders, SettingsAccessors) {
  kvn::test::ShellEnvironment env;
  const std::string file = env.Root() + "/last.kvn4";
  EXPECT_EQ(ReadLastUsedFile(), "");
  ASSERT_TRUE(WriteLastUsedFile(file));
  EXPECT_EQ(ReadLastUsedFile(), "");  // named but missing
  std::ofstream(file) << "x";
  EXPECT_EQ(ReadLastUsedFile(), file);
  ASSERT_TRUE(WriteAttachmentsFolder("/some/where"));
  EXPECT_EQ(ReadAttachmentsFolder(), "/some/where");
  EXPECT_EQ(GetUserTimelinesFolder(false), "");
  EXPECT_EQ(GetUserTimelinesFolder(true), env.Root() + "/home/Documents/My Timelines/");
}
