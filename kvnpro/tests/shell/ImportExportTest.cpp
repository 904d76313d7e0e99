/*
 * Runs a document's import and export against real files in a scratch folder, with a CSV of three
 * events as the common input. Imported events are compared through the fixture's text dump, which
 * lets undo, redo and a second document be checked by plain string equality. The export tests
 * first import the CSV, then write it out as delimited text, a reduced timeline, a picture or a
 * package, depending on the file name's extension. Failures must return false, and a failed export
 * must also leave a message that explains it.
 */
#include <gtest/gtest.h>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/tests/shell/DocumentFixture.h"

using kvn::shell::DocumentChange;

namespace {

class ImportExport : public kvn::test::DocumentFixture {
 protected:
  // Entry i is the event field that CSV column i fills, numbered as Get takes it: 4 is the title,
  // 14 the start, 15 the end and 9 the category.
  const std::vector<int> columns = {4, 14, 15, 9, 5, 6, 7};
  const std::string csv = std::string(KVN_TEST_DATA_DIR) + "/three_events.csv";
};

}  // namespace

TEST_F(ImportExport, ImportIsOneUndoStep) {
  ASSERT_GE(doc->AddEvent(MakeEvent("Already there", "1 Jan 1900")), 0);
  const std::string before = Dump();
  std::vector<DocumentChange> seen;
  // Connected after the first event is added, so the list starts with the import's own changes.
  doc->Changes().Connect([&](const DocumentChange& c) { seen.push_back(c); });
  ASSERT_TRUE(doc->ImportEventFile(csv, columns));
  ASSERT_EQ(doc->Events().Length(), 4);
  EXPECT_EQ(doc->Events()[1].Get(4), "Moon landing");
  EXPECT_EQ(doc->Events()[3].Get(9), "Conflict");
  EXPECT_TRUE(doc->Events()[1].IsImported());
  // Stops the test on an empty list, because back() on one is undefined.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().hint, DocumentChange::Imported);
  // The event already there keeps index 0, so the three imported ones are reported at 1 to 3.
  EXPECT_EQ(seen.back().indices, (std::vector<long>{1, 2, 3}));
  const std::string after = Dump();
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(Dump(), before);
  ASSERT_TRUE(doc->Redo());
  EXPECT_EQ(Dump(), after);
  // Importing the same file again adds nothing: every event is a duplicate.
  ASSERT_TRUE(doc->ImportEventFile(csv, columns));
  EXPECT_EQ(doc->Events().Length(), 4);
  EXPECT_TRUE(kvn::shell::FileExists(kvn::shell::GetImportLogPath()));
}

TEST_F(ImportExport, AFileThatCannotBeReadAddsNothing) {
  EXPECT_FALSE(doc->ImportEventFile(m_scratch.file("missing.csv"), columns));
  EXPECT_EQ(doc->Events().Length(), 0);
  // A failed import must not leave an empty undo step behind.
  EXPECT_FALSE(doc->Undo());
}

TEST_F(ImportExport, ExportWritesVisibleColumnsWithAHeader) {
  ASSERT_TRUE(doc->ImportEventFile(csv, columns));
  EXPECT_TRUE(doc->HasDatedEvents());
  struct Case {
    const char* name;
    char delimiter;
  } cases[] = {{"out.tab", '\t'}, {"out.txt", '\t'}, {"out.csv", ','}, {"out.asc", ','}};
  for (const Case& c : cases) {
    std::string message;
    const std::string path = m_scratch.file(c.name);
    ASSERT_TRUE(doc->ExportDelimited(path, message)) << message;
    const std::string text = ReadBytes(path);
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One header line plus the three imported events.
    ASSERT_EQ(lines.size(), 4u) << c.name;
    // Visible columns in order, without the shown flag (8) and attachments (13).
    EXPECT_EQ(lines[0].rfind(std::string("[Event]") + c.delimiter + "[Start]" + c.delimiter + "[End]", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[1].find("Moon landing"), std::string::npos);
  }
  std::string message;
  EXPECT_FALSE(doc->ExportDelimited(m_scratch.file("no/such/folder/out.csv"), message));
  // The message has to name the file that could not be written.
  EXPECT_NE(message.find("out.csv"), std::string::npos);
}

TEST_F(ImportExport, AReimportedExportRoundTrips) {
  ASSERT_TRUE(doc->ImportEventFile(csv, columns));
  const std::string before = Dump();
  std::string message;
  const std::string path = m_scratch.file("round.csv");
  ASSERT_TRUE(doc->ExportDelimited(path, message)) << message;
  kvn::shell::CVelmarDoc other;
  other.OnNewDocument();
  // The export's columns: title, start, end, duration, category, notes; the
  // header line is read as an event without dates and is refused.
  ASSERT_TRUE(other.ImportEventFile(path, {4, 14, 15, 16, 9, 6}) || other.Events().Length() == 3);
  // Built in the form Dump gives, title|start|end|category with one line per event, so the order
  // of the events is compared as well.
  std::string reread;
  for (int i = 0; i < other.Events().Length(); ++i) {
    const cEVENT& e = other.Events()[i];
    reread += e.Get(4) + "|" + e.Get(14) + "|" + e.Get(15) + "|" + e.Get(9) + "\n";
  }
  EXPECT_EQ(reread, before);
}

TEST_F(ImportExport, ExportDispatchesOnTheExtension) {
  ASSERT_TRUE(doc->ImportEventFile(csv, columns));
  std::string message;
  const std::string reduced = m_scratch.file("reduced.kvn");
  ASSERT_TRUE(doc->ExportFile(reduced, message)) << message;
  EXPECT_EQ(IsValidKVNBFile(reduced.c_str()), 1);
  ASSERT_TRUE(doc->ExportFile(m_scratch.file("chart.png"), message)) << message;
  EXPECT_TRUE(kvn::shell::FileExists(m_scratch.file("chart.png")));
  // The current chart packed alone needs a stored chart.
  EXPECT_FALSE(doc->ExportFile(m_scratch.file("chart.kvnz"), message));
  EXPECT_NE(message.find("no chart to package"), std::string::npos) << message;
  // The picture above needed no stored chart, but the package does; the 1 returned here is the
  // number ActivateChart takes next.
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_TRUE(doc->ActivateChart(1));
  ASSERT_TRUE(doc->ExportFile(m_scratch.file("chart.kvnz"), message)) << message;
  EXPECT_TRUE(kvn::shell::FileExists(m_scratch.file("chart.kvnz")));
  ASSERT_TRUE(doc->ExportFile(m_scratch.file("events.tab"), message)) << message;
  // Exporting leaves the document's own path alone.
  EXPECT_EQ(doc->GetTitle(), "[Untitled.kvn4]");
}
