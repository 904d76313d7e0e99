// Paths stored relative to the data file, and how far finding their files
// may reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kvnlib/datafile/RelativePaths.h"
#include "testsupport/ScratchFolder.h"

using namespace kvn::datafile;
namespace fs = std::filesystem;

namespace {

// Checks stored paths in three stages: splitting text into components, resolving a path against
// the data file's folder, and finding the file on disk. The first two work on text alone, so
// Windows and POSIX forms can be tested on one platform. The last needs real folders, which the
// fixture builds in a scratch folder. Components turns the splitter's start and length pairs back
// into text for easy comparison.
std::vector<std::string> Components(std::string_view path) {
  std::vector<std::string> out;
  for (const PathComponent& c : SplitPathComponents(path)) out.emplace_back(path.substr(c.start, c.length));
  return out;
}

TEST(RelativePaths, SplitterTakesEitherSeparatorAndRunsOfThem) {
  struct Case {
    const char* path;
    std::vector<std::string> expected;
  };
  // Leading separators vanish, but a trailing one leaves an empty last component, which marks a
  // path that names a folder. An empty path or one of separators alone still gives a single empty
  // component.
  const Case cases[] = {
      {"C:\\docs\\plan.kvn", {"C:", "docs", "plan.kvn"}},
      {"\\\\srv\\share/a.png", {"srv", "share", "a.png"}},
      {"a//b\\/c", {"a", "b", "c"}},
      {"a\\", {"a", ""}},
      {"", {""}},
      {"///", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Components(c.path), c.expected) << c.path;
  const auto parts = SplitPathComponents("x\\yz");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].start, 2u) << "a component starts where its text starts in the path";
}

TEST(RelativePaths, StoredPathsResolveAgainstTheDataFilesFolder) {
  struct Case {
    const char* base;
    const char* relative;
    const char* expected;
  };
  // The base loses its file name first, then each ".." removes one more folder: from /home/u/t,
  // two steps up and then x give /home/x. Only a path that begins with a dot component uses the
  // base. Results have forward slashes, with a leading one unless they start with a drive.
  const Case cases[] = {
      {"C:\\docs\\plan.kvn", ".\\img\\a.png", "C:/docs/img/a.png"},
      {"C:\\docs\\plan.kvn", ".\\a.png", "C:/docs/a.png"},
      {"C:\\docs\\plan.kvn", "..\\a.png", "C:/a.png"},
      {"C:\\docs\\plan.kvn", "D:\\pics\\a.png", "D:/pics/a.png"},
      {"C:\\docs\\plan.kvn", "\\\\srv\\share\\a.png", "/srv/share/a.png"},
      {"C:\\docs\\plan.kvn", "C:\\x\\y\\..\\a.png", "C:/x/a.png"},
      {"C:\\docs\\plan.kvn", "a.png", "/a.png"},  // no dot component: taken as absolute
      {"\\\\srv\\share\\plan.kvn", ".\\a.png", "/srv/share/a.png"},
      {"/home/u/t/plan.kvn", "./img/a.png", "/home/u/t/img/a.png"},
      {"/home/u/t/plan.kvn", "../../x/./a.png", "/home/x/a.png"},
      {"/home/u/t/plan.kvn", ".\\img\\..\\..\\a.png", "/home/u/a.png"},
      {"/home/u/t/plan.kvn", "x\\..", ""},  // steps back to where it began: no file
      // No result: an empty path, a folder, a climb above everything.
      {"C:\\docs\\plan.kvn", "", ""},
      {"C:\\docs\\plan.kvn", ".\\img\\", ""},
      {"C:\\docs\\plan.kvn", "..\\..\\a.png", ""},
      {"/t/plan.kvn", "..\\..\\a.png", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeAbsolutePath(c.base, c.relative), c.expected) << c.base << " + " << c.relative;

  // The name alone is as long as the limit, so the folder in front takes the result over it. The
  // first 100 characters of the same name resolve normally.
  const std::string longName(kMaxResolvedPath, 'n');
  EXPECT_EQ(MakeAbsolutePath("/t/plan.kvn", ".\\" + longName), "") << "too long for a path: no result";
  EXPECT_EQ(MakeAbsolutePath("/t/plan.kvn", ".\\" + longName.substr(0, 100)), "/t/" + longName.substr(0, 100));
}

class LocateStoredFileTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_{"paths"};
  fs::path root = scratch_.path();
  fs::path docs = root / "docs";
  fs::path dataFile = docs / "plan.kvn";

  // The data file itself is not created: finding stored files needs only its path. The folders
  // come first because opening an ofstream does not create them.
  void SetUp() override {
    fs::create_directories(docs / "img");
    fs::create_directories(root / "private");
    fs::create_directories(root / "shared");
    Touch(docs / "img" / "a.png");
    Touch(docs / "b.png");
    Touch(root / "private" / "secret.png");
    Touch(root / "shared" / "c.png");
  }
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
};

TEST_F(LocateStoredFileTest, FindsFilesOnlyInsideTheDataFilesFolderOrByNameInNamedFolders) {
  struct Case {
    std::string stored;
    std::string expected;  // relative to root; empty: none
  };
  // The private folder exists but is not among the named folders, so secret.png is not found by
  // path or by name. b.png is found from a foreign path because its name exists beside the data
  // file.
  const Case cases[] = {
      {".\\img\\a.png", "docs/img/a.png"},
      {"./b.png", "docs/b.png"},
      // Outside the data file's folder: only the name is looked for there.
      {"..\\private\\secret.png", ""},
      {(root / "private" / "secret.png").string(), ""},
      {"..\\elsewhere\\b.png", "docs/b.png"},
      {"D:\\old\\machine\\b.png", "docs/b.png"},
      {"..\\shared\\c.png", "shared/c.png"},  // by name in a named folder
      {".\\img", ""},                        // a folder is not a file
      {"..", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string found = LocateStoredFile(dataFile.string(), c.stored, {(root / "shared").string()});
    // An empty expectation is handled apart, since joining it to root would give a folder path and
    // not an empty string.
    EXPECT_EQ(found, c.expected.empty() ? "" : (root / c.expected).string()) << c.stored;
  }
}

TEST_F(LocateStoredFileTest, LinksOutOfTheFolderDoNotCountAsInside) {
  std::error_code error;
  // The overload with an error code reports failure without throwing, so the test can be skipped
  // where links cannot be made.
  fs::create_directory_symlink(root / "private", docs / "door", error);
  if (error) GTEST_SKIP() << "no symbolic links here";
  EXPECT_TRUE(IsInsideFolder(docs.string(), (docs / "img" / "a.png").string()));
  // By its text this path lies under docs, but the link leads to private, so the answer has to
  // come from the resolved location.
  EXPECT_FALSE(IsInsideFolder(docs.string(), (docs / "door" / "secret.png").string()));
  EXPECT_EQ(LocateStoredFile(dataFile.string(), ".\\door\\secret.png"), "");
  EXPECT_FALSE(IsInsideFolder("relative", (docs / "b.png").string()));
  EXPECT_FALSE(IsInsideFolder((docs / "img").string(), (docs / "imgx").string())) << "whole components only";
}

}  // namespace
