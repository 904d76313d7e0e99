// Packed timelines opened by the document: the package manager unpacks them
// into the program's temporary folder, the timeline is read with its
// attachments found beside it, and packages that are damaged or made to
// harm are refused with a reason, leaving nothing behind and writing
// nothing outside their folder.
#include "kvnpro/shell/PackageExtractor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "kvnlib/model/CAttachment.h"
#include "kvnpack/tests/PackTestSupport.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CVelmarDocOpen.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace {

namespace fs = std::filesystem;
using packtest::MakeArchive;
using packtest::RawEntry;
using packtest::ReadFile;
using packtest::WriteFile;

// Every path under the folder, relative to it.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it)
    out.insert(fs::relative(it->path(), folder).string() + (it->is_symlink() ? "@" : ""));
  return out;
}

bool Inside(const std::string& path, const std::string& folder) {
  const std::string canonical = fs::weakly_canonical(path).string();
  const std::string base = fs::weakly_canonical(folder).string();
  return canonical.size() > base.size() + 1 && canonical.compare(0, base.size() + 1, base + "/") == 0;
}

class PackedTimelineOpen : public kvn::test::DocumentFixture {
 protected:
  // A saved document of two events, one with a picture beside it, one with
  // a sound elsewhere by its absolute path, packed for sharing.
  std::string MakePackage() {
    WriteFile(m_scratch.file("docs/pictures/map.png"), "picture bytes");
    WriteFile(m_scratch.file("elsewhere/sound.wav"), "sound bytes");
    cEVENT first = MakeEvent("First flight", "17 Dec 1903");
    CAttachment picture;
    picture.SetPath("pictures/map.png");
    first.Attachments().Insert(picture, -1);
    EXPECT_GE(doc->AddEvent(first), 0);
    cEVENT second = MakeEvent("Channel crossing", "25 Jul 1909");
    CAttachment sound;
    sound.SetPath(m_scratch.file("elsewhere/sound.wav").c_str());
    second.Attachments().Insert(sound, -1);
    EXPECT_GE(doc->AddEvent(second), 0);
    EXPECT_TRUE(doc->OnSaveDocument(m_scratch.file("docs/flight.kvn4")));
    const std::string package = m_scratch.file("flight.kvnz");
    std::string message;
    EXPECT_TRUE(doc->PackageForSharing(0, package, true, message)) << message;
    return package;
  }
};

TEST_F(PackedTimelineOpen, TheDocumentOpensWhatItPackedAttachmentsIncluded) {
  const std::string package = MakePackage();
  // Moved away from the sharer's files, as on another machine.
  fs::remove_all(m_scratch.file("docs"));
  fs::remove_all(m_scratch.file("elsewhere"));

  kvn::shell::CVelmarDoc opened;
  ASSERT_EQ(opened.OnOpenDocument(package), 1)
      << (kvn::RecordedMessages().empty() ? std::string() : kvn::RecordedMessages().back().text);
  EXPECT_EQ(opened.GetPathName(), package);  // the package, not the file unpacked from it
  ASSERT_EQ(opened.Events().Length(), 2);
  EXPECT_EQ(opened.Events()[0].Get(4), "First flight");
  const std::string timeline = opened.GetDocumentFolder();
  EXPECT_TRUE(Inside(timeline, kvn::shell::GetAppTempFolder())) << timeline;
  const CAttachment& picture = opened.Events()[0].Attachments()[0];
  const CAttachment& sound = opened.Events()[1].Attachments()[0];
  for (const auto& [attachment, bytes] : {std::pair{&picture, "picture bytes"}, std::pair{&sound, "sound bytes"}}) {
    const std::string found = attachment->GetPath(timeline.c_str());
    EXPECT_TRUE(Inside(found, kvn::shell::GetAppTempFolder())) << found;
    EXPECT_EQ(ReadFile(found), bytes) << found;
  }
  // The unpacked files go with the document.
  const std::string folder = fs::path(timeline).parent_path().string();
  opened.DeleteContents();
  EXPECT_FALSE(fs::exists(folder));

  // Its version is read from the package's timeline alone.
  std::uint32_t version = 0;
  std::string writer;
  ASSERT_TRUE(kvn::shell::QueryTimelineFileVersion(package, version, writer));
  EXPECT_EQ(version, 408u);
}

TEST_F(PackedTimelineOpen, TheTimelineAloneWhenOnlyItIsAsked) {
  const std::string package = MakePackage();
  std::vector<std::string> files;
  std::string reason;
  ASSERT_TRUE(kvn::shell::ExtractPackage(package, files, kvn::shell::kExtractTimelineOnly, &reason)) << reason;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::path(files[0]).filename(), "flight.kvn4");
  EXPECT_EQ(Listing(fs::path(files[0]).parent_path()), (std::set<std::string>{"flight.kvn4"}));
  ASSERT_TRUE(kvn::shell::ExtractPackage(package, files, kvn::shell::kExtractAll, &reason)) << reason;
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(fs::path(files[0]).filename(), "flight.kvn4");
}

TEST_F(PackedTimelineOpen, DamagedAndHostilePackagesAreRefusedWithAReason) {
  const std::string timeline = ReadFile(MakePackage()).empty() ? std::string() : ReadFile(m_scratch.file("docs/flight.kvn4"));
  ASSERT_FALSE(timeline.empty());
  const std::string outside = m_scratch.file("outside");
  fs::create_directories(outside);
  struct Case {
    const char* label;
    std::vector<RawEntry> entries;
    std::string comment;
    const char* reason;
  } cases[] = {
      {"no comment", {{"t.kvn4", timeline}}, "", "is not a valid KVNZ file"},
      {"another version", {{"t.kvn4", timeline}}, "3 t.kvn4", "Unrecognized version (3)"},
      {"no timeline inside", {{"other.kvn4", timeline}}, "2 t.kvn4", "is not a valid KVNZ file"},
      {"a timeline of junk", {{"t.kvn4", "junk"}}, "2 t.kvn4", "Not a valid Kavelin file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string package = m_scratch.file("bad.kvnz");
    MakeArchive(package, c.entries, c.comment);
    const std::set<std::string> before = Listing(kvn::shell::GetAppTempFolder());
    kvn::ClearRecordedMessages();
    kvn::shell::CVelmarDoc opened;
    EXPECT_EQ(opened.OnOpenDocument(package), 0);
    ASSERT_FALSE(kvn::RecordedMessages().empty());
    const std::string shown = kvn::RecordedMessages().back().text;
    EXPECT_EQ(shown.rfind(package + ": ", 0), 0u) << shown;
    EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
    opened.DeleteContents();
    EXPECT_EQ(Listing(kvn::shell::GetAppTempFolder()), before) << "nothing of it is left";
  }
  // Not an archive at all, or one cut short.
  for (const std::string& bytes : {std::string("just text"), ReadFile(m_scratch.file("flight.kvnz")).substr(0, 200)}) {
    const std::string package = m_scratch.file("cut.kvnz");
    WriteFile(package, bytes);
    std::vector<std::string> files;
    std::string reason;
    EXPECT_FALSE(kvn::shell::ExtractPackage(package, files, kvn::shell::kExtractAll, &reason));
    EXPECT_NE(reason.find("is not a valid KVNZ file"), std::string::npos) << reason;
    EXPECT_TRUE(files.empty());
  }

  // Names that climb out, absolute names and a link: the timeline opens,
  // and everything lands flat inside its own folder or not at all.
  const std::string hostile = m_scratch.file("hostile.kvnz");
  MakeArchive(hostile,
              {{"t.kvn4", timeline},
               {"../../outside/climbed.txt", "x"},
               {outside + "/absolute.txt", "y"},
               {"link", outside, true}},
              "2 t.kvn4");
  kvn::shell::CVelmarDoc opened;
  ASSERT_EQ(opened.OnOpenDocument(hostile), 1);
  const fs::path folder = fs::path(opened.GetDocumentFolder()).parent_path();
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"absolute.txt", "climbed.txt", "t.kvn4"}));
  EXPECT_TRUE(Listing(outside).empty());
}

}  // namespace
