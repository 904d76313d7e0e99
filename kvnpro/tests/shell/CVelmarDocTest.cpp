/*
 * Drives a whole timeline document without a window: editing events, undo and redo, saving,
 * reopening, refusing bad files, and the text, progress and date services around it. States are
 * compared as text through Dump(), and files are compared by their bytes. Round trips reopen the
 * file in a second document, so nothing left in the first one's memory can make them look right.
 * Recorded messages, the progress sink and the fixed date are reached through free or static
 * functions, so a test clears or restores them around the step it examines.
 */
#include "kvnpro/shell/CVelmarDoc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "kvnpro/tests/shell/WriteLimit.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/styles/CPools.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "platform/win/LogFont.h"

using kvn::shell::CVelmarDoc;
using kvn::shell::DocumentChange;

namespace {

// Adds nothing to the shared fixture and only gives these tests the suite name Document. The
// services tests use plain TEST under another name, because gtest does not let TEST and TEST_F
// share a suite.
class Document : public kvn::test::DocumentFixture {};

}  // namespace

TEST_F(Document, NewDocumentState) {
  // The one chart is the working chart at index 0. It is not a stored chart, so no chart is active
  // (-1) and index 0 cannot be activated.
  EXPECT_EQ(doc->GetChartCount(), 1);
  EXPECT_EQ(doc->GetActiveChartIndex(), -1);
  EXPECT_EQ(doc->GetTitle(), "[Untitled.kvn4]");
  EXPECT_TRUE(doc->PromptForName());
  EXPECT_FALSE(doc->ActivateChart(0));
  EXPECT_FALSE(doc->CanUndo());
  EXPECT_TRUE(doc->Options().IsComplete());
  EXPECT_EQ(doc->GetDescriptionColumnName(), "Description");
  EXPECT_EQ(doc->GetColumnMap().num_visible(), 8);
}

TEST_F(Document, EachEditIsOneUndoStepAndTellsTheListeners) {
  std::vector<DocumentChange> seen;
  // Each change is copied, so its hint, rows and records can still be examined after the edit has
  // returned.
  doc->Changes().Connect([&](const DocumentChange& c) { seen.push_back(c); });

  ASSERT_GE(doc->AddEvent(MakeEvent("First", "1 Jan 1900")), 0);
  ASSERT_GE(doc->AddEvent(MakeEvent("Second", "1 Jan 1950", "31 Dec 1960")), 0);
  const std::string afterAdds = Dump();
  ASSERT_EQ(doc->Events().Length(), 2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].hint, DocumentChange::EventAdded);
  EXPECT_EQ(seen[1].indices, std::vector<long>{1});

  // The edit is made on a copy and reaches the document only through UpdateEvent. Field 4 is the
  // title and field 9 the category, and naming an unknown category there also adds it to the
  // document's categories.
  cEVENT changed(doc->Events()[0]);
  changed.Set(4, "First, renamed");
  changed.Set(9, "Politics");
  ASSERT_TRUE(doc->UpdateEvent(changed, 0, true));
  const std::string afterChange = Dump();
  EXPECT_NE(afterChange, afterAdds);
  EXPECT_TRUE(doc->Events().GetCategoryID("Politics").IsValid());

  ASSERT_TRUE(doc->DeleteEvents({1}));
  const std::string afterDelete = Dump();
  EXPECT_EQ(doc->Events().Length(), 1);
  EXPECT_EQ(seen.back().hint, DocumentChange::EventsDeleted);

  // Undo walks back one edit at a time, and redo forward again.
  const std::string states[] = {afterChange, afterAdds};
  // Four edits lie behind: two additions, a change and a deletion. The first undo gives
  // afterChange and the second afterAdds. The two calls after the loop take back the additions, so
  // a fifth has nothing to undo.
  for (const std::string& state : states) {
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Dump(), state);
    EXPECT_TRUE(seen.back().undo);
    // Listeners get Refresh for an undo, not the hint of the edit taken back. What was touched is
    // told by the records.
    EXPECT_EQ(seen.back().hint, DocumentChange::Refresh);
    EXPECT_FALSE(seen.back().records.empty());
  }
  ASSERT_TRUE(doc->Undo());
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events().Length(), 0);
  EXPECT_FALSE(doc->Undo());
  // The first state is written out because no dump was taken between the two additions. Its parts
  // are title, start, end and category, the last two empty here.
  const std::string forward[] = {"First|Jan 01 1900||\n", afterAdds, afterChange, afterDelete};
  for (const std::string& state : forward) {
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(Dump(), state);
    EXPECT_TRUE(seen.back().redo);
  }
  EXPECT_FALSE(doc->Redo());
}

TEST_F(Document, EventsWithTheNoJournalMarkLeaveNoUndoStep) {
  cEVENT quiet = MakeEvent("Editor only", "2000");
  // The mark travels on the event itself, so it has to be set before AddEvent. The event is stored
  // like any other, but the document still has nothing to undo.
  quiet.SetJournalingSuppressed(true);
  ASSERT_GE(doc->AddEvent(quiet), 0);
  EXPECT_EQ(doc->Events().Length(), 1);
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(Document, DeletingRowsRemovesExactlyThose) {
  for (int i = 0; i < 9; ++i) {
    ASSERT_GE(doc->AddEvent(MakeEvent(("E" + std::to_string(i)).c_str(), "2000")), 0);
  }
  // The list is unsorted, names 7 twice and holds two rows that do not exist. Rows mean positions
  // before the call: if 2 were removed first and the rest closed up, row 7 would be E8 and the
  // wrong event would go.
  ASSERT_TRUE(doc->DeleteEvents({2, 7, 4, 7, 99, -1}));
  std::string titles;
  for (int i = 0; i < doc->Events().Length(); ++i) titles += doc->Events()[i].Get(4) + " ";
  EXPECT_EQ(titles, "E0 E1 E3 E5 E6 E8 ");
  ASSERT_TRUE(doc->Undo());
  // A single undo brings back all three rows, each at its old position.
  EXPECT_EQ(doc->Events().Length(), 9);
  EXPECT_EQ(doc->Events()[7].Get(4), "E7");
}

TEST_F(Document, SaveThenReopenEquals) {
  ASSERT_GE(doc->AddEvent(MakeEvent("Moon landing", "20 Jul 1969")), 0);
  ASSERT_GE(doc->AddEvent(MakeEvent("War", "1 Sep 1939", "2 Sep 1945")), 0);
  cEVENT changed(doc->Events()[1]);
  changed.Set(9, "Conflict");
  ASSERT_TRUE(doc->UpdateEvent(changed, 1, false));
  const std::string before = Dump();
  const std::string path = m_scratch.file("saved.txt");  // saved under .kvn4
  // The extension is replaced, so saved.txt is written as saved.kvn4. The path name and the last
  // used file must both show the path written, not the one given.
  ASSERT_EQ(doc->SaveNativeFile(path), 1);
  const std::string written = m_scratch.file("saved.kvn4");
  EXPECT_EQ(doc->GetPathName(), written);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->PromptForName());
  EXPECT_EQ(kvn::shell::ReadLastUsedFile(), written);

  CVelmarDoc other;
  other.OnNewDocument();
  ASSERT_EQ(other.OnOpenDocument(written), 1);
  std::string reopened;
  // Builds the same text as Dump(), which describes the fixture's document and not this second
  // one.
  for (int i = 0; i < other.Events().Length(); ++i) {
    const cEVENT& e = other.Events()[i];
    reopened += e.Get(4) + "|" + e.Get(14) + "|" + e.Get(15) + "|" + e.Get(9) + "\n";
  }
  EXPECT_EQ(reopened, before);
  std::string columnsBefore, columnsAfter;
  for (const auto& [id, c] : doc->GetColumnMap()) columnsBefore += std::to_string(id) + ":" + c.m_strName + " ";
  for (const auto& [id, c] : other.GetColumnMap()) columnsAfter += std::to_string(id) + ":" + c.m_strName + " ";
  EXPECT_EQ(columnsAfter, columnsBefore);
  EXPECT_FALSE(other.IsModified());
  EXPECT_FALSE(other.CanUndo());  // loading leaves no undo step
  // The path was remembered above, yet the option read here stays false: saving and opening a file
  // do not switch it on.
  EXPECT_EQ(CAppOptions::ReadOpenLastUsedFile(kvn::shell::GetSettingsIniPath()), false);
}

TEST_F(Document, OpeningKeepsACopyOfTheFileUnlessToldNot) {
  ASSERT_GE(doc->AddEvent(MakeEvent("Kept", "1999")), 0);
  const std::string written = m_scratch.file("backup.kvn4");
  ASSERT_EQ(doc->SaveNativeFile(written), 1);
  const auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const bool backup : {true, false}) {
    SCOPED_TRACE(backup);
    CVelmarDoc other;
    // Has to be set before OnOpenDocument, since the copy is made while the file is being opened.
    other.SetBackupOnOpen(backup);
    other.OnNewDocument();
    ASSERT_EQ(other.OnOpenDocument(written), 1);
    ASSERT_EQ(other.Events().Length(), 1);
    EXPECT_EQ(other.Events()[0].Get(4), "Kept");
    if (backup) {
      ASSERT_FALSE(other.Backup().GetBackupPath().empty());
      EXPECT_EQ(bytesOf(other.Backup().GetBackupPath()), bytesOf(written));
      EXPECT_EQ(other.Backup().GetOriginalPath(), written);
    } else {
      EXPECT_TRUE(other.Backup().GetBackupPath().empty());
      // Saving over the file still copies it first.
      ASSERT_EQ(other.SaveNativeFile(written), 1);
      EXPECT_EQ(other.Backup().GetOriginalPath(), written);
      // The copy holds the file as it was before the save, yet it is compared with the file after
      // it. They match only because saving an unedited document writes the same bytes again.
      EXPECT_EQ(bytesOf(other.Backup().GetBackupPath()), bytesOf(written));
    }
  }
}

TEST_F(Document, AFailedSaveLeavesThePreviousFileByteForByte) {
  ASSERT_GE(doc->AddEvent(MakeEvent("Kept", "1800")), 0);
  const std::string path = m_scratch.file("keep.kvn4");
  ASSERT_EQ(doc->SaveNativeFile(path), 1);
  const std::string good = ReadBytes(path);
  // The new content must clearly outgrow the limit used below, which is the size of the good file
  // plus 64 bytes. With a good file of 5000 bytes the write would stop at 5064.
  for (int i = 0; i < 200; ++i) {
    ASSERT_GE(doc->AddEvent(MakeEvent(("Grows " + std::to_string(i)).c_str(), "1900")), 0);
  }
  kvn::ClearRecordedMessages();
  // A full disk stops the write part-way.
  const bool saved = kvn::test::RunWithFileSizeLimit(good.size() + 64, [&] { return doc->SaveNativeFile(path) == 1; });
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(path), good);
  // No temporary file is left beside it.
  std::size_t files = 0;
  // Counts anything with the document extension or with "keep" in its name, so a leftover is found
  // whether it was named after the target or only shares its extension. The one match allowed is
  // keep.kvn4 itself.
  for (auto& e : std::filesystem::directory_iterator(m_scratch.path())) files += e.path().extension() == ".kvn4" || e.path().filename().string().find("keep") != std::string::npos;
  EXPECT_EQ(files, 1u);
  // A folder that cannot be written to (not for root, who may write anywhere).
  if (::geteuid() != 0) {
    // Mode 0500 lets the owner list and enter the folder but not create files in it. The save is
    // checked with EXPECT, so a failure there still reaches the line that restores the write
    // permission.
    ASSERT_EQ(::chmod(m_scratch.path().c_str(), 0500), 0);
    EXPECT_EQ(doc->SaveNativeFile(path), 0);
    ::chmod(m_scratch.path().c_str(), 0700);
    EXPECT_EQ(ReadBytes(path), good);
    ASSERT_FALSE(kvn::RecordedMessages().empty());
    EXPECT_NE(kvn::RecordedMessages().back().text.find("Unable to Save File"), std::string::npos);
  }
}

TEST_F(Document, TheOlderFormatWarningLooksAtThePathWritten) {
  ASSERT_GE(doc->AddEvent(MakeEvent("Any", "2001")), 0);
  // An older-format file under the name that will be written, and a file
  // of the current format under the name given.
  const std::string given = m_scratch.file("plan.txt");
  const std::string target = m_scratch.file("plan.kvn4");
  ASSERT_EQ(doc->SaveNativeFile(target), 1);
  std::string bytes = ReadBytes(target);
  std::ofstream(given, std::ios::binary) << bytes;
  // Patch the target's version below the current one. The header reader
  // tells where: find the version word 408 in the first bytes.
  DATAFILE_HEADER_INFO header{};
  ASSERT_EQ(GetKvnFileVersion(target.c_str(), 2, &header), 1);
  // A fresh save must carry 408, or the search for that number below would look for the wrong
  // bytes.
  ASSERT_EQ(header.formatVersion, 408u);
  // 408 is 0x198, stored low byte first as 98 01 00 00. The length 4 is needed because the text
  // contains zero bytes and would otherwise end after two. Changing the first byte to 0x97 gives
  // 0x197, which is 407.
  const std::string word("\x98\x01\x00\x00", 4);
  const std::size_t at = bytes.find(word);
  ASSERT_NE(at, std::string::npos);
  bytes[at] = static_cast<char>(0x97);  // 407
  std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes;
  ASSERT_EQ(GetKvnFileVersion(target.c_str(), 2, &header), 1);
  // The search takes the first match, which could belong to some other value. Reading the header
  // again settles it, and the test is skipped if the version did not change.
  if (header.formatVersion != 407u) GTEST_SKIP() << "the version word is not the first 408 in the file";
  kvn::ClearRecordedMessages();
  // The headless answer to the question is its default button (Yes).
  ASSERT_EQ(doc->SaveNativeFile(given), 1);
  // The file under the given name still says 408, so this message can only come from looking at
  // the target.
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_NE(kvn::RecordedMessages()[0].text.find("updated file format"), std::string::npos);
  kvn::ClearRecordedMessages();
  ASSERT_EQ(doc->SaveNativeFile(given), 1);  // now current: no question
  EXPECT_TRUE(kvn::RecordedMessages().empty());
}

TEST_F(Document, OpeningRefusesWhatIsNotATimeline) {
  const std::string junk = m_scratch.file("junk.kvn4");
  std::ofstream(junk) << "not a timeline at all";
  std::string message;
  // Failure is a result of 0 with the reason in message. A file that exists but has the wrong
  // content and a missing file give different texts, the second naming the file.
  EXPECT_EQ(doc->OpenTimelineFile(junk, message), 0);
  EXPECT_NE(message.find("Not a valid Kavelin file."), std::string::npos);
  EXPECT_EQ(doc->OpenTimelineFile(m_scratch.file("missing.kvn4"), message), 0);
  EXPECT_NE(message.find("missing.kvn4"), std::string::npos);
}

TEST(DocumentServices, EventAndTaskWording) {
  using kvn::shell::AdjustEventWording;
  // With tasks true, events become tasks; with false, the reverse. The article follows the noun
  // and letter case is kept, as in "An event; EVENTS" becoming "A task; TASKS".
  struct Case {
    const char* text;
    bool tasks;
    const char* expected;
  } cases[] = {
      {"Add an event", true, "Add a task"},
      {"Delete An event; EVENTS", true, "Delete A task; TASKS"},
      {"Add a task", false, "Add an event"},
      {"Then A task, a TASK", false, "Then An event, an EVENT"},
      {"An Event at the start", true, "An Task at the start"},  // only " an" after a blank is mended
      {"Nothing to change", true, "Nothing to change"},
  };
  for (const Case& c : cases) EXPECT_EQ(AdjustEventWording(c.text, c.tasks), c.expected) << c.text;
}

TEST(DocumentServices, ProgressGoesToTheInstalledSink) {
  std::vector<float> seen;
  kvn::shell::ReportProgress(0.5f);  // no sink: nothing happens
  kvn::shell::SetProgressSink([&](float v) { seen.push_back(v); });
  kvn::shell::ReportProgress(0.0f);
  kvn::shell::ReportScaledProgress(1.0f, 0.35f);
  // The sink refers to the local vector, so it must be removed before the test ends.
  kvn::shell::SetProgressSink(nullptr);
  ASSERT_EQ(seen.size(), 2u);
  // A scaled report can pass 1, so a sink must not assume values from 0 to 1.
  EXPECT_FLOAT_EQ(seen[1], 1.1f);
}

TEST(DocumentServices, TodayTextUsesTheLibraryDateFormat) {
  BIGDATE today(2024, 6, 15);
  BIGDATE::SetFixedToday(&today);
  const std::string text = kvn::shell::TodayText();
  // The fixed day was given as the address of a local and applies beyond this test, so it is
  // withdrawn before any check is made.
  BIGDATE::SetFixedToday(nullptr);
  // Only the year and the day are looked for, which leaves the order of the parts and the form of
  // the month open.
  EXPECT_NE(text.find("2024"), std::string::npos) << text;
  EXPECT_NE(text.find("15"), std::string::npos) << text;
}

TEST_F(Document, FacesThatAreNotInstalledSurviveOpenAndSave) {
  LOGFONTA font;
  font.lfHeight = 12;
  SetLogFontFaceName(font, "No Such Face Installed");
  // The options hold a pool entry for the font description. Nothing here needs the face to exist
  // on the machine.
  doc->Options().HeaderFont = GetPools()->fonts.Add(font, -1);
  ASSERT_GE(doc->AddEvent(MakeEvent("Any", "1999")), 0);
  const std::string first = m_scratch.file("faces.kvn4");
  ASSERT_EQ(doc->SaveNativeFile(first), 1);
  CVelmarDoc reopened;
  reopened.OnNewDocument();
  ASSERT_EQ(reopened.OnOpenDocument(first), 1);
  // Checked first, because the next line dereferences the font.
  ASSERT_TRUE(reopened.Options().HeaderFont.IsValid());
  EXPECT_STREQ(reopened.Options().HeaderFont.Get()->lfFaceName, "No Such Face Installed");
  // The second round shows that a reopened document also writes the name it read, not that of a
  // substitute face.
  const std::string second = m_scratch.file("faces2.kvn4");
  ASSERT_EQ(reopened.SaveNativeFile(second), 1);
  CVelmarDoc again;
  again.OnNewDocument();
  ASSERT_EQ(again.OnOpenDocument(second), 1);
  EXPECT_STREQ(again.Options().HeaderFont.Get()->lfFaceName, "No Such Face Installed");
}

TEST_F(Document, ChartsOfFilesOfVersion366OrOlderArePreparedOnOpenMarkedAsOld) {
  // The two versions lie on either side of the limit: 366 is the last one treated as old, 367 the
  // first that is not.
  for (std::uint32_t version : {366u, 367u}) {
    SCOPED_TRACE(version);
    kvntest::OldFile file(version, {218});
    // Builds the fields of one stored chart: 219 holds its kind and 220 its name.
    auto chart = [](std::int32_t kind, const char* name) {
      return std::vector<kvntest::StoredField>{{219, kvntest::I32(kind)}, {220, kvntest::TextBytes(name)}};
    };
    file.Head(218, file.Chain(23, {chart(KvnTypes::KVN_RT_TIMELINE, "Bars"),
                                   chart(KvnTypes::KVN_RT_FLAG_CHART, "Flags")}));
    const std::string path = m_scratch.file("version " + std::to_string(version) + ".kvn4");
    kvntest::WriteFile(path, file.Get());
    // The stored charts' marks at every progress report.
    std::vector<std::vector<bool>> seen;
    // The marks are gone by the time the file is open, so they can only be observed from inside,
    // while opening reports its progress.
    kvn::shell::SetProgressSink([&](float) {
      std::vector<bool> marks;
      const CChartStack& charts = doc->Events().Charts();
      // Starts at 1 to leave out the working chart.
      for (int i = 1; i < charts.Length(); ++i) {
        const CReportEngine* engine = charts[i].GetActiveChart();
        marks.push_back(engine != nullptr && engine->IsOldFileChart());
      }
      seen.push_back(marks);
    });
    std::string message;
    const int opened = doc->OpenTimelineFile(path, message);
    // Removed before the assertion below, which may leave the test while the sink still refers to
    // locals of this loop.
    kvn::shell::SetProgressSink(nullptr);
    ASSERT_EQ(opened, 1) << message;
    const CChartStack& charts = doc->Events().Charts();
    // The working chart and the two stored ones make three; an old file may gain a chronology on
    // top.
    ASSERT_GE(charts.Length(), 3);
    const bool old = version <= 366;
    // An old file's charts are laid out as it opens, each marked while
    // they are; a newer file's wait until one is shown or published.
    const std::vector<bool> allMarked(static_cast<std::size_t>(charts.Length() - 1), true);
    // One report with every stored chart marked is enough for 366, and there must be none for 367.
    // With four charts in the stack, allMarked is three times true.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), allMarked) > 0, old);
    for (int i = 1; i < charts.Length(); ++i) {
      const CReportEngine* engine = charts[i].GetActiveChart();
      ASSERT_NE(engine, nullptr) << i;
      EXPECT_FALSE(engine->IsOldFileChart()) << i;
      // (The chronology an old file gains keeps no initialised mark.)
      if (charts[i].GetChartType() != KvnTypes::KVN_RT_CHRONOLOGY) {
        EXPECT_EQ(engine->is_initialized(), old) << i;
      }
    }
  }
}
