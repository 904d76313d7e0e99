/*
 * Gives event tests a ready field schema and short builders for dates, times and durations. SetUp
 * fills schema_ before each test body, and tests pass its address to the events they build. The
 * static builders keep no state, and Text turns a date and time back into a fixed layout for
 * comparison.
 */
#pragma once
// Events tests run on the library fixture (the fixed English (United
// States) locale, day-month-year, "BC"/"AD", the 12-hour clock, today 15
// June 2024, fresh pools and journal) with the default field schema.
#include <memory>
#include <string>

#include "JournalFixture.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"

class EventTest : public JournalTest {
 protected:
  void SetUp() override {
    JournalTest::SetUp();
    const std::pair<const char*, std::uint32_t> defaults[] = {
        {"", 8},         {"", 13},     {"Event", 4}, {"Start", 14},  {"End", 15}, {"Duration", 16},
        {"Category", 9}, {"Place", 5}, {"Notes", 6}, {"Source", 7}, {"ID", 19}};
    for (const auto& [name, id] : defaults) {
      // The descriptor is destroyed at the end of each pass, so Add must not hold on to its
      // address.
      std::unique_ptr<CEventFieldDesc> f(CEventFieldDesc::Create(name, id));
      schema_.Add(*f);
    }
  }

  static CFuzzyDateTime Date(std::int64_t year, int month = 0, int day = 0) {
    BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
    return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
  }
  static CFuzzyDateTime DateTime(std::int64_t year, int month, int day, int hour, int minute) {
    BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
    BIGTIME t;
    // Hour and minute go in one higher than the clock shows, and Text takes the one off again:
    // 10:30 is set as 11 and 31.
    t.Set(hour + 1, minute + 1, 0, 0);
    return CFuzzyDateTime(&d, &t, nullptr, nullptr);
  }
  static CFuzzyDateTime TimeOnly(int hour, int minute) {
    BIGTIME t;
    t.Set(hour + 1, minute + 1, 0, 0);
    return CFuzzyDateTime(nullptr, &t, nullptr, nullptr);
  }
  static CDateTimeDelta Delta(long long count, DATETIME_UNIT_TYPES unit) {
    return CDateTimeDelta(CBigNumber(static_cast<std::int64_t>(count)), unit);
  }
  static std::string Text(const tagBIGDATETIME& v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(v.date.year),
                  v.date.month, v.date.day, v.time.GetHour() - 1, v.time.GetMinute() - 1, v.time.GetSecond() - 1);
    return buf;
  }

  CEventRecordDesc schema_;
};
