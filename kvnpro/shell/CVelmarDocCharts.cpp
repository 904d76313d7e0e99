// The document's requests on charts: adding, duplicating, deleting,
// renaming and zooming charts, slides, the working chart's settings and
// objects, and themes applied.
#include <algorithm>
#include <memory>

#include "kvnlib/base/ModelLock.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/ChartSettingsRecord.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/ChartThemes.h"
#include "kvnpro/shell/DefaultThemes.h"
#include "kvnpro/shell/SlideMoveRecord.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

// Clears every chart's marks, its engine's own included (the engine keeps
// that one after a chart-stack record), so that the next record carries
// only the charts marked for it.
void ClearChartMarks(CChartStack& charts) {
  charts.setAllChartsDirty(false);
  for (int i = 0; i < charts.Length(); ++i) {
    if (CReportEngine* engine = charts[i].GetActiveChart()) engine->SetDirty(false);
  }
}

// The chart stack's record of one chart and its slide (an addition or a
// deletion), nothing else marked.
bool WriteChartRecord(CChartStack& charts, CChartContainer& chart, CChartSlide* slide, JOURNAL_OPERATIONS op) {
  if (!cKVNobject::IsJournalOpen()) return true;
  ClearChartMarks(charts);
  chart.SetDirty(true);
  if (slide) slide->SetDirty(true);
  const bool written = charts.jwrite(op);
  chart.SetDirty(false);
  if (slide) slide->SetDirty(false);
  return written;
}

void ApplySlidePreferences(CChartSlide& slide, int kind, const CAppOptions& prefs) {
  slide.SetShown(prefs.ChartPresent != 0);
  slide.SetHighlight(prefs.ChartHighlight);
  slide.SetStepMode(prefs.ChartStep ? 2 : 3);
  const bool noFit = kind == KvnTypes::KVN_RT_CHRONOLOGY || kind == KvnTypes::KVN_RT_VERTICAL_CHART;
  slide.SetFitToHeight(noFit ? false : prefs.ChartToHeight != 0);
  slide.SetEventPopup(prefs.ShowExtraEventInfo != 0);
  slide.SetStepOrder(kind == KvnTypes::KVN_RT_PROJECT_CHART ? 3 : prefs.EventStepOrder);
}

// The addition of the chart at the index as its record; without it the
// chart goes again (an addition that could not be undone is not made).
bool KeepAddedChart(CChartStack& charts, int index, CChartSlide* slide, bool journaling) {
  if (!journaling || WriteChartRecord(charts, charts[index], slide, JOURNAL_OPERATIONS::Add)) return true;
  cKVNobjectDisableJournal quiet;
  charts.Remove(index);
  return false;
}

// A stack of 99 charts takes no more; the user is told so.
bool RoomForAChart(const CChartStack& charts) {
  if (charts.Length() < CVelmarDoc::kMaxChartStack) return true;
  kvn::ShowMessageBox("Maximum number of Bookmarks has been reached.", GetApplicationName(), MB_OK);
  return false;
}

int g_chartNameCounters[5] = {1, 1, 1, 1, 1};

ChartSettings SettingsOf(const CChartContainer& chart) {
  return ChartSettings{chart.GetName(), chart.getZoom(), chart.getFitToWindow()};
}

}  // namespace

std::string CVelmarDoc::NextChartName(int kind) {
  static const char* const prefixes[] = {"Bar ", "Chronology ", "Flag ", "Gantt ", "Vertical "};
  if (kind < 0 || kind > 4) kind = 0;
  if (m_resetChartNames) {
    for (int& c : g_chartNameCounters) c = 1;
    m_resetChartNames = false;
  }
  for (;;) {
    const std::string name = std::string(prefixes[kind]) + "Chart " + std::to_string(g_chartNameCounters[kind]++);
    if (!m_parts.events.Charts().Find(name.c_str())) return name;
  }
}

// ---- adding, duplicating, deleting ----

int CVelmarDoc::AddChart(int kind) {
  CChartStack& charts = m_parts.events.Charts();
  if (!RoomForAChart(charts)) return -1;
  int index = -1;
  const bool ok = Request(DocumentChange::ChartAdded, [&] {
    // Charts change places: none is lent to the working slot meanwhile.
    const int previous = m_activeIndex;
    StoredChartsScope stored(*this);
    CChartContainer* added = nullptr;
    {
      cKVNobjectDisableJournal quiet;
      added = charts.Add(kind, -1);
      if (!added) return false;
      index = charts.Length() - 1;
      // The default theme's styles, and the category fills it holds for the
      // category colours below.
      CategoryFills themeFills;
      CReportEngine* engine = added->GetActiveChart();
      if (engine) {
        if (const CTheme* theme = m_defaultThemes->For(engine, &themeFills)) {
          engine->GetTheme() = *theme;
          if (kind == KvnTypes::KVN_RT_PROJECT_CHART) engine->GetTheme().SquareOffTimescales();
        }
      }
      // A new chart takes the preferences as they are now (the settings
      // file is read for it; laying charts out never reads it).
      CAppOptions prefs;
      prefs.ReadAll(GetSettingsIniPath());
      // What was read is what the charts are prepared from from now on.
      *m_prefs = prefs;
      ApplyPreferences();
      EVENT_ARRAY& events = m_parts.events;
      for (int i = 0; i < events.Length(); ++i) {
        const EV_USEABLE useable =
            previous > 0 && prefs.CreateChartWith != 0 ? events[i].GetUseable(previous) : EV_IS_USEABLE;
        events[i].SetUseable(index, useable);
      }
      // A new flag chart is marked as one (the engine only keeps the mark).
      if (engine && kind == KvnTypes::KVN_RT_FLAG_CHART) engine->SetAddedFlagChart(true);
      added->SetName(NextChartName(kind).c_str());
      ApplyNewChartPreferences(*added, kind, prefs);
      if (engine) {
        // The chart's category colours start from the document's categories.
        std::vector<std::string> fills;
        for (const auto& entry : engine->CategoryFills()) fills.push_back(entry.first);
        for (const std::string& name : fills) engine->RemoveCategoryFill(name);
        engine->RefreshCategories(m_parts.events.Categories());
        engine->RefreshCategoryColors(&themeFills, false, false);
      }
      if (CChartSlide* slide = charts.InsertSlide(added, -1)) ApplySlidePreferences(*slide, kind, prefs);
      const bool journaling = m_journaling;
      m_journaling = false;
      InitializeChart(index);
      m_journaling = journaling;
    }
    if (!KeepAddedChart(charts, index, charts.GetSlide(charts.GetSlideIndex(added)), true)) return false;
    m_requestIndices = {index};
    return true;
  });
  return ok ? index : -1;
}

int CVelmarDoc::DuplicateChart(int n) {
  CChartStack& charts = m_parts.events.Charts();
  if (n < 1 || n >= charts.Length() || !RoomForAChart(charts)) return -1;
  int index = -1;
  const bool ok = Request(DocumentChange::ChartAdded, [&] {
    StoredChartsScope stored(*this);
    CChartContainer* copy = nullptr;
    CChartSlide* slide = nullptr;
    {
      cKVNobjectDisableJournal quiet;
      const std::string name = "Copy of " + charts[n].GetName();
      copy = charts.Add(charts[n].GetChartType(), -1);
      if (!copy) return false;
      index = charts.Length() - 1;
      *copy = charts[n];
      copy->SetName(name.c_str());
      EVENT_ARRAY& events = m_parts.events;
      for (int i = 0; i < events.Length(); ++i) events[i].SetUseable(index, events[i].GetUseable(n));
      const int sourceSlide = charts.GetSlideIndex(&charts[n]);
      slide = charts.InsertSlide(copy, sourceSlide < 0 ? -1 : sourceSlide + 1);
      if (slide && sourceSlide >= 0) {
        const CChartSlide* from = charts.GetSlide(sourceSlide);
        slide->SetShown(from->IsShown());
        slide->SetHighlight(from->GetHighlight());
        slide->SetStepMode(from->GetStepMode());
        slide->SetFitToHeight(from->GetFitToHeight());
      }
    }
    {
      // Prepared before it is journaled, so that its record is the chart as
      // the request leaves it.
      cKVNobjectDisableJournal quiet;
      InitializeChart(index);
    }
    if (!KeepAddedChart(charts, index, slide, m_journaling)) return false;
    m_requestIndices = {index};
    return true;
  });
  return ok ? index : -1;
}

bool CVelmarDoc::DeleteChart(int n) {
  CChartStack& charts = m_parts.events.Charts();
  if (n < 1 || n >= charts.Length()) return false;
  return Request(DocumentChange::ChartDeleted, [&] {
    StoredChartsScope stored(*this);
    CChartSlide* slide = charts.GetSlide(charts.GetSlideIndex(&charts[n]));
    if (!slide) return false;
    if (m_journaling && !WriteChartRecord(charts, charts[n], slide, JOURNAL_OPERATIONS::Delete)) return false;
    {
      cKVNobjectDisableJournal quiet;
      charts.Remove(n);
    }
    m_requestIndices = {n};
    return true;
  });
}

// ---- names, zoom, slides ----

bool CVelmarDoc::RenameChart(int n, const std::string& name) {
  CChartStack& charts = m_parts.events.Charts();
  if (n < 1 || n >= charts.Length() || name.empty()) return false;
  if (charts[n].GetName() == name) return true;
  return Request(DocumentChange::ChartRenamed, [&] {
    ChartSettingsRecord record;
    ChartSettings settings = SettingsOf(charts[n]);
    if (!Journaled(!m_journaling || record.Write(JOURNAL_OPERATIONS::ChangeBefore, n, settings))) return false;
    charts[n].SetName(name.c_str());
    if (n == m_activeIndex && m_working) m_working->SetName(name.c_str());
    settings.name = name;
    m_log.ChartRenamed(n);
    m_requestIndices = {n};
    return Journaled(!m_journaling || record.Write(JOURNAL_OPERATIONS::ChangeAfter, n, settings));
  });
}

bool CVelmarDoc::SetActiveChartZoom(bool fit, float zoom, bool record) {
  CChartStack& charts = m_parts.events.Charts();
  if (m_activeIndex <= 0 || m_activeIndex >= charts.Length() || !m_working) return false;
  const bool changed = m_working->getFitToWindow() != fit || m_working->getZoom() != zoom;
  if (!changed) return true;
  const int n = m_activeIndex;
  return Request(DocumentChange::ChartSettingsChanged, [&] {
    ChartSettingsRecord journal;
    const bool write = record && m_journaling;
    if (write && !Journaled(journal.Write(JOURNAL_OPERATIONS::ChangeBefore, n, SettingsOf(*m_working)))) return false;
    // Only the view's mapping changes: the chart is neither laid out nor
    // drawn again, and its drawing is scaled where it is shown.
    for (CChartContainer* chart : {&charts[n], m_working}) {
      chart->setFitToWindow(fit);
      if (!fit) chart->setZoom(zoom);
    }
    m_log.ChartViewChanged(n);
    m_requestIndices = {n};
    return !write || Journaled(journal.Write(JOURNAL_OPERATIONS::ChangeAfter, n, SettingsOf(*m_working)));
  });
}

bool CVelmarDoc::MoveSlide(int from, int to) {
  CChartStack& charts = m_parts.events.Charts();
  const int count = charts.GetSlideCount();
  if (from == to || from < 0 || from >= count || to < 0 || to > count) return false;
  return Request(DocumentChange::SlidesChanged, [&] {
    SlideMoveRecord record;
    if (m_journaling && !Journaled(record.WriteMove(JOURNAL_OPERATIONS::ChangeBefore, from, from))) return false;
    if (!charts.MoveSlide(from, to)) return false;
    if (!m_journaling || Journaled(record.WriteMove(JOURNAL_OPERATIONS::ChangeAfter, from, to))) return true;
    // Only the after-image says how to move back: without it the slide
    // goes back here (from where the move left it).
    charts.MoveSlide(std::min(to, count - 1), from);
    return false;
  });
}

bool CVelmarDoc::ApplySlideMove(int from, int to) {
  CChartStack& charts = m_parts.events.Charts();
  const int count = charts.GetSlideCount();
  // A record names slides of the stack it was written for; one that names
  // others (a damaged journal) moves nothing.
  // A move to the count went to the end: taking it back starts there.
  if (from == count && count > 0) from = count - 1;
  if (from < 0 || from >= count || to < 0 || to > count) return false;
  return from == to || charts.MoveSlide(from, to);
}

bool CVelmarDoc::EditSlide(int n, const std::function<bool(CChartSlide&)>& change) {
  CChartStack& charts = m_parts.events.Charts();
  if (!change || !charts.GetSlide(n)) return false;
  return Request(DocumentChange::SlidesChanged, [&] {
    CChartSlide& slide = *charts.GetSlide(n);
    auto write = [&](JOURNAL_OPERATIONS op) {
      if (!m_journaling || !cKVNobject::IsJournalOpen()) return true;
      ClearChartMarks(charts);
      slide.SetDirty(true);
      const bool written = charts.jwrite(op);
      slide.SetDirty(false);
      return written;
    };
    if (!write(JOURNAL_OPERATIONS::ChangeBefore)) return false;
    if (!change(slide)) return false;
    m_log.SlidesChanged();
    return write(JOURNAL_OPERATIONS::ChangeAfter);
  });
}

// ---- the working chart's settings and objects ----

namespace {

// The working engine's record before or after an edit, with what is
// marked; marks cleared after the after-image.
bool WriteEngineImage(CReportEngine& engine, JOURNAL_OPERATIONS op) {
  if (!cKVNobject::IsJournalOpen()) return true;
  const bool written = engine.jwrite(op);
  if (op == JOURNAL_OPERATIONS::ChangeAfter || !written) {
    engine.ClearDirty();
    engine.SetDirty(false);
  }
  return written;
}

// Runs the engine's edit with its own journaling held back: the request
// writes the step, so setters that would start steps of their own write
// none.
bool RunQuietly(CReportEngine& engine, const CVelmarDoc::ChartEdit& change) {
  const bool suppressed = engine.IsJournalingSuppressed();
  engine.SetJournalingSuppressed(true);
  const bool changed = change(engine);
  engine.SetJournalingSuppressed(suppressed);
  engine.ResetVectorCache();
  return changed;
}

}  // namespace

bool CVelmarDoc::EditChartSettings(const ChartEdit& change) {
  CReportEngine* engine = GetActiveReportEngine();
  if (!engine || !change) return false;
  return Request(DocumentChange::ChartSettingsChanged, [&] {
    if (m_journaling) engine->SetLayoutStateDirty();
    if (m_journaling && !WriteEngineImage(*engine, JOURNAL_OPERATIONS::ChangeBefore)) return false;
    if (!RunQuietly(*engine, change)) return false;
    m_log.ChartSettingsChanged(0);
    m_requestIndices = {m_activeIndex};
    if (!m_journaling) return true;
    engine->SetLayoutStateDirty();
    return WriteEngineImage(*engine, JOURNAL_OPERATIONS::ChangeAfter);
  });
}

bool CVelmarDoc::EditChartObjects(const std::vector<CChartObject*>& objects, const ChartEdit& change) {
  CReportEngine* engine = GetActiveReportEngine();
  if (!engine || !change) return false;
  return Request(DocumentChange::ChartObjectsChanged, [&] {
    auto mark = [&] {
      engine->SetDirty(true);
      for (CChartObject* object : objects)
        if (object) object->SetDirty(true);
    };
    if (m_journaling) mark();
    if (m_journaling && !WriteEngineImage(*engine, JOURNAL_OPERATIONS::ChangeBefore)) return false;
    if (!RunQuietly(*engine, change)) return false;
    std::vector<std::uint32_t> ids;
    for (CChartObject* object : objects)
      if (object) ids.push_back(object->getId());
    m_log.ChartObjectsChanged(0, std::move(ids));
    if (!m_journaling) return true;
    mark();
    return WriteEngineImage(*engine, JOURNAL_OPERATIONS::ChangeAfter);
  });
}

bool CVelmarDoc::DeleteChartPictures(const std::vector<CGImage*>& pictures) {
  CReportEngine* engine = GetActiveReportEngine();
  if (!engine) return false;
  return Request(DocumentChange::ChartObjectsChanged, [&] {
    std::vector<std::uint32_t> ids;
    for (const auto& own : engine->Pictures())
      if (std::find(pictures.begin(), pictures.end(), own.get()) != pictures.end()) ids.push_back(own->getId());
    if (ids.empty()) return false;
    bool started = false;
    const bool deleted = engine->deleteImages(started, pictures);
    m_log.ChartObjectsChanged(0, std::move(ids));
    return deleted;
  });
}

bool CVelmarDoc::DeleteChartTextBoxes(const std::vector<CGAnnotation*>& boxes) {
  CReportEngine* engine = GetActiveReportEngine();
  if (!engine) return false;
  return Request(DocumentChange::ChartObjectsChanged, [&] {
    std::vector<std::uint32_t> ids;
    for (const auto& own : engine->Annotations())
      if (std::find(boxes.begin(), boxes.end(), own.get()) != boxes.end()) ids.push_back(own->getId());
    if (ids.empty()) return false;
    bool started = false;
    const bool deleted = engine->deleteAnnotations(started, boxes);
    m_log.ChartObjectsChanged(0, std::move(ids));
    return deleted;
  });
}

long CVelmarDoc::BeginChartChange() {
  CReportEngine* engine = GetActiveReportEngine();
  if (!m_journaling || !engine || m_chartChangeOpen) return -1;
  kvn::ModelLock::Lock();
  OpenRequest(DocumentChange::ChartObjectsChanged);
  m_chartChangeOpen = true;
  m_layoutsAtChartChange = m_layoutCount;
  const std::uint32_t journal = cKVNobject::RequestJournal();
  engine->SetDirty(true);
  if (!WriteEngineImage(*engine, JOURNAL_OPERATIONS::ChangeBefore)) m_requestFailed = true;
  return static_cast<long>(journal);
}

long CVelmarDoc::EndChartChange() {
  if (!m_chartChangeOpen) return -1;
  m_chartChangeOpen = false;
  CReportEngine* engine = GetActiveReportEngine();
  bool ok = engine != nullptr;
  if (ok) {
    engine->SetDirty(true);
    ok = WriteEngineImage(*engine, JOURNAL_OPERATIONS::ChangeAfter);
    engine->ResetVectorCache();
    m_log.ChartObjectsChanged(0);
  }
  // A command lays its chart out as the last part of its change: that
  // layout is of the chart as the step leaves it, and none is owed for it.
  m_chartChangeLaidOut = ok && m_layoutCount != m_layoutsAtChartChange;
  const bool closed = CloseRequest(ok);
  m_chartChangeLaidOut = false;
  kvn::ModelLock::Unlock();
  return closed ? 0 : -1;
}

// ---- themes ----

bool CVelmarDoc::ApplyTheme(const CTheme& theme, const kvn::themes::CategoryStatistics* usage,
                            const CategoryFills* fills, bool refreshColours) {
  CReportEngine* engine = GetActiveReportEngine();
  if (!engine) return false;
  return Request(DocumentChange::ThemeApplied, [&] {
    // The engine writes the step's records itself (every object's image
    // and the theme's): the request makes them one step and checks them.
    const bool applied = engine->ApplyTheme(&theme, usage, fills, refreshColours);
    m_log.ChartSettingsChanged(0);
    m_log.ChartObjectsChanged(0);
    m_requestIndices = {m_activeIndex};
    return applied;
  });
}

bool CVelmarDoc::ApplyThemeFile(const std::string& path) {
  CReportEngine* engine = GetActiveReportEngine();
  if (!engine) return false;
  CategoryFills fills;
  std::unique_ptr<CTheme> theme = LoadThemeForChart(path, engine, &fills);
  if (!theme) return false;
  return ApplyTheme(*theme, nullptr, &fills, true);
}

bool CVelmarDoc::ApplyEnforceMinEventWidth(bool value) {
  return Request(DocumentChange::ChartSettingsChanged, [&] {
    CChartStack& charts = m_parts.events.Charts();
    std::vector<CReportEngine*> changing;
    for (int i = 0; i < charts.Length(); ++i) {
      CReportEngine* engine = charts[i].GetActiveChart();
      if (engine != nullptr && engine->GetWideBars() != value) changing.push_back(engine);
    }
    if (changing.empty()) return true;
    // One record of the chart stack names every chart by its place; each
    // carries its settings and what its next layout keeps, not its events.
    const bool journal = m_journaling && cKVNobject::IsJournalOpen();
    auto write = [&](JOURNAL_OPERATIONS op) {
      if (!journal) return true;
      ClearChartMarks(charts);
      for (CReportEngine* engine : changing) engine->SetLayoutStateDirty();
      const bool written = charts.jwrite(op);
      for (CReportEngine* engine : changing) {
        engine->ClearDirty();
        engine->SetDirty(false);
      }
      return written;
    };
    if (!write(JOURNAL_OPERATIONS::ChangeBefore)) return false;
    for (int i = 0; i < charts.Length(); ++i) {
      CReportEngine* engine = charts[i].GetActiveChart();
      if (!engine || std::find(changing.begin(), changing.end(), engine) == changing.end()) continue;
      engine->SetWideBars(value);
      m_log.ChartSettingsChanged(i);
    }
    // The charts lay out again when they are next shown or published.
    return write(JOURNAL_OPERATIONS::ChangeAfter);
  });
}

}  // namespace kvn::shell
