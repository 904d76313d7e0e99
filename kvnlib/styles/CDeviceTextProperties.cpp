/*
 * Keeps the look of a text: font, colour and alternative colour as pool ids, and the alignment as
 * a plain value. One pair of methods, WriteRecord and ReadRecord, serves both files and the
 * journal, with a flag that says whether the alternative colour is part of the record. Files leave
 * it out and the journal includes it.
 */
#include "kvnlib/styles/CDeviceTextProperties.h"

#include "kvnlib/styles/PresenceRecord.h"
#include "kvnlib/styles/StyleColor.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

void CDeviceTextProperties::SetFont(const tagLOGFONTA* font) { GetPools()->fonts.Set(m_font, font); }
void CDeviceTextProperties::SetColor(const unsigned long* color) { SetPooledColor(m_color, color); }
void CDeviceTextProperties::SetAltColor(const unsigned long* color) { SetPooledColor(m_altColor, color); }

// The alignment goes back to left, while a record without one reads as DIR_NONE; CompareAlignment
// treats the two as equal.
void CDeviceTextProperties::Clear() {
  m_font.Release();
  m_color.Release();
  m_altColor.Release();
  m_alignment = DIR_LEFT;
}

void CDeviceTextProperties::FixAlignment() {
  // The unsigned cast lets one test catch both ends: -1 turns into a huge number and is reset just
  // like 64, while 0..63 stay.
  if (static_cast<unsigned>(m_alignment) >= 64) m_alignment = DIR_NONE;
}

int CDeviceTextProperties::CompareAlignment(const DIRECTION& other) const {
  // Texts without an alignment are drawn left-aligned, so they look like
  // left-aligned ones.
  auto normal = [](int a) { return a == 0 ? static_cast<int>(DIR_LEFT) : a; };
  return normal(m_alignment) - normal(other);
}

// The alternative colour is not compared, so texts that differ only there count as equal.
int CDeviceTextProperties::Compare(const CDeviceTextProperties& other) const {
  if (int c = m_font.Order(other.m_font)) return c;
  if (int c = m_color.Order(other.m_color)) return c;
  const int a = CompareAlignment(other.m_alignment);
  return a < 0 ? -1 : (a > 0 ? 1 : 0);
}

void CDeviceTextProperties::GetColors(ARRAY<unsigned long>& colors) const {
  colors.Insert(PtrToClr(GetColor()), -1);
}

// An index outside the array changes nothing but still counts as used, which keeps a chain of
// looks in step.
int CDeviceTextProperties::SetColors(const ARRAY<unsigned long>& colors, int index) {
  if (index >= 0 && index < colors.Length()) {
    const auto color = ClrToPtr(colors[index]);
    SetColor(Ptr(color));
  }
  return index + 1;
}

void CDeviceTextProperties::WriteRecord(RecordWriter& out, bool withAltColor) const {
  WriteOptionalFont(out, GetFont());
  WriteOptionalColor(out, GetColor());
  // The alignment is always present, so its presence byte is fixed at 1.
  out.U8(1);
  out.I32(static_cast<std::int32_t>(m_alignment));
  if (withAltColor) WriteOptionalColor(out, GetAltColor());
}

void CDeviceTextProperties::ReadRecord(RecordReader& in, bool withAltColor) {
  const auto font = ReadOptionalFont(in, Presence::One);
  const auto color = ReadOptionalColor(in, Presence::One);
  std::int32_t alignment = DIR_NONE;
  if (ReadPresence(in, Presence::One)) alignment = in.I32();
  std::optional<unsigned long> alt;
  if (withAltColor) alt = ReadOptionalColor(in, Presence::One);
  CDeviceTextProperties read;
  read.SetFont(Ptr(font));
  read.SetColor(Ptr(color));
  // The assignment at the end replaces every value, so an alternative colour the record lacks must
  // be carried over first or it would be lost.
  if (withAltColor)
    read.SetAltColor(Ptr(alt));
  else
    read.m_altColor = m_altColor;  // not part of the file record
  read.m_alignment = static_cast<DIRECTION>(alignment);
  // The number was taken from the record unchecked, so it is brought into range before it reaches
  // this object.
  read.FixAlignment();
  *this = read;
}

void CDeviceTextProperties::Read(RecordReader& in) { ReadRecord(in, false); }
void CDeviceTextProperties::Write(RecordWriter& out) const { WriteRecord(out, false); }

int CDeviceTextProperties::Read(FILE* stream) {
  FileRecordReader in(stream);
  Read(in);
  return static_cast<int>(in.Read());
}

int CDeviceTextProperties::Write(FILE* stream) const {
  FileRecordWriter out(stream);
  Write(out);
  return static_cast<int>(out.Written());
}

bool CDeviceTextProperties::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  // The writer is made inside the callback, so an exception from it also passes through
  // JournalTransfer.
  return JournalTransfer([this] {
    JournalRecordWriter out;
    WriteRecord(out, true);
  });
}

bool CDeviceTextProperties::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  return JournalTransfer([this] {
    JournalRecordReader in;
    // The flag must match the one in jwrite, or the reader would stop short of the alternative
    // colour and leave its bytes for the next read.
    ReadRecord(in, true);
  });
}
