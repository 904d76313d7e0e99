// Names into and out of packages: relative "/" names in, last parts out,
// and the check that an output path stays in its folder.
#include <gtest/gtest.h>

#include "kvnpack/PackageNames.h"

#include <filesystem>
#include <string>

#include "testsupport/ScratchFolder.h"

using namespace kvnpack;

// A name starts after the last separator both paths share: "/home/ann/docs/../secret/x.txt" is
// first normalised to "/home/ann/secret/x.txt", shares "/home/ann/" with the timeline and leaves
// "secret/x.txt". With nothing useful in common, only the root, drive or leading backslashes go.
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

// A timeline given by a path relative to the working folder: its
// attachments' names are relative to where it lies, never their whole path.
TEST(PackageNames, ARelativeTimelinePathKeepsTheSharersFoldersOut) {
  kvn::test::ScratchFolder root("names");
  const std::filesystem::path docs = std::filesystem::path(root.path()) / "docs";
  std::filesystem::create_directories(docs);
  const std::filesystem::path before = std::filesystem::current_path();
  // Relative paths are resolved against the working folder, which belongs to the whole process;
  // the old one is saved above and put back at the end so that later tests are not affected.
  std::filesystem::current_path(docs);
  struct Case {
    std::string file;
    std::string main;
    const char* stored;
  } cases[] = {
      {"pictures/map.jpg", "t.kvn4", "pictures/map.jpg"},
      {"./pictures/map.jpg", "./t.kvn4", "pictures/map.jpg"},
      {(docs / "pictures/map.jpg").string(), "t.kvn4", "pictures/map.jpg"},
      {root.path() + "/elsewhere/sound.wav", "t.kvn4", "elsewhere/sound.wav"},
      {"../elsewhere/sound.wav", "t.kvn4", "elsewhere/sound.wav"},
      {"pictures/map.jpg", (docs / "t.kvn4").string(), "pictures/map.jpg"},
  };
  // Relative and absolute forms are mixed on both sides and must give the same names. From docs,
  // "../elsewhere/sound.wav" resolves to a folder beside docs, so the shared part ends at the
  // scratch root.
  for (const Case& c : cases) {
    EXPECT_EQ(StoredNameFor(c.file, c.main), c.stored) << c.file << " beside " << c.main;
  }
  std::filesystem::current_path(before);
}

// Only the text after the last separator of either kind counts, so climbing parts and roots vanish
// with the folders. Names ending in "/", "." or ".." leave nothing usable and give an empty
// result, which callers have to expect.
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

// "/t/outer/a.jpg" begins with the text "/t/out" but goes on with "e" where a "/" is required, so
// a matching prefix alone is not enough. A ".." is refused even where it might lead back inside,
// since nothing is resolved.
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
  // A trailing "/" on the folder is stripped before comparing and must not change the answer.
  EXPECT_TRUE(IsInsideFolder("/t/out/a", "/t/out/"));
}

// The dots in "/a.b/theme" and "C:\x.y\t" belong to folders, so the path has to be cut at the last
// separator before the dot is searched.
TEST(PackageNames, ExtensionsOfTheLastPart) {
  EXPECT_EQ(ExtensionOf("/a.b/theme.thm4"), ".thm4");
  EXPECT_EQ(ExtensionOf("/a.b/theme"), "");
  EXPECT_EQ(ExtensionOf("C:\\x.y\\t"), "");
  EXPECT_EQ(ExtensionOf(".hidden"), "");
}
