// The timescale axes of a chart: one axis record (type 43) per axis with its
// look, placement, caps, zones, units and range, and the head of the chain
// of its break records (type 56), one per break span in span order.
#include <cmath>
#include <algorithm>
#include <limits>

#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/datafile/AxisRecordLook.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFieldMap.h"
#include "kvnlib/datafile/StyleRecordFields.h"
#include "kvnlib/records/CBindingObjField.h"

using namespace kvn::datafile;

namespace {

constexpr std::uint16_t kAxisType = 43, kBreakType = 56;
// Field of the axis record that holds the offset of the axis's first break record, 0 when it has
// no breaks.
constexpr std::uint32_t kBreakHead = 582;
// A chart has a main axis and a second one; a chain claiming more is
// damaged, and the records past this many are passed over.
constexpr std::size_t kMostAxes = 16;
// Each break takes a share of the axis's length: an axis cannot show more
// than a few; the records past this many are passed over.
constexpr int kMostBreaks = 1024;
// The zone flags live in the upper half of the zone word.
constexpr unsigned kFirstFlagBit = 16;

// The one table of field ids for both directions: WriteAxes and ReadAxes hand it to the same
// MapAxisLook, so a change here moves a look field for writing and reading alike, and files
// already written no longer match.
constexpr AxisLookFields kLookFields = {336, 337, 338, 339, 314, 315, 316, 317, 318, 320,
                                        321, 322, 323, 324, 325, 326, 327, 328};

// Takes the unsigned form the unit fields are stored in; the cast back to int gives a negative
// resolution from field 719 or 720 its sign again before the test.
bool IsUnit(std::uint32_t unit) { return IsDateUnit(static_cast<int>(unit)); }

// Packs visible zones and flags into one number: zones 0x0005 with flag bit 17 set give
// 0x00020005. SetZoneWord splits it again at bit 16.
std::uint32_t ZoneWord(const CDeviceAxis& axis) {
  std::uint32_t word = static_cast<std::uint32_t>(axis.GetVisibleZones());
  for (unsigned bit = kFirstFlagBit; bit < 32; ++bit)
    if (axis.IsZoneFlagSet(1ul << bit)) word |= 1u << bit;
  return word;
}

// Sets or clears each of the upper sixteen flags, so none the axis had before survives; a word of
// 0 leaves no visible zones and no flags.
void SetZoneWord(CDeviceAxis& axis, std::uint32_t word) {
  axis.SetVisibleZones(word & 0xFFFFu);
  for (unsigned bit = kFirstFlagBit; bit < 32; ++bit) axis.SetZoneFlag(1ul << bit, (word >> bit) & 1u);
}

// A rectangle read from a file: every coordinate finite and on a page.
bool Placeable(const BINDING_OBJ& b) {
  // The finite test is needed beside the range test: a NaN compares false with the limit and would
  // otherwise pass.
  for (double v : {b.left, b.top, b.right, b.bottom})
    if (!std::isfinite(v) || std::fabs(v) > CDeviceAxis::MAX_COORDINATE) return false;
  return true;
}

// A date is stored as a fuzzy value with a low end only, which is why the readers take
// GetLowValue() back.
CFuzzyDateTime Stored(const tagBIGDATETIME& value) { return CFuzzyDateTime(&value, nullptr); }

}  // namespace

// The head stays 0 for an axis without breaks. Otherwise WriteFirst sets it and WriteNext
// continues the same chain.
int CKVNDataFile::WriteAxisBreaks(const CDeviceAxis& axis, std::uint32_t& head) {
  head = 0;
  CDataRecord* record = GetWorkingRecord(kBreakType);
  if (!m_pool || !record) return -1;
  std::vector<CBreak> breaks;
  axis.GetBreaks(&breaks);
  const auto& spans = axis.timescale().BreakSpans();
  // The same working record serves the break chain of each axis, so its links are reset before a
  // new chain starts.
  record->ResetLinks();
  for (std::size_t i = 0; i < breaks.size(); ++i) {
    tagBIGDATETIME start, end;
    breaks[i].GetRange(start, end);
    SetDateTime(*record, 583, Stored(start));
    SetDateTime(*record, 584, Stored(end));
    // Breaks and spans are paired by index; a break with no span at its index is stored with the
    // general break width.
    SetNumber<double>(*record, 749, i < spans.size() ? spans[i].FixedLength() : CDeviceAxis::GetBreakWidth());
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

// The axis's present breaks go first, even when the file is too old or the head is 0, so that it
// ends with the file's breaks alone.
int CKVNDataFile::ReadAxisBreaks(CDeviceAxis& axis, std::uint32_t head) {
  while (axis.GetNumBreakSpans() > 0) axis.RemoveBreak(axis.GetNumBreakSpans() - 1);
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || version < 352 || head == 0 || head == kNoChain) return 0;
  int count = 0;
  m_pool->ForEachInChain(head, kBreakType, [&](CDataRecord& r) {
    const tagBIGDATETIME start = GetDateTime(r, 583).GetLowValue();
    const tagBIGDATETIME end = GetDateTime(r, 584).GetLowValue();
    // Files before 394 keep no length: the break takes the axis's own (as
    // does a length no page could hold).
    axis.AddBreak(&start, &end, false, version >= 394 ? GetStoredNumber<double>(r, 749, -1.0) : -1.0);
    // Returning false ends the walk: the 1024th break is still added, and the count then stops it.
    return ++count < kMostBreaks;
  });
  m_pool->NoteIfCapped(static_cast<std::size_t>(count), kMostBreaks, "axis breaks");
  return 0;
}

int CKVNDataFile::WriteAxes(const std::vector<const CDeviceAxis*>& axes, std::uint32_t& head) {
  head = 0;
  std::vector<std::uint32_t> breakHeads;
  // The break chains are written before the axis records because each axis record stores the head
  // of its own chain in field 582. A null axis ends the save with -1 here, before an axis record
  // is written.
  for (const CDeviceAxis* axis : axes) {
    if (!axis) return -1;
    std::uint32_t breaks = 0;
    if (int result = WriteAxisBreaks(*axis, breaks); result != 0) return result;
    breakHeads.push_back(breaks);
  }
  CDataRecord* record = GetWorkingRecord(kAxisType);
  if (!m_pool || !record) return -1;
  record->ResetLinks();
  for (std::size_t i = 0; i < axes.size(); ++i) {
    const CDeviceAxis& axis = *axes[i];
    CAxisPropertySet look = AxisLookOf(axis);
    // The last argument gives the direction: true fills the record from the look, false, as in
    // ReadAxes, fills the look from the record.
    RecordFieldMap fields(*this, *record, true);
    MapAxisLook(fields, look, kLookFields);
    SetNumber<std::uint32_t>(*record, 319, ZoneWord(axis));
    if (auto* binding = record->GetValue<CBindingObjField>(329)) binding->m_object = axis;
    SetNumber<std::int32_t>(*record, 332, axis.GetMinCap().type);
    SetNumber<std::int32_t>(*record, 333, axis.GetMinCap().style);
    SetNumber<std::int32_t>(*record, 334, axis.GetMaxCap().type);
    SetNumber<std::int32_t>(*record, 335, axis.GetMaxCap().style);
    SetNumber<std::uint32_t>(*record, kBreakHead, breakHeads[i]);
    SetNumber<std::uint32_t>(*record, 585, axis.GetPrimaryUnitType());
    SetNumber<std::uint32_t>(*record, 587, axis.GetSecondaryUnitType());
    SetNumber<std::int64_t>(*record, 589, axis.GetUnitsPerTicSpan());
    SetNumber<std::int32_t>(*record, 590, axis.GetMinorTicCount());
    SetNumber<std::uint32_t>(*record, 591, axis.GetNumTics());
    SetDateTime(*record, 592, Stored(*axis.GetTrueEndUnit()));
    SetDateTime(*record, 609, Stored(*axis.GetTrueStartUnit()));
    SetNumber<bool>(*record, 717, axis.GetAutomaticTimescale());
    SetNumber<double>(*record, 718, axis.GetLastAutomaticLength());
    SetNumber<std::int32_t>(*record, 719, axis.GetMinUnitResolution());
    SetNumber<std::int32_t>(*record, 720, axis.GetMaxUnitResolution());
    SetNumber<bool>(*record, 798, axis.IsVertical());
    SetNumber<bool>(*record, 799, axis.IsZoneFlagSet(CDeviceAxis::FLAG_SILENT));
    SetNumber<bool>(*record, 801, axis.IsEndLabelSwap());
    const int result = i == 0 ? m_pool->WriteFirst(record, &head) : m_pool->WriteNext(record);
    if (result != 0) return result;
  }
  return 0;
}

int CKVNDataFile::ReadAxes(std::vector<std::unique_ptr<CDeviceAxis>>& axes, std::uint32_t head) {
  axes.clear();
  const std::uint32_t v = GetFileVersion();
  if (!m_pool || v <= 341 || head == 0 || head == kNoChain) return 0;
  // Runs parallel to the axis list: entry i is the break chain head of axis i.
  std::vector<std::uint32_t> breakHeads;
  m_pool->ForEachInChain(head, kAxisType, [&](CDataRecord& r) {
    auto axis = std::make_unique<CDeviceAxis>();
    CAxisPropertySet look = AxisLookOf(*axis);
    RecordFieldMap fields(*this, r, false);
    MapAxisLook(fields, look, kLookFields);
    SetAxisLook(*axis, look);
    axis->SetMinCap(static_cast<CAP_TYPE>(GetStoredNumber<std::int32_t>(r, 332, 0)),
                    static_cast<CAP_STYLE>(GetStoredNumber<std::int32_t>(r, 333, 0)));
    axis->SetMaxCap(static_cast<CAP_TYPE>(GetStoredNumber<std::int32_t>(r, 334, 0)),
                    static_cast<CAP_STYLE>(GetStoredNumber<std::int32_t>(r, 335, 0)));
    SetZoneWord(*axis, GetStoredNumber<std::uint32_t>(r, 319, 0));
    if (const auto* binding = r.GetValue<CBindingObjField>(329); binding && r.IsFieldStored(329)) {
      // A rectangle that is not finite or lies off the page is passed over, and the new axis keeps
      // the one it was made with.
      if (Placeable(binding->m_object)) {
        static_cast<BINDING_OBJ&>(*axis) = binding->m_object;
        axis->SetTopLeft(axis->GetTopLeft());  // the scale follows the rectangle
      }
    }
    // The orientation first: the range is laid along the axis's length.
    axis->SetVertical(v >= 400 && GetStoredNumber<bool>(r, 798, false));
    // Set after the zone word, so field 799 decides this flag whatever the word held; files before
    // 400 leave it cleared.
    axis->SetZoneFlag(CDeviceAxis::FLAG_SILENT, v >= 400 && GetStoredNumber<bool>(r, 799, false));
    axis->SetEndLabelSwap(v >= 402 && GetStoredNumber<bool>(r, 801, false));
    // Files before 384 store none of these four values and get an automatic timescale without unit
    // limits.
    if (v < 384) {
      axis->SetAutomaticTimescale(true);
      axis->SetLastAutomaticLength(0);
      axis->SetMinUnitResolution(DTU_NONE);
      axis->SetMaxUnitResolution(DTU_NONE);
    } else {
      axis->SetAutomaticTimescale(GetStoredNumber<bool>(r, 717, true));
      axis->SetLastAutomaticLength(FiniteOr(GetStoredNumber<double>(r, 718, 0.0), 0.0));
      const auto finest = GetStoredNumber<std::int32_t>(r, 719, 0), coarsest = GetStoredNumber<std::int32_t>(r, 720, 0);
      axis->SetMinUnitResolution(IsUnit(static_cast<std::uint32_t>(finest)) ? static_cast<DATETIME_UNIT_TYPES>(finest)
                                                                            : DTU_NONE);
      axis->SetMaxUnitResolution(IsUnit(static_cast<std::uint32_t>(coarsest))
                                     ? static_cast<DATETIME_UNIT_TYPES>(coarsest)
                                     : DTU_NONE);
    }
    std::uint32_t breaks = 0;
    if (v >= 352) {
      breaks = GetStoredNumber<std::uint32_t>(r, kBreakHead, 0);
      const std::uint32_t primary = GetStoredNumber<std::uint32_t>(r, 585, 0);
      axis->SetPrimaryUnitType(IsUnit(primary) ? static_cast<DATETIME_UNIT_TYPES>(primary) : DTU_NONE);
      // Only files from 355 on store a range. For 352 to 354 the primary unit alone is set here,
      // and it is cleared again once the breaks are read.
      if (v >= 355 && IsUnit(primary)) {
        const std::uint32_t secondary = GetStoredNumber<std::uint32_t>(r, 587, 0);
        const auto unit = static_cast<DATETIME_UNIT_TYPES>(primary);
        const tagBIGDATETIME start = GetDateTime(r, v < 367 ? 588 : 609).GetLowValue();
        const std::int64_t perSpan = std::max<std::int64_t>(1, GetStoredNumber<std::int64_t>(r, 589, 1));
        tagBIGDATETIME end;
        // Within this block that means version 355, which stores a tick count instead of an end.
        // With 2 units per span and 10 ticks the end lies 20 units after the start.
        if (v < 356) {
          std::int64_t units = 0;
          // Both factors come from the file, so a product too large for 64 bits is replaced by
          // 2147483647 units.
          if (__builtin_mul_overflow(perSpan, static_cast<std::int64_t>(GetStoredNumber<std::uint32_t>(r, 591, 0)), &units))
            units = std::numeric_limits<std::int32_t>::max();
          end = tagBIGDATETIME(unit, start.ToUnits(unit) + CBigNumber(units));
        } else {
          end = GetDateTime(r, 592).GetLowValue();
        }
        const std::int32_t minor = std::clamp<std::int32_t>(GetStoredNumber<std::int32_t>(r, 590, 0), 0, 1000);
        axis->SetUnits(unit, IsUnit(secondary) ? static_cast<DATETIME_UNIT_TYPES>(secondary) : DTU_NONE, start, end,
                       perSpan, minor);
      }
    }
    // Pushed for files before 352 too, as 0, to keep both lists the same length.
    breakHeads.push_back(breaks);
    axes.push_back(std::move(axis));
    return axes.size() < kMostAxes;
  });
  m_pool->NoteIfCapped(axes.size(), kMostAxes, "axes");
  // The break chains are walked after the axis chain: a walk ends the one
  // before it.
  for (std::size_t i = 0; i < axes.size(); ++i) {
    if (v < 352) continue;
    ReadAxisBreaks(*axes[i], breakHeads[i]);
    // The unit had to last until the breaks were added; without a stored range it is then dropped.
    if (v <= 354) axes[i]->SetPrimaryUnitType(DTU_NONE);
  }
  return 0;
}

// Does not look at the file version itself; the caller must restrict it to the versions concerned.
void CKVNDataFile::AnchorAxisToChartStart(const tagBIGDATETIME& requestedStart, CDeviceAxis& axis) {
  const tagBIGDATETIME trueStart = *axis.GetTrueStartUnit(), trueEnd = *axis.GetTrueEndUnit();
  // An axis without a unit or with an empty start or end has no range to move and is left alone.
  if (trueStart.date.IsEmpty() || trueEnd.date.IsEmpty() || axis.GetPrimaryUnitType() == DTU_NONE) return;
  const tagBIGDATETIME start = CFuzzyDateTime(&requestedStart, nullptr).GetInterpretedLow();
  if (start == trueStart) return;
  // The end stays put, so the range changes length: an axis from 1 January to 31 December with a
  // requested start of 1 March then covers 1 March to 31 December.
  axis.SetUnits(axis.GetPrimaryUnitType(), axis.GetSecondaryUnitType(), start, trueEnd, axis.GetUnitsPerTicSpan(),
                axis.GetMinorTicCount());
}
