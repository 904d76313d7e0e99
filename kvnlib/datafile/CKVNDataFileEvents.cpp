// The event list: the field schema, then one event record (type 1) per
// event, in list order, as one chain whose head is header field 21. Each
// event record anchors the chains of the event's attachments, display
// settings, field values and graphic events.
#include <strings.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/EventRecordDates.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/datafile/RecordPositions.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/records/CDateField.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/records/RecordView.h"
#include "kvnlib/records/RecordsMet.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kEventType = 1;
constexpr std::uint32_t kEventHead = 21;
constexpr std::uint32_t kSchemaHead = 611;

// The heads of the sub-chains of one event record that are read with the
// event (its graphic events' heads are kept apart, for the read after).
struct EventHeads {
  std::uint32_t attachments = 0, display = 0, values = 0;
  EV_USEABLE useable = EV_IS_USEABLE;
};

struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// The two dates of an event record of the version, as fuzzy date-times.
void ReadRecordDates(const CDataRecord& r, std::uint32_t version, CFuzzyDateTime& start, CFuzzyDateTime& end) {
  if (version >= 296) {
    start = GetDateTime(r, 181);
    end = GetDateTime(r, 182);
    return;
  }
  const auto* s = r.GetValue<CDateField>(5);
  const auto* e = r.GetValue<CDateField>(6);
  if (version < 268) {
    CFuzzyDate low, high;
    if (s) low = s->m_oldDate;  // packed YYYYMMDD
    if (e) high = e->m_oldDate;
    start = CFuzzyDateTime(low);
    end = CFuzzyDateTime(high);
  } else {
    start = s ? CFuzzyDateTime(s->m_date) : CFuzzyDateTime();
    end = e ? CFuzzyDateTime(e->m_date) : CFuzzyDateTime();
  }
}

// What decides how an event takes the dates its record stores: the file's
// version and subversion, and whether the file was converted twice.
struct RecordDatesOrigin {
  std::uint32_t version;
  std::uint32_t subversion;
  bool secondConversion;
};

// Gives the event the start, end and (from version 373) duration text an
// event record stores; `datesFollow` when date-time records restore the
// user's dates later.
void GiveRecordDates(cEVENT& event, CFuzzyDateTime start, const CFuzzyDateTime& end, const std::string& duration,
                     const RecordDatesOrigin& origin, bool datesFollow) {
  const std::uint32_t version = origin.version;
  const std::uint32_t subversion = origin.subversion;
  if (datesFollow && start.GetLow() == BIGDATE::GetMaxValue() && !end.HasDate()) start = CFuzzyDateTime();
  if (version >= 373) {
    if (kvn::records::PlainRecordReads()) {
      // One by one, as the dates set at once must leave the event: the
      // instants are worked out once, when the end is set.
      event.set_start_date_before_end(start);
      event.set_duration(duration.c_str(), false, true);
      event.set_end_date(end, event.duration().IsZero());
    } else {
      CDateTimeDelta parsed;
      const bool taken = parsed.Parse(duration.c_str(), event.DurationTextUnitWithStart(start), true);
      event.SetDatesAsRead(start, taken ? &parsed : nullptr, end);
    }
    if ((version < 399 || (version == 399 && subversion < 3)) && !event.duration().IsZero() &&
        event.start_date().date.year < 0) {
      // Files of that time could store a duration that does not lead from
      // such a start to its end: then the dates decide.
      cEVENT check(event);
      check.set_duration(duration.c_str(), true, true);
      if (check.end_date() != event.user_end_date().GetLowValue()) event.set_end_date(end, true);
    }
  } else {
    event.set_start_date(start, true);
    event.set_end_date(end, true);
    if (origin.secondConversion && event.duration().IsZero()) {
      CFuzzyDateTime t(event.user_start_date());
      if (t.IsWhollyEmpty()) t = event.user_end_date();
      if (!t.HasDate()) t.SetDates(&event.user_end_date().GetLow(), nullptr);
      if (t.HasDate()) {
        event.set_start_date(t, false);
        const auto unit = t.GetLowValue().GetPrecision();
        event.set_duration(CDateTimeDelta(CBigNumber(1), unit), true);
      }
    }
  }
}

// Every category that an event names is in the list, each added once.
void EnsureEventCategories(EVENT_ARRAY& events) {
  std::set<std::string, NoCaseLess> known;
  CCategoryList& categories = events.Categories();
  for (int i = 0; i < categories.Length(); ++i) known.insert(categories[i].GetName());
  // The last few names found known, as the events spell them: most events
  // name one of a few categories, which are then found without the search
  // that ignores case.
  constexpr std::size_t kRecentNames = 4;
  std::vector<std::string> recent;
  std::size_t replaced = 0;
  for (int i = 0; i < events.Length(); ++i) {
    const char* value = events[i].Fields().GetValue(KvnTypes::EVENT_PROP_CATEGORY);
    if (!value || std::find(recent.begin(), recent.end(), value) != recent.end()) continue;
    if (recent.size() < kRecentNames)
      recent.emplace_back(value);
    else
      recent[replaced++ % kRecentNames] = value;
    if (known.count(value)) continue;
    known.insert(value);
    CAttributeID<CCategory> id = categories.AddNew(CCategory(value), -1);
    id.Release();
    CChartStack& stack = events.Charts();
    for (int c = 0; c < stack.Length(); ++c)
      if (CReportEngine* engine = stack[c].GetActiveChart(); engine && !engine->FindCategoryFill(value))
        engine->MakeCategoryFill(value);
  }
}

// Every event keeps one graphic event set per chart, of the chart's kind,
// whatever the file's display settings said: a set missing is added with
// the given shown state, a surplus one dropped, one of another kind
// replaced.
void MatchSetsToCharts(cEVENT& event, const CChartStack& stack, EV_USEABLE added = EV_IS_USEABLE) {
  const int charts = stack.Length();
  event.ReserveGraphicEventSets(charts);
  while (event.GraphicEventSetCount() > charts) event.RemoveGraphicEventSet(event.GraphicEventSetCount() - 1);
  for (int c = 0; c < charts; ++c) {
    const KvnTypes::KVN_REPORT_TYPES kind = stack[c].GetChartType();
    if (c >= event.GraphicEventSetCount()) {
      event.SetUseable(event.AddGraphicEventSet(kind, -1), added);
    } else if (event.GetGraphicEventSet(c)->GetReportType() != kind) {
      const EV_USEABLE useable = event.GetUseable(c);
      event.RemoveGraphicEventSet(c);
      event.SetUseable(event.AddGraphicEventSet(kind, c), useable);
    }
  }
}

// Gives the events from the first one on that have no graphic event sets
// yet theirs, so that a read that stops early leaves every event whole.
class SetsGuard {
 public:
  explicit SetsGuard(EVENT_ARRAY& events) : m_events(events) {}
  ~SetsGuard() {
    for (int i = m_from; i < m_events.Length(); ++i)
      if (m_events[i].GraphicEventSetCount() == 0) MatchSetsToCharts(m_events[i], m_events.Charts(), EV_NOT_USEABLE);
  }
  SetsGuard(const SetsGuard&) = delete;
  SetsGuard& operator=(const SetsGuard&) = delete;
  void Done(int from) { m_from = from; }

 private:
  EVENT_ARRAY& m_events;
  int m_from = 0;
};

}  // namespace

int CKVNDataFile::WriteEvents(EVENT_ARRAY& events) {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kEventType);
  if (!header || !record) return -1;
  std::uint32_t schemaHead = 0;
  if (int result = WriteFieldSchema(events.Schema(), schemaHead); result != 0) return result;
  SetNumber<std::uint32_t>(*header, kSchemaHead, schemaHead);

  const int count = events.Length();
  std::vector<std::uint32_t> attachments(static_cast<std::size_t>(count)), display(attachments.size()),
      values(attachments.size());
  // Progress is told every few thousand events: the parts of each event
  // first (half the step), then the event records.
  constexpr int kReportEvery = 4096;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && i % kReportEvery == 0) m_work.Step(0.5 * double(i) / count);
    const cEVENT& event = events[i];
    const auto k = static_cast<std::size_t>(i);
    if (int result = WriteAttachments(event.Attachments(), attachments[k]); result != 0) return result;
    if (int result = WriteDisplaySettings(event, display[k]); result != 0) return result;
    if (int result = WriteFieldValues(event.Fields(), values[k]); result != 0) return result;
  }
  GraphicEventHeads graphic;
  if (int result = WriteGraphicEvents(events, graphic); result != 0) return result;
  auto head = [](const std::vector<std::uint32_t>& list, std::size_t k) { return k < list.size() ? list[k] : 0u; };

  // The record's values are looked up once and set for every event.
  using Number = CNumberField<std::uint32_t>;
  auto* startValue = record->GetValue<CDateTimeField>(181);
  auto* endValue = record->GetValue<CDateTimeField>(182);
  auto* durationValue = record->GetValue<CMemoField>(660);
  constexpr std::uint32_t kNumberIds[] = {97, 192, 309, 98, 277, 295, 614, 659};
  Number* numbers[std::size(kNumberIds)] = {};
  for (std::size_t n = 0; n < std::size(kNumberIds); ++n) numbers[n] = record->GetValue<Number>(kNumberIds[n]);
  if (!startValue || !endValue || !durationValue ||
      std::any_of(std::begin(numbers), std::end(numbers), [](const Number* number) { return number == nullptr; }))
    return -1;
  record->ResetLinks();
  const BIGDATE kNoDate{};
  const BIGTIME kNoTime{};
  const bool plain = kvn::records::RecordImageWriter::Plain();
  // The duration texts are kept for the date-time records (made again
  // there when written the plain way).
  m_savedDurations = {};
  m_savedDurations.events = plain ? nullptr : &events;
  m_savedDurations.ends.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (i > 0 && i % kReportEvery == 0) m_work.Step(0.5 + 0.5 * double(i) / count);
    const cEVENT& event = events[i];
    const auto k = static_cast<std::size_t>(i);
    const tagBIGDATETIME userStart = event.user_start_date().GetLowValue();
    const tagBIGDATETIME userEnd = event.user_end_date().GetLowValue();
    const tagBIGDATETIME start = EventRecordStartDate(userStart, userEnd, event.start_date(), event.end_date());
    const tagBIGDATETIME end = EventRecordEndDate(userStart, userEnd, event.start_date(), event.end_date());
    // As a value made of the date alone would store it (no high end).
    if (plain) {
      startValue->m_value.Set(&start.date, &start.time, &kNoDate, nullptr);
      endValue->m_value.Set(&end.date, &end.time, &kNoDate, nullptr);
      durationValue->m_text = event.duration().Format(true);
    } else {
      // The record stores the values' own words alone: their
      // interpretations, made when first asked for, are not worked out
      // for every event; the text is made in the field's own storage.
      startValue->m_value.SetUninterpreted(start.date, start.time, kNoDate, kNoTime);
      endValue->m_value.SetUninterpreted(end.date, end.time, kNoDate, kNoTime);
      durationValue->m_text.clear();
      event.duration().AppendFormat(durationValue->m_text, true);
    }
    if (m_savedDurations.events) {
      m_savedDurations.texts += durationValue->m_text;
      if (m_savedDurations.texts.size() > UINT32_MAX)
        m_savedDurations = {};
      else
        m_savedDurations.ends.push_back(static_cast<std::uint32_t>(m_savedDurations.texts.size()));
    }
    numbers[0]->m_value = event.GetState();
    numbers[1]->m_value = attachments[k];
    numbers[2]->m_value = display[k];
    numbers[3]->m_value = head(graphic.bar, k);
    numbers[4]->m_value = head(graphic.flag, k);
    numbers[5]->m_value = head(graphic.chronology, k);
    numbers[6]->m_value = values[k];
    numbers[7]->m_value = head(graphic.project, k);
    std::uint32_t offset = 0;
    const int result = i == 0 ? m_pool->WriteFirst(record, &offset) : m_pool->WriteNext(record);
    if (result != 0) return result;
    if (i == 0) SetNumber<std::uint32_t>(*header, kEventHead, offset);
  }
  return 0;
}

void CKVNDataFile::SetRecordDates(cEVENT& event, const CDataRecord& r, bool datesFollow) {
  const std::uint32_t version = GetFileVersion();
  CFuzzyDateTime start, end;
  ReadRecordDates(r, version, start, end);
  const std::string duration = version >= 373 ? GetText(r, 660) : std::string();
  GiveRecordDates(event, start, end, duration, {version, GetSubversion(), m_secondConversion}, datesFollow);
}

int CKVNDataFile::ReadEvents(EVENT_ARRAY& events) {
  if (!m_pool) return -1;
  CDataRecord* header = GetHeaderRecord();
  const std::uint32_t version = GetFileVersion();
  CEventRecordDesc& schema = events.Schema();
  m_addedFields = 0;

  // 1. The field schema, with the built-in fields it lacks.
  if (header && version >= 370) {
    const int result = ReadFieldSchema(schema, GetNumber<std::uint32_t>(*header, kSchemaHead, 0));
    static const std::pair<std::uint32_t, const char*> kBuiltIn[] = {
        {8, ""}, {13, ""}, {4, "Event"}, {14, "Start"}, {15, "End"}, {16, "Duration"}, {9, "Category"}, {19, "ID"}};
    for (const auto& [uid, name] : kBuiltIn)
      if (schema.Find(uid) == schema.End()) schema.Add(CEventFieldDesc(name, uid));
    if (result != 0) return result;
  } else {
    events.BuildDefaultRecordDesc();
  }
  schema.Reset_NextFieldUid();

  // 2. The event records, one event each, with their sub-chain heads.
  std::vector<EventHeads> heads;
  GraphicEventHeads graphic;
  std::uint32_t offset = 0;
  const bool statedHead = header && version >= 261;
  if (statedHead) {
    offset = GetNumber<std::uint32_t>(*header, kEventHead, kNoChain);
    if (offset == kNoChain) return 0;
  } else {
    // Old files keep their first event records right after the header.
    offset = m_pool->GetDataStart();
  }
  // Each event record is read on its own, so that the reads of other chains
  // in between start afresh; a record met twice ends the chain.
  kvn::records::RecordsMet seen;
  const std::uint64_t most = m_pool->GetFileSize() / 16 + 1;
  // Files with field values (from version 370) have most of their event
  // records read where they lie in the read buffer (`viewed`): the event
  // takes the record's values from there. Older files' records, which
  // hold the event's texts, category and older dates, are read into the
  // record object.
  const bool viewEvents = version >= 370;
  kvn::records::RecordView eventView;
  bool viewed = false;
  auto nextEvent = [&]() -> CDataRecord* {
    if (offset == 0) return nullptr;
    if (!seen.Insert(offset) || seen.Count() > most) {
      m_pool->NoteDamage("the chain of events turns back on itself at " + std::to_string(offset));
      return nullptr;
    }
    CDataRecord* r = viewEvents ? m_pool->ReadAtViewed(offset, kEventType, eventView, viewed) : m_pool->ReadAt(offset);
    // A record of another type where a head or a link stated an event is
    // damage; an old file without events has another record at the start
    // of its data.
    if (r && r->GetType() != kEventType && (statedHead || r->m_ownOffset != m_pool->GetDataStart()))
      m_pool->NoteForeignRecord(kEventType, *r);
    if (!r || r->GetType() != kEventType) return nullptr;
    if (r->m_ownOffset != offset) seen.Insert(r->m_ownOffset);
    offset = r->m_nextLink;
    return r;
  };
  // Files with date-time records restore every event's own dates at the
  // end of the read; an event without dates is stored with the open-end
  // marker as its start, which then need not be taken first.
  const bool datesFollow = HasFooterChain(402) && m_pool->ChainHeads().count(1034) != 0;
  // When the date-time records are there, the events take their dates from
  // them alone, once the event records are read; an event they do not
  // reach takes its record's dates then (its record is read again).
  const bool datesDeferred = datesFollow && DateTimeChainHead() != 0;
  std::vector<std::uint32_t> recordOffsets;
  // Each event is appended empty, without graphic event sets, and filled
  // where it stands; its sets are made once, from its display settings. A
  // list that does not sort hands out its spare storage to be renewed; a
  // sorting one gets a copy of a blank event at its end, as it keeps the
  // order the file gives until it is sorted again. Either way every event
  // takes the blank's identity.
  const cEVENT blank(&schema);
  // The chain heads of each event record, found by their positions in the
  // record object (GetNumber answers the same, searching each by id).
  kvn::datafile::RecordPositions<7> headPositions;
  // The same fields in the view's template, by the same slots, then the
  // state, the dates and the duration text; found again for each new
  // template.
  static constexpr std::uint32_t kViewedFields[] = {614, 98, 192, 277, 295, 659, 309, 97, 181, 182, 660};
  constexpr std::size_t kStateSlot = 7, kStartSlot = 8, kEndSlot = 9, kDurationSlot = 10;
  const CDataRecordTemplate* viewLayout = nullptr;
  std::array<std::int32_t, std::size(kViewedFields)> viewAt{};
  auto chainHead = [&](const CDataRecord& r, std::size_t slot, std::uint32_t id) {
    if (viewed) return eventView.NumberOr<std::uint32_t>(viewAt[slot], 0u);
    const auto* field = headPositions.Get<CNumberField<std::uint32_t>>(r, slot, id);
    return field ? field->m_value : 0u;
  };
  // The state as GetStoredNumber gives it: 0 when the file's records do not
  // store it.
  auto state = [&](const CDataRecord& r) {
    if (!viewed) return GetStoredNumber<std::uint32_t>(r, 97, 0);
    const std::int32_t at = viewAt[kStateSlot];
    return at >= 0 && eventView.Stored(static_cast<std::size_t>(at)) ? eventView.NumberOr<std::uint32_t>(at, 0u) : 0u;
  };
  // The dates of a viewed record as SetRecordDates takes them (the view
  // reads no file before 370, whose dates are the date-time fields').
  CFuzzyDateTime viewedStart, viewedEnd;
  std::string viewedDuration;
  const RecordDatesOrigin origin{version, GetSubversion(), m_secondConversion};
  auto setViewedDates = [&](cEVENT& event) {
    eventView.DateTimeOr(viewAt[kStartSlot], viewedStart);
    eventView.DateTimeOr(viewAt[kEndSlot], viewedEnd);
    const std::int32_t at = viewAt[kDurationSlot];
    if (version >= 373 && at >= 0 && eventView.Holds<CMemoField>(static_cast<std::size_t>(at)))
      viewedDuration.assign(eventView.Text(static_cast<std::size_t>(at)));
    else
      viewedDuration.clear();
    GiveRecordDates(event, viewedStart, viewedEnd, viewedDuration, origin, datesFollow);
  };
  const int base = events.Length();
  SetsGuard guard(events);
  guard.Done(base);
  // Progress by the place of the records in the file, every few thousand.
  const double fileSize = double(std::max<std::uint64_t>(m_pool->GetFileSize(), 1));
  std::uint32_t sinceReport = 0;
  for (std::uint32_t at = offset; CDataRecord* r = nextEvent(); at = offset) {
    if (++sinceReport == 4096) {
      sinceReport = 0;
      m_work.Step(double(at) / fileSize);
    }
    // The list grows by blocks in proportion to its length: a long file
    // needs few, and few spare events wait behind the last.
    if (events.Length() >= events.MemAllocated())
      events.Reserve(std::clamp(events.Length() / 32, 64, 4096));
    cEVENT* appended = events.BeginAppend();
    if (appended) {
      appended->TakeIdentity(blank);
    } else {
      const long added = events.AppendAsIs(blank);
      if (added < 0) return -1;
      appended = &events[static_cast<int>(added)];
    }
    cEVENT& event = *appended;
    if (viewed && eventView.Layout() != viewLayout) {
      viewLayout = eventView.Layout();
      std::copy_n(eventView.Positions(kViewedFields), viewAt.size(), viewAt.begin());
    }
    if (datesDeferred)
      recordOffsets.push_back(at);
    else if (viewed)
      setViewedDates(event);
    else
      SetRecordDates(event, *r, datesFollow);
    EventHeads h;
    std::uint32_t bar = 0, flag = 0, chronology = 0, project = 0;
    if (version < 370) {
      for (std::uint32_t field = 1; field <= 4; ++field)
        event.Set(static_cast<int>(field + 3), GetText(*r, field).c_str());
      std::string category;
      if (version == 369) {
        category = GetText(*r, 610);
      } else if (version >= 266) {
        CAttributeID<CCategory> id = m_categoryMap.Get(GetNumber<std::int32_t>(*r, 74, -1));
        if (const CCategory* named = id.Get()) category = named->GetName();
      }
      if (version >= 266) event.Set(KvnTypes::EVENT_PROP_CATEGORY, category.c_str());
    } else {
      h.values = chainHead(*r, 0, 614);
    }
    if (version >= 271) {
      event.SetState(state(*r));
      h.useable = (event.GetState() & cEVENT::kStateShown) ? EV_IS_USEABLE : EV_NOT_USEABLE;
    }
    if (version >= 272) bar = chainHead(*r, 1, 98);
    if (version >= 305) h.attachments = chainHead(*r, 2, 192);
    if (version >= 329) flag = chainHead(*r, 3, 277);
    if (version >= 337) chronology = chainHead(*r, 4, 295);
    if (version >= 372) project = chainHead(*r, 5, 659);
    if (version >= 339) h.display = chainHead(*r, 6, 309);
    heads.push_back(h);
    graphic.bar.push_back(bar);
    graphic.flag.push_back(flag);
    graphic.chronology.push_back(chronology);
    graphic.project.push_back(project);
    // The interpreted dates are made again when first asked for: a list of
    // many events keeps only the values read.
    event.DropDateInterpretations();
  }
  // The offsets met and the view are needed only while the chain is
  // walked, and the lists of heads are cut to their length before the
  // events grow further.
  seen = kvn::records::RecordsMet();
  eventView = kvn::records::RecordView();
  heads.shrink_to_fit();
  for (std::vector<std::uint32_t>* list : {&graphic.bar, &graphic.flag, &graphic.chronology, &graphic.project})
    list->shrink_to_fit();
  if (datesDeferred) {
    m_dateTimesRead = true;
    const int given = ApplyEventDateTimes(events);
    for (int i = std::max(given, base); i < events.Length(); ++i) {
      const auto k = static_cast<std::size_t>(i - base);
      CDataRecord* r = k < recordOffsets.size() ? m_pool->ReadAt(recordOffsets[k]) : nullptr;
      if (!r || r->GetType() != kEventType) return -1;
      SetRecordDates(events[i], *r, datesFollow);
      events[i].DropDateInterpretations();
    }
    std::vector<std::uint32_t>().swap(recordOffsets);
  }

  // 3. What the sub-chains hold, event by event (the plain way, as a test
  // compares, with each display setting read into a set of its own).
  const bool plainReads = kvn::records::PlainRecordReads();
  for (int i = base; i < events.Length() && static_cast<std::size_t>(i - base) < heads.size(); ++i) {
    cEVENT& event = events[i];
    const EventHeads& h = heads[static_cast<std::size_t>(i - base)];
    if (version >= 339 && !plainReads) {
      // The event's sets made once, matched to the charts and shown; the
      // records then give their states.
      event.ResetGraphicEventSets(events.Charts(), EV_IS_USEABLE);
      if (int result = ReadDisplaySettings(event, h.display, true); result != 0) return result;
    } else if (version >= 339) {
      event.ReserveGraphicEventSets(events.Charts().Length());
      if (int result = ReadDisplaySettings(event, h.display); result != 0) return result;
      MatchSetsToCharts(event, events.Charts());
    } else {
      // One set per chart, shown as the event's state says (files before
      // 271: not shown).
      MatchSetsToCharts(event, events.Charts(), version >= 271 ? h.useable : EV_NOT_USEABLE);
    }
    guard.Done(i + 1);
    if (version >= 305) {
      if (h.attachments == 0) {
        event.DropAttachments();
      } else if (int result = ReadAttachments(event.Attachments(), h.attachments); result != 0) {
        return result;
      }
    }
    if (version >= 370)
      if (int result = ReadFieldValues(event.Fields(), h.values); result != 0) return result;
  }
  std::vector<EventHeads>().swap(heads);
  EnsureEventCategories(events);
  return ReadGraphicEvents(events, graphic);
}
