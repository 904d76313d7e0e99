#include "kvnlib/charts/CReportEngine.h"

#include <utility>
#include <vector>

#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/CGBaseEvent.h"

CReportEngine::CReportEngine(std::uint16_t journalType, CKvnOptions* options, unsigned int chartKind)
    : ChartEngine(journalType), m_nChartKind(chartKind), m_pOptions(options) {}

CReportEngine::CReportEngine(const CReportEngine& other)
    : ChartEngine(other.getType()), m_nChartKind(other.m_nChartKind) {
  CReportEngine::Copy(&other);
}

CReportEngine& CReportEngine::operator=(const CReportEngine& other) {
  Copy(&other);
  return *this;
}

CReportEngine* CReportEngine::Copy(const CReportEngine* source) {
  if (source == nullptr) return nullptr;
  if (source == this) return this;
  cKVNobject::operator=(*source);
  m_pOptions = source->m_pOptions;
  m_pEvents = source->m_pEvents;
  m_categoryFills = source->m_categoryFills;
  m_reqStart = source->m_reqStart;
  m_reqEnd = source->m_reqEnd;
  m_bUserStartDate = source->m_bUserStartDate;
  m_bUserEndDate = source->m_bUserEndDate;
  m_bDescendingOrder = source->m_bDescendingOrder;
  return this;
}

void CReportEngine::Assign(const ChartEngine& other) {
  if (const auto* engine = dynamic_cast<const CReportEngine*>(&other)) Copy(engine);
}

int CReportEngine::GetViewIndex() const { return m_pContainer ? m_pContainer->GetSlotIndex() : 0; }

void CReportEngine::SetEventArray(EVENT_ARRAY* events, bool reset) {
  m_pEvents = events;
  if (events != nullptr && reset) ResetBrosList();
}

void CReportEngine::ResetBrosList() {
  m_bros.clear();
  m_bros.set_events(m_pEvents);
  m_bros.set_chart_index(GetViewIndex());
  const auto* flag = GetID() == KvnTypes::KVN_RT_FLAG_CHART ? dynamic_cast<const CGFlagChart*>(this) : nullptr;
  const bool startsOnly = flag != nullptr && !flag->GetShowEndDateConnector();
  m_bros.set_ignore_end_dates(startsOnly);

  const CFuzzyDateTime start(&m_reqStart, nullptr);
  CFuzzyDateTime end(&m_reqEnd, nullptr);
  if (startsOnly) {
    // The frame ends at the first moment the requested end can mean.
    const tagBIGDATETIME earliest = end.GetInterpretedLow();
    end = CFuzzyDateTime(&earliest, &earliest);
  }
  m_bros.set_time_frame(m_bUserStartDate ? &start : nullptr, m_bUserEndDate ? &end : nullptr);

  const bool byDates = getType() == KvnTypes::KVN_PROJECT_CHART || getType() == KvnTypes::KVN_VERTICAL_CHART;
  m_bros.resetOrder(byDates ? UseableEvents::ORDER_BY_DATES : UseableEvents::ORDER_BY_EVENT, IsDescendingEventOrder());
}

int CReportEngine::BrosLength() { return m_bros.Length(); }

CGBaseEvent* CReportEngine::GetBros(int i) {
  if (i < 0 || i >= m_bros.Length()) return nullptr;
  CGraphicEvs* set = GraphicEvents(*m_bros[i]);
  return set ? set->Gev() : nullptr;
}

int CReportEngine::GevLength() const { return m_pEvents ? m_pEvents->Length() : 0; }

CGraphicEvs* CReportEngine::GraphicEvents(cEVENT& event) const {
  return event.GetGraphicEventSet(GetViewIndex());
}

CGBaseEvent* CReportEngine::Gev(int i) const {
  if (m_pEvents == nullptr || i < 0 || i >= m_pEvents->Length()) return nullptr;
  CGraphicEvs* set = GraphicEvents((*m_pEvents)[i]);
  return set ? set->Gev() : nullptr;
}

EV_USEABLE CReportEngine::GetUseable(const cEVENT& event) const { return event.GetUseable(GetViewIndex()); }

EV_USEABLE CReportEngine::SetUseable(cEVENT& event, EV_USEABLE useable) {
  EV_USEABLE previous = event.GetUseable(GetViewIndex());
  event.SetUseable(GetViewIndex(), useable);
  return previous;
}

void CReportEngine::SetAllDirty() {
  SetDirty(true);
  for (int i = 0; i < GevLength(); ++i)
    if (CGBaseEvent* gev = Gev(i)) gev->SetDirty(true);
}

void CReportEngine::ClearDirty() {
  for (int i = 0; i < GevLength(); ++i)
    if (CGBaseEvent* gev = Gev(i)) gev->SetDirty(false);
}

const CFillStyle* CReportEngine::FindCategoryFill(const std::string& name) const {
  auto it = m_categoryFills.find(name);
  return it == m_categoryFills.end() ? nullptr : &it->second;
}

CFillStyle& CReportEngine::MakeCategoryFill(const std::string& name) { return m_categoryFills[name]; }

bool CReportEngine::RemoveCategoryFill(const std::string& name) { return m_categoryFills.erase(name) != 0; }

// ---------------------------------------------------------------- journal

bool CReportEngine::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!SubJournalWrite(op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CReportEngine::jread(JOURNAL_OPERATIONS& op) {
  return SubJournalRead(op) && endRead();
}

bool CReportEngine::SubJournalWrite(JOURNAL_OPERATIONS op) {
  if (!IsJournalOpen()) return true;
  unsigned char start[tagBIGDATETIME::STORED_SIZE];
  unsigned char end[tagBIGDATETIME::STORED_SIZE];
  m_reqStart.ToBytes(start);
  m_reqEnd.ToBytes(end);
  bool ok = writeBytes(start, sizeof start) && writeBytes(end, sizeof end) && writeBool(m_bUserStartDate) &&
            writeBool(m_bUserEndDate) && writeU64(m_categoryFills.size());
  for (auto it = m_categoryFills.begin(); ok && it != m_categoryFills.end(); ++it)
    ok = writeString(it->first) && it->second.jwrite(*this, op);
  return ok;
}

bool CReportEngine::SubJournalRead(JOURNAL_OPERATIONS op) {
  unsigned char start[tagBIGDATETIME::STORED_SIZE];
  unsigned char end[tagBIGDATETIME::STORED_SIZE];
  bool userStart = false, userEnd = false;
  std::uint64_t count = 0;
  if (!readBytes(start, sizeof start) || !readBytes(end, sizeof end) || !readBool(userStart) || !readBool(userEnd) ||
      !readU64(count))
    return false;
  // Every entry takes at least its name's length field.
  if (count > RemainingPayload() / 4) return false;
  std::map<std::string, CFillStyle> fills;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string name;
    CFillStyle fill;
    JOURNAL_OPERATIONS applied = op;
    if (!readString(name) || !fill.jread(*this, applied)) return false;
    fills[name] = fill;
  }
  m_reqStart = tagBIGDATETIME::FromBytes(start);
  m_reqEnd = tagBIGDATETIME::FromBytes(end);
  m_bUserStartDate = userStart;
  m_bUserEndDate = userEnd;
  m_categoryFills = std::move(fills);
  return true;
}
