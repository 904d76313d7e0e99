// The document's requests (one user action each: one undo step, one
// notice, nothing half done) and the undo and redo that replay them.
#include <exception>

#include "kvnlib/base/ModelLock.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/ChartSettingsRecord.h"
#include "kvnpro/shell/CPreferencesBundle.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/ChartUndoRecords.h"
#include "kvnpro/shell/SlideMoveRecord.h"

namespace kvn::shell {

// ---- notices ----

void CVelmarDoc::Notify(DocumentChange::Hint hint, std::vector<long> indices) {
  // A document cleared, opened, made new or saved is told as such: what
  // the model reported on the way (every event of a file read) is no news.
  if (hint == DocumentChange::Clearing || hint == DocumentChange::NewDocument || hint == DocumentChange::Opened ||
      hint == DocumentChange::Saved)
    m_log.Clear();
  DocumentChange change;
  change.hint = hint;
  change.indices = std::move(indices);
  change.changes = m_log.Take();
  m_listeners.Notify(change);
}

// ---- requests ----

bool CVelmarDoc::Journaled(bool written) { return written || !cKVNobject::IsJournalOpen(); }

bool CVelmarDoc::Request(DocumentChange::Hint hint, const std::function<bool()>& body) {
  kvn::ModelLockGuard lock;
  OpenRequest(hint);
  bool ok = false;
  try {
    ok = body();
  } catch (...) {
    // Whatever threw is put back before it travels on.
    CloseRequest(false);
    throw;
  }
  return CloseRequest(ok);
}

void CVelmarDoc::OpenRequest(DocumentChange::Hint hint) {
  if (m_requestDepth++ > 0) {
    cKVNobject::BeginRequest();
    return;
  }
  // Whatever the model reported outside a request (a file read, a reset)
  // was told with its own notice, or belongs to no user action.
  m_log.Clear();
  m_requestFailed = false;
  m_modifiedBeforeRequest = m_modified;
  m_requestHint = hint;
  m_requestIndices.clear();
  cKVNobject::BeginRequest();
}

bool CVelmarDoc::CloseRequest(bool ok) {
  if (m_requestDepth > 1) {
    --m_requestDepth;
    if (!ok) m_requestFailed = true;
    cKVNobject::EndNestedRequest();
    return ok;
  }
  ok = ok && !m_requestFailed && !cKVNobject::RequestWriteFailed();
  if (ok && !cKVNobject::CommitRequest()) ok = false;
  if (!ok) {
    // Every change of the request is taken back from its own records, and
    // the journal is left as the request found it.
    RollBackRequest();
    cKVNobject::AbandonRequest();
    m_log.Clear();
    m_modified = m_modifiedBeforeRequest;
    m_requestDepth = 0;
    return false;
  }
  m_requestDepth = 0;
  if (m_log.Empty()) return true;
  m_modified = true;
  ChangesMade(m_log.Changes());
  Notify(m_requestHint, std::move(m_requestIndices));
  return true;
}

void CVelmarDoc::RollBackRequest() {
  if (cKVNobject::HeldRequestBytes() == 0) return;
  const int active = m_activeIndex;
  const bool wasActive = active > 0 && active < m_parts.events.Charts().Length();
  const std::int32_t activeId = wasActive ? m_parts.events.Charts()[active].GetUniqueId() : -1;
  cKVNobject::LimitUndoToRequest();
  UndoRedoDriver driver(m_parts.events, &m_parts.columns, &m_parts.options);
  ConfigureDriver(driver, true);
  ++m_replaying;
  (void)driver.Undo();
  --m_replaying;
  // The chart that was active is active again (undoing a record follows
  // the chart it was written for).
  const int again = wasActive ? FindChartByUniqueId(activeId) : -1;
  if (again != m_activeIndex) {
    if (again > 0) {
      ++m_replaying;
      ActivateChart(again);
      --m_replaying;
    } else {
      TakeBackWorkingChart();
    }
  }
}

void CVelmarDoc::ChangesMade(const std::vector<kvn::model::ModelChange>& changes) {
  using Kind = kvn::model::ModelChange::Kind;
  // Every chart lays out again at its next showing; new categories may take
  // their colours from the default theme, which a chart takes when it is
  // prepared.
  if (kvn::model::ModelChangeLog::AffectsCharts(changes)) {
    ++m_changeCount;
    if (m_chartChangeLaidOut)
      if (CReportEngine* engine = GetActiveReportEngine()) engine->SetLaidOutAt(m_changeCount);
  }
  for (const kvn::model::ModelChange& c : changes) {
    if (c.kind == Kind::CategoriesChanged) {
      ++m_preparation;
      break;
    }
  }
}

bool CVelmarDoc::Batch(const std::function<bool()>& actions) {
  return Request(DocumentChange::Refresh, [&] { return actions && actions(); });
}

bool CVelmarDoc::JournalRows(const std::vector<long>& rows, JOURNAL_OPERATIONS op) {
  if (rows.empty() || !cKVNobject::IsJournalOpen()) return true;
  EVENT_ARRAY& events = m_parts.events;
  for (long row : rows) events[static_cast<int>(row)].SetDirty(true);
  if (m_gridJournal) m_gridJournal->WriteEventRecord(op, events.getJournal(), rows);
  const bool written = events.jwrite(op, rows);
  for (long row : rows) events[static_cast<int>(row)].SetDirty(false);
  return written;
}

// ---- undo and redo ----

bool CVelmarDoc::CanUndo() const { return cKVNobject::canUndo(); }
bool CVelmarDoc::CanRedo() const { return cKVNobject::canRedo(); }

namespace {

// Type-14 records carry default chart settings for the document's options.
UndoRedoDriver::Handler BundleHandler(CKvnOptions& options, bool undo) {
  return [&options, undo](cKVNobject& header, JOURNAL_OPERATIONS op) {
    CPreferencesBundle bundle;
    bundle.transfer(header);
    JOURNAL_OPERATIONS recorded = op;
    if (!bundle.jread(recorded)) return UndoRedoDriver::Outcome::Failed;
    // op arrives inverted for undo: the record's own half is the other one.
    const JOURNAL_OPERATIONS written = undo ? UndoRedoDriver::Invert(op) : op;
    if (bundle.target == CPreferencesBundle::kDocumentOptions &&
        written == (undo ? JOURNAL_OPERATIONS::ChangeBefore : JOURNAL_OPERATIONS::ChangeAfter)) {
      bundle.ApplyToOptions(options);
    }
    return UndoRedoDriver::Outcome::Consumed;
  };
}

}  // namespace

void CVelmarDoc::FollowRecordChart(std::uint16_t, JOURNAL_OPERATIONS) {
  // A record carries the chart that was active when it was written; with
  // that chart active again, every slot holds what it held then (the
  // working slot the active chart, its stored place what was lent back).
  const int chart = static_cast<int>(cKVNobject::GetWorkingChartIndex());
  const CChartStack& charts = m_parts.events.Charts();
  if (chart > 0 && chart < charts.Length()) {
    if (chart != m_activeIndex) ActivateChart(chart);
  } else if (m_activeIndex > 0) {
    TakeBackWorkingChart();
  }
}

void CVelmarDoc::ConfigureDriver(UndoRedoDriver& driver, bool undo) {
  driver.SetBeforeApply([this](std::uint16_t type, JOURNAL_OPERATIONS op) { FollowRecordChart(type, op); });
  if (m_gridJournal) {
    driver.SetHandler(KvnTypes::KVN_EVENT_GRID, [this, undo](cKVNobject& header, JOURNAL_OPERATIONS op) {
      return m_gridJournal->ReplayRecord(header, op, undo);
    });
  }
  driver.SetHandler(KvnTypes::KVN_PREFERENCES_BUNDLE, BundleHandler(m_parts.options, undo));
  // Records of the chart engines go to the working chart's engine.
  for (std::uint16_t type : {KvnTypes::KVN_TIMELINE, KvnTypes::KVN_CHRONOLOGY, KvnTypes::KVN_FLAG_CHART,
                             KvnTypes::KVN_PROJECT_CHART, KvnTypes::KVN_VERTICAL_CHART}) {
    driver.SetHandler(type, [this, type](cKVNobject& header, JOURNAL_OPERATIONS op) {
      CReportEngine* engine = m_working ? m_working->GetActiveChart() : nullptr;
      if (!engine || engine->getType() != type) {
        return header.backupOverHeader() ? UndoRedoDriver::Outcome::PassedAtStart : UndoRedoDriver::Outcome::Failed;
      }
      engine->transfer(header);
      if (!engine->jread(op)) return UndoRedoDriver::Outcome::Failed;
      m_log.ChartSettingsChanged(0);
      // The objects the record carried, by id.
      if (!engine->ObjectsLastRead().empty()) m_log.ChartObjectsChanged(0, engine->ObjectsLastRead());
      return UndoRedoDriver::Outcome::Consumed;
    });
  }
  AddChartObjectHandlers(driver, [this] { return m_working; }, [this](std::uint32_t object) {
    if (object == kAnyChartObject)
      m_log.ChartObjectsChanged(0);
    else
      m_log.ChartObjectsChanged(0, {object});
  });
  // Slide moves of the presentation order.
  driver.SetHandler(KvnTypes::KVN_CHART_LIST, [this](cKVNobject& header, JOURNAL_OPERATIONS op) {
    SlideMoveRecord record([this](int from, int to) { return ApplySlideMove(from, to); });
    record.transfer(header);
    return record.jread(op) ? UndoRedoDriver::Outcome::Consumed : UndoRedoDriver::Outcome::Failed;
  });
  // A chart's own settings: its stored place and, while it is active, the
  // working slot that shows it.
  driver.SetHandler(KvnTypes::KVN_CHART_SETTINGS, [this](cKVNobject& header, JOURNAL_OPERATIONS op) {
    ChartSettingsRecord record([this](int chart, const ChartSettings& settings) {
      CChartStack& charts = m_parts.events.Charts();
      if (chart <= 0 || chart >= charts.Length()) return false;
      for (CChartContainer* target : {&charts[chart], chart == m_activeIndex ? m_working : nullptr}) {
        if (!target) continue;
        if (target->GetName() != settings.name) m_log.ChartRenamed(chart);
        if (target->getZoom() != settings.zoom || target->getFitToWindow() != settings.fit)
          m_log.ChartViewChanged(chart);
        target->SetName(settings.name.c_str());
        target->setZoom(settings.zoom);
        target->setFitToWindow(settings.fit);
      }
      return true;
    });
    record.transfer(header);
    return record.jread(op) ? UndoRedoDriver::Outcome::Consumed : UndoRedoDriver::Outcome::Failed;
  });
}

bool CVelmarDoc::Undo() { return StepJournal(true); }

bool CVelmarDoc::Redo() { return StepJournal(false); }

bool CVelmarDoc::StepJournal(bool undo) {
  kvn::ModelLockGuard lock;
  if (m_requestDepth > 0) return false;  // not in the middle of an edit
  if (undo && m_gridJournal && m_gridJournal->CancelEditInsteadOfUndo()) return false;
  m_log.Clear();
  UndoRedoDriver driver(m_parts.events, &m_parts.columns, &m_parts.options);
  ConfigureDriver(driver, undo);
  if (m_gridJournal) m_gridJournal->BeforeReplay();
  ++m_replaying;
  const bool stepped = undo ? driver.Undo() : driver.Redo();
  --m_replaying;
  if (m_gridJournal) {
    cKVNobjectDisableJournal quiet;
    m_gridJournal->AfterReplay(stepped);
  }
  DocumentChange change;
  change.hint = DocumentChange::Refresh;
  change.undo = undo;
  change.redo = !undo;
  if (!stepped) {
    // A step that could not be replayed was put back whole; only a change
    // of the active chart (records follow their chart) remains to tell.
    std::vector<kvn::model::ModelChange> left = m_log.Take();
    for (const kvn::model::ModelChange& c : left) {
      if (c.kind == kvn::model::ModelChange::Kind::ActiveChartChanged) m_log.ActiveChartChanged(c.chart);
    }
    if (!m_log.Empty()) Notify(DocumentChange::ActiveChartChanged, {m_activeIndex});
    return false;
  }
  change.records = driver.LastApplied();
  change.changes = m_log.Take();
  ChangesMade(change.changes);
  m_modified = true;
  m_listeners.Notify(change);
  return true;
}

}  // namespace kvn::shell
