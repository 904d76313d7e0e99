#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"

// Dates set from texts as the importers set them (parsed, then the duration
// and instants worked out once) against the same texts through the date
// setters, which work everything out after each end.
namespace {

using EventDateTexts = EventTest;

// Start and end texts of every precision: far before the common era to
// recent, years alone to seconds, times with and without a date, empties.
std::vector<std::string> DateTexts() {
  std::vector<std::string> texts = {""};
  const char* const years[] = {"4004 BC", "490 BC", "1 BC", "1", "33", "1066", "1600", "1865", "1900", "2000",
                               "2024", "2100"};
  const char* const days[] = {"1 Jan", "28 Feb", "29 Feb", "1 Mar", "31 Dec", "15 Jun"};
  const char* const months[] = {"Jan", "Feb", "Jun", "Dec"};
  const char* const times[] = {"12:00 AM", "10:30 AM", "11:59 PM", "3:15:45 PM"};
  for (std::size_t y = 0; y < std::size(years); ++y) {
    texts.emplace_back(years[y]);
    texts.push_back(std::string(months[y % std::size(months)]) + " " + years[y]);
    texts.push_back(std::string(days[y % std::size(days)]) + " " + years[y]);
    texts.push_back(std::string(days[(y + 3) % std::size(days)]) + " " + years[y] + " " + times[y % std::size(times)]);
  }
  for (const char* time : times) texts.emplace_back(time);
  texts.emplace_back("not a date");
  return texts;
}

void ExpectSameDates(const cEVENT& byTexts, const cEVENT& bySetters, const std::string& what) {
  EXPECT_TRUE(byTexts.user_start_date() == bySetters.user_start_date()) << what;
  EXPECT_TRUE(byTexts.user_end_date() == bySetters.user_end_date()) << what;
  EXPECT_TRUE(byTexts.start_date() == bySetters.start_date()) << what;
  EXPECT_TRUE(byTexts.end_date() == bySetters.end_date()) << what;
  EXPECT_TRUE(byTexts.duration() == bySetters.duration()) << what;
  EXPECT_EQ(byTexts.duration().Format(false), bySetters.duration().Format(false)) << what;
  EXPECT_EQ(byTexts.GetMaxUserPrecision(false), bySetters.GetMaxUserPrecision(false)) << what;
}

TEST_F(EventDateTexts, ImportedDatesEqualTheSettersDates) {
  const std::vector<std::string> texts = DateTexts();
  int compared = 0, spans = 0, backwards = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Every start with a spread of ends: near, far, before and after it,
    // and the same form one and two years back.
    for (std::size_t step : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{13},
                             std::size_t{29}, texts.size() - 1 - i, texts.size() - 4, texts.size() - 8}) {
      const std::string& start = texts[i];
      const std::string& end = texts[(i + step) % texts.size()];
      cEVENT byTexts(&schema_);
      const bool startTaken = byTexts.Set(KvnTypes::EVENT_PROP_START, start.c_str());
      const bool endTaken = byTexts.Set(KvnTypes::EVENT_PROP_END, end.c_str());
      cEVENT bySetters(&schema_);
      EXPECT_EQ(startTaken, bySetters.set_start_date(start.c_str(), true));
      EXPECT_EQ(endTaken, bySetters.set_end_date(end.c_str(), true));
      ExpectSameDates(byTexts, bySetters, "'" + start + "' to '" + end + "'");

      // Both ends in one row, the end first.
      cEVENT byRow(&schema_);
      ARRAY<int> ids;
      ids.Insert(KvnTypes::EVENT_PROP_END, -1);
      ids.Insert(KvnTypes::EVENT_PROP_START, -1);
      std::vector<std::string> row = {end, start};
      byRow.SetTexts(ids, row, nullptr);
      ExpectSameDates(byRow, bySetters, "row '" + start + "' to '" + end + "'");

      ++compared;
      if (!bySetters.duration().IsZero()) ++spans;
      if (bySetters.HasNegativeDuration()) ++backwards;
    }
  }
  EXPECT_GT(compared, 300);
  // The table reaches durations both ways, not only empty ones.
  EXPECT_GT(spans, 100);
  EXPECT_GT(backwards, 30);
}

// The finest entered unit, worked out without the inferred copies, against
// the inferred copies' own precisions.
TEST_F(EventDateTexts, MaxUserPrecisionEqualsTheInferredEnds) {
  const std::vector<std::string> texts = DateTexts();
  int withDate = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t step : {std::size_t{0}, std::size_t{3}, std::size_t{7}, std::size_t{31}}) {
      cEVENT e(&schema_);
      e.set_start_date(texts[i].c_str(), true);
      e.set_end_date(texts[(i + step) % texts.size()].c_str(), true);
      const CFuzzyDateTime s = e.infered_user_start_date();
      const CFuzzyDateTime t = e.infered_user_end_date();
      const DATETIME_UNIT_TYPES ps = s.GetLowValue().GetPrecision();
      const DATETIME_UNIT_TYPES pt = t.GetLowValue().GetPrecision();
      const std::string what = texts[i] + " / " + texts[(i + step) % texts.size()];
      EXPECT_EQ(e.GetMaxUserPrecision(false), ps > pt ? ps : pt) << what;
      EXPECT_EQ(e.GetMaxUserPrecision(true), s.HasDate() ? ps : (ps > pt ? ps : pt)) << what;
      if (s.HasDate()) ++withDate;
    }
  }
  EXPECT_GT(withDate, 100);
}

}  // namespace
