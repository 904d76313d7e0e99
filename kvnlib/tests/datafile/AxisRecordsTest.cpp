// The timescale axes of a chart in the data file: axis records with their
// look, placement, caps, zones, units and range, and their break records.
#include <gtest/gtest.h>

#include <cstdio>

#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "kvnlib/tests/datafile/PooledRecordFile.h"
#include "testsupport/LibraryFixture.h"

using namespace kvntest;

namespace {

using Axes = std::vector<std::unique_ptr<CDeviceAxis>>;

tagBIGDATETIME Year(std::int64_t year) { return tagBIGDATETIME(BIGDATE(year, 1, 1)); }

// Each test shares one scratch path. WriteAxesFile and ReadFixture both write to it, so a later
// write replaces the earlier file, and a head number is good only for the file it came with.
// ReadAxesFile reads whatever was written last.
class AxisRecordsTest : public kvn::test::LibraryFixture {
 protected:
  std::string file;
  void SetUp() override {
    // The base set-up runs first, and the path is taken from the scratch folder only afterwards.
    LibraryFixture::SetUp();
    file = Scratch().file("axes.kvn4");
  }

  // Returns the number of the first axis record, which ReadAxesFile needs to find the chain.
  // WriteAxes fills it in while WritePooledFile runs the callback, so it is read only after that
  // call has returned.
  std::uint32_t WriteAxesFile(const std::vector<const CDeviceAxis*>& axes) {
    std::uint32_t head = 0;
    WritePooledFile(file, [&](CKVNDataFile& out) { EXPECT_EQ(out.WriteAxes(axes, head), 0); });
    return head;
  }

  Axes ReadAxesFile(std::uint32_t head) {
    Axes axes;
    CKVNDataFile in(2);
    OpenWithPools(in, file);
    // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
    // that returns one. After a failed read the axes gathered so far still go back to the caller.
    EXPECT_EQ(in.ReadAxes(axes, head), 0);
    in.Finish();
    return axes;
  }

  // Reads a hand-made file of any version. The builder comes by reference, so a call such as
  // ReadFixture(f, f.Record(...)) works in whichever order the arguments are evaluated: the bytes
  // are taken here, after the record has been added.
  Axes ReadFixture(const OldFile& f, std::uint32_t head) {
    WriteFile(file, f.Get());
    return ReadAxesFile(head);
  }

  // Reduces the breaks to pairs of start and end dates, so that two axes' breaks can be compared
  // with a single vector comparison. Lengths are not part of the pair; the test of stored lengths
  // looks at those.
  static std::vector<std::pair<tagBIGDATETIME, tagBIGDATETIME>> Breaks(const CDeviceAxis& axis) {
    std::vector<CBreak> breaks;
    axis.GetBreaks(&breaks);
    std::vector<std::pair<tagBIGDATETIME, tagBIGDATETIME>> out;
    for (const CBreak& b : breaks) {
      tagBIGDATETIME s, e;
      b.GetRange(s, e);
      out.emplace_back(s, e);
    }
    return out;
  }

  // A horizontal axis of years with two breaks and a look of its own.
  static CDeviceAxis SampleAxis() {
    CDeviceAxis axis;
    static_cast<BINDING_OBJ&>(axis) = CTRect<double>(0.5, 2.0, 10.5, 2.75);
    axis.SetUnits(DTU_YEARS, DTU_NONE, Year(1800), Year(2000), 10, 4);
    // AddBreak takes the addresses of its dates, hence the named values. The units are set before
    // the breaks, and both breaks, 1850 to 1900 and 1930 to 1960, lie inside the range 1800 to
    // 2000 without touching.
    const tagBIGDATETIME a = Year(1850), b = Year(1900), c = Year(1930), d = Year(1960);
    axis.AddBreak(&a, &b, false);
    axis.AddBreak(&c, &d, false);
    axis.SetMinCap(CAP_TYPE_ZIGZAG, CAP_STYLE_OPEN);
    axis.SetMaxCap(CAP_TYPE_NONE, CAP_STYLE_NONE);
    axis.SetVisibleZones(CDeviceAxis::ZONE_MIDDLE | CDeviceAxis::ZONE_TICS_NEAR);
    axis.SetZoneFlag(CDeviceAxis::FLAG_OUTER_SILENT, true);
    axis.SetAutomaticTimescale(false);
    axis.SetLastAutomaticLength(7.25);
    axis.SetMinUnitResolution(DTU_DAYS);
    axis.SetMaxUnitResolution(DTU_YEARS);
    axis.SetEndLabelSwap(true);
    const unsigned long tics = RGB(10, 20, 30), labels = RGB(1, 2, 3);
    const CPenStyle pen(0, 2.0 / 72);
    const CShadow shadow = CShadow::GetStandardShadow(DIR_RIGHT | DIR_BOTTOM);
    // Zeroed first, so that the members not set below have a definite value when the fonts are
    // compared after reading.
    LOGFONTA font{};
    font.lfHeight = 11;
    font.lfWeight = 700;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Liberation Serif");
    axis.GetMajorTic().SetHeight(0.2);
    axis.GetMajorTic().SetFGColor(&tics);
    axis.GetMajorTic().SetPenStyle(&pen);
    axis.GetMajorTic().SetVisibility(true);
    axis.GetMinorTic().SetVisibility(false);
    axis.GetProperties().SetGreaterFont(&font);
    axis.GetProperties().SetLesserFontColor(&labels);
    axis.GetProperties().SetShadow(&shadow);
    axis.GetProperties().SetBorderVisibility(DIR_TOP | DIR_LEFT);
    const CFillStyle fill(RGB(200, 210, 220));
    axis.GetBodyProperties().SetFill(&fill);
    axis.GetBodyProperties().SetFgStyle(&pen);
    axis.GetBodyProperties().SetNodeType(NODE_BOX);
    // Comes after the last change to the tics, properties and body, which were altered through
    // their own objects rather than through the axis.
    axis.LookChanged();
    return axis;
  }

  // Compares what the axis answers, not its stored records, so it also covers values worked out on
  // reading, such as the number of tics and the position of a date.
  static void ExpectSameAxis(const CDeviceAxis& back, const CDeviceAxis& axis) {
    EXPECT_TRUE(back.bounds() == axis.bounds());
    EXPECT_EQ(back.GetMinCap().type, axis.GetMinCap().type);
    EXPECT_EQ(back.GetMinCap().style, axis.GetMinCap().style);
    EXPECT_EQ(back.GetMaxCap().style, axis.GetMaxCap().style);
    EXPECT_EQ(back.GetVisibleZones(), axis.GetVisibleZones());
    for (unsigned long flag : {CDeviceAxis::FLAG_SILENT, CDeviceAxis::FLAG_OUTER_SILENT, CDeviceAxis::FLAG_CENTER_OVER_TIC})
      EXPECT_EQ(back.IsZoneFlagSet(flag), axis.IsZoneFlagSet(flag)) << flag;
    EXPECT_EQ(back.GetPrimaryUnitType(), axis.GetPrimaryUnitType());
    EXPECT_EQ(back.GetSecondaryUnitType(), axis.GetSecondaryUnitType());
    EXPECT_EQ(back.GetUnitsPerTicSpan(), axis.GetUnitsPerTicSpan());
    EXPECT_EQ(back.GetMinorTicCount(), axis.GetMinorTicCount());
    // The units are returned as pointers; they are dereferenced so that the dates are compared and
    // not their addresses, which differ between two axes.
    EXPECT_TRUE(*back.GetTrueStartUnit() == *axis.GetTrueStartUnit());
    EXPECT_TRUE(*back.GetTrueEndUnit() == *axis.GetTrueEndUnit());
    EXPECT_EQ(back.GetNumTics(), axis.GetNumTics());
    EXPECT_DOUBLE_EQ(back.timescale().StartPosition(), axis.timescale().StartPosition());
    EXPECT_DOUBLE_EQ(back.timescale().EndPosition(), axis.timescale().EndPosition());
    // On the sample axis 1901 falls just after the break from 1850 to 1900, so its position
    // depends on the range, the placement and the room the break takes. A break lost in the file
    // would move it.
    EXPECT_DOUBLE_EQ(back.GetPosFromDate(Year(1901)), axis.GetPosFromDate(Year(1901)));
    EXPECT_EQ(back.GetAutomaticTimescale(), axis.GetAutomaticTimescale());
    EXPECT_EQ(back.GetLastAutomaticLength(), axis.GetLastAutomaticLength());
    EXPECT_EQ(back.GetMinUnitResolution(), axis.GetMinUnitResolution());
    EXPECT_EQ(back.GetMaxUnitResolution(), axis.GetMaxUnitResolution());
    EXPECT_EQ(back.IsVertical(), axis.IsVertical());
    EXPECT_EQ(back.IsEndLabelSwap(), axis.IsEndLabelSwap());
    EXPECT_TRUE(back.GetProperties() == axis.GetProperties());
    EXPECT_EQ(back.GetProperties().GetBorderVisibility(), axis.GetProperties().GetBorderVisibility());
    EXPECT_TRUE(back.GetMajorTic() == axis.GetMajorTic());
    EXPECT_TRUE(back.GetMinorTic() == axis.GetMinorTic());
    EXPECT_TRUE(back.GetBodyProperties() == axis.GetBodyProperties());
    EXPECT_EQ(Breaks(back), Breaks(axis));
  }
};

TEST_F(AxisRecordsTest, AxesReadBackInOrderWithTheirBreaks) {
  const CDeviceAxis first = SampleAxis();
  CDeviceAxis second;
  static_cast<BINDING_OBJ&>(second) = CTRect<double>(1, 1, 1.5, 9);
  second.SetVertical(true);
  second.SetZoneFlag(CDeviceAxis::FLAG_SILENT, true);
  // Differs from the first axis in direction, units and range, with a negative year and no breaks.
  // If the reader swapped the axes or gave one the other's breaks, the comparisons below would
  // fail.
  second.SetUnits(DTU_DAYS, DTU_MONTHS, tagBIGDATETIME(BIGDATE(-44, 3, 1)), tagBIGDATETIME(BIGDATE(-44, 3, 31)), 1, 0);
  const std::uint32_t head = WriteAxesFile({&first, &second});
  // Zero stands for an empty chain, so a written axis must have another number.
  ASSERT_NE(head, 0u);
  const Axes back = ReadAxesFile(head);
  ASSERT_EQ(back.size(), 2u);
  ExpectSameAxis(*back[0], first);
  ExpectSameAxis(*back[1], second);
  EXPECT_EQ(Breaks(*back[0]).size(), 2u);
  EXPECT_TRUE(Breaks(*back[1]).empty());
}

TEST_F(AxisRecordsTest, AnAxisWithoutBreaksStoresNoBreakChain) {
  CDeviceAxis axis;
  axis.SetUnits(DTU_MONTHS, DTU_YEARS, Year(2000), Year(2001), 1, 0);
  const std::uint32_t head = WriteAxesFile({&axis});
  CKVNDataFile in(2);
  OpenWithPools(in, file);
  const CDataRecord* record = in.GetPool()->ReadAt(head);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetValue<CNumberField<std::uint32_t>>(582)->m_value, 0u);
  // Looks at the raw record, because an axis read back without breaks would not show whether the
  // link to the break chain, field 582, was really stored as zero.
  in.Finish();
  const Axes back = ReadAxesFile(head);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->GetNumBreakSpans(), 0);
  EXPECT_EQ(ReadAxesFile(0).size(), 0u);
}

// A date-time field of a hand-made record.
StoredField When(std::uint32_t id, std::int64_t year, std::uint32_t version) {
  // Every date made here is the first of January. Callers pass the version of the file they are
  // building, so that the field is encoded to match it.
  return DateTimeValue(id, year, 1, 1, version);
}

TEST_F(AxisRecordsTest, UnitsAndRangeOfEachVersion) {
  struct Case {
    std::uint32_t version;
    std::vector<StoredField> fields;
    DATETIME_UNIT_TYPES primary;
    std::int64_t startYear, endYear;  // 0: the default range stays
  };
  // In these records field 585 holds the unit, 588 or 609 the start, 592 the end and 589 the units
  // per span. The 355 case has no end field: 1900 plus 10 years for each of 5 tics gives 1950.
  const Case cases[] = {
      // The end is the start plus units per span times the number of tics.
      {355, {{585, LE32(1)}, {587, LE32(0)}, When(588, 1900, 355), {589, ByteWriter().U64(10).Get()}, {590, I32(1)}, {591, LE32(5)}},
       DTU_YEARS, 1900, 1950},
      {356, {{585, LE32(1)}, When(588, 1900, 356), When(592, 1990, 356), {589, ByteWriter().U64(10).Get()}},
       DTU_YEARS, 1900, 1990},
      {367, {{585, LE32(1)}, When(609, 1800, 367), When(592, 1900, 367), {589, ByteWriter().U64(5).Get()}},
       DTU_YEARS, 1800, 1900},
      // Before 355 the units are not stored; 352 to 354 end without a unit.
      {353, {{585, LE32(1)}}, DTU_NONE, 0, 0},
      // A unit outside 1..8 sets no units.
      {408, {{585, LE32(0)}, When(609, 1800, 408), When(592, 1900, 408)}, DTU_NONE, 0, 0},
      {408, {{585, LE32(9)}, When(609, 1800, 408), When(592, 1900, 408)}, DTU_NONE, 0, 0},
  };
  // The date is copied while the temporary axis still exists. Keeping the pointer instead would
  // leave it referring to an axis destroyed at the end of the statement.
  const tagBIGDATETIME defaultStart = *CDeviceAxis().GetTrueStartUnit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {});
    // Type 43 is an axis record, and 56, used further down, a break record. The number returned
    // serves as the head of the chain.
    const std::uint32_t head = f.Record(43, c.fields);
    const Axes axes = ReadFixture(f, head);
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0]->GetPrimaryUnitType(), c.primary);
    if (c.startYear == 0) {
      EXPECT_TRUE(*axes[0]->GetTrueStartUnit() == defaultStart);
    } else {
      EXPECT_EQ(axes[0]->GetTrueStartUnit()->date.year, c.startYear);
      EXPECT_EQ(axes[0]->GetTrueEndUnit()->date.year, c.endYear);
    }
  }
}

TEST_F(AxisRecordsTest, FlagsOfLaterVersionsAndAutomaticScaleOfEarlierOnes) {
  struct Case {
    std::uint32_t version;
    std::vector<StoredField> fields;
    bool vertical, silent, swapped, automatic;
  };
  // A record without these fields reads as horizontal, not silent, not swapped and automatic, as
  // the 383 case shows. In the 384 case field 717 turns the automatic scale off, while 719 and 720
  // give the smallest and largest unit.
  const Case cases[] = {
      {383, {}, false, false, false, true},
      {384, {{717, U8(0)}, {719, I32(5)}, {720, I32(42)}}, false, false, false, false},
      {400, {{798, U8(1)}, {799, U8(1)}}, true, true, false, true},
      {402, {{798, U8(0)}, {801, U8(1)}}, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {});
    const Axes axes = ReadFixture(f, f.Record(43, c.fields));
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0]->IsVertical(), c.vertical);
    EXPECT_EQ(axes[0]->IsZoneFlagSet(CDeviceAxis::FLAG_SILENT), c.silent);
    EXPECT_EQ(axes[0]->IsEndLabelSwap(), c.swapped);
    EXPECT_EQ(axes[0]->GetAutomaticTimescale(), c.automatic);
    // Only this case stores the two resolutions. Its 5 reads as days, and its 42 is no unit at
    // all.
    if (c.version == 384) {
      EXPECT_EQ(axes[0]->GetMinUnitResolution(), DTU_DAYS);
      EXPECT_EQ(axes[0]->GetMaxUnitResolution(), DTU_NONE) << "a unit outside 1..8 is none";
    }
  }
  // The record is there and its number is passed as the head, yet nothing comes back: the version
  // alone decides.
  OldFile old(341, {});
  EXPECT_TRUE(ReadFixture(old, old.Record(43, {})).empty()) << "files before 342 hold no axis records";
}

TEST_F(AxisRecordsTest, BreaksTakeTheirStoredLengthFrom394) {
  struct Case {
    std::uint32_t version;
    double stored, expected;  // expected < 0: the axis's own
  };
  const Case cases[] = {{394, 0.3, 0.3}, {408, 0.75, 0.75}, {393, 0.3, -1}, {408, 1e9, -1}};
  const double own = CDeviceAxis::GetBreakWidth();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.stored);
    OldFile f(c.version, {});
    std::vector<StoredField> span = {When(583, 1900, c.version), When(584, 1910, c.version)};
    // Field 749 is left out for version 393, so the 0.3 of that case never reaches the file and
    // the axis's own width is expected. The 1e9 is written, but is too long to be taken.
    if (c.version >= 394) span.push_back({749, F64(c.stored)});
    // The break record is made before the axis record, which needs its number for field 582.
    const std::uint32_t breaks = f.Record(56, span);
    const Axes axes = ReadFixture(
        f, f.Record(43, {{585, LE32(1)}, When(609, 1800, c.version), When(592, 2000, c.version), {582, LE32(breaks)}}));
    ASSERT_EQ(axes.size(), 1u);
    ASSERT_EQ(axes[0]->GetNumBreakSpans(), 1);
    EXPECT_DOUBLE_EQ(axes[0]->timescale().BreakSpans()[0].FixedLength(), c.expected < 0 ? own : c.expected);
  }
}

// Stored breaks are outside input: a break that reaches past the axis's
// range is cut at its edge, one outside it or over all of it is passed
// over, and the tics of the axis read back stay within it and in order.
TEST_F(AxisRecordsTest, StoredBreaksOutsideTheRangeAreCutOrPassedOver) {
  struct Case {
    const char* what;
    int from, to;  // years of the stored break; the axis runs 1800 to 2000
    int spans, start, end;
  };
  const Case cases[] = {{"inside", 1900, 1910, 1, 1900, 1910},   {"before the start", 1700, 1750, 0, 0, 0},
                        {"into the start", 1700, 1850, 1, 1800, 1850}, {"across the end", 1950, 2100, 1, 1950, 2000},
                        {"over everything", 1700, 2100, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OldFile f(408, {});
    const std::uint32_t breaks = f.Record(56, {When(583, c.from, 408), When(584, c.to, 408)});
    const Axes axes = ReadFixture(
        f, f.Record(43, {{329, BindingObjBytes(1, 1, 11, 2, 408)},
                         {585, LE32(1)}, When(609, 1800, 408), When(592, 2000, 408), {582, LE32(breaks)}}));
    ASSERT_EQ(axes.size(), 1u);
    const CDeviceAxis& axis = *axes[0];
    ASSERT_EQ(axis.GetNumBreakSpans(), c.spans);
    // Without a span the list is empty and has no first element to look at.
    if (c.spans) {
      EXPECT_EQ(Breaks(axis)[0].first.date.year, c.start);
      EXPECT_EQ(Breaks(axis)[0].second.date.year, c.end);
    }
    EXPECT_NEAR(axis.GetPosFromTic(0), axis.min_pos(), 1e-9);
    EXPECT_NEAR(axis.GetPosFromTic(axis.GetNumTics()), axis.max_pos(), 1e-9);
    // Tics are numbered from 0 to GetNumTics inclusive. The loop starts at 1 because t is unsigned
    // and t - 1 would wrap at 0. Equal neighbouring positions are allowed, a step backwards is
    // not.
    for (std::uint32_t t = 1; t <= axis.GetNumTics(); ++t) EXPECT_LE(axis.GetPosFromTic(t - 1), axis.GetPosFromTic(t));
  }
}

TEST_F(AxisRecordsTest, DamagedAxisRecordsAreBoundedAndCycleFree) {
  // A chain of axes longer than a chart has, whose last record links back
  // to the first, each axis with a break chain that cycles.
  OldFile f(408, {});
  std::uint32_t first = 0, prev = 0;
  for (int i = 0; i < 40; ++i) {
    const std::uint32_t b1 = f.Record(56, {When(583, 1900, 408), When(584, 1910, 408)});
    const std::uint32_t b2 = f.Record(56, {When(583, 1950, 408), When(584, 1960, 408)}, b1);
    // The link to the next record lies 4 bytes into a record. Passing b1 when making b2 chains b2
    // after it, and this patch sends b2 back to b1. A reader that followed links blindly would
    // never end; the test expects each break once, two in all.
    f.Patch(b2 + 4, b1);
    prev = f.Record(43,
                    {{585, LE32(1)}, When(609, 1800, 408), When(592, 2000, 408),
                     {589, ByteWriter().U64(static_cast<std::uint64_t>(-5)).Get()}, {590, I32(5000)}, {582, LE32(b1)}},
                    prev);
    // Keeps the head of the chain; zero means that none has been made yet.
    if (!first) first = prev;
  }
  f.Patch(prev + 4, first);
  const Axes axes = ReadFixture(f, first);
  // With no axes the loop below would pass without checking anything.
  ASSERT_FALSE(axes.empty());
  EXPECT_LE(axes.size(), 16u);
  for (const auto& axis : axes) {
    EXPECT_EQ(axis->GetUnitsPerTicSpan(), 1) << "units per span below 1 read as 1";
    EXPECT_LE(axis->GetMinorTicCount(), 1000);
    EXPECT_EQ(axis->GetNumBreakSpans(), 2);
  }

  // A placement off any page leaves the axis where a new one stands.
  CDeviceAxis far = SampleAxis();
  // The whole rectangle is refused, not just cut at its far edge: the bounds read back are those
  // of a new axis.
  static_cast<BINDING_OBJ&>(far) = CTRect<double>(0, 0, 1e9, 1);
  const Axes back = ReadAxesFile(WriteAxesFile({&far}));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_TRUE(back[0]->bounds() == CDeviceAxis().bounds());
}

TEST_F(AxisRecordsTest, AnchoringMovesTheStartToTheChartsRequestedStart) {
  CDeviceAxis axis;
  axis.SetUnits(DTU_YEARS, DTU_NONE, Year(1900), Year(2000), 10, 0);
  CKVNDataFile data(2);
  // Called directly, with no file open. Only the start moves: the end and the units per span stay
  // as they were.
  data.AnchorAxisToChartStart(Year(1850), axis);
  EXPECT_EQ(axis.GetTrueStartUnit()->date.year, 1850);
  EXPECT_EQ(axis.GetTrueEndUnit()->date.year, 2000);
  EXPECT_EQ(axis.GetUnitsPerTicSpan(), 10);

  // Old flag charts anchor an axis that already holds its breaks: the
  // breaks stay where their dates fall on the new range.
  CDeviceAxis broken;
  static_cast<BINDING_OBJ&>(broken) = CTRect<double>(1, 1, 11, 2);
  broken.SetUnits(DTU_YEARS, DTU_NONE, Year(1900), Year(2000), 1, 0);
  const tagBIGDATETIME b0 = Year(1921), b1 = Year(1950);
  broken.AddBreak(&b0, &b1, true);
  // Taken before anchoring, as the value to compare with. The break hides 29 of the 100 years, so
  // 1960 comes after 21 + 10 = 31 of the 71 years shown, plus the break's own length.
  const double at1960 = broken.GetPosFromDate(Year(1960));
  data.AnchorAxisToChartStart(Year(1900), broken);
  EXPECT_NEAR(broken.GetPosFromDate(Year(1960)), at1960, 1e-9) << "the same start changes nothing";
  data.AnchorAxisToChartStart(Year(1850), broken);
  ASSERT_EQ(broken.GetNumBreakSpans(), 1);
  // The ends of the new range stand on the edges of the placement, 1 and 11, so the longer range
  // is squeezed into the same ten inches.
  EXPECT_NEAR(broken.GetPosFromDate(Year(2000)), 11, 1e-9);
  EXPECT_NEAR(broken.GetPosFromDate(Year(1850)), 1, 1e-9);
  // 121 of the 150 years share 9.9 inches; the break takes 0.1.
  EXPECT_NEAR(broken.GetPosFromDate(Year(1921)), 1 + 71 * 9.9 / 121, 1e-9);
  // In numbers, 1921 stands at about 6.809 and 1950 at about 6.909, one break's length further on.
  // Agreement to 1e-9 needs a scale that counts years; counting days would shift both by the leap
  // days.
  EXPECT_NEAR(broken.GetPosFromDate(Year(1950)), 1 + 71 * 9.9 / 121 + 0.1, 1e-9);

  CDeviceAxis empty;
  // A copy, not the pointer, so that the call below cannot change the value it is compared with.
  const tagBIGDATETIME before = *empty.GetTrueStartUnit();
  data.AnchorAxisToChartStart(Year(1850), empty);
  EXPECT_TRUE(*empty.GetTrueStartUnit() == before) << "an axis without units is left alone";
}

}  // namespace
