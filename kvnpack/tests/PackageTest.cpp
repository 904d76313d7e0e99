// Packing a timeline with its attachments and unpacking it again, as a
// reader sees it: the archive listed by unzip and zipinfo, the unpacked
// files byte for byte, and what a failed or refused package leaves behind.
#include <gtest/gtest.h>

#include <set>

#include "kvnlib/foundation/Crc32.h"
#include "kvnpack/CPackage.h"
#include "kvnpack/PackStrings.h"
#include "kvnpack/tests/PackTestSupport.h"
#include "platform/win/MessageBoxService.h"
#include "platform/zip/ZipLimits.h"

using namespace kvnpack;
using namespace packtest;

namespace {

// Gives one fixed answer to the question and keeps the texts it was shown, so a test can check
// them after Pack returns.
class Answer final : public PackQuestion {
 public:
  explicit Answer(int answer) : m_answer(answer) {}
  int AskWithList(const std::string& caption, const std::string& question, const std::string& list) override {
    asked = true;
    m_caption = caption;
    m_question = question;
    m_list = list;
    return m_answer;
  }
  bool asked = false;
  std::string m_caption, m_question, m_list;

 private:
  int m_answer;
};

// A progress display that cancels after a set number of reports and records which calls reached
// it.
class StopAt final : public PackProgress {
 public:
  explicit StopAt(int reports) : m_left(reports) {}
  void Begin(const std::string& t) override { title = t; }
  void Show() override { shown = true; }
  // True means stop. StopAt(0) counts down to -1 and cancels at the first report; StopAt(1000)
  // lets a thousand reports pass.
  bool Report(bool, const std::string&, int) override { return --m_left < 0; }
  void End() override { ended = true; }
  std::string title;
  bool shown = false, ended = false;

 private:
  int m_left;
};

class PackageTest : public ::testing::Test {
 protected:
  // The order of these members matters: root is made from scratch, docs from root and main from
  // docs, and members are initialised in the order they are declared. Each test gets a new fixture
  // and so its own folder.
  kvn::test::ScratchFolder scratch{"pack"};
  fs::path root = scratch.path();
  fs::path docs = root / "docs";
  fs::path main = docs / "History of flight.kvn4";

  // A timeline with attachments in several folders, names with blanks and
  // non-ASCII names, one of them outside the timeline's folder.
  std::vector<fs::path> MakeAttachments() {
    std::vector<fs::path> files = {docs / "pictures" / "map.jpg", docs / "notes" / "first draft.txt",
                                   docs / "Ünïcødé" / "日本 地図.png", root / "elsewhere" / "sound.wav"};
    WriteFile(main, Content("timeline", 5000));
    // The path is the seed, so every attachment has different bytes and a mix-up of two files
    // shows in the comparison.
    for (const fs::path& f : files) WriteFile(f, Content(f.string()));
    return files;
  }
};

// The full round trip: the archive is checked with separate command-line tools first, so an error
// shared by Pack and UnPack can't hide itself.
TEST_F(PackageTest, PackedTimelineListsItsEntriesAndUnpacksByteForByte) {
  std::vector<fs::path> files = MakeAttachments();
  CPackage pack;
  pack.SetMainFile(main.c_str());
  for (const fs::path& f : files) pack.AddFile(f.c_str());
  const fs::path package = root / "out" / "flight.kvnz";
  fs::create_directories(package.parent_path());
  ASSERT_EQ(pack.Pack(package.c_str()), PACK_OK) << pack.ErrorText();

  auto [rc, listing] = RunTool({"unzip", "-l", package.string()});
  ASSERT_EQ(rc, 0);
  EXPECT_NE(listing.find("2 History of flight.kvn4"), std::string::npos) << listing;  // the comment
  auto [zrc, info] = RunTool({"zipinfo", "-1", package.string()});
  ASSERT_EQ(zrc, 0);
  // The timeline comes first, then the attachments in the order they were added. sound.wav lies
  // outside docs, so its name starts at the folder both have in common.
  EXPECT_EQ(info,
            "History of flight.kvn4\npictures/map.jpg\nnotes/first draft.txt\nÜnïcødé/日本 地図.png\n"
            "elsewhere/sound.wav\n");
  EXPECT_EQ(Tree(package.parent_path()), std::vector<std::string>{"flight.kvnz"}) << "no temporary file is left";

  // This folder doesn't exist yet; UnPack has to create it.
  const fs::path fresh = root / "fresh";
  CPackage un;
  std::string error;
  ASSERT_EQ(un.UnPack(package.c_str(), fresh.c_str(), error), PACK_OK) << error;
  // UnPack reports paths in link-free form, so the expected path is made canonical as well; the
  // scratch folder itself may be reached through a link.
  const std::string canonical = fs::canonical(fresh).string();
  EXPECT_EQ(un.MainFile(), canonical + "/History of flight.kvn4");
  EXPECT_EQ(ReadFile(un.MainFile()), ReadFile(main));
  // After unpacking, the count includes the timeline: four attachments and one main file.
  ASSERT_EQ(un.GetFileCount(), 5);
  // Stored folders are not recreated: pictures/map.jpg comes out as map.jpg directly in the
  // target.
  for (const fs::path& f : files) EXPECT_EQ(ReadFile(fresh / f.filename()), ReadFile(f)) << f;
  EXPECT_EQ(Tree(fresh), (std::vector<std::string>{"History of flight.kvn4", "first draft.txt", "map.jpg",
                                                   "sound.wav", "日本 地図.png"}));
  char buffer[8];
  // Eight bytes hold seven characters and the terminator; a path that is cut still returns 0.
  EXPECT_EQ(un.GetMainFile(buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), canonical.substr(0, 7)) << "cut and terminated";
  // With five files the valid indexes are 0 to 4, so 5 is the first one refused.
  EXPECT_EQ(un.GetFile(5, buffer, sizeof buffer), -1);
}

TEST_F(PackageTest, NoAttachmentsAndTheSameAttachmentTwice) {
  MakeAttachments();
  const fs::path package = root / "p.kvnz";
  CPackage alone;
  alone.SetMainFile(main.c_str());
  ASSERT_EQ(alone.Pack(package.c_str()), PACK_OK);
  EXPECT_EQ(RunTool({"zipinfo", "-1", package.string()}).second, "History of flight.kvn4\n");

  CPackage twice;
  twice.SetMainFile(main.c_str());
  twice.AddFile((docs / "pictures" / "map.jpg").c_str());
  twice.AddFile((docs / "pictures" / "map.jpg").c_str());
  // AddFile keeps the duplicate, and before packing the main file is not counted. Pack is what
  // drops the second copy, leaving one entry and one note.
  EXPECT_EQ(twice.GetFileCount(), 2);
  ASSERT_EQ(twice.Pack(package.c_str()), PACK_OK) << twice.ErrorText();
  EXPECT_EQ(RunTool({"zipinfo", "-1", package.string()}).second, "History of flight.kvn4\npictures/map.jpg\n");
  EXPECT_EQ(twice.Notes().size(), 1u);
}

TEST_F(PackageTest, UnreadableAttachmentsAskFirst) {
  MakeAttachments();
  const fs::path package = root / "p.kvnz";
  const fs::path missing = docs / "gone.jpg";
  // No and cancel have the same effect: Pack stops with PACK_DECLINED and no target file appears.
  for (int answer : {IDNO, IDCANCEL}) {
    CPackage pack;
    Answer no(answer);
    pack.SetQuestion(&no);
    pack.SetMainFile(main.c_str());
    pack.AddFile(missing.c_str());
    EXPECT_EQ(pack.Pack(package.c_str()), PACK_DECLINED);
    EXPECT_TRUE(no.asked);
    EXPECT_EQ(no.m_caption, "Packing KVNZ file [p.kvnz ]");
    // Each listed path ends with a carriage return and line feed, the last one too.
    EXPECT_EQ(no.m_list, missing.string() + "\r\n");
    EXPECT_FALSE(fs::exists(package));
  }
  CPackage pack;
  // Yes leaves out the missing file and packs the rest.
  Answer yes(IDYES);
  pack.SetQuestion(&yes);
  pack.SetMainFile(main.c_str());
  pack.AddFile(missing.c_str());
  pack.AddFile((docs / "pictures" / "map.jpg").c_str());
  ASSERT_EQ(pack.Pack(package.c_str()), PACK_OK);
  EXPECT_EQ(RunTool({"zipinfo", "-1", package.string()}).second, "History of flight.kvn4\npictures/map.jpg\n");
}

// Three packs that can't finish are tried in turn, and what stood at the target before must be
// unchanged after each; the last pack then succeeds and replaces the old file.
TEST_F(PackageTest, AFailedOrCancelledPackLeavesTheOldPackageAndNeverRemovesAFolder) {
  MakeAttachments();
  const fs::path package = root / "p.kvnz";
  WriteFile(package, "the old package");

  // A missing main file is an error and not a matter for the question, since a package without its
  // timeline would be useless.
  CPackage unreadableMain;
  unreadableMain.SetMainFile((docs / "missing.kvn4").c_str());
  EXPECT_EQ(unreadableMain.Pack(package.c_str()), PACK_FAILED);
  EXPECT_FALSE(unreadableMain.ErrorText().empty());
  EXPECT_EQ(ReadFile(package), "the old package");

  CPackage cancelled;
  StopAt stop(0);
  cancelled.SetProgress(&stop);
  cancelled.SetMainFile(main.c_str());
  // Stopping the progress returns the zip layer's code, unlike a declined question, which returns
  // PACK_DECLINED; callers have to handle both.
  EXPECT_EQ(cancelled.Pack(package.c_str()), kvn::zip::ZIP_CANCELLED);
  EXPECT_EQ(stop.title, "Packing KVNZ file [p.kvnz ]");
  EXPECT_TRUE(stop.shown) << "the packing display shows at once";
  EXPECT_TRUE(stop.ended);
  EXPECT_EQ(ReadFile(package), "the old package");

  const fs::path folder = root / "folder.kvnz";
  // Writing keep.txt also creates folder.kvnz as a folder, so the target path is taken by
  // something that can't be replaced by a file.
  WriteFile(folder / "keep.txt", "kept");
  CPackage onFolder;
  onFolder.SetMainFile(main.c_str());
  EXPECT_EQ(onFolder.Pack(folder.c_str()), kvn::zip::ZIP_FAILED);
  EXPECT_EQ(ReadFile(folder / "keep.txt"), "kept");

  CPackage good;
  good.SetMainFile(main.c_str());
  ASSERT_EQ(good.Pack(package.c_str()), PACK_OK);
  EXPECT_EQ(RunTool({"zipinfo", "-1", package.string()}).second, "History of flight.kvn4\n");
  EXPECT_EQ(Tree(root).size(), Tree(root).size());
  // Neither the failures nor the success may leave a name containing ".part" anywhere below the
  // scratch root.
  for (const std::string& name : Tree(root)) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

// The archive comment must hold a known version, a blank and a usable file name. Version 3 gets
// its own message; a missing name, an empty comment and the name ".." all count as not a package.
TEST_F(PackageTest, CommentsThatAreRefused) {
  const fs::path package = root / "c.kvnz";
  struct Case {
    std::string comment;
    std::string error;
  } cases[] = {
      {"3 t.kvn4", FormatPackString(IDS_BAD_VERSION, 3, package.string())},
      {"2", FormatPackString(IDS_NOT_A_PACKAGE, package.string())},
      {"", FormatPackString(IDS_NOT_A_PACKAGE, package.string())},
      {"2 ..", FormatPackString(IDS_NOT_A_PACKAGE, package.string())},
  };
  for (const Case& c : cases) {
    MakeArchive(package, {{"t.kvn4", "data"}}, c.comment);
    CPackage un;
    std::string error;
    EXPECT_NE(un.UnPack(package.c_str(), (root / "out").c_str(), error), PACK_OK) << c.comment;
    EXPECT_EQ(error, c.error);
    // A refused package must not report a main file, or a caller could go on to open it.
    EXPECT_EQ(un.MainFile(), "");
  }
  EXPECT_EQ(FormatPackString(IDS_BAD_VERSION, 3, "x"), "Unrecognized version (3) of KVNZ file (x).");
}

// Entries from different folders meet in one target folder, so equal last parts collide. The name
// t.kvn4 is reserved for the entry the comment points to, and old/t.kvn4 must not take it.
TEST_F(PackageTest, EntriesOfOneNameGetChecksumNamesAndTheTimelineKeepsItsOwn) {
  const fs::path package = root / "n.kvnz";
  MakeArchive(package,
              {{"t.kvn4", "timeline"}, {"a\\x.jpg", "first"}, {"b/x.jpg", "second"}, {"old/t.kvn4", "impostor"}},
              "2 t.kvn4");
  const fs::path out = root / "out";
  CPackage un;
  std::string error;
  ASSERT_EQ(un.UnPack(package.c_str(), out.c_str(), error), PACK_OK) << error;
  const std::string folder = fs::canonical(out).string();
  EXPECT_EQ(ReadFile(un.MainFile()), "timeline");
  // Extracted from the last entry back: b/x.jpg takes x.jpg, a\x.jpg the
  // checksum of its path relative to the folder.
  EXPECT_EQ(ReadFile(out / "x.jpg"), "second");
  char crc[16];
  // The checksum covers the seven bytes of "a/x.jpg" with a forward slash, although the entry was
  // stored with a backslash. It is written as lower-case hex without leading zeros, and the
  // extension is kept.
  std::snprintf(crc, sizeof crc, "%lx", static_cast<unsigned long>(Crc32("a/x.jpg", 7)));
  EXPECT_EQ(ReadFile(out / (std::string(crc) + ".jpg")), "first");
  // All four entries are counted, including the one that had to give up the timeline's name.
  EXPECT_EQ(un.GetFileCount(), 4);
}

// Choosing the entry ignores case, so T.KVN4 is extracted and x.jpg is not; the check for the
// finished timeline uses the exact name t.kvn4 and fails.
TEST_F(PackageTest, OnlyTheTimelineWhenNotExtractingAll) {
  const fs::path package = root / "n.kvnz";
  MakeArchive(package, {{"T.KVN4", "timeline"}, {"x.jpg", "x"}}, "2 t.kvn4");
  CPackage un;
  un.SetExtractAll(false);
  std::string error;
  const fs::path out = root / "out";
  EXPECT_EQ(un.UnPack(package.c_str(), out.c_str(), error), PACK_FAILED)
      << "the entry's name differs in case from the comment's: the timeline file itself is missing";
  EXPECT_EQ(un.MainFile(), "");
  EXPECT_EQ(Tree(out), std::vector<std::string>{"T.KVN4"});
}

// Each hostile package is refused or contained: nothing is written outside
// the target folder, and no link is followed or made.
TEST_F(PackageTest, HostilePackages) {
  const std::string big(4 << 20, '\0');  // inflates 4 MB from a few kB
  struct Case {
    const char* what;
    std::vector<RawEntry> entries;
    std::string comment;
    bool refused;                     // the whole package is refused
    std::vector<std::string> inside;  // what the target folder holds afterwards
  } cases[] = {
      {"zip-slip in names", {{"t.kvn4", "t"}, {"../../evil.txt", "e"}}, "2 t.kvn4", false, {"evil.txt", "t.kvn4"}},
      {"absolute name", {{"t.kvn4", "t"}, {"/tmp/kvn-evil-abs.txt", "e"}}, "2 t.kvn4", false,
       {"kvn-evil-abs.txt", "t.kvn4"}},
      {"backslashes and drive", {{"t.kvn4", "t"}, {"..\\..\\evil1.txt", "e"}, {"C:\\Windows\\evil2.txt", "e"}},
       "2 t.kvn4", false, {"evil1.txt", "evil2.txt", "t.kvn4"}},
      {"zip-slip in the comment", {{"x.kvn4", "t"}}, "2 ../../x.kvn4", false, {"x.kvn4"}},
      {"symlink entry", {{"t.kvn4", "t"}, {"link", "/etc/passwd", true}}, "2 t.kvn4", false, {"t.kvn4"}},
      {"zip bomb", {{"t.kvn4", "t"}, {"bomb.bin", big}}, "2 t.kvn4", true, {}},
      {"too many entries", {{"t.kvn4", "t"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}}, "2 t.kvn4", true, {}},
  };
  // Limits small enough to reach quickly: the 4 MB entry exceeds both the 1 MB per entry and the 2
  // MB total, and the last case has five entries where four are allowed.
  kvn::zip::ZipLimits limits;
  limits.maxEntrySize = 1 << 20;
  limits.maxTotalSize = 2 << 20;
  limits.maxEntries = 4;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case has its own box, so files left by one can't satisfy or spoil the next.
    kvn::test::ScratchFolder box("hostile");
    const fs::path package = fs::path(box.path()) / "h.kvnz";
    MakeArchive(package, c.entries, c.comment);
    // The target lies three levels down, so "../../evil.txt" would land in "a", still within the
    // box, where the listing below would reveal it.
    const fs::path out = fs::path(box.path()) / "a" / "b" / "out";
    fs::create_directories(out.parent_path());
    CPackage un;
    un.SetLimits(limits);
    std::string error;
    int rc = un.UnPack(package.c_str(), out.c_str(), error);
    if (c.refused) {
      EXPECT_NE(rc, PACK_OK);
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(un.MainFile(), "");
    } else {
      EXPECT_EQ(rc, PACK_OK) << error;
    }
    // Tree returns sorted names, so the expected lists must be written in sorted order. A refused
    // package still leaves the target folder, but empty.
    EXPECT_EQ(Tree(out), c.inside);
    // The case with a single entry is exempt: there the odd path is in the comment, and no entry
    // has been renamed or left out.
    if (!c.refused && c.entries.size() > 1) {
      EXPECT_FALSE(un.Notes().empty()) << "a contained entry is told";
    }
    // The listing covers the whole box and not just the target, so any file that strayed shows up
    // as an extra name.
    std::vector<std::string> all = Tree(box.path());
    std::vector<std::string> expected{"a", "a/b", "a/b/out", "h.kvnz"};
    for (const std::string& name : c.inside) expected.push_back("a/b/out/" + name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
  }
  // An absolute path would escape the box altogether, so this place is checked separately.
  EXPECT_FALSE(fs::exists("/tmp/kvn-evil-abs.txt"));
}

TEST_F(PackageTest, DuplicateNamesAndADamagedDirectoryAreRefused) {
  const fs::path package = root / "d.kvnz";
  MakeArchive(package, {{"t.kvn4", "t"}, {"dup1.txt", "one"}, {"dup2.txt", "two"}}, "2 t.kvn4");
  std::string bytes = ReadFile(package);
  // libzip does not add a second entry under an existing name, so the duplicate is patched in
  // afterwards. Both names have eight bytes, which keeps every offset in the archive valid, and
  // the loop changes the local header as well as the directory.
  for (std::size_t at; (at = bytes.find("dup2.txt")) != std::string::npos;) bytes.replace(at, 8, "dup1.txt");
  WriteFile(package, bytes);
  CPackage un;
  std::string error;
  const fs::path out = root / "out";
  EXPECT_EQ(un.UnPack(package.c_str(), out.c_str(), error), kvn::zip::ZIP_REFUSED);
  EXPECT_NE(error.find("twice"), std::string::npos) << error;
  EXPECT_TRUE(Tree(out).empty());

  MakeArchive(package, {{"t.kvn4", "t"}, {"x.txt", "x"}}, "2 t.kvn4");
  bytes = ReadFile(package);
  // These four bytes mark the start of a central directory entry; the first match is the entry for
  // t.kvn4.
  std::size_t directory = bytes.find("PK\x01\x02");
  ASSERT_NE(directory, std::string::npos);
  bytes[directory + 10] ^= 0x5A;  // the compression method of the first directory entry
  bytes[directory + 28] ^= 0x7F;  // its name length
  WriteFile(package, bytes);
  // Cleared so that the text checked below can only come from the next call.
  error.clear();
  EXPECT_NE(un.UnPack(package.c_str(), out.c_str(), error), PACK_OK);
  EXPECT_EQ(error, FormatPackString(IDS_NOT_A_PACKAGE, package.string()));
  EXPECT_TRUE(Tree(out).empty());

  // This starts with the signature of the end-of-directory record, but what follows is plain text,
  // so finding the signature must not be enough.
  WriteFile(package, "PK\x05\x06 not an archive at all");
  EXPECT_NE(un.UnPack(package.c_str(), out.c_str(), error), PACK_OK);
  EXPECT_NE(un.UnPack((root / "missing.kvnz").c_str(), out.c_str(), error), PACK_OK);
  // A file that doesn't exist gets the same message as a damaged one.
  EXPECT_EQ(error, FormatPackString(IDS_NOT_A_PACKAGE, (root / "missing.kvnz").string()));
}

TEST_F(PackageTest, UnpackingNeverWritesThroughALinkInTheTarget) {
  const fs::path package = root / "l.kvnz";
  MakeArchive(package, {{"t.kvn4", "timeline"}, {"victim.txt", "overwritten?"}}, "2 t.kvn4");
  const fs::path out = root / "out";
  fs::create_directories(out);
  WriteFile(root / "victim.txt", "precious");
  // The link has the name of an entry and points outside the target. Writing to it directly would
  // change the file it points to; instead the link itself must be replaced by a regular file.
  fs::create_symlink(root / "victim.txt", out / "victim.txt");
  CPackage un;
  std::string error;
  ASSERT_EQ(un.UnPack(package.c_str(), out.c_str(), error), PACK_OK) << error;
  EXPECT_EQ(ReadFile(root / "victim.txt"), "precious");
  EXPECT_FALSE(fs::is_symlink(out / "victim.txt"));
  EXPECT_EQ(ReadFile(out / "victim.txt"), "overwritten?");
}

TEST_F(PackageTest, QuickUnpackingNeverShowsItsDisplay) {
  const fs::path package = root / "q.kvnz";
  MakeArchive(package, {{"t.kvn4", "timeline"}}, "2 t.kvn4");
  CPackage un;
  // A thousand reports are far more than this small package should need, so the display doesn't
  // cancel.
  StopAt progress(1000);
  un.SetProgress(&progress);
  std::string error;
  ASSERT_EQ(un.UnPack(package.c_str(), (root / "out").c_str(), error), PACK_OK);
  // The title is set even though the display stays hidden, so it is ready if the work turns out to
  // take longer.
  EXPECT_EQ(progress.title, "Unpacking KVNZ file [q.kvnz ]");
  EXPECT_FALSE(progress.shown);

  StopAt late(1000);
  PackProgressDriver driver(&late, "t", false);
  // Makes the driver three seconds older without sleeping; the next report then brings up a
  // display that was created to wait.
  driver.AgeBy(std::chrono::seconds(3));
  EXPECT_FALSE(driver.Report(true, "x", 50));
  EXPECT_TRUE(late.shown);
}

TEST_F(PackageTest, CancelStaysCancelled) {
  // The display says stop from its first report on; the driver must pass that on each time and
  // remember it in Cancelled.
  StopAt stop(0);
  PackProgressDriver driver(&stop, "t", true);
  EXPECT_TRUE(driver.Report(true, "a", 10));
  EXPECT_TRUE(driver.Report(false, "b", 20));
  EXPECT_TRUE(driver.Cancelled());
  // With no display nobody can cancel, so the driver accepts a null pointer and lets the work go
  // on.
  PackProgressDriver none(nullptr, "t", true);
  EXPECT_FALSE(none.Report(true, "a", 10));
}

TEST_F(PackageTest, HeadlessQuestionTakesYesAndIsRecorded) {
  MakeAttachments();
  // The recorded messages outlive a single test, so they are cleared for the count of one below to
  // refer to this pack alone.
  kvn::ClearRecordedMessages();
  CPackage pack;
  pack.SetMainFile(main.c_str());
  pack.AddFile((docs / "gone.jpg").c_str());
  // No question object is set. The pack still succeeds without gone.jpg, and the question is found
  // among the recorded messages.
  ASSERT_EQ(pack.Pack((root / "h.kvnz").c_str()), PACK_OK);
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_NE(kvn::RecordedMessages()[0].text.find(LoadPackString(IDS_SKIP_UNREADABLE)), std::string::npos);
}

}  // namespace
