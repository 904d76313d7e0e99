/*
 * Keeps the colour and pen of a tic mark as ids of shared pools, so equality compares ids and not
 * the pooled values. Compare is the coarse order and CompareAll refines it. The stdio and journal
 * forms wrap the two record methods, whose fields must stay in the same order.
 */
#include "kvnlib/styles/CTicMarkProperties.h"

#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/StyleColor.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

void CTicMarkProperties::SetFGColor(const unsigned long* color) { SetPooledColor(m_color, color); }
void CTicMarkProperties::SetPenStyle(const CPenStyle* pen) { GetPools()->pens.Set(m_pen, pen); }

void CTicMarkProperties::Clear() { *this = CTicMarkProperties(); }

bool CTicMarkProperties::operator==(const CTicMarkProperties& other) const {
  return m_color == other.m_color && m_pen == other.m_pen && m_height == other.m_height &&
         m_visible == other.m_visible;
}

int CTicMarkProperties::Compare(const CTicMarkProperties& other) const {
  if (int c = m_color.Order(other.m_color)) return c;
  // Hidden marks sort before visible ones of the same colour.
  if (m_visible != other.m_visible) return m_visible ? 1 : -1;
  return 0;
}

int CTicMarkProperties::CompareAll(const CTicMarkProperties& other) const {
  if (int c = Compare(other)) return c;
  if (int c = m_pen.Order(other.m_pen)) return c;
  if (m_height != other.m_height) return m_height < other.m_height ? -1 : 1;
  return 0;
}

void CTicMarkProperties::GetColors(ARRAY<unsigned long>& colors) const {
  colors.Insert(PtrToClr(GetFGColor()), -1);
}

int CTicMarkProperties::SetColors(const ARRAY<unsigned long>& colors, int start) {
  // An index outside the array leaves the colour alone, but the result still advances: with 3
  // colours, start 3 changes nothing and returns 4.
  if (start >= 0 && start < colors.Length()) SetPooledColor(m_color, colors[start]);
  return start + 1;
}

void CTicMarkProperties::Write(RecordWriter& out) const {
  out.F64(m_height);
  out.Bool(m_visible);
  WriteOptionalColor(out, GetFGColor());
  WriteOptional(out, GetPenStyle());
}

void CTicMarkProperties::Read(RecordReader& in) {
  // Filled aside and assigned last, so an exception halfway leaves this object as it was.
  CTicMarkProperties read;
  read.SetHeight(in.F64());
  // Here any non-zero byte means visible, while the presence bytes below count only when exactly
  // 1.
  read.m_visible = in.U8() != 0;
  const auto color = ReadOptionalColor(in, Presence::One);
  const auto pen = ReadOptional<CPenStyle>(in, Presence::One);
  read.SetFGColor(Ptr(color));
  read.SetPenStyle(Ptr(pen));
  *this = read;
}

int CTicMarkProperties::Read(FILE* stream) { return ReadFromFile(*this, stream); }
int CTicMarkProperties::Write(FILE* stream) const { return WriteToFile(*this, stream); }
bool CTicMarkProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const { return WriteToJournal(*this); }
bool CTicMarkProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) { return ReadFromJournal(*this); }
