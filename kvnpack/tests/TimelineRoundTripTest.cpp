// A real timeline packed with the files its events attach, unpacked into
// a fresh folder and opened again: the same document, and every
// attachment found beside it with the same bytes.
#include <gtest/gtest.h>

#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnpack/CPackage.h"
#include "kvnpack/TimelinePackager.h"
#include "kvnpack/tests/PackTestSupport.h"

using namespace kvnpack;
using namespace packtest;

namespace {

class TimelineRoundTrip : public ::testing::Test {
 protected:
  // The folder is made before StartUp is given its path. TearDown pairs the call with ShutDown
  // after each test of this fixture.
  void SetUp() override {
    fs::create_directories(root / "extracted");
    StartUp((root / "extracted").c_str());
  }
  void TearDown() override { ShutDown(); }

  kvn::test::ScratchFolder scratch{"roundtrip"};
  fs::path root = scratch.path();
};

TEST_F(TimelineRoundTrip, PackedUnpackedAndOpenedEqualsTheOriginal) {
  const fs::path docs = root / "docs";
  const fs::path main = docs / "Flight history.kvn4";
  // Stored as the user attached them: beside the timeline, in sub-folders,
  // with blanks and non-ASCII names, and one elsewhere by absolute path.
  const std::vector<std::pair<std::string, fs::path>> attachments = {
      {"pictures/map.jpg", docs / "pictures" / "map.jpg"},
      {"notes/first draft.txt", docs / "notes" / "first draft.txt"},
      {"Ünïcødé/日本 地図.png", docs / "Ünïcødé" / "日本 地図.png"},
      {(root / "elsewhere" / "sound.wav").string(), root / "elsewhere" / "sound.wav"},
  };
  // The files must exist before packing. Each is written under its real location, while the events
  // keep the stored form of the path.
  for (const auto& [stored, file] : attachments) WriteFile(file, Content(file.string(), 20000));

  DocumentFileParts original;
  original.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  original.events.Categories().Init();
  for (int i = 0; i < 4; ++i) {
    cEVENT event(&original.events.Schema());
    // The years run 1903, 1913, 1923, 1933, so the order of insertion is also the order of dates.
    // The loop at the end needs this match, as it pairs event i with attachment i.
    BIGDATE start(1903 + 10 * i, 12, 17);
    event.set_start_date(CFuzzyDateTime(&start, nullptr, nullptr, nullptr), true);
    event.Set(4, ("Event " + std::to_string(i)).c_str());
    CAttachment a;
    a.SetPath(attachments[std::size_t(i)].first.c_str());
    a.SetNickname(("file " + std::to_string(i)).c_str());
    event.Attachments().Insert(a, -1);
    original.events.Insert(event, -1);
  }
  CAttachment web;
  web.SetPath("https://example.org/wright");
  // Added behind the file that event 0 already has, so that Attachments()[0] is still the file
  // when the loop at the end reads it.
  original.events[0].Attachments().Insert(web, -1);
  fs::create_directories(docs);
  ASSERT_EQ(original.Write(main.string()), 0);

  // What the document does when it packs itself; the web address stays out.
  ARRAY<const CAttachment*> all;
  // Collects pointers, not copies, so the events of the document must stay as they are until both
  // packaging calls are done. Four files and one web address make five.
  original.events.GetAttachments(all);
  EXPECT_EQ(all.Length(), 5);
  const fs::path package = root / "Flight history.kvnz";
  WriteFile(package, "an older package");
  PackageOutcome outcome = PackageTimeline(main.string(), all, package.string(), false);
  ASSERT_EQ(outcome.result, PACK_OK);
  EXPECT_EQ(outcome.message, "Package for Sharing completed for \"" + package.string() + "\".");
  // The timeline comes first. Relative attachments keep their sub-folders, and the absolute one is
  // cut to its last folder and file name, elsewhere/sound.wav.
  EXPECT_EQ(RunTool({"zipinfo", "-1", package.string()}).second,
            "Flight history.kvn4\npictures/map.jpg\nnotes/first draft.txt\nÜnïcødé/日本 地図.png\n"
            "elsewhere/sound.wav\n");
  // Packs a second time over the first result, so it is this second package that gets unpacked
  // below. On success the silent flag leaves the message empty.
  EXPECT_EQ(PackageTimeline(main.string(), all, package.string(), true).message, "") << "silent";

  const fs::path fresh = root / "fresh";
  CPackage unpack;
  std::string error;
  // The test does not create the fresh folder, so unpacking has to make it.
  ASSERT_EQ(unpack.UnPack(package.c_str(), fresh.c_str(), error), PACK_OK) << error;
  ASSERT_FALSE(unpack.MainFile().empty());
  EXPECT_EQ(ReadFile(unpack.MainFile()), ReadFile(main)) << "the data file itself byte for byte";

  DocumentFileParts opened;
  ASSERT_EQ(opened.Read(unpack.MainFile()), 0);
  ASSERT_EQ(opened.events.Length(), original.events.Length());
  // Written again, both documents give the same bytes.
  ASSERT_EQ(opened.Write((root / "a.kvn4").string()), 0);
  // The file on disk is read into a new document instead of using the one in memory, so both sides
  // have gone through one read and one write before their bytes are compared.
  DocumentFileParts reread;
  ASSERT_EQ(reread.Read(main.string()), 0);
  ASSERT_EQ(reread.Write((root / "b.kvn4").string()), 0);
  EXPECT_EQ(ReadFile(root / "a.kvn4"), ReadFile(root / "b.kvn4"));

  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CAttachment& a = opened.events[i].Attachments()[0];
    const fs::path source = attachments[std::size_t(i)].second;
    // Unpacking leaves the stored path in the document as it was attached, sub-folder included.
    EXPECT_EQ(a.Path(), attachments[std::size_t(i)].first);
    // The files lie side by side in the fresh folder, without their sub-folders: pictures/map.jpg
    // is found as map.jpg.
    EXPECT_EQ(ReadFile(fresh / source.filename()), ReadFile(source)) << source;
    if (a.Path()[0] != '/') {  // relative: found beside the unpacked timeline
      // Here the stored path pictures/map.jpg must lead to map.jpg directly beside the timeline.
      // The expected folder is made canonical because the scratch path may contain links.
      EXPECT_EQ(a.GetPath(unpack.MainFile().c_str()), fs::canonical(fresh).string() + "/" + source.filename().string());
    }
  }
}

TEST_F(TimelineRoundTrip, MessagesOfDeclinedAndFailedPackages) {
  const fs::path main = root / "t.kvn4";
  WriteFile(main, "timeline");
  CAttachment missing;
  // No such file is written, so packing has a missing attachment to ask about.
  missing.SetPath((root / "gone.jpg").c_str());
  ARRAY<const CAttachment*> list;
  list.Insert(&missing, -1);
  class No final : public PackQuestion {
   public:
    // Gives 7 to whatever is asked, and PackageTimeline takes that answer as declining.
    int AskWithList(const std::string&, const std::string&, const std::string&) override { return 7; }
  } no;
  const std::string target = (root / "p.kvnz").string();
  // The silent flag is set here and in the failing call below, yet both return a message: it
  // silences success, not a cancelled or failed package.
  PackageOutcome declined = PackageTimeline(main.string(), list, target, true, nullptr, &no);
  EXPECT_EQ(declined.result, PACK_DECLINED);
  EXPECT_EQ(declined.message, "Package for Sharing canceled for \"" + target + "\".");
  PackageOutcome failed = PackageTimeline((root / "none.kvn4").string(), {}, target, true);
  EXPECT_EQ(failed.result, PACK_FAILED);
  // The message says what failed.
  EXPECT_EQ(failed.message, "Package for Sharing encountered an error with \"" + target +
                                "\". Process terminated. The timeline \"" + (root / "none.kvn4").string() +
                                "\" cannot be read.");
  // Neither the declined nor the failed run may leave a package behind.
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
