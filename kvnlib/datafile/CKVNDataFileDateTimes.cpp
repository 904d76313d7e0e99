// The user's start, end and duration of every event as entered (record
// type 1034): one record per event in list order, the chain head in the
// footer map. They restore exactly what the event records can only
// approximate.
#include <string>
#include <string_view>
#include <utility>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/DurationTexts.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/datafile/RecordPositions.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/records/RecordImageWriter.h"
#include "kvnlib/records/RecordView.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kDateTimeType = 1034;
constexpr std::uint32_t kDateTimeVersion = 402;

}  // namespace

int CKVNDataFile::WriteEventDateTimes(const EVENT_ARRAY& events) {
  CDataRecord* record = GetWorkingRecord(kDateTimeType);
  if (!record) return -1;
  if (!HasFooterChain(kDateTimeVersion)) return 0;
  // The record's values are looked up once and set for every event.
  auto* start = record->GetValue<CDateTimeField>(181);
  auto* end = record->GetValue<CDateTimeField>(182);
  auto* duration = record->GetValue<CMemoField>(660);
  if (!start || !end || !duration) return -1;
  record->ResetLinks();
  std::uint32_t first = 0;
  // The texts the event records stored, when they were written for these
  // events in this save.
  SavedDurations saved = std::move(m_savedDurations);
  m_savedDurations = {};
  const bool kept = saved.events == &events && saved.ends.size() == static_cast<std::size_t>(events.Length());
  const bool plain = kvn::records::RecordImageWriter::Plain();
  for (int i = 0; i < events.Length(); ++i) {
    const cEVENT& event = events[i];
    // The stored dates and times only, without copying the values'
    // interpretations; the record stores nothing else of them, so none is
    // worked out but the plain way.
    const CFuzzyDateTime& userStart = event.user_start_date();
    const CFuzzyDateTime& userEnd = event.user_end_date();
    if (plain) {
      start->m_value.Set(&userStart.GetLow(), &userStart.GetLowTime(), &userStart.GetHigh(),
                         &userStart.GetHighTime());
      end->m_value.Set(&userEnd.GetLow(), &userEnd.GetLowTime(), &userEnd.GetHigh(), &userEnd.GetHighTime());
    } else {
      start->m_value.SetUninterpreted(userStart.GetLow(), userStart.GetLowTime(), userStart.GetHigh(),
                                      userStart.GetHighTime());
      end->m_value.SetUninterpreted(userEnd.GetLow(), userEnd.GetLowTime(), userEnd.GetHigh(), userEnd.GetHighTime());
    }
    if (kept) {
      const std::uint32_t from = i == 0 ? 0 : saved.ends[static_cast<std::size_t>(i) - 1];
      duration->m_text.assign(saved.texts, from, saved.ends[static_cast<std::size_t>(i)] - from);
    } else {
      duration->m_text = event.duration().Format(true);
    }
    const int result = first == 0 ? m_pool->WriteFirst(record, &first) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  m_pool->ChainHead(kDateTimeType) = first;
  return 0;
}

std::uint32_t CKVNDataFile::DateTimeChainHead() const {
  if (!m_pool || !HasFooterChain(kDateTimeVersion)) return 0;
  const auto& heads = m_pool->ChainHeads();
  const auto found = heads.find(kDateTimeType);
  if (found == heads.end() || found->second == kNoChain) return 0;
  return found->second;
}

int CKVNDataFile::ApplyEventDateTimes(EVENT_ARRAY& events) {
  const std::uint32_t head = DateTimeChainHead();
  if (head == 0) return 0;
  int k = 0;
  const CFuzzyDateTime none;
  // The record's values, found by their positions in the record object.
  kvn::datafile::RecordPositions<3> values;
  // The dates are handed to the event from the record's values, without a
  // copy between.
  auto dateOf = [&](const CDataRecord& r, std::size_t slot, std::uint32_t id) -> const CFuzzyDateTime& {
    const auto* field = values.Get<CDateTimeField>(r, slot, id);
    return field ? field->m_value : none;
  };
  DurationTexts durations;
  // One record's start, duration text and end, given to the next event.
  // Records beyond the last event have no event to give their dates to:
  // they are passed over.
  auto give = [&](const CFuzzyDateTime& start, const char* duration, const CFuzzyDateTime& end) {
    if (k >= events.Length()) return false;
    cEVENT& event = events[k++];
    if (kvn::records::PlainRecordReads()) {
      // One by one, as the dates set at once must leave the event: the
      // instants are worked out once, when the end is set, and a list of
      // many events keeps only the values read.
      event.set_start_date_before_end(start);
      durations.SetDuration(event, duration);
      event.set_end_date(end, event.duration().IsZero());
      event.DropDateInterpretations();
    } else {
      event.SetDatesAsRead(start, durations.Parse(duration, event.DurationTextUnitWithStart(start)), end);
    }
    return true;
  };
  // Most records are read where they lie in the read buffer: their values
  // are decoded from there into values kept for the whole read.
  kvn::records::RecordView view;
  const CDataRecordTemplate* layout = nullptr;
  std::int32_t startAt = -1, endAt = -1, durationAt = -1;
  CFuzzyDateTime start, end;
  std::string duration;
  auto viewed = [&](const CDataRecord&, const kvn::records::RecordView& v) {
    if (layout != v.Layout()) {
      layout = v.Layout();
      static constexpr std::uint32_t kFields[] = {181, 182, 660};
      const std::int32_t* at = view.Positions(kFields);
      startAt = at[0];
      endAt = at[1];
      durationAt = at[2];
    }
    v.DateTimeOr(startAt, start);
    v.DateTimeOr(endAt, end);
    const auto textAt = static_cast<std::size_t>(durationAt);
    duration.assign(durationAt >= 0 && v.Holds<CMemoField>(textAt) ? v.Text(textAt) : std::string_view());
    return give(start, duration.c_str(), end);
  };
  // The others are read into the record object.
  auto read = [&](CDataRecord& r) {
    const auto* text = values.Get<CMemoField>(r, 2, 660);
    return give(dateOf(r, 0, 181), text ? text->m_text.c_str() : "", dateOf(r, 1, 182));
  };
  m_pool->ForEachInChainViewed(head, kDateTimeType, view, viewed, read);
  return k;
}

int CKVNDataFile::ReadEventDateTimes(EVENT_ARRAY& events) {
  if (m_dateTimesRead) return 0;
  ApplyEventDateTimes(events);
  return 0;
}
