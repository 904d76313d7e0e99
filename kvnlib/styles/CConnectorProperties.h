#pragma once
// The look of a connector line (the line from a flag to its date on the
// timescale): an outer pen drawn wide under an inner pen, the two pens'
// colours, and the end mark. Every value is an id into the process pools,
// so equal values are stored once, and two property objects are equal
// exactly when they share their pooled values. A getter gives null for a
// value that is not set; a setter given null removes the value.
//
// Record (little-endian), five optional items in this order, each a
// presence byte (written 1 when the value is set, else 0; any byte other
// than 0 counts as present on reading) followed by the value when present:
//   outer pen    12-byte pen record
//   inner pen    12-byte pen record
//   outer colour u32
//   inner colour u32
//   end shape    connector shape record (38 bytes, 26 in its old form)
// So a record with nothing set is 5 zero bytes.
#include <cstdint>
#include <cstdio>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/styles/CAttributePool.h"
#include "kvnlib/styles/CConnectorShape.h"
#include "kvnlib/styles/CPenStyle.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CConnectorProperties {
 public:
  // A missing colour in the colour arrays exchanged with themes.
  static constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

  CConnectorProperties() = default;
  CConnectorProperties(const CConnectorProperties&) = default;
  CConnectorProperties& operator=(const CConnectorProperties&) = default;
  virtual ~CConnectorProperties() = default;

  void SetOuterPenStyle(const CPenStyle* pen);
  const CPenStyle* GetOuterPenStyle() const { return m_outerPen.Get(); }
  void SetInnerPenStyle(const CPenStyle* pen);
  const CPenStyle* GetInnerPenStyle() const { return m_innerPen.Get(); }
  // Colours are RGB values 0x00BBGGRR; only the low 32 bits are kept.
  void SetOuterPenColor(const unsigned long* color);
  const unsigned long* GetOuterPenColor() const { return m_outerColor.Get(); }
  void SetInnerPenColor(const unsigned long* color);
  const unsigned long* GetInnerPenColor() const { return m_innerColor.Get(); }
  void SetShape(const CConnectorShape* shape);
  const CConnectorShape* GetShape() const { return m_shape.Get(); }

  // Releases all five values.
  void Clear();

  // The same pooled item (or none) for each of the five values.
  bool operator==(const CConnectorProperties& other) const { return Compare(other) == 0; }
  bool operator!=(const CConnectorProperties& other) const { return !(*this == other); }
  // The ids in field order (outer pen, inner pen, outer colour, inner
  // colour, shape) by id order, the first that differs deciding: -1, 0, 1.
  int Compare(const CConnectorProperties& other) const;
  bool operator<(const CConnectorProperties& other) const { return Compare(other) < 0; }
  bool operator>(const CConnectorProperties& other) const { return Compare(other) > 0; }
  bool operator<=(const CConnectorProperties& other) const { return !(*this > other); }
  bool operator>=(const CConnectorProperties& other) const { return !(*this < other); }

  // Appends the outer and the inner pen colour, kNoColor for one not set.
  void GetColors(ARRAY<unsigned long>& colors) const;
  // Outer colour from colors[start], inner from colors[start + 1]; a value
  // whose low 32 bits are kNoColor removes the colour, an index outside the
  // array leaves it as it is. Returns start + 2.
  int SetColors(const ARRAY<unsigned long>& colors, int start);

  // Return the bytes processed. A short transfer or a malformed value
  // raises CReadWriteException; a failed Read leaves the object unchanged.
  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  // The record inside the owner's open journal record; false when it could
  // not be transferred (a failed jread changes nothing). Nothing is
  // transferred, and true returned, while no journal is open.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

 private:
  CAttributeID<CPenStyle> m_outerPen;
  CAttributeID<CPenStyle> m_innerPen;
  CAttributeID<unsigned long> m_outerColor;
  CAttributeID<unsigned long> m_innerColor;
  CAttributeID<CConnectorShape> m_shape;
};
