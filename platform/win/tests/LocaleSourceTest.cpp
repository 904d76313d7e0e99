/*
 * Checks how strftime patterns are turned into a date order, a clock kind and a separator, and
 * which locale table readers are given. Orders are 1 for day first, 2 for month first, 3 for year
 * first and 0 for undecided; clocks are 1 for twelve hours, 2 for twenty-four and 0 for unknown.
 * The installed source is shared by the whole process, so a test that sets one must take it out
 * again.
 */
#include "platform/win/LocaleSource.h"

#include <gtest/gtest.h>

#include "platform/win/Utf8.h"

using namespace kvn;

TEST(LocaleSource, PatternsTellTheDateOrder) {
  struct Case {
    const char* pattern;
    int order;
    const char* separator;
  } cases[] = {
      {"%m/%d/%Y", 2, "/"},  {"%d.%m.%Y", 1, "."},   {"%Y-%m-%d", 3, "-"},     {"%D", 2, "/"},
      {"%F", 3, "-"},        {"%d/%m/%y", 1, "/"},   {"%e %B %Y", 1, " "},     {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", 3, ""},
      {"%Od.%Om.%EY", 1, "."}, {"%Y", 0, ""},        {"", 0, ""},              {"%d-%Y-%m", 0, "-"},
  };
  // The two answers are independent: "%d-%Y-%m" has no known order and gives 0, yet its separator
  // is "-". In "%Od.%Om.%EY" the O and E modifiers are passed over, giving 1 and ".".
  for (const Case& c : cases) {
    EXPECT_EQ(DateOrderFromPattern(c.pattern), c.order) << c.pattern;
    EXPECT_EQ(SeparatorFromPattern(c.pattern), c.separator) << c.pattern;
  }
}

TEST(LocaleSource, PatternsTellTheClock) {
  EXPECT_EQ(TimeFormatFromPattern("%H:%M:%S"), 2);
  EXPECT_EQ(TimeFormatFromPattern("%T"), 2);
  EXPECT_EQ(TimeFormatFromPattern("%I:%M:%S %p"), 1);
  EXPECT_EQ(TimeFormatFromPattern("%r"), 1);
  EXPECT_EQ(TimeFormatFromPattern("%M"), 0);
  EXPECT_EQ(SeparatorFromPattern("%H.%M"), ".");
}

TEST(LocaleSource, TheFixedEnglishTable) {
  const LocaleData& d = EnglishUnitedStatesLocale().Data();
  EXPECT_EQ(d.monthAbbreviations[0], "Jan");
  EXPECT_EQ(d.monthNames[8], "September");
  EXPECT_EQ(d.weekdayAbbreviations[0], "Sun");
  EXPECT_EQ(d.weekdayNames[6], "Saturday");
  EXPECT_EQ(d.dateSeparator, "/");
  EXPECT_EQ(d.timeSeparator, ":");
  EXPECT_EQ(d.dateOrder, 2);
  EXPECT_EQ(d.amDesignator, "AM");
  EXPECT_EQ(d.pmDesignator, "PM");
  EXPECT_EQ(d.timeFormat, 1);
  EXPECT_EQ(d.twoDigitYearMax, 2029);
}

TEST(LocaleSource, InstallingASourceIsSeenByItsReaders) {
  const unsigned before = LocaleSourceGeneration();
  LocaleData data = EnglishUnitedStatesLocaleData();
  data.monthNames[0] = "Janvier";
  const TableLocaleSource custom(data);
  SetLocaleSource(&custom);
  EXPECT_NE(LocaleSourceGeneration(), before);
  EXPECT_EQ(CurrentLocaleSource().Data().monthNames[0], "Janvier");
  // The source was installed by address and custom ends with this test, so it must be taken out
  // before then.
  SetLocaleSource(nullptr);
  EXPECT_EQ(&CurrentLocaleSource(), &SystemLocaleSource());
}

TEST(LocaleSource, TheSystemLocaleGivesCompleteUtf8Names) {
  const LocaleData& d = SystemLocaleSource().Data();
  for (const std::string& name : d.monthNames) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(utf8::IsValid(name)) << name;
  }
  for (const std::string& name : d.weekdayAbbreviations) {
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(utf8::IsValid(name)) << name;
  }
  // The values depend on the machine's locale, so only their range is checked; 0, an undecided
  // order, is allowed.
  EXPECT_GE(d.dateOrder, 0);
  EXPECT_LE(d.dateOrder, 3);
  EXPECT_FALSE(d.timeSeparator.empty());
}
