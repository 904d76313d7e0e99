// The tic lists hold the tics outside breaks only. Over ranges and breaks of
// every shape the lists must be what the unbroken axis lists, less the tics
// whose positions lie in a break; and over billions of tics the work and the
// cap go by the tics outside breaks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "AxisFixture.h"

namespace {

struct BreakAt {
  double from, to;  // tic values
};

struct ListCase {
  const char* name;
  long long startYear, endYear, yearsPerTic;
  std::vector<BreakAt> breaks;
  bool merge;
  long long trimToYear, trimFromYear;  // 0: none
};

std::vector<ListCase> ListCases() {
  return {
      {"no_break", 2000, 2020, 1, {}, true, 0, 0},
      {"inside_spans", 2000, 2020, 1, {{3.5, 6.5}}, true, 0, 0},
      {"ends_on_a_tic", 2000, 2020, 1, {{3.5, 7.0}}, true, 0, 0},
      {"starts_on_a_tic", 2000, 2020, 1, {{3.0, 6.5}}, true, 0, 0},
      {"overlapping_unmerged", 2000, 2020, 1, {{2.5, 5.5}, {4.5, 8.5}}, false, 0, 0},
      {"touching_unmerged", 2000, 2020, 1, {{2.5, 4.5}, {4.5, 6.5}}, false, 0, 0},
      {"two_apart", 2000, 2020, 1, {{1.5, 4.5}, {12.5, 17.5}}, true, 0, 0},
      {"all_but_the_ends", 2000, 2020, 1, {{0.5, 19.5}}, true, 0, 0},
      {"trimmed_start", 2000, 2020, 1, {}, true, 2005, 0},
      {"trimmed_end", 2000, 2020, 1, {}, true, 0, 2014},
      {"five_years_a_span", 2000, 2100, 5, {{2.5, 15.5}}, true, 0, 0},
  };
}

class UnbrokenTicLists : public AxisTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  static void Build(CDeviceAxis& axis, const ListCase& c, bool withBreaks) {
    Place(axis, 10, 1 | 2 | 4 | 8 | 16);
    axis.SetUnits(DTU_YEARS, DTU_NONE, D(c.startYear, 1, 1), D(c.endYear, 1, 1), c.yearsPerTic, 4);
    if (!withBreaks) return;
    for (const BreakAt& b : c.breaks) {
      const tagBIGDATETIME from = axis.TicToDate(b.from), to = axis.TicToDate(b.to);
      axis.AddBreak(&from, &to, c.merge);
    }
    if (c.trimToYear) {
      const tagBIGDATETIME d = D(c.trimToYear, 1, 1);
      axis.TrimTo(&d);
    }
    if (c.trimFromYear) {
      const tagBIGDATETIME d = D(c.trimFromYear, 12, 31);
      axis.TrimFrom(&d);
    }
  }
};

}  // namespace

TEST_P(UnbrokenTicLists, EqualTheUnbrokenListsLessTheTicsInBreaks) {
  const ListCase& c = GetParam();
  CDeviceAxis plain, broken;
  Build(plain, c, false);
  Build(broken, c, true);
  ASSERT_TRUE(plain.RebuildTicAndLabelInformation());
  ASSERT_TRUE(broken.RebuildTicAndLabelInformation());
  const std::uint64_t n = broken.GetTicCount();
  ASSERT_EQ(n, plain.GetTicCount());

  // Tic by tic, by position: a tic lies in a break when its position lies
  // in a break's drawn stretch (ends included); the first and last never do.
  std::vector<std::int32_t> expected(static_cast<std::size_t>(n) + 1, 0);
  int hint = 0;
  for (std::uint64_t i = 0; i <= n; ++i)
    expected[i] = (i == 0 || i == n || broken.GetBreak_Loop(broken.GetPosFromTic(static_cast<double>(i)), hint) < 0);
  EXPECT_EQ(broken.GetTicTypes(), expected);
  std::uint64_t unbroken = 0;
  for (std::int32_t t : expected) unbroken += t;
  EXPECT_EQ(broken.CountUnbrokenTics(), unbroken);

  // The major marks: the unbroken axis's, less those in breaks, each at its
  // tic's position on the broken axis.
  std::vector<double> wanted, made;
  for (const CTicOutputInfo& m : plain.GetTicInfo())
    if (m.kind == 0 && expected[static_cast<std::size_t>(m.tic)]) wanted.push_back(m.tic);
  const auto& marks = broken.GetTicInfo();
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (marks[i].kind != 0) continue;
    made.push_back(marks[i].tic);
    if (i > 0 && i + 1 < marks.size()) {
      EXPECT_DOUBLE_EQ(marks[i].position, broken.GetPosFromTic(marks[i].tic));
    }
  }
  EXPECT_EQ(made, wanted);

  // Visible-tic walks agree with the list both ways.
  std::vector<int> forward, backward;
  for (int i = broken.GetFirstVisibleTic(); i >= 0; i = broken.GetNextVisibleTic(i)) forward.push_back(i);
  for (int i = broken.GetLastVisibleTic(); i >= 0; i = broken.GetPreviousVisibleTic(i)) backward.insert(backward.begin(), i);
  std::vector<int> visible;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (expected[i]) visible.push_back(static_cast<int>(i));
  EXPECT_EQ(forward, visible);
  EXPECT_EQ(backward, visible);

  // Major labels stand on unbroken tics only.
  for (const CLabel& l : broken.GetMajorLabels()) {
    bool onVisible = false;
    for (int i : visible)
      onVisible = onVisible || std::fabs(broken.GetPosFromTic(i) - broken.min_pos() - l.position) < 1e-9;
    EXPECT_TRUE(onVisible) << l.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnbrokenTicLists, ::testing::ValuesIn(ListCases()),
                         [](const ::testing::TestParamInfo<ListCase>& i) { return std::string(i.param.name); });

// Four and a half billion one-year tics, broken down to two stretches: the
// lists hold the stretches' tics and nothing else. The cap counts those
// tics: leave more than the axis shows and no list is built.
TEST_F(AxisTest, BillionsOfTicsBrokenDownToStretchesBuildSmallLists) {
  CDeviceAxis axis;
  Place(axis, 10, 1 | 2 | 4 | 8 | 16);
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(-4540000000LL, 1, 1), D(2024, 1, 1), 1, 4);
  const std::uint64_t n = axis.GetTicCount();
  EXPECT_GT(n, 4540000000ULL);
  EXPECT_FALSE(axis.RebuildTicAndLabelInformation());

  // Keep tics 0..10 and the last 40 years.
  const tagBIGDATETIME from = axis.TicToDate(10.5), to = axis.TicToDate(static_cast<double>(n) - 40.5);
  axis.AddBreak(&from, &to, true);
  ASSERT_TRUE(axis.RebuildTicAndLabelInformation());
  EXPECT_EQ(axis.CountUnbrokenTics(), 11u + 41u);
  EXPECT_TRUE(axis.GetTicTypes().empty()) << "never spelt out tic by tic";
  std::size_t majors = 0;
  int hint = 0;
  for (const CTicOutputInfo& m : axis.GetTicInfo()) {
    if (m.kind != 0) continue;
    ++majors;
    EXPECT_TRUE(m.tic <= 10 || m.tic >= static_cast<double>(n) - 40) << m.tic;
    EXPECT_EQ(axis.GetBreak_Loop(m.position, hint), -1);
  }
  EXPECT_EQ(majors, 11u + 41u);
  EXPECT_FALSE(axis.GetMajorLabels().empty());
  EXPECT_LE(axis.GetMajorLabels().size(), 52u);
  EXPECT_NE(axis.asVector(), nullptr);

  // Leave more tics than a 10-inch axis shows: the cap refuses the lists.
  CDeviceAxis wide;
  Place(wide, 10, 1 | 2 | 4 | 8 | 16);
  wide.SetUnits(DTU_YEARS, DTU_NONE, D(-4540000000LL, 1, 1), D(2024, 1, 1), 1, 4);
  const double keep = wide.MaxTicsForLength() + 10;
  const tagBIGDATETIME f = wide.TicToDate(10.5), t = wide.TicToDate(static_cast<double>(n) - keep - 0.5);
  wide.AddBreak(&f, &t, true);
  EXPECT_GT(wide.CountUnbrokenTics(), wide.MaxTicsForLength() + 1u);
  EXPECT_FALSE(wide.RebuildTicAndLabelInformation());
  EXPECT_TRUE(wide.GetTicInfo().empty());
}
