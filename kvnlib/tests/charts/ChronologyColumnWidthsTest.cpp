// The chronology's column widths: shares of the content width by the
// grid's widths, widened for the longest word a column shows where the
// other columns have room to give.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "kvnlib/charts/ChronologyColumnWidths.h"
#include "kvnlib/primitives/CDeviceText.h"
#include "testsupport/FixedLocale.h"

namespace {

LOGFONTA ColumnFont(int weight) {
  LOGFONTA f{};
  SetLogFontFaceName(f, "Arial");
  f.lfHeight = 10;
  f.lfWeight = weight;
  return f;
}

double WordWidth(const std::string& word, int weight) {
  const LOGFONTA f = ColumnFont(weight);
  CTRect<double> r(0, 0, 1000, 0);
  CDeviceText::WordWrap(word.c_str(), &f, false, 0, &r, nullptr, true);
  return r.right - r.left;
}

// Whether the text wrapped in the width keeps every word whole.
bool KeepsWordsWhole(const std::string& text, double width, int weight) {
  const LOGFONTA f = ColumnFont(weight);
  CTRect<double> whole(0, 0, width, 0), broken(0, 0, width, 0);
  return CDeviceText::WordWrap(text.c_str(), &f, false, 0, &whole, nullptr, true) ==
         CDeviceText::WordWrap(text.c_str(), &f, true, 0, &broken, nullptr, true);
}

constexpr double kMargin = 0.1;

}  // namespace

// Four columns of which the narrow ones hold long words: they take the
// room their words need from the wide column, the total stays, and every
// word stays whole; the words in the caption count in the caption's font.
TEST(ChronologyColumnWidths, NarrowColumnsTakeWhatTheirLongestWordNeedsFromWiderOnes) {
  kvn::test::FixedLocale locale;
  const std::vector<double> shares = {4, 1, 1, 1};
  const std::vector<std::string> header = {"Description", "Start", "Duration", "Place"};
  const std::vector<std::string> cells = {"A long description of the event that wraps", "Aug 06 1945", "7 yrs 9 mos",
                                          "Stockholm",
                                          "Short", "Oct 24 1945", "17 days", "San Francisco"};
  const double available = 4;
  const std::vector<double> widths = kvn::charts::ChronologyColumnWidths(
      shares, header, cells, ColumnFont(700), ColumnFont(400), available, kMargin);
  ASSERT_EQ(widths.size(), 4u);
  EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), available, 1e-9);
  EXPECT_GE(widths[2], WordWidth("Duration", 700) + kMargin) << "the bold caption's word";
  EXPECT_GE(widths[3], WordWidth("Francisco", 400) + kMargin);
  EXPECT_LT(widths[0], 4.0 / 7 * available) << "the wide column gives";
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(KeepsWordsWhole(header[i], widths[i] - kMargin, 700)) << header[i];
    for (std::size_t row = 0; row < 2; ++row)
      EXPECT_TRUE(KeepsWordsWhole(cells[row * 4 + i], widths[i] - kMargin, 400)) << cells[row * 4 + i];
  }
}

// Where the shares already hold every word, or where the columns together
// cannot hold every longest word, the shares stand (the wrap then breaks
// what does not fit); equal shares without widths; no columns, no widths.
TEST(ChronologyColumnWidths, SharesStandWhereTheyHoldTheWordsOrNothingCanHoldThem) {
  kvn::test::FixedLocale locale;
  const LOGFONTA bold = ColumnFont(700), plain = ColumnFont(400);
  struct Case {
    const char* what;
    std::vector<double> shares;
    std::vector<std::string> cells;
    double available;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"room enough", {1, 1}, {"ab", "cd"}, 4, {2, 2}},
      {"too narrow for all", {1, 1, 1}, {"Constantinople", "Supercalifragilistic", "Incomprehensibilities"}, 1.2,
       {0.4, 0.4, 0.4}},
      {"no widths", {0, 0}, {"x", "y"}, 3, {1.5, 1.5}},
      {"no columns", {}, {}, 3, {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> header(c.shares.size(), "");
    const std::vector<double> widths =
        kvn::charts::ChronologyColumnWidths(c.shares, header, c.cells, bold, plain, c.available, kMargin);
    ASSERT_EQ(widths.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.expected[i], 1e-9) << c.what << " " << i;
  }
}

// Words beyond ASCII are measured as they are drawn, not by their bytes:
// a column of short CJK names does not take room from the others.
TEST(ChronologyColumnWidths, WordsBeyondAsciiAreMeasuredAsDrawn) {
  kvn::test::FixedLocale locale;
  const std::vector<double> shares = {1, 3};
  const std::vector<std::string> header = {"Place", "Notes"};
  const std::vector<std::string> cells = {"\xE5\xBA\x83\xE5\xB3\xB6", "Hiroshima, Japan", "Stockholm", "Nobel"};
  const std::vector<double> widths =
      kvn::charts::ChronologyColumnWidths(shares, header, cells, ColumnFont(700), ColumnFont(400), 1.6, kMargin);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GE(widths[0], WordWidth("Stockholm", 400) + kMargin);
  EXPECT_LT(widths[0], WordWidth("Stockholm", 400) + kMargin + 0.02);
}
