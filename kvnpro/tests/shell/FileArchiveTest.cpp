// The backup a document keeps of the file it read or last saved.
#include "kvnpro/shell/FileArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"
#include "testsupport/ScratchFolder.h"

namespace {

std::string FileArchiveBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void FileArchiveWrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

TEST(FileArchive, RestoresTheFileAsBackedUpAndAFailedBackupKeepsThePreviousOne) {
  kvn::test::ShellEnvironment env;
  kvn::test::ScratchFolder scratch("archive");
  const std::string timeline = scratch.file("plan.kvn4");
  FileArchiveWrite(timeline, std::string("first version\0with a nul", 24));
  kvn::shell::FileArchive archive;
  ASSERT_TRUE(archive.Backup(timeline)) << archive.GetErrorText();
  const std::string backup = archive.GetBackupPath();
  EXPECT_EQ(backup.rfind(kvn::shell::GetAppTempFolder(), 0), 0u) << backup;
  EXPECT_EQ(FileArchiveBytes(backup), std::string("first version\0with a nul", 24));

  // The file is gone: backing it up fails and leaves the backup of the
  // first version whole, with nothing beside it; restoring brings it back.
  std::filesystem::remove(timeline);
  EXPECT_FALSE(archive.Backup(timeline));
  EXPECT_FALSE(archive.GetErrorText().empty());
  EXPECT_EQ(FileArchiveBytes(backup), std::string("first version\0with a nul", 24));
  EXPECT_FALSE(std::filesystem::exists(backup + ".part"));
  ASSERT_TRUE(archive.Restore()) << archive.GetErrorText();
  EXPECT_EQ(FileArchiveBytes(timeline), std::string("first version\0with a nul", 24));

  // Backing up the same file again replaces the backup's content.
  FileArchiveWrite(timeline, "third version");
  ASSERT_TRUE(archive.Backup(timeline)) << archive.GetErrorText();
  EXPECT_EQ(archive.GetBackupPath(), backup);
  EXPECT_EQ(FileArchiveBytes(backup), "third version");
  archive.Clear();
  EXPECT_FALSE(std::filesystem::exists(backup));
}
