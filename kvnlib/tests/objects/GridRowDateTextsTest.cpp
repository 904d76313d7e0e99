// The date texts a table's rows share: a row's texts taken with the kept
// date texts are those the row makes on its own, for dates whole and
// partial, with times and ranges, in several formats (the library's with
// its times among them), relative to several references and units, and
// down to several finest units, one store serving them all in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/foundation/DateUnits.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGGridRowDateTexts.h"
#include "testsupport/LibraryFixture.h"

namespace {

class GridRowDateTexts : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    const std::pair<const char*, std::uint32_t> fields[] = {{"Event", 4}, {"Start", 14}, {"End", 15}};
    for (const auto& [name, id] : fields) {
      std::unique_ptr<CEventFieldDesc> f(CEventFieldDesc::Create(name, id));
      schema_.Add(*f);
    }
  }

  // The i-th of a pool of dates: whole days, months and years alone,
  // times of day to the hour and to the second, ranges within a month,
  // across years and within a day, early and late years. Each odd date
  // is its even neighbour with one part changed (a time, a second, the
  // range's end), so that a store telling dates apart by too few of
  // their parts answers wrongly.
  static CFuzzyDateTime PoolDate(int i) {
    const int b = i / 2, twin = i % 2;
    const std::int64_t year = (b % 9 == 0) ? 1066 + b : 1990 + (b * 7) % 45;
    const auto month = static_cast<std::uint8_t>(1 + (b * 5) % 12);
    const auto day = static_cast<std::uint8_t>(1 + (b * 3) % 27);
    BIGDATE d(year, month, day);
    BIGTIME t;
    switch (b % 8) {
      case 0:
        // The twin is the same day half an hour after midnight.
        if (twin != 0) t.Set(0, 30, 0, 0);
        return CFuzzyDateTime(&d, twin != 0 ? &t : nullptr, nullptr, nullptr);
      case 1: {
        BIGDATE m(year, month, static_cast<std::uint8_t>(twin != 0 ? 1 : 0));
        return CFuzzyDateTime(&m, nullptr, nullptr, nullptr);
      }
      case 2: {
        BIGDATE y(year + twin, 0, 0);
        return CFuzzyDateTime(&y, nullptr, nullptr, nullptr);
      }
      case 3:
        t.Set(b % 23 + twin, 0, 0, 0);
        return CFuzzyDateTime(&d, &t, nullptr, nullptr);
      case 4:
        t.Set(b % 24, (b * 7) % 60, (b * 13) % 59 + twin, 0);
        return CFuzzyDateTime(&d, &t, nullptr, nullptr);
      case 5: {
        BIGDATE low(year, month, 1), high(year, month, static_cast<std::uint8_t>(20 + twin));
        return CFuzzyDateTime(&low, nullptr, &high, nullptr);
      }
      case 6: {
        BIGDATE low(year, 0, 0), high(year + 1 + b % 3 + twin, 0, 0);
        return CFuzzyDateTime(&low, nullptr, &high, nullptr);
      }
      default: {
        BIGTIME lowTime, highTime;
        lowTime.Set(8, 30, 0, 0);
        highTime.Set(17, b % 59 + twin, 0, 0);
        return CFuzzyDateTime(&d, &lowTime, &d, &highTime);
      }
    }
  }

  CEventRecordDesc schema_;
};

TEST_F(GridRowDateTexts, KeptTextsAreTheRowsOwn) {
  const std::vector<GGridColumn> columns = {{GGridColumn::kRowNumberId, "#", 0.5, 1, 0},
                                            {4, "Event", 3.0, 1, 0},
                                            {GGridColumn::kStartId, "Start", 2.0, 1, 0},
                                            {GGridColumn::kEndId, "End", 2.0, 1, 0}};
  // 360 events over a pool of 90 dates: most dates are shown by several
  // rows, as starts and as ends; every seventh event has no end.
  constexpr int kEvents = 360, kPool = 90;
  std::vector<std::unique_ptr<cEVENT>> events;
  for (int i = 0; i < kEvents; ++i) {
    auto e = std::make_unique<cEVENT>(&schema_);
    e->Set(4, ("Event " + std::to_string(i)).c_str());
    const CFuzzyDateTime start = PoolDate((i * 37) % kPool);
    e->set_start_date(start, true);
    if (i % 7 != 0) {
      // An end at or after the start: a later date of the pool, or the
      // start's own range.
      const CFuzzyDateTime end = PoolDate((i * 37 + 1 + i % 5) % kPool);
      e->set_end_date(end > start ? end : start, true);
    }
    events.push_back(std::move(e));
  }
  BIGDATE early(1950, 1, 1), late(2010, 6, 15);
  const tagBIGDATETIME first(early, BIGTIME()), second(late, BIGTIME());
  struct Settings {
    const char* name;
    const char* format;
    bool relative;
    const tagBIGDATETIME* reference;
    int unit;
    int resolution;
  };
  // The library's date and time templates, as a chart without a format of
  // its own shows them.
  const std::string twelveHour = GetDllDateTimeFormat(false);
  const std::string twentyFourHour = GetDllDateTimeFormat(true);
  const Settings settings[] = {
      {"days", "%d( )%b( )%Y( )%e", false, nullptr, DTU_NONE, DTU_DAYS},
      {"minutes", "%d( )%b( )%Y( )%e", false, nullptr, DTU_NONE, DTU_MINUTES},
      {"library, minutes", twelveHour.c_str(), false, nullptr, DTU_NONE, DTU_MINUTES},
      {"library, seconds", twelveHour.c_str(), false, nullptr, DTU_NONE, DTU_SECONDS},
      {"library, 24 hours", twentyFourHour.c_str(), false, nullptr, DTU_NONE, DTU_SECONDS},
      {"times", "%d.%m.%Y %H(:)%M(:)%S", false, nullptr, DTU_NONE, DTU_SECONDS},
      {"numeric", "%d.%m.%Y", false, nullptr, DTU_NONE, DTU_DAYS},
      {"years", "%Y", false, nullptr, DTU_NONE, DTU_YEARS},
      {"relative days", "%d( )%b( )%Y( )%e", true, &first, DTU_DAYS, DTU_DAYS},
      {"relative months", "%d( )%b( )%Y( )%e", true, &first, DTU_MONTHS, DTU_DAYS},
      {"relative later", "%d( )%b( )%Y( )%e", true, &second, DTU_DAYS, DTU_DAYS},
      {"relative without a reference", "%d( )%b( )%Y( )%e", true, nullptr, DTU_DAYS, DTU_DAYS},
      // Back to the first settings: what was kept for the others is not
      // taken.
      {"days again", "%d( )%b( )%Y( )%e", false, nullptr, DTU_NONE, DTU_DAYS},
  };
  // Each kind of pool date has twins that some settings show differently:
  // a store that confused them would answer wrongly above.
  bool twinsTold[8] = {};
  kvn::objects::RowDateTexts kept;
  for (const Settings& s : settings) {
    SCOPED_TRACE(s.name);
    CGGridRow row;
    row.SetDateFormat(s.format);
    int shown = 0;
    for (int i = 0; i < kEvents; ++i) {
      const cEVENT& e = *events[static_cast<std::size_t>(i)];
      const auto plain = row.Texts(columns, e, i + 1, s.relative, s.reference, s.unit, s.resolution);
      const auto taken = row.Texts(columns, e, i + 1, s.relative, s.reference, s.unit, s.resolution, &kept);
      ASSERT_EQ(taken, plain) << "event " << i;
      shown += !plain[2].empty();
    }
    for (int b = 0; 2 * b + 1 < kPool; ++b) {
      cEVENT even(&schema_), odd(&schema_);
      even.set_start_date(PoolDate(2 * b), true);
      odd.set_start_date(PoolDate(2 * b + 1), true);
      const auto a = row.Texts(columns, even, 1, s.relative, s.reference, s.unit, s.resolution);
      const auto c = row.Texts(columns, odd, 1, s.relative, s.reference, s.unit, s.resolution);
      if (a[2] != c[2]) twinsTold[b % 8] = true;
    }
    // The rows showed dates, and the store kept each distinct one once.
    EXPECT_GT(shown, kEvents / 2);
    EXPECT_GT(kept.Size(), 0u);
    EXPECT_LE(kept.Size(), static_cast<std::size_t>(2 * kPool));
  }
  for (int kind = 0; kind < 8; ++kind) EXPECT_TRUE(twinsTold[kind]) << "kind " << kind;
}

}  // namespace
