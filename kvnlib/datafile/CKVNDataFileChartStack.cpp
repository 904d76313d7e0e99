// The chart stack: a chart record (type 23) per chart from position 1 on,
// a slide record (type 34) per slide, then the chart engines kind by kind.
// Position 0, the working copy of the shown chart, is never stored: the
// reader makes it first.
#include <array>

#include "kvnlib/charts/CChronology.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/model/CChartStack.h"

using namespace kvn::datafile;

namespace {

// Saves and restores the stack of charts with its slides and engines, keeping the head offset of
// each chain in the header record. Writing and reading go in the same order: charts, slides, then
// engines by kind. Slides name their chart by stack position, and engines are matched to charts by
// their order within a kind, so the reader must rebuild the charts first and in stored order.
// Files of older versions get extra charts, and in some cases a slide, that they do not store
// themselves.
constexpr std::uint16_t kChartType = 23, kSlideType = 34;
constexpr std::uint32_t kChartHead = 218, kSlideHead = 248;
// The header fields of the chart engines' chains: bar charts, chronologies,
// flag charts, project charts, vertical charts.
constexpr std::uint32_t kEngineHeads[5] = {113, 135, 294, 641, 796};
// A document holds a few charts; a file claiming more is damaged, and the
// records past this many are passed over.
constexpr int kMostCharts = 256;

// Guards the places where a kind is cast to an index into the arrays of five, so a kind from a
// file or a container must pass here first.
bool ValidKind(std::int32_t kind) { return kind >= KvnTypes::KVN_RT_TIMELINE && kind <= KvnTypes::KVN_RT_VERTICAL_CHART; }

}  // namespace

// The offset stays 0 when the stack holds nothing but position 0, and the reader takes 0 as no
// stored charts.
int CKVNDataFile::WriteChartRecords(const CChartStack& stack, std::uint32_t& offset) {
  offset = 0;
  CDataRecord* record = GetWorkingRecord(kChartType);
  if (!record) return -1;
  record->ResetLinks();
  for (int i = 1; i < stack.Length(); ++i) {
    const CChartContainer& chart = stack[i];
    // One record is reused for the whole chain, so each field has to be set in every round, or a
    // chart would carry the value of the one before it.
    SetNumber<std::int32_t>(*record, 219, chart.GetChartType());
    SetText(*record, 220, chart.GetName());
    SetNumber<std::int32_t>(*record, 586, chart.GetUniqueId());
    SetNumber<double>(*record, 741, chart.getZoom());
    SetNumber<bool>(*record, 742, chart.getFitToWindow());
    const int result = i == 1 ? m_pool->WriteFirst(record, &offset) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::WriteSlideRecords(CChartStack& stack, std::uint32_t& offset) {
  offset = 0;
  CDataRecord* record = GetWorkingRecord(kSlideType);
  if (!record) return -1;
  record->ResetLinks();
  const int count = stack.GetSlideCount(false);
  for (int i = 0; i < count; ++i) {
    const CChartSlide* slide = stack.GetSlide(i);
    // A missing slide fails the save instead of leaving a gap in the chain.
    if (!slide) return -1;
    // The chart is stored as its position in the stack, so adding, dropping or reordering charts
    // on reading would attach slides to the wrong ones.
    SetNumber<std::int32_t>(*record, 244, stack.IndexOf(slide->GetChartView()));
    SetNumber<bool>(*record, 245, slide->IsShown());
    SetNumber<std::int32_t>(*record, 246, slide->GetHighlight());
    SetNumber<std::int32_t>(*record, 247, slide->GetStepMode());
    SetNumber<bool>(*record, 577, slide->GetFitToHeight());
    SetNumber<bool>(*record, 607, slide->GetEventPopup());
    SetNumber<std::int32_t>(*record, 608, slide->GetStepOrder());
    const int result = i == 0 ? m_pool->WriteFirst(record, &offset) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::WriteChartStack(CChartStack& stack) {
  CDataRecord* header = GetHeaderRecord();
  if (!header) return -1;
  // Set to 0 before the records are written, so that a failed write does not leave an earlier
  // offset in the header.
  SetNumber<std::uint32_t>(*header, kChartHead, 0);
  std::uint32_t offset = 0;
  if (int result = WriteChartRecords(stack, offset); result != 0) return result;
  SetNumber<std::uint32_t>(*header, kChartHead, offset);
  if (int result = WriteSlideRecords(stack, offset); result != 0) return result;
  SetNumber<std::uint32_t>(*header, kSlideHead, offset);

  // Sorts the engines by kind while keeping stack order. With a bar chart at 1, a flag chart at 2
  // and a bar chart at 3, the bar list holds 1 and 3 and the flag list 2; ReadChartStack counts
  // them off the same way.
  std::array<std::vector<CReportEngine*>, 5> byKind;
  for (int i = 1; i < stack.Length(); ++i) {
    const KvnTypes::KVN_REPORT_TYPES kind = stack[i].GetChartType();
    if (ValidKind(kind) && stack[i].GetActiveChart()) byKind[static_cast<std::size_t>(kind)].push_back(stack[i].GetActiveChart());
  }
  for (int kind = 0; kind < 5; ++kind) {
    SetNumber<std::uint32_t>(*header, kEngineHeads[kind], 0);
    if (int result = WriteCharts(kind, byKind[static_cast<std::size_t>(kind)]); result != 0) return result;
  }
  return 0;
}

// Empties the stack and makes position 0 before anything can return, so a file without charts
// still gives a working copy.
int CKVNDataFile::ReadChartContainers(CChartStack& stack, std::uint32_t head) {
  const std::uint32_t version = GetFileVersion();
  stack.Clear();
  if (CChartContainer* working = stack.Add(KvnTypes::KVN_RT_TIMELINE, -1)) working->SetName("");
  if (!m_pool || head == 0) return 0;
  m_pool->ForEachInChain(head, kChartType, [&](CDataRecord& r) {
    // The length includes position 0, so reading stops at 257: the working copy and 256 others. In
    // files before 348 each record adds two charts, so 128 records reach the limit.
    if (stack.Length() > kMostCharts) {
      m_pool->NoteDamage("more charts than the " + std::to_string(kMostCharts) + " a timeline may hold: the rest were not read");
      return false;
    }
    const std::string name = GetText(r, 220);
    // The first record fills positions 1 and 2, the second 3 and 4. Slides are not affected by the
    // doubling, as they are read only from version 350 on.
    if (version < 348) {
      // Such files hold a bar chart and a flag chart per stored chart.
      if (CChartContainer* bar = stack.Add(KvnTypes::KVN_RT_TIMELINE, -1)) bar->SetName((name + " - Bar").c_str());
      if (CChartContainer* flag = stack.Add(KvnTypes::KVN_RT_FLAG_CHART, -1)) flag->SetName((name + " - Flag").c_str());
      return true;
    }
    std::int32_t kind = GetNumber<std::int32_t>(r, 219, KvnTypes::KVN_RT_TIMELINE);
    if (!ValidKind(kind)) kind = KvnTypes::KVN_RT_TIMELINE;  // keeps the positions of the charts after it
    CChartContainer* chart = stack.Add(kind, -1);
    if (!chart) return true;
    chart->SetName(name.c_str());
    // Charts from older files keep the id that Add gave them.
    if (version > 353) chart->SetUniqueId(GetNumber<std::int32_t>(r, 586, chart->GetUniqueId()));
    if (version <= 390) {
      chart->setZoom(1.0f);
      chart->setFitToWindow(false);
    } else {
      // A stored zoom that is not a finite number falls back to 1, the same value that files up to
      // 390 get.
      chart->setZoom(static_cast<float>(FiniteOr(GetNumber<double>(r, 741, 1.0), 1.0)));
      chart->setFitToWindow(GetNumber<bool>(r, 742, false));
    }
    return true;
  });
  // Added at the end so that no stored chart changes position, and so that ReadChartSlides can
  // find it as the last chart.
  if (version < 367 && m_upgradeChronology)
    if (CChartContainer* chronology = stack.Add(KvnTypes::KVN_RT_CHRONOLOGY, -1)) chronology->SetName("Chronology 1");
  return 0;
}

int CKVNDataFile::ReadChartSlides(CChartStack& stack, std::uint32_t head) {
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || head == 0 || version < 350) return 0;
  m_pool->ForEachInChain(head, kSlideType, [&](CDataRecord& r) {
    const std::int32_t position = GetNumber<std::int32_t>(r, 244, -1);
    // A slide whose chart does not exist is dropped and the walk goes on. A missing position reads
    // as -1 and is dropped too.
    if (position < 0 || position >= stack.Length()) return true;
    CChartSlide* slide = stack.InsertSlide(&stack[position], -1);
    if (!slide) return true;
    slide->SetShown(GetNumber<bool>(r, 245, false));
    slide->SetHighlight(GetStoredNumber<std::int32_t>(r, 246, CChartSlide::HIGHLIGHT_NONE));
    // Any stored mode other than STEP_OFF becomes STEP_EVENTS, so an unknown number cannot reach
    // the slide.
    slide->SetStepMode(GetNumber<std::int32_t>(r, 247, CChartSlide::STEP_OFF) == CChartSlide::STEP_OFF
                           ? CChartSlide::STEP_OFF
                           : CChartSlide::STEP_EVENTS);
    slide->SetFitToHeight(GetNumber<bool>(r, 577, false));
    // Slides stored before 365 show event popups, as does a later one without the field.
    slide->SetEventPopup(version >= 365 ? GetNumber<bool>(r, 607, true) : true);
    slide->SetStepOrder(version >= 366 ? GetStoredNumber<std::int32_t>(r, 608, 0) : 0);
    return true;
  });
  // Only files from 350 to 366 with a slide chain get this far. When their last chart is a
  // chronology, it receives a slide of its own, kept hidden so that the show runs as before.
  if (version < 367 && stack.Length() > 0 && stack[stack.Length() - 1].GetChron()) {
    if (CChartSlide* slide = stack.InsertSlide(&stack[stack.Length() - 1], -1)) {
      slide->SetShown(false);
      slide->SetHighlight(CChartSlide::HIGHLIGHT_NONE);
      slide->SetStepMode(CChartSlide::STEP_OFF);
      slide->SetFitToHeight(false);
      slide->SetEventPopup(false);
      slide->SetStepOrder(0);
    }
  }
  return 0;
}

int CKVNDataFile::ReadChartStack(CChartStack& stack) {
  CDataRecord* header = GetHeaderRecord();
  const std::uint32_t version = GetFileVersion();
  const std::uint32_t containers = header && version >= 322 ? GetNumber<std::uint32_t>(*header, kChartHead, 0) : 0;
  const std::uint32_t slides = header && version >= 328 ? GetNumber<std::uint32_t>(*header, kSlideHead, 0) : 0;
  // A head of kNoChain is passed on as 0, the only empty value the two readers below check for.
  if (int result = ReadChartContainers(stack, containers == kNoChain ? 0 : containers); result != 0) return result;
  // Files this old have no chart chain, so the stack holds only the working copy. This adds
  // position 1, to which the first bar chart engine can be given.
  if (version <= 294)
    if (CChartContainer* untitled = stack.Add(KvnTypes::KVN_RT_TIMELINE, -1)) untitled->SetName("Untitled");
  if (int result = ReadChartSlides(stack, slides == kNoChain ? 0 : slides); result != 0) return result;

  std::array<std::vector<std::unique_ptr<CReportEngine>>, 5> byKind;
  for (int kind = 0; kind < 5; ++kind)
    if (int result = ReadCharts(kind, byKind[static_cast<std::size_t>(kind)]); result != 0) return result;
  // The k-th chart read of a kind belongs to the k-th chart of that kind
  // from position 1 on; a chart the file holds no engine for keeps the one
  // it was made with.
  std::array<std::size_t, 5> next{};
  // With bar, flag and bar charts at 1 to 3, the first bar engine goes to 1 and the second to 3.
  // The counter moves on only when an engine is handed over.
  for (int i = 1; i < stack.Length(); ++i) {
    const KvnTypes::KVN_REPORT_TYPES kind = stack[i].GetChartType();
    if (!ValidKind(kind)) continue;
    auto& engines = byKind[static_cast<std::size_t>(kind)];
    std::size_t& k = next[static_cast<std::size_t>(kind)];
    // The content is assigned into the container's own engine, so pointers to that engine stay
    // valid; the engines read from the file are freed on return.
    if (k < engines.size() && stack[i].GetActiveChart()) *stack[i].GetActiveChart() = *engines[k++];
  }
  // Has to follow the assignments above, which replace what the engines hold. Position 0 is
  // included although it was given no stored engine.
  for (int i = 0; i < stack.Length(); ++i) {
    stack[i].ResetEventArrayPtrs(true);
    stack[i].ResetChartViewPtrs();
  }
  stack.SetChartIds();
  return 0;
}
