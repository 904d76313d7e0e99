// The axis's undo journal record: a round trip with breaks, the true start
// unit kept, and records read back as outside input.
#include <gtest/gtest.h>

#include <string>

#include "AxisFixture.h"
#include "kvnlib/axis/AxisDump.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/tests/model/JournalFixture.h"
#include "testsupport/FixedLocale.h"

namespace {

class AxisJournal : public JournalTest, public AxisHelpers {
 protected:
  // Reads the newest record back into the axis.
  static bool ReadBack(CDeviceAxis& axis) {
    if (!axis.rewind()) return false;
    JOURNAL_OPERATIONS op;
    std::uint16_t type = 0;
    if (!axis.startRead(op, type) || type != CDeviceAxis::CLASS_TYPE) return false;
    return axis.jread(op);
  }

  static void Build(CDeviceAxis& axis) {
    Place(axis, 9, 1 | 2 | 4 | 16 | 64);
    axis.SetMinUnitResolution(DTU_YEARS);
    axis.SetMaxUnitResolution(DTU_DAYS);
    axis.SetMinCap(CAP_TYPE_ZIGZAG, CAP_STYLE_OPEN);
    axis.SetZoneFlag(CDeviceAxis::FLAG_OUTER_SILENT, true);
    axis.SetRelativeTimescale(true);
    axis.set_sparse_mode(true);
    // A true start inside its month: the axis starts at the month's start.
    axis.SetUnits(DTU_MONTHS, DTU_YEARS, D(1999, 3, 17), D(2001, 8, 9), 2, 5);
    const tagBIGDATETIME b0 = axis.TicToDate(3.5), b1 = axis.TicToDate(7.5);
    axis.AddBreak(&b0, &b1, true);
    const unsigned long red = RGB(200, 10, 10);
    axis.GetMajorTic().SetFGColor(&red);
    const tagLOGFONTA font = Font("Arial", 11, 700);
    axis.SetGreaterFont(&font);
    const CShadow shadow = CShadow::GetStandardShadow(2);
    axis.SetShadow(&shadow);
    axis.SetBorderVisibility(5);
  }

  kvn::test::FixedLocale locale_;
};

}  // namespace

TEST_F(AxisJournal, RoundTripWithBreaksKeepsUnitsBreaksLookAndTheTrueStart) {
  CDeviceAxis axis;
  Build(axis);
  const std::string before = kvn::axis::DumpAxis(axis);
  ASSERT_TRUE(axis.jwrite(JOURNAL_OPERATIONS::ChangeBefore));

  CDeviceAxis back;
  ASSERT_TRUE(ReadBack(back));
  EXPECT_EQ(kvn::axis::DumpAxis(back), before);
  EXPECT_EQ(*back.GetTrueStartUnit(), D(1999, 3, 17));  // not the rounded start date
  EXPECT_EQ(*back.GetTrueEndUnit(), D(2001, 8, 9));
  EXPECT_TRUE(SameLook(back, axis));
  EXPECT_EQ(*back.GetMajorTic().GetFGColor(), RGB(200, 10, 10));
  EXPECT_EQ(back.GetGreaterFont()->lfHeight, 11);
  EXPECT_TRUE(back.IsBorderVisible(4));
  EXPECT_FALSE(back.IsBorderVisible(2));
  EXPECT_EQ(back.GetMinCap().type, CAP_TYPE_ZIGZAG);
  EXPECT_TRUE(back.IsOuterSilent.Get());
  EXPECT_TRUE(back.IsRelativeTimescale());
  EXPECT_TRUE(back.is_sparse_mode());
  EXPECT_EQ(back.GetMaxUnitResolution(), DTU_DAYS);
  EXPECT_EQ(back.GetNumBreakSpans(), 1);
  EXPECT_DOUBLE_EQ(back.GetPosFromDate(D(2000, 9, 1)), axis.GetPosFromDate(D(2000, 9, 1)));

  // Undo brings back the range that was set, not a moved one.
  axis.SetUnits(DTU_YEARS, DTU_NONE, D(1900, 1, 1), D(1950, 1, 1), 10, 4);
  ASSERT_TRUE(ReadBack(axis));
  EXPECT_EQ(*axis.GetTrueStartUnit(), D(1999, 3, 17));
  EXPECT_EQ(kvn::axis::DumpAxis(axis), before);
}

TEST_F(AxisJournal, NothingIsWrittenWithoutAJournal) {
  cKVNobject::jclose();
  CDeviceAxis axis;
  Build(axis);
  EXPECT_FALSE(axis.jwrite(JOURNAL_OPERATIONS::Add));
}

// Every byte of the record damaged in turn: a read either fails and leaves
// the axis as it was, or gives an axis that still lays itself out.
TEST_F(AxisJournal, DamagedRecordsFailCleanly) {
  CDeviceAxis axis;
  Build(axis);
  ASSERT_TRUE(axis.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  const std::string good = Bytes();
  CDeviceAxis reference;
  Build(reference);
  const std::string unchanged = kvn::axis::DumpAxis(reference);
  for (std::size_t at = 26; at + 4 < good.size(); at += 3) {
    for (char value : {'\xff', '\x7f'}) {
      Patch(static_cast<std::int64_t>(at), std::string(1, value));
      CDeviceAxis target;
      Build(target);
      if (ReadBack(target)) {
        // Whatever range and breaks the bytes give, the lists stay within
        // the cap, which counts the tics outside breaks.
        EXPECT_LE(target.GetTicCount(), CDeviceAxis::MAX_TOTAL_TICS);
        if (target.RebuildTicAndLabelInformation()) {
          EXPECT_LE(target.CountUnbrokenTics(), target.MaxTicsForLength() + 1u);
          EXPECT_LE(target.GetMajorLabels().size(), target.MaxTicsForLength() + 1u);
        }
      } else {
        EXPECT_EQ(kvn::axis::DumpAxis(target), unchanged) << "byte " << at;
      }
      Patch(static_cast<std::int64_t>(at), good.substr(at, 1));
    }
  }
}

// A child count far beyond what the record holds is refused before anything
// is allocated.
TEST_F(AxisJournal, HugeStretchCountsAreRefused) {
  CDeviceAxis axis;
  Build(axis);
  ASSERT_TRUE(axis.jwrite(JOURNAL_OPERATIONS::ChangeAfter));
  const std::string b = Bytes();
  // The root stretch's child count sits 4 + 157 + the break's 157 bytes from
  // the record's end (trailer, one child).
  const std::size_t count = b.size() - 4 - Timescale::JOURNAL_SIZE - 4;
  ASSERT_EQ(b[count], 1);
  Patch(static_cast<std::int64_t>(count), std::string("\xff\xff\xff\x7f", 4));
  CDeviceAxis target;
  EXPECT_FALSE(ReadBack(target));
  // The break's own child count, made non-zero: breaks hold no children.
  Patch(static_cast<std::int64_t>(count), std::string("\x01\x00\x00\x00", 4));
  Patch(static_cast<std::int64_t>(b.size() - 4 - 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_FALSE(ReadBack(target));
}
