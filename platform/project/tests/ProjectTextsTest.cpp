#include "platform/project/ProjectTexts.h"

#include <gtest/gtest.h>

namespace kvn::project {
namespace {

TEST(ProjectTexts, DatesComeOutInIso8601) {
  struct Case {
    const char* stored;
    const char* text;  // null: no date
  };
  const Case cases[] = {
      {"2011-05-01T08:00:00", "2011-05-01T08:00:00"},
      {" 2011-05-01T08:00 ", "2011-05-01T08:00:00"},
      {"2011-05-01", "2011-05-01"},
      {"2011-05-01T08:00:00.250", "2011-05-01T08:00:00"},
      {"2011-05-01T08:00:00Z", "2011-05-01T08:00:00"},
      {"2011-05-01T08:00:00+02:00", "2011-05-01T08:00:00"},
      {"2012-02-29T00:00:00", "2012-02-29T00:00:00"},
      {"2011-02-29T00:00:00", nullptr},
      {"2011-13-01", nullptr},
      {"2011-05-01T25:00:00", nullptr},
      {"05/01/2011", nullptr},
      {"2011-05-01T08:00:00junk", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto text = IsoDateText(c.stored);
    if (c.text == nullptr) {
      EXPECT_FALSE(text.has_value()) << *text;
    } else {
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(*text, c.text);
    }
  }
}

TEST(ProjectTexts, DurationsInWords) {
  struct Case {
    const char* stored;
    const char* words;  // null: no duration
  };
  const Case cases[] = {
      {"PT8H0M0S", "1 day"},     {"PT40H0M0S", "5 days"},  {"P2DT4H", "20 hours"},   {"PT4H0M0S", "4 hours"},
      {"PT1H0M0S", "1 hour"},    {"PT90M", "90 minutes"},  {"PT0.5M", "0.5 minutes"}, {"P1W", "5 days"},
      {"-PT8H", "-1 day"},       {"PT0H0M0S", "0 days"},   {"P", nullptr},          {"PT", nullptr},
      {"8 hours", nullptr},      {"PT8X", nullptr},        {"PTT8H", nullptr},       {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto minutes = DurationMinutes(c.stored, 480);
    if (c.words == nullptr) {
      EXPECT_FALSE(minutes.has_value());
    } else {
      ASSERT_TRUE(minutes.has_value());
      EXPECT_EQ(DurationWords(*minutes, 480), c.words);
    }
  }
  // A day is the project's working day.
  EXPECT_EQ(DurationWords(*DurationMinutes("PT7H30M", 450), 450), "1 day");
}

}  // namespace
}  // namespace kvn::project
