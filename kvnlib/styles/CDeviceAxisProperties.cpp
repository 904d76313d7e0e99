/*
 * Keeps the look of the timescale and moves it between memory, style records and colour arrays.
 * The setters put fonts, colours and the shadow into the process pools and hold ids, so comparing
 * two looks works on ids instead of whole values. Write stamps a level into the first word of the
 * record, and Read uses that level to decide which flags follow the optional values. Read fills a
 * separate object and assigns it at the end; that assignment also announces the two listened
 * flags.
 */
#include "kvnlib/styles/CDeviceAxisProperties.h"

#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/StyleColor.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

CDeviceAxisProperties::CDeviceAxisProperties(const CDeviceAxisProperties& other) { *this = other; }

// The listened flags are set last, so a listener called from here already finds the new fonts,
// colours, borders and direction. While IsSilent is being announced, IsOuterSilent still holds its
// old value.
CDeviceAxisProperties& CDeviceAxisProperties::operator=(const CDeviceAxisProperties& other) {
  m_shadow = other.m_shadow;
  m_greaterFont = other.m_greaterFont;
  m_lesserFont = other.m_lesserFont;
  m_greaterColor = other.m_greaterColor;
  m_lesserColor = other.m_lesserColor;
  m_borders = other.m_borders;
  m_vertical = other.m_vertical;
  const bool silent = other.IsSilent, outer = other.IsOuterSilent;
  IsSilent.Set(silent, true);
  IsOuterSilent.Set(outer, true);
  return *this;
}

void CDeviceAxisProperties::SetShadow(const CShadow* shadow) { GetPools()->shadows.Set(m_shadow, shadow); }
void CDeviceAxisProperties::SetLesserFont(const tagLOGFONTA* font) { GetPools()->fonts.Set(m_lesserFont, font); }
void CDeviceAxisProperties::SetGreaterFont(const tagLOGFONTA* font) { GetPools()->fonts.Set(m_greaterFont, font); }
void CDeviceAxisProperties::SetLesserFontColor(const unsigned long* color) { SetPooledColor(m_lesserColor, color); }
void CDeviceAxisProperties::SetGreaterFontColor(const unsigned long* color) {
  SetPooledColor(m_greaterColor, color);
}

bool CDeviceAxisProperties::operator==(const CDeviceAxisProperties& other) const {
  return CompareShadowIDs(m_shadow, other.m_shadow) == 0 && m_borders == other.m_borders &&
         m_greaterFont == other.m_greaterFont && m_lesserFont == other.m_lesserFont &&
         m_greaterColor == other.m_greaterColor && m_lesserColor == other.m_lesserColor &&
         m_vertical == other.m_vertical && IsSilent.Get() == other.IsSilent.Get() &&
         IsOuterSilent.Get() == other.IsOuterSilent.Get();
}

// Covers the same nine values as operator==, so a value added to one belongs in the other as well.
int CDeviceAxisProperties::Compare(const CDeviceAxisProperties& other) const {
  auto flag = [](bool a, bool b) { return a == b ? 0 : (a ? 1 : -1); };
  if (m_borders != other.m_borders) return m_borders < other.m_borders ? -1 : 1;
  if (int c = m_greaterFont.Order(other.m_greaterFont)) return c;
  if (int c = m_lesserFont.Order(other.m_lesserFont)) return c;
  if (int c = m_greaterColor.Order(other.m_greaterColor)) return c;
  if (int c = m_lesserColor.Order(other.m_lesserColor)) return c;
  // Only the sign of the shadow comparison is passed on, so this step gives -1 or 1 whatever its
  // size.
  if (int c = CompareShadowIDs(m_shadow, other.m_shadow)) return c < 0 ? -1 : 1;
  if (int c = flag(m_vertical, other.m_vertical)) return c;
  if (int c = flag(IsSilent, other.IsSilent)) return c;
  return flag(IsOuterSilent, other.IsOuterSilent);
}

void CDeviceAxisProperties::GetColors(ARRAY<unsigned long>& colors) const {
  colors.Insert(PtrToClr(GetLesserFontColor()), -1);
  colors.Insert(PtrToClr(GetGreaterFontColor()), -1);
}

// An index outside the array leaves its colour as it was, yet the result still moves on by two.
// With three colours and start 2, the lesser colour takes colors[2], the greater one stays and 4
// is returned.
int CDeviceAxisProperties::SetColors(const ARRAY<unsigned long>& colors, int start) {
  if (start >= 0 && start < colors.Length()) SetPooledColor(m_lesserColor, colors[start]);
  if (start + 1 >= 0 && start + 1 < colors.Length()) SetPooledColor(m_greaterColor, colors[start + 1]);
  return start + 2;
}

void CDeviceAxisProperties::Write(RecordWriter& out, std::int32_t level) const {
  // Any level outside 0..2 becomes 2, so the default of -1 and a level of 7 both write the full
  // record.
  if (level < 0 || level > kCurrentLevel) level = kCurrentLevel;
  // Borders 5 at level 2 give 0x205, or 517.
  out.U32((m_borders & 0xF) | (static_cast<std::uint32_t>(level) << 8));
  WriteOptional(out, GetShadow());
  WriteOptionalFont(out, GetGreaterFont());
  WriteOptionalColor(out, GetGreaterFontColor());
  WriteOptionalFont(out, GetLesserFont());
  WriteOptionalColor(out, GetLesserFontColor());
  if (level >= 1) {
    out.Bool(m_vertical);
    out.Bool(IsSilent);
  }
  if (level >= 2) out.Bool(IsOuterSilent);
}

void CDeviceAxisProperties::Read(RecordReader& in) {
  const std::uint32_t word = in.U32();
  const auto shadow = ReadOptional<CShadow>(in, Presence::One);
  const auto greaterFont = ReadOptionalFont(in, Presence::One);
  const auto greaterColor = ReadOptionalColor(in, Presence::One);
  const auto lesserFont = ReadOptionalFont(in, Presence::One);
  const auto lesserColor = ReadOptionalColor(in, Presence::One);
  // The setters run on this local object, so a record that ends early leaves the real one
  // untouched and tells its listeners nothing.
  CDeviceAxisProperties read;
  // The setter keeps the low 4 bits and so drops the level: 0x205 leaves borders 5.
  read.SetBorderVisibility(word);
  read.SetShadow(Ptr(shadow));
  read.SetGreaterFont(Ptr(greaterFont));
  read.SetGreaterFontColor(Ptr(greaterColor));
  read.SetLesserFont(Ptr(lesserFont));
  read.SetLesserFontColor(Ptr(lesserColor));
  // Comparing the whole word tests the level, as the borders stay below 256: 0x105 is level 1 and
  // has two flag bytes, 0x205 has three. At level 0 vertical ends up false, not at its earlier
  // value.
  if (word >= 256) {
    read.m_vertical = in.U8() != 0;
    read.IsSilent.Set(in.U8() != 0, true);
  }
  if (word >= 512) read.IsOuterSilent.Set(in.U8() != 0, true);
  *this = read;
}

int CDeviceAxisProperties::Read(FILE* stream) { return ReadFromFile(*this, stream); }

int CDeviceAxisProperties::Write(FILE* stream, std::int32_t level) const {
  FileRecordWriter out(stream);
  Write(out, level);
  return static_cast<int>(out.Written());
}

bool CDeviceAxisProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }
bool CDeviceAxisProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) { return ReadFromJournal(*this); }
