/*
 * Keeps an ordered list of pooled fills and a visibility flag, and moves them to and from colour
 * arrays, records and the journal. AddSwatch is the way in for fills: SetColors and Read build a
 * fresh object through it and then assign that object to this one. Equal fills therefore share one
 * position in the rebuilt list too.
 */
#include "kvnlib/styles/CGLegendItemProperties.h"

#include <algorithm>

#include "kvnlib/styles/CDeviceNodeProperties.h"
#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

const CFillStyle* CGLegendItemProperties::GetSwatch(int i) const {
  if (i < 0 || i >= GetSwatchCount()) return nullptr;
  return m_swatches[static_cast<std::size_t>(i)].Get();
}

int CGLegendItemProperties::AddSwatch(const CFillStyle* fill) {
  if (fill) {
    // A linear search by value. A null fill skips it and finds no match among empty swatches, so
    // each null call appends another empty swatch.
    for (int i = 0; i < GetSwatchCount(); ++i) {
      const CFillStyle* held = GetSwatch(i);
      if (held && *held == *fill) return i;
    }
  }
  CAttributeID<CFillStyle> id;
  GetPools()->fills.Set(id, fill);
  m_swatches.push_back(std::move(id));
  return GetSwatchCount() - 1;
}

int CGLegendItemProperties::RemoveSwatch(int i) {
  if (i < 0 || i >= GetSwatchCount()) return -1;
  m_swatches.erase(m_swatches.begin() + i);
  return i;
}

int CGLegendItemProperties::Compare(const CGLegendItemProperties& other) const {
  if (m_visible != other.m_visible) return m_visible ? 1 : -1;
  // A shorter list sorts before a longer one, whatever fills they hold.
  if (m_swatches.size() != other.m_swatches.size()) return m_swatches.size() < other.m_swatches.size() ? -1 : 1;
  for (std::size_t i = 0; i < m_swatches.size(); ++i)
    if (int c = m_swatches[i].Order(other.m_swatches[i])) return c;
  return 0;
}

void CGLegendItemProperties::GetColors(ARRAY<unsigned long>& colors) const {
  for (int i = GetSwatchCount() - 1; i >= 0; --i) AppendFillColors(GetSwatch(i), colors);
}

int CGLegendItemProperties::SetColors(const ARRAY<unsigned long>& colors, int start) {
  std::vector<CFillStyle> rebuilt;  // last swatch first, as the colours come
  int at = start;
  // With three swatches, start 0 and four colours, swatch 2 takes colours 0 and 1, swatch 1 takes
  // 2 and 3, and the loop stops at 4, which is returned; swatch 0 is dropped. A negative start
  // takes nothing, so the list ends up empty.
  for (int i = GetSwatchCount() - 1; i >= 0 && at >= 0 && at + 1 < colors.Length(); --i, at += 2)
    rebuilt.push_back(FillWithColors(GetSwatch(i), colors[at], colors[at + 1]));
  std::reverse(rebuilt.begin(), rebuilt.end());
  CGLegendItemProperties result;
  result.m_visible = m_visible;
  for (const CFillStyle& fill : rebuilt) result.AddSwatch(&fill);
  *this = result;
  return at;
}

void CGLegendItemProperties::Write(RecordWriter& out) const {
  out.Bool(m_visible);
  out.I32(GetSwatchCount());
  for (int i = 0; i < GetSwatchCount(); ++i) WriteOptional(out, GetSwatch(i));
}

void CGLegendItemProperties::Read(RecordReader& in) {
  CGLegendItemProperties read;
  read.m_visible = in.U8() != 0;
  const std::int32_t count = in.I32();
  // Every swatch takes at least its presence byte.
  in.Require(count, "swatch count out of range");
  for (std::int32_t i = 0; i < count; ++i) {
    const auto fill = ReadOptional<CFillStyle>(in, Presence::One);
    // Empty entries are passed over and equal fills merge, so the list can end up shorter than
    // count.
    if (fill) read.AddSwatch(&*fill);
  }
  *this = read;
}

int CGLegendItemProperties::Read(FILE* stream) { return ReadFromFile(*this, stream); }
int CGLegendItemProperties::Write(FILE* stream) const { return WriteToFile(*this, stream); }
bool CGLegendItemProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }
bool CGLegendItemProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) { return ReadFromJournal(*this); }
