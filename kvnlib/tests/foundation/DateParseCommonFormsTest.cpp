// The common date forms are read directly rather than by the general
// reader; both must give the same answer for every text, in every locale
// and date order.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "DateTestSupport.h"
#include "kvnlib/foundation/DateParse.h"
#include "kvnlib/foundation/DateSettings.h"
#include "platform/win/LocaleSource.h"

namespace {

// A field still at -7 was not written by the reader, so the comparison also catches a reader that
// writes on failure. The member order is the one used by the braces in the table of cases below.
struct CommonParsed {
  int bits = -7;
  std::int64_t year = -7;
  int month = -7, day = -7, hour = -7, minute = -7, second = -7;
  bool operator==(const CommonParsed&) const = default;
};

CommonParsed ParseFast(const std::string& text) {
  CommonParsed p;
  p.bits = ParseDateTime(text.c_str(), &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
  return p;
}

CommonParsed ParseGeneral(const std::string& text) {
  CommonParsed p;
  p.bits = ParseDateTimeGenerally(text.c_str(), &p.year, &p.month, &p.day, &p.hour, &p.minute, &p.second);
  return p;
}

// Comparing these texts instead of the structs makes a failed check print all the fields.
std::string Show(const CommonParsed& p) {
  return std::to_string(p.bits) + ": " + std::to_string(p.year) + "/" + std::to_string(p.month) + "/" +
         std::to_string(p.day) + " " + std::to_string(p.hour) + ":" + std::to_string(p.minute) + ":" +
         std::to_string(p.second);
}

// Texts near the common forms: the forms themselves and texts that differ
// from them by a piece (two-digit and zero years, day 0, unknown and
// weekday words, other era words, doubled or missing spaces, times out of
// range, other designators).
std::vector<std::string> NearCommonForms(int count) {
  const char* const days[] = {"", "0", "1", "07", "12", "31", "45", "99", "100", "x"};
  const char* const months[] = {"",    "Mar", "MAR", "mar",  "March", "Sept", "Sep", "Mon",
                                "Xyz", "BCE", "12",  "13",   "Ma",    "Dec",  "December", "Tues"};
  const char* const years[] = {"1", "65", "100", "0850", "1850", "0", "0000", "2024", "123456789012345678",
                               "12345678901234567890"};
  // Repeated entries are picked more often: three of these ten are empty, and four of the nine
  // joins are a single space, which keeps many texts close to readable dates.
  const char* const eras[] = {"", "", "", " BC", " bc", " AD", " BCE", " B.C.", "BC", " CE"};
  const char* const times[] = {"",          "",          "",         " 10:30",     " 10:30 AM",  " 12:00 am",
                               " 12:05 PM", " 0:30 PM",  " 24:00",   " 24:00 AM",  " 9:15:42 PM", " 9:60",
                               " 10:30:15:20", " 10:30 xy", " 1030", " 10 PM",    " 10:5",      " 100:30",
                               "T10:30",    "  10:30",   " 10:30 A", " 10:30PM",  " 23:59:59",  " :30"};
  const char* const joins[] = {" ", " ", " ", " ", "  ", "-", "/", ",", ""};
  // The fixed seed gives the same texts in each run of the same build, so a failure can be
  // repeated.
  std::mt19937 random(20261217);
  // Returns a std::string, not the listed pointer, so that the pieces can be joined with +.
  auto pick = [&random](const auto& list) { return std::string(list[random() % std::size(list)]); };
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string text;
    // Remainders 2, 3 and 4 share the default, so about three texts in five take the form day,
    // month, year.
    switch (random() % 5) {
      case 0:  // ISO
        text = pick(years) + "-" + pick(days) + "-" + pick(days);
        break;
      case 1:  // a year alone
        text = pick(years);
        break;
      default: {
        const std::string day = pick(days), month = pick(months);
        text = day;
        // A join goes in just between two pieces, since the day or month may be empty: no day,
        // "Mar" and 1850 give "Mar 1850" when a space is picked.
        if (!month.empty()) text += (text.empty() ? "" : pick(joins)) + month;
        text += (text.empty() ? "" : pick(joins)) + pick(years);
        break;
      }
    }
    text += pick(eras) + pick(times);
    // About one text in forty gets a blank in front and, by a separate draw, one in forty a blank
    // behind.
    if (random() % 40 == 0) text = " " + text;
    if (random() % 40 == 0) text += " ";
    texts.push_back(text);
  }
  return texts;
}

class DateParseCommonForms : public DateTest {};

// Times are stored one higher, with 0 for a part not given: 9:15:42 PM becomes 22, 16, 43, and
// 24:00 becomes hour 1, which is midnight. In "1850-13-12" 13 cannot be a month, so day and month
// change places, while the day in "45 Mar 1850" is passed on without a calendar check.
TEST_F(DateParseCommonForms, ReadAsTheGeneralReaderReadsThem) {
  const struct Case {
    const char* text;
    CommonParsed expected;
  } cases[] = {
      {"1850", {PARSED_DATE, 1850, 0, 0, 0, 0, 0}},
      {"0850", {PARSED_DATE, 850, 0, 0, 0, 0, 0}},
      {"1850 BC", {PARSED_DATE, -1850, 0, 0, 0, 0, 0}},
      {"5 BC", {PARSED_DATE, -5, 0, 0, 0, 0, 0}},
      {"Mar 1850", {PARSED_DATE | PARSED_MONTH, 1850, 3, 0, 0, 0, 0}},
      {"Sept 1850 BC", {PARSED_DATE | PARSED_MONTH, -1850, 9, 0, 0, 0, 0}},
      {"12 Mar 1850", {PARSED_DATE | PARSED_MONTH | PARSED_DAY, 1850, 3, 12, 0, 0, 0}},
      {"12 march 1850", {PARSED_DATE | PARSED_MONTH | PARSED_DAY, 1850, 3, 12, 0, 0, 0}},
      {"45 Mar 1850", {PARSED_DATE | PARSED_MONTH | PARSED_DAY, 1850, 3, 45, 0, 0, 0}},
      {"1850-03-12", {PARSED_DATE | PARSED_MONTH | PARSED_DAY, 1850, 3, 12, 0, 0, 0}},
      {"12 Mar 1850 10:30 AM", {PARSED_DATE | PARSED_MONTH | PARSED_DAY | PARSED_TIME, 1850, 3, 12, 11, 31, 0}},
      {"12 Mar 1850 12:05 am", {PARSED_DATE | PARSED_MONTH | PARSED_DAY | PARSED_TIME, 1850, 3, 12, 1, 6, 0}},
      {"12 Mar 1850 9:15:42 PM", {PARSED_DATE | PARSED_MONTH | PARSED_DAY | PARSED_TIME, 1850, 3, 12, 22, 16, 43}},
      {"1850-03-12 24:00", {PARSED_DATE | PARSED_MONTH | PARSED_DAY | PARSED_TIME, 1850, 3, 12, 1, 1, 0}},
      {"1850 BC 10:30", {PARSED_DATE | PARSED_TIME, -1850, 0, 0, 11, 31, 0}},
      {"10:30 PM", {PARSED_TIME, 0, 0, 0, 23, 31, 0}},
      // Near the forms: the general reader's answers.
      {"65", {PARSED_DATE, 1965, 0, 0, 0, 0, 0}},
      {"0 Mar 1850", {0, -7, -7, -7, -7, -7, -7}},
      {"1850-13-12", {PARSED_DATE | PARSED_MONTH | PARSED_DAY, 1850, 12, 13, 0, 0, 0}},
      {"12 Mar 1850 10:60", {0, -7, -7, -7, -7, -7, -7}},
  };
  for (const Case& c : cases) {
    // Both readers are held to the written answer, so an error they share is found too.
    EXPECT_EQ(Show(ParseFast(c.text)), Show(c.expected)) << c.text;
    EXPECT_EQ(Show(ParseGeneral(c.text)), Show(c.expected)) << c.text;
  }
}

TEST_F(DateParseCommonForms, AgreeWithTheGeneralReaderOnManyTexts) {
  kvn::LocaleData spaced = kvn::EnglishUnitedStatesLocaleData();
  // This blank, and the letter used as a date separator further down, clash with the texts
  // themselves: blanks also divide the words, and "a" occurs in "Mar" and "am".
  spaced.thousandsSeparator = " ";
  spaced.dateSeparator = "-";
  kvn::LocaleData otherDesignators = kvn::EnglishUnitedStatesLocaleData();
  otherDesignators.amDesignator = "a.m.";
  otherDesignators.pmDesignator = "";
  otherDesignators.timeSeparator = ".";
  kvn::LocaleData letterSeparator = kvn::EnglishUnitedStatesLocaleData();
  letterSeparator.dateSeparator = "a";
  const kvn::TableLocaleSource spacedSource(spaced), designatorSource(otherDesignators),
      letterSource(letterSeparator);
  const kvn::LocaleSource* sources[] = {&kvn::EnglishUnitedStatesLocale(), &spacedSource, &designatorSource,
                                        &letterSource};
  const std::vector<std::string> texts = NearCommonForms(6000);
  for (const kvn::LocaleSource* source : sources) {
    kvn::SetLocaleSource(source);
    // Four sources times three orders take each reader through the same 6000 texts 12 times.
    for (int order = 1; order <= 3; ++order) {
      SetDateOrder(order);
      // Two readers that refused everything would also agree, so more than 6000 / 5 = 1200 texts
      // must parse in each pass.
      int parsed = 0;
      for (const std::string& text : texts) {
        const CommonParsed fast = ParseFast(text), general = ParseGeneral(text);
        // ASSERT ends the test at the first difference, so that one cause does not print thousands
        // of failures.
        ASSERT_EQ(Show(fast), Show(general)) << "\"" << text << "\" order " << order;
        parsed += fast.bits != 0;
      }
      // The texts reach both readers' answers, not only failures.
      EXPECT_GT(parsed, static_cast<int>(texts.size()) / 5) << "order " << order;
    }
  }
  // The other sources are locals of this test, so a lasting one is installed before they go out of
  // scope.
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
}

}  // namespace
