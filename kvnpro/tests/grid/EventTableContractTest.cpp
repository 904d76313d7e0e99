// The contract the event grid will be built on, held by a table model made
// for this test: the document's notices come after each change, name the
// rows inserted, removed and changed in order, and a model that keeps the
// row count it last reported replays them one by one through Qt's
// begin/end calls. Qt's own model tester watches 10,000 rows through
// additions, deletions, edits, an import, undo and redo, and a row a view
// holds on to (a selection, the scroll position) stays on its event.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The model's headers before Qt's: Qt defines "slots" as a word of its own.
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "testsupport/qt/QtTestApp.h"

#include <QAbstractItemModelTester>
#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QtGlobal>

namespace {

using kvn::model::ModelChange;
using kvn::model::ModelChangeLog;
using kvn::shell::DocumentChange;

// A grid of four columns (title, start, end, category) over the document.
class EventTableModel : public QAbstractTableModel {
 public:
  explicit EventTableModel(kvn::shell::CVelmarDoc& doc) : m_doc(doc), m_rows(doc.Events().Length()) {
    m_key = doc.Changes().Connect([this](const DocumentChange& c) { Follow(c); });
  }
  ~EventTableModel() override { m_doc.Changes().Disconnect(m_key); }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(m_rows); }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(std::size(kFields));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // While a notice is replayed, a row of the numbering reported so far is
    // found in the document as it is now.
    const long row = m_changes ? ModelChangeLog::RowAfter(*m_changes, m_step, index.row()) : index.row();
    if (row < 0 || row >= m_doc.Events().Length()) return {};
    return QString::fromStdString(m_doc.Events()[static_cast<int>(row)].Get(kFields[index.column()]));
  }

  long ShadowRows() const { return m_rows; }
  int Resets() const { return m_resets; }

 private:
  static constexpr int kFields[] = {4, 14, 15, 9};

  void Follow(const DocumentChange& c) {
    if (c.hint == DocumentChange::Opened || c.hint == DocumentChange::NewDocument) {
      beginResetModel();
      m_rows = m_doc.Events().Length();
      endResetModel();
      ++m_resets;
      return;
    }
    m_changes = &c.changes;
    for (std::size_t k = 0; k < c.changes.size(); ++k) {
      const ModelChange& m = c.changes[k];
      m_step = k;
      const int first = static_cast<int>(m.first), last = static_cast<int>(m.first + m.count - 1);
      switch (m.kind) {
        case ModelChange::Kind::RowsInserted:
          beginInsertRows(QModelIndex(), first, last);
          m_rows += m.count;
          m_step = k + 1;
          endInsertRows();
          break;
        case ModelChange::Kind::RowsRemoved:
          beginRemoveRows(QModelIndex(), first, last);
          m_rows -= m.count;
          m_step = k + 1;
          endRemoveRows();
          break;
        case ModelChange::Kind::RowsChanged:
          m_step = k + 1;
          Q_EMIT dataChanged(index(first, 0), index(last, columnCount({}) - 1));
          break;
        case ModelChange::Kind::FieldsChanged:
        case ModelChange::Kind::ColumnsChanged:
          Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1);
          break;
        default:
          break;
      }
    }
    m_changes = nullptr;
  }

  kvn::shell::CVelmarDoc& m_doc;
  long m_rows;
  std::int64_t m_key = -1;
  const std::vector<ModelChange>* m_changes = nullptr;
  std::size_t m_step = 0;
  int m_resets = 0;
};

// Warnings of Qt's model tester are gathered here (it reports a broken
// contract as a warning in this mode).
std::vector<std::string> g_warnings;

void Gather(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) g_warnings.push_back(text.toStdString());
}

class EventTableContract : public kvn::test::DocumentFixture {
 protected:
  static void SetUpTestSuite() { kvn::test::QtTestApp(); }
  void SetUp() override {
    DocumentFixture::SetUp();
    std::vector<cEVENT> events;
    events.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
      events.push_back(MakeEvent(("Event " + std::to_string(i)).c_str(), ("1 Jan " + std::to_string(1000 + i)).c_str()));
    {
      // The rows a file brings: no undo step.
      cKVNobjectDisableJournal quiet;
      ASSERT_TRUE(doc->AddEvents(events));
    }
    g_warnings.clear();
    m_previousHandler = qInstallMessageHandler(&Gather);
  }
  void TearDown() override {
    qInstallMessageHandler(m_previousHandler);
    DocumentFixture::TearDown();
  }

  // The model and the document agree row by row (a sample) and in count.
  ::testing::AssertionResult InStep(const EventTableModel& model) {
    const EVENT_ARRAY& events = doc->Events();
    if (model.ShadowRows() != events.Length())
      return ::testing::AssertionFailure() << "rows " << model.ShadowRows() << " against " << events.Length();
    for (int row = 0; row < events.Length(); row += 997) {
      const std::string shown = model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString();
      if (shown != events[row].Get(4)) return ::testing::AssertionFailure() << "row " << row << " shows " << shown;
    }
    return ::testing::AssertionSuccess();
  }

  static constexpr int kRows = 10000;
  QtMessageHandler m_previousHandler = nullptr;
};

}  // namespace

TEST_F(EventTableContract, QtsModelTesterFollows10000RowsThroughEditsImportUndoAndRedo) {
  EventTableModel model(*doc);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  // A row a view keeps: the selection, the row at the top of the scroll.
  const QPersistentModelIndex kept(model.index(8000, 0));
  auto keptTitle = [&] { return model.data(kept, Qt::DisplayRole).toString().toStdString(); };
  ASSERT_EQ(keptTitle(), "Event 8000");

  const std::string csv = m_scratch.file("more.csv");
  {
    std::ofstream out(csv);
    out << "Event,Start\n";
    for (int i = 0; i < 50; ++i) out << "Imported " << i << ",1 Jan " << (3000 + i) << "\n";
  }
  std::vector<cEVENT> paste;
  for (int i = 0; i < 25; ++i) paste.push_back(MakeEvent(("Pasted " + std::to_string(i)).c_str(), "1 Jan 2500"));

  struct Step {
    const char* name;
    std::function<bool()> run;
  };
  const Step steps[] = {
      {"add", [&] { return doc->AddEvent(MakeEvent("Added", "1 Jan 2200")) >= 0; }},
      {"paste", [&] { return doc->AddEvents(paste); }},
      {"delete rows around the kept one", [&] { return doc->DeleteEvents({5, 7999, 8001, 9990}); }},
      {"edit", [&] { return doc->SetEventField(3, 4, "Edited"); }},
      {"check all", [&] { return doc->SetAllEventsChecked(EV_NOT_USEABLE); }},
      {"import", [&] { return doc->ImportEventFile(csv, {4, 14}); }},
      {"undo", [&] { return doc->Undo(); }},
      {"undo", [&] { return doc->Undo(); }},
      {"undo", [&] { return doc->Undo(); }},
      {"redo", [&] { return doc->Redo(); }},
      {"undo", [&] { return doc->Undo(); }},
      {"undo", [&] { return doc->Undo(); }},
      {"undo", [&] { return doc->Undo(); }},
      {"redo", [&] { return doc->Redo(); }},
      {"redo", [&] { return doc->Redo(); }},
      {"redo", [&] { return doc->Redo(); }},
      {"redo", [&] { return doc->Redo(); }},
      {"redo", [&] { return doc->Redo(); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step.run());
    EXPECT_TRUE(InStep(model));
    EXPECT_TRUE(kept.isValid());
    EXPECT_EQ(keptTitle(), "Event 8000") << "the kept row is still on its event";
    EXPECT_TRUE(g_warnings.empty()) << g_warnings.front();
    g_warnings.clear();
  }
  EXPECT_EQ(model.Resets(), 0) << "no step made the model start again";
  EXPECT_EQ(doc->Events().Length(), kRows + 1 + 25 - 4 + 50);
}
