// An open parses each event's duration text once per distinct text and
// unit. Over a table of a few hundred events of varied start and end
// precisions (years, months, days, times, no end, no start) and duration
// texts (words of every unit, bare numbers, signs, spacing, texts that do
// not parse, empty ones), with the parses kept across the whole table,
// every event gets the duration, and the answer, its own parse gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kvnlib/datafile/DurationTexts.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "testsupport/LibraryFixture.h"

namespace {

class DurationTextsTest : public kvn::test::LibraryFixture {
 protected:
  CEventRecordDesc schema_;

  // Dates of the precision picked by `kind`: year, month, day, day and time.
  static CFuzzyDateTime DurationTestDate(int kind, std::int64_t year) {
    BIGDATE d(year, static_cast<std::uint8_t>(kind >= 1 ? 3 : 0), static_cast<std::uint8_t>(kind >= 2 ? 17 : 0));
    if (kind < 3) return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
    BIGTIME t;
    t.Set(10, 31, 0, 0);
    return CFuzzyDateTime(&d, &t, nullptr, nullptr);
  }

  // Everything the event shows of its duration.
  static std::string DurationTestShown(const cEVENT& e) {
    std::string shown = e.duration().Format(true) + '|' + std::to_string(e.duration().IsZero());
    for (int u = DTU_YEARS; u <= DTU_SECONDS; ++u)
      shown += ' ' + std::to_string(e.duration().Has(u)) + ':' + std::to_string(e.duration().Get(u).Trunc());
    return shown;
  }
};

TEST_F(DurationTextsTest, KeptParsesGiveEveryEventWhatItsOwnParseGives) {
  const std::vector<std::string> texts = {
      "", "3 days", "3 Days", "  3 days  ", "1 year 4 months 14 days", "2 weeks", "5 hours 30 minutes", "45 seconds",
      "-2 days", "7", "0", "12.5 days", "1 quarter", "1 y", "3 d 4 h", "days", "three days", "3 days and", "3 parsecs",
      "--1 day", "1 year -2 months", "99999999999 years", "\t8 minutes", "1 decade",
      // Longer than the texts kept, parsed every time.
      "1 year 2 months 3 days 4 hours 5 minutes 6 seconds 1 year 2 months 3 days 4 hours",
      "1 year 2 months 3 days 4 hours 5 minutes 6 seconds 1 year 2 months 3 days 4 hours x"};
  kvn::datafile::DurationTexts kept;
  int parsed = 0, refused = 0, events = 0;
  for (int i = 0; i < 360; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i * 7 + i / 24) % texts.size()];
    cEVENT plain(&schema_);
    cEVENT fast(&schema_);
    const int startKind = i % 5;  // 4: no start
    const int endKind = (i / 5) % 6;  // 4 and 5: no end
    for (cEVENT* e : {&plain, &fast}) {
      if (startKind < 4) e->set_start_date(DurationTestDate(startKind, 1900 + i), false);
      if (endKind < 4) e->set_end_date(DurationTestDate(endKind, 1901 + i + i % 3), false);
      // An earlier duration the new text replaces, or not.
      if (i % 3 == 0) e->set_duration("9 days", false, true);
    }
    ASSERT_EQ(plain.DurationTextUnit(), fast.DurationTextUnit());
    const bool plainAnswer = plain.set_duration(text.c_str(), false, true);
    const bool fastAnswer = kept.SetDuration(fast, text.c_str());
    EXPECT_EQ(fastAnswer, plainAnswer) << i << " '" << text << "'";
    EXPECT_EQ(DurationTestShown(fast), DurationTestShown(plain)) << i << " '" << text << "'";
    EXPECT_TRUE(fast.duration() == plain.duration()) << i;
    EXPECT_EQ(fast.user_start_date().GetLow(), plain.user_start_date().GetLow()) << i;
    EXPECT_EQ(fast.user_end_date().GetLow(), plain.user_end_date().GetLow()) << i;
    (plainAnswer ? parsed : refused) += 1;
    ++events;
  }
  // Both answers come up often, and texts repeat under several units.
  EXPECT_EQ(events, 360);
  EXPECT_GT(parsed, 100);
  EXPECT_GT(refused, 30);
}

// A text's parse is what the delta's own parse makes of it, for every
// default unit (and units outside the range, which are parsed every time);
// a text met again under the same unit gives the parse kept.
TEST_F(DurationTextsTest, ParsesAreTheDeltasOwnUnderEveryUnit) {
  const char* texts[] = {"", "7", "3 days", "1 year 4 months 14 days", "-2 days", "1.5 weeks", "three days", nullptr,
                         "1 year 2 months 3 days 4 hours 5 minutes 6 seconds 1 year 2 months 3 days 4 hours"};
  kvn::datafile::DurationTexts kept;
  for (int round = 0; round < 2; ++round)
    for (int u = -1; u <= DATETIME_UNIT_COUNT; ++u)
      for (const char* text : texts) {
        const auto unit = static_cast<DATETIME_UNIT_TYPES>(u);
        const std::string what = std::to_string(u) + " '" + (text ? text : "(null)") + "'";
        CDateTimeDelta own;
        const bool parses = text != nullptr && own.Parse(text, unit, true);
        const CDateTimeDelta* found = kept.Parse(text, unit);
        ASSERT_EQ(found != nullptr, parses) << what;
        if (!found) continue;
        EXPECT_EQ(found->Format(true), own.Format(true)) << what;
        for (int k = DTU_YEARS; k <= DTU_SECONDS; ++k) {
          EXPECT_EQ(found->Has(k), own.Has(k)) << what;
          EXPECT_EQ(found->Get(k).Trunc(), own.Get(k).Trunc()) << what;
          EXPECT_EQ(found->Get(k).GetFraction(), own.Get(k).GetFraction()) << what;
        }
        const CDateTimeDelta copy = *found;
        EXPECT_EQ(kept.Parse(text, unit), found) << what;  // kept, or parsed again alike
        EXPECT_TRUE(copy == *kept.Parse(text, unit)) << what;
      }
}

TEST_F(DurationTextsTest, ABareNumberCountsInTheUnitOfEachEvent) {
  kvn::datafile::DurationTexts kept;
  cEVENT years(&schema_);
  years.set_start_date(DurationTestDate(0, 1900), false);
  cEVENT days(&schema_);
  days.set_start_date(DurationTestDate(2, 1900), false);
  ASSERT_NE(years.DurationTextUnit(), days.DurationTextUnit());
  ASSERT_TRUE(kept.SetDuration(years, "7"));
  ASSERT_TRUE(kept.SetDuration(days, "7"));
  EXPECT_TRUE(years.duration().Has(years.DurationTextUnit()));
  EXPECT_TRUE(days.duration().Has(days.DurationTextUnit()));
  EXPECT_FALSE(days.duration() == years.duration());
}

}  // namespace
