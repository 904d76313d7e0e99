/*
 * Holds the font, two colours and alignment of a text and moves them to and from the journal. Font
 * and colours are entries in shared pools, which the setters add, or release when given null; the
 * alignment is a plain value. jwrite and jread must agree on one order: font, colour, alignment,
 * alternate colour, each behind a presence byte. jread collects the whole record in locals before
 * it calls the setters.
 */
#include "kvnlib/objects/CDeviceTextProperties.h"

#include "kvnlib/base/cKVNobject.h"
#include "platform/win/LogFont.h"

namespace {

// The leading byte tells a missing colour from black: null is written as a lone 0, colour 0 as 1
// followed by a 32-bit 0.
bool WriteColor(const unsigned long* color) {
  if (color == nullptr) return cKVNobject::writeU8(0);
  return cKVNobject::writeU8(1) && cKVNobject::writeU32(static_cast<std::uint32_t>(*color));
}

// False means only that the journal could not be read. An absent colour is a success and leaves
// color untouched, so callers must test present.
bool ReadColor(bool& present, unsigned long& color) {
  std::uint8_t flag = 0;
  if (!cKVNobject::readU8(flag)) return false;
  present = flag != 0;
  if (!present) return true;
  std::uint32_t value = 0;
  if (!cKVNobject::readU32(value)) return false;
  color = value;
  return true;
}

}  // namespace

void CDeviceTextProperties::SetFont(const tagLOGFONTA* font) {
  if (font == nullptr)
    m_font.Release();
  else
    m_font = GetPools()->fonts.Add(*font);
}

void CDeviceTextProperties::SetColor(const unsigned long* color) {
  if (color == nullptr)
    m_color.Release();
  else
    m_color = GetPools()->colors.Add(*color);
}

void CDeviceTextProperties::SetAltColor(const unsigned long* color) {
  if (color == nullptr)
    m_altColor.Release();
  else
    m_altColor = GetPools()->colors.Add(*color);
}

void CDeviceTextProperties::Clear() {
  m_font.Release();
  m_color.Release();
  m_altColor.Release();
  m_alignment = DIR_LEFT;
}

// 63 is kept and 64 becomes DIR_NONE. jread needs this because it casts a stored integer straight
// to DIRECTION.
void CDeviceTextProperties::FixAlignment() {
  if (m_alignment >= 64) m_alignment = DIR_NONE;
}

// 0 counts as DIR_CENTER, so the two compare equal. Otherwise the sign gives the order: with
// DIR_CENTER at 16, 4 against 0 gives 4 - 16 = -12.
int CDeviceTextProperties::CompareAlignment(const DIRECTION& other) const {
  auto normal = [](int a) { return a == 0 ? static_cast<int>(DIR_CENTER) : a; };
  const int a = normal(m_alignment), b = normal(other);
  return a - b;
}

bool CDeviceTextProperties::operator==(const CDeviceTextProperties& other) const {
  return m_font == other.m_font && m_color == other.m_color && CompareAlignment(other.m_alignment) == 0;
}

// Adds one entry even without a colour, to match SetColors, which moves its index on by one. A
// missing colour therefore returns from such a round trip as a set colour 0.
void CDeviceTextProperties::GetColors(ARRAY<unsigned long>& colors) const {
  const unsigned long* color = GetColor();
  colors.Insert(color ? *color : 0ul, -1);
}

// The index advances even when it is out of range and nothing was set, so calls can be chained
// over one list.
int CDeviceTextProperties::SetColors(const ARRAY<unsigned long>& colors, int index) {
  if (index >= 0 && index < colors.Length()) SetColor(&colors[index]);
  return index + 1;
}

bool CDeviceTextProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  if (!cKVNobject::IsJournalOpen()) return true;
  const tagLOGFONTA* font = GetFont();
  if (font == nullptr) {
    if (!cKVNobject::writeU8(0)) return false;
  } else {
    unsigned char bytes[LOGFONT_STORED_SIZE];
    LogFontToBytes(*font, bytes);
    if (!cKVNobject::writeU8(1) || !cKVNobject::writeBytes(bytes, sizeof bytes)) return false;
  }
  return WriteColor(GetColor()) && cKVNobject::writeU8(1) &&
         cKVNobject::writeI32(static_cast<std::int32_t>(m_alignment)) && WriteColor(GetAltColor());
}

bool CDeviceTextProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  if (!cKVNobject::IsJournalOpen()) return true;
  std::uint8_t hasFont = 0;
  if (!cKVNobject::readU8(hasFont)) return false;
  LOGFONTA font{};
  if (hasFont != 0) {
    unsigned char bytes[LOGFONT_STORED_SIZE];
    if (!cKVNobject::readBytes(bytes, sizeof bytes)) return false;
    font = LogFontFromBytes(bytes);
  }
  bool hasColor = false, hasAlt = false;
  unsigned long color = 0, alt = 0;
  std::uint8_t hasAlignment = 0;
  std::int32_t alignment = DIR_NONE;
  if (!ReadColor(hasColor, color) || !cKVNobject::readU8(hasAlignment)) return false;
  if (hasAlignment != 0 && !cKVNobject::readI32(alignment)) return false;
  if (!ReadColor(hasAlt, alt)) return false;
  // Nothing in the object has changed up to here, so a record that breaks off early leaves the old
  // look whole.
  SetFont(hasFont != 0 ? &font : nullptr);
  SetColor(hasColor ? &color : nullptr);
  SetAltColor(hasAlt ? &alt : nullptr);
  m_alignment = static_cast<DIRECTION>(alignment);
  FixAlignment();
  return true;
}
