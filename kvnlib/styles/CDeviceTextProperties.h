#pragma once
// The style of a chart text: its font, its colour, an alternate colour
// (drawn instead of the colour when set) and its horizontal alignment
// (DIRECTION bits: 4 left, 8 right, 16 centre). Font and colours are ids of
// the process-wide attribute pools, so equal values are shared and compared
// by id; a getter gives null for a value that is not set.
//
// Record (little-endian; each item a presence byte, 0 or 1, then the value
// when the byte is 1):
//   font       the 60-byte stored font
//   colour     u32
//   alignment  i32 (always written present)
//   alternate colour u32 (journal form only)
#include <cstdint>
#include <cstdio>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/styles/CPools.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CDeviceTextProperties {
 public:
  CDeviceTextProperties() = default;
  CDeviceTextProperties(const CDeviceTextProperties&) = default;
  CDeviceTextProperties& operator=(const CDeviceTextProperties&) = default;
  virtual ~CDeviceTextProperties() = default;

  // Null releases the value.
  void SetFont(const tagLOGFONTA* font);
  const tagLOGFONTA* GetFont() const { return m_font.Get(); }
  void SetColor(const unsigned long* color);
  const unsigned long* GetColor() const { return m_color.Get(); }
  void SetAltColor(const unsigned long* color);
  const unsigned long* GetAltColor() const { return m_altColor.Get(); }
  void SetAlignment(const DIRECTION& alignment) { m_alignment = alignment; }
  DIRECTION GetAlignment() const { return m_alignment; }

  // Releases font, colour and alternate colour; the alignment becomes left.
  void Clear();
  // An alignment of 64 or more becomes 0.
  void FixAlignment();
  // 0 when equal, and when one side is 0 and the other left (a text
  // without alignment is drawn left-aligned); otherwise this minus other.
  int CompareAlignment(const DIRECTION& other) const;
  // Font and colour ids equal and the alignments comparing 0; the alternate
  // colour takes no part.
  bool operator==(const CDeviceTextProperties& other) const { return Compare(other) == 0; }
  bool operator!=(const CDeviceTextProperties& other) const { return !(*this == other); }
  // Lexicographic over font id, colour id, alignment: -1, 0 or 1.
  int Compare(const CDeviceTextProperties& other) const;
  bool operator<(const CDeviceTextProperties& other) const { return Compare(other) < 0; }
  bool operator>(const CDeviceTextProperties& other) const { return Compare(other) > 0; }
  bool operator<=(const CDeviceTextProperties& other) const { return !(*this > other); }
  bool operator>=(const CDeviceTextProperties& other) const { return !(*this < other); }

  // Appends the colour (0xFFFFFFFF when none is set).
  void GetColors(ARRAY<unsigned long>& colors) const;
  // Takes the colour from colors[index] (0xFFFFFFFF clears it, an index
  // outside the array leaves it); returns index + 1.
  int SetColors(const ARRAY<unsigned long>& colors, int index);

  // The record without the alternate colour. Read repairs the alignment
  // (FixAlignment) and changes nothing when it fails (CReadWriteException).
  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  // The record followed by the alternate colour, inside the owner's journal
  // record; jread changes nothing unless all of it was read.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  void ReadRecord(kvn::styles::RecordReader& in, bool withAltColor);
  void WriteRecord(kvn::styles::RecordWriter& out, bool withAltColor) const;

  CAttributeID<tagLOGFONTA> m_font;
  CAttributeID<unsigned long> m_color;
  CAttributeID<unsigned long> m_altColor;
  DIRECTION m_alignment = DIR_NONE;
};
