#include "kvnlib/model/cEVENT.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "kvnlib/model/CChartStack.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/EventDateInstants.h"

namespace {

// ---- terms of the date logic ----

bool IsBlank(const CFuzzyDateTime& v) { return v.IsWhollyEmpty(); }
bool IsDateless(const CFuzzyDateTime& v) { return !v.HasDate(); }
tagBIGDATETIME Earliest(const CFuzzyDateTime& v) { return v.GetInterpretedLow(); }
tagBIGDATETIME Latest(const CFuzzyDateTime& v) { return v.GetInterpretedHigh(); }

DATETIME_UNIT_TYPES Finer(DATETIME_UNIT_TYPES a, DATETIME_UNIT_TYPES b) { return a > b ? a : b; }

CDateTimeDelta OneUnit(int unit) { return CDateTimeDelta(CBigNumber(static_cast<std::int64_t>(1)), static_cast<DATETIME_UNIT_TYPES>(unit)); }

// The instant one second before v: the same step as taking away a delta of
// one second, without building the delta.
tagBIGDATETIME OneSecondBefore(tagBIGDATETIME v) {
  v.AddUnits(CBigNumber(static_cast<std::int64_t>(-1)), DTU_SECONDS);
  return v;
}

// A time entered without a date belongs to the other end's day, or to today.
void ShareDates(CFuzzyDateTime& s, CFuzzyDateTime& e) {
  if (IsDateless(s) && s.HasTime()) {
    s.SetDates(&e.GetLow(), &e.GetHigh());
    if (IsDateless(s)) {
      CFuzzyDate today = CFuzzyDate::Today();
      s.SetDates(&today.GetLow(), &today.GetHigh());
    }
  }
  if (IsDateless(e) && e.HasTime()) {
    e.SetDates(&s.GetLow(), &s.GetHigh());
    if (IsDateless(e)) {
      CFuzzyDate today = CFuzzyDate::Today();
      e.SetDates(&today.GetLow(), &today.GetHigh());
    }
  }
}

// The two ends as ShareDates makes them. Copies are made only when it
// changes them (a time entered without a date): a date-time's copy costs
// two allocations, and every date change interprets the ends several times.
class SharedEnds {
 public:
  SharedEnds(const CFuzzyDateTime& start, const CFuzzyDateTime& end) : m_start(&start), m_end(&end) {
    if (!NeedsSharing(start) && !NeedsSharing(end)) return;
    m_copies.emplace(start, end);
    ShareDates(m_copies->first, m_copies->second);
    m_start = &m_copies->first;
    m_end = &m_copies->second;
  }
  const CFuzzyDateTime& Start() const { return *m_start; }
  const CFuzzyDateTime& End() const { return *m_end; }

 private:
  static bool NeedsSharing(const CFuzzyDateTime& v) { return IsDateless(v) && v.HasTime(); }

  const CFuzzyDateTime* m_start;
  const CFuzzyDateTime* m_end;
  std::optional<std::pair<CFuzzyDateTime, CFuzzyDateTime>> m_copies;
};

tagBIGDATETIME InterpretedStartOf(const CFuzzyDateTime& start, const CFuzzyDateTime& end,
                                  const CDateTimeDelta* duration) {
  const SharedEnds shared(start, end);
  const CFuzzyDateTime& s = shared.Start();
  const CFuzzyDateTime& e = shared.End();
  if (IsBlank(s) && !IsBlank(e) && duration && !duration->IsZero()) {
    CDateTimeDelta back(*duration);
    back.Negate();
    return tagBIGDATETIME::AddCalendarDelta(Latest(e), back);
  }
  const BIGDATE& date = IsDateless(s) ? e.GetLow() : s.GetLow();
  const BIGTIME& time = IsBlank(s) ? e.GetLowTime() : s.GetLowTime();
  return kvn::event_dates::EarliestOfDateAndTime(date, time);
}

tagBIGDATETIME InterpretedEndOf(const CFuzzyDateTime& start, const CFuzzyDateTime& end,
                                const CDateTimeDelta* duration) {
  const SharedEnds shared(start, end);
  const CFuzzyDateTime& s = shared.Start();
  const CFuzzyDateTime& e = shared.End();
  if (duration && !duration->IsZero()) {
    if (IsBlank(s)) return e.HasTime() ? Earliest(e) : Latest(e);
    if (IsDateless(s))
      return tagBIGDATETIME::AddCalendarDelta(kvn::event_dates::EarliestOfDateAndTime(e.GetLow(), s.GetLowTime()),
                                              *duration);
    tagBIGDATETIME w = Earliest(s);
    if (!s.HasTime()) return OneSecondBefore(tagBIGDATETIME::AddCalendarDelta(w, *duration));
    return tagBIGDATETIME::AddCalendarDelta(w, *duration);
  }
  if (duration) {
    if (IsBlank(s)) return e.HasTime() ? Earliest(e) : Latest(e);
    return Earliest(s);
  }
  BIGDATE date = IsDateless(e) ? s.GetLow() : e.GetLow();
  if (date.IsEmpty() && !e.GetLowTime().IsEmpty()) date = BIGDATE::Today();
  const BIGTIME& time = IsBlank(e) ? s.GetLowTime() : e.GetLowTime();
  return time.IsEmpty() ? kvn::event_dates::LatestOfDateAndTime(date, time)
                        : kvn::event_dates::EarliestOfDateAndTime(date, time);
}

// An entered end's low value once the other end's dates (or today's) stand
// in for missing ones, as infered_user_start_date / infered_user_end_date
// make it: its finest unit, and whether it then holds a date. Worked out
// without the inferred copy, which would cost two allocations per end.
struct InferredLow {
  DATETIME_UNIT_TYPES precision;
  bool hasDate;
};

InferredLow InferredLowOf(const CFuzzyDateTime& own, const CFuzzyDateTime& other) {
  const BIGDATE* low = &own.GetLow();
  const BIGDATE* high = &own.GetHigh();
  if (low->IsEmpty()) {
    low = &other.GetLow();
    high = &other.GetHigh();
  }
  BIGDATE today;
  if (low->IsEmpty() && !own.GetLowTime().IsEmpty()) {
    today = BIGDATE::Today();
    low = &today;
    high = &today;
  }
  return {tagBIGDATETIME(*low, own.GetLowTime()).GetPrecision(), !low->IsEmpty() || !high->IsEmpty()};
}

// The end instant InterpretedEndOf gives for a non-zero duration when the
// instant the duration reaches from `from` is known already: only when
// `from` is the very start it adds the duration to. Empty otherwise.
std::optional<tagBIGDATETIME> EndFromReached(const CFuzzyDateTime& start, const CFuzzyDateTime& end,
                                             const tagBIGDATETIME& from, const tagBIGDATETIME& reached) {
  const SharedEnds shared(start, end);
  const CFuzzyDateTime& s = shared.Start();
  if (IsBlank(s) || IsDateless(s) || !(Earliest(s) == from)) return std::nullopt;
  if (!s.HasTime()) return OneSecondBefore(reached);
  return reached;
}

bool HasDatePart(const tagBIGDATETIME& v) { return !v.date.IsEmpty(); }

// Brings a computed value into the entered form of the other end: it shows
// no more than the other end shows wherever the two fall into one period.
void MatchEnteredUnits(const tagBIGDATETIME& ref, tagBIGDATETIME& v) {
  const tagBIGDATETIME today(BIGDATE::Today());
  if (ref.date.IsEmpty() && ref.time.IsEmpty()) {
    if (v.Compare(today, DTU_DAYS) == 0) v.date.Clear();
    return;
  }
  tagBIGDATETIME lo = ref.GetEarliest();
  tagBIGDATETIME hi = v.GetLatest();
  if (!HasDatePart(ref)) lo.CopyUnits(HasDatePart(v) ? v : today, DTU_DAYS);
  if (!HasDatePart(v)) hi.CopyUnits(HasDatePart(ref) ? ref : today, DTU_DAYS);
  tagBIGDATETIME r = v;
  for (int unit = DTU_YEARS; unit >= DTU_YEARS && unit <= DTU_SECONDS; unit = GetFinerUnit(unit)) {
    if (lo.GetUnitValue(unit) == hi.GetUnitValue(unit)) {
      r.SetUnitValue(unit, ref.GetUnitValue(unit));
    } else if (ref.GetUnitValue(unit) != 0) {
      break;
    } else {
      r.SetUnitValue(unit, 0);
    }
  }
  v = r;
}

}  // namespace

// ---------------------------------------------------------------- construction

// The members start as destroy() leaves them; the dates' interpreted
// copies are left to be made when first asked for (a list grows by blocks
// of unused events, and most new events take their dates at once).
cEVENT::cEVENT() : cKVNobject(KvnTypes::KVN_EVENT, true) {}

cEVENT::cEVENT(CEventRecordDesc* desc) : cKVNobject(KvnTypes::KVN_EVENT, true) { m_fields.Init(desc); }

cEVENT::cEVENT(const cEVENT& other) : cEVENT(other.GetEventRecordDesc()) { *this = other; }

cEVENT::cEVENT(CEventRecordDesc* desc, const CChartStack& stack) : cEVENT(desc) { ResetGraphicEventSets(stack); }

cEVENT::cEVENT(CEventRecordDesc* desc, const cEVENT& other, const CChartStack& stack) : cEVENT(desc) {
  *this = other;
  ResetGraphicEventSets(stack);
}

cEVENT::~cEVENT() = default;

void cEVENT::destroy() {
  m_userStart.Clear();
  m_userEnd.Clear();
  m_start.date.Clear();
  m_end.date.Clear();
  m_state = 0;
  m_highlight = 0;
  m_spare = 2147483647;
  std::vector<CGraphicEvs>().swap(m_sets);
  m_fields.Clear();
}

void cEVENT::Renew(CEventRecordDesc* desc) {
  m_userStart.Reset();
  m_userEnd.Reset();
  m_start = tagBIGDATETIME();
  m_end = tagBIGDATETIME();
  m_duration.Clear();
  m_state = 0;
  m_highlight = 0;
  m_spare = 2147483647;
  m_attachments.reset();
  std::vector<CGraphicEvs>().swap(m_sets);
  // Binding to another schema makes empty values already; the schema bound
  // already keeps its values, which are emptied.
  if (desc != nullptr && desc == m_fields.GetEventRecordDesc())
    m_fields.Clear();
  else
    m_fields.Init(desc);
}

cEVENT& cEVENT::copyEventData(const cEVENT& other) {
  if (&other == this) return *this;
  if (GetEventRecordDesc() == nullptr) m_fields.Init(other.GetEventRecordDesc());
  for (const CEventFieldValue& value : other.m_fields) m_fields.SetValue(value.Uid(), value.CStr());
  m_userStart = other.m_userStart;
  m_userEnd = other.m_userEnd;
  m_start = other.m_start;
  m_end = other.m_end;
  m_duration = other.m_duration;
  m_state = other.m_state;
  m_spare = other.m_spare;
  if (other.AttachmentCount() == 0) {
    if (m_attachments) m_attachments->Clear();
  } else {
    ARRAY<CAttachment>& own = Attachments();
    own.Clear();
    for (int i = 0; i < other.m_attachments->Length(); ++i) own.Insert((*other.m_attachments)[i], -1);
  }
  if (!m_sets.empty() && m_sets.size() == other.m_sets.size())
    for (std::size_t i = 0; i < m_sets.size(); ++i) m_sets[static_cast<std::size_t>(i)].SetUseable(other.m_sets[static_cast<std::size_t>(i)].GetUseable());
  return *this;
}

cEVENT& cEVENT::operator=(const cEVENT& other) {
  if (&other == this) return *this;
  cKVNobject::operator=(other);
  m_sets.clear();
  copyEventData(other);
  m_highlight = other.m_highlight;
  ReserveGraphicEventSets(static_cast<int>(other.m_sets.size()));
  for (int i = 0; i < other.GraphicEventSetCount(); ++i) {
    int at = AddGraphicEventSet(other.m_sets[static_cast<std::size_t>(i)].GetReportType(), -1);
    if (at >= 0) m_sets[at] = other.m_sets[static_cast<std::size_t>(i)];
  }
  return *this;
}

void cEVENT::TakeFrom(CEventRecordDesc* desc, cEVENT& other, const CChartStack& stack) {
  if (&other == this) {
    ResetGraphicEventSets(stack);
    return;
  }
  cKVNobject::operator=(other);
  m_fields.Init(desc);
  m_fields.Clear();
  m_fields.TakeValues(other.m_fields);
  m_userStart = other.m_userStart;
  m_userEnd = other.m_userEnd;
  m_start = other.m_start;
  m_end = other.m_end;
  m_duration = other.m_duration;
  m_state = other.m_state;
  m_spare = other.m_spare;
  m_highlight = other.m_highlight;
  m_attachments = std::move(other.m_attachments);
  ResetGraphicEventSets(stack);
}

// ---------------------------------------------------------------- dates

// An event without any entered date has no instants: its interpreted dates
// stay empty, as in a new event, so that rebuilding them (after a journal
// read) gives back exactly the event that was written.
void cEVENT::resetInterpretedStartDate() {
  if (!HasDate()) {
    m_start.date.Clear();
    return;
  }
  m_start = InterpretedStartOf(m_userStart, m_userEnd, &m_duration);
}

void cEVENT::resetInterpretedEndDate() {
  if (!HasDate()) {
    m_end.date.Clear();
    return;
  }
  m_end = InterpretedEndOf(m_userStart, m_userEnd, &m_duration);
}

void cEVENT::recomputeDuration(DurationWork* work) {
  if (IsBlank(m_userStart) || IsBlank(m_userEnd)) {
    m_duration.Clear();
    return;
  }
  DATETIME_UNIT_TYPES p = GetMaxUserPrecision(false);
  tagBIGDATETIME a = InterpretedStartOf(m_userStart, m_userEnd, nullptr);
  if (work != nullptr) {
    work->counted = true;
    work->start = a;
  }
  tagBIGDATETIME b = InterpretedEndOf(m_userStart, m_userEnd, nullptr);
  if (a == b || p == DTU_NONE) {
    m_duration.Clear();
    return;
  }
  bool back = b < a;
  CDateTimeDelta d;
  if (!back) {
    d = b.Difference(a, p);
    if (p < DTU_HOURS) d += OneUnit(p);
  } else {
    d = a.Difference(b, p);
  }
  d.DropFractions();
  if (back) {
    if (d.IsZero()) {
      DATETIME_UNIT_TYPES finer = GetFinerUnit(p);
      d = OneUnit(finer == DTU_NONE ? p : finer);
    }
    d.Negate();
  }
  tagBIGDATETIME reached;
  const bool known = d.Normalize(a, m_duration, reached);
  if (work != nullptr && known) {
    work->reachedKnown = true;
    work->reached = reached;
  }
}

void cEVENT::recomputeUserEndDate() {
  if (m_duration.IsZero()) {
    m_userEnd.Reset();
    return;
  }
  DATETIME_UNIT_TYPES u = Finer(m_userStart.GetLowValue().GetPrecision(), m_duration.GetFinestUnit());
  tagBIGDATETIME v = InterpretedEndOf(m_userStart, m_userEnd, &m_duration);
  v.ClearFinerUnits(u);
  MatchEnteredUnits(m_userStart.GetLowValue(), v);
  m_userEnd.Set(&v, nullptr);
}

void cEVENT::recomputeUserStartDate() {
  if (m_duration.IsZero()) {
    m_userStart.Reset();
    return;
  }
  DATETIME_UNIT_TYPES u = Finer(m_userEnd.GetLowValue().GetPrecision(), m_duration.GetFinestUnit());
  tagBIGDATETIME v = InterpretedStartOf(m_userStart, m_userEnd, &m_duration);
  v.ClearFinerUnits(u);
  MatchEnteredUnits(m_userEnd.GetLowValue(), v);
  m_userStart.Set(&v, nullptr);
}

void cEVENT::set_start_date(const CFuzzyDateTime& value, bool recompute) {
  m_userStart = value;
  if (recompute) recomputeDuration();
  resetInterpretedEndDate();
  resetInterpretedStartDate();
}

void cEVENT::set_end_date(const CFuzzyDateTime& value, bool recompute) {
  m_userEnd = value;
  if (recompute) recomputeDuration();
  resetInterpretedStartDate();
  resetInterpretedEndDate();
}

void cEVENT::set_start_date_before_end(const CFuzzyDateTime& value) {
  // With an end entered, the start's instants could take a time that the
  // dates' clearing by set_end_date would leave standing (no start, and the
  // end then emptied): set as always.
  if (!IsBlank(m_userEnd)) {
    set_start_date(value, false);
    return;
  }
  // Otherwise set_end_date works out both instants in full when either end
  // is entered, and clears their dates (all set_start_date would do here)
  // when neither is.
  m_userStart = value;
}

void cEVENT::SetDatesAsRead(const CFuzzyDateTime& start, const CDateTimeDelta* duration, const CFuzzyDateTime& end) {
  // With an end entered before, setting the start works out instants whose
  // times outlast a later clearing of their dates: the calls as ever.
  if (!IsBlank(m_userEnd)) {
    set_start_date_before_end(start);
    if (duration != nullptr)
      set_duration(*duration, false);
    else
      m_duration.Clear();
    set_end_date(end, m_duration.IsZero());
    DropDateInterpretations();
    return;
  }
  // The values alone, as the assignments and the drop leave them.
  m_userStart.SetUninterpreted(start.GetLow(), start.GetLowTime(), start.GetHigh(), start.GetHighTime());
  m_userEnd.SetUninterpreted(end.GetLow(), end.GetLowTime(), end.GetHigh(), end.GetHighTime());
  // Without an end before, the duration is taken only with a start.
  if (duration != nullptr && !IsBlank(m_userStart))
    m_duration = *duration;
  else
    m_duration.Clear();
  if (m_duration.IsZero()) recomputeDuration();
  if (!HasDate()) {
    m_start.date.Clear();
    m_end.date.Clear();
    return;
  }
  // A dated start other than the present leaves the end out of both
  // instants: the start instant is the start's first moment, and the end
  // instant that moment (no duration) or where the duration leads from it,
  // a second earlier for a start without a time.
  if (m_userStart.HasDate() && !(m_userStart.GetLow() == CFuzzyDate::PresentValue.GetLow())) {
    const tagBIGDATETIME first(m_userStart.GetLow().GetEarliest(), m_userStart.GetLowTime().GetEarliest());
    m_start = first;
    if (m_duration.IsZero())
      m_end = first;
    else if (m_userStart.HasTime())
      m_end = tagBIGDATETIME::AddCalendarDelta(first, m_duration);
    else
      m_end = OneSecondBefore(tagBIGDATETIME::AddCalendarDelta(first, m_duration));
    return;
  }
  m_start = InterpretedStartOf(m_userStart, m_userEnd, &m_duration);
  m_end = InterpretedEndOf(m_userStart, m_userEnd, &m_duration);
}

DATETIME_UNIT_TYPES cEVENT::DurationTextUnitWithStart(const CFuzzyDateTime& start) const {
  return Finer(start.GetLowValue().GetPrecision(), m_userEnd.GetLowValue().GetPrecision());
}

bool cEVENT::ParseUserDate(bool start, const char* text) {
  const bool empty = text == nullptr || *text == '\0';
  // Parsed straight into the entered value: a parse sets only the dates and
  // times (a failed one changes nothing), so no parsed copy is needed.
  CFuzzyDateTime& value = start ? m_userStart : m_userEnd;
  value.Reset();
  const bool ok = !empty && value.Parse(text, nullptr);
  if (!ok) value.Reset();
  return empty || (ok && !value.IsWhollyEmpty());
}

void cEVENT::FinishDates() {
  // What set_date_time does after a parse, sharing the work: with both ends
  // entered, the start instant does not depend on the duration, so the one
  // the duration was counted from is it; and where the normalized duration
  // led from there is where the end instant's sum would lead again.
  DurationWork work;
  recomputeDuration(&work);
  if (!work.counted) {
    resetInterpretedStartDate();
    resetInterpretedEndDate();
    return;
  }
  m_start = work.start;
  if (work.reachedKnown && !m_duration.IsZero()) {
    if (const std::optional<tagBIGDATETIME> end = EndFromReached(m_userStart, m_userEnd, work.start, work.reached)) {
      m_end = *end;
      return;
    }
  }
  resetInterpretedEndDate();
}

bool cEVENT::set_date_time(bool start, const char* text, bool recompute) {
  const bool taken = ParseUserDate(start, text);
  if (recompute) recomputeDuration();
  // Each end's instant follows from both entered ends and the duration.
  resetInterpretedStartDate();
  resetInterpretedEndDate();
  return taken;
}

bool cEVENT::set_start_date(const char* text, bool recompute) { return set_date_time(true, text, recompute); }

bool cEVENT::set_end_date(const char* text, bool recompute) { return set_date_time(false, text, recompute); }

bool cEVENT::set_duration(const CDateTimeDelta& delta, bool recompute) {
  if (!IsBlank(m_userStart)) {
    m_duration = delta;
    if ((!delta.IsZero() || !IsBlank(m_userEnd)) && recompute) {
      recomputeUserEndDate();
      resetInterpretedEndDate();
    }
    return true;
  }
  if (IsBlank(m_userEnd)) {
    m_duration.Clear();
    return false;
  }
  m_duration = delta;
  if (!delta.IsZero() && recompute) {
    recomputeUserStartDate();
    resetInterpretedStartDate();
  }
  return true;
}

DATETIME_UNIT_TYPES cEVENT::DurationTextUnit() const {
  return Finer(m_userStart.GetLowValue().GetPrecision(), m_userEnd.GetLowValue().GetPrecision());
}

bool cEVENT::set_duration(const char* text, bool recompute, bool builtInWords) {
  const DATETIME_UNIT_TYPES unit = DurationTextUnit();
  CDateTimeDelta parsed;
  if (text == nullptr || !parsed.Parse(text, unit, builtInWords)) {
    m_duration.Clear();
    return false;
  }
  return set_duration(parsed, recompute);
}

CFuzzyDateTime cEVENT::infered_user_start_date() const {
  CFuzzyDateTime s(m_userStart);
  if (s.GetLow().IsEmpty()) s.SetDates(&m_userEnd.GetLow(), &m_userEnd.GetHigh());
  if (s.GetLow().IsEmpty() && !s.GetLowTime().IsEmpty()) {
    CFuzzyDate today = CFuzzyDate::Today();
    s.SetDates(&today.GetLow(), &today.GetHigh());
  }
  return s;
}

CFuzzyDateTime cEVENT::infered_user_end_date() const {
  CFuzzyDateTime e(m_userEnd);
  if (e.GetLow().IsEmpty()) e.SetDates(&m_userStart.GetLow(), &m_userStart.GetHigh());
  if (e.GetLow().IsEmpty() && !e.GetLowTime().IsEmpty()) {
    CFuzzyDate today = CFuzzyDate::Today();
    e.SetDates(&today.GetLow(), &today.GetHigh());
  }
  return e;
}

DATETIME_UNIT_TYPES cEVENT::GetMaxUserPrecision(bool startFirst) const {
  const InferredLow s = InferredLowOf(m_userStart, m_userEnd);
  if (startFirst && s.hasDate) return s.precision;
  return Finer(s.precision, InferredLowOf(m_userEnd, m_userStart).precision);
}

bool cEVENT::HasDate() const { return !IsBlank(m_userStart) || !IsBlank(m_userEnd); }

bool cEVENT::HasUserEnteredDate() const { return m_userStart.HasDate() || m_userEnd.HasDate(); }

bool cEVENT::Intersects(const CFuzzyDateTime& from, const CFuzzyDateTime& to, bool inclusive) const {
  if (m_start.date.IsEmpty() && m_end.date.IsEmpty()) return false;
  CFuzzyDateTime s(&m_start, nullptr), e(&m_end, nullptr);
  if (inclusive) return s <= to && e >= from;
  return (s < to && e > from) || (s == from && e == to);
}

bool cEVENT::StartDateIntersects(const CFuzzyDateTime& from, const CFuzzyDateTime& to, bool inclusive) const {
  if (m_start.date.IsEmpty()) return false;
  CFuzzyDateTime s(&m_start, nullptr);
  if (inclusive) return s <= to && s >= from;
  return (s < to && s > from) || (s == from && s == to);
}

bool cEVENT::SetPreferDurationOverDate(bool) { return false; }

// ---------------------------------------------------------------- fields and attachments

void cEVENT::RebindFields(CEventRecordDesc* desc) { m_fields.Rebind(desc); }

long cEVENT::GetAttachmentsOfType(CGDocList::DOC_TYPE type, ARRAY<const CAttachment*>& out) const {
  out.destroy();
  const ARRAY<CAttachment>& attachments = Attachments();
  for (int i = 0; i < attachments.Length(); ++i)
    if (attachments[i].DocType() == type) out.Insert(&attachments[i], -1);
  return out.Length();
}

// ---------------------------------------------------------------- graphic event sets

ARRAY<CAttachment>& cEVENT::Attachments() {
  if (!m_attachments) m_attachments = std::make_unique<ARRAY<CAttachment>>();
  return *m_attachments;
}

const ARRAY<CAttachment>& cEVENT::Attachments() const {
  static const ARRAY<CAttachment> none;
  return m_attachments ? *m_attachments : none;
}

void cEVENT::SwapGraphicEventSets(int a, int b) {
  const auto n = static_cast<int>(m_sets.size());
  if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
  m_sets[static_cast<std::size_t>(a)].Swap(m_sets[static_cast<std::size_t>(b)]);
}

CGraphicEvs* cEVENT::GetGraphicEventSet(int chart) {
  return chart >= 0 && chart < GraphicEventSetCount() ? &m_sets[static_cast<std::size_t>(chart)] : nullptr;
}

const CGraphicEvs* cEVENT::GetGraphicEventSet(int chart) const {
  return chart >= 0 && chart < GraphicEventSetCount() ? &m_sets[static_cast<std::size_t>(chart)] : nullptr;
}

void cEVENT::ReserveGraphicEventSets(int count) {
  if (count > 0) m_sets.reserve(static_cast<std::size_t>(count));
}

int cEVENT::AddGraphicEventSet(KvnTypes::KVN_REPORT_TYPES kind, long index) {
  const int count = GraphicEventSetCount();
  if (count >= 2147483647) return -1;
  const auto at = static_cast<std::size_t>(index < 0 || index > count ? count : index);
  try {
    // An event holds one set per chart: the first set makes room for a few
    // rather than growing one set at a time.
    constexpr std::size_t kSetsAtOnce = 4;
    if (m_sets.capacity() == 0) m_sets.reserve(kSetsAtOnce);
    CGraphicEvs& set = *m_sets.emplace(m_sets.begin() + static_cast<std::ptrdiff_t>(at));
    set.Allocate(kind);
    set.SetParent(this);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(at);
}

int cEVENT::RemoveGraphicEventSet(int index) {
  if (index < 0 || index >= GraphicEventSetCount()) return -1;
  m_sets.erase(m_sets.begin() + index);
  return index;
}

void cEVENT::DropGraphicEventSets() { m_sets.clear(); }

void cEVENT::ResetGraphicEventSets(const CChartStack& stack) { ResetGraphicEventSets(stack, EV_NOT_USEABLE); }

void cEVENT::ResetGraphicEventSets(const CChartStack& stack, EV_USEABLE shown) {
  m_sets.clear();
  // Room for every chart's set at once: one block, which the sets then
  // fill in order without moving.
  ReserveGraphicEventSets(stack.Length());
  for (int i = 0; i < stack.Length(); ++i) m_sets.emplace_back(stack[i].GetChartType(), this, shown);
}

bool cEVENT::IsUseable(int chart) const {
  const CGraphicEvs* set = GetGraphicEventSet(chart);
  return set != nullptr && (set->GetUseable() & 1) != 0;
}

EV_USEABLE cEVENT::GetUseable(int chart) const {
  const CGraphicEvs* set = GetGraphicEventSet(chart);
  return set ? set->GetUseable() : EV_NOT_USEABLE;
}

void cEVENT::SetUseable(int chart, EV_USEABLE useable) {
  if (CGraphicEvs* set = GetGraphicEventSet(chart)) set->SetUseable(useable);
}

void cEVENT::ResetUseabilityFlags() {
  for (int i = 0; i < GraphicEventSetCount(); ++i) SetUseable(i, GetUseable(i));
}

void cEVENT::SetVisible(int chart, bool show) {
  CGraphicEvs* set = GetGraphicEventSet(chart);
  if (set == nullptr) return;
  bool shown = (set->GetUseable() & 1) != 0 && show;
  // Bar, chronology, flag and vertical chart events follow the shown state;
  // project chart events do not.
  if (set->GetReportType() == KvnTypes::KVN_RT_PROJECT_CHART) return;
  if (CGBaseEvent* gev = set->Gev()) gev->Show(shown);
}

void cEVENT::SetAutoArrange(bool on, long chart) {
  if (chart < 0 || chart >= GraphicEventSetCount()) return;
  if (CGBaseEvent* gev = m_sets[static_cast<std::size_t>(chart)].Gev()) gev->SetAutoArrange(on);
}

void cEVENT::SetAllAutoArrange(bool on) {
  for (int i = 0; i < GraphicEventSetCount(); ++i) SetAutoArrange(on, i);
}

bool cEVENT::CanAutoArrange() const {
  if (m_sets.empty()) return false;
  // Bar timelines, flag and vertical charts arrange their events.
  const CGraphicEvs& set = m_sets[0];
  switch (set.GetReportType()) {
    case KvnTypes::KVN_RT_TIMELINE:
    case KvnTypes::KVN_RT_FLAG_CHART:
    case KvnTypes::KVN_RT_VERTICAL_CHART:
      return set.Gev() != nullptr && set.Gev()->CanAutoArrange();
    default:
      return false;
  }
}

void cEVENT::GetColors(ARRAY<unsigned long>& colors) {
  for (int i = 0; i < GraphicEventSetCount(); ++i) m_sets[static_cast<std::size_t>(i)].GetColors(colors);
}

int cEVENT::SetColors(const ARRAY<unsigned long>& colors, int index) {
  for (int i = 0; i < GraphicEventSetCount(); ++i) index = m_sets[static_cast<std::size_t>(i)].SetColors(colors, index);
  return index;
}

bool cEVENT::IsAnyDirty() const {
  if (IsDirty()) return true;
  for (int i = 0; i < GraphicEventSetCount(); ++i)
    if (m_sets[static_cast<std::size_t>(i)].IsAnyDirty()) return true;
  return false;
}
