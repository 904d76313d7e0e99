/*
 * Keeps a document's charts in numbered slots, together with the slides that present them. A
 * container holds one engine and its settings, while the graphic events live in the shared event
 * array, one set per slot in each event; a chart's position, its slot index and its set index must
 * therefore move together, which Add and Remove see to. Containers can lend their contents to a
 * working container and take them back. Slides point straight at containers, so a chart's slides
 * go before the chart does. Journal records nest: stack, then chart, then engine, with slide
 * records beside the charts.
 */
#include "kvnlib/model/CChartStack.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "kvnlib/base/TextCompare.h"
#include "kvnlib/foundation/Crc32.h"
#include "kvnlib/model/ChartEngineFactory.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/UseableEvents.h"

namespace {

// Treats the chart kinds as one unbroken range with both ends included; a kind numbered outside it
// is refused by jread and gets empty-kind sets in Add.
bool ValidKind(std::int32_t kind) {
  return kind >= KvnTypes::KVN_RT_TIMELINE && kind <= KvnTypes::KVN_RT_VERTICAL_CHART;
}

// Reads a member's nested record, which must be of the member's own class
// type, applying the enclosing record's operation.
bool ReadNested(cKVNobject& owner, cKVNobject& member, JOURNAL_OPERATIONS op) {
  member.setJournal(owner.getJournal());
  JOURNAL_OPERATIONS recorded = op;
  std::uint16_t type = 0;
  if (!member.startRead(recorded, type)) return false;
  if (type != member.getType()) return false;
  // The operation in the nested header is read but not used afterwards. The enclosing one is
  // passed as a copy because jread takes it by reference.
  JOURNAL_OPERATIONS applied = op;
  return member.jread(applied);
}

}  // namespace

// ---------------------------------------------------------------- container

CChartContainer::CChartContainer() : cKVNobject(KvnTypes::KVN_CHART_CONTAINER, true) {}

CChartContainer::CChartContainer(const CChartContainer& other) : CChartContainer() { *this = other; }

CChartContainer::~CChartContainer() = default;

// Makes this slot show the other's chart while the slot index and the unique id stay its own, so
// the stack can assign to a freshly added chart without two charts sharing an id. The event array
// is taken over only when this container has none.
CChartContainer& CChartContainer::operator=(const CChartContainer& other) {
  if (&other == this) return *this;
  AllocCharts(other.GetChartType());
  if (m_pEvents == nullptr) m_pEvents = other.m_pEvents;
  // The graphic events are copied before the engine: an engine's copy may
  // build its usable events (a project chart's table rows hold its task
  // bars), which must be this slot's graphic events in their new kind, not
  // those of the slot's old kind that the copy below throws away.
  if (m_pEvents && other.m_pEvents && m_nSlot >= 0 && other.m_nSlot >= 0) {
    // The graphic events of the other's chart become this chart's: within
    // one list from slot to slot, between two lists event by event. Events
    // without a set at either slot are passed over.
    EVENT_ARRAY& to = *m_pEvents;
    EVENT_ARRAY& from = *other.m_pEvents;
    // With 5 events here and 3 there, the first 3 pairs are copied and the last 2 events keep the
    // sets they have.
    const int n = std::min(to.Length(), from.Length());
    for (int i = 0; i < n; ++i) {
      CGraphicEvs* source = from[i].GetGraphicEventSet(other.m_nSlot);
      CGraphicEvs* target = to[i].GetGraphicEventSet(m_nSlot);
      if (source && target && source != target) *target = *source;
    }
  }
  ResetChartViewPtrs();
  ResetEventArrayPtrs(false);
  if (m_engine && other.m_engine) m_engine->Assign(*other.m_engine);
  m_strName = other.m_strName;
  // AllocCharts was given GetChartType, which is KVN_RT_NONE for a source without an engine; this
  // puts the source's stored kind in its place.
  m_nKind = other.m_nKind;
  ResetChartViewPtrs();
  // The usable events are built from this slot's graphic events, so only
  // once they are the other's (built before, they would be made in the
  // slot's old kind and thrown away).
  ResetEventArrayPtrs(true);
  cKVNobject::operator=(other);
  m_fZoom = other.m_fZoom;
  m_bFitToWindow = other.m_bFitToWindow;
  return *this;
}

// The old engine is destroyed before the new one is made. A kind for which the factory gives null
// leaves the container without an engine, and the result is true even then, so callers look at the
// engine or at GetChartType.
bool CChartContainer::AllocCharts(int kind) {
  m_engine.reset();
  m_nKind = kind;
  m_engine = ChartEngineFactory::Make(kind);
  if (m_engine) m_engine->SetChartContainer(this);
  return true;
}

bool CChartContainer::UnallocCharts() {
  m_engine.reset();
  return true;
}

// While lent, the container holds the working slot's former engine, so it answers with the kind
// noted by LendTo. Without an engine the stored m_nKind is ignored.
KvnTypes::KVN_REPORT_TYPES CChartContainer::GetChartType() const {
  if (m_lent) return static_cast<KvnTypes::KVN_REPORT_TYPES>(m_lentKind);
  return m_engine ? static_cast<KvnTypes::KVN_REPORT_TYPES>(m_nKind) : KvnTypes::KVN_RT_NONE;
}

// Engine and kind travel as a pair, and the back pointers are set on both sides before either
// engine hears that its slot moved.
void CChartContainer::SwapEngines(CChartContainer& other) {
  std::swap(m_engine, other.m_engine);
  std::swap(m_nKind, other.m_nKind);
  ResetChartViewPtrs();
  other.ResetChartViewPtrs();
  // The engines' lists of shown events name the slot they were built for.
  if (m_engine) m_engine->SlotMoved();
  if (other.m_engine) other.m_engine->SlotMoved();
}

// The graphic event sets follow their engines when both containers use one event array at two
// different valid slots; otherwise the engines alone change places. Swapping twice restores the
// start, which LendTo and TakeBackFrom rely on.
void CChartContainer::SwapContents(CChartContainer& other) {
  if (m_pEvents && m_pEvents == other.m_pEvents && m_nSlot >= 0 && other.m_nSlot >= 0 && m_nSlot != other.m_nSlot) {
    EVENT_ARRAY& events = *m_pEvents;
    for (int i = 0; i < events.Length(); ++i) events[i].SwapGraphicEventSets(m_nSlot, other.m_nSlot);
  }
  SwapEngines(other);
}

void CChartContainer::MatchSet(cEVENT& event, int slot, KvnTypes::KVN_REPORT_TYPES kind) {
  CGraphicEvs* set = event.GetGraphicEventSet(slot);
  if (!set || set->GetReportType() == kind) return;
  // Read before Allocate so that the event stays shown or hidden as it was when its set is remade
  // in the new kind.
  const EV_USEABLE shown = set->GetUseable();
  set->Allocate(kind);
  set->SetParent(&event);
  set->SetUseable(shown);
}

// Afterwards the working container holds this chart, and this one holds whatever the working
// container had, as a placeholder. A chart already lent is left alone, since a second swap would
// mix up whose contents are where.
void CChartContainer::LendTo(CChartContainer& working) {
  if (&working == this || m_lent) return;
  SwapContents(working);
  working.m_strName = m_strName;
  // Both containers carry the same id during the loan, so GetSlideIndex, which compares ids, also
  // finds the slide through the working container.
  working.m_nUniqueId = m_nUniqueId;
  working.m_fZoom = m_fZoom;
  working.m_bFitToWindow = m_bFitToWindow;
  m_lent = true;
  // Taken from the working container because the engine is already there after the swap.
  m_lentKind = working.m_engine ? working.m_nKind : KvnTypes::KVN_RT_NONE;
}

void CChartContainer::TakeBackFrom(CChartContainer& working) {
  if (&working == this || !m_lent) return;
  m_lent = false;
  SwapContents(working);
  // Name, zoom and fit may have been edited during the loan, so they come home with the engine.
  // The id was only lent and is not taken back.
  m_strName = working.m_strName;
  m_fZoom = working.m_fZoom;
  m_bFitToWindow = working.m_bFitToWindow;
  // What the working slot got back was lent out: records read meanwhile may
  // have given its graphic event sets another kind. A set of the wrong kind
  // is made anew, so that its own engine never meets a stranger.
  if (working.m_pEvents && working.m_nSlot >= 0) {
    const auto kind = working.m_engine ? static_cast<KvnTypes::KVN_REPORT_TYPES>(working.m_nKind) : KvnTypes::KVN_RT_NONE;
    EVENT_ARRAY& events = *working.m_pEvents;
    for (int i = 0; i < events.Length(); ++i) MatchSet(events[i], working.m_nSlot, kind);
  }
}

// Ends this chart's loan and starts next's in one pass over the events instead of two. When next
// is this chart, it simply stays lent.
void CChartContainer::TakeBackAndLend(CChartContainer& working, CChartContainer& next) {
  if (&next == this) return;
  // The single pass needs three different slots on one event array, with this chart lent and next
  // at home. In any other case the two plain steps run, and each makes its own checks.
  if (!m_lent || &working == this || &working == &next || next.m_lent || !m_pEvents || m_pEvents != working.m_pEvents ||
      m_pEvents != next.m_pEvents || m_nSlot < 0 || working.m_nSlot < 0 || next.m_nSlot < 0) {
    TakeBackFrom(working);
    next.LendTo(working);
    return;
  }
  // Each event is visited once: its set goes back to this slot, the one the
  // working slot gets back is made to match the placeholder's kind, and
  // next's set comes to the working slot (the placeholder's going there).
  // While lent this container holds the working slot's old engine.
  const auto placeholder = m_engine ? static_cast<KvnTypes::KVN_REPORT_TYPES>(m_nKind) : KvnTypes::KVN_RT_NONE;
  EVENT_ARRAY& events = *m_pEvents;
  for (int i = 0; i < events.Length(); ++i) {
    cEVENT& event = events[i];
    // Take working slot 0, this slot 1 and next slot 2, holding sets A, P and B. The first swap
    // gives P, A, B; P is matched to the placeholder's kind; the second swap gives B, A, P.
    event.SwapGraphicEventSets(working.m_nSlot, m_nSlot);
    MatchSet(event, working.m_nSlot, placeholder);
    event.SwapGraphicEventSets(working.m_nSlot, next.m_nSlot);
  }
  m_lent = false;
  SwapEngines(working);
  // The working container's settings must be saved here before next's overwrite them below.
  m_strName = working.m_strName;
  m_fZoom = working.m_fZoom;
  m_bFitToWindow = working.m_bFitToWindow;
  next.SwapEngines(working);
  working.m_strName = next.m_strName;
  working.m_nUniqueId = next.m_nUniqueId;
  working.m_fZoom = next.m_fZoom;
  working.m_bFitToWindow = next.m_bFitToWindow;
  next.m_lent = true;
  next.m_lentKind = working.m_engine ? working.m_nKind : KvnTypes::KVN_RT_NONE;
}

float CChartContainer::setZoom(float zoom) {
  float old = m_fZoom;
  m_fZoom = zoom;
  return old;
}

void CChartContainer::ResetEventArrayPtrs(bool reset) {
  if (m_engine) m_engine->SetEventArray(m_pEvents, reset);
}

void CChartContainer::ResetChartViewPtrs() {
  if (m_engine) m_engine->SetChartContainer(this);
}

void CChartContainer::setAllDirty() {
  if (m_engine) m_engine->SetAllDirty();
}

void CChartContainer::clearAllDirty() {
  if (m_engine) m_engine->ClearDirty();
}

// Starts over with a new engine of the same kind and no name; zoom, fit, slot index and unique id
// stay.
void CChartContainer::Clear() {
  AllocCharts(m_nKind);
  m_strName.clear();
}


// The order is slot, name, unique id, zoom, fit, kind, a byte telling whether an engine record
// follows, that record, then a count and as many shown states. jread must follow the same order.
bool CChartContainer::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = writeI32(m_nSlot) && writeString(m_strName) && writeI32(m_nUniqueId) && writeF32(m_fZoom) &&
            writeBool(m_bFitToWindow) && writeI32(m_nKind) && writeU8(m_engine ? 1 : 0);
  if (ok && m_engine) ok = writeMember(*m_engine, op);
  // Which events the chart shows goes with the chart's arrival or
  // departure, and with a change only when marked (the events' own records
  // carry it otherwise): a change of the chart's settings does not carry a
  // value per event.
  const bool whole = op == JOURNAL_OPERATIONS::Add || op == JOURNAL_OPERATIONS::Delete || m_shownStatesDirty;
  // A count of 0 tells the reader to leave the shown states as they are.
  const int n = m_pEvents && whole ? m_pEvents->Length() : 0;
  ok = ok && writeI32(n);
  for (int i = 0; ok && i < n; ++i) ok = writeI32((*m_pEvents)[i].GetUseable(m_nSlot));
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CChartContainer::jread(JOURNAL_OPERATIONS& op) {
  std::int32_t slot = 0, uniqueId = -1, kind = KvnTypes::KVN_RT_NONE;
  std::string name;
  float zoom = 1.0f;
  bool fit = false;
  std::uint8_t hasEngine = 0;
  // The slot is read to get past it; the container keeps the one the stack gave it.
  if (!readI32(slot) || !readString(name) || !readI32(uniqueId) || !readF32(zoom) || !readBool(fit) ||
      !readI32(kind) || !readU8(hasEngine) || hasEngine > 1)
    return false;
  // A record of another kind brings a new engine; it is read apart and
  // takes the old one's place only when the whole record was read.
  std::unique_ptr<ChartEngine> fresh;
  ChartEngine* engine = m_engine.get();
  if (kind != m_nKind || !m_engine) {
    fresh = ChartEngineFactory::Make(kind);
    engine = fresh.get();
  }
  if (hasEngine == 1) {
    if (engine == nullptr) return false;
    if (fresh) {
      // The new engine knows its container and events before it reads, just as an engine already
      // in place does.
      fresh->SetChartContainer(this);
      fresh->SetEventArray(m_pEvents, false);
    }
    if (!ReadNested(*this, *engine, op)) return false;
  }
  std::int32_t count = 0;
  // Checked before the vector is made: a state takes 4 bytes, so 22 bytes left allow a count of at
  // most 5.
  if (!readI32(count) || count < 0 || static_cast<std::uint64_t>(count) > RemainingPayload() / 4) return false;
  std::vector<EV_USEABLE> useable(static_cast<std::size_t>(count));
  for (EV_USEABLE& value : useable)
    if (!readI32(value)) return false;
  if (!endRead()) return false;

  const bool replaced = fresh != nullptr || kind != m_nKind;
  if (replaced) {
    // When the kind changed and the factory had no engine for it, fresh is null and the container
    // ends up without one.
    m_engine = std::move(fresh);
    m_nKind = kind;
    ResetChartViewPtrs();
  }
  m_strName = std::move(name);
  m_nUniqueId = uniqueId;
  m_fZoom = zoom;
  m_bFitToWindow = fit;
  if (m_pEvents && m_nSlot >= 0) {
    // The record and the event array may differ in length; surplus states are dropped and surplus
    // events keep theirs.
    const int n = std::min(count, m_pEvents->Length());
    for (int i = 0; i < n; ++i) (*m_pEvents)[i].SetUseable(m_nSlot, useable[static_cast<std::size_t>(i)]);
  }
  // The list of events the chart shows is built again when which events it
  // shows came with the record, or the engine is new; a change of the
  // chart's settings leaves it to the next layout, which builds it anyway.
  ResetEventArrayPtrs(count > 0 || replaced);
  return true;
}

// ---------------------------------------------------------------- stack

CChartStack::CChartStack(EVENT_ARRAY* events) : cKVNobject(KvnTypes::KVN_CHART_STACK, true), m_pEvents(events) {
  // There are no charts to remove yet; the call matters for the -1 it puts among the used ids.
  Clear();
}

CChartStack::~CChartStack() = default;

// The first match in stack order wins, letter case ignored. Position 0 is searched too, unlike in
// Remove by name.
CChartContainer* CChartStack::Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < m_charts.Length(); ++i)
    if (kvn::styles::CompareNoCase(m_charts[i].GetName(), name) == 0) return &m_charts[i];
  return nullptr;
}

CChartContainer* CChartStack::Find(std::int32_t uniqueId) {
  for (int i = 0; i < m_charts.Length(); ++i)
    if (m_charts[i].GetUniqueId() == uniqueId) return &m_charts[i];
  return nullptr;
}

int CChartStack::IndexOf(const CChartContainer* container) const {
  return container ? m_charts.Offset(container) : -1;
}

int CChartStack::IndexOf(const char* name) { return IndexOf(Find(name)); }

// The list holds -1 from Clear or SetChartIds onwards, so the mark for "no id" counts as taken and
// MakeUniqueId cannot hand it out.
bool CChartStack::IsIdUsed(std::int32_t id) const {
  for (int i = 0; i < m_usedIds.Length(); ++i)
    if (m_usedIds[i] == id) return true;
  return false;
}

void CChartStack::ForgetId(std::int32_t id) {
  // Dropping -1 would let it be handed out as a real id.
  if (id == -1) return;
  for (int i = 0; i < m_usedIds.Length(); ++i) {
    if (m_usedIds[i] == id) {
      m_usedIds.Remove(i);
      return;
    }
  }
}

std::vector<std::int32_t> CChartStack::GetUsedIds() const {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < m_usedIds.Length(); ++i) ids.push_back(static_cast<std::int32_t>(m_usedIds[i]));
  return ids;
}

// Starts from a checksum of the local time and counts up to the first free id. The id is
// registered at once, so a caller that does not use it must give it to ForgetId. On failure the
// argument is untouched.
bool CChartStack::MakeUniqueId(std::int32_t& id) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  char text[128];
  // The fields are not padded, so different times can give one text: minute 1, second 11 and
  // minute 11, second 1 both add "111". The search below settles such clashes.
  int n = std::snprintf(text, sizeof text, "%d%d%d%d%d%d%d%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_wday,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                        static_cast<int>(now.tv_nsec / 1000000));
  auto first = static_cast<std::int32_t>(Crc32(text, static_cast<std::size_t>(n)));
  std::int32_t candidate = first;
  while (IsIdUsed(candidate)) {
    // Counting in unsigned arithmetic lets the largest value wrap to the smallest without signed
    // overflow; coming back to the first candidate means that no value is free.
    candidate = static_cast<std::int32_t>(static_cast<std::uint32_t>(candidate) + 1u);
    if (candidate == first) return false;
  }
  m_usedIds.Insert(candidate, -1);
  id = candidate;
  return true;
}

// Reserves an id, stores an empty container, gives it an engine and then gives every event a set
// at the same position. Returns null without an event array, a free id or room in the list;
// position -1 appends.
CChartContainer* CChartStack::Add(int kind, int position) {
  if (m_pEvents == nullptr) return nullptr;
  std::int32_t id = 0;
  if (!MakeUniqueId(id)) return nullptr;
  int at = m_charts.Insert(CChartContainer(), position);
  if (at < 0) {
    ForgetId(id);
    return nullptr;
  }
  // The list holds its own copy of the temporary, so the setup must be done on the stored one.
  CChartContainer& container = m_charts[at];
  container.SetUniqueId(id);
  container.AllocCharts(kind);
  container.SetSlotIndex(at);
  container.SetEventArray(m_pEvents);
  container.ResetChartViewPtrs();
  const auto setKind = ValidKind(kind) ? static_cast<KvnTypes::KVN_REPORT_TYPES>(kind) : KvnTypes::KVN_RT_NONE;
  for (int i = 0; i < m_pEvents->Length(); ++i) {
    cEVENT& event = (*m_pEvents)[i];
    int set = event.AddGraphicEventSet(setKind, at);
    if (set >= 0) event.SetUseable(set, EV_IS_USEABLE);
  }
  // The charts behind the new one moved up along with their sets: adding at 1 to a stack of three
  // turns slots 1 and 2 into 2 and 3.
  for (int i = at + 1; i < m_charts.Length(); ++i) m_charts[i].SetSlotIndex(m_charts[i].GetSlotIndex() + 1);
  // Waits until the events have sets at this slot, since the list of shown events is built from
  // them.
  container.ResetEventArrayPtrs(true);
  if (m_log) m_log->ChartAdded(at);
  return &container;
}

void CChartStack::Remove(int position) {
  if (position < 0 || position >= m_charts.Length()) return;
  CChartContainer& container = m_charts[position];
  // Slides hold plain pointers to the container, so they must go while it still exists.
  RemoveSlide(&container);
  container.UnallocCharts();
  // Needs the container's id, so it comes before the container leaves the list.
  ForgetId(container.GetUniqueId());
  m_charts.Remove(position);
  // Mirrors Add: later charts move down one slot, and the events drop their set at the same
  // position, which keeps both numberings in step.
  for (int i = position; i < m_charts.Length(); ++i) m_charts[i].SetSlotIndex(m_charts[i].GetSlotIndex() - 1);
  if (m_pEvents)
    for (int i = 0; i < m_pEvents->Length(); ++i) (*m_pEvents)[i].RemoveGraphicEventSet(position);
  if (m_log) m_log->ChartRemoved(position);
}

void CChartStack::Remove(const char* name) {
  if (name == nullptr) return;
  // Starts at 1, so the chart at position 0 cannot be removed by its name.
  for (int i = 1; i < m_charts.Length(); ++i) {
    if (kvn::styles::CompareNoCase(m_charts[i].GetName(), name) == 0) {
      Remove(i);
      return;
    }
  }
}

void CChartStack::Clear() {
  // Removing from the end means that no later chart has to be renumbered.
  for (int i = m_charts.Length() - 1; i >= 0; --i) Remove(i);
  m_slides.Clear();
  m_nCurrentSlide = 0;
  m_usedIds.Clear();
  m_usedIds.Insert(-1L, -1);
}

// Rebuilds the stack chart by chart: Add supplies a new id, slot and sets, then the assignment
// brings the contents. The copies therefore have ids of their own.
void CChartStack::copy(const CChartStack& source) {
  if (&source == this) return;
  Clear();
  cKVNobject::operator=(source);
  for (int i = 0; i < source.Length(); ++i) {
    CChartContainer* added = Add(source[i].GetChartType(), -1);
    if (added) *added = source[i];
  }
  // Each slide shows the copy of the chart its source slide showed.
  for (int k = 0; k < source.m_slides.Length(); ++k) {
    const CChartSlide& from = source.m_slides[k];
    const int position = source.IndexOf(from.GetChartView());
    // Passes over slides without a chart in the source and those whose position has no counterpart
    // here.
    if (position < 0 || position >= m_charts.Length()) continue;
    if (CChartSlide* slide = InsertSlide(&m_charts[position], -1)) slide->copy(from);
  }
  // Set last because the insertions push the cursor along: from 0, appending two slides moves it
  // to 1 and then 2.
  m_nCurrentSlide = std::clamp(source.m_nCurrentSlide, -1, m_slides.Length());
}

void CChartStack::setAllChartsDirty(bool dirty) {
  for (int i = 0; i < m_charts.Length(); ++i) {
    if (dirty)
      m_charts[i].setAllDirty();
    else
      m_charts[i].clearAllDirty();
    m_charts[i].SetDirty(dirty);
  }
}

// Works in two passes, so that an id made for a chart without one cannot equal the id of a chart
// further on. Position 0 takes no part.
void CChartStack::SetChartIds() {
  m_usedIds.Clear();
  m_usedIds.Insert(-1L, -1);
  for (int i = 1; i < m_charts.Length(); ++i) {
    const std::int32_t id = m_charts[i].GetUniqueId();
    if (id != -1 && !IsIdUsed(id)) m_usedIds.Insert(static_cast<long>(id), -1);
  }
  for (int i = 1; i < m_charts.Length(); ++i) {
    if (m_charts[i].GetUniqueId() != -1) continue;
    std::int32_t id = -1;
    if (MakeUniqueId(id)) m_charts[i].SetUniqueId(id);
  }
}

// ---------------------------------------------------------------- themeable charts

namespace {

bool IsThemeable(const CChartContainer& chart) {
  const ChartEngine* engine = chart.GetEngine();
  return engine != nullptr && engine->GetID() != KvnTypes::KVN_RT_CHRONOLOGY;
}

}  // namespace

int CChartStack::CountThemeableCharts() const {
  int n = 0;
  for (int i = 1; i < m_charts.Length(); ++i)
    if (IsThemeable(m_charts[i])) ++n;
  return n;
}

CChartContainer* CChartStack::GetFirstThemeableChart() {
  for (int i = 1; i < m_charts.Length(); ++i)
    if (IsThemeable(m_charts[i])) return &m_charts[i];
  return nullptr;
}

std::vector<CChartContainer*> CChartStack::GetThemableCharts() {
  std::vector<CChartContainer*> charts;
  for (int i = 1; i < m_charts.Length(); ++i)
    if (IsThemeable(m_charts[i])) charts.push_back(&m_charts[i]);
  // The stable sort leaves charts whose names differ only in letter case in stack order. The
  // pointers lead into the stack, which still owns the charts.
  std::stable_sort(charts.begin(), charts.end(), [](const CChartContainer* a, const CChartContainer* b) {
    return kvn::styles::CompareNoCase(a->GetName(), b->GetName()) < 0;
  });
  return charts;
}

// ---------------------------------------------------------------- connector flags

namespace {

constexpr const char kConnectorMarker[] = "DoubleConnectorFlags[";

// The flag chart's engine (not the vertical chart's, which shares its class).
ChartEngine* FlagChartEngine(const CChartContainer& chart) {
  ChartEngine* engine = chart.GetEngine();
  return engine && engine->GetID() == KvnTypes::KVN_RT_FLAG_CHART ? engine : nullptr;
}

// '0' stands for a chart that is not a flag chart, '1' for a flag chart without the end date
// connector and '2' for one with it.
char ConnectorFlag(const CChartContainer& chart) {
  const ChartEngine* flag = FlagChartEngine(chart);
  if (flag == nullptr) return '0';
  return flag->GetShowEndDateConnector() ? '2' : '1';
}

}  // namespace

// A chronology at 0, a flag chart with the connector and a timeline give
// "DoubleConnectorFlags[020]". Chronologies after position 0 get no character.
std::string CChartStack::BuildConnectorFlagsAsSingleString() const {
  std::string text = kConnectorMarker;
  // Position 0 always has its character, whatever its kind, so that a
  // reader can skip it.
  if (m_charts.Length() > 0) text += ConnectorFlag(m_charts[0]);
  for (int i = 1; i < m_charts.Length(); ++i)
    if (m_charts[i].GetChartType() != KvnTypes::KVN_RT_CHRONOLOGY) text += ConnectorFlag(m_charts[i]);
  text += ']';
  return text;
}

// Finds the marker anywhere in the text and deals the characters out to the same charts, in the
// same order, as the writer used.
void CChartStack::SetConnectorFlagsFromSingleString(const char* text) {
  if (text == nullptr) return;
  const char* found = std::strstr(text, kConnectorMarker);
  if (found == nullptr) return;
  const char* p = found + (sizeof kConnectorMarker - 1);

  std::vector<CChartContainer*> charts;
  for (int i = 1; i < m_charts.Length(); ++i)
    if (m_charts[i].GetChartType() != KvnTypes::KVN_RT_CHRONOLOGY) charts.push_back(&m_charts[i]);

  // Earlier writers left out the character of position 0 when that chart
  // was a chronology: a complete text one character short is of that kind.
  const char* close = std::strchr(p, ']');
  // For two charts after position 0, "020" has three characters and its first is skipped, while
  // "20" has two and is used from its start.
  const bool oldForm = close != nullptr && static_cast<std::size_t>(close - p) == charts.size();
  if (!oldForm) {
    if (*p == '\0' || *p == ']') return;
    ++p;
  }
  for (CChartContainer* chart : charts) {
    // A short text leaves the remaining charts as they are.
    if (*p == '\0' || *p == ']') break;
    const char flag = *p++;
    if (ChartEngine* engine = FlagChartEngine(*chart)) {
      // Applying stored settings is no edit of its own.
      const bool suppressed = engine->IsJournalingSuppressed();
      engine->SetJournalingSuppressed(true);
      // '1' alone turns the connector off; '2' turns it on, and so does a '0' met by a chart that
      // is a flag chart now.
      engine->ShowEndDateConnector(flag != '1');
      // Puts back the earlier state instead of false, so a caller that had already suppressed
      // journaling keeps it so.
      engine->SetJournalingSuppressed(suppressed);
    }
  }
}

void CChartStack::SetMastConnectorPropertiesFromConnectors() {
  for (int i = 1; i < m_charts.Length(); ++i) {
    if (ChartEngine* chart = FlagChartEngine(m_charts[i])) chart->SetMasterConnectorFromFirstVisibleFlag();
  }
}

// ---------------------------------------------------------------- slides

int CChartStack::GetSlideCount(bool shownOnly) const {
  if (!shownOnly) return m_slides.Length();
  int n = 0;
  for (const CChartSlide& slide : m_slides)
    if (slide.IsShown()) ++n;
  return n;
}

CChartSlide* CChartStack::GetSlide(int index) {
  if (index < 0 || index >= m_slides.Length()) return nullptr;
  return &m_slides[index];
}

void CChartStack::SetCurrentSlide(int index) {
  // Both ends are allowed: -1 is before the first slide and Length is after the last. Other values
  // are ignored.
  if (index >= -1 && index <= m_slides.Length()) m_nCurrentSlide = index;
}

CChartSlide* CChartStack::GetFirstSlide(bool shownOnly) {
  m_nCurrentSlide = -1;
  return GetNextSlide(shownOnly);
}

CChartSlide* CChartStack::GetLastSlide(bool shownOnly) {
  m_nCurrentSlide = m_slides.Length();
  return GetPrevSlide(shownOnly);
}

CChartSlide* CChartStack::GetNextSlide(bool shownOnly) {
  const int count = m_slides.Length();
  // Keeps the step from going beyond count: with 3 slides, a cursor at 3 becomes 2, then 3 again,
  // and the result is null. An empty list gives 0 and null.
  m_nCurrentSlide = std::clamp(m_nCurrentSlide, -1, count - 1);
  ++m_nCurrentSlide;
  if (shownOnly)
    while (m_nCurrentSlide < count && !m_slides[m_nCurrentSlide].IsShown()) ++m_nCurrentSlide;
  return GetSlide(m_nCurrentSlide);
}

CChartSlide* CChartStack::GetPrevSlide(bool shownOnly) {
  const int count = m_slides.Length();
  // The lower bound of 1 makes the cursor stop at the first slide: from 0 it becomes 1, then 0,
  // and slide 0 is returned again. With no slides the bounds are both 0 and the step gives -1,
  // hence null.
  m_nCurrentSlide = std::clamp(m_nCurrentSlide, std::min(1, count), count);
  --m_nCurrentSlide;
  if (shownOnly)
    while (m_nCurrentSlide > 0 && !m_slides[m_nCurrentSlide].IsShown()) --m_nCurrentSlide;
  return GetSlide(m_nCurrentSlide);
}

// GetFirstSlide moves the cursor, so it is saved and put back. A cursor before the first shown
// slide counts as being there, and so does any cursor when no slide is shown.
bool CChartStack::AtFirstSlide() {
  const int current = m_nCurrentSlide;
  GetFirstSlide(true);
  const int first = m_nCurrentSlide;
  m_nCurrentSlide = current;
  return first >= current;
}

bool CChartStack::AtLastSlide() {
  const int current = m_nCurrentSlide;
  CChartSlide* here = GetSlide(current);
  CChartSlide* last = GetLastSlide(true);
  m_nCurrentSlide = current;
  // Compares the slides and not the indexes, so an empty list gives null on both sides and true.
  return here == last;
}

CChartSlide* CChartStack::InsertSlide(CChartContainer* chart, int index) {
  if (chart == nullptr) return nullptr;
  if (index < 0 || index > m_slides.Length()) index = m_slides.Length();
  // A fresh slide (new journal id, the default settings) for the chart.
  CChartSlide fresh;
  fresh.SetChartView(chart);
  fresh.SetShown(true);
  const ChartEngine* engine = chart->GetEngine();
  if (engine && engine->GetID() == KvnTypes::KVN_RT_PROJECT_CHART) fresh.SetStepOrder(UseableEvents::ORDER_BY_POSITION);
  const int at = m_slides.Insert(fresh, index);
  if (at < 0) return nullptr;
  // Keeps the cursor on the same slide: at 2, an insertion at 1 makes it 3, and one at 3 leaves
  // it. The position before the first slide stays -1.
  if (m_nCurrentSlide >= 0 && at <= m_nCurrentSlide) ++m_nCurrentSlide;
  if (m_log) m_log->SlidesChanged();
  return &m_slides[at];
}

CChartSlide* CChartStack::InsertSlide(const char* name, int index) { return InsertSlide(Find(name), index); }

bool CChartStack::RemoveSlide(int index) {
  if (index < 0 || index >= m_slides.Length()) return false;
  m_slides.Remove(index);
  // Follows the slide when an earlier one goes. When the current slide itself goes, the cursor
  // keeps its number and so names the one that followed.
  if (index < m_nCurrentSlide) --m_nCurrentSlide;
  m_nCurrentSlide = std::clamp(m_nCurrentSlide, -1, m_slides.Length());
  if (m_log) m_log->SlidesChanged();
  return true;
}

int CChartStack::RemoveSlide(const CChartContainer* chart) {
  int removed = 0;
  for (int i = m_slides.Length() - 1; i >= 0; --i) {
    if (m_slides[i].GetChartView() == chart) {
      RemoveSlide(i);
      ++removed;
    }
  }
  return removed;
}

// The target counts positions after the slide has been taken out: moving 0 to 2 in A, B, C leaves
// B, C and gives B, C, A. A target out of range means the end. The cursor stays with the slide it
// was on, the moved one included.
bool CChartStack::MoveSlide(int from, int to) {
  const int count = m_slides.Length();
  if (from < 0 || from >= count) return false;
  if (to < 0 || to > count) to = count;
  const bool movesCurrent = from == m_nCurrentSlide;
  // Copied first, because the removal destroys the stored slide.
  const CChartSlide moved(m_slides[from]);  // chart, settings and journal state
  m_slides.Remove(from);
  if (from < m_nCurrentSlide) --m_nCurrentSlide;
  if (to > m_slides.Length()) to = m_slides.Length();
  const int at = m_slides.Insert(moved, to);
  if (at < 0) {
    m_nCurrentSlide = std::clamp(m_nCurrentSlide, -1, m_slides.Length());
    return false;
  }
  if (movesCurrent)
    m_nCurrentSlide = at;
  else if (m_nCurrentSlide >= 0 && at <= m_nCurrentSlide)
    ++m_nCurrentSlide;
  if (m_log) m_log->SlidesChanged();
  return true;
}

int CChartStack::GetSlideIndex(const CChartContainer* chart) const {
  if (chart == nullptr) return -1;
  for (int i = 0; i < m_slides.Length(); ++i) {
    const CChartContainer* shown = m_slides[i].GetChartView();
    // Ids are compared instead of pointers, so the working container of a loan matches the slide
    // of the chart it borrowed.
    if (shown && shown->GetUniqueId() == chart->GetUniqueId()) return i;
  }
  return -1;
}

// Gives every chart from position 1 on at least one slide, then gives slides that share a chart a
// chart each. If slides 0 and 3 show the same chart, slide 0 keeps it and slide 3 gets a copy.
void CChartStack::FixSlides() {
  for (int i = 1; i < m_charts.Length(); ++i) {
    CChartContainer* chart = &m_charts[i];
    bool shown = false;
    for (const CChartSlide& slide : m_slides)
      if (slide.GetChartView() == chart) {
        shown = true;
        break;
      }
    if (!shown) InsertSlide(chart, -1);
  }
  struct SlideView {
    CChartContainer* chart;
    int slide;
  };
  std::vector<SlideView> views;
  for (int i = 0; i < m_slides.Length(); ++i) views.push_back({m_slides[i].GetChartView(), i});
  std::sort(views.begin(), views.end(), [](const SlideView& a, const SlideView& b) {
    // std::less orders unrelated pointers reliably, which plain < does not promise. Sorting equal
    // charts by slide number makes the earliest slide the one that keeps the original.
    if (a.chart != b.chart) return std::less<const CChartContainer*>()(a.chart, b.chart);
    return a.slide < b.slide;
  });
  // Comparing with the neighbour works to the end because views is a snapshot that the loop does
  // not change.
  for (std::size_t k = views.size(); k-- > 1;) {
    if (views[k].chart == nullptr || views[k].chart != views[k - 1].chart) continue;
    CChartContainer* shared = views[k].chart;
    CChartContainer* added = Add(shared->GetChartType(), -1);
    if (added == nullptr) continue;
    *added = *shared;
    m_slides[views[k].slide].SetChartView(added);
  }
}

// ---------------------------------------------------------------- journal

bool CChartStack::IsChartDirty(int position) const {
  const CChartContainer& chart = m_charts[position];
  const ChartEngine* engine = chart.GetEngine();
  return chart.IsDirty() || (engine && engine->IsDirty());
}

// Writes the cursor, the number of entries, a pair of chart position and slide index per entry,
// then the records; -1 marks an absent half. If slide 0 shows dirty chart 1, slide 1 is dirty over
// a clean chart and dirty chart 0 has no slide, the pairs are (1,0), (-1,1) and (0,-1).
bool CChartStack::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  std::vector<std::pair<std::int32_t, std::int32_t>> entries;
  std::vector<char> hasSlide(static_cast<std::size_t>(m_charts.Length()), 0);
  for (int s = 0; s < m_slides.Length(); ++s) {
    const int position = IndexOf(m_slides[s].GetChartView());
    if (position >= 0) hasSlide[static_cast<std::size_t>(position)] = 1;
    if (position >= 0 && IsChartDirty(position))
      entries.emplace_back(position, s);
    else if (m_slides[s].IsDirty())
      entries.emplace_back(-1, s);
  }
  for (int i = 0; i < m_charts.Length(); ++i)
    if (!hasSlide[static_cast<std::size_t>(i)] && IsChartDirty(i)) entries.emplace_back(i, -1);

  bool ok = writeI32(m_nCurrentSlide) && writeI32(static_cast<std::int32_t>(entries.size()));
  for (std::size_t k = 0; ok && k < entries.size(); ++k)
    ok = writeI32(entries[k].first) && writeI32(entries[k].second);
  for (std::size_t k = 0; ok && k < entries.size(); ++k) {
    const auto [position, slide] = entries[k];
    bool clearMarks = false;
    if (position != -1) {
      CChartContainer& chart = m_charts[position];
      const std::int32_t kind = chart.GetChartType();
      // The kind comes before the chart's record because jread needs it to add the chart that will
      // read that record.
      ok = writeI32(kind);
      // A chart that arrives or goes is written whole; a changed one with
      // the parts its engine has marked.
      const bool whole = op == JOURNAL_OPERATIONS::Add || op == JOURNAL_OPERATIONS::Delete;
      if (ok && whole && kind != KvnTypes::KVN_RT_CHRONOLOGY) {
        chart.setAllDirty();
        clearMarks = true;
      }
      ok = ok && writeMember(chart, op);
    }
    if (ok && slide != -1) ok = writeMember(m_slides[slide], op);
    // Runs even after a failed write, so marks set just for this record do not outlive it.
    if (clearMarks) m_charts[position].clearAllDirty();
  }
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

// A stack record is read through the form that also reports a position; this one refuses.
bool CChartStack::jread(JOURNAL_OPERATIONS&) { return false; }

// Applies each entry as soon as it is read, so later positions refer to the stack as already
// changed. position ends as the place of the last chart added, or -1 when none was.
bool CChartStack::jread(JOURNAL_OPERATIONS& op, int& position) {
  position = -1;
  if (op != JOURNAL_OPERATIONS::Add && op != JOURNAL_OPERATIONS::ChangeBefore && op != JOURNAL_OPERATIONS::ChangeAfter && op != JOURNAL_OPERATIONS::Delete) return false;
  // A pair takes 8 bytes, which bounds count before the vector is made.
  std::int32_t current = 0, count = 0;
  if (!readI32(current) || !readI32(count) || count < 0 || static_cast<std::uint64_t>(count) > RemainingPayload() / 8)
    return false;
  std::vector<std::pair<std::int32_t, std::int32_t>> entries(static_cast<std::size_t>(count));
  for (auto& [chart, slide] : entries)
    if (!readI32(chart) || !readI32(slide)) return false;
  for (const auto& [chart, slide] : entries) {
    if (chart < -1 || slide < -1 || (chart == -1 && slide == -1)) return false;
    // Additions and removals are of charts; a slide alone cannot be told
    // which chart it shows.
    if ((op == JOURNAL_OPERATIONS::Add || op == JOURNAL_OPERATIONS::Delete) && chart == -1) return false;
  }

  for (const auto& [chart, slide] : entries) {
    switch (op) {
      case JOURNAL_OPERATIONS::Add: {
        std::int32_t kind = 0;
        if (!readI32(kind) || !ValidKind(kind)) return false;
        if (chart > m_charts.Length() || slide > m_slides.Length()) return false;
        CChartContainer* added = Add(kind, chart);
        if (added == nullptr) return false;
        // Gives up the id that Add just made, since the record brings the chart's own.
        ForgetId(added->GetUniqueId());
        if (!ReadNested(*this, *added, op)) return false;
        if (slide != -1) {
          CChartSlide* inserted = InsertSlide(added, slide);
          if (inserted == nullptr || !ReadNested(*this, *inserted, op)) return false;
        }
        position = IndexOf(added);
        break;
      }
      case JOURNAL_OPERATIONS::Delete: {
        std::int32_t kind = 0;
        if (chart >= m_charts.Length() || slide >= m_slides.Length()) return false;
        // Reading into the chart that is about to go also moves past its bytes to the next entry.
        // Remove then takes its slides along.
        if (!readI32(kind) || !ReadNested(*this, m_charts[chart], op)) return false;
        if (slide != -1 && !ReadNested(*this, m_slides[slide], op)) return false;
        Remove(chart);
        break;
      }
      default: {
        if (chart >= m_charts.Length() || slide >= m_slides.Length()) return false;
        if (chart != -1) {
          std::int32_t kind = 0;
          // The kind is read and dropped here, as the container's own record carries it too.
          if (!readI32(kind) || !ReadNested(*this, m_charts[chart], op)) return false;
          if (m_log) m_log->ChartSettingsChanged(chart);
        }
        if (slide != -1 && !ReadNested(*this, m_slides[slide], op)) return false;
        if (slide != -1 && m_log) m_log->SlidesChanged();
        break;
      }
    }
  }
  if (!endRead()) return false;
  // Insertions and removals above moved the cursor, so the recorded one is set after them, held
  // within the present slides.
  m_nCurrentSlide = std::clamp(current, -1, m_slides.Length());
  // Rebuilds the used ids from those the records brought, and gives an id to a chart that came
  // with -1.
  SetChartIds();
  return true;
}
