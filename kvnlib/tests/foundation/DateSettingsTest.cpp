/*
 * Checks the date settings by storing them through setters and reading them back through getters
 * that combine them: the date template fixes the date order, and template plus 24-hour flag give
 * the joined date-time template. The settings live outside the fixture, so each step sees what the
 * step before it stored, and several tests put the template and flag back at the end. Template
 * joining, splitting and scanning are checked as plain functions, and the search for present words
 * is also compared with a simple reference search.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

#include "DateTestSupport.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/DateParse.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/foundation/UnitWords.h"

namespace {

class DateSettings : public DateTest {};

TEST_F(DateSettings, TheLibraryDateTemplateSetsTheDateOrder) {
  struct Case {
    const char* tmpl;
    int order;
  } cases[] = {
      {"%b %Y", 1},            // a month code and no day code: day first
      {"%Y-%m-%d", 2},         // month before day
      {"%d/%m/%Y", 1},
      {"%m/%d/%Y", 2},
      {"%#d %B %Y", 1},
      {"%B %#d, %Y", 2},
      {"%Y", 2},               // neither code
  };
  for (const Case& c : cases) {
    // No order is set here: storing the template is what changes the answer of GetDateOrder, to 1
    // for day first or 2 for month first.
    SetDllDateFormatString(c.tmpl);
    EXPECT_EQ(GetDateOrder(), c.order) << c.tmpl;
    EXPECT_EQ(GetDllDateFormat(), c.tmpl);
  }
  SetDllDateFormatString("%d( )%b( )%Y( )%e");
}

TEST_F(DateSettings, DateOrderIsReadFromTheLocaleWhileUnknown) {
  // 0 means unknown and sends the getter to the locale table; a nonzero order such as 3 is
  // returned as stored and leaves the locale's own answer at 2.
  SetDateOrder(0);
  EXPECT_EQ(GetDateOrder(), 2);  // the English (United States) table is month-day-year
  SetDateOrder(3);
  EXPECT_EQ(GetDateOrder(), 3);
  EXPECT_EQ(GetLocaleDateOrder(), 2);
  EXPECT_EQ(GetLocaleTimeFormat(), 1);
}

TEST_F(DateSettings, TimeTemplatesFollowTheTwentyFourHourFlag) {
  // The 24-hour form needs both the argument and the flag. With the flag still off, true gives the
  // 12-hour template; with it on, false still does.
  EXPECT_EQ(GetDllTimeFormat(true), "%#I(:)%M(:)%S( )%p");
  SetDll24HourFlag(1);
  EXPECT_EQ(GetDllTimeFormat(true), "%H(:)%M(:)%S");
  EXPECT_EQ(GetDllTimeFormat(false), "%#I(:)%M(:)%S( )%p");
  SetDllDateFormatString("%d( )%b( )%Y");
  EXPECT_EQ(GetDllDateTimeFormat(true), "%d( )%b( )%Y( )%_%H(:)%M(:)%S");
  SetDll24HourFlag(0);
  EXPECT_EQ(GetDllDateTimeFormat(true), "%d( )%b( )%Y( )%_%#I(:)%M(:)%S( )%p");
  SetDllDateFormatString("%d( )%b( )%Y( )%e");
}

// The joined template kept between calls is the plain join of the
// current settings, through a few hundred changes of the date template
// and the 24-hour flag, asked for in both clock modes, with repeats.
TEST_F(DateSettings, TheKeptDateTimeTemplateFollowsEverySetting) {
  const char* dates[] = {"%d( )%b( )%Y( )%e", "%b %Y", "%Y", "", "%#d(.)%#m(.)%Y", "%Y( )%_", "%B", "(%d)"};
  const std::string before = GetDllDateFormat();
  int checked = 0;
  for (int i = 0; i < 300; ++i) {
    // Every third step leaves the date template alone, so there the flag alone may change.
    // Stepping by 5 through eight entries still reaches each of them.
    if (i % 3 != 2) SetDllDateFormatString(dates[(i * 5) % std::size(dates)]);
    SetDll24HourFlag(static_cast<unsigned char>(i % 7 < 3 ? 1 : 0));
    // The third request repeats the first after the other clock mode was asked for, so a template
    // kept for the wrong mode would show up.
    for (bool allow24 : {true, false, true}) {
      EXPECT_EQ(GetDllDateTimeFormat(allow24), JoinDateTimeTemplates(GetDllDateFormat(), GetDllTimeFormat(allow24)))
          << "step " << i << " allow " << allow24;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 900);
  SetDll24HourFlag(0);
  SetDllDateFormatString(before.c_str());
}

TEST_F(DateSettings, JoiningAndSplittingTemplates) {
  // The separator "( )%_" appears once in the result, even when the date part already ends with it
  // or the time part already starts with it.
  EXPECT_EQ(JoinDateTimeTemplates("%Y", "%H"), "%Y( )%_%H");
  EXPECT_EQ(JoinDateTimeTemplates("%Y( )%_", "%H"), "%Y( )%_%H");
  EXPECT_EQ(JoinDateTimeTemplates("%Y", "( )%_%H"), "%Y( )%_%H");
  std::string date, time;
  SplitDateTimeTemplate("%d( )%b( )%_%H(:)%M", date, time);
  EXPECT_EQ(date, "%d( )%b( )%_");
  EXPECT_EQ(time, "%H(:)%M");
  // Both strings still hold the parts from the split above, so the empty results show that a
  // template without a time part overwrites them.
  SplitDateTimeFormat("%d %b", date, time);
  EXPECT_EQ(date, "");
  EXPECT_EQ(time, "");
  EXPECT_EQ(GetSystemDateTemplate(), "%d( )%b( )%Y( )%e");
}

TEST_F(DateSettings, TemplateTests) {
  EXPECT_TRUE(TemplateHas24HourCode("%d %#H"));
  EXPECT_FALSE(TemplateHas24HourCode("%#I:%M"));
  EXPECT_TRUE(TemplateHasHourCode("%#I:%M"));
  EXPECT_FALSE(TemplateHasHourCode("%M:%S"));
  EXPECT_TRUE(TemplateEndsWith("%Y( )%_", "( )%_"));
  // An empty suffix or prefix counts as no match, unlike the usual string convention.
  EXPECT_FALSE(TemplateEndsWith("%Y", ""));
  EXPECT_FALSE(TemplateEndsWith("%_", "( )%_"));
  EXPECT_TRUE(TemplateStartsWith("( )%_%H", "( )%_"));
  EXPECT_FALSE(TemplateStartsWith("%H", ""));
}

// Case is ignored, and a digit may touch the word while a letter may not: "TODAY10:30" matches,
// "Todays" does not.
TEST_F(DateSettings, PresentWordsStandAlone) {
  struct Case {
    const char* text;
    bool present;
  } cases[] = {{"today", true},        {"Present 10:30", true}, {"TODAY10:30", true}, {"until present", true},
               {"REPRESENT", false},   {"presently", false},    {"Todays", false},    {"", false},
               {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(IsPresentWord(c.text), c.present) << (c.text ? c.text : "(null)");
  // Texts that hold no "t" are turned away at once, eight bytes at a time:
  // every text must still get the answer of the word search itself.
  auto bySearch = [](const std::string& text) {
    std::string upper = text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return kvn::FindStandaloneWord(upper, PRESENT_WORD_TODAY) != std::string::npos ||
           kvn::FindStandaloneWord(upper, PRESENT_WORD_PRESENT) != std::string::npos;
  };
  // The "t" sits on either side of the eight-byte edge: last byte of the first block in
  // "1234567T", first byte after it in "12345678T".
  const char* const table[] = {"12 Oct 1850",        "1850 BC",          "Mar 1850 10:30 AM", "today",
                               "xxxxxxxxxxxxxxtoday", "xxxxxxxxxxxxxxxxx", "PRESENTxx",         "é today",
                               "1234567T",           "12345678T",         "123456789today",    "\xE2\x80\x94 present"};
  for (const char* text : table) EXPECT_EQ(IsPresentWord(text), bySearch(text)) << text;
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(909);
  const std::string alphabet = "tTodayprsenPRESNTODAY 12:,\xC3\xA9\x80x";
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    // Lengths run from 0 to 33, from the empty text to four full blocks and one byte over.
    const std::size_t length = random() % 34;
    for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    // Some texts spell a word whole, at any place.
    if (i % 4 == 0) text.insert(random() % (text.size() + 1), i % 8 == 0 ? "today" : "Present");
    ASSERT_EQ(IsPresentWord(text.c_str()), bySearch(text)) << "[" << text << "]";
  }
  // Only the word goes; the space after it stays.
  EXPECT_EQ(RemovePresentWords("Today 10:30"), " 10:30");
  EXPECT_EQ(RemovePresentWords("present"), "");
}

TEST_F(DateSettings, StartUpStoresTheCycleLengthsAndTheUnitWords) {
  // The lengths build on each other: 4 * 365 + 1 = 1461, 25 * 1461 - 1 = 36524, 4 * 36524 + 1 =
  // 146097.
  const CALENDAR_CYCLE_LENGTHS gregorian{365, 366, 1461, 36524, 146097};
  InitDateLibrary(&gregorian);
  EXPECT_EQ(GetCalendarCycleLengths().fourHundredYears, 146097);
  EXPECT_EQ(GetShortUnitWords(false, false)[DTU_YEARS], "yr");
  EXPECT_EQ(GetLongUnitWords(false, true)[DTU_SECONDS], "seconds");
  EXPECT_EQ(BIGDATE::FromDayNumber(0), BIGDATE(1, 1, 1));
}

TEST_F(DateSettings, EraWordSetting) {
  EXPECT_EQ(GetDllUseBCE(), 0);
  // The value comes back as 7, so it is kept as a number and not reduced to 0 or 1.
  SetDllUseBCE(7);
  EXPECT_EQ(GetDllUseBCE(), 7);
}

}  // namespace
