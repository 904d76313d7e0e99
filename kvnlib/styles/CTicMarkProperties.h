#pragma once
// The look of the timescale's major or minor tic marks: a pooled colour and
// pen, a height in inches and a visibility.
//
// Record (little-endian): f64 height, u8 visible, presence byte and u32
// colour, presence byte and 12-byte pen; values taken when the byte is 1.
#include <cstdio>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/styles/CPools.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CTicMarkProperties {
 public:
  CTicMarkProperties() = default;
  CTicMarkProperties(const CTicMarkProperties&) = default;
  CTicMarkProperties& operator=(const CTicMarkProperties&) = default;
  virtual ~CTicMarkProperties() = default;

  virtual void SetFGColor(const unsigned long* color);
  virtual void SetPenStyle(const CPenStyle* pen);
  // A negative height is stored as 0.
  virtual void SetHeight(double height) { m_height = height < 0 ? 0 : height; }
  virtual void SetVisibility(bool visible) { m_visible = visible; }
  virtual const unsigned long* GetFGColor() const { return m_color.Get(); }
  virtual const CPenStyle* GetPenStyle() const { return m_pen.Get(); }
  virtual double GetHeight() const { return m_height; }
  virtual bool GetVisibility() const { return m_visible; }
  // No colour, no pen, height 0, not visible.
  void Clear();

  // Same colour and pen items, equal heights and visibility.
  bool operator==(const CTicMarkProperties& other) const;
  bool operator!=(const CTicMarkProperties& other) const { return !(*this == other); }
  // The colour ids, then the visibility (pen and height take no part).
  int Compare(const CTicMarkProperties& other) const;
  bool operator<(const CTicMarkProperties& other) const { return Compare(other) < 0; }
  bool operator>(const CTicMarkProperties& other) const { return Compare(other) > 0; }
  // Compare, then the pen ids and the heights: 0 exactly when equal.
  int CompareAll(const CTicMarkProperties& other) const;

  void GetColors(ARRAY<unsigned long>& colors) const;
  // The colour from colors[start] (0xFFFFFFFF clears it); returns start + 1.
  int SetColors(const ARRAY<unsigned long>& colors, int start);

  int Read(FILE* stream);
  int Write(FILE* stream) const;
  // A failed read (CReadWriteException) changes nothing.
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  CAttributeID<unsigned long> m_color;
  CAttributeID<CPenStyle> m_pen;
  double m_height = 0;
  bool m_visible = false;
};
