#pragma once
// How a line is drawn: a pen style code in the GDI numbering and a width in
// inches. Interned in the pen pool; written into theme files, node records
// and the undo journal as a 12-byte record (uint32 style, double width).
#include <cstdint>
#include <cstdio>

#include "kvnlib/base/KvnTypes.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CPenStyle {
 public:
  // Pen style codes.
  enum : std::uint32_t { SOLID = 0, DASH = 1, DOT = 2, DASHDOT = 3, DASHDOTDOT = 4, NULL_PEN = 5 };
  static constexpr double kDefaultWidth = 1.0 / 72.0;  // one point
  static constexpr int kRecordSize = 12;

  CPenStyle() = default;
  CPenStyle(std::uint32_t style, double width) : m_style(style), m_width(width) {}
  virtual ~CPenStyle() = default;
  CPenStyle(const CPenStyle&) = default;
  CPenStyle& operator=(const CPenStyle&) = default;

  std::uint32_t Style() const { return m_style; }
  void SetStyle(std::uint32_t style) { m_style = style; }
  // 0 for a pen that draws no line, else the stored width.
  double Width() const { return m_style == NULL_PEN ? 0.0 : m_width; }
  double StoredWidth() const { return m_width; }
  void SetWidth(double width) { m_width = width; }

  // By style code (unsigned), then by width; widths closer than 0.00001
  // inch count as equal.
  int Compare(CPenStyle other) const;
  bool operator==(const CPenStyle& other) const { return m_style == other.m_style && Compare(other) == 0; }
  bool operator!=(const CPenStyle& other) const { return !(*this == other); }

  // Return the bytes processed; a short transfer raises CReadWriteException
  // and a failed Read leaves the pen unchanged.
  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  // The record inside the owner's open journal record; false on failure.
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;

 private:
  std::uint32_t m_style = SOLID;
  double m_width = kDefaultWidth;
};
