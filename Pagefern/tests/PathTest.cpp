// The writer's paths: split, composed with "/", the tile folder added,
// relative tile paths, and names too long for the file system refused
// rather than cut.
#include <gtest/gtest.h>

#include <filesystem>

#include "Pagefern/Path.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Penrune/CGdiPlus.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "testsupport/ScratchFolder.h"

using Pagefern::Path;

// Both slashes separate folders, and a doubled one inside the path counts once. At the start, a
// double backslash is kept as an empty first folder, so that a share composes back to "//server".
// The extension begins at the last dot, which leaves "report.v2" as a name. A rooted path without
// a drive and a relative one both have an empty drive; only AsString tells them apart.
TEST(PagePath, SplitsAndComposesBack) {
  struct Case {
    const char* in;
    const char* drive;
    std::vector<std::string> folders;
    const char* name;
    const char* extension;
    const char* out;
  } cases[] = {
      {"C:\\Users\\ann\\chart.html", "C:", {"Users", "ann"}, "chart", "html", "C:/Users/ann/chart.html"},
      {"/home/ann/chart.html", "", {"home", "ann"}, "chart", "html", "/home/ann/chart.html"},
      {"\\\\server\\share\\chart.html", "", {"", "server", "share"}, "chart", "html", "//server/share/chart.html"},
      {"C:\\a//b\\c.html", "C:", {"a", "b"}, "c", "html", "C:/a/b/c.html"},
      {"out/report.v2.htm", "", {"out"}, "report.v2", "htm", "out/report.v2.htm"},
      {"chart", "", {}, "chart", "", "chart"},
      {"/Ünïcødé folder/日本.html", "", {"Ünïcødé folder"}, "日本", "html", "/Ünïcødé folder/日本.html"},
  };
  for (const Case& c : cases) {
    Path p(c.in);
    EXPECT_EQ(p.GetDrive(), c.drive) << c.in;
    EXPECT_EQ(p.getFolderList(), c.folders) << c.in;
    EXPECT_EQ(p.GetFilename(), c.name) << c.in;
    EXPECT_EQ(p.GetFileExtension(), c.extension) << c.in;
    EXPECT_EQ(p.AsString(), c.out) << c.in;
  }
}

TEST(PagePath, TileFolderAndRelativeTilePaths) {
  Path p("C:\\Users\\ann\\chart.html");
  p.InsertFilesSubfolder();
  EXPECT_EQ(p.GetBasePath(), "C:/Users/ann/chart_files/");
  p.SetFilename("chart1");
  p.SetFileExtension("jpg");
  // The argument is how many of the innermost folders to keep. A number beyond the depth, such as
  // 99, keeps them all, but the drive and the leading slash still go.
  EXPECT_EQ(p.GetRelativePath(1), "chart_files/chart1.jpg");
  EXPECT_EQ(p.GetRelativePath(0), "chart1.jpg");
  EXPECT_EQ(p.GetRelativePath(99), "Users/ann/chart_files/chart1.jpg");
  p.InsertFolder("first", 0);
  // An index past the end appends the folder.
  p.InsertFolder("last", 42);
  EXPECT_EQ(p.AsString(), "C:/first/Users/ann/chart_files/last/chart1.jpg");

  // The folder argument is split at either slash, just like a whole path.
  Path four("d", "x\\y", "n", "e");
  EXPECT_EQ(four.AsString(), "d/x/y/n.e") << "a drive of its own makes the path rooted";
  Path relative(nullptr, "x/y", "n", "e");
  EXPECT_EQ(relative.AsString(), "x/y/n.e");
}

TEST(PagePath, MakeFolderCreatesOnlyTheInnermostLevel) {
  kvn::test::ScratchFolder scratch("path");
  Path inner((scratch.path() + "/page.html").c_str());
  inner.InsertFilesSubfolder();
  inner.MakeFolder();
  EXPECT_TRUE(std::filesystem::is_directory(scratch.file("page_files")));
  inner.MakeFolder();  // already there: nothing happens
  // Neither a nor b exists, so b cannot be made inside a; the call returns quietly and creates
  // nothing.
  Path deep((scratch.path() + "/a/b/page.html").c_str());
  deep.MakeFolder();
  EXPECT_FALSE(std::filesystem::exists(scratch.file("a")));
}

TEST(PagePath, LongNamesAreKeptWholeAndRefusedWhenTooLong) {
  const std::string longName(300, 'n');
  Path p(("/tmp/" + longName + ".html").c_str());
  EXPECT_EQ(p.GetFilename(), longName) << "never cut";
  EXPECT_FALSE(p.Fits());
  // 250 + 5 characters of ".html" make 255 bytes, the longest name that fits.
  Path fits(("/tmp/" + std::string(250, 'n') + ".html").c_str());
  EXPECT_TRUE(fits.Fits());
  std::string deep = "/";
  // Each folder name is short enough by itself; the whole path, at 4,847 bytes, is what gets
  // refused.
  for (int i = 0; i < 40; ++i) deep += std::string(120, 'd') + "/";
  EXPECT_FALSE(Path((deep + "x.html").c_str()).Fits());
}
