// Qt's item-model tester follows the grid's rows over 100,000 events
// through additions, deletions, edits, sorts, an import, undo and redo.
#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <gtest/gtest.h>

#include <fstream>

#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpro/tests/grid/GridFixture.h"
#include "platform/grid/GridItemModel.h"

using gridtest::GridFixture;

namespace {

// A function-local static, because Qt's message handler is a plain function pointer and can carry
// no state; the handler and the test share the list through here.
std::vector<std::string>& TesterWarnings() {
  static std::vector<std::string> w;
  return w;
}

void GatherTesterWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) TesterWarnings().push_back(text.toStdString());
}

class EventGridModel : public GridFixture {};

}  // namespace

TEST_F(EventGridModel, QtsModelTesterFollows100000Rows) {
  constexpr int kEvents = 100000;
  {
    // Cut off while the events go in, so the follower handles none of the insertions singly;
    // Load() below builds the rows in one go.
    doc->Changes().Disconnect(m_key);
    cKVNobjectDisableJournal quiet;
    EVENT_ARRAY& events = doc->Events();
    ASSERT_TRUE(events.Reserve(kEvents));
    cEVENT e = MakeEvent("", "");
    for (int i = 0; i < kEvents; ++i) {
      e.Set(4, ("Event " + std::to_string(i)).c_str());
      // Years run from 1000 to 1999 and repeat, so 100 events share each start and the date order
      // is full of ties.
      e.Set(14, std::to_string(1000 + i % 1000).c_str());
      events.Insert(e, -1);
    }
    m_key = doc->Changes().Connect([this](const kvn::shell::DocumentChange& c) { follower->Follow(c); });
  }
  cKVNobject::ResetStack();
  // The tester reads every cell after each change of rows: four columns
  // keep that short.
  for (auto& [field, entry] : doc->ColumnMap())
    if (field != 8 && field != 13 && field != 4 && field != 14 && field != 6) entry.m_bShown = 0;
  follower->Load();
  ASSERT_EQ(grid->GetNumberRows(), kEvents + 1);

  TesterWarnings().clear();
  const QtMessageHandler previous = qInstallMessageHandler(&GatherTesterWarning);
  QAbstractItemModelTester tester(grid->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  const QPersistentModelIndex kept(grid->Model()->index(70000, Col(4)));
  const std::string keptTitle = kept.data().toString().toStdString();

  const std::string csv = m_scratch.file("more.csv");
  {
    std::ofstream out(csv);
    out << "Event,Start\n";
    for (int i = 0; i < 20; ++i) out << "Imported " << i << ",1 Jan " << (3000 + i) << "\n";
  }
  // Row 100000, counting from 0. It is the blank row only until the first step types into it.
  const long blank = grid->GetNumberRows() - 1;
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  // Order matters, since each undo or redo acts on the step just before it. The document goes from
  // 100000 events to 100001, then 99998 after the deletion, and back to 100001 when that is
  // undone. An ASSERT in here leaves only its lambda, so the loop and the handler's restoration
  // still run.
  const Step steps[] = {
      {"typed into the blank row", [&] { grid->SetCellValue(blank, 4, "Typed"); }},
      {"edited", [&] { grid->SetCellValue(10, 6, "a note"); }},
      {"deleted", [&] { (void)doc->DeleteEvents({5, 69999, 70001}); }},
      {"sorted by title", [&] { grid->SortByClickedColumn(Col(4)); }},
      {"undo the sort", [&] { ASSERT_TRUE(doc->Undo()); }},
      {"undo the deletion", [&] { ASSERT_TRUE(doc->Undo()); }},
      {"redo the deletion", [&] { ASSERT_TRUE(doc->Redo()); }},
      {"imported", [&] { ASSERT_TRUE(doc->ImportEventFile(csv, {4, 14})); }},
      {"undo the import", [&] { ASSERT_TRUE(doc->Undo()); }},
      {"redo the import", [&] { ASSERT_TRUE(doc->Redo()); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    // Queued work is delivered before the checks, so a late warning counts against the step that
    // caused it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(follower->RowsMatchDocument());
    EXPECT_EQ(grid->Model()->rowCount(), doc->Events().Length() + 1);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(TesterWarnings().empty()) << TesterWarnings().front();
    TesterWarnings().clear();
  }
  qInstallMessageHandler(previous);
}
