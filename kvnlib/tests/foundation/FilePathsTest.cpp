/*
 * Tests path helpers of two kinds. Some work on text alone: relative paths, the cache names made
 * from a CRC of them, and trimming of trailing characters. Others touch the disk: existence, the
 * directory test, removal and the temporary folder, tried on real files and folders. The forms
 * that fill a caller's buffer refuse a result that does not fit: TrimTrailingChar throws, the
 * others answer false and leave an empty string.
 */
#include "kvnlib/foundation/FilePaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "kvnlib/foundation/Crc32.h"
#include "kvnlib/tests/foundation/FileBytes.h"
#include "platform/win/TempFolder.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;

TEST(FilePaths, RelativePath) {
  struct Case {
    const char* path;
    const char* base;
    const char* relative;
  } cases[] = {
      {"C:\\Data\\Pics\\a.png", "C:\\Data\\", "Pics\\a.png"},
      {"C:\\Data\\Pics\\a.png", "C:/Data/", "Pics\\a.png"},  // "/" and "\" match
      {"/home/u/doc/pics/a.png", "/home/u/doc/", "pics/a.png"},
      {"C:\\Data\\Pics\\a.png", "C:\\Data", "Data\\Pics\\a.png"},  // base without its separator
      {"C:\\Data\\a.png", "c:\\data\\", "C:\\Data\\a.png"},        // case matters: nothing shared
      {"D:\\x.png", "C:\\Data\\", "D:\\x.png"},
      {"a/", "a/", "a/"},  // the walk stops before the path's last character
      {"", "C:\\", ""},
  };
  // The path is cut after the last separator that both strings share. "C:\Data" matches seven
  // characters, but the last separator among them is the one after "C:", so "Data\" stays in the
  // result.
  for (const auto& c : cases) EXPECT_EQ(GetRelativePath(c.path, c.base), c.relative) << c.path << " | " << c.base;

  // The result has 10 characters, so 11 bytes just hold it with its NUL and 10 do not.
  char buffer[11];
  EXPECT_TRUE(GetRelativePath("C:\\Data\\Pics\\a.png", "C:\\Data\\", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "Pics\\a.png");
  char small[10];
  EXPECT_FALSE(GetRelativePath("C:\\Data\\Pics\\a.png", "C:\\Data\\", small, sizeof small));
  EXPECT_STREQ(small, "");  // refused, not cut
}

TEST(FilePaths, CacheFileNameIsCrcOfRelativePathPlusExtension) {
  char expected[16];
  // %lx pads nothing, so a CRC with leading zeros gives a shorter name. The 10 is the length of
  // "Pics\a.png".
  std::snprintf(expected, sizeof expected, "%lx.png", static_cast<unsigned long>(Crc32("Pics\\a.png", 10)));
  EXPECT_EQ(MakeCacheFileName("C:\\Data\\Pics\\a.png", "C:\\Data\\"), expected);
  // Another base with the same relative path gives the same name, so names stay good when the
  // whole folder moves.
  EXPECT_EQ(MakeCacheFileName("E:\\Other\\Place\\Pics\\a.png", "E:\\Other\\Place\\"), expected);

  char buffer[32];
  EXPECT_TRUE(MakeCacheFileName("C:\\Data\\Pics\\a.png", "C:/Data/", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, expected);
  EXPECT_FALSE(MakeCacheFileName("C:\\Data\\Pics\\a.png", "C:/Data/", buffer, 5));
  EXPECT_STREQ(buffer, "");

  std::snprintf(expected, sizeof expected, "%lx", static_cast<unsigned long>(Crc32("123456789", 9)));
  // The standard CRC-32 check value, a fixed number that would expose a change in Crc32 itself;
  // the comparisons above use Crc32 on both sides and could not.
  EXPECT_EQ(MakeCacheFileName("/x/123456789", "/x/"), "cbf43926");
}

TEST(FilePaths, CacheExtensionComesFromLastComponentOnly) {
  struct Case {
    const char* path;
    const char* extension;
  } cases[] = {
      {"Pics\\a.png", ".png"},
      {"a.tar.GZ2", ".GZ2"},
      {"v1.2\\readme", ""},  // the dot is in a folder name
      {"v1.2/readme", ""},
      {"docs.d/x", ""},
      {"note.", ""},
      {"noext", ""},
      {"a.p-g", ""},     // letters and digits only
      {"a.png ", ""},
      {".hidden", ".hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(CacheFileExtension(c.path), c.extension) << c.path;
  // The dot in "v1.2" must not bring an extension into the name, which is then bare hex digits.
  EXPECT_EQ(MakeCacheFileName("C:\\Data\\v1.2\\readme", "C:\\Data\\").find('.'), std::string::npos);
}

TEST(FilePaths, TrimTrailingCharRefusesToCut) {
  char buffer[8];
  EXPECT_TRUE(TrimTrailingChar('\\', "abc\\\\", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "abc");
  // False means that nothing was trimmed, not that the call failed, so a text too long for the
  // buffer is reported by an exception instead.
  EXPECT_FALSE(TrimTrailingChar('\\', "abc", buffer, sizeof buffer));
  EXPECT_FALSE(TrimTrailingChar('/', "/", buffer, sizeof buffer));  // never the first byte
  EXPECT_STREQ(buffer, "/");
  try {
    TrimTrailingChar('\\', "abcdefghij", buffer, sizeof buffer);
    FAIL() << "cut silently";
  } catch (const CReadWriteException& e) {
    EXPECT_EQ(e.GetError(), ENAMETOOLONG);
  }
  EXPECT_EQ(TrimTrailingSeparators("a/b/\\/"), "a/b");
  EXPECT_EQ(TrimTrailingSeparators("//"), "/");
}

TEST(FilePaths, ExistenceDirectoryTestAndRemoval) {
  const kvn::test::ScratchFolder scratch;
  const std::string dir = scratch.path();
  // Longer than the 258 characters the helpers once cut paths to.
  std::string deep = dir;
  // Six components of 51 characters add 306, while each name stays well under the usual limit of
  // 255 bytes for one component.
  for (int i = 0; i < 6; ++i) deep += "/" + std::string(50, char('a' + i));
  fs::create_directories(deep);
  const std::string file = deep + "/file.txt";
  WriteFileBytes(file, "x");
  ASSERT_GT(file.size(), 300u);

  EXPECT_TRUE(PathExists(file.c_str()));
  EXPECT_TRUE(PathExists((deep + "/").c_str()));
  EXPECT_TRUE(PathExists((deep + "\\").c_str()));
  EXPECT_FALSE(PathExists((deep + "/nothing").c_str()));
  EXPECT_TRUE(IsDirectoryPath((deep + "/").c_str()));
  EXPECT_FALSE(IsDirectoryPath(file.c_str()));
  // A missing path throws, since false would say that it exists and is not a folder.
  EXPECT_THROW(IsDirectoryPath((deep + "/nothing").c_str()), CReadWriteException);

  // A file named with a trailing separator is taken for a folder: the
  // removal fails and removes nothing else.
  EXPECT_THROW(CheckedRemovePath((file + "/").c_str()), CReadWriteException);
  EXPECT_TRUE(PathExists(file.c_str()));
  EXPECT_THROW(CheckedRemovePath(deep.c_str()), CReadWriteException);  // not empty
  CheckedRemovePath(file.c_str());
  EXPECT_FALSE(PathExists(file.c_str()));
  CheckedRemovePath((deep + "\\").c_str());
  EXPECT_FALSE(PathExists(deep.c_str()));
  // Removing what is already gone is an error, not a quiet success.
  EXPECT_THROW(CheckedRemovePath(file.c_str()), CReadWriteException);

  // A link to a folder is removed itself, never what it points to.
  const std::string target = dir + "/target";
  fs::create_directories(target);
  WriteFileBytes(target + "/inside", "y");
  const std::string link = dir + "/link";
  fs::create_directory_symlink(target, link);
  CheckedRemovePath(link.c_str());
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(PathExists((target + "/inside").c_str()));
}

TEST(FilePaths, TempFolderIsTheProcessPrivateFolder) {
  char buffer[4096];
  ASSERT_TRUE(GetTempFolder(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), kvn::PrivateTempFolder());
  struct stat st;
  ASSERT_EQ(stat(buffer, &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  char small[4];
  EXPECT_FALSE(GetTempFolder(small, sizeof small));
  EXPECT_STREQ(small, "");
}
