#pragma once
// The end mark of a connector line: an arrow head, another head shape or
// none, with its size (width across the line, length along it, inches), the
// set-back of an arrow head's barbs, whether it is filled, and whether the
// connector's corners are square. Styles choose among twelve standard
// shapes; the mark's standard number decides how the connector draws it.
//
// Connector shape record (little-endian):
//   version >= 2: the version as 8 big-endian bytes (00 00 00 00 00 00 00 02),
//   width f64, length f64, offset f64, filled u8, square corners u8,
//   version >= 2: standard shape i32.
// So 38 bytes now and 26 bytes in the old form, which had no marker. On
// reading, the first 8 bytes are a marker only when seven zero bytes come
// before a version byte of 1 to 255; any other bytes are an old record's
// width (an old width such as 0.125 inch also begins with zero bytes).
// A shape of the old form whose width has that marker's pattern is written
// behind the marker of version 1 (34 bytes: no standard shape), so that it
// reads back as it was.
#include <cstdint>
#include <cstdio>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/KvnTypes.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles

class CConnectorShape {
 public:
  // 0 none or a custom shape; 1..6 arrow heads, 7..10 two other heads, 11
  // and 12 no mark.
  using STD_SHAPE = std::int32_t;
  static constexpr int kStdShapeCount = 13;
  static constexpr std::uint64_t kVersion = 2;

  // Version 2, size 0 x 0, offset 0, not filled, square corners, shape 0.
  CConnectorShape() = default;
  CConnectorShape(STD_SHAPE shape, CTSize<double> size, double offset, bool filled, bool square)
      : m_size(size), m_offset(offset), m_filled(filled), m_square(square), m_stdShape(shape) {}
  CConnectorShape(const CConnectorShape&) = default;
  CConnectorShape& operator=(const CConnectorShape&) = default;
  void Clear() { *this = CConnectorShape(); }

  // 2 for shapes made in memory; what a record gave for shapes read (0 for
  // the old form, which is also how such a shape is written back).
  std::uint64_t GetVersion() const { return m_version; }
  const CTSize<double>& GetSize() const { return m_size; }
  double GetOffset() const { return m_offset; }
  bool IsFilled() const { return m_filled; }
  bool IsSquareCorners() const { return m_square; }
  STD_SHAPE GetStdShape() const { return m_stdShape; }
  void SetStdShape(STD_SHAPE shape) { m_stdShape = shape; }

  // Standard shape, width, height, offset and both flags (not the version).
  bool operator==(const CConnectorShape& other) const { return Order(other, true) == 0; }
  bool operator!=(const CConnectorShape& other) const { return !(*this == other); }
  // As == without the standard shape.
  bool ParamsEqual(const CConnectorShape& other) const { return Order(other, false) == 0; }
  // Standard shape, width, height, offset, filled, square corners; -1, 0
  // or 1. A size that is not a number equals only itself and sorts after
  // every number, so the order stays total.
  int Order(const CConnectorShape& other, bool withStdShape = true) const;
  bool operator<(const CConnectorShape& other) const { return Order(other) < 0; }
  bool operator>(const CConnectorShape& other) const { return Order(other) > 0; }
  bool operator<=(const CConnectorShape& other) const { return Order(other) <= 0; }
  bool operator>=(const CConnectorShape& other) const { return Order(other) >= 0; }

  // The standard shape 1..12, else null.
  static const CConnectorShape* FromSTD_SHAPE(STD_SHAPE shape);
  // The first standard shape 1..12 equal to this one, else 0.
  STD_SHAPE AsSTD_SHAPE() const;
  // The standard number of the first entry 0..6 whose parameters equal the
  // shape's, else 0: how an old record, which stored no number, finds it.
  static STD_SHAPE ToSTD_SHAPE(const CConnectorShape& shape);

  // Return the bytes processed; a short transfer or a size that is not a
  // number raises CReadWriteException, and a failed Read leaves the shape
  // unchanged.
  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;

 private:
  std::uint64_t m_version = kVersion;
  CTSize<double> m_size;
  double m_offset = 0;
  bool m_filled = false;
  bool m_square = true;
  STD_SHAPE m_stdShape = 0;
};
