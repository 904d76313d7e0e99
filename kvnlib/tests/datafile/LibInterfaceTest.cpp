// The exported file functions: argument checks, kinds and versions,
// progress, start-up and shut-down, the reduced edition and failed saves.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/FixtureBuilder.h"

using namespace kvntest;

namespace {

// Saves small documents to a scratch folder through the exported file functions, reads them back
// or damages them, and checks the status, the error text and what is left on disk. Each test gets
// its own fixture and so its own folder, which lets some tests count the entries in it to find
// stray files. The pools, the progress list, the start-up count and the date settings are shared
// by the whole process instead, so tests clear or restore what they depend on. Fill gives the
// common starting document, and PatchVersion changes the version of a saved file without touching
// its records.
class LibInterfaceTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "doc.kvn4";

  // A small document: the working chart and one more, three events.
  static void Fill(Document& d) {
    // The working chart goes in first and takes index 0, so the timeline named Main is index 1;
    // later checks rely on these places.
    d.AddWorkingChart();
    d.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName("Main");
    d.events.Categories().Init();
    for (int i = 0; i < 3; ++i) {
      cEVENT event(&d.events.Schema());
      event.set_start_date(Dates(BIGDATE(1900 + i, 1, 1)), true);
      event.Set(4, ("Event " + std::to_string(i)).c_str());
      d.events.Insert(event, -1);
    }
  }

  static void PatchVersion(const std::filesystem::path& path, std::uint32_t version) {
    Bytes bytes = ReadFile(path);
    // The version is a little-endian 32-bit number at byte 32, behind the application id. Version
    // 295 is 0x127, so the bytes become 27 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[32 + i] = static_cast<unsigned char>(version >> (8 * i));
    WriteFile(path, bytes);
  }
};

std::vector<float> g_progress;
void Record(float fraction, std::uintptr_t) { g_progress.push_back(fraction); }

TEST_F(LibInterfaceTest, RecordOfAnotherSizeOrMissingPartsIsRefused) {
  Document d;
  Fill(d);
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  Document other;
  // Picks whichever of the two sizes this build does not have: 656 gives 632, and anything else
  // gives 656. The size field is therefore wrong on every platform.
  other.info.size = sizeof(DATAFILE_INFO) == 656 ? 632 : 656;
  g_progress.clear();
  EXPECT_EQ(ReadKVNFile(file.c_str(), 2, &other.info, &Record, 0), -1);
  // The refusal comes before the first progress report, so a caller sees neither progress nor a
  // partly filled document.
  EXPECT_TRUE(g_progress.empty());
  EXPECT_EQ(other.events.Length(), 0);
  EXPECT_EQ(ReadKVNFile(file.c_str(), 2, nullptr, nullptr, 0), -1);

  const std::filesystem::path fresh = dir / "fresh.kvn4";
  // A write needs the criterion part and refuses a null one without leaving a file, whereas a read
  // accepts null parts and passes over them, as the next test shows.
  d.info.criterion = nullptr;
  EXPECT_EQ(d.Write(fresh.string()), -1);
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_FALSE(LastError().empty());
}

TEST_F(LibInterfaceTest, ProgressOfAReadWithoutPartsAndOfAWholeRead) {
  Document d;
  Fill(d);
  ASSERT_EQ(d.Write(file.string()), 0);

  Document empty;
  empty.info.printerSettings = nullptr;
  empty.info.pools = nullptr;
  empty.info.options = nullptr;
  empty.info.columnMap = nullptr;
  empty.info.criterion = nullptr;
  empty.info.events = nullptr;
  g_progress.clear();
  ASSERT_EQ(ReadKVNFile(file.c_str(), 2, &empty.info, &Record, 0), 0) << LastError();
  // Only the steps that do not depend on a part report here; the values from 0.10 to 0.91 in the
  // whole read below belong to the parts. The lists are compared exactly, so a new, moved or
  // repeated step must be added to them, including the 0.80 that is reported twice.
  EXPECT_EQ(g_progress, (std::vector<float>{0.0f, 0.01f, 0.02f, 0.05f, 0.92f, 0.95f, 1.0f}));
  EXPECT_EQ(empty.info.header.formatVersion, 408u);

  Document whole;
  g_progress.clear();
  ASSERT_EQ(ReadKVNFile(file.c_str(), 2, &whole.info, &Record, 0), 0) << LastError();
  EXPECT_EQ(g_progress, (std::vector<float>{0.0f, 0.01f, 0.02f, 0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.35f, 0.40f,
                                            0.45f, 0.50f, 0.55f, 0.60f, 0.65f, 0.70f, 0.80f, 0.80f, 0.90f, 0.91f,
                                            0.92f, 0.95f, 1.0f}));
  EXPECT_EQ(whole.events.Length(), 3);
}

// A cancelled write leaves the file that was there (or none) and nothing
// beside it; a cancelled read says so. The events' step reports inside
// itself, so a cancel lands in it too.
TEST_F(LibInterfaceTest, ACancelledWriteOrReadLeavesNoFileBehind) {
  Document d;
  Fill(d);
  for (int i = 0; i < 9000; ++i) {
    cEVENT event(&d.events.Schema());
    // Spreads the dates over 900 years and 12 months: i = 905 gives year 1005 and month 1 + 5 = 6.
    // The large number of events makes their step long enough to be cancelled from inside.
    event.set_start_date(Dates(BIGDATE(1000 + i % 900, 1 + i % 12, 1)), true);
    event.Set(4, ("Many " + std::to_string(i)).c_str());
    d.events.Insert(event, -1);
  }
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  const Bytes before = ReadFile(file);
  const std::filesystem::path fresh = dir / "fresh.kvn4";
  for (const double at : {0.01, 0.5, 0.6, 0.7, 0.94}) {
    SCOPED_TRACE(at);
    // Each point is tried against a file that exists and one that does not, because a cancelled
    // save must keep the first and must not create the second.
    for (const std::filesystem::path& target : {file, fresh}) {
      kvn::WorkProgress job = kvn::WorkProgress::Start();
      job.CancelAt(at);
      EXPECT_EQ(WriteKVNFileWithProgress(target.c_str(), 2, &d.info, job), KVN_FILE_CANCELLED);
      EXPECT_NE(LastError().find("cancelled"), std::string::npos) << LastError();
      // The fraction reached shows how soon the cancel was noticed: a cancel at 0.5 must end the
      // job before 0.6.
      EXPECT_LT(job.Fraction(), at + 0.1) << "it stops at once";
    }
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) entries += (void(e), 1);
    // The one entry is the file saved before the loop; a leftover temporary file would raise the
    // count.
    EXPECT_EQ(entries, 1u) << "nothing is left beside";

    Document read;
    kvn::WorkProgress job = kvn::WorkProgress::Start();
    job.CancelAt(at);
    EXPECT_EQ(ReadKVNFileWithProgress(file.c_str(), 2, &read.info, job), KVN_FILE_CANCELLED);
  }
  // Not cancelled, the same calls write and read the whole document.
  kvn::WorkProgress job = kvn::WorkProgress::Start();
  ASSERT_EQ(WriteKVNFileWithProgress(fresh.c_str(), 2, &d.info, job), 0) << LastError();
  EXPECT_EQ(job.Fraction(), 1.0);
  // Saving the same document twice gives identical bytes, whether or not the save is given a
  // progress job, so files can be compared whole.
  EXPECT_EQ(ReadFile(fresh), before);
  Document read;
  ASSERT_EQ(ReadKVNFileWithProgress(fresh.c_str(), 2, &read.info, kvn::WorkProgress::Start()), 0);
  EXPECT_EQ(read.events.Length(), d.events.Length());
}

TEST_F(LibInterfaceTest, KindsAndVersionsOfTheValidityTests) {
  Document d;
  Fill(d);
  const std::filesystem::path reduced = dir / "reduced.kvnb";
  ASSERT_EQ(d.Write(reduced.string(), 1), 0) << LastError();
  ASSERT_EQ(d.Write(file.string(), 2), 0);
  // The first test accepts only the reduced edition, while the second accepts both kinds. A
  // missing file gives 0, the same as a file of the wrong kind.
  EXPECT_EQ(IsValidKVNBFile(reduced.c_str()), 1);
  EXPECT_EQ(IsValidKVNPFile(reduced.c_str()), 1);
  EXPECT_EQ(IsValidKVNBFile(file.c_str()), 0);
  EXPECT_EQ(IsValidKVNPFile(file.c_str()), 1);
  EXPECT_EQ(IsValidKVNPFile((dir / "missing.kvn4").c_str()), 0);

  // Versions 294 and 295 lie on either side of the oldest version this test accepts; nothing else
  // in the file changes between the two calls.
  PatchVersion(reduced, 294);
  EXPECT_EQ(IsValidKVNBFile(reduced.c_str()), 0);
  PatchVersion(reduced, 295);
  EXPECT_EQ(IsValidKVNBFile(reduced.c_str()), 1);

  Document asKind1, asKind2;
  EXPECT_EQ(asKind1.Read(file.string(), 1), -1) << "a full file is not a reduced-edition file";
  PatchVersion(reduced, 408);
  // Kind 2 also reads a reduced file, and the header keeps the id found in the file, so the caller
  // can tell which edition wrote it.
  EXPECT_EQ(asKind2.Read(reduced.string(), 2), 0) << LastError();
  EXPECT_STREQ(asKind2.info.header.applicationId, CKVNDataFile::kKind1ApplicationId);
}

TEST_F(LibInterfaceTest, NewerFormatsAreRefusedButTheirVersionIsReported) {
  Document d;
  Fill(d);
  ASSERT_EQ(d.Write(file.string()), 0);
  PatchVersion(file, 409);
  Document other;
  EXPECT_EQ(other.Read(file.string()), KVN_FILE_TOO_NEW);
  // The header is filled in before the refusal, so the caller can name the version it could not
  // read, while no events are loaded.
  EXPECT_EQ(other.info.header.formatVersion, 409u);
  EXPECT_EQ(other.events.Length(), 0);
  EXPECT_NE(LastError().find("newer"), std::string::npos);
  DATAFILE_HEADER_INFO header{};
  // Asking for the version succeeds even when the format is too new to read; 0 is returned only
  // because the second path does not exist.
  ASSERT_EQ(GetKvnFileVersion(file.c_str(), 2, &header), 1);
  EXPECT_EQ(header.formatVersion, 409u);
  EXPECT_EQ(GetKvnFileVersion((dir / "missing").c_str(), 2, &header), 0);
}

TEST_F(LibInterfaceTest, ReducedEditionWritesReducedCopies) {
  Document d;
  Fill(d);
  CChartStack& charts = d.events.Charts();
  // With the two from Fill this makes four charts: the working chart, a timeline, a flag chart and
  // another timeline. The reduced copy keeps the working chart and one timeline.
  charts.Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  charts.Add(KvnTypes::KVN_RT_TIMELINE, -1);
  BIGTIME time;
  time.Set(11, 31, 1, 1);
  d.events[0].set_start_date(Dates(BIGDATE(1850, 3, 3), &time), true);
  d.events[0].set_end_date(Dates(BIGDATE(1850, 3, 4)), true);
  d.events[0].Set(5, "Paris");
  CAttachment attachment;
  attachment.SetPath("/tmp/a.txt");
  d.events[0].Attachments().Insert(attachment, -1);
  d.columns.m_nReferenceWidth = 1000;
  // Property 5 is shown at place 2 and property 14 at place 3, so dropping the first must leave a
  // gap that the copy closes.
  CColumnMapColumn& place = d.columns[5];
  place.m_nProperty = 5;
  place.m_nColumn = 2;
  place.m_bShown = 1;
  CColumnMapColumn& start = d.columns[14];
  start.m_nProperty = 14;
  start.m_nColumn = 3;
  start.m_bShown = 1;

  ASSERT_EQ(d.Write(file.string(), 1), 0) << LastError();
  // The caller's document is as it was.
  EXPECT_EQ(charts.Length(), 4);
  // The reduction is applied to what is written, not to the caller's document, which keeps its
  // charts, values, attachments, times and column places.
  EXPECT_EQ(d.events[0].Get(5), "Paris");
  EXPECT_EQ(d.events[0].Attachments().Length(), 1);
  EXPECT_FALSE(d.events[0].user_start_date().GetLowTime().IsEmpty());
  EXPECT_EQ(d.columns[5].m_nColumn, 2);

  Document r;
  r.columns.m_nReferenceWidth = 1000;
  ASSERT_EQ(r.Read(file.string(), 1), 0) << LastError();
  ASSERT_EQ(r.events.Charts().Length(), 2);
  EXPECT_EQ(r.events.Charts()[1].GetChartType(), KvnTypes::KVN_RT_TIMELINE);
  EXPECT_EQ(r.events.Charts().GetSlideCount(false), 1);
  ASSERT_EQ(r.events.Length(), 3);
  const cEVENT& first = r.events[0];
  EXPECT_TRUE(first.user_start_date().GetLow() == BIGDATE(1850, 3, 3));
  // The date itself survives the reduction, but its time of day is dropped.
  EXPECT_TRUE(first.user_start_date().GetLowTime().IsEmpty());
  EXPECT_EQ(first.Get(5), "");
  EXPECT_EQ(first.Attachments().Length(), 0);
  EXPECT_FALSE(r.columns[5].isVisible());
  EXPECT_EQ(r.columns[5].m_nColumn, CColumnMapColumn::kNoPlace);
  // Property 14 moves from place 3 to place 2, because the places are closed up once property 5 is
  // hidden.
  EXPECT_EQ(r.columns[14].m_nColumn, 2);
}

TEST_F(LibInterfaceTest, StartUpIsCountedAndTheLastShutDownDeletesExtractedFiles) {
  const std::filesystem::path picture = dir / "p.bmp";
  // The fill byte 0x42 is the letter B, so setting the second byte to M completes the signature.
  Bytes bitmap(64, 0x42);
  bitmap[1] = 'M';  // a bitmap's signature: only pictures are carried into the file
  WriteFile(picture, bitmap);
  const std::filesystem::path first = dir / "x1", second = dir / "x2";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  // The two calls raise the count to two, and the folder of the later one is used for extraction
  // from then on.
  StartUp(first.c_str());
  StartUp(second.c_str());
  EXPECT_EQ(CEmbedFileField::ExtractionFolder(), second.string());

  // Declared outside the block so that the fill stays in the pool after both documents are gone.
  // No member of the document uses this fill; being in the pool is what brings its picture into
  // the file.
  CAttributeID<CFillStyle> held;
  {
    Document d;
    Fill(d);
    CFillStyle fill;
    fill.SetKind(CFillStyle::IMAGE);
    ImagePath image;
    image.set_file_path(picture.string());
    fill.SetImagePath(image);
    held = GetPools()->fills.Add(fill);
    ASSERT_EQ(d.Write(file.string()), 0) << LastError();
    Document r;
    ASSERT_EQ(r.Read(file.string()), 0) << LastError();
  }
  std::vector<std::string> extracted;
  for (const auto& entry : CEmbedFileField::ExtractedFiles())
    if (entry.storedName == picture.string()) extracted.push_back(entry.extractedPath);
  ASSERT_EQ(extracted.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(extracted[0]));
  ShutDown();
  EXPECT_TRUE(std::filesystem::exists(extracted[0])) << "one start-up is still open";
  ShutDown();
  EXPECT_FALSE(std::filesystem::exists(extracted[0]));
  ShutDown();  // unmatched: nothing happens
}

// A save that cannot finish leaves the file it replaces as it was and no
// stray file beside it.
TEST_F(LibInterfaceTest, FailedSaveLeavesThePreviousFileIntact) {
  Document d;
  Fill(d);
  ASSERT_EQ(d.Write(file.string()), 0);
  const Bytes before = ReadFile(file);
  // The captions alone come to 2000 x 200 = 400,000 bytes, well past the 65,536 allowed below, so
  // the save must fail partway.
  for (int i = 0; i < 2000; ++i) {
    cEVENT event(&d.events.Schema());
    event.Set(4, std::string(200, 'x').c_str());
    d.events.Insert(event, -1);
  }
  // The disk fills up: no file may grow beyond 64 KB.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so the old one can be put back without special rights. With
  // SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The status is kept and checked only after the limit is restored, since the limit applies to
  // every file the process writes, test output included.
  const int status = d.Write(file.string());
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_NE(status, 0);
  EXPECT_FALSE(LastError().empty());
  EXPECT_EQ(ReadFile(file), before);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1) << "no unfinished file is left beside the target";

  // A failure the pool injects while one chain is written.
  Document small2;
  Fill(small2);
  CKVNDataFile data(2);
  data.NumberPools(*GetPools());
  ASSERT_EQ(data.OpenWrite(file.c_str(), "", ""), 0);
  // Leaves 1500 bytes of room, too little for the 3000-character path that comes first in the
  // chain. The tiny record after it must not hide that error.
  data.GetPool()->SetMaxOffsetForTesting(data.GetPool()->GetDataStart() + 1500);
  ARRAY<CAttachment> attachments;
  CAttachment big, tiny;
  big.SetPath(std::string(3000, 'p').c_str());
  tiny.SetPath("t");
  attachments.Insert(big, -1);
  attachments.Insert(tiny, -1);
  std::uint32_t head = 0;
  EXPECT_NE(data.WriteAttachments(attachments, head), 0) << "a failure in the middle of a chain is reported";
  // Finishing reports the earlier failure as well and does not replace the target.
  EXPECT_NE(data.Finish(false), 0);
  EXPECT_EQ(ReadFile(file), before);
}

// A caller that releases a pooled value while the save runs (here from its
// progress callback) renumbers the pool under the save: the save fails.
CAttributeID<unsigned long>* g_releaseDuringSave = nullptr;
void ReleaseOnProgress(float, std::uintptr_t) {
  if (g_releaseDuringSave) g_releaseDuringSave->Release();
}

TEST_F(LibInterfaceTest, SaveFailsWhenAPoolChangesUnderIt) {
  Document d;
  Fill(d);
  ASSERT_EQ(d.Write(file.string()), 0);
  const Bytes before = ReadFile(file);
  // This handle is the one the callback gives up. It is added before the colour that the options
  // use, so its release disturbs the pool while that later colour is still needed by the save.
  CAttributeID<unsigned long> first = GetPools()->colors.Add(0x00010203ul);
  d.options.HeaderFontColour = GetPools()->colors.Add(0x00040506ul);
  g_releaseDuringSave = &first;
  const int status = WriteKVNFile(file.c_str(), 2, &d.info, &ReleaseOnProgress, 0);
  // Cleared at once, because the pointer refers to a local handle and the callback would otherwise
  // release it again in any later save.
  g_releaseDuringSave = nullptr;
  EXPECT_EQ(status, -1);
  EXPECT_NE(LastError().find("pool"), std::string::npos) << LastError();
  EXPECT_EQ(ReadFile(file), before);
  ASSERT_EQ(d.Write(file.string()), 0) << "a save with a steady pool succeeds again";
}

TEST_F(LibInterfaceTest, SettingFunctionsReachTheDateLibrary) {
  SetDLLDateFormat("%b %d %Y");
  // The order follows from the format text: month first gives 2, day first gives 1.
  EXPECT_EQ(GetDateOrder(), 2);
  SetDLLDateFormat("%d.%m.%Y");
  EXPECT_EQ(GetDateOrder(), 1);
  SetDLLTimeFormat(0x101);
  EXPECT_EQ(GetDll24HourFlag(), 1);
  SetDLLTimeFormat(0);
  EXPECT_EQ(GetDll24HourFlag(), 0);
  SetDLLUseBCE(1);
  EXPECT_EQ(GetDllUseBCE(), 1);
  SetDLLUseBCE(0);
  SetDLLMaxUndoDepth(20);
  EXPECT_EQ(cKVNobject::GetMaxUndoDepth(), 20u);
  CALENDAR_CYCLE_LENGTHS lengths;
  // A year length of zero is raised to 1, so the date routines never work with an empty cycle.
  lengths.commonYear = 0;
  initDateRoutines(&lengths);
  EXPECT_EQ(GetCalendarCycleLengths().commonYear, 1);
  CALENDAR_CYCLE_LENGTHS standard;
  // Default lengths put the 365-day year back; the setting is global, and later date calculations
  // would otherwise use one-day years.
  initDateRoutines(&standard);
  EXPECT_EQ(GetCalendarCycleLengths().commonYear, 365);
  wchar_t name[260];
  EXPECT_EQ(GetKvnLibLangModuleName(name, 260), 0) << "no language module is installed beside the test build";
  // The buffer starts uninitialised, so this shows that the function writes an empty string even
  // when it finds nothing.
  EXPECT_EQ(name[0], L'\0');
}

}  // namespace
