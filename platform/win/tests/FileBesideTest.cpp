// New files and folders beside their targets: whole or not at all, links
// followed or replaced as asked, nothing left behind on failure.
#include "platform/win/FileBeside.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file, so a check
// that must tell the two apart asks fs::exists first.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An existing file is emptied and rewritten in place. The stream is a temporary that closes at the
// end of the statement, so the bytes are in the file when the call returns.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Hidden names are listed too (only "." and ".." are left out), so a forgotten temporary with a
// leading dot shows up in the comparisons. A subfolder counts as one name; its contents are not
// listed.
std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

void MakeOld(const fs::path& p) {
  // Both the access and the modification time go to a billion seconds after the epoch, decades
  // back. lutimes changes a link itself instead of what it points to.
  const struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::lutimes(p.c_str(), old), 0);
}

// A fresh folder for each test.
class BesideFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("KVN_TEST_TMP_DIR");
    fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
    fs::create_directories(parent);
    std::string pattern = (parent / "beside-XXXXXX").string();
    // mkdtemp overwrites the six X's in the buffer with the name it chose, so dir may be set from
    // pattern only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The switch is set by a free function and outlives the fixture object. Putting it back to
    // true keeps the false runs from reaching tests that never set it, such as the folder tests
    // below.
    kvn::AllowUnnamedFilesBeside(true);
    fs::remove_all(dir);
  }
  fs::path dir;
};

// Each case runs with unnamed new files and with the named fallback.
class FileBesideTest : public BesideFolder, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    BesideFolder::SetUp();
    kvn::AllowUnnamedFilesBeside(GetParam());
  }
};

TEST_P(FileBesideTest, AWholeFileReplacesTheTargetAndNothingIsLeftBeside) {
  const fs::path target = dir / "out.png";
  // The length is passed apart from the text: 3 bytes for "new", without the closing zero. The
  // result is 0 on success and an errno value on failure.
  EXPECT_EQ(kvn::WriteWholeFileBeside(target, "new", 3, kvn::LinkAtTarget::Replace), 0);
  EXPECT_EQ(Read(target), "new");
  Write(target, "old");
  ::chmod(target.c_str(), 0640);
  EXPECT_EQ(kvn::WriteWholeFileBeside(target, "newer", 5, kvn::LinkAtTarget::Replace), 0);
  EXPECT_EQ(Read(target), "newer");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // st_mode also carries the file type, 0100640 for this regular file; the mask leaves 0640 to
  // compare.
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions are kept";
  EXPECT_EQ(Names(dir), std::set<std::string>{"out.png"});
}

TEST_P(FileBesideTest, LinksAtTheTargetAreFollowedOrReplacedAsAsked) {
  const fs::path victim = dir / "victim";
  struct Case {
    const char* what;
    kvn::LinkAtTarget links;
    bool dangling;
    bool linkStays;
  } cases[] = {
      {"an output replaces the link", kvn::LinkAtTarget::Replace, false, false},
      {"an output replaces a dangling link", kvn::LinkAtTarget::Replace, true, false},
      {"a document is saved where its link points", kvn::LinkAtTarget::Follow, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from an empty folder keeps the victim and link of the case before out of the count
    // of names below. remove_all deletes a link, not what it points to.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!c.dangling) Write(victim, "precious");
    const fs::path link = dir / "out.pdf";
    fs::create_symlink(victim, link);
    ASSERT_EQ(kvn::WriteWholeFileBeside(link, "new", 3, c.links), 0);
    // is_symlink looks at the name itself while Read goes through a link. "new" is therefore read
    // from out.pdf in all three cases, and only this line and the victim's content tell a followed
    // link from a replaced one.
    EXPECT_EQ(fs::is_symlink(link), c.linkStays);
    EXPECT_EQ(Read(link), "new");
    if (c.linkStays)
      EXPECT_EQ(Read(victim), "new");
    else
      EXPECT_EQ(fs::exists(victim) ? Read(victim) : "(none)", c.dangling ? "(none)" : "precious");
    // A dangling case ends with out.pdf alone, so 1; the other two have out.pdf and victim, so 2.
    // A temporary left over would raise either count.
    EXPECT_EQ(Names(dir).size(), c.dangling ? 1u : 2u) << "nothing else is left beside";
  }
}

TEST_P(FileBesideTest, FailuresLeaveTheTargetAndTheFolderAsTheyWere) {
  // The folder in the way has a file in it, so the checks below can show that neither the folder
  // nor its content was touched.
  fs::create_directory(dir / "taken.png");
  Write(dir / "taken.png" / "inside", "x");
  EXPECT_EQ(kvn::WriteWholeFileBeside(dir / "taken.png", "new", 3, kvn::LinkAtTarget::Replace), EISDIR);
  EXPECT_EQ(kvn::WriteWholeFileBeside(dir / "missing" / "x.png", "new", 3, kvn::LinkAtTarget::Replace), ENOENT);
  EXPECT_EQ(kvn::WriteWholeFileBeside("", "new", 3, kvn::LinkAtTarget::Replace), ENOENT);
  EXPECT_EQ(Names(dir), std::set<std::string>{"taken.png"});
  EXPECT_EQ(Names(dir / "taken.png"), std::set<std::string>{"inside"});

  // Abandoned on the way (a cancel, a failed encoder): the old file stays.
  Write(dir / "a.jpg", "old");
  {
    // Nothing is sealed or abandoned here: the destructor at the end of the block has to discard
    // the four bytes written.
    kvn::NewFileBeside file;
    ASSERT_EQ(file.Create((dir / "a.jpg").string(), kvn::LinkAtTarget::Replace), 0);
    ASSERT_EQ(file.Write("half", 4), 0);
  }
  {
    // Seal alone does not put the file in the target's place: Abandon after it still leaves "old"
    // to be read below.
    kvn::NewFileBeside file;
    ASSERT_EQ(file.Create((dir / "a.jpg").string(), kvn::LinkAtTarget::Replace), 0);
    ASSERT_EQ(file.Write("half", 4), 0);
    ASSERT_EQ(file.Seal(), 0);
    file.Abandon();
  }
  EXPECT_EQ(Read(dir / "a.jpg"), "old");
  EXPECT_EQ(Names(dir), (std::set<std::string>{"a.jpg", "taken.png"}));
}

TEST_P(FileBesideTest, StaleTemporariesOfKilledWritesGoWithTheNextWrite) {
  const fs::path target = dir / "page.html";
  // Left by a write killed while it had its name; and a live one's, held.
  Write(dir / ".page.html.00000000000a.tmp", "stale");
  MakeOld(dir / ".page.html.00000000000a.tmp");
  Write(dir / ".page.html.00000000000b.tmp", "live");
  // Both leftovers are given the same old time, so age cannot tell them apart; the lock taken
  // below is the difference between them.
  MakeOld(dir / ".page.html.00000000000b.tmp");
  // A flock belongs to this one opening of the file, so it also conflicts with another opening in
  // the same process. The descriptor must stay open until the names are checked, since closing it
  // gives up the lock.
  const int held = ::open((dir / ".page.html.00000000000b.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_EQ(kvn::WriteWholeFileBeside(target, "p", 1, kvn::LinkAtTarget::Replace), 0);
  EXPECT_EQ(Names(dir), (std::set<std::string>{"page.html", ".page.html.00000000000b.tmp"}));
  ::close(held);
}

// Bool() yields false and true, so each TEST_P above runs twice. The folder tests below use the
// plain base fixture and run once.
INSTANTIATE_TEST_SUITE_P(UnnamedOrNamed, FileBesideTest, ::testing::Bool());

using FolderBesideTest = BesideFolder;

TEST_F(FolderBesideTest, ANewFolderTakesTheOldOnesPlaceWhole) {
  const fs::path target = dir / "p_files";
  // First publish: no folder there yet.
  {
    // The block's end matters: the destructor clears away what is left beside the target, which
    // after a swap is the old folder.
    kvn::NewFolderBeside folder;
    ASSERT_EQ(folder.Create(target.string()), 0);
    // Path() names the hidden folder while it is being filled, not the target.
    Write(fs::path(folder.Path()) / "p.jpg", "1");
    Write(fs::path(folder.Path()) / "p1.jpg", "1");
    EXPECT_FALSE(fs::exists(target)) << "nothing shows before the swap";
    ASSERT_EQ(folder.SwapIn(), 0);
  }
  EXPECT_EQ(Names(target), (std::set<std::string>{"p.jpg", "p1.jpg"}));
  // A second: the old folder is exchanged and removed; undone, it is back.
  {
    kvn::NewFolderBeside folder;
    ASSERT_EQ(folder.Create(target.string()), 0);
    Write(fs::path(folder.Path()) / "p.jpg", "2");
    ASSERT_EQ(folder.SwapIn(), 0);
    EXPECT_EQ(Read(target / "p.jpg"), "2");
    // The old folder has to survive SwapIn until the destructor runs, or there would be nothing to
    // put back. After this call the destructor discards the folder holding "2".
    ASSERT_EQ(folder.SwapBack(), 0);
  }
  EXPECT_EQ(Names(target), (std::set<std::string>{"p.jpg", "p1.jpg"}));
  EXPECT_EQ(Read(target / "p.jpg"), "1");
  {
    kvn::NewFolderBeside folder;
    ASSERT_EQ(folder.Create(target.string()), 0);
    Write(fs::path(folder.Path()) / "p.jpg", "3");
    ASSERT_EQ(folder.SwapIn(), 0);
  }
  // p1.jpg from the earlier folder is gone: the new folder replaces the old one whole, and their
  // files are not merged.
  EXPECT_EQ(Names(target), (std::set<std::string>{"p.jpg"}));
  EXPECT_EQ(Names(dir), (std::set<std::string>{"p_files"})) << "no hidden folder is left";
}

TEST_F(FolderBesideTest, LinksAndFilesInTheWayAreRefused) {
  fs::create_directory(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "linked_files");
  // The link's target does not exist, yet the expected error is ELOOP and not ENOENT: the link
  // itself is what gets refused, wherever it points.
  fs::create_directory_symlink(dir / "nowhere", dir / "dangling_files");
  Write(dir / "file_files", "x");
  struct Case {
    const char* name;
    int error;
  } cases[] = {{"linked_files", ELOOP}, {"dangling_files", ELOOP}, {"file_files", ENOTDIR}, {"no/such_files", ENOENT}};
  for (const Case& c : cases) {
    kvn::NewFolderBeside folder;
    EXPECT_EQ(folder.Create((dir / c.name).string()), c.error) << c.name;
  }
  EXPECT_EQ(Names(dir), (std::set<std::string>{"elsewhere", "linked_files", "dangling_files", "file_files"}));
  // A Create that went through linked_files would have left something in here.
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));

  // A new folder never swapped in goes with its writer; a stale one of a
  // killed writer goes with the next new folder.
  {
    kvn::NewFolderBeside folder;
    ASSERT_EQ(folder.Create((dir / "q_files").string()), 0);
    Write(fs::path(folder.Path()) / "q.jpg", "x");
  }
  fs::create_directories(dir / ".q_files.0000000000ff.tmp" / "sub");
  // The time is set after "sub" is made, because adding an entry to a folder renews its
  // modification time. The subfolder also means that the removal has to go below the top level.
  MakeOld(dir / ".q_files.0000000000ff.tmp");
  kvn::NewFolderBeside folder;
  ASSERT_EQ(folder.Create((dir / "q_files").string()), 0);
  EXPECT_FALSE(fs::exists(dir / ".q_files.0000000000ff.tmp"));
  // This folder object is still alive and was not swapped in, so its target name must not show
  // yet.
  EXPECT_FALSE(fs::exists(dir / "q_files"));
}

}  // namespace
