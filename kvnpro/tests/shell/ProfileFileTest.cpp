/*
 * Checks how INI-style profile files are read and changed, through functions that take a path and
 * through the parsed ProfileDocument. Lookups ignore the case of names, take the first match and
 * give the caller's fallback for a missing entry or a file that cannot be loaded. A write changes
 * one key and keeps the other entries, replaces the file only when something differs, and on
 * failure leaves the old content in place. The first write also creates a lock file beside the
 * profile, which the failure tests need to have in place before they restrict writing.
 */
#include "kvnpro/shell/ProfileFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "kvnlib/foundation/CReadWriteException.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/ScratchFolder.h"
#include "kvnpro/tests/shell/WriteLimit.h"

using namespace kvn::shell;

namespace {

std::string ReadProfileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes directly, without the profile functions, so a test can set up duplicates, odd line ends
// or bad bytes, and no lock file is made yet.
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace

TEST(ProfileFile, ReadsByTheProfileRules) {
  kvn::test::ScratchFolder dir("profile");
  const std::string ini = dir.file("a.ini");
  // The first lines end in CR LF and the last two in LF alone, so both endings have to parse
  // within one file.
  WriteAll(ini,
           "; comment\r\n[App]\r\n  ver = 19 \r\nName=\"quoted value\"\r\nname=second\r\nnum=12abc\r\nneg=-7\r\n"
           "text=abc\r\nempty=\r\n[APP]\r\nver=99\r\n[Other]\nver=3\n");
  struct Case {
    const char* section;
    const char* key;
    std::string text;
    long number;
  } cases[] = {
      {"APP", "VER", "19", 19},             // case-blind names, blanks trimmed, first section wins
      {"app", "name", "quoted value", 0},   // quotes dropped, first key wins
      {"APP", "NUM", "12abc", 12},          // leading number
      {"APP", "NEG", "-7", -7},
      {"APP", "TEXT", "abc", 0},            // not a number reads as 0
      {"APP", "EMPTY", "", 555},            // empty reads as the fallback number
      {"APP", "MISSING", "dflt", 555},
      {"OTHER", "VER", "3", 3},
      {"NOSECTION", "VER", "dflt", 555},
  };
  for (const Case& c : cases) {
    // An entry that is present but empty gives empty text, not "dflt"; only a missing key or
    // section gives the text fallback.
    EXPECT_EQ(GetProfileString(ini, c.section, c.key, "dflt"), c.text == "" ? "" : c.text) << c.key;
    EXPECT_EQ(GetProfileInt(ini, c.section, c.key, 555), c.number) << c.section << "/" << c.key;
  }
}

TEST(ProfileFile, WritesInPlaceOfTheFirstInstanceAndDropsDuplicates) {
  kvn::test::ScratchFolder dir("profile");
  const std::string ini = dir.file("b.ini");
  WriteAll(ini, "[APP]\nA=1\nB=2\nA=3\n\n[GRID]\nX=1\n");
  ASSERT_TRUE(WriteProfileString(ini, "app", "a", "new"));
  ASSERT_TRUE(WriteProfileString(ini, "APP", "C", "added"));
  ASSERT_TRUE(WriteProfileInt(ini, "NEW", "K", -4));
  // The first A keeps its place and its spelling although "a" was asked for, and A=3 is gone. C
  // goes straight after B, ahead of the blank line that closes the section, and the new section is
  // appended after a blank line of its own.
  EXPECT_EQ(ReadProfileText(ini), "[APP]\nA=new\nB=2\nC=added\n\n[GRID]\nX=1\n\n[NEW]\nK=-4\n");
  EXPECT_EQ(GetProfileInt(ini, "NEW", "K", 0), -4);
}

TEST(ProfileFile, AWriteThatChangesNothingLeavesTheFileAlone) {
  kvn::test::ScratchFolder dir("profile");
  const std::string ini = dir.file("same.ini");
  WriteAll(ini, "[APP]\nVER=20\nA=1\nA=2\n");
  // A rewrite puts a new file in place of the old one, so a changed inode shows that the file was
  // written and an equal one that it was left alone.
  auto inode = [&] {
    struct stat st {};
    ::stat(ini.c_str(), &st);
    return st.st_ino;
  };
  // A duplicate to drop is a change; once dropped, the same value is none.
  const auto first = inode();
  ASSERT_TRUE(WriteProfileInt(ini, "APP", "A", 1));
  EXPECT_EQ(ReadProfileText(ini), "[APP]\nVER=20\nA=1\n");
  const auto second = inode();
  EXPECT_NE(second, first);
  ASSERT_TRUE(WriteProfileInt(ini, "APP", "VER", 20));
  EXPECT_EQ(inode(), second);  // not rewritten
  ASSERT_TRUE(WriteProfileInt(ini, "APP", "VER", 21));
  EXPECT_NE(inode(), second);
  EXPECT_EQ(GetProfileInt(ini, "APP", "VER", 0), 21);
  // A missing file is made even for an empty change.
  const std::string fresh = dir.file("fresh.ini");
  ASSERT_TRUE(WriteProfileString(fresh, "APP", "K", "v"));
  EXPECT_EQ(GetProfileString(fresh, "APP", "K", ""), "v");
}

TEST(ProfileFile, RemovesKeysAndSections) {
  ProfileDocument doc;
  doc.Parse("[A]\nx=1\ny=2\nx=3\n[B]\nz=1\n");
  // One call removes both x entries, x=1 and x=3, so the second call finds nothing and returns
  // false.
  EXPECT_TRUE(doc.RemoveKey("a", "X"));
  EXPECT_FALSE(doc.RemoveKey("a", "X"));
  EXPECT_EQ(doc.Keys("A"), std::vector<std::string>{"y"});
  EXPECT_TRUE(doc.RemoveSection("b"));
  EXPECT_EQ(doc.Sections(), std::vector<std::string>{"A"});
  // A value with a line break cannot split its entry.
  doc.Set("A", "y", "two\nlines");
  EXPECT_EQ(doc.Get("A", "y").value(), "two lines");
}

TEST(ProfileFile, AFailedWriteLeavesTheOldFileWhole) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  kvn::test::ScratchFolder dir("profile");
  const std::string folder = dir.file("ro");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string ini = folder + "/c.ini";
  WriteAll(ini, "[APP]\nA=1\n");
  // The lock file must exist before the folder becomes read-only.
  ASSERT_TRUE(WriteProfileString(ini, "APP", "A", "2"));
  // Without write permission on the folder no new file can be created in it, though c.ini itself
  // could still be opened for writing. The mode is restored before the check so that the scratch
  // folder can be cleaned up.
  ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
  EXPECT_FALSE(WriteProfileString(ini, "APP", "A", "3"));
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(ReadProfileText(ini), "[APP]\nA=2\n");
}

TEST(ProfileFile, AWriteStoppedByAFullDiskLeavesTheOldFileWhole) {
  kvn::test::ScratchFolder dir("profile");
  const std::string ini = dir.file("full.ini");
  WriteAll(ini, "[APP]\nA=1\n");
  ASSERT_TRUE(WriteProfileString(ini, "APP", "B", "2"));  // makes the lock file
  // The value of 4096 characters cannot fit under the limit of 64, while the old content is only
  // 14 bytes long.
  const bool written = kvn::test::RunWithFileSizeLimit(
      64, [&] { return WriteProfileString(ini, "APP", "C", std::string(4096, 'x')); });
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadProfileText(ini), "[APP]\nA=1\nB=2\n");
  // No half-written file is left beside it.
  std::size_t files = 0;
  // Each comparison adds 1 for a name other than the lock file's, so a total of 1 means that only
  // full.ini is there.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.path().filename() != "full.ini.lock";
  EXPECT_EQ(files, 1u);
}

// Each write has to load the file, change it and store it as one step; otherwise a thread could
// store a copy that lacks a key another had just added.
TEST(ProfileFile, ConcurrentWritersLoseNoKey) {
  kvn::test::ScratchFolder dir("profile");
  const std::string ini = dir.file("d.ini");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing it. It gives each
    // thread its own keys, K0 to K24, K100 to K124 and so on, 4 times 25 or 100 in all.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) WriteProfileInt(ini, "APP", "K" + std::to_string(t * 100 + i), i);
    });
  }
  for (auto& th : threads) th.join();
  const ProfileDocument doc = LoadProfile(ini);
  EXPECT_EQ(doc.Keys("APP").size(), 100u);
}

TEST(ProfileFile, OversizedOrNonUtf8Files) {
  kvn::test::ScratchFolder dir("profile");
  const std::string big = dir.file("big.ini");
  WriteAll(big, "[APP]\nA=" + std::string(ProfileDocument::kMaxFileBytes + 10, 'x') + "\n");
  // Loading reports an oversized file by throwing, whereas the lookup by path turns the same
  // failure into the fallback.
  EXPECT_THROW(LoadProfile(big), CReadWriteException);
  EXPECT_EQ(GetProfileString(big, "APP", "A", "fallback"), "fallback");
  const std::string latin = dir.file("latin.ini");
  // The single byte E9 is not valid UTF-8 here, so it is taken as a Latin character and comes back
  // as the two bytes C3 A9.
  WriteAll(latin, "[APP]\nNAME=caf\xe9\n");
  EXPECT_EQ(GetProfileString(latin, "APP", "NAME", ""), "caf\xc3\xa9");
  EXPECT_EQ(GetProfileString(dir.file("missing.ini"), "APP", "A", "none"), "none");
}
