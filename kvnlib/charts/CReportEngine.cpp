/*
 * Holds the state that chart kinds share (events, title, footer, legend, axes, pictures, text
 * boxes, fills) and leaves the layout itself to a kind's own Create. The document's events sit in
 * m_pEvents. ResetBrosList filters and orders them into m_bros for the engine's slot, and the
 * calls that work on shown events read that list. A change made through the journaled setters is
 * written as a before-image and an after-image, and the dirty marks decide which parts go into
 * each. SubJournalWrite and SubJournalRead therefore have to agree field by field. Metrics are
 * gathered around a layout by a Pre and a Post call, which compare the shown events with those of
 * the layout before.
 */
#include "kvnlib/charts/CReportEngine.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/foundation/ColourConversions.h"
#include "kvnlib/model/CCategory.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/GraphicEventFactory.h"

CReportEngine::CReportEngine(std::uint16_t journalType, CKvnOptions* options, unsigned int chartKind)
    : ChartEngine(journalType),
      m_title(true, KvnTypes::KVN_TITLE),
      m_footer(true, KvnTypes::KVN_FOOTER),
      m_nChartKind(chartKind),
      m_pOptions(options) {}

CReportEngine::CReportEngine(const CReportEngine& other)
    : Chart(),
      ChartEngine(other.getType()),
      m_title(true, KvnTypes::KVN_TITLE),
      m_footer(true, KvnTypes::KVN_FOOTER),
      m_nChartKind(other.m_nChartKind) {
  // The qualified call runs the engine's copy alone, because the derived part does not exist yet
  // while this constructor runs. A chart kind has to copy its own members in its own copy
  // constructor.
  CReportEngine::Copy(&other);
}

CReportEngine::~CReportEngine() = default;

// Goes through the virtual Copy, so the chart kind's override decides what is taken over. A kind
// that refuses the source answers null there, and that answer is not passed on here.
CReportEngine& CReportEngine::operator=(const CReportEngine& other) {
  Copy(&other);
  return *this;
}

// Answers null for a null source and leaves the chart as it is. Members are taken over one by one,
// so a new member of the engine needs its own line here.
CReportEngine* CReportEngine::Copy(const CReportEngine* source) {
  if (source == nullptr) return nullptr;
  // Needed before the lists are cleared: copying onto itself would otherwise empty the source's
  // text boxes and pictures first and then copy nothing back.
  if (source == this) return this;
  Chart::operator=(*source);
  cKVNobject::operator=(*source);
  m_pOptions = source->m_pOptions;
  m_annotations.clear();
  // Each box and picture is made anew, so the two charts never own the same object. Pointers into
  // this chart's former lists are dead after this.
  for (const auto& box : source->m_annotations) m_annotations.push_back(std::make_unique<CGAnnotation>(*box));
  m_images.clear();
  for (const auto& picture : source->m_images) m_images.push_back(std::make_unique<CGImage>(*picture));
  m_background = source->m_background;
  // Every kind shows today's date the same way, so the engine copies it.
  m_todayLine = source->m_todayLine;
  // Only the pointer is taken: both charts now show the same event array. The list of shown events
  // is not copied with it; ResetBrosList makes this chart's own.
  m_pEvents = source->m_pEvents;
  m_title = source->m_title;
  m_footer = source->m_footer;
  m_legend = source->m_legend;
  m_axis = source->m_axis;
  m_outerMargins = source->m_outerMargins;
  m_bBorder = source->m_bBorder;
  m_bAttachments = source->m_bAttachments;
  m_bGridlines = source->m_bGridlines;
  m_bRelativeTimescale = source->m_bRelativeTimescale;
  m_bRelativeEvents = source->m_bRelativeEvents;
  m_initialSize = source->m_initialSize;
  m_theme = source->m_theme;
  m_prevTitleRect = source->m_prevTitleRect;
  m_reqStart = source->m_reqStart;
  m_reqEnd = source->m_reqEnd;
  m_bUserStartDate = source->m_bUserStartDate;
  m_bUserEndDate = source->m_bUserEndDate;
  m_bAutoBreaks = source->m_bAutoBreaks;
  auto copyMetrics = [](std::shared_ptr<CEventArrayMetrics>& to, const std::shared_ptr<CEventArrayMetrics>& from) {
    if (!from) {
      to.reset();
      return;
    }
    // The new metrics start without an event list and take the gathered values from the source, so
    // changing one chart's metrics object leaves the other's alone.
    auto made = std::make_shared<CEventArrayMetrics>(nullptr);
    made->CopyFrom(*from);
    to = made;
  };
  copyMetrics(m_currentMetrics, source->m_currentMetrics);
  // After PostGatherMetrics both pointers name one object. The copy keeps that sharing instead of
  // making two equal objects.
  if (source->m_previousMetrics == source->m_currentMetrics)
    m_previousMetrics = m_currentMetrics;
  else
    copyMetrics(m_previousMetrics, source->m_previousMetrics);
  m_strDateFormat = source->m_strDateFormat;
  m_bUse24Hour = source->m_bUse24Hour;
  m_bWideBars = source->m_bWideBars;
  m_vector = source->m_vector;
  m_page = source->m_page;
  m_bPageGridlines = source->m_bPageGridlines;
  m_categoryFills = source->m_categoryFills;
  m_bDescendingOrder = source->m_bDescendingOrder;
  return this;
}

// An engine that is not a CReportEngine is ignored without an answer. A matching one goes through
// the virtual Copy, so the chart kind has its say too.
void CReportEngine::Assign(const ChartEngine& other) {
  if (const auto* engine = dynamic_cast<const CReportEngine*>(&other)) Copy(engine);
}

// Lets go of the options and the events without deleting them, since the engine only points at
// them. Init and SetEventArray have to supply them again before the chart can be laid out with
// events.
void CReportEngine::Clear() {
  m_pOptions = nullptr;
  m_pEvents = nullptr;
  m_bros.clear();
  m_bBrosResetInPass = false;
  // Counts here as in ResetBrosList, so a reader who remembers the number can tell that the list
  // was dropped in between.
  ++m_brosResets;
  m_annotations.clear();
  m_images.clear();
  m_background.Clear();
  m_title.Text().Clear();
  m_footer.Text().Clear();
  m_legend.Clear();
  m_axis.Clear();
  m_outerMargins = CTRect<double>();
  // Runs after the margins are zeroed, so the reset starts from zero margins and not from the
  // chart's former ones.
  ResetOuterMargin();
  m_theme.Clear();
  m_reqStart = m_reqEnd = tagBIGDATETIME();
  m_bUserStartDate = m_bUserEndDate = false;
  m_bRelativeTimescale = m_bRelativeEvents = false;
  Chart::clear();
  ClearMetrics();
  m_vector.reset();
}

void CReportEngine::Init(CKvnOptions* options, const CTSize<double>& a, const CTSize<double>& b) {
  m_pOptions = options;
  SetSize(a);
  // Only the widths are compared, and equal widths give b. With a = 10 × 7 and b = 13 × 5 the view
  // size becomes 13 × 5, although b is the lower of the two.
  m_initialSize = a.cx > b.cx ? a : b;
  set_is_initialized(true);
}

// The engine has no layout of its own. The answer false makes LayoutAsVector return null for a
// kind that does not override this.
bool CReportEngine::Create(bool) { return false; }

// Initialises with the default size only when nobody has called Init yet, so a size set through
// Init stands. Null means that the layout failed, not that the chart is empty.
std::shared_ptr<Penrune::VectorQueue> CReportEngine::LayoutAsVector() {
  if (!is_initialized()) Init(GetOptions(), GetDefaultChartSize(), GetDefaultChartSize());
  if (!Create(GetPageGridlines())) return nullptr;
  return asVector();
}

// The top-left corner stays and the right and bottom edges move: a chart at left 1 given a width
// of 10 ends at 11.
void CReportEngine::SetSize(const CTSize<double>& size) {
  const CTRect<double>& b = bounds();
  set_bounds(CTRect<double>(b.left, b.top, b.left + size.cx, b.top + size.cy));
}

// The slot in the container is also the index under which the events keep this chart's graphics
// and usable state. A chart outside a container works on slot 0.
int CReportEngine::GetViewIndex() const { return m_pContainer ? m_pContainer->GetSlotIndex() : 0; }

// ---------------------------------------------------------------- events

void CReportEngine::SlotMoved() {
  // The graphic events moved with the engine: the list of shown events is
  // the same list, read at the new slot.
  m_bros.MoveToChartIndex(GetViewIndex());
  // The remembered inputs have to follow the move. With the old slot left in them, the next
  // comparison would see a difference and drop a list that is still right.
  m_brosInputs.view = GetViewIndex();
}

// With reset false, or with a null array, m_bros keeps pointing at the former array until somebody
// resets it. KeepBrosListIfCurrent notices this by comparing the array pointers.
void CReportEngine::SetEventArray(EVENT_ARRAY* events, bool reset) {
  m_pEvents = events;
  if (events != nullptr && reset) ResetBrosList();
}

// Takes a snapshot of the engine's settings that shape the shown list. A new setting that affects
// the list belongs here as well, or ResetBrosList may keep a list built under its old value.
CReportEngine::BrosInputs CReportEngine::CurrentBrosInputs() const {
  BrosInputs in;
  in.events = m_pEvents;
  in.view = GetViewIndex();
  in.ignoreEndDates = !UseInclusiveEndDates();
  in.userStart = m_bUserStartDate;
  in.userEnd = m_bUserEndDate;
  in.descending = IsDescendingEventOrder();
  // Has to test the same chart types as BrosOrder: 1 stands for the order by dates, 0 for the
  // order by event.
  in.order = getType() == KvnTypes::KVN_PROJECT_CHART || getType() == KvnTypes::KVN_VERTICAL_CHART ? 1 : 0;
  in.start = m_reqStart;
  in.end = m_reqEnd;
  return in;
}

void CReportEngine::ResetBrosList() {
  const BrosInputs inputs = CurrentBrosInputs();
  // The list survives a reset only if SetVisibleEvents found no change, a layout pass is running,
  // the list was already reset within a pass, it is built, and its inputs are the same. One
  // failing condition rebuilds it.
  const bool keep = m_bKeepBros && m_bLayoutPass && m_bBrosResetInPass && m_bros.built() && inputs == m_brosInputs;
  // The permission holds for one reset only and is withdrawn whether or not it was used, so a
  // later reset from elsewhere does rebuild.
  m_bKeepBros = false;
  if (keep) return;
  m_brosInputs = inputs;
  // A reset outside a layout pass stores false here, so the list it makes cannot be kept by the
  // first reset of the next pass.
  m_bBrosResetInPass = m_bLayoutPass;
  ++m_brosResets;
  m_bros.clear();
  m_bros.set_events(m_pEvents);
  m_bros.set_chart_index(GetViewIndex());
  m_bros.set_ignore_end_dates(!UseInclusiveEndDates());

  // The interpreted dates go into members because KeepBrosListIfCurrent later compares them with
  // freshly interpreted ones.
  BrosFrame(m_brosFrameStart, m_brosFrameEnd);
  const CFuzzyDateTime start(&m_brosFrameStart, &m_brosFrameStart);
  const CFuzzyDateTime end(&m_brosFrameEnd, &m_brosFrameEnd);
  // A side the user has not limited is passed as null, even though m_reqStart or m_reqEnd may
  // still hold an earlier date.
  m_bros.set_time_frame(m_bUserStartDate ? &start : nullptr, m_bUserEndDate ? &end : nullptr);
  m_bros.resetOrder(BrosOrder(), IsDescendingEventOrder());
}

// The start is read at its low end. The end is read at its high end when end dates are inclusive
// and at its low end otherwise, so the same requested end can reach further in one setting than in
// the other.
void CReportEngine::BrosFrame(tagBIGDATETIME& start, tagBIGDATETIME& end) const {
  const CFuzzyDateTime reqStart(&m_reqStart, nullptr);
  const CFuzzyDateTime reqEnd(&m_reqEnd, nullptr);
  start = reqStart.GetInterpretedLow();
  end = UseInclusiveEndDates() ? reqEnd.GetInterpretedHigh() : reqEnd.GetInterpretedLow();
}

int CReportEngine::BrosOrder() const {
  const bool byDates = getType() == KvnTypes::KVN_PROJECT_CHART || getType() == KvnTypes::KVN_VERTICAL_CHART;
  return byDates ? UseableEvents::ORDER_BY_DATES : UseableEvents::ORDER_BY_EVENT;
}

// Only answers the question and changes nothing; on false the caller has to reset the list. The
// cheap comparisons come first, and the check of the events against the built list comes last.
bool CReportEngine::KeepBrosListIfCurrent() {
  if (!m_bros.built() || m_bros.events() != m_pEvents || CurrentBrosInputs() != m_brosInputs) return false;
  tagBIGDATETIME start, end;
  BrosFrame(start, end);
  if (!(start == m_brosFrameStart) || !(end == m_brosFrameEnd)) return false;
  return m_bros.StillAsBuilt(BrosOrder(), IsDescendingEventOrder());
}

int CReportEngine::BrosLength() { return m_bros.Length(); }

// The index counts within the shown events in list order, unlike Gev, whose index counts through
// the whole document. Null means out of range or an event without a graphic set for this slot.
CGBaseEvent* CReportEngine::GetBros(int i) {
  if (i < 0 || i >= m_bros.Length()) return nullptr;
  return GraphicEvent(*m_bros[i]);
}

int CReportEngine::GevLength() const { return m_pEvents ? m_pEvents->Length() : 0; }

CGraphicEvs* CReportEngine::GraphicEvents(cEVENT& event) const { return event.GetGraphicEventSet(GetViewIndex()); }

CGBaseEvent* CReportEngine::GraphicEvent(cEVENT& event) const {
  CGraphicEvs* set = GraphicEvents(event);
  return set ? set->Gev() : nullptr;
}

// Takes the document's index, so it also reaches events that the chart does not show. The journal
// records store this index.
CGBaseEvent* CReportEngine::Gev(int i) const {
  if (m_pEvents == nullptr || i < 0 || i >= m_pEvents->Length()) return nullptr;
  return GraphicEvent((*m_pEvents)[i]);
}

EV_USEABLE CReportEngine::GetUseable(const cEVENT& event) const { return event.GetUseable(GetViewIndex()); }

// Hands back the state from before the call, which lets SetVisibleEvents notice a change without a
// second lookup.
EV_USEABLE CReportEngine::SetUseable(cEVENT& event, EV_USEABLE useable) {
  EV_USEABLE previous = event.GetUseable(GetViewIndex());
  event.SetUseable(GetViewIndex(), useable);
  return previous;
}

// Tests the lowest bit of the state and not equality, so a state with further bits set still
// passes. An undated event, or one that ends before it starts, is turned down whatever its state.
bool CReportEngine::CanAddToBrosList(const CGBaseEvent& gev) const {
  const cEVENT* ev = gev.GetEvent();
  return ev != nullptr && (static_cast<int>(GetUseable(*ev)) & 1) != 0 && ev->HasDate() && !ev->HasNegativeDuration();
}

// Counts the document's events that have a start date, whether or not they are marked as shown or
// fall inside the requested dates.
int CReportEngine::GetPotentialUseableCount() const {
  int n = 0;
  for (int i = 0; i < GevLength(); ++i)
    if (!(*m_pEvents)[i].start_date().date.IsEmpty()) ++n;
  return n;
}

bool CReportEngine::DoEventsHaveAnyUserEnteredDates() {
  for (int i = 0; i < m_bros.Length(); ++i)
    if (m_bros[i]->HasUserEnteredDate()) return true;
  return false;
}

// Follows the order of the shown list. Events without a graphic set are left out, so a position in
// out need not match the index GetBros takes.
void CReportEngine::GetGraphicEvents(std::vector<CGBaseEvent*>& out) {
  out.clear();
  const int n = m_bros.Length();
  out.reserve(n);
  for (int i = 0; i < n; ++i)
    if (CGBaseEvent* gev = GraphicEvent(*m_bros[i])) out.push_back(gev);
}

void CReportEngine::SetVisibleEvents(std::vector<long> indices) {
  // The walk below passes events and indices once, side by side, which needs ascending indices.
  // For {4, 1, 1} it sees 1, 1, 4: event 1 matches the first entry, event 2 skips both ones, and
  // event 4 matches the last. Negative indices are skipped and those past the end are never
  // reached.
  std::sort(indices.begin(), indices.end());
  // Only the timeline kind uses the axis's bottom edge as the limit, and never less than 0. For
  // the other kinds the limit is 0.
  const double limit = GetID() == KvnTypes::KVN_RT_TIMELINE ? std::max(0.0, m_axis.bottom) : 0.0;
  // Whether an event shows follows its shown-here state and the chart's
  // date frame (the usable-event list applies both). Every event of the
  // list is processed: the walk used to stop one event after the last
  // listed index, leaving the events after it as they were.
  std::vector<char> wasVisible(static_cast<std::size_t>(GevLength()), 0);
  std::size_t next = 0;
  bool changed = false;
  for (int k = 0; k < GevLength(); ++k) {
    while (next < indices.size() && indices[next] < k) ++next;
    const bool listed = next < indices.size() && indices[next] == k;
    cEVENT& ev = (*m_pEvents)[k];
    // Has to be read before the list is rebuilt below, since building the list shows and hides the
    // graphic events.
    if (CGBaseEvent* gev = GraphicEvent(ev)) wasVisible[k] = gev->isVisible();
    const EV_USEABLE useable = listed ? EV_IS_USEABLE : EV_NOT_USEABLE;
    if (SetUseable(ev, useable) != useable) changed = true;
  }
  // Nothing changed: within a layout pass the list built at its start
  // stands (the reset keeps it when its other inputs are unchanged too).
  m_bKeepBros = !changed;
  ResetBrosList();
  m_bros.Length();  // builds the list, which shows and hides the events
  for (int k = 0; k < GevLength(); ++k) {
    CGBaseEvent* gev = Gev(k);
    if (gev == nullptr || gev->CanAutoArrange()) continue;
    // Concerns events placed by hand. With the axis bottom at 3.0 on a timeline, one whose top is
    // at 2.5 returns to automatic placing. One at 3.4 stays where the user put it, unless it has
    // just appeared or disappeared.
    gev->SetAutoArrange(limit >= gev->bounds().top || (wasVisible[k] != 0) != gev->isVisible());
  }
}

// Applies the marks the document holds for this slot again, for instance after events were added.
// The checked indices come from the document, so SetVisibleEvents writes back the same choice.
void CReportEngine::RefreshVisibleEvents() {
  if (m_pEvents == nullptr) return;
  ARRAY<long> checked;
  m_pEvents->GetChecked(&checked, GetViewIndex());
  std::vector<long> indices;
  indices.reserve(checked.Length());
  for (int i = 0; i < checked.Length(); ++i) indices.push_back(checked[i]);
  SetVisibleEvents(std::move(indices));
  for (int i = 0; i < m_bros.Length(); ++i)
    if (CGBaseEvent* gev = GraphicEvent(*m_bros[i])) gev->Show(true);
}

// ---------------------------------------------------------------- journaled setters

void CReportEngine::simple_journal_type_set(const std::function<void()>& change) {
  // Inside FullJournalOperation the outer images already cover the change, and a transaction of
  // its own would split one undo step in two. The change itself is made in either case.
  const bool journal = !m_bInFullOperation && !IsJournalingSuppressed();
  if (journal) {
    jstartTransaction();
    // The before-image has to be written ahead of the change, since it reads the members as they
    // stand. Undo would otherwise restore the new value.
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  change();
  if (journal) jwrite(JOURNAL_OPERATIONS::ChangeAfter);
}

void CReportEngine::FullJournalOperation(const std::function<void()>& fn) {
  // A nested bracket must leave the outer one in progress: remember the
  // flag and put it back (clearing it let the outer steps journal again).
  const bool outer = m_bInFullOperation;
  const bool journal = !IsJournalingSuppressed();
  if (!outer && journal) {
    // Comes before the first image because SubJournalWrite records only the parts that are marked.
    // An unmarked part changed by fn would be missing from the undo step.
    SetAllDirty();
    jstartTransaction();
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  m_bInFullOperation = true;
  fn();
  m_bInFullOperation = outer;
  // Only the outermost bracket writes the after-image that pairs with its
  // before-image.
  if (!outer && journal) {
    jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    // Only after the after-image: both images need the same marks to cover the same parts.
    ClearDirty();
  }
}

void CReportEngine::ShowBorder(bool on) {
  simple_journal_type_set([&] { m_bBorder = on; });
}
void CReportEngine::ShowAttachments(bool on) {
  simple_journal_type_set([&] { m_bAttachments = on; });
}
void CReportEngine::ShowGridlines(bool on) {
  simple_journal_type_set([&] { m_bGridlines = on; });
}
void CReportEngine::ShowPageGridlines(bool on) {
  simple_journal_type_set([&] { m_bPageGridlines = on; });
}
void CReportEngine::SetPageOrientationLandscape(bool on) {
  simple_journal_type_set([&] { m_page.set_landscape(on); });
}
void CReportEngine::SetRelativeTimescale(bool relative, bool alsoEvents) {
  simple_journal_type_set([&] {
    m_bRelativeTimescale = relative;
    // With alsoEvents false the events keep their own setting, so the axis can show relative time
    // while the events show dates.
    if (alsoEvents) m_bRelativeEvents = relative;
  });
}
void CReportEngine::SetRelativeEvents(bool relative) {
  simple_journal_type_set([&] { m_bRelativeEvents = relative; });
}
void CReportEngine::SetReqStartEndDate(bool userStart, bool userEnd, const tagBIGDATETIME& start,
                                       const tagBIGDATETIME& end) {
  // A date is taken over only together with its flag. With the flag off the former date stays
  // stored, and ResetBrosList passes no bound for that side. The shown list is not rebuilt here,
  // so the new frame takes effect at the next reset.
  simple_journal_type_set([&] {
    m_bUserStartDate = userStart;
    m_bUserEndDate = userEnd;
    if (userStart) m_reqStart = start;
    if (userEnd) m_reqEnd = end;
  });
}

// Both axes get the setting so that their labels agree. It writes no undo record, and
// SubJournalRead relies on that.
void CReportEngine::SetUse24Hour(bool on) {
  m_bUse24Hour = on;
  m_axis.Set24HourLabels(on);
  m_axis2.Set24HourLabels(on);
}

// The journal flag is false while a record is read back, since replaying an undo step must not
// write a new one.
void CReportEngine::SetBrosDateTimeFormat(const std::string& format, bool journal) {
  if (journal) {
    jstartTransaction();
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  m_strDateFormat = format;
  // An empty format (a chart that never chose one) leaves the events
  // showing theirs rather than no dates at all.
  if (!format.empty()) {
    const SharedText shared(format);  // one text for every event
    for (int i = 0; i < GevLength(); ++i)
      if (CGBaseEvent* gev = Gev(i)) gev->SetDateFormat(shared);
  }
  const bool hasHour = format.find("%H") != std::string::npos || format.find("%#H") != std::string::npos ||
                       format.find("%I") != std::string::npos || format.find("%#I") != std::string::npos;
  const bool is24 = format.find("%H") != std::string::npos || format.find("%#H") != std::string::npos;
  // The clock follows the format only if the format shows an hour. "%#I:%M %p" switches to 12
  // hours and "%H:%M" to 24, while "%d %b %Y" leaves the setting alone.
  if (hasHour && is24 != m_bUse24Hour) SetUse24Hour(is24);
  if (journal) jwrite(JOURNAL_OPERATIONS::ChangeAfter);
}

// ---------------------------------------------------------------- text boxes

int CReportEngine::AddAnnotation(const CGAnnotation& box) {
  m_annotations.push_back(std::make_unique<CGAnnotation>(box));
  // The index is good until an earlier box is removed, after which the later ones move down by
  // one. The box's address stays the same as the list grows, because the list holds pointers.
  return static_cast<int>(m_annotations.size()) - 1;
}

int CReportEngine::AddPicture(const CGImage& picture) {
  m_images.push_back(std::make_unique<CGImage>(picture));
  return static_cast<int>(m_images.size()) - 1;
}

// Writes no undo record; deleteImages is the way that does. An index outside the list is ignored.
void CReportEngine::RemovePicture(int index) {
  if (index < 0 || index >= static_cast<int>(m_images.size())) return;
  m_images.erase(m_images.begin() + index);
}

void CReportEngine::ShowTodayBar(bool show) {
  // The mark has to be set for both images, because SubJournalWrite carries the today line only
  // while it is dirty. Without it the step would record nothing of the change.
  m_todayLine.SetDirty(true);
  simple_journal_type_set([&] { m_todayLine.SetVisible(show); });
  m_todayLine.SetDirty(false);
}

void CReportEngine::RemoveAnnotation(int index) {
  if (index < 0 || index >= static_cast<int>(m_annotations.size())) return;
  m_annotations[index]->Clear();
  m_annotations.erase(m_annotations.begin() + index);
}

// Deletes the listed pictures and records each for undo. All deletions share one transaction
// through started, which the caller can hand on to deleteAnnotations.
bool CReportEngine::deleteImages(bool& started, const std::vector<CGImage*>& pictures) {
  for (CGImage* picture : pictures) {
    auto it = std::find_if(m_images.begin(), m_images.end(),
                           [&](const std::unique_ptr<CGImage>& own) { return own.get() == picture; });
    // A pointer this chart does not own is skipped and does not count as a failure.
    if (it == m_images.end()) continue;
    picture->SetDirty(true);
    if (!started && !IsJournalingSuppressed()) {
      jstartTransaction();
      started = true;
    }
    picture->setJournal(getJournal());
    // Without its record the picture could not come back: it stays.
    const bool written = IsJournalingSuppressed() || !IsJournalOpen() || picture->jwrite(JOURNAL_OPERATIONS::Delete);
    picture->SetDirty(false);
    // Stops at the first record that cannot be written. The pictures before it are already gone
    // and recorded, this one and those after it stay.
    if (!written) return false;
    picture->Node().SetFill(nullptr);
    // Destroys the picture, so the caller's pointer to it must not be used again.
    m_images.erase(it);
  }
  ResetVectorCache();
  return true;
}

bool CReportEngine::deleteAnnotations(bool& started, const std::vector<CGAnnotation*>& boxes) {
  // "started" is shared with the caller, so one deletion by the user is one
  // transaction however many boxes it takes.
  for (CGAnnotation* box : boxes) {
    auto it = std::find_if(m_annotations.begin(), m_annotations.end(),
                           [&](const std::unique_ptr<CGAnnotation>& own) { return own.get() == box; });
    if (it == m_annotations.end()) continue;
    box->setJournal(getJournal());
    box->SetDirty(true);
    if (!started && !IsJournalingSuppressed()) {
      jstartTransaction();
      started = true;
    }
    box->setJournal(getJournal());
    // Without its record the box could not come back: it stays.
    const bool written = IsJournalingSuppressed() || !IsJournalOpen() || box->jwrite(JOURNAL_OPERATIONS::Delete);
    box->SetDirty(false);
    if (!written) return false;
    box->Clear();
    // Clear comes after the record is written, so the record still holds the box's content. From
    // here on the caller's pointer is dead.
    m_annotations.erase(it);
  }
  return true;
}

// ---------------------------------------------------------------- geometry

CTRect<double> CReportEngine::GetWorkingRect() const {
  // The four margin values are distances inwards and not the edges of a rectangle. A chart from 0
  // to 11 with 0.5 left and right gives a working area from 0.5 to 10.5.
  const CTRect<double>& b = bounds();
  return CTRect<double>(b.left + m_outerMargins.left, b.top + m_outerMargins.top, b.right - m_outerMargins.right,
                        b.bottom - m_outerMargins.bottom);
}

// Lets the axis reach at most 240 inches less the right margin. With an axis starting at 4 and a
// right margin of 0.5, 235.5 inches are left.
double CReportEngine::GetMaximumTimescaleWidth() const { return 240.0 - m_outerMargins.right - m_axis.left; }

// ---------------------------------------------------------------- metrics

void CReportEngine::PreGatherMetrics() {
  m_currentMetrics = std::make_shared<CEventArrayMetrics>(&m_bros);
  m_currentMetrics->Gather();
  if (m_previousMetrics) {
    // Compares with the metrics that PostGatherMetrics kept from the last round. The answer holds
    // only until PostGatherMetrics clears it, so the layout has to read it in between.
    m_bMetricsChanged = !m_currentMetrics->Equals(*m_previousMetrics);
  } else {
    // With nothing to compare against, the first round counts as unchanged and serves as its own
    // predecessor.
    m_previousMetrics = m_currentMetrics;
    m_bMetricsChanged = false;
  }
  if (m_pEvents != nullptr) {
    // The table follows the document's categories (names added, dropped).
    std::vector<CCategory> categories;
    m_pEvents->Categories().flatten(categories);
    std::map<std::string, int, CategoryLess> names;
    for (const CCategory& c : categories) names.emplace(c.GetName(), 0);
    // Drops the fills of categories the document no longer has. Names still in use keep the fill
    // the user gave them, which rebuilding the table from scratch would lose.
    for (auto it = m_categoryFills.begin(); it != m_categoryFills.end();)
      it = names.count(it->first) == 0 ? m_categoryFills.erase(it) : std::next(it);
    for (const auto& entry : names)
      if (m_categoryFills.find(entry.first) == m_categoryFills.end()) m_categoryFills[entry.first];
  }
}

void CReportEngine::PostGatherMetrics() {
  m_bMetricsChanged = false;
  // Both pointers now name the same object. The next PreGatherMetrics makes a new current one and
  // leaves this one to be compared with.
  m_previousMetrics = m_currentMetrics;
  if (m_currentMetrics) m_currentMetrics->ForgetDensityMap();
}

// Gathers on demand only if create is true, and may answer null otherwise. The engine keeps
// ownership, so the pointer should not be held across ClearMetrics or a new gathering.
CEventArrayMetrics* CReportEngine::GetMetrics(bool create) {
  if (!m_currentMetrics && create) {
    PreGatherMetrics();
    PostGatherMetrics();
  }
  return m_currentMetrics.get();
}

void CReportEngine::ClearMetrics() {
  m_currentMetrics.reset();
  m_previousMetrics.reset();
}

// ---------------------------------------------------------------- dirty flags

CGBaseEvent* CReportEngine::MadeGev(int i) const {
  // Answers null for an event whose graphic has not been made yet, so walking the events to set or
  // clear marks does not ask for graphics nobody needed so far.
  if (m_pEvents == nullptr || i < 0 || i >= m_pEvents->Length()) return nullptr;
  // The set is looked up once: the answer is its own graphic event.
  CGraphicEvs* set = GraphicEvents((*m_pEvents)[i]);
  return set != nullptr && set->IsGevMade() ? set->Gev() : nullptr;
}

// Marks the parts that the next journal image is to carry. FullJournalOperation calls it before
// its before-image and takes the marks off again after the after-image.
void CReportEngine::SetAllDirty() {
  SetDirty(true);
  for (auto& box : m_annotations) box->SetDirty(true);
  for (auto& picture : m_images) picture->SetDirty(true);
  m_background.SetDirty(true);
  m_todayLine.SetDirty(true);
  for (int i = 0; i < GevLength(); ++i)
    if (CGBaseEvent* gev = MadeGev(i)) gev->SetDirty(true);
  m_title.SetDirty(true);
  m_footer.SetDirty(true);
  m_legend.SetDirty(true);
  // Enough for both axes: SubJournalWrite writes the two together as soon as one of them is
  // marked.
  m_axis.SetDirty(true);
  m_theme.SetDirty(true);
}

// The smaller sibling of SetAllDirty, for steps that change the layout. The theme stays out, and
// of the events only hand-placed flags are marked, which keeps the undo image short.
void CReportEngine::SetLayoutStateDirty() {
  SetDirty(true);
  for (auto& box : m_annotations) box->SetDirty(true);
  for (auto& picture : m_images) picture->SetDirty(true);
  m_background.SetDirty(true);
  m_todayLine.SetDirty(true);
  m_title.SetDirty(true);
  m_footer.SetDirty(true);
  m_legend.SetDirty(true);
  m_axis.SetDirty(true);
  m_axis2.SetDirty(true);
  // Flags placed by hand follow the axis when it changes; the others (and
  // every bar and task) are placed by the layout.
  if (GetID() != KvnTypes::KVN_RT_FLAG_CHART) return;
  for (int i = 0; i < GevLength(); ++i)
    if (CGBaseEvent* gev = MadeGev(i); gev != nullptr && !gev->CanAutoArrange()) gev->SetDirty(true);
}

void CReportEngine::ClearDirty() {
  // The engine's own mark stays: the chart stack writes a chart's record
  // while its mark is set and clears it when the step is complete.
  for (auto& box : m_annotations) box->SetDirty(false);
  for (auto& picture : m_images) picture->SetDirty(false);
  m_background.SetDirty(false);
  m_todayLine.SetDirty(false);
  for (int i = 0; i < GevLength(); ++i)
    if (CGBaseEvent* gev = MadeGev(i)) gev->SetDirty(false);
  m_title.SetDirty(false);
  m_footer.SetDirty(false);
  m_legend.SetDirty(false);
  m_axis.SetDirty(false);
  m_axis2.SetDirty(false);
  m_theme.SetDirty(false);
}

// Does not ask the graphic events: an event that is marked while nothing else is leaves the answer
// false.
bool CReportEngine::IsAnyDirty() const {
  if (IsDirty() || m_title.IsAnyDirty() || m_footer.IsAnyDirty() || m_legend.IsDirty() || m_axis.IsDirty() ||
      m_theme.IsDirty() || m_background.IsDirty() || m_todayLine.IsDirty())
    return true;
  for (const auto& box : m_annotations)
    if (box->IsDirty()) return true;
  for (const auto& picture : m_images)
    if (picture->IsAnyDirty()) return true;
  return false;
}

void CReportEngine::DirtyAllChartObjects(bool flag) {
  ObjectList all;
  // Works on the objects getChartObjects lists, whereas SetAllDirty goes through the engine's own
  // members.
  getChartObjects(all);
  for (CChartObject* o : all) o->SetDirty(flag);
}

// ---------------------------------------------------------------- category fills

const CFillStyle* CReportEngine::FindCategoryFill(const std::string& name) const {
  auto it = m_categoryFills.find(name);
  return it == m_categoryFills.end() ? nullptr : &it->second;
}

// Adds an empty entry if the name is new, so a mere lookup should use FindCategoryFill, which
// leaves the table alone.
CFillStyle& CReportEngine::MakeCategoryFill(const std::string& name) { return m_categoryFills[name]; }

bool CReportEngine::RemoveCategoryFill(const std::string& name) { return m_categoryFills.erase(name) != 0; }

const CFillStyle* CReportEngine::GetCategoryDefaultFillStyle(const std::string& name) const {
  const CFillStyle* fill = FindCategoryFill(name);
  // An entry whose fill is of kind NONE counts as no default. FindCategoryFill does return such an
  // entry, so the two can answer differently for the same name.
  return fill != nullptr && fill->GetKind() != CFillStyle::NONE ? fill : nullptr;
}

const CFillStyle* CReportEngine::CategoryFillOrDefault(const std::string& name) {
  if (const CFillStyle* fill = GetCategoryDefaultFillStyle(name)) return fill;
  static const unsigned long kPalette[] = {0xD9A05B, 0x5BA0D9, 0x6BC46B, 0xC46BC4, 0x5BC4C4, 0x7A7AE0, 0xB0B0B0};
  // The colour follows the category's place in the table (its end for a
  // new one), so the same document always gets the same colours.
  const auto at = m_categoryFills.find(name);
  // A new name gets the table's length as its place. With 8 categories in the table, n is 8 and 8
  // % 7 gives the second palette colour. The place has to be taken before MakeCategoryFill adds
  // the name, which would alter the table.
  const auto n = static_cast<std::size_t>(std::distance(m_categoryFills.begin(), at));
  // The chosen colour is stored, so it stays with the category even if later names shift its
  // place.
  MakeCategoryFill(name) = CFillStyle(static_cast<std::uint32_t>(kPalette[n % std::size(kPalette)]));
  return GetCategoryDefaultFillStyle(name);
}

// Looks only at shown events and compares names without regard to case. A null category gives an
// empty list, because out is cleared first.
void CReportEngine::EnumerateEvents(const char* category, std::vector<CGBaseEvent*>& out) {
  out.clear();
  if (category == nullptr) return;
  for (int i = 0; i < m_bros.Length(); ++i) {
    cEVENT* ev = m_bros[i];
    if (kvn::styles::CompareNoCase(ev->GetCategory().GetName(), category) != 0) continue;
    if (CGBaseEvent* gev = GraphicEvent(*ev)) out.push_back(gev);
  }
}

// ---------------------------------------------------------------- default look

void CReportEngine::SetAxisDefaults(CDeviceAxis& axis) {
  // Apart from the visible zones, a property is set only if its getter answers null, meaning
  // nobody has chosen it. Looks that were set earlier survive, so the call can be repeated.
  const unsigned long black = 0;
  // Pen widths are in inches and 72 points make an inch: this is a line of one point, the next one
  // of half a point.
  const CPenStyle thin(0, 1.0 / 72);
  const CPenStyle half(0, 0.5 / 72);
  LOGFONTA font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Arial");
  font.lfHeight = 8;
  font.lfWeight = 400;
  // The one look the defaults always set: the middle label row alone; the
  // chart kinds show their further rows when they lay the axis out.
  axis.SetVisibleZones(CDeviceAxis::ZONE_MIDDLE);
  CDeviceNodePropertiesEx& body = axis.GetBodyProperties();
  if (body.GetFgColor() == nullptr) body.SetFgColor(&black);
  if (body.GetFgStyle() == nullptr) body.SetFgStyle(&thin);
  if (body.GetNodeType() == nullptr) body.SetNodeType(NODE_BOX);
  CTicMarkProperties& major = axis.GetMajorTic();
  if (major.GetFGColor() == nullptr) major.SetFGColor(&black);
  if (major.GetPenStyle() == nullptr) major.SetPenStyle(&thin);
  CTicMarkProperties& minor = axis.GetMinorTic();
  if (minor.GetPenStyle() == nullptr) minor.SetPenStyle(&half);
  if (minor.GetFGColor() == nullptr) minor.SetFGColor(&black);
  if (axis.GetLesserFont() == nullptr) axis.SetLesserFont(&font);
  if (axis.GetGreaterFont() == nullptr) axis.SetGreaterFont(&font);
  if (axis.GetLesserFontColor() == nullptr) axis.SetLesserFontColor(&black);
  if (axis.GetGreaterFontColor() == nullptr) axis.SetGreaterFontColor(&black);
}

// ---------------------------------------------------------------- readable colours

namespace {

// l is the lightness of the HLS form, from 0 to 1, and bright a separate luminance that is
// compared with a threshold of 125. The two can disagree for strong colours, so both are tested.
struct Hls {
  float h, l, s, bright;
  bool grey;
};

Hls ToHls(unsigned long c) {
  // Red is the lowest byte, as in a Windows COLORREF: 0x0000FF is pure red and 0xFF0000 pure blue.
  const float r = static_cast<float>(c & 0xFF) / 255.0f;
  const float g = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  const float b = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  Hls out{};
  RGBToHLSf(r, g, b, out.h, out.l, out.s);
  out.bright = GetLuminance(static_cast<COLORREF>(c));
  // Three equal channels make a grey, whose hue says nothing. The closeness tests therefore treat
  // a grey as if its hue were close.
  out.grey = (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
  return out;
}

unsigned long FromHls(float h, float l, float s) {
  float r = 0, g = 0, b = 0;
  HLSToRGBf(h, l, s, r, g, b);
  // Clamps first and then cuts off the fraction: 0.5 gives 127.5 and so 127. A colour that goes
  // through both conversions can come back slightly darker.
  auto channel = [](float v) { return static_cast<unsigned long>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

// The common steps of the forms; minX/maxX are the bounds the closeness
// tests and the adjustments use.
unsigned long Adjust(Hls fg, unsigned long original, bool conflict, bool brightClose, float minL, float maxL,
                     float minS, float maxS, float minH, float maxH, bool testCloseness) {
  // A colour that can be read already is returned bit for bit, without the rounding of the
  // conversion.
  if (!conflict && !brightClose) return original;
  const float step = brightClose ? 0.45f : 0.35f;
  auto near = [](float a, float b, float d) { return std::fabs(a - b) <= d; };
  // Tries to go darker than the darkest background first. White on white has minL 1 and the
  // brightness step 0.45, so the lightness becomes 0.55, a grey of 140 per channel.
  if ((!testCloseness || brightClose || near(minL, fg.l, 0.35f)) && minL - step >= 0.0f) {
    fg.l = minL - step;
  } else if ((!testCloseness || brightClose || near(fg.l, maxL, 0.35f)) && maxL + step <= 1.0f) {
    // Used if there is no room below. For black on black 0 − 0.45 is negative, so the lightness
    // becomes 0 + 0.45, a grey of 114 per channel.
    fg.l = maxL + step;
  } else if (near(minS, fg.s, 0.35f) && fg.s - step >= 0.0f) {
    // Reached when the backgrounds leave no room in lightness on either side, such as one dark and
    // one light. Saturation is then lowered if possible, otherwise raised.
    fg.s = fg.s - step;
  } else if (near(fg.s, maxS, 0.35f) && maxS + 0.5f <= 1.0f) {
    fg.s = maxS + step;
  } else {
    // The last resort turns the hue. A step of 0.084 is just over the tolerance of 0.083, and
    // twelve of them make 1.008, about one full circle, so the loop ends even if no hue is far
    // enough from both.
    for (int i = 0; i < 12 && (near(minH, fg.h, 0.083f) || near(fg.h, maxH, 0.083f)); ++i) {
      fg.h += 0.084f;
      if (fg.h > 1.0f) fg.h = 0.0f;
    }
  }
  return FromHls(fg.h, fg.l, fg.s);
}

}  // namespace

unsigned long CReportEngine::GetFgColor(const unsigned long& bg, const unsigned long& fg) {
  return GetFgColor(bg, bg, fg);
}

// Sorts the two backgrounds into a lower and an upper bound for hue, lightness and saturation
// separately, so their order does not matter. Suits text that lies across two colours or a
// gradient.
unsigned long CReportEngine::GetFgColor(const unsigned long& bg1, const unsigned long& bg2, const unsigned long& fg) {
  const Hls a = ToHls(bg1), b = ToHls(bg2), f = ToHls(fg);
  const bool grey = a.grey || b.grey || f.grey;
  const float minH = std::min(a.h, b.h), maxH = std::max(a.h, b.h);
  const float minL = std::min(a.l, b.l), maxL = std::max(a.l, b.l);
  const float minS = std::min(a.s, b.s), maxS = std::max(a.s, b.s);
  auto near = [](float x, float y, float d) { return std::fabs(x - y) <= d; };
  // The lightness must be within 0.35 of both bounds and of their middle. For backgrounds of 0.2
  // and 0.5 a text of 0.4 is close; one of 0.6 is not, being 0.4 away from the darker.
  const bool lightClose = near(minL, f.l, 0.35f) && near(f.l, maxL, 0.35f) && near((maxL + minL) * 0.5f, f.l, 0.35f);
  const bool satClose = near(minS, f.s, 0.35f) && near(f.s, maxS, 0.35f);
  const bool hueClose = near(minH, f.h, 0.083f) || near(f.h, maxH, 0.083f);
  // Too little difference in brightness against either background is enough for a change by
  // itself, even if lightness and hue are well apart.
  const bool brightClose = std::fabs(a.bright - f.bright) <= 125.0f || std::fabs(b.bright - f.bright) <= 125.0f;
  const bool conflict = lightClose && (hueClose || grey || satClose);
  return Adjust(f, fg, conflict, brightClose, minL, maxL, minS, maxS, minH, maxH, true);
}

// Unlike the form for two backgrounds, this one takes bg1 as the lower and bg2 as the upper bound
// in the order given, so the order matters. bg3 enters only the brightness test. Adjust is told to
// skip its closeness tests on lightness and takes the first side with room.
unsigned long CReportEngine::GetFgColor(const unsigned long& bg1, const unsigned long& bg2, const unsigned long& bg3,
                                        const unsigned long& fg) {
  const Hls a = ToHls(bg1), b = ToHls(bg2), c = ToHls(bg3), f = ToHls(fg);
  const bool grey = a.grey || b.grey || f.grey;
  auto near = [](float x, float y, float d) { return std::fabs(x - y) <= d; };
  const bool lightClose = near(a.l, f.l, 0.35f) || near(f.l, b.l, 0.35f);
  const bool satClose = near(a.s, f.s, 0.35f) && near(f.s, b.s, 0.35f);
  const bool hueClose = near(a.h, f.h, 0.083f) || near(f.h, b.h, 0.083f);
  const bool brightClose = std::fabs(a.bright - f.bright) <= 125.0f || std::fabs(b.bright - f.bright) <= 125.0f ||
                           std::fabs(c.bright - f.bright) <= 125.0f;
  const bool conflict = lightClose && (hueClose || grey || satClose);
  return Adjust(f, fg, conflict, brightClose, a.l, b.l, a.s, b.s, a.h, b.h, false);
}

// ---------------------------------------------------------------- journal

bool CReportEngine::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!SubJournalWrite(op)) {
    // Takes back the record that was begun, so that a failed part does not leave half an image
    // behind.
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CReportEngine::jread(JOURNAL_OPERATIONS& op) {
  const bool ok = SubJournalRead(op) && endRead();
  // The cached drawing goes even if the read failed, because some members may have been replaced
  // before the failure.
  m_vector.reset();
  return ok;
}

namespace {

// Rectangles travel as top, left, bottom, right.
bool WriteRect(const CTRect<double>& r) {
  return cKVNobject::writeF64(r.top) && cKVNobject::writeF64(r.left) && cKVNobject::writeF64(r.bottom) &&
         cKVNobject::writeF64(r.right);
}

// Reads into a temporary and assigns only once all four values have arrived, so a short record
// leaves r as it was.
bool ReadRect(CTRect<double>& r) {
  CTRect<double> t;
  if (!cKVNobject::readF64(t.top) || !cKVNobject::readF64(t.left) || !cKVNobject::readF64(t.bottom) ||
      !cKVNobject::readF64(t.right))
    return false;
  r = t;
  return true;
}

bool WriteDate(const tagBIGDATETIME& d) {
  unsigned char bytes[tagBIGDATETIME::STORED_SIZE];
  d.ToBytes(bytes);
  return cKVNobject::writeBytes(bytes, sizeof bytes);
}

bool ReadDate(tagBIGDATETIME& d) {
  unsigned char bytes[tagBIGDATETIME::STORED_SIZE];
  if (!cKVNobject::readBytes(bytes, sizeof bytes)) return false;
  d = tagBIGDATETIME::FromBytes(bytes);
  return true;
}

}  // namespace

// The order of the writes is the format. SubJournalRead takes the values in the same order without
// names or tags, so a field added or moved here has to be added or moved there as well.
bool CReportEngine::SubJournalWrite(JOURNAL_OPERATIONS op) {
  // Without an open journal there is nothing to record, and that counts as success, so the change
  // itself goes ahead.
  if (!IsJournalOpen()) return true;
  bool ok = WriteRect(bounds()) && WriteRect(m_outerMargins) && WriteRect(m_prevTitleRect) && WriteDate(m_reqStart) &&
            WriteDate(m_reqEnd) && writeBool(m_bUserStartDate) && writeBool(m_bUserEndDate) && writeBool(m_bBorder) &&
            writeBool(m_bAttachments) && writeBool(m_bGridlines) && writeBool(m_bRelativeTimescale) &&
            writeBool(m_bRelativeEvents) && writeString(m_strDateFormat) && writeBool(m_bAutoBreaks) &&
            writeBool(m_bPageGridlines) && writeBool(m_bUse24Hour) && writeBool(m_bWideBars) &&
            writeBool(is_initialized()) && m_page.jwrite(op);
  // The graphic events marked changed (a whole-chart bracket marks them
  // all), each after its index in the list; the events' own records carry
  // them otherwise.
  std::vector<std::uint32_t> changed;
  for (int i = 0; i < GevLength(); ++i)
    if (CGBaseEvent* gev = MadeGev(i); gev != nullptr && gev->IsDirty()) changed.push_back(static_cast<std::uint32_t>(i));
  // The count is written even when it is 0, because the reader expects it. Once a write has
  // failed, ok keeps the later ones from running.
  ok = ok && writeU32(static_cast<std::uint32_t>(changed.size()));
  for (std::size_t k = 0; ok && k < changed.size(); ++k)
    ok = writeU32(changed[k]) && writeMember(*Gev(static_cast<int>(changed[k])), op);
  if (!ok) return false;
  // Writes a marker and, only for a changed part, its record. A clean part costs one byte, and
  // reading the image back leaves it untouched.
  auto part = [&](bool dirtyPart, cKVNobject& object) {
    if (!ok) return;
    ok = writeU8(dirtyPart ? 1 : 0) && (!dirtyPart || writeMember(object, op));
  };
  part(m_background.IsDirty(), m_background);
  part(m_todayLine.IsDirty(), m_todayLine);
  // The table and the connector prototype belong to the kinds that show
  // them; the engine's image never carries them.
  ok = ok && writeU8(0) && writeU8(0);
  // A list (pictures, then text boxes): marker 1 when any member is
  // dirty, the list's length, the dirty members' count, then each one's
  // index and record.
  auto list = [&](auto& members) {
    std::vector<std::uint32_t> dirty;
    for (std::size_t i = 0; i < members.size(); ++i)
      if (members[i]->IsAnyDirty()) dirty.push_back(static_cast<std::uint32_t>(i));
    ok = ok && writeU8(dirty.empty() ? 0 : 1);
    if (!ok || dirty.empty()) return;
    // With four pictures of which only the third changed, the record is marker 1, length 4, count
    // 1, index 2 and that picture. A list without a changed member is the marker 0 alone, without
    // its length.
    ok = writeU32(static_cast<std::uint32_t>(members.size())) && writeU32(static_cast<std::uint32_t>(dirty.size()));
    for (std::uint32_t i : dirty) ok = ok && writeU32(i) && writeMember(*members[i], op);
  };
  list(m_images);
  list(m_annotations);
  part(m_title.IsAnyDirty(), m_title);
  part(m_footer.IsAnyDirty(), m_footer);
  part(m_legend.IsDirty(), m_legend);
  // One change marks both axes for writing, m_axis2 ahead of m_axis. The reader takes them in that
  // order under a single marker.
  const bool axes = m_axis.IsDirty() || m_axis2.IsDirty();
  ok = ok && writeU8(axes ? 1 : 0) && (!axes || (writeMember(m_axis2, op) && writeMember(m_axis, op)));
  // The theme goes with a whole chart (one that arrives or goes).
  const bool theme = m_theme.IsDirty();
  if (ok && theme) m_theme.setJournal(getJournal());
  ok = ok && writeU8(theme ? 1 : 0) && (!theme || m_theme.apply_jwrite(op));
  // The category fills carry no marker: the whole table goes into each image, so reading one back
  // also removes names added since.
  ok = ok && writeU64(m_categoryFills.size());
  for (auto it = m_categoryFills.begin(); ok && it != m_categoryFills.end(); ++it)
    ok = writeString(it->first) && it->second.jwrite(*this, op);
  return ok;
}

bool CReportEngine::SubJournalRead(JOURNAL_OPERATIONS op) {
  m_vector.reset();
  // Collects the ids of the objects that this record restores, so it has to start empty for each
  // record.
  m_objectsRead.clear();
  CTRect<double> b, margins, prevTitle;
  tagBIGDATETIME start, end;
  bool userStart = false, userEnd = false, border = false, attachments = true, grid = true, relTs = false,
       relEv = false, autoBreaks = false, pageGrid = true, use24 = false, wide = true, initialized = false;
  std::string format;
  // The plain fields go into locals first. If one is missing, the chart's own settings are still
  // untouched; later failures can leave it partly restored.
  if (!ReadRect(b) || !ReadRect(margins) || !ReadRect(prevTitle) || !ReadDate(start) || !ReadDate(end) ||
      !readBool(userStart) || !readBool(userEnd) || !readBool(border) || !readBool(attachments) || !readBool(grid) ||
      !readBool(relTs) || !readBool(relEv) || !readString(format) || !readBool(autoBreaks) || !readBool(pageGrid) ||
      !readBool(use24) || !readBool(wide) || !readBool(initialized))
    return false;
  CChartPage page = m_page;
  JOURNAL_OPERATIONS pageOp = op;
  if (!page.jread(pageOp)) return false;
  set_bounds(b);
  m_outerMargins = margins;
  m_prevTitleRect = prevTitle;
  m_reqStart = start;
  m_reqEnd = end;
  m_bUserStartDate = userStart;
  m_bUserEndDate = userEnd;
  m_bBorder = border;
  m_bAttachments = attachments;
  m_bGridlines = grid;
  m_bRelativeTimescale = relTs;
  m_bRelativeEvents = relEv;
  // Has to come before the clock setting below, because a new format can switch the clock. If the
  // record holds "%H:%M" with the 24-hour flag off, this call turns the flag on and the recorded
  // value then turns it off again.
  if (format != m_strDateFormat) SetBrosDateTimeFormat(format, false);
  m_bAutoBreaks = autoBreaks;
  m_bPageGridlines = pageGrid;
  if (use24 != m_bUse24Hour) SetUse24Hour(use24);
  m_bWideBars = wide;
  set_is_initialized(initialized);
  m_page = page;
  std::uint32_t stored = 0;
  // Each stored event takes at least the 4 bytes of its index, so 40 remaining bytes can hold 10
  // at most. A larger count means a damaged record and is refused before the loop.
  if (!readU32(stored) || stored > RemainingPayload() / 4) return false;
  for (std::uint32_t k = 0; k < stored; ++k) {
    std::uint32_t index = 0;
    if (!readU32(index)) return false;
    CGBaseEvent* gev = Gev(static_cast<int>(index));
    // An image of an event the list no longer holds is read into a scratch
    // graphic event of the chart's kind.
    std::unique_ptr<CGBaseEvent> scratch;
    if (gev == nullptr) {
      scratch = GraphicEventFactory::Make(static_cast<int>(GetID()));
      gev = scratch.get();
    }
    // The record has to be read even for an event that no longer exists; skipping it would leave
    // its bytes in front of the next part and shift everything after it.
    if (gev == nullptr || !readMember(*gev, op)) return false;
    if (!scratch) m_objectsRead.push_back(gev->getId());
  }
  std::uint8_t marker = 0;
  for (cKVNobject* partObject : {static_cast<cKVNobject*>(&m_background), static_cast<cKVNobject*>(&m_todayLine)}) {
    if (!readU8(marker)) return false;
    if (marker == 1 && !readMember(*partObject, op)) return false;
    if (marker == 1) m_objectsRead.push_back(partObject->getId());
  }
  // Matches the two zero bytes the writer puts here. Another value would announce a record this
  // reader cannot take, so the read fails.
  for (int part = 0; part < 2; ++part)
    if (!readU8(marker) || marker != 0) return false;
  // A list's record: its length when written, then the changed members.
  auto readList = [&](auto& list) {
    using Item = typename std::decay_t<decltype(list)>::value_type::element_type;
    std::uint32_t total = 0, count = 0;
    // An index alone takes 4 bytes, which limits the count as for the events. A shorter list then
    // gets default-made members up to the written length, so each index has an object to read
    // into.
    if (!readU32(total) || !readU32(count) || count > RemainingPayload() / 4) return false;
    while (list.size() < total && list.size() < RemainingPayload()) list.push_back(std::make_unique<Item>());
    for (std::uint32_t k = 0; k < count; ++k) {
      std::uint32_t index = 0;
      // Members are addressed by index and the unchanged ones are not in the record. An index past
      // the list fails the read.
      if (!readU32(index) || index >= list.size() || !readMember(*list[index], op)) return false;
      m_objectsRead.push_back(list[index]->getId());
    }
    return true;
  };
  if (!readU8(marker)) return false;
  if (marker == 1 && !readList(m_images)) return false;
  if (!readU8(marker)) return false;
  // The list regains the length it had when the image was written.
  if (marker == 1 && !readList(m_annotations)) return false;
  for (cKVNobject* partObject : {static_cast<cKVNobject*>(&m_title), static_cast<cKVNobject*>(&m_footer)}) {
    if (!readU8(marker)) return false;
    if (marker == 1 && !readMember(*partObject, op)) return false;
    if (marker == 1) m_objectsRead.push_back(partObject->getId());
  }
  if (!readU8(marker)) return false;  // legend
  if (marker == 1 && !readMember(m_legend, op)) return false;
  if (marker == 1) m_objectsRead.push_back(m_legend.getId());
  if (!readU8(marker)) return false;  // axes
  // Read in the order written, m_axis2 first; swapping the two would give each axis the other's
  // record.
  if (marker == 1 && (!readMember(m_axis2, op) || !readMember(m_axis, op))) return false;
  if (marker == 1) {
    m_objectsRead.push_back(m_axis2.getId());
    m_objectsRead.push_back(m_axis.getId());
  }
  if (!readU8(marker) || marker > 1) return false;  // the theme
  if (marker == 1) {
    // The theme is read through its own calls and not through readMember, so it needs the journal
    // handed over first and its record header consumed by startRead.
    m_theme.setJournal(getJournal());
    JOURNAL_OPERATIONS recorded = op;
    std::uint16_t themeType = 0;
    std::uint8_t kind = 0;
    if (!m_theme.startRead(recorded, themeType) || !readU8(kind) || kind != 1 || !m_theme.apply_jread(op))
      return false;
  }
  std::uint64_t count = 0;
  if (!readU64(count) || count > RemainingPayload() / 4) return false;
  // Filled apart and moved in at the end, so a record that breaks off in the middle leaves the
  // present fills complete. A full read replaces the table instead of merging into it.
  CategoryFillTable fills;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string name;
    CFillStyle fill;
    JOURNAL_OPERATIONS applied = op;
    if (!readString(name) || !fill.jread(*this, applied)) return false;
    fills[name] = fill;
  }
  m_categoryFills = std::move(fills);
  return true;
}
