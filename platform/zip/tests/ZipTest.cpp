// The zip layer: archives written beside their target, read back within
// limits, entries that lie about their size stopped.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/ScratchFolder.h"
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"

using namespace kvn::zip;
namespace fs = std::filesystem;

namespace {

// The stream is flushed and closed when the function returns, so the bytes are on file before the
// next step reads them. Existing contents are replaced.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// The extra parentheses keep the first argument from being parsed as a function declaration. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts the progress calls and can ask for a stop at a chosen one. The count is raised before the
// comparison, so stopAfter 1 stops on the first call and the default -1 never matches.
class Counter final : public ZipProgress {
 public:
  explicit Counter(int stopAfter = -1) : m_stopAfter(stopAfter) {}
  bool Progress(double fraction) override {
    last = fraction;
    return ++calls == m_stopAfter;
  }
  int calls = 0;
  // Lies outside 0..1, so a progress that was never told anything can be recognised.
  double last = -1;

 private:
  int m_stopAfter;
};

class ZipTest : public ::testing::Test {
 protected:
  // Must stay declared before dir, whose initialiser calls it; members are initialised in the
  // order of declaration.
  kvn::test::ScratchFolder scratch{"zip"};
  fs::path dir = scratch.path();
};

TEST_F(ZipTest, WritesBesideAndReadsBack) {
  WriteFile(dir / "a.txt", std::string(100000, 'a'));
  WriteFile(dir / "b.bin", "bee");
  ZipWriter w;
  ASSERT_EQ(w.Open((dir / "out.zip").string()), ZIP_OK);
  ASSERT_EQ(w.Add((dir / "a.txt").string(), "folder/a.txt"), ZIP_OK);
  ASSERT_EQ(w.Add((dir / "b.bin").string(), "b.bin"), ZIP_OK);
  // The refusal leaves the archive usable: the commit below still succeeds and holds two entries.
  EXPECT_EQ(w.Add((dir / "b.bin").string(), "b.bin"), ZIP_REFUSED) << "a name twice";
  ASSERT_EQ(w.SetComment("the comment"), ZIP_OK);
  EXPECT_FALSE(fs::exists(dir / "out.zip")) << "nothing at the target before the commit";
  Counter progress;
  ASSERT_EQ(w.Commit(&progress), ZIP_OK) << w.ErrorText();
  EXPECT_GT(progress.calls, 0);
  EXPECT_DOUBLE_EQ(progress.last, 1.0);
  EXPECT_EQ((fs::status(dir / "out.zip").permissions() & fs::perms::owner_read), fs::perms::owner_read);

  ZipReader r;
  ASSERT_EQ(r.Open((dir / "out.zip").string()), ZIP_OK) << r.ErrorText();
  EXPECT_EQ(r.Comment(), "the comment");
  ASSERT_EQ(r.Count(), 2u);
  EXPECT_EQ(r.Entry(0).name, "folder/a.txt");
  EXPECT_EQ(r.Entry(0).size, 100000u);
  // 100000 equal bytes compress to a small fraction, which shows that the entry was deflated and
  // not merely stored.
  EXPECT_LT(r.Entry(0).compressedSize, 1000u);
  std::string bytes;
  ASSERT_EQ(r.Read(1, bytes), ZIP_OK);
  EXPECT_EQ(bytes, "bee");
  Counter entryProgress;
  ASSERT_EQ(r.Extract(0, (dir / "a.out").string(), &entryProgress), ZIP_OK);
  EXPECT_EQ(ReadFile(dir / "a.out"), std::string(100000, 'a'));
  EXPECT_DOUBLE_EQ(entryProgress.last, 1.0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The order of a directory listing is unspecified, so the names are sorted. The exact list also
  // proves that neither the commit nor the extraction left its temporary file behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.out", "a.txt", "b.bin", "out.zip"}));
}

// Each block ends one write in a different way: a stop, no entries, a source that vanished, and no
// commit. The old contents must still be there after all four.
TEST_F(ZipTest, CancelledAndFailedWritesKeepTheTarget) {
  WriteFile(dir / "a.txt", std::string(1 << 20, 'a'));
  WriteFile(dir / "out.zip", "old");
  {
    ZipWriter w;
    ASSERT_EQ(w.Open((dir / "out.zip").string()), ZIP_OK);
    ASSERT_EQ(w.Add((dir / "a.txt").string(), "a.txt"), ZIP_OK);
    // Stops at the very first progress call, so the write is cut off at its earliest report.
    Counter stop(1);
    EXPECT_EQ(w.Commit(&stop), ZIP_CANCELLED);
  }
  {
    ZipWriter w;
    ASSERT_EQ(w.Open((dir / "out.zip").string()), ZIP_OK);
    EXPECT_NE(w.Add((dir / "missing").string(), "m"), ZIP_OK);
    EXPECT_EQ(w.Commit(), ZIP_FAILED) << "no entries";
  }
  {
    ZipWriter w;
    ASSERT_EQ(w.Open((dir / "out.zip").string()), ZIP_OK);
    ASSERT_EQ(w.Add((dir / "a.txt").string(), "a.txt"), ZIP_OK);
    // Add merely checks that the source is readable; its contents are read in Commit, which is
    // where the loss shows.
    fs::remove(dir / "a.txt");  // gone before the archive is written
    EXPECT_NE(w.Commit(), ZIP_OK);
    EXPECT_FALSE(w.ErrorText().empty());
  }
  {
    ZipWriter w;
    ASSERT_EQ(w.Open((dir / "out.zip").string()), ZIP_OK);
    // destroyed without a commit
  }
  EXPECT_EQ(ReadFile(dir / "out.zip"), "old");
  std::size_t files = 0;
  // The comma expression uses e, which avoids an unused variable warning, and adds 1 for each
  // entry.
  for (const auto& e : fs::directory_iterator(dir)) files += (void(e), 1);
  // a.txt was removed above, so out.zip is the one file that may remain.
  EXPECT_EQ(files, 1u) << "no temporary file is left";
  ZipWriter w;
  EXPECT_EQ(w.Open((dir / "no such folder" / "x.zip").string()), ZIP_FAILED);
  EXPECT_EQ(w.Open(dir.string()), ZIP_FAILED);
}

TEST_F(ZipTest, ALinkAtTheTargetIsReplacedNeverWrittenThrough) {
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "victim", "keep me");
  fs::create_directory(dir / "victim-folder");
  // Covers a link to a file, to a folder and to nothing. The folder case shows that Open looks at
  // the link itself, as it would otherwise refuse the target as a folder.
  for (const fs::path& pointee : {dir / "victim", dir / "victim-folder", dir / "nowhere"}) {
    SCOPED_TRACE(pointee);
    // Removes the link or archive of the previous round, not what a link points at. In the first
    // round there is nothing to remove, which is no error.
    fs::remove(dir / "out.kvnz");
    fs::create_symlink(pointee, dir / "out.kvnz");
    ZipWriter w;
    ASSERT_EQ(w.Open((dir / "out.kvnz").string()), ZIP_OK) << w.ErrorText();
    ASSERT_EQ(w.Add((dir / "a.txt").string(), "a.txt"), ZIP_OK);
    ASSERT_EQ(w.Commit(), ZIP_OK) << w.ErrorText();
    EXPECT_FALSE(fs::is_symlink(dir / "out.kvnz"));
    ZipReader r;
    EXPECT_EQ(r.Open((dir / "out.kvnz").string()), ZIP_OK) << r.ErrorText();
  }
  // The pointees are checked after all rounds: the file is unchanged, the folder is empty and the
  // missing path was not created.
  EXPECT_EQ(ReadFile(dir / "victim"), "keep me");
  EXPECT_TRUE(fs::is_empty(dir / "victim-folder"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// An archive whose one entry of zeros claims another size than it has.
void MakeLyingArchive(const fs::path& path, std::size_t real, std::uint32_t claimed) {
  // Has to live until zip_close, because zip_source_buffer keeps a pointer to the data instead of
  // a copy.
  std::string zeros(real, '\0');
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  zip_file_add(z, "zeros", zip_source_buffer(z, zeros.data(), zeros.size(), 0), 0);
  ASSERT_EQ(zip_close(z), 0);
  std::string bytes = ReadFile(path);
  // The uncompressed size: offset 22 of the local header, 24 of the
  // directory entry.
  auto patch = [&](std::size_t at) {
    // Writes the size low byte first, as zip stores it: 1000 is 0x3E8 and becomes E8 03 00 00.
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((claimed >> (8 * i)) & 0xFF);
  };
  // Both copies of the size get the same value, so the local header and the directory agree and
  // the lie shows only when the data is inflated.
  patch(bytes.find("PK\x03\x04") + 22);
  patch(bytes.find("PK\x01\x02") + 24);
  WriteFile(path, bytes);
}

TEST_F(ZipTest, LimitsAndLies) {
  ZipLimits limits;
  limits.maxEntrySize = 1 << 20;
  limits.maxTotalSize = 1 << 20;

  // 2 << 20 is 2097152 bytes, twice the limit, and the claim is true, so Open can refuse the
  // archive from its directory alone.
  MakeLyingArchive(dir / "big.zip", 2 << 20, 2 << 20);
  ZipReader honest(limits);
  EXPECT_EQ(honest.Open((dir / "big.zip").string()), ZIP_TOO_LARGE);
  EXPECT_NE(honest.ErrorText().find("inflates to 2097152 bytes"), std::string::npos) << honest.ErrorText();

  // The same data now claims 1000 bytes, well within the limit, so it is up to the byte count
  // during inflation to stop it.
  MakeLyingArchive(dir / "lie.zip", 2 << 20, 1000);
  ZipReader liar(limits);
  ASSERT_EQ(liar.Open((dir / "lie.zip").string()), ZIP_OK) << "the directory looks harmless";
  EXPECT_NE(liar.Extract(0, (dir / "out").string()), ZIP_OK);
  EXPECT_FALSE(fs::exists(dir / "out"));
  std::string bytes;
  EXPECT_NE(liar.Read(0, bytes), ZIP_OK);
  // Read may leave a part behind when it fails, but not more than the claimed size.
  EXPECT_LE(bytes.size(), 1000u);

  ZipReader none;
  EXPECT_NE(none.Open((dir / "missing.zip").string()), ZIP_OK);
  EXPECT_NE(none.Open(dir.string()), ZIP_OK);
  WriteFile(dir / "junk.zip", "PK\x03\x04 this is no archive");
  EXPECT_NE(none.Open((dir / "junk.zip").string()), ZIP_OK);
  EXPECT_FALSE(none.ErrorText().empty());
}

TEST_F(ZipTest, LinksAndFoldersAreNotExtracted) {
  int err = 0;
  zip_t* z = zip_open((dir / "l.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  const char target[] = "/etc/passwd";
  zip_int64_t i = zip_file_add(z, "link", zip_source_buffer(z, target, sizeof target - 1, 0), 0);
  // The mode goes into the upper 16 bits of the attributes, where ZipReader looks for it; 0120777
  // is the link type with all permissions.
  zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
  zip_dir_add(z, "folder/", 0);
  ASSERT_EQ(zip_close(z), 0);
  ZipReader r;
  ASSERT_EQ(r.Open((dir / "l.zip").string()), ZIP_OK);
  ASSERT_EQ(r.Count(), 2u);
  EXPECT_TRUE(r.Entry(0).isSymlink);
  EXPECT_TRUE(r.Entry(1).isDirectory);
  // Open accepts the archive and marks both entries; the refusal comes when one of them is
  // extracted.
  EXPECT_EQ(r.Extract(0, (dir / "link").string()), ZIP_REFUSED);
  EXPECT_EQ(r.Extract(1, (dir / "folder").string()), ZIP_REFUSED);
  // There are two entries, so index 7 is out of range and gives ZIP_FAILED, not ZIP_REFUSED.
  EXPECT_EQ(r.Extract(7, (dir / "x").string()), ZIP_FAILED);
  EXPECT_FALSE(fs::exists(dir / "link"));
  EXPECT_FALSE(fs::exists(dir / "folder"));
}

}  // namespace
