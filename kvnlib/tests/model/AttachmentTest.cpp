/*
 * Checks how an attachment's stored path is resolved against its document, which targets are
 * handed to the shell and which are refused, and how the attachment's values survive the journal,
 * copying and moving. The Attachments fixture builds a scratch folder with a document in it and
 * installs a launcher that records calls and starts nothing. Path lookups look at real files, so
 * each test first creates the ones that should be found. The tests of type names, moves and views
 * need none of this and run without the fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "JournalFixture.h"
#include "kvnlib/foundation/FilePaths.h"
#include "kvnlib/model/CAttachment.h"
#include "platform/win/ShellOpen.h"
#include "testsupport/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Records what would have been launched.
class RecordingLauncher : public kvn::ShellLauncher {
 public:
  bool Launch(const std::string& verb, const std::vector<std::string>& argv) override {
    calls.push_back({verb, argv});
    // Reports success, so LaunchInViewer goes on as if the program had started.
    return true;
  }
  struct Call {
    std::string verb;
    std::vector<std::string> argv;
  };
  std::vector<Call> calls;
};

class Attachments : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    root_ = folder_.path();
    fs::create_directories(root_ + "/docs/pics");
    document_ = root_ + "/docs/chart.kvn4";
    Touch(document_);
    // The launcher is a member of the fixture, so TearDown must withdraw this pointer before the
    // fixture is destroyed.
    kvn::SetShellLauncher(&launcher_);
  }
  void TearDown() override {
    kvn::SetShellLauncher(nullptr);
    JournalTest::TearDown();
  }
  static void Touch(const std::string& path) { std::ofstream(path) << "x"; }
  static CAttachment At(const std::string& path) {
    CAttachment a;
    a.SetPath(path.c_str());
    return a;
  }

  kvn::test::ScratchFolder folder_{"attach"};
  std::string root_, document_;
  RecordingLauncher launcher_;
};

TEST_F(Attachments, RelativePathsCountFromTheDocumentsFolder) {
  Touch(root_ + "/docs/pics/a.png");
  EXPECT_EQ(At("pics/a.png").GetPath(document_.c_str()), root_ + "/docs/pics/a.png");
  // Backslashes in a stored path count as separators, so both spellings reach the same file.
  EXPECT_EQ(At("pics\\a.png").GetPath(document_.c_str()), root_ + "/docs/pics/a.png");
  // Without a document the stored path is all there is.
  EXPECT_EQ(At("pics/a.png").GetPath(nullptr), "pics/a.png");
  EXPECT_EQ(At("/nowhere/x.doc").GetPath(nullptr), "/nowhere/x.doc");
}

TEST_F(Attachments, AMovedFileIsFoundBesideTheDocument) {
  Touch(root_ + "/docs/report.pdf");
  // Neither stored folder exists, so the bare file name is tried in the document's folder. For the
  // Windows path that name is what follows the last backslash.
  EXPECT_EQ(At("C:\\Old\\Place\\report.pdf").GetPath(document_.c_str()), root_ + "/docs/report.pdf");
  EXPECT_EQ(At("/old/place/report.pdf").GetPath(document_.c_str()), root_ + "/docs/report.pdf");
  // Under its cache name, as a packed timeline stores it.
  std::string stored = "/elsewhere/photo.jpg";
  // The cache name is made from the stored path and the document's path. No plain photo.jpg is
  // created, so only the cache name can lead to a file.
  std::string cached = root_ + "/docs/" + MakeCacheFileName(stored, document_);
  Touch(cached);
  EXPECT_EQ(At(stored).GetPath(document_.c_str()), cached);
  // Nowhere: the stored path.
  EXPECT_EQ(At("/gone/missing.doc").GetPath(document_.c_str()), "/gone/missing.doc");
}

TEST_F(Attachments, WebAddressesIncludeHttps) {
  // The scheme is matched without case, and ftp counts as well; mailto, below, does not.
  for (const char* url : {"HTTP://example.org", "https://example.org/a", "ftp://host/file"}) {
    EXPECT_TRUE(At(url).isWebUrl()) << url;
  }
  EXPECT_FALSE(At("/local/file.doc").isWebUrl());
  EXPECT_FALSE(At("mailto:someone@example.org").isWebUrl());
}

TEST_F(Attachments, OpeningUsesTheShellWithAnArgumentList) {
  Touch(root_ + "/docs/pics/a.png");
  Touch(root_ + "/docs/other.kvn4");
  // Results above 32 mean success, as with the Windows ShellExecute call.
  EXPECT_GT(At("pics/a.png").LaunchInViewer(document_.c_str()), 32);
  EXPECT_GT(At("other.kvn4").LaunchInViewer(document_.c_str()), 32);
  EXPECT_GT(At("https://example.org/?q=a b").LaunchInViewer(nullptr), 32);
  ASSERT_EQ(launcher_.calls.size(), 3u);
  EXPECT_EQ(launcher_.calls[0].verb, "open");
  EXPECT_EQ(launcher_.calls[0].argv, (std::vector<std::string>{"xdg-open", root_ + "/docs/pics/a.png"}));
  // A document of the program's own type is launched with the verb "Present", where the picture
  // got "open".
  EXPECT_EQ(launcher_.calls[1].verb, "Present");
  // The address stays one argument in spite of its space, because it travels in a list and not in
  // a command line that would be split.
  EXPECT_EQ(launcher_.calls[2].argv[1], "https://example.org/?q=a b");
}

TEST_F(Attachments, ProgramsScriptsAndUnresolvedPathsAreNotOpened) {
  std::string script = root_ + "/docs/run.sh";
  Touch(script);
  std::string program = root_ + "/docs/tool";
  Touch(program);
  // The two files are refused on different grounds. The script has no execute permission, so its
  // name gives it away; this one has no extension and is known by its permission bits.
  chmod(program.c_str(), 0755);
  EXPECT_EQ(At("run.sh").LaunchInViewer(document_.c_str()), kvn::SHELL_ERR_ACCESS_DENIED);
  EXPECT_EQ(At(program).LaunchInViewer(document_.c_str()), kvn::SHELL_ERR_ACCESS_DENIED);
  // Without a document a relative path has no folder to count from, so it names no file here.
  EXPECT_EQ(At("pics/a.png").LaunchInViewer(nullptr), kvn::SHELL_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(At("/gone/missing.doc").LaunchInViewer(document_.c_str()), kvn::SHELL_ERR_FILE_NOT_FOUND);
  // This scheme is not taken for a web address; the text is looked up as a file path and not
  // found.
  EXPECT_EQ(At("javascript:alert(1)").LaunchInViewer(document_.c_str()), kvn::SHELL_ERR_FILE_NOT_FOUND);
  EXPECT_TRUE(launcher_.calls.empty());
}

TEST_F(Attachments, JournalRecordRoundTrips) {
  CAttachment a = At("pics/a.png");
  a.SetNickname("A picture");
  a.SetDocType(CGDocList::DOC_PICTURE);
  a.jstartTransaction();
  ASSERT_TRUE(a.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  std::string b = Bytes();
  EXPECT_EQ(static_cast<unsigned char>(b[12]), 34);
  // A fresh object is read into, so the values checked below, the id among them, must come from
  // the record. The order matters: rewind, then startRead, which yields the operation, then jread
  // with that operation.
  CAttachment read;
  ASSERT_TRUE(read.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(read.startRead(op, type));
  ASSERT_TRUE(read.jread(op));
  EXPECT_EQ(read.Path(), "pics/a.png");
  EXPECT_EQ(read.Nickname(), "A picture");
  EXPECT_EQ(read.DocType(), CGDocList::DOC_PICTURE);
  EXPECT_EQ(read.getId(), a.getId());
}

TEST(DocTypes, NamesBothWays) {
  EXPECT_STREQ(CGDocList::DocTypeToString(CGDocList::DOC_PICTURE), "Picture");
  // A value without a name gives an empty string, not null.
  EXPECT_STREQ(CGDocList::DocTypeToString(static_cast<CGDocList::DOC_TYPE>(7)), "");
  EXPECT_STREQ(CGDocList::DocTypeToString(static_cast<CGDocList::DOC_TYPE>(-1)), "");
  EXPECT_EQ(CGDocList::StringToDocType("picture"), CGDocList::DOC_PICTURE);
  // The whole word has to match, apart from case; a name with more letters behind it is unknown.
  EXPECT_EQ(CGDocList::StringToDocType("Pictures"), CGDocList::DOC_UNKNOWN);
  EXPECT_EQ(CGDocList::StringToDocType("url"), CGDocList::DOC_URL);
}

// A moved attachment is the copy it would have been (journal state and id
// included); the one moved from is left without texts.
TEST(AttachmentMoves, MovesAreCopiesThatEmptyTheSource) {
  // The lengths lie around 15 characters, up to which common standard libraries keep a string's
  // text inside the object and beyond which they put it on the heap. The two kinds move
  // differently: one is copied, the other hands over its buffer.
  for (const std::string& text : {std::string(), std::string(15, 'a'), std::string(16, 'b'), std::string(300, 'c')}) {
    SCOPED_TRACE(text.size());
    CAttachment source;
    source.SetPath(std::string_view(text + "/path"));
    source.SetNickname(std::string_view(text));
    source.SetDocType(CGDocList::DOC_URL);
    source.SetDirty(true);
    // The dirty mark and the journal number are set by hand, so a move that forgot them could not
    // pass on default values.
    source.setJournal(77);
    // Taken before the move as the measure for it, since the source is emptied afterwards.
    const CAttachment copy(source);
    auto expectCopy = [&](const CAttachment& a) {
      EXPECT_EQ(a.getId(), copy.getId());
      EXPECT_EQ(a.getJournal(), 77u);
      EXPECT_TRUE(a.IsDirty());
      EXPECT_EQ(a.Path(), text + "/path");
      EXPECT_EQ(a.Nickname(), text);
      EXPECT_EQ(a.DocType(), CGDocList::DOC_URL);
    };
    CAttachment constructed(std::move(source));
    expectCopy(constructed);
    // Reading a moved-from object is meant here. The class promises empty texts, which is more
    // than std::string promises for itself.
    EXPECT_EQ(source.Path(), "");
    EXPECT_EQ(source.Nickname(), "");
    CAttachment assigned;
    // Gives the target a buffer of its own, which the assignment has to replace.
    assigned.SetPath("old path that is long enough to sit on the heap");
    assigned = std::move(constructed);
    expectCopy(assigned);
    EXPECT_EQ(constructed.Path(), "");
    EXPECT_EQ(constructed.Nickname(), "");
    // Moving an object onto itself must keep its values; clearing the source after taking its
    // texts would lose them. The reference keeps compilers from warning about the plain self-move.
    CAttachment& self = assigned;
    assigned = std::move(self);
    expectCopy(assigned);
  }
}

// Texts given as views are taken whole, as the C forms take theirs.
TEST(AttachmentMoves, TextsFromViewsEqualTextsFromCStrings) {
  for (const char* text : {"", "x", "fifteen chars..", "sixteen chars...", "https://example.org/a/long/address"}) {
    CAttachment viewed, plain;
    viewed.SetPath(std::string_view(text));
    // The view ends in the middle of the text, with no terminator behind it. For "fifteen chars.."
    // it covers 7 characters, "fifteen"; code that read it as a C string would run on to the end.
    // The plain form below gets the same half as a terminated string.
    viewed.SetNickname(std::string_view(text).substr(0, std::strlen(text) / 2));
    plain.SetPath(text);
    plain.SetNickname(std::string(text, std::strlen(text) / 2).c_str());
    EXPECT_EQ(viewed.Path(), plain.Path());
    EXPECT_EQ(viewed.Nickname(), plain.Nickname());
  }
}

}  // namespace
