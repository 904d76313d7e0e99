// The document's long work with progress and cancel: an import, a data
// file written or read, a chart published in every format and a package,
// each cancelled half way (the test hook of the progress) leaves no file,
// nothing beside its target and the document as it was, and says that it
// was cancelled; not cancelled, each reaches its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "kvnlib/model/CAttachment.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

namespace fs = std::filesystem;

namespace {

class LongWork : public kvn::test::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    // The PDF writer is loaded from the program's folder.
    fs::create_symlink(std::string(KVN_BINARY_DIR) + "/bin/libfolarium.so", env.ProgramFolder() + "libfolarium.so");
  }

  // A delimited file of n dated events (title, start, end, category).
  std::string WriteEvents(const std::string& name, int n) {
    const std::string path = m_scratch.file(name);
    std::ofstream out(path);
    for (int i = 0; i < n; ++i)
      out << "Event " << i << "," << 1 + i % 28 << " Mar " << 1800 + i % 200 << ",," << "Group " << i % 7 << "\n";
    return path;
  }

  // The whole document as the data file it saves to, with the position of
  // the undo journal: what "as it was" compares. The first save of a
  // document also settles what it saves (charts laid out for the file), so
  // a test takes its first snapshot after one.
  std::string Settled() {
    Snapshot();
    return Snapshot();
  }
  std::string Snapshot() {
    const std::string path = m_scratch.file("snapshot.kvn4");
    std::string message;
    EXPECT_EQ(doc->SaveTimelineFile(path, 2, {}, message), 1) << message;
    const std::string bytes = ReadBytes(path);
    fs::remove(path);
    // A digest keeps a failure's message short.
    return std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string>()(bytes)) +
           ", journal " + std::to_string(cKVNobject::GetPenetrationPoint()) + " " +
           std::to_string(doc->CanUndo()) + std::to_string(doc->CanRedo());
  }

  // The names in the folder (hidden temporaries included).
  std::set<std::string> Names(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  static kvn::WorkProgress CancelledHalfWay() {
    kvn::WorkProgress job = kvn::WorkProgress::Start();
    job.CancelAt(0.5);
    return job;
  }

  const std::vector<int> columns = {4, 14, 15, 9};
};

TEST_F(LongWork, SnapshotsOfAnUnchangedDocumentAgree) {
  ASSERT_TRUE(doc->ImportEventFile(WriteEvents("many.csv", 100), columns));
  const std::string first = Settled();
  EXPECT_EQ(Snapshot(), first);
}

TEST_F(LongWork, ACancelledImportLeavesTheDocumentAndItsUndoStepsAsTheyWere) {
  ASSERT_GE(doc->AddEvent(MakeEvent("Already there", "1 Jan 1900")), 0);
  const std::string csv = WriteEvents("many.csv", 12000);
  const std::string before = Settled();
  std::string message;
  kvn::WorkProgress job = CancelledHalfWay();
  EXPECT_FALSE(doc->ImportEventFile(csv, columns, job, message));
  EXPECT_NE(message.find("cancelled"), std::string::npos) << message;
  EXPECT_LT(job.Fraction(), 0.6) << "the reading stopped at the cancel";
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(kvn::shell::FileExists(kvn::shell::GetImportErrorsPath()));

  kvn::WorkProgress whole = kvn::WorkProgress::Start();
  ASSERT_TRUE(doc->ImportEventFile(csv, columns, whole, message)) << message;
  EXPECT_EQ(doc->Events().Length(), 12001);
  EXPECT_EQ(whole.Fraction(), 1.0);
  ASSERT_TRUE(doc->Undo()) << "one undo step";
  EXPECT_EQ(doc->Events().Length(), 1);
}

TEST_F(LongWork, ACancelledSaveOrOpenLeavesNoFileAndNoHalfDocument) {
  ASSERT_TRUE(doc->ImportEventFile(WriteEvents("many.csv", 500), columns));
  const std::string before = Settled();
  const std::string target = m_scratch.file("saved.kvn4");
  const std::set<std::string> files = Names(m_scratch.path());
  std::string message;
  EXPECT_EQ(doc->SaveTimelineFile(target, 2, CancelledHalfWay(), message), KVN_FILE_CANCELLED);
  EXPECT_NE(message.find("cancelled"), std::string::npos) << message;
  EXPECT_EQ(Names(m_scratch.path()), files) << "no file, nothing beside";
  EXPECT_EQ(Snapshot(), before);

  ASSERT_EQ(doc->SaveTimelineFile(target, 2, kvn::WorkProgress::Start(), message), 1) << message;
  // Opening it cancelled half way leaves an empty document, never a part
  // of the file's.
  EXPECT_EQ(doc->OpenTimelineFile(target, message, CancelledHalfWay()), 0);
  EXPECT_NE(message.find("cancelled"), std::string::npos) << message;
  EXPECT_EQ(doc->Events().Length(), 0);
  EXPECT_EQ(doc->OpenTimelineFile(target, message, kvn::WorkProgress::Start()), 1) << message;
  EXPECT_EQ(doc->Events().Length(), 500);
}

TEST_F(LongWork, APublishCancelledHalfWayWritesNothingInAnyFormat) {
  for (int i = 0; i < 150; ++i)
    ASSERT_GE(
        doc->AddEvent(MakeEvent(("Event " + std::to_string(i)).c_str(), ("1 Jan " + std::to_string(1600 + i)).c_str())),
        0);
  std::string error;
  // Laid out once, so that the snapshots before and after compare the
  // document, not its first layout.
  ASSERT_TRUE(doc->PublishChart(0, m_scratch.file("first.png"), error)) << error;
  const std::string before = Settled();
  const std::set<std::string> files = Names(m_scratch.path());
  for (const char* name : {"chart.png", "chart.jpg", "chart.bmp", "chart.html", "chart.pdf"}) {
    SCOPED_TRACE(name);
    kvn::WorkProgress job = CancelledHalfWay();
    EXPECT_FALSE(doc->PublishChart(0, m_scratch.file(name), error, job));
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    EXPECT_EQ(Names(m_scratch.path()), files) << "no file, no tile folder, nothing beside";
    EXPECT_EQ(Snapshot(), before);

    kvn::WorkProgress whole = kvn::WorkProgress::Start();
    ASSERT_TRUE(doc->PublishChart(0, m_scratch.file(name), error, whole)) << error;
    EXPECT_EQ(whole.Fraction(), 1.0);
    fs::remove_all(m_scratch.file(name));
    fs::remove_all(m_scratch.file("chart_files"));
  }
}

TEST_F(LongWork, ACancelledPackageKeepsThePreviousOne) {
  const std::string attachment = m_scratch.file("film.bin");
  {
    // Enough bytes for the archive's progress to pass half way on its own.
    std::ofstream out(attachment, std::ios::binary);
    for (unsigned i = 0; i < (1u << 20); ++i) out.put(char((i * 7919u) >> 3));
  }
  cEVENT event = MakeEvent("With a film", "1 Jan 2000");
  CAttachment attached;
  attached.SetPath(attachment.c_str());
  event.Attachments().Insert(attached, -1);
  ASSERT_GE(doc->AddEvent(event), 0);
  ASSERT_TRUE(doc->OnSaveDocument(m_scratch.file("trip.kvn4")));
  const std::string package = m_scratch.file("shared.kvnz");
  std::ofstream(package) << "previous package";
  const std::set<std::string> files = Names(m_scratch.path());
  std::string message;
  EXPECT_FALSE(doc->PackageForSharing(0, package, message, CancelledHalfWay()));
  EXPECT_NE(message.find("canceled"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(package), "previous package");
  EXPECT_EQ(Names(m_scratch.path()), files);
  EXPECT_TRUE(kvn::RecordedMessages().empty()) << "long work shows no message box";

  kvn::WorkProgress whole = kvn::WorkProgress::Start();
  ASSERT_TRUE(doc->PackageForSharing(0, package, message, whole)) << message;
  EXPECT_NE(ReadBytes(package), "previous package");
  EXPECT_EQ(whole.Fraction(), 1.0);
}

}  // namespace
