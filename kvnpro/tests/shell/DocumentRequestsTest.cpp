// Every kind of edit the document offers, as the windows will make them:
// one request leaves one undo step and one notice that names what changed,
// undo and redo give the whole document back (compared as the file it
// saves to), and a journal write that fails anywhere in the request leaves
// the document and the journal exactly as they were, with nothing told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/themes/StyleClasses.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "tools/kvndump/DataFileDump.h"

namespace {

using kvn::model::ModelChange;
using kvn::shell::DocumentChange;
using Kind = ModelChange::Kind;

// The journal as a caller can see it, its file's bytes included.
struct JournalState {
  std::int64_t position = 0, penetration = 0, head = 0, cursor = 0;
  std::uint32_t depth = 0;
  bool canUndo = false, canRedo = false;
  std::string bytes;
  bool operator==(const JournalState&) const = default;
};

// The failure hook: the record write it counts down to fails, or the commit.
int g_recordsBeforeFailure = -1;
bool g_failCommit = false;
int g_recordsSeen = 0;

bool FailingWrite(cKVNobject::WriteStage stage) {
  if (stage == cKVNobject::WriteStage::Commit) return g_failCommit;
  ++g_recordsSeen;
  return g_recordsBeforeFailure >= 0 && g_recordsBeforeFailure-- == 0;
}

bool Has(const DocumentChange& c, Kind kind, long first = -1, long count = -1, int chart = -2) {
  return std::any_of(c.changes.begin(), c.changes.end(), [&](const ModelChange& m) {
    return m.kind == kind && (first < 0 || m.first == first) && (count < 0 || m.count == count) &&
           (chart == -2 || m.chart == chart);
  });
}

bool HasField(const DocumentChange& c, long row, std::uint32_t field) {
  return std::any_of(c.changes.begin(), c.changes.end(), [&](const ModelChange& m) {
    return m.kind == Kind::RowsChanged && row >= m.first && row < m.first + m.count &&
           (m.ids.empty() || std::find(m.ids.begin(), m.ids.end(), field) != m.ids.end());
  });
}

class DocumentRequests : public kvn::test::DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    doc->Changes().Connect([this](const DocumentChange& c) {
      if (!m_quiet) seen.push_back(c);
    });
    const char* categories[] = {"War", "Peace", "War", "Trade", "Peace"};
    for (int i = 0; i < 5; ++i) {
      cEVENT e = MakeEvent(("Event " + std::to_string(i)).c_str(), ("1 Mar " + std::to_string(2000 + 2 * i)).c_str(),
                           ("1 Sep " + std::to_string(2001 + 2 * i)).c_str());
      e.Set(9, categories[i]);
      ASSERT_GE(doc->AddEvent(e), 0);
    }
    m_field = doc->AddField("Cost");
    ASSERT_NE(m_field, 0u);
    ASSERT_TRUE(doc->SetEventField(2, static_cast<int>(m_field), "12"));
    ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
    ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_FLAG_CHART), 2);
    ASSERT_TRUE(doc->ActivateChart(1));
    CReportEngine* engine = doc->GetActiveReportEngine();
    ASSERT_NE(engine, nullptr);
    // Objects placed by hand, made outside any step (as a file brings them).
    CGImage picture;
    picture.SetRect(1, 1, 2, 2);
    CFillStyle fill;
    fill.SetKind(CFillStyle::IMAGE);
    ImagePath image;
    image.set_file_path(std::string(KVN_SOURCE_DIR) + "/res/SampleImg.jpg");
    fill.SetImagePath(image);
    picture.Node().SetFill(&fill, false);
    engine->AddPicture(picture);
    CGAnnotation box;
    box.Text().SetText("A note");
    box.SetRect(3, 1, 5, 2);
    engine->AddAnnotation(box);
    seen.clear();
  }
  void TearDown() override {
    cKVNobject::SetWriteFailureHook(nullptr);
    DocumentFixture::TearDown();
  }

  // The whole document, as the file it saves to (every event, field,
  // column, category, chart and slide), written as it stands: no chart is
  // laid out for it, so that what is compared is the model itself.
  std::string Image() {
    const std::string path = m_scratch.file("image.kvn4");
    EXPECT_EQ(doc->WriteTimelineFileAsItStands(path), 1);
    return ReadBytes(path);
  }
  static std::string Dump(const std::string& bytes, const std::string& path) {
    { std::ofstream(path, std::ios::binary) << bytes; }
    std::ostringstream out;
    DumpDataFile(path, out);
    return out.str();
  }
  // Two images alike, or the difference of their dumps.
  ::testing::AssertionResult SameDocument(const std::string& a, const std::string& b) {
    if (a == b) return ::testing::AssertionSuccess();
    const std::string da = Dump(a, m_scratch.file("a.kvn4")), db = Dump(b, m_scratch.file("b.kvn4"));
    std::istringstream sa(da), sb(db);
    std::string la, lb;
    int line = 0;
    // The first line names the file the dump was made of.
    std::getline(sa, la);
    std::getline(sb, lb);
    while (std::getline(sa, la) && std::getline(sb, lb) && la == lb) ++line;
    // The two dumps stay for a look, beside the other tests' output.
    const std::string out = std::string(KVN_BINARY_DIR) + "/test-output/";
    std::filesystem::create_directories(out);
    std::string name = m_case;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::ofstream(out + "document-" + name + "-a.txt") << da;
    std::ofstream(out + "document-" + name + "-b.txt") << db;
    return ::testing::AssertionFailure() << "documents differ from dump line " << line << ":\n  " << la << "\n  " << lb;
  }
  JournalState Journal() {
    JournalState s{cKVNobject::GetPosition(), cKVNobject::GetPenetrationPoint(), cKVNobject::GetUndoHead(),
                   cKVNobject::GetCursor(),   cKVNobject::getUndoDepth(),        cKVNobject::canUndo(),
                   cKVNobject::canRedo(),     {}};
    s.bytes = ReadBytes(m_scratch.file("undo.kvj")).substr(0, static_cast<std::size_t>(s.penetration));
    return s;
  }

  struct Case {
    const char* name;
    std::function<bool()> request;
    // What the request's notice names; what the undo's notice names.
    std::function<bool(const DocumentChange&)> told;
    std::function<bool(const DocumentChange&)> toldOnUndo;
  };

  // The request, its undo and redo, and the request failing at every
  // journal write it makes and at its commit.
  void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    m_case = c.name;
    const std::string before = Image();
    seen.clear();
    ASSERT_TRUE(c.request());
    ASSERT_EQ(seen.size(), 1u) << "one notice per request";
    EXPECT_FALSE(seen[0].undo || seen[0].redo);
    if (c.told) {
      EXPECT_TRUE(c.told(seen[0]));
    }
    EXPECT_TRUE(doc->IsModified());
    const std::string after = Image();
    EXPECT_NE(after, before) << "the request changed nothing";

    seen.clear();
    ASSERT_TRUE(doc->Undo());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].undo);
    if (c.toldOnUndo) {
      EXPECT_TRUE(c.toldOnUndo(seen[0]));
    }
    EXPECT_TRUE(SameDocument(Image(), before)) << "after undo";
    seen.clear();
    ASSERT_TRUE(doc->Redo());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].redo);
    if (c.told) {
      EXPECT_TRUE(c.told(seen[0])) << "redo tells what the edit told";
    }
    EXPECT_TRUE(SameDocument(Image(), after)) << "after redo";
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(SameDocument(Image(), before)) << "after the second undo";
    // The redo step is still there for the attempts below to replace.

    // How many records the request writes (nested ones counted), so that
    // the writes to fail can be spread over them: every one of the first
    // eight, some sixteen more across the rest, and the last two.
    cKVNobject::SetWriteFailureHook(&FailingWrite);
    g_recordsSeen = 0;
    ASSERT_TRUE(c.request());
    const int records = g_recordsSeen;
    ASSERT_TRUE(doc->Undo());
    std::vector<int> positions;
    for (int k = 0; k <= records; ++k)
      if (k < 8 || k % std::max(1, records / 16) == 0 || k >= records - 2) positions.push_back(k);
    int failures = 0;
    for (int k : positions) {
      SCOPED_TRACE("record write " + std::to_string(k) + " fails");
      const JournalState journal = Journal();
      seen.clear();
      g_recordsBeforeFailure = k;
      g_recordsSeen = 0;
      const bool ok = c.request();
      g_recordsBeforeFailure = -1;
      if (ok) {
        // Past the last record: the request stands. Take it back.
        ASSERT_EQ(k, records) << "a failed write went unnoticed";
        ASSERT_TRUE(doc->Undo());
        break;
      }
      ++failures;
      EXPECT_TRUE(seen.empty()) << "a failed request tells nothing";
      EXPECT_TRUE(Journal() == journal) << "the journal is as it was";
      EXPECT_TRUE(SameDocument(Image(), before)) << "the document is as it was";
    }
    EXPECT_GT(failures, 0);
    // The commit fails: every record was held, none reached the file.
    const JournalState journal = Journal();
    g_failCommit = true;
    seen.clear();
    EXPECT_FALSE(c.request());
    g_failCommit = false;
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Journal() == journal);
    EXPECT_TRUE(SameDocument(Image(), before)) << "after a failed commit";
    cKVNobject::SetWriteFailureHook(nullptr);
  }

  std::vector<DocumentChange> seen;
  std::uint32_t m_field = 0;
  bool m_quiet = false;
  std::string m_case = "document";
};

}  // namespace

TEST_F(DocumentRequests, AnUnchangedDocumentSavesAlike) {
  const std::string first = Image();
  EXPECT_TRUE(SameDocument(Image(), first));
}

TEST_F(DocumentRequests, Events) {
  cEVENT added = MakeEvent("Added", "1 Jan 2003", "1 Jan 2004");
  added.Set(9, "Peace");
  const Case cases[] = {
      {"add", [&] { return doc->AddEvent(added) == 5; },
       [](const DocumentChange& c) {
         return (c.hint == DocumentChange::EventAdded || c.redo) && Has(c, Kind::RowsInserted, 5, 1);
       },
       [](const DocumentChange& c) { return Has(c, Kind::RowsRemoved, 5, 1); }},
      {"paste", [&] { return doc->AddEvents({added, added, added}); },
       [](const DocumentChange& c) { return Has(c, Kind::RowsInserted, 5, 3); },
       [](const DocumentChange& c) { return Has(c, Kind::RowsRemoved); }},
      {"title", [&] { return doc->SetEventField(1, 4, "Renamed"); },
       [](const DocumentChange& c) { return HasField(c, 1, 4) && !HasField(c, 1, 14); },
       [](const DocumentChange& c) { return HasField(c, 1, 4); }},
      {"dates inside the axis", [&] { return doc->SetEventField(1, 14, "1 Apr 2002"); },
       [](const DocumentChange& c) { return HasField(c, 1, 14); }, nullptr},
      {"dates outside the axis",
       [&] {
         cEVENT moved = doc->Events()[3];
         moved.Set(14, "1 Jan 1950");
         return doc->UpdateEvent(moved, 3, true);
       },
       [](const DocumentChange& c) { return HasField(c, 3, 14) && Has(c, Kind::ChartSettingsChanged); },
       [](const DocumentChange& c) { return HasField(c, 3, 14); }},
      {"category", [&] { return doc->SetEventField(0, 9, "Exploration"); },
       [](const DocumentChange& c) { return HasField(c, 0, 9) && Has(c, Kind::CategoriesChanged); },
       [](const DocumentChange& c) { return Has(c, Kind::CategoriesChanged); }},
      {"delete rows 1 and 3", [&] { return doc->DeleteEvents({1, 3}); },
       [](const DocumentChange& c) {
         // From the last down, each in the numbering the one before leaves.
         return c.changes.size() >= 2 && c.changes[0] == ModelChange{Kind::RowsRemoved, 3, 1, -1, {}} &&
                c.changes[1] == ModelChange{Kind::RowsRemoved, 1, 1, -1, {}};
       },
       [](const DocumentChange& c) { return Has(c, Kind::RowsInserted, 1, 1) && Has(c, Kind::RowsInserted, 3, 1); }},
      {"checks", [&] { return doc->SetAllEventsChecked(EV_NOT_USEABLE); },
       [](const DocumentChange& c) { return HasField(c, 4, KvnTypes::EVENT_PROP_SHOWN); }, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(DocumentRequests, FieldsAndColumns) {
  CColumnMap narrower = doc->GetColumnMap();
  narrower[4].m_fWidth = 333;
  const Case cases[] = {
      {"rename a column", [&] { return doc->RenameColumn(6, "Remarks"); },
       [](const DocumentChange& c) { return Has(c, Kind::ColumnsChanged) && Has(c, Kind::FieldsChanged); },
       [](const DocumentChange& c) { return Has(c, Kind::ColumnsChanged) && Has(c, Kind::FieldsChanged); }},
      {"add a field", [&] { return doc->AddField("Owner") != 0; },
       [](const DocumentChange& c) { return Has(c, Kind::FieldsChanged) && Has(c, Kind::ColumnsChanged); },
       [](const DocumentChange& c) { return Has(c, Kind::FieldsChanged); }},
      {"remove a field with values", [&] { return doc->RemoveField(m_field); },
       [&](const DocumentChange& c) {
         // The edit names the field; its replay names the field in the
         // schema and the row it was taken from.
         return Has(c, Kind::FieldsChanged) && (HasField(c, 2, m_field) || (c.redo && Has(c, Kind::RowsChanged, 2)));
       },
       [&](const DocumentChange& c) { return Has(c, Kind::FieldsChanged) && Has(c, Kind::RowsChanged, 2); }},
      {"column widths", [&] { return doc->SetColumns(narrower); },
       [](const DocumentChange& c) { return Has(c, Kind::ColumnsChanged); },
       [](const DocumentChange& c) { return Has(c, Kind::ColumnsChanged); }},
  };
  for (const Case& c : cases) Check(c);
  EXPECT_FALSE(doc->RemoveField(4)) << "built-in fields stay";
  EXPECT_EQ(doc->AddField("Cost"), 0u) << "a name a field has";
}

TEST_F(DocumentRequests, Categories) {
  const Case cases[] = {
      {"add", [&] { return doc->AddCategory("Science"); },
       [](const DocumentChange& c) { return Has(c, Kind::CategoriesChanged); }, nullptr},
      {"rename", [&] { return doc->RenameCategory("War", "Conflict"); },
       [](const DocumentChange& c) {
         return Has(c, Kind::CategoriesChanged) && HasField(c, 0, 9) && HasField(c, 2, 9) && !HasField(c, 1, 9);
       },
       [](const DocumentChange& c) { return HasField(c, 0, 9) && HasField(c, 2, 9); }},
      {"delete", [&] { return doc->DeleteCategory("Trade"); },
       [](const DocumentChange& c) { return Has(c, Kind::CategoriesChanged) && HasField(c, 3, 9); }, nullptr},
  };
  for (const Case& c : cases) Check(c);
  EXPECT_FALSE(doc->RenameCategory("Nowhere", "Somewhere"));
}

TEST_F(DocumentRequests, ChartSettings) {
  const Case cases[] = {
      {"border",
       [&] {
         return doc->EditChartSettings([](CReportEngine& e) {
           e.ShowBorder(!e.GetBorder());
           return true;
         });
       },
       [](const DocumentChange& c) { return Has(c, Kind::ChartSettingsChanged, -1, -1, 0); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartSettingsChanged); }},
      {"zoom", [&] { return doc->SetActiveChartZoom(false, 2.5f, true); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartViewChanged, -1, -1, 1); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartViewChanged, -1, -1, 1); }},
      {"minimum event width", [&] { return doc->ApplyEnforceMinEventWidth(!doc->GetActiveReportEngine()->GetWideBars()); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartSettingsChanged); }, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(DocumentRequests, ChartObjects) {
  CReportEngine* engine = doc->GetActiveReportEngine();
  CGAnnotation& title = engine->GetTitle();
  const std::uint32_t titleId = title.getId();
  const Case cases[] = {
      {"title moved",
       [&] {
         return doc->EditChartObjects({&title}, [&](CReportEngine&) {
           title.Offset(0.5, 0.25);
           return true;
         });
       },
       [&](const DocumentChange& c) {
         // The edit names the title alone; its replay the objects the
         // chart's record carried, the title among them.
         return std::any_of(c.changes.begin(), c.changes.end(), [&](const ModelChange& m) {
           return m.kind == Kind::ChartObjectsChanged &&
                  (m.ids == std::vector<std::uint32_t>{titleId} ||
                   (c.redo && std::find(m.ids.begin(), m.ids.end(), titleId) != m.ids.end()));
         });
       },
       [&](const DocumentChange& c) {
         return std::any_of(c.changes.begin(), c.changes.end(), [&](const ModelChange& m) {
           return m.kind == Kind::ChartObjectsChanged && std::find(m.ids.begin(), m.ids.end(), titleId) != m.ids.end();
         });
       }},
      {"picture deleted", [&] { return doc->DeleteChartPictures({engine->Pictures().front().get()}); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartObjectsChanged); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartObjectsChanged); }},
      {"text box deleted", [&] { return doc->DeleteChartTextBoxes({engine->Annotations().front().get()}); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartObjectsChanged); }, nullptr},
  };
  for (const Case& c : cases) Check(c);
  EXPECT_FALSE(doc->DeleteChartPictures({nullptr})) << "a picture that is not the chart's";
}

TEST_F(DocumentRequests, ChartsAndSlides) {
  // The attribute pools are the process's: a chart deleted gives up its
  // pooled values and its undo adds them again at the pools' ends, which
  // numbers them otherwise in a saved file. A copy of the chart holds them
  // meanwhile, so that the files compare the documents and not the pools.
  CChartContainer pin;
  pin = *doc->ChartAt(1);
  const Case cases[] = {
      {"add", [&] { return doc->AddChart(KvnTypes::KVN_RT_VERTICAL_CHART) == 3; },
       [](const DocumentChange& c) {
         return (c.hint == DocumentChange::ChartAdded || c.redo) && Has(c, Kind::ChartAdded, -1, -1, 3);
       },
       [](const DocumentChange& c) { return Has(c, Kind::ChartRemoved, -1, -1, 3); }},
      {"duplicate", [&] { return doc->DuplicateChart(2) == 3; },
       [](const DocumentChange& c) { return Has(c, Kind::ChartAdded, -1, -1, 3) && Has(c, Kind::SlidesChanged); },
       nullptr},
      {"delete the active one", [&] { return doc->DeleteChart(1); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartRemoved, -1, -1, 1); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartAdded, -1, -1, 1); }},
      {"rename", [&] { return doc->RenameChart(2, "Flags"); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartRenamed, -1, -1, 2); },
       [](const DocumentChange& c) { return Has(c, Kind::ChartRenamed, -1, -1, 2); }},
      {"move a slide", [&] { return doc->MoveSlide(0, 2); },
       [](const DocumentChange& c) { return Has(c, Kind::SlidesChanged); },
       [](const DocumentChange& c) { return Has(c, Kind::SlidesChanged); }},
      {"slide settings",
       [&] {
         return doc->EditSlide(1, [](CChartSlide& s) {
           s.SetHighlight(CChartSlide::HIGHLIGHT_GLOW);
           return true;
         });
       },
       [](const DocumentChange& c) { return Has(c, Kind::SlidesChanged); }, nullptr},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(DocumentRequests, Themes) {
  ASSERT_NE(doc->LayOutIfNeeded(), nullptr);
  // The program's default styles with a red title on yellow.
  CTheme theme;
  CReportEngine::BuildDefaultTheme(theme);
  CGTitleStyle* title = CGTitleStyle::FromStyle(theme.Pool(6).GetDefaultStyle());
  ASSERT_NE(title, nullptr);
  const unsigned long red = 0x0000FF;
  const CFillStyle yellow(0x00FFFFul);
  title->Get().Text().SetColor(&red);
  title->Get().Node().SetFill(&yellow);
  Check({"applied", [&] { return doc->ApplyTheme(theme); },
         [](const DocumentChange& c) {
           return (c.hint == DocumentChange::ThemeApplied || c.redo) && Has(c, Kind::ChartObjectsChanged);
         },
         [](const DocumentChange& c) { return Has(c, Kind::ChartObjectsChanged); }});
}

TEST_F(DocumentRequests, ARequestMadeOfRequestsIsOneStep) {
  const std::string before = Image();
  const std::uint32_t depth = cKVNobject::getUndoDepth();
  ASSERT_TRUE(doc->Batch([&] {
    return doc->AddEvent(MakeEvent("One", "1 Jan 2001")) >= 0 && doc->AddCategory("Science") &&
           doc->RenameChart(2, "Flags") && doc->SetEventField(0, 4, "First");
  }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(Has(seen[0], Kind::RowsInserted, 5, 1));
  EXPECT_TRUE(Has(seen[0], Kind::CategoriesChanged));
  EXPECT_TRUE(Has(seen[0], Kind::ChartRenamed, -1, -1, 2));
  EXPECT_TRUE(HasField(seen[0], 0, 4));
  EXPECT_EQ(cKVNobject::getUndoDepth(), depth + 1);
  ASSERT_TRUE(doc->Undo());
  EXPECT_TRUE(SameDocument(Image(), before));
  EXPECT_EQ(cKVNobject::getUndoDepth(), depth);
  ASSERT_TRUE(doc->Redo());

  // A request inside fails: everything the batch did is put back.
  const std::string now = Image();
  seen.clear();
  EXPECT_FALSE(doc->Batch([&] { return doc->AddEvent(MakeEvent("Two", "1 Jan 2002")) >= 0 && doc->RenameChart(9, "x"); }));
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(SameDocument(Image(), now));
}


