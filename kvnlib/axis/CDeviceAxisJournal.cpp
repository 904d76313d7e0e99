// The axis's undo journal record: its rectangle, axis properties, flags,
// caps, zone word, tic-mark properties, body node, units, range, tic span
// and the timescale with its breaks. The record carries the true start unit (not the rounded start
// date), so undo gives back exactly the range that was set.
#include <cmath>

#include "kvnlib/axis/CDeviceAxis.h"

namespace {

bool WriteDate(const tagBIGDATETIME& d) {
  unsigned char b[tagBIGDATETIME::STORED_SIZE];
  d.ToBytes(b);
  return cKVNobject::writeBytes(b, sizeof b);
}

bool ReadDate(tagBIGDATETIME& d) {
  unsigned char b[tagBIGDATETIME::STORED_SIZE];
  if (!cKVNobject::readBytes(b, sizeof b)) return false;
  d = tagBIGDATETIME::FromBytes(b);
  return true;
}

bool ValidUnit(std::uint32_t u) { return u <= DTU_SECONDS; }

}  // namespace

bool CDeviceAxis::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  const bool ok =
      BINDING_OBJ::jwrite(*this, op) && CDeviceAxisProperties::jwrite(*this, op) && writeBool(m_automatic) &&
      writeF64(m_lastAutomaticLength) && writeU32(static_cast<std::uint32_t>(m_minCap.style)) &&
      writeU32(static_cast<std::uint32_t>(m_minCap.type)) && writeU32(static_cast<std::uint32_t>(m_maxCap.style)) &&
      writeU32(static_cast<std::uint32_t>(m_maxCap.type)) && writeU32(static_cast<std::uint32_t>(m_zoneWord)) &&
      writeBool(m_relative) && writeBool(m_autoShrink) && writeBool(m_sparse) && m_minorTic.jwrite(*this, op) &&
      m_majorTic.jwrite(*this, op) && writeMember(m_bodyNode, op) && writeU32(m_primary) && writeU32(m_secondary) &&
      writeU32(m_coarsest) && writeU32(m_finest) && WriteDate(m_trueStart) && writeU8(1) && WriteDate(m_trueEnd) &&
      writeI64(m_unitsPerTicSpan) && writeI32(m_minorTicCount) && writeU32(GetNumTics()) &&
      writeBool(m_swapEndLabels) && timescale().jwrite();
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CDeviceAxis::jread(JOURNAL_OPERATIONS& op) {
  BINDING_OBJ binding;
  CDeviceAxisProperties properties;
  CTicMarkProperties minorTic, majorTic;
  bool automatic = true, relative = false, autoShrink = true, sparse = false;
  double lastLength = 0;
  std::uint32_t minStyle = 0, minType = 0, maxStyle = 0, maxType = 0, zoneWord = 0;
  if (!binding.jread(*this, op) || !properties.jread(*this, op) || !readBool(automatic) || !readF64(lastLength) ||
      !readU32(minStyle) || !readU32(minType) || !readU32(maxStyle) || !readU32(maxType) || !readU32(zoneWord) ||
      !readBool(relative) || !readBool(autoShrink) || !readBool(sparse) || !minorTic.jread(*this, op) ||
      !majorTic.jread(*this, op))
    return false;
  for (double h : {minorTic.GetHeight(), majorTic.GetHeight()})
    if (!std::isfinite(h) || h > MAX_COORDINATE) return false;
  CDeviceNode node;
  if (!readMember(node, op)) return false;
  std::uint32_t primary = 0, secondary = 0, coarsest = 0, finest = 0, numTics = 0;
  std::uint8_t hasEnd = 0;
  tagBIGDATETIME start, end;
  std::int64_t k = 1;
  std::int32_t minor = 0;
  bool swap = false;
  if (!readU32(primary) || !readU32(secondary) || !readU32(coarsest) || !readU32(finest) || !ReadDate(start) ||
      !readU8(hasEnd) || (hasEnd == 1 && !ReadDate(end)) || !readI64(k) || !readI32(minor) || !readU32(numTics) ||
      !readBool(swap))
    return false;
  if (!ValidUnit(primary) || !ValidUnit(secondary) || !ValidUnit(coarsest) || !ValidUnit(finest) || k < 1 ||
      minor < 0 || minor > 1000)
    return false;
  Timescale scale;
  if (!scale.jread() || !endRead()) return false;
  // A page is never larger than this: anything else is damage.
  for (double v : {binding.left, binding.top, binding.right, binding.bottom, scale.StartPosition(), scale.EndPosition()})
    if (!std::isfinite(v) || std::fabs(v) > MAX_COORDINATE) return false;

  // Everything was read: the axis takes it.
  BINDING_OBJ::operator=(binding);
  // The observed flags come with the properties; the zone word below has
  // the last word on the zone flags.
  CDeviceAxisProperties::operator=(properties);
  m_minorTic = minorTic;
  m_majorTic = majorTic;
  m_automatic = automatic;
  m_lastAutomaticLength = std::isfinite(lastLength) ? lastLength : 0;
  m_minCap = {static_cast<CAP_TYPE>(minType), static_cast<CAP_STYLE>(minStyle)};
  m_maxCap = {static_cast<CAP_TYPE>(maxType), static_cast<CAP_STYLE>(maxStyle)};
  m_zoneWord = zoneWord;
  IsSilent.Set((zoneWord & FLAG_SILENT) != 0, false);
  IsOuterSilent.Set((zoneWord & FLAG_OUTER_SILENT) != 0, false);
  m_relative = relative;
  m_autoShrink = autoShrink;
  m_sparse = sparse;
  m_bodyNode = node;
  m_finest = static_cast<DATETIME_UNIT_TYPES>(finest);
  m_coarsest = static_cast<DATETIME_UNIT_TYPES>(coarsest);
  m_swapEndLabels = swap;
  SetUnits(static_cast<DATETIME_UNIT_TYPES>(primary), static_cast<DATETIME_UNIT_TYPES>(secondary), start,
           hasEnd == 1 ? end : start, k, minor);
  m_timescale = scale;
  RecomputeTics();
  return true;
}
