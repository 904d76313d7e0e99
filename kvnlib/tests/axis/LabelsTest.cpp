// Label texts and label rows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "AxisFixture.h"
#include "kvnlib/axis/AxisDump.h"
#include "kvnlib/axis/AxisLabelFormats.h"

namespace {

std::string Show(const std::string& s) { return kvn::axis::ShowNoBreakSpaces(s); }

std::vector<std::string> Texts(const std::vector<CLabel>& labels) {
  std::vector<std::string> out;
  for (const CLabel& l : labels) out.push_back(Show(l.text));
  return out;
}

}  // namespace

TEST_F(AxisTest, MajorLabelsPerUnitAndThe24HourForm) {
  const struct {
    DATETIME_UNIT_TYPES unit;
    tagBIGDATETIME date;
    bool h24;
    const char* text;
  } cases[] = {
      {DTU_YEARS, D(1850, 1, 1), false, "1850"},
      {DTU_YEARS, D(-44, 1, 1), false, "0044_BC"},
      {DTU_QUARTERS, D(2020, 8, 1), false, "Q3"},
      {DTU_MONTHS, D(2020, 8, 1), false, "Aug"},
      {DTU_DAYS, D(2020, 8, 7), false, "7"},
      {DTU_HOURS, D(2020, 8, 7, 15, 0, 0), false, "3p"},
      {DTU_HOURS, D(2020, 8, 7, 15, 0, 0), true, "15"},
      {DTU_MINUTES, D(2020, 8, 7, 15, 5, 0), false, "3:05p"},
      {DTU_MINUTES, D(2020, 8, 7, 15, 5, 0), true, "15:05"},
      {DTU_SECONDS, D(2020, 8, 7, 9, 5, 7), false, "9:05:07a"},
  };
  for (const auto& c : cases) {
    CDeviceAxis axis;
    Place(axis, 5);
    axis.Set24HourLabels(c.h24);
    axis.SetUnits(c.unit, DTU_NONE, c.date, c.date, 1, 0);
    CLabel l;
    ASSERT_TRUE(axis.BuildMajorLabel(0.25, c.date, c.date, l, false, false, false));
    EXPECT_EQ(Show(l.text), c.text) << c.unit;
    EXPECT_EQ(l.position, 0.25);
  }
  CDeviceAxis none;
  CLabel l;
  l.text = "kept";
  EXPECT_FALSE(none.BuildMajorLabel(0, D(2000, 1, 1), D(2000, 1, 1), l, false, false, false));
  EXPECT_FALSE(none.BuildFullLabel(0, D(2000, 1, 1), D(2000, 1, 1), l, false));
  EXPECT_EQ(l.text, "kept");
}

// Year tics of long spans name the year each tic falls on, before the era
// with "BC" and in the era without a marker. There is no year 0, so a tic
// one span after a round year before the era lands one year past the round
// number in the era: 50,000,000 years after 40,000,000 BC is 10,000,001.
// The labels of the first, the next to last and the last tic are checked.
TEST_F(AxisTest, YearLabelsOfHugeSpansAcrossTheEra) {
  const struct {
    long long start, end, perTic;
    const char* first;
    const char* beforeLast;
    const char* last;
  } cases[] = {
      {-4540000000LL, 2025, 50000000, "4540000000_BC", "40000000_BC", "10000001"},
      {-13800000000LL, 2024, 5000000000LL, "13800000000_BC", "3800000000_BC", "1200000001"},
      {-20000000000LL, -1, 5000000000LL, "20000000000_BC", "5000000000_BC", "0001"},
      {-20000000000LL, 20000000000LL, 5000000000LL, "20000000000_BC", "15000000001", "20000000001"},
      {-4540000000LL, -40000000LL, 50000000, "4540000000_BC", "90000000_BC", "40000000_BC"},
      {-30, 40, 10, "0030_BC", "0031", "0041"},
      {-2, 2, 1, "0002_BC", "0001", "0002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.perTic));
    CDeviceAxis axis;
    Place(axis, 9);
    axis.SetUnits(DTU_YEARS, DTU_NONE, D(c.start, 1, 1), D(c.end, 1, 1), c.perTic, 0);
    const int n = static_cast<int>(axis.GetNumTics());
    ASSERT_GE(n, 2);
    auto label = [&](int tic) {
      CLabel l;
      EXPECT_TRUE(axis.BuildMajorLabel(0, axis.TicToDate(tic), axis.TicToDate(tic + 1), l, false, false, false));
      return Show(l.text);
    };
    EXPECT_EQ(label(0), c.first);
    EXPECT_EQ(label(n - 1), c.beforeLast);
    EXPECT_EQ(label(n), c.last);
  }
}

TEST_F(AxisTest, RelativeLabelsCountFromTheStart) {
  CDeviceAxis axis;
  Place(axis, 6);
  axis.SetRelativeTimescale(true);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2003, 1, 1), 1, 0);
  std::vector<std::string> texts;
  for (int algorithm : {0, 3}) {
    axis.set_rounding_algorithm(algorithm);
    texts.clear();
    for (int i = 0; i < 3; ++i) {
      CLabel l;
      ASSERT_TRUE(axis.BuildMajorLabel(0, axis.TicToDate(i), axis.TicToDate(i), l, false, false, false));
      texts.push_back(Show(l.text));
    }
    EXPECT_EQ(texts, (algorithm == 0 ? std::vector<std::string>{"1", "2", "3"} : std::vector<std::string>{"0", "1", "2"}));
  }
  // Named forms: a year with a no-break space, a quarter joined directly.
  EXPECT_EQ(Show(axis.BuildRelativeLabelString(CBigNumber(3), CBigNumber(3), DTU_YEARS, true, false)), "yr_3");
  EXPECT_EQ(Show(axis.BuildRelativeLabelString(CBigNumber(3), CBigNumber(3), DTU_QUARTERS, true, false)), "Q3");
  EXPECT_EQ(Show(axis.BuildRelativeLabelString(CBigNumber(3), CBigNumber(3), DTU_QUARTERS, true, true)), "Q1");
  // Ranges only with inner tics; counts beyond 32 bits print whole.
  EXPECT_EQ(Show(axis.BuildRelativeLabelString(CBigNumber(2), CBigNumber(5), DTU_DAYS, false, false)), "2");
  axis.SetVisibleZones(4 | CDeviceAxis::ZONE_INNER_TICS);
  EXPECT_EQ(Show(axis.BuildRelativeLabelString(CBigNumber(2), CBigNumber(5), DTU_DAYS, false, false)), "2_-_5");
  EXPECT_EQ(Show(axis.BuildRelativeLabelString(CBigNumber(2), CBigNumber(5), DTU_DAYS, true, false)), "day_2_-_5");
  EXPECT_EQ(Show(axis.BuildRelativeLabelString(CBigNumber(5000000000LL), CBigNumber(5000000000LL), DTU_YEARS, false,
                                               false)),
            "5000000000");
}

TEST_F(AxisTest, MinorLabelsUseTheLongFormAtEachNewPeriod) {
  CDeviceAxis months;
  Place(months, 12, 1 | 4);
  months.SetUnits(DTU_DAYS, DTU_MONTHS, D(2019, 11, 1), D(2020, 3, 1), 10, 0);
  ASSERT_TRUE(months.RebuildTicAndLabelInformation());
  EXPECT_EQ(Texts(months.GetMinorLabels()),
            (std::vector<std::string>{"Nov_2019_", "Dec", "Jan_2020_", "Feb", "Mar"}));

  CDeviceAxis years;
  Place(years, 12, 1 | 4);
  years.SetUnits(DTU_MONTHS, DTU_YEARS, D(2018, 1, 1), D(2021, 1, 1), 3, 0);
  ASSERT_TRUE(years.RebuildTicAndLabelInformation());
  EXPECT_EQ(Texts(years.GetMinorLabels()), (std::vector<std::string>{"2018_", "2019_", "2020_"}));

  // Months over two years, one whole month inside a break left out.
  CDeviceAxis broken;
  Place(broken, 20, 1 | 4);
  broken.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2022, 1, 1), 10, 0);
  ASSERT_TRUE(broken.RebuildTicAndLabelInformation());
  EXPECT_EQ(broken.GetMinorLabels().size(), 24u);
  const tagBIGDATETIME b0 = D(2020, 5, 25), b1 = D(2020, 7, 3);
  broken.AddBreak(&b0, &b1, true);
  ASSERT_TRUE(broken.RebuildTicAndLabelInformation());
  EXPECT_EQ(broken.GetMinorLabels().size(), 23u);
}

// A fine secondary unit over a long range stops at the labels the axis has
// room for instead of walking every period.
TEST_F(AxisTest, MinorLabelWalkIsBoundedForSecondsOverCenturies) {
  CDeviceAxis axis;
  Place(axis, 10, 1 | 4);
  axis.SetUnits(DTU_YEARS, DTU_SECONDS, D(1800, 1, 1), D(2000, 1, 1), 20, 4);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(axis.BuildMinorLabels(false));
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LE(axis.GetMinorLabels().size(), axis.MaxTicsForLength());
  EXPECT_GT(axis.GetMinorLabels().size(), 0u);
  EXPECT_LT(seconds, 30.0);  // a hang guard only, not a timing check
}

TEST_F(AxisTest, CaptionsAndOverlappingTexts) {
  CDeviceAxis axis;
  Place(axis, 3, 4 | 64 | 128);
  axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 3, 1), 1, 0);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  // Sixty day labels do not fit on three inches: the survivors do not overlap.
  const auto& texts = axis.getLabels(4);
  ASSERT_EQ(texts.size(), axis.GetMajorLabels().size());
  EXPECT_LT(texts.size(), 60u);
  EXPECT_GT(texts.size(), 3u);
  for (std::size_t i = 1; i < texts.size(); ++i)
    EXPECT_LE(texts[i - 1].right, texts[i].left + axis.GetLabelPad(4) + 1e-9) << i;
  EXPECT_LE(texts.back().right, axis.GetLength());
  // Equal unit limits (here both unset) give full dates.
  EXPECT_EQ(Show(axis.GetStartCaption().text), "1_Jan_2020_");
  EXPECT_EQ(Show(axis.GetEndCaption().text), "1_Mar_2020_");

  // Different limits give the secondary unit's long form; equal captions
  // show only the start caption.
  CDeviceAxis same;
  Place(same, 3, 4 | 64 | 128);
  same.SetMinUnitResolution(DTU_YEARS);
  same.SetMaxUnitResolution(DTU_DAYS);
  same.SetUnits(DTU_DAYS, DTU_MONTHS, D(2020, 1, 1), D(2020, 1, 20), 1, 0);
  ASSERT_TRUE(same.RebuildTicAndLabelInformation());
  EXPECT_EQ(Show(same.GetStartCaption().text), "Jan_2020_");
  EXPECT_EQ(same.GetEndCaption().text, "");
  same.SetEndLabelSwap(true);
  same.SetMinUnitResolution(DTU_DAYS);
  same.SetMaxUnitResolution(DTU_DAYS);
  ASSERT_TRUE(same.RebuildTicAndLabelInformation());
  EXPECT_EQ(Show(same.GetStartCaption().text), "20_Jan_2020_");
  EXPECT_EQ(Show(same.GetEndCaption().text), "1_Jan_2020_");
}

// Twenty thousand day labels on a 240-inch axis: almost all of them overlap
// and are dropped; the survivors keep their order and their own labels, the
// first label stays, and no two survivors overlap.
TEST_F(AxisTest, DenseLabelsOfALongAxis) {
  CDeviceAxis axis;
  Place(axis, 240, 4);
  axis.SetUnits(DTU_DAYS, DTU_MONTHS, D(2000, 1, 1), D(2060, 1, 1), 1, 0);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  const auto& texts = axis.getLabels(4);
  const auto& labels = axis.GetMajorLabels();
  ASSERT_EQ(texts.size(), labels.size());
  EXPECT_GT(texts.size(), 1000u);
  EXPECT_LT(texts.size(), 21915u / 4);
  EXPECT_NEAR(labels.front().position, 0.0, 1e-9);
  for (std::size_t i = 1; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].text, labels[i].text) << i;
    EXPECT_LT(labels[i - 1].position, labels[i].position) << i;
    EXPECT_LE(texts[i - 1].right, texts[i].left + axis.GetLabelPad(4) + 1e-9) << i;
  }
  EXPECT_LE(texts.back().right, axis.GetLength());
}

TEST_F(AxisTest, BreaksRemoveTheLabelsOfTheirTics) {
  CDeviceAxis axis;
  Place(axis, 10, 4);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2010, 1, 1), 1, 0);
  const tagBIGDATETIME b0 = axis.TicToDate(3.5), b1 = axis.TicToDate(5.5);
  axis.AddBreak(&b0, &b1, true);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  EXPECT_EQ(axis.GetTicTypes(), (std::vector<std::int32_t>{1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Texts(axis.GetMajorLabels()),
            (std::vector<std::string>{"2000", "2001", "2002", "2003", "2006", "2007", "2008", "2009"}));
}

TEST_F(AxisTest, FullLabelStringsAndShortenedLabels) {
  CDeviceAxis axis;
  Place(axis, 5);
  axis.SetUnits(DTU_HOURS, DTU_DAYS, D(2021, 3, 9, 15, 0, 0), D(2021, 3, 9, 20, 0, 0), 1, 0);
  std::string lower, upper;
  axis.BuildFullLabelStrings(0, lower, upper);
  EXPECT_EQ(lower, "03 PM");
  EXPECT_EQ(upper, " 2021 Mar");
  EXPECT_EQ(CDeviceAxis::ReformatLabel("12 Jan 2024", "12 Feb 2024"), "Feb 2024");
  EXPECT_EQ(CDeviceAxis::ReformatLabel("12 Jan 2024", "12 Jan 2024"), "");
  EXPECT_EQ(CDeviceAxis::ReformatLabel("x", "yes"), "yes");
  EXPECT_EQ(CDeviceAxis::GetTicLevelFromLabel(std::string("12 Jan"), std::string("12 Feb")), CDeviceAxis::TIC_MINOR);
  EXPECT_EQ(CDeviceAxis::GetTicLevelFromLabel(std::string("Jan"), std::string("Feb")), CDeviceAxis::TIC_MAJOR);
  EXPECT_EQ(CDeviceAxis::GetTicLevelFromLabel(3, std::string("12 Feb")), 3);
  EXPECT_EQ(CDeviceAxis::GetTicLevelFromLabel(5, std::string("12 Feb")), CDeviceAxis::TIC_MAJOR);
}

// A translated abbreviation is text, not format codes: a "%" in it prints
// as itself.
TEST_F(AxisTest, AbbreviationsAreEscapedBeforeTheyJoinAFormat) {
  EXPECT_EQ(kvn::axis::EscapeForFormat("w%Y"), "w%%Y");
  CDeviceAxis axis;
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2001, 1, 1), 1, 0);
  const std::string format = kvn::axis::EscapeForFormat("w%Y") + "%q";
  EXPECT_EQ(axis.BuildLabelString(D(2000, 8, 1), format.c_str()), "w%Y3");
  EXPECT_EQ(Show(kvn::axis::GetLabelFormats().majorNormal[DTU_WEEKS]), "wk_%#U");
}

// Label fonts come from files: a font far beyond any real size is held to
// a thousand points, measured and drawn alike; without a font the default
// one measures and the required height without units is 0.
TEST_F(AxisTest, LabelFontSizesAreBounded) {
  CDeviceAxis axis;
  EXPECT_EQ(axis.GetRequiredTextHeight(CDeviceAxis::ZONE_MIDDLE), 0);
  const tagLOGFONTA huge = Font("Arial", 2000000000, 400);
  axis.SetGreaterFont(&huge);
  EXPECT_DOUBLE_EQ(axis.GetRequiredTextHeight(CDeviceAxis::ZONE_MIDDLE), 1000.0 / 72);
  Place(axis, 6, 4);
  axis.SetGreaterFont(&huge);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(2000, 1, 1), D(2004, 1, 1), 1, 0);
  // Labels not built yet: a sample label is measured.
  const double h = axis.GetRequiredTextHeight(CDeviceAxis::ZONE_MIDDLE);
  EXPECT_GT(h, 10.0);
  EXPECT_LT(h, 20.0);
  EXPECT_TRUE(axis.RebuildTicAndLabelInformation());
  EXPECT_TRUE(axis.asVector());
}

// Minor labels of seconds on an axis of years whose break hides nearly all
// of its ten years: the walk steps over the break at once (it used to visit
// each of its three hundred million seconds) and labels both sides.
TEST_F(AxisTest, MinorLabelsStepOverALongBreak) {
  CDeviceAxis axis;
  Place(axis, 8);
  axis.SetUnits(DTU_YEARS, DTU_SECONDS, D(2000, 1, 1), D(2010, 1, 1), 1, 0);
  const tagBIGDATETIME b0 = D(2000, 1, 1, 0, 0, 10), b1 = D(2009, 12, 31, 23, 59, 50);
  axis.AddBreak(&b0, &b1, true);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  const auto& labels = axis.GetMinorLabels();
  ASSERT_FALSE(labels.empty());
  EXPECT_LT(labels.size(), 100u);
  EXPECT_LT(labels.front().position, axis.GetPosFromDate(b0) - axis.min_pos());
  EXPECT_GT(labels.back().position, axis.GetPosFromDate(b1) - axis.min_pos());
}
