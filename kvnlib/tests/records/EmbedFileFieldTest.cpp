// Embedded files: stored bytes, extraction into the extraction folder, the
// shared table of extracted copies, and hostile names and sizes.
#include <gtest/gtest.h>

#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/records/RecordStream.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

// "~WXMOR", four or more upper-case hex digits, then the extension.
bool IsExtractedName(const std::string& name, const std::string& extension) {
  const std::string prefix = "~WXMOR";
  // The size test comes first because it keeps the subtraction here and the substr length below
  // from wrapping around on a short name. "~WXMOR0001.png" with ".png" just fits: 6 + 4 + 4 = 14
  // characters.
  if (name.size() < prefix.size() + 4 + extension.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
    return false;
  const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - extension.size());
  // With an empty extension the digits run to the end of the name, so an unwanted ".gz" fails here
  // on its dot.
  return digits.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// Gives each test an empty extraction folder beside an input folder. The extraction folder setting
// and the table of extracted copies are static in CEmbedFileField and outlive a test, so both are
// put back afterwards; otherwise the counts of copies in one test would depend on those before it.
class EmbedFileFieldTest : public ::testing::Test {
 protected:
  // Must stay the first member: the two paths below are initialised from it, in order of
  // declaration.
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path folder = dir / "extracted";

  void SetUp() override {
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dir / "input");
    CEmbedFileField::SetTempFolder(folder.string());
  }
  void TearDown() override {
    DeleteExtractedFiles();
    CEmbedFileField::SetTempFolder("");
  }

  // The stored form of a value with that name and content.
  static Bytes Stored(const std::string& name, const std::string& content) {
    // The name's count includes its closing zero, the content's size is just its bytes. "a.png"
    // with "1" gives 4 + 6 + 4 + 1 = 15 bytes.
    ByteWriter w;
    w.U32(static_cast<std::uint32_t>(name.size() + 1)).Text(name).U8(0);
    w.U32(static_cast<std::uint32_t>(content.size())).Text(content);
    return w.Get();
  }
  int Read(CEmbedFileField& v, const Bytes& bytes, std::int64_t* end = nullptr) {
    // The input lies outside the extraction folder, so listings of that folder show extracted
    // copies alone.
    FixtureStream s(dir / "input" / "fixture", bytes);
    const int result = v.Read(s.get(), static_cast<std::uint32_t>(bytes.size()), 408);
    // The position is taken after a failed read too.
    if (end) *end = StreamTell(s.get());
    return result;
  }
  std::vector<std::string> FolderEntries(const std::filesystem::path& where) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(where)) names.push_back(e.path().filename().string());
    // A directory iterator promises no order, and listings are compared as whole vectors.
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Content(const std::string& path) {
    Bytes b = ReadFile(path);
    return std::string(b.begin(), b.end());
  }
};

TEST_F(EmbedFileFieldTest, WritesNameSizeAndBytes) {
  const auto source = dir / "picture.png";
  WriteFile(source, {'P', 'N', 'G'});
  CEmbedFileField v(source.string());
  EXPECT_EQ(v.m_storedName, "picture.png");
  // Eleven characters of name, nine bytes for the two counts and the closing zero, three of
  // content.
  EXPECT_EQ(v.Size(408), 11 + 9 + 3);
  const auto out = dir / "out";
  BUFF_FILE* s = StreamOpenFile(out.c_str(), "w+b", 0, 4096);
  ASSERT_EQ(v.Write(s, 408), 0);
  // Closing comes before the comparison, since written bytes may still sit in the stream's buffer.
  StreamCloseFile(s);
  EXPECT_EQ(ReadFile(out), Stored("picture.png", "PNG"));
}

TEST_F(EmbedFileFieldTest, AMissingSourceIsStoredWithSizeZero) {
  // The second argument is stored whole, folders included (16 characters), where the one-argument
  // form above keeps only the file name.
  CEmbedFileField v((dir / "gone.png").string(), "C:\\pics\\gone.png");
  EXPECT_EQ(v.Size(408), 16 + 9);
  const auto out = dir / "out";
  BUFF_FILE* s = StreamOpenFile(out.c_str(), "w+b", 0, 4096);
  ASSERT_EQ(v.Write(s, 408), 0);
  StreamCloseFile(s);
  EXPECT_EQ(ReadFile(out), Stored("C:\\pics\\gone.png", ""));
}

TEST_F(EmbedFileFieldTest, ASourceThatChangesAfterItsSizeWasStatedFailsTheWrite) {
  const auto source = dir / "growing.png";
  WriteFile(source, {'a'});
  CEmbedFileField v(source.string());
  ASSERT_EQ(v.Size(408), 11 + 9 + 1);
  // The size was stated as one byte of content; two bytes now would no longer match it.
  WriteFile(source, {'a', 'b'});
  const auto out = dir / "out";
  BUFF_FILE* s = StreamOpenFile(out.c_str(), "w+b", 0, 4096);
  EXPECT_EQ(v.Write(s, 408), -1);
  StreamCloseFile(s);
}

TEST_F(EmbedFileFieldTest, ReadingExtractsIntoTheFolderUnderANewName) {
  CEmbedFileField v;
  std::int64_t end = 0;
  const Bytes bytes = Stored("C:\\Pictures\\Holiday.JPG", "jpeg bytes");
  ASSERT_EQ(Read(v, bytes, &end), 0);
  EXPECT_EQ(end, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(v.m_storedName, "C:\\Pictures\\Holiday.JPG");
  EXPECT_EQ(std::filesystem::path(v.m_sourcePath).parent_path(), folder);
  EXPECT_TRUE(IsExtractedName(std::filesystem::path(v.m_sourcePath).filename().string(), ".JPG"));
  EXPECT_EQ(Content(v.m_sourcePath), "jpeg bytes");
  ASSERT_EQ(CEmbedFileField::ExtractedFiles().size(), 1u);
}

TEST_F(EmbedFileFieldTest, AnExistingNameIsNeverReused) {
  // Takes the first number, so the copy has to move on to 0001. This also needs the numbering to
  // begin at 0000 here, whatever tests ran earlier.
  WriteFile(folder / "~WXMOR0000.png", {'k', 'e', 'e', 'p'});
  CEmbedFileField v;
  ASSERT_EQ(Read(v, Stored("a.png", "new")), 0);
  EXPECT_EQ(std::filesystem::path(v.m_sourcePath).filename(), "~WXMOR0001.png");
  EXPECT_EQ(Content((folder / "~WXMOR0000.png").string()), "keep");
}

TEST_F(EmbedFileFieldTest, EqualNameSizeAndContentShareOneCopy) {
  CEmbedFileField a, b, c;
  // The names differ only in case and still count as equal. The third value matches in name and
  // size (four bytes), so only comparing content can tell it apart.
  ASSERT_EQ(Read(a, Stored("Photo.PNG", "same")), 0);
  std::int64_t end = 0;
  const Bytes second = Stored("photo.png", "same");
  ASSERT_EQ(Read(b, second, &end), 0);
  EXPECT_EQ(end, static_cast<std::int64_t>(second.size())) << "the second value's bytes are passed over";
  EXPECT_EQ(b.m_sourcePath, a.m_sourcePath);
  ASSERT_EQ(Read(c, Stored("photo.png", "diff")), 0) << "same name and size, other content";
  EXPECT_NE(c.m_sourcePath, a.m_sourcePath);
  EXPECT_EQ(Content(c.m_sourcePath), "diff");
  EXPECT_EQ(CEmbedFileField::ExtractedFiles().size(), 2u);
  EXPECT_EQ(FolderEntries(folder).size(), 2u);
}

TEST_F(EmbedFileFieldTest, NamesFromOtherSystemsGiveOnlyASafeExtension) {
  std::filesystem::create_directories(dir / "outside");
  const auto before = FolderEntries(dir);
  // Only the last path component counts, with either slash as separator: the dot in "a.b" belongs
  // to a folder and gives nothing. Of several extensions the last is kept, and one with a space or
  // of great length is dropped.
  const std::pair<const char*, const char*> cases[] = {{"C:\\a.b\\..\\..\\x", ""},  {"../../etc/passwd", ""},
                                                       {"..\\evil.sh/..", ""},      {"x.ph p", ""},
                                                       {"/abs/name.tar.gz", ".gz"}, {"a.averyveryverylongext", ""}};
  for (const auto& [name, extension] : cases) {
    SCOPED_TRACE(name);
    CEmbedFileField v;
    ASSERT_EQ(Read(v, Stored(name, "data")), 0);
    EXPECT_EQ(std::filesystem::path(v.m_sourcePath).parent_path(), folder);
    EXPECT_TRUE(IsExtractedName(std::filesystem::path(v.m_sourcePath).filename().string(), extension));
  }
  // This listing does not descend into subfolders, hence the separate look into "outside".
  EXPECT_EQ(FolderEntries(dir), before) << "nothing written beside the extraction folder";
  EXPECT_TRUE(FolderEntries(dir / "outside").empty());
}

TEST_F(EmbedFileFieldTest, AValueCutShortLeavesNoCopyBehind) {
  Bytes bytes = Stored("cut.png", "0123456789");
  // The stored size still says ten while six bytes of content remain, so name and size read well
  // and only the content falls short.
  bytes.resize(bytes.size() - 4);
  // Starts with a name of its own to show that a failed read leaves it in place.
  CEmbedFileField v((dir / "kept").string(), "kept");
  EXPECT_EQ(Read(v, bytes), -1);
  EXPECT_TRUE(FolderEntries(folder).empty());
  EXPECT_TRUE(CEmbedFileField::ExtractedFiles().empty());
  EXPECT_EQ(v.m_storedName, "kept");
}

TEST_F(EmbedFileFieldTest, HostileNameLengthsFail) {
  // The first two are negative as signed 32-bit numbers, 0x8001 is one above 32768, and 200 is a
  // modest count that still exceeds the 11 bytes present.
  for (std::uint32_t n : {0xFFFFFFFFu, 0x80000000u, 0x8001u, 200u}) {
    ByteWriter w;
    w.U32(n).Text("abc").U32(0);
    CEmbedFileField v;
    EXPECT_EQ(Read(v, w.Get()), -1) << n;
  }
  CEmbedFileField empty;
  EXPECT_EQ(Read(empty, ByteWriter().U32(0).U32(0).Get()), 0) << "a zero count is an empty name";
  EXPECT_TRUE(empty.m_sourcePath.empty());
}

TEST_F(EmbedFileFieldTest, DeleteExtractedFilesRemovesEveryCopy) {
  CEmbedFileField a, b;
  ASSERT_EQ(Read(a, Stored("a.png", "1")), 0);
  ASSERT_EQ(Read(b, Stored("b.png", "2")), 0);
  EXPECT_TRUE(DeleteExtractedFiles());
  EXPECT_TRUE(FolderEntries(folder).empty());
  // The table must empty along with the folder: an entry left behind could hand a later equal
  // value the path of a deleted file.
  EXPECT_TRUE(CEmbedFileField::ExtractedFiles().empty());
}

TEST_F(EmbedFileFieldTest, WithoutAFolderCopiesGoToThePrivateTemporaryFolder) {
  // Replaces the folder set by SetUp with one that is never created.
  CEmbedFileField::SetTempFolder((dir / "missing").string());
  CEmbedFileField v;
  ASSERT_EQ(Read(v, Stored("a.png", "1")), 0);
  EXPECT_NE(std::filesystem::path(v.m_sourcePath).parent_path(), dir / "missing");
  EXPECT_EQ(std::filesystem::path(v.m_sourcePath).parent_path(), CEmbedFileField::ExtractionFolder());
}

TEST_F(EmbedFileFieldTest, ExtractionStaysWithinTheBudgetOfTheFileBeingRead) {
  std::uint64_t left = 3;
  {
    kvn::records::ExtractionBudget budget(&left);
    CEmbedFileField v;
    EXPECT_EQ(Read(v, Stored("a.png", "four")), -1);
    EXPECT_TRUE(FolderEntries(folder).empty());
    // The budget works on the caller's variable, so raising it takes effect at once. Four bytes of
    // content leave 10 - 4 = 6; the name costs nothing.
    left = 10;
    ASSERT_EQ(Read(v, Stored("a.png", "four")), 0);
  }
  EXPECT_EQ(left, 6u);
  // Its 18 bytes exceed the 6 left, so this read succeeds only because the budget ended with its
  // scope.
  CEmbedFileField outside;
  EXPECT_EQ(Read(outside, Stored("b.png", "no budget in force")), 0);
}

}  // namespace
