/*
 * Compares connector shapes, matches them with a table of standard shapes and transfers them as
 * records. The version a shape carries picks the form Write uses, and Read tells the forms apart
 * by the first eight bytes. Forms before version 2 hold no standard number, so Read works it out
 * from the other fields through the table. The file and journal functions pass through the same
 * Read and Write pair.
 */
#include "kvnlib/styles/CConnectorShape.h"

#include <array>
#include <bit>
#include <cmath>

#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

namespace {

template <class U>
int Cmp(U a, U b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}

// A plain comparison would give -1 both ways round for a NaN and break sorting. Here two NaNs are
// equal and a NaN sorts after every number.
int CmpDouble(double a, double b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
  return Cmp(a, b);
}

// Each row's first value equals its index, which lets FromSTD_SHAPE index directly. Rows 7 and 9
// differ in that number alone, as do 8 and 10.
const std::array<CConnectorShape, CConnectorShape::kStdShapeCount>& StdShapes() {
  static const std::array<CConnectorShape, CConnectorShape::kStdShapeCount> table = {{
      {0, {0, 0}, 0, false, true},
      {1, {0.1, 0.09}, 0.03, true, true},
      {2, {0.1, 0.09}, 0.03, true, false},
      {3, {0.13, 0.09}, 0, false, true},
      {4, {0.13, 0.09}, 0, false, false},
      {5, {0.1, 0.09}, 0, true, true},
      {6, {0.1, 0.09}, 0, true, false},
      {7, {0.09, 0.09}, 0, true, true},
      {8, {0.09, 0.09}, 0, true, false},
      {9, {0.09, 0.09}, 0, true, true},
      {10, {0.09, 0.09}, 0, true, false},
      {11, {0, 0}, 0, true, true},
      {12, {0, 0}, 0, true, false},
  }};
  return table;
}

}  // namespace

// The version takes no part, so shapes read from different record forms can compare equal.
int CConnectorShape::Order(const CConnectorShape& other, bool withStdShape) const {
  if (withStdShape)
    if (int c = Cmp(m_stdShape, other.m_stdShape)) return c;
  if (int c = CmpDouble(m_size.cx, other.m_size.cx)) return c;
  if (int c = CmpDouble(m_size.cy, other.m_size.cy)) return c;
  if (int c = CmpDouble(m_offset, other.m_offset)) return c;
  if (int c = Cmp(m_filled, other.m_filled)) return c;
  return Cmp(m_square, other.m_square);
}

// The result points into the static table, so the caller must not free it. Number 0 gives null
// although the table has a row for it.
const CConnectorShape* CConnectorShape::FromSTD_SHAPE(STD_SHAPE shape) {
  if (shape < 1 || shape >= kStdShapeCount) return nullptr;
  return &StdShapes()[static_cast<std::size_t>(shape)];
}

CConnectorShape::STD_SHAPE CConnectorShape::AsSTD_SHAPE() const {
  for (STD_SHAPE s = 1; s < kStdShapeCount; ++s)
    if (StdShapes()[static_cast<std::size_t>(s)] == *this) return s;
  return 0;
}

CConnectorShape::STD_SHAPE CConnectorShape::ToSTD_SHAPE(const CConnectorShape& shape) {
  // Only rows 0 to 6 are tried, so a filled 0.09 by 0.09 shape gives 0, not 7.
  for (std::size_t s = 0; s <= 6; ++s)
    if (StdShapes()[s].ParamsEqual(shape)) return StdShapes()[s].m_stdShape;
  return 0;
}

// ---------------------------------------------------------------- records

void CConnectorShape::Write(RecordWriter& out) const {
  const bool current = m_version >= 2;
  // An old-form record starts with the width, and a width whose first seven
  // bytes are zero and whose last is not (2.0 inches, for one) would read
  // back as a version marker. Such a shape goes behind the marker of
  // version 1, which carries the same fields as the old form.
  const std::uint64_t width = std::bit_cast<std::uint64_t>(m_size.cx);
  // 2.0 is 0x4000000000000000, which passes both tests; 0.1 has low bits set, and 0.0 has a zero
  // top byte.
  const bool markerLike = (width & 0x00FFFFFFFFFFFFFFull) == 0 && (width >> 56) != 0;
  const std::uint64_t version = current ? m_version : (markerLike ? 1 : 0);
  if (version != 0) {
    unsigned char marker[8];
    // The marker goes highest byte first, so version 2 is seven zero bytes and then 2. Read takes
    // the version from that last byte alone.
    for (int i = 0; i < 8; ++i) marker[i] = static_cast<unsigned char>(version >> (8 * (7 - i)));
    for (unsigned char b : marker) out.U8(b);
  }
  out.F64(m_size.cx);
  out.F64(m_size.cy);
  out.F64(m_offset);
  out.Bool(m_filled);
  out.Bool(m_square);
  if (current) out.I32(m_stdShape);
}

void CConnectorShape::Read(RecordReader& in) {
  CConnectorShape read;
  unsigned char first[8];
  // These bytes are either the marker or already the width, so they are kept and, without a
  // marker, put together again as a little-endian double.
  in.Bytes(first, 8);
  bool marker = first[7] != 0;
  for (int i = 0; i < 7; ++i) marker = marker && first[i] == 0;
  double width;
  if (marker) {
    read.m_version = first[7];
    width = in.F64();
  } else {
    read.m_version = 0;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(first[i]) << (8 * i);
    width = std::bit_cast<double>(bits);
  }
  read.m_size.cx = width;
  read.m_size.cy = in.F64();
  read.m_offset = in.F64();
  read.m_filled = in.Bool();
  read.m_square = in.Bool();
  if (std::isnan(read.m_size.cx) || std::isnan(read.m_size.cy) || std::isnan(read.m_offset))
    ThrowBadRecord("connector shape size is not a number");
  // ToSTD_SHAPE compares the fields read above, so this must come after them. An old record with
  // 0.13, 0.09, offset 0, not filled and square gets number 3.
  read.m_stdShape = read.m_version > 1 ? in.I32() : ToSTD_SHAPE(read);
  *this = read;
}

int CConnectorShape::Read(FILE* stream) {
  FileRecordReader in(stream);
  Read(in);
  return static_cast<int>(in.Read());
}

int CConnectorShape::Write(FILE* stream) const {
  FileRecordWriter out(stream);
  Write(out);
  return static_cast<int>(out.Written());
}

// Read assigns to the shape as its last step, so a failed transfer leaves the old values in place.
bool CConnectorShape::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  return Journaled([this] {
    JournalRecordReader in;
    Read(in);
  });
}

bool CConnectorShape::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  return Journaled([this] {
    JournalRecordWriter out;
    Write(out);
  });
}
