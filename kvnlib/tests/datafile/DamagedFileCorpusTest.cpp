// The example timeline (a chart of each kind, with titles, footers, text
// boxes, pictures, legends and axis breaks), cut at every twentieth of its
// length and with the type, size and field-size words of its chart records
// changed: every copy that the dump finds damaged, and every cut copy,
// fails the read with a reason; a copy that reads whole is one the dump
// finds sound too, and saves as the sound file does. None is ever taken for
// a smaller timeline.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/tests/datafile/DamagedCopies.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

using DamagedFileCorpusTest = kvn::test::StartedLibraryFixture;

TEST_F(DamagedFileCorpusTest, EveryDamagedCopyFailsTheReadWithAReason) {
  const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4";
  const std::string saved = Scratch().file("saved.kvn4");
  // A document read and saved again, as bytes: the names of the pictures
  // extracted on the way (new for every read) blotted out.
  auto resaved = [&](const std::string& from) {
    auto d = std::make_unique<Document>();
    EXPECT_EQ(d->Read(from), 0) << LastError();
    EXPECT_EQ(d->Write(saved), 0) << LastError();
    d.reset();
    std::string bytes = FileBytes(saved);
    for (const auto& entry : CEmbedFileField::ExtractedFiles()) {
      const std::string& name = entry.extractedPath;
      for (std::size_t at = bytes.find(name); !name.empty() && at != std::string::npos; at = bytes.find(name, at))
        bytes.replace(at, name.size(), std::string(name.size(), '#'));
    }
    DeleteExtractedFiles();
    return bytes;
  };
  // The sound file reads whole, and the dump finds nothing wrong.
  ASSERT_FALSE(WalkFindsDamage(example));
  const std::string sound = resaved(example);
  ASSERT_FALSE(sound.empty());
  const std::vector<DamagedCopy> copies = DamagedCopiesOf(example);
  ASSERT_GT(copies.size(), 19u + 5u * 10u) << "the cuts and five changes of each kind of chart record";
  const std::string path = Scratch().file("damaged.kvn4");
  int refused = 0, readWhole = 0;
  for (const DamagedCopy& copy : copies) {
    SCOPED_TRACE(copy.name);
    PutBytes(path, copy.bytes);
    const bool dumpDamaged = WalkFindsDamage(path);
    int status = 0;
    std::string reason;
    {
      auto d = std::make_unique<Document>();
      status = d->Read(path);
      reason = LastError();
    }
    DeleteExtractedFiles();
    if (status == 0) {
      ++readWhole;
      EXPECT_FALSE(copy.cut) << "a cut file read as whole";
      EXPECT_FALSE(dumpDamaged) << "a file the dump finds damaged read as whole";
      // What reads whole lost nothing: it saves as the sound file does.
      EXPECT_TRUE(resaved(path) == sound) << "a copy read as whole saves otherwise than the sound file";
    } else {
      ++refused;
      EXPECT_NE(reason, "") << "refused without a reason";
    }
  }
  // Most changes damage the file; size words that no reader uses do not.
  EXPECT_GT(refused, readWhole);
}

// A sound file whose embedded pictures cannot be copied out (a full
// temporary disk, here a cap on the size of files written) is not opened
// without them: the read says what failed.
TEST_F(DamagedFileCorpusTest, PicturesThatCannotBeExtractedFailTheReadWithTheReason) {
  const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit capped = saved;
  capped.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &capped), 0);
  int status = 0;
  std::string reason;
  {
    auto d = std::make_unique<Document>();
    status = d->Read(example);
    reason = LastError();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  DeleteExtractedFiles();
  EXPECT_EQ(status, KVN_FILE_DAMAGED);
  EXPECT_NE(reason.find("the file could not be read whole: "), std::string::npos) << reason;
  EXPECT_NE(reason.find("cannot be copied out to the temporary folder: File too large"), std::string::npos) << reason;
}

}  // namespace
