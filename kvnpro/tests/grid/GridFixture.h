#pragma once
// An event grid over a real document: the grid bound to the document's
// events and column map with its callbacks, following the document's
// notices, writing its records within the document's steps, and a host
// that writes down the commands the grid sends.
#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnpro/editing/grid/EventGridBinding.h"
#include "kvnpro/editing/grid/EventGridFollower.h"
#include "kvnpro/editing/grid/EventGridHost.h"
#include "kvnpro/editing/grid/EventGridJournalLink.h"
#include "kvnpro/editing/grid/MyCug.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "testsupport/qt/QtTestApp.h"

namespace gridtest {

// A grid command as one request of the document.
struct DocStep : kvn::editing::EventGridHost::Step {
  explicit DocStep(kvn::shell::CVelmarDoc& doc) : scope(doc) {}
  kvn::shell::CVelmarDoc::StepScope scope;
};

class RecordingHost : public kvn::editing::EventGridHost {
 public:
  explicit RecordingHost(kvn::shell::CVelmarDoc& doc) : m_doc(doc) {}
  std::vector<unsigned> posted;
  std::vector<unsigned> sent;
  int modified = 0;
  int stored = 0;
  std::vector<float> progress;
  std::vector<std::pair<int, long>> cellBubbles;
  std::vector<int> columnBubbles;
  bool cellBubbles_ = false;

  CReportEngine* ActiveEngine() const override {
    CChartContainer* chart = m_doc.GetActiveChartContainer();
    return chart ? chart->GetActiveChart() : nullptr;
  }
  void PostCommand(unsigned id) override { posted.push_back(id); }
  void SendCommand(unsigned id) override { sent.push_back(id); }
  void DocumentModified() override { ++modified; }
  void AfterValuesStored() override { ++stored; }
  void ReportProgress(float value) override { progress.push_back(value); }
  bool ShowColumnBubble(int column) override {
    columnBubbles.push_back(column);
    return true;
  }
  bool ShowCellBubble(int column, long row) override {
    cellBubbles.emplace_back(column, row);
    return true;
  }
  bool CellBubblesEnabled() const override { return cellBubbles_; }
  std::unique_ptr<Step> BeginStep() override { return std::make_unique<DocStep>(m_doc); }

 private:
  kvn::shell::CVelmarDoc& m_doc;
};

class GridFixture : public kvn::test::DocumentFixture {
 protected:
  static void SetUpTestSuite() { kvn::test::QtTestApp(); }
  void SetUp() override {
    DocumentFixture::SetUp();
    host = std::make_unique<RecordingHost>(*doc);
    grid = std::make_unique<kvn::editing::MyCug>();
    grid->SetHost(host.get());
    grid->EnableJournaling(true);
    grid->CreateGrid(nullptr, QRect(0, 0, 900, 500), 1234);
    binding = std::make_unique<kvn::editing::EventGridBinding>(*doc, *grid);
    follower = std::make_unique<kvn::editing::EventGridFollower>(*doc, *grid, *binding);
    link = std::make_unique<kvn::editing::EventGridJournalLink>(*grid);
    doc->SetEventGridJournal(link.get());
    m_key = doc->Changes().Connect([this](const kvn::shell::DocumentChange& c) { follower->Follow(c); });
  }
  void TearDown() override {
    doc->Changes().Disconnect(m_key);
    doc->SetEventGridJournal(nullptr);
    link.reset();
    follower.reset();
    binding.reset();
    grid.reset();
    host.reset();
    DocumentFixture::TearDown();
  }
  // Events added as a file brings them (no undo step), then the grid loaded.
  void LoadEvents(const std::vector<std::vector<std::string>>& rows) {
    {
      // A file's events: the grid is loaded once they are all in.
      doc->Changes().Disconnect(m_key);
      cKVNobjectDisableJournal quiet;
      for (const auto& r : rows) {
        cEVENT e = MakeEvent(r[0].c_str(), r.size() > 1 ? r[1].c_str() : "", r.size() > 2 ? r[2].c_str() : "");
        if (r.size() > 3) doc->Events().FromString(e, 9, r[3].c_str());
        (void)doc->AddEvent(e);
      }
      m_key = doc->Changes().Connect([this](const kvn::shell::DocumentChange& c) { follower->Follow(c); });
    }
    cKVNobject::ResetStack();
    follower->Load();
  }
  void ShowActive() {
    grid->resize(900, 500);
    grid->show();
    grid->activateWindow();
    QApplication::setActiveWindow(grid.get());
    (void)QTest::qWaitForWindowExposed(grid.get());
    grid->setFocus();
  }
  // The grid column of a field.
  int Col(int field) const { return grid->ColumnOfField(field); }
  // The title shown in a row.
  std::string TitleAt(long row) { return grid->QuickGetText(Col(4), row); }
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (long r = 0; r < grid->GetNumberRows(); ++r) out.push_back(TitleAt(r));
    return out;
  }
  QPoint CellCentre(int col, long row) { return grid->GetCellRect(col, row).center(); }

  std::unique_ptr<RecordingHost> host;
  std::unique_ptr<kvn::editing::MyCug> grid;
  std::unique_ptr<kvn::editing::EventGridBinding> binding;
  std::unique_ptr<kvn::editing::EventGridFollower> follower;
  std::unique_ptr<kvn::editing::EventGridJournalLink> link;
  std::int64_t m_key = -1;
};

}  // namespace gridtest
