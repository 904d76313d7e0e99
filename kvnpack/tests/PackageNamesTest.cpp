// Names into and out of packages: relative "/" names in, last parts out,
// and the check that an output path stays in its folder.
#include <gtest/gtest.h>

#include "kvnpack/PackageNames.h"

using namespace kvnpack;

TEST(PackageNames, StoredNamesAreRelativeToTheTimelineWithSlashes) {
  struct Case {
    const char* file;
    const char* main;
    const char* stored;
  } cases[] = {
      {"/home/ann/docs/pictures/map.jpg", "/home/ann/docs/t.kvn4", "pictures/map.jpg"},
      {"/home/ann/Pictures/a.jpg", "/home/ann/Docs/t.kvn4", "Pictures/a.jpg"},
      {"/tmp/x.jpg", "/home/ann/t.kvn4", "tmp/x.jpg"},
      {"C:\\Pictures\\a.jpg", "C:\\Docs\\t.kvn4", "Pictures/a.jpg"},
      {"D:\\Other\\b.jpg", "C:\\Docs\\t.kvn4", "Other/b.jpg"},
      {"\\\\server\\share\\c.doc", "C:\\Docs\\t.kvn4", "server/share/c.doc"},
      {"/home/ann/docs/../secret/x.txt", "/home/ann/docs/t.kvn4", "secret/x.txt"},
      {"/home/ann/docs/my notes/Ünïcødé 日本.txt", "/home/ann/docs/t.kvn4", "my notes/Ünïcødé 日本.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredNameFor(c.file, c.main), c.stored) << c.file;
}

TEST(PackageNames, LastPartOfHostileNames) {
  struct Case {
    const char* name;
    const char* last;
  } cases[] = {
      {"pictures/map.jpg", "map.jpg"}, {"../../etc/passwd", "passwd"}, {"/etc/passwd", "passwd"},
      {"..\\..\\evil.txt", "evil.txt"}, {"C:\\Windows\\evil.dll", "evil.dll"}, {"C:evil.txt", "evil.txt"},
      {"..", ""},                      {"a/..", ""},                       {"dir/", ""},
      {"", ""},                        {"x/.", ""},                        {"blank name.txt", "blank name.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(LastNamePart(c.name), c.last) << c.name;
}

TEST(PackageNames, InsideFolderIsLexicalAndStrict) {
  struct Case {
    const char* path;
    bool inside;
  } cases[] = {
      {"/t/out/a.jpg", true},   {"/t/out/sub/a.jpg", true}, {"/t/out", false},       {"/t/out/", false},
      {"/t/outer/a.jpg", false}, {"/t/out/../a.jpg", false}, {"/t/out/./a.jpg", false}, {"/t/out/a\\..\\b", false},
      {"/t/a.jpg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsInsideFolder(c.path, "/t/out"), c.inside) << c.path;
  EXPECT_TRUE(IsInsideFolder("/t/out/a", "/t/out/"));
}

TEST(PackageNames, ExtensionsOfTheLastPart) {
  EXPECT_EQ(ExtensionOf("/a.b/theme.thm4"), ".thm4");
  EXPECT_EQ(ExtensionOf("/a.b/theme"), "");
  EXPECT_EQ(ExtensionOf("C:\\x.y\\t"), "");
  EXPECT_EQ(ExtensionOf(".hidden"), "");
}
