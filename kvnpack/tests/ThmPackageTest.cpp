// Theme packages: one theme per chart type, the comment that lists them,
// and taking the theme of the first wanted type out again.
#include <gtest/gtest.h>

#include "kvnpack/CPackage.h"
#include "kvnpack/CThmPackage.h"
#include "kvnpack/KvnPackStartup.h"
#include "kvnpack/PackStrings.h"
#include "kvnpack/tests/PackTestSupport.h"

using namespace kvnpack;
using namespace packtest;

namespace {

class ThmPackageTest : public ::testing::Test {
 protected:
  // The order of these members matters: root is built from scratch, and package from root.
  kvn::test::ScratchFolder scratch{"thm"};
  fs::path root = scratch.path();
  fs::path package = root / "themes.thms";

  // Writes a small file whose text follows from its name and returns its path. A repeated call
  // writes the same text again, so it also serves to name the expected path later in a test.
  fs::path Theme(const std::string& name) {
    fs::path p = root / "in" / (name + ".thm4");
    WriteFile(p, "theme " + name);
    return p;
  }
};

TEST_F(ThmPackageTest, PacksOneThemePerTypeWithItsComment) {
  CThmPackage pack;
  // A file that does not exist is still accepted here. It drops out when packing: the type gets no
  // entry, and the comment lists it with the count 0.
  EXPECT_EQ(pack.AddTheme("Vertical", (root / "in" / "missing.thm4").c_str()), 1u);
  EXPECT_EQ(pack.AddTheme("Flag", Theme("flag").c_str()), 1u);
  EXPECT_EQ(pack.AddTheme("Flag", Theme("other").c_str()), 0u) << "the first file of a type stays";
  EXPECT_EQ(pack.AddTheme("Bar", Theme("bar").c_str()), 1u);
  // The type becomes part of an entry name such as Flag_0.thm4 and a field of the comment, so
  // separators of the comment, path characters and line breaks are refused, as is an empty name.
  for (const char* bad : {"", "a:b", "a;b", "a/b", "..\\x", "x\ny"}) EXPECT_EQ(pack.AddTheme(bad, Theme("z").c_str()), 0u) << bad;
  WriteFile(package, "an older package");
  ASSERT_EQ(pack.Pack(package.c_str()), 0) << pack.ErrorText();
  // Entries come out sorted by type, not in the order of adding, which was Vertical, Flag, Bar.
  EXPECT_EQ(RunTool({"zipinfo", "-1", package.string()}).second, "Bar_0.thm4\nFlag_0.thm4\n");
  EXPECT_NE(RunTool({"unzip", "-l", package.string()}).second.find("THMP:1:1;Bar:1;Flag:1;Vertical:0"),
            std::string::npos);
  // The unreadable type keeps its key with an empty list, so at() finds it instead of throwing.
  EXPECT_EQ(pack.Packed().at("Vertical").size(), 0u);
  EXPECT_EQ(pack.Packed().at("Flag").at(0), Theme("flag").string());

  std::string comment, error;
  ASSERT_EQ(pack.GetComment(package.c_str(), comment, error), 0);
  EXPECT_EQ(comment, "THMP:1:1;Bar:1;Flag:1;Vertical:0");
}

TEST_F(ThmPackageTest, UnpacksTheFirstWantedTypeThatIsPresent) {
  // Flag has an entry in the archive but the count 0 in the comment. The comment decides, so the
  // first unpacking below passes over Flag and takes Vertical.
  MakeArchive(package, {{"Flag_0.thm4", "flag"}, {"Vertical_0.thm4", "vertical"}, {"MyBar_0.thm4", "mybar"}},
              "THMP:1:1;Flag:0;MyBar:1;Vertical:1");
  CThmPackage un;
  std::string error = "unchanged";
  const fs::path target = root / "chosen.thm4";
  ASSERT_EQ(un.UnPack(package.c_str(), target.c_str(), {"Flag", "Vertical"}, 0, error), 0) << error;
  EXPECT_EQ(ReadFile(target), "vertical");

  EXPECT_EQ(un.UnPack(package.c_str(), target.c_str(), {"Bar", "Timeline"}, 0, error), -1)
      << "Bar is only part of MyBar";
  // Finding none of the wanted types returns -1 without writing a message, so a caller cannot rely
  // on the error text alone to notice it. The successful call before it left the text alone too.
  EXPECT_EQ(error, "unchanged");
  EXPECT_EQ(un.UnPack(package.c_str(), target.c_str(), {}, 0, error), -1);
  ASSERT_EQ(un.UnPack(package.c_str(), target.c_str(), {"MyBar"}, 0, error), 0);
  EXPECT_EQ(ReadFile(target), "mybar");
}

TEST_F(ThmPackageTest, CommentsAreParsedByWholeNames) {
  std::map<std::string, long> counts;
  EXPECT_TRUE(CThmPackage::ParseComment("THMP:1:1;Bar:1;Flag:0", counts));
  // The leading THMP:1:1 is not counted as a type, and a type with the count 0 stays in the map.
  EXPECT_EQ(counts, (std::map<std::string, long>{{"Bar", 1}, {"Flag", 0}}));
  EXPECT_TRUE(CThmPackage::ParseComment("THMP:1:1", counts));
  // The map still held Bar and Flag from the call before, so an empty map shows that parsing
  // clears old counts first.
  EXPECT_TRUE(counts.empty());
  // Covers a missing header, a different number in the header, a count that is missing, not a
  // number or negative, a type name with path characters, and a comment of another form.
  for (const char* bad : {"", "THMP", "THMP:2:1;Bar:1", "THMP:1:1;Bar", "THMP:1:1;Bar:x", "THMP:1:1;../x:1",
                          "THMP:1:1;Bar:-1", "2 t.kvn4"})
    EXPECT_FALSE(CThmPackage::ParseComment(bad, counts)) << bad;
}

// Refuses without looking at the bytes, so a test can tell that UnPack asks the check and passes
// its reason on.
class RefuseAll final : public ThemeFileCheck {
 public:
  bool IsThemeFile(const std::string&, std::string& why) override {
    why = "not a theme";
    return false;
  }
};

TEST_F(ThmPackageTest, FailuresLeaveTheTargetAlone) {
  const fs::path target = root / "t.thm4";
  WriteFile(target, "old theme");
  CThmPackage un;
  std::string error;

  MakeArchive(package, {{"Flag_0.thm4", "flag"}}, "not a theme package");
  EXPECT_EQ(un.UnPack(package.c_str(), target.c_str(), {"Flag"}, 0, error), -1);
  EXPECT_EQ(error, FormatPackString(IDS_NOT_A_PACKAGE, package.string()));

  // The comment promises Flag, but the archive has no entry named Flag_0.thm4. The message has to
  // name the entry that was looked for.
  MakeArchive(package, {{"Other.thm4", "flag"}}, "THMP:1:1;Flag:1");
  EXPECT_EQ(un.UnPack(package.c_str(), target.c_str(), {"Flag"}, 0, error), -1);
  EXPECT_NE(error.find("Flag_0.thm4"), std::string::npos);

  // Comment and entry agree this time, which leaves the check as the sole cause of the failure.
  MakeArchive(package, {{"Flag_0.thm4", "flag"}}, "THMP:1:1;Flag:1");
  RefuseAll refuse;
  un.SetThemeFileCheck(&refuse);
  EXPECT_EQ(un.UnPack(package.c_str(), target.c_str(), {"Flag"}, 0, error), -1);
  EXPECT_NE(error.find("not a theme"), std::string::npos);
  // One look at the target covers the three failed calls above, since nothing rewrites it between
  // them.
  EXPECT_EQ(ReadFile(target), "old theme");

  // The check is handed over by address, and refuse, declared after un, is destroyed before it.
  // Clearing the pointer keeps un from holding on to it.
  un.SetThemeFileCheck(nullptr);
  std::string comment;
  EXPECT_NE(un.GetComment((root / "missing.thms").c_str(), comment, error), 0);
  EXPECT_EQ(error, FormatPackString(IDS_NOT_A_PACKAGE, (root / "missing.thms").string()));
  // A null path is answered with its own message, unlike a path that leads to no file.
  EXPECT_EQ(un.GetComment(nullptr, comment, error), -1);
  EXPECT_EQ(error, "Invalid Parameter");
}

TEST_F(ThmPackageTest, PackingOverAFolderOrWithNothingReadableFails) {
  const fs::path folder = root / "folder.thms";
  // Writing the file inside makes folder.thms a folder, so the package path is taken by something
  // that must not be replaced or emptied.
  WriteFile(folder / "keep", "kept");
  CThmPackage pack;
  pack.AddTheme("Flag", Theme("flag").c_str());
  EXPECT_NE(pack.Pack(folder.c_str()), 0);
  EXPECT_EQ(ReadFile(folder / "keep"), "kept");

  CThmPackage empty;
  // The one theme added cannot be read, so there is nothing to pack. Packing then fails with a
  // message, and the older package keeps its bytes.
  empty.AddTheme("Flag", (root / "missing.thm4").c_str());
  WriteFile(package, "old");
  EXPECT_NE(empty.Pack(package.c_str()), 0);
  EXPECT_FALSE(empty.ErrorText().empty());
  EXPECT_EQ(ReadFile(package), "old");
}

TEST(KvnPackStartup, AnswersTheModuleAndTheStringTable) {
  const KvnPackModule* m = KVNPACK_Startup();
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->name, "kvnpack");
  // Asking again gives the same module pointer, not a second module.
  EXPECT_EQ(KVNPACK_Startup(), m);
  EXPECT_EQ(LoadPackString(IDS_PRODUCT), "Kavelin");
  // An id without a string gives an empty text rather than a failure.
  EXPECT_EQ(LoadPackString(99), "");
  // The title uses the last part of the path, and the blank before the closing bracket belongs to
  // the text.
  EXPECT_EQ(ProgressTitle(false, "/a/b/c.kvnz"), "Unpacking KVNZ file [c.kvnz ]");
  EXPECT_EQ(FormatPackString(IDS_NOT_A_PACKAGE, "p"), "\"p\" is not a valid KVNZ file.");
}

}  // namespace
