#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"

// A row's texts set with the caller's word that none holds a tab (no tab
// is looked for) against the same texts set with the tabs looked for.
namespace {

using EventTabFreeTexts = EventTest;

// Texts without a tab: empty, spaces alone, spaces at either end or both,
// inner runs of spaces, long and short, non-ASCII.
std::vector<std::string> TabFreeTexts() {
  std::vector<std::string> texts = {"", " ", "   ", "a", " a", "a ", " a ", "  two  words  ", "Politics",
                                    "Place 12", "\xC3\x89" "conomie ", " Notes with \"quotes\", commas\nand more ",
                                    std::string(40, 'x') + " ", " " + std::string(300, 'y')};
  const char* const dates[] = {"1066", " 1066", "12 Jan 1999 ", "  Mar 2001  ", "490 BC", " 3:15:45 PM", "not a date",
                               "29 Feb 2023", " 1 Jan 2000 10:30 AM "};
  for (const char* date : dates) texts.emplace_back(date);
  const char* const durations[] = {"3 days", " 2 yrs ", "1.5 weeks", "-4 hours", "  ", "many"};
  for (const char* duration : durations) texts.emplace_back(duration);
  return texts;
}

TEST_F(EventTabFreeTexts, SetAsWhenTabsAreLookedFor) {
  const std::vector<std::string> texts = TabFreeTexts();
  const int columns[] = {KvnTypes::EVENT_PROP_TITLE,    KvnTypes::EVENT_PROP_START, KvnTypes::EVENT_PROP_END,
                         KvnTypes::EVENT_PROP_CATEGORY, KvnTypes::EVENT_PROP_PLACE, KvnTypes::EVENT_PROP_NOTES,
                         KvnTypes::EVENT_PROP_DURATION, KvnTypes::EVENT_PROP_SOURCE};
  ARRAY<int> ids;
  for (int id : columns) ids.Insert(id, -1);
  int rows = 0, trimmed = 0;
  for (std::size_t r = 0; r < 400; ++r) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < std::size(columns); ++c) row.push_back(texts[(r * (c + 3) + c * 7) % texts.size()]);
    // Some rows end early.
    if (r % 9 == 4) row.resize(3);
    std::vector<std::string> plainRow = row;
    for (const std::string& text : row)
      if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) ++trimmed;

    cEVENT tabFree(&schema_);
    int tabFreeFailed = -2;
    const IMPORT_CODE tabFreeCode = tabFree.SetTexts(ids, row, &tabFreeFailed, true);
    cEVENT plain(&schema_);
    int plainFailed = -2;
    const IMPORT_CODE plainCode = plain.SetTexts(ids, plainRow, &plainFailed, false);

    const std::string what = "row " + std::to_string(r);
    ASSERT_EQ(tabFreeCode, plainCode) << what;
    ASSERT_EQ(tabFreeFailed, plainFailed) << what;
    for (int id : columns) EXPECT_EQ(tabFree.Get(id, 0), plain.Get(id, 0)) << what << " id " << id;
    EXPECT_TRUE(tabFree.user_start_date() == plain.user_start_date()) << what;
    EXPECT_TRUE(tabFree.user_end_date() == plain.user_end_date()) << what;
    EXPECT_TRUE(tabFree.start_date() == plain.start_date()) << what;
    EXPECT_TRUE(tabFree.end_date() == plain.end_date()) << what;
    EXPECT_EQ(tabFree.duration().Format(false), plain.duration().Format(false)) << what;
    ++rows;
  }
  EXPECT_EQ(rows, 400);
  // The table does reach texts that are trimmed.
  EXPECT_GT(trimmed, 300);
}

}  // namespace
