/*
 * Maps flag shapes to and from the ten standard indices, orders them and stores them in a
 * versioned record. One table serves both directions: FromShape indexes it and AsShape searches it
 * with the equality built on Order. File callers pass the record version, while the journal pair
 * uses a fixed one for both reading and writing.
 */
#include "kvnlib/styles/CFlagEventShape.h"

#include <array>

#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

namespace {

template <class U>
int Cmp(U a, U b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}

// A FLAG_SHAPE is a position in this table, so reordering rows changes what an index means. Rows 0
// to 7 come in pairs that differ only in the variant flag; rows 8 and 9 differ only in hide body.
// The table is built on first use.
const std::array<CFlagEventShape, CFlagEventShape::kStdShapeCount>& StdShapes() {
  static const std::array<CFlagEventShape, CFlagEventShape::kStdShapeCount> table = {{
      {NODE_BOX, NODE_BOX, false, false, false},
      {NODE_BOX, NODE_BOX, true, false, false},
      {NODE_BEVEL_90_90_ROUND14, NODE_BOX, false, false, false},
      {NODE_BEVEL_90_90_ROUND14, NODE_BOX, true, false, false},
      {NODE_BEVEL_90_75_ROUND7, NODE_BOX, false, false, false},
      {NODE_BEVEL_90_75_ROUND7, NODE_BOX, true, false, false},
      {NODE_BEVEL_60_90, NODE_BOX, false, false, false},
      {NODE_BEVEL_60_90, NODE_BOX, true, false, false},
      {NODE_ROUNDED7, NODE_BOX, false, true, false},
      {NODE_ROUNDED7, NODE_BOX, false, true, true},
  }};
  return table;
}

}  // namespace

int CFlagEventShape::Order(const CFlagEventShape& other) const {
  if (int c = Cmp<std::int32_t>(m_head, other.m_head)) return c;
  if (int c = Cmp<std::int32_t>(m_body, other.m_body)) return c;
  // Body in head is compared before variant, while the record stores variant first; the two
  // sequences are independent.
  if (int c = Cmp(m_bodyInHead, other.m_bodyInHead)) return c;
  if (int c = Cmp(m_variant, other.m_variant)) return c;
  return Cmp(m_hideBody, other.m_hideBody);
}

FLAG_SHAPE CFlagEventShape::AsShape() const {
  for (FLAG_SHAPE s = 0; s < kStdShapeCount; ++s)
    if (StdShapes()[static_cast<std::size_t>(s)] == *this) return s;
  return -1;
}

CFlagEventShape CFlagEventShape::FromShape(FLAG_SHAPE shape) {
  // The default shape has types of -1 and matches no row, so an index such as 10 comes back from
  // AsShape as -1.
  if (shape < 0 || shape >= kStdShapeCount) return CFlagEventShape();
  return StdShapes()[static_cast<std::size_t>(shape)];
}

CFlagEventShape CFlagEventShape::FromShape(NODE_TYPE head) {
  switch (head) {
    case NODE_ROUNDED7:
    // No row has this head, so it shares row 8, whose head is NODE_ROUNDED7. The typed FLAG_SHAPE
    // values select the index overload rather than this one.
    case NODE_ROUNDED14: return FromShape(FLAG_SHAPE{8});
    case NODE_BEVEL_60_90: return FromShape(FLAG_SHAPE{6});
    case NODE_BEVEL_90_75_ROUND7: return FromShape(FLAG_SHAPE{4});
    case NODE_BEVEL_90_90_ROUND14: return FromShape(FLAG_SHAPE{2});
    default: return FromShape(FLAG_SHAPE{0});
  }
}

// ---------------------------------------------------------------- records

void CFlagEventShape::Write(RecordWriter& out, std::int32_t version) const {
  out.I32(m_head);
  out.I32(m_body);
  out.Bool(m_variant);
  out.Bool(m_bodyInHead);
  // Version 0 drops the flag: standard shape 9 written that way reads back as shape 8.
  if (HasHideBody(version)) out.Bool(m_hideBody);
}

void CFlagEventShape::Read(RecordReader& in, std::int32_t version) {
  CFlagEventShape read;
  read.m_head = static_cast<NODE_TYPE>(in.I32());
  read.m_body = static_cast<NODE_TYPE>(in.I32());
  read.m_variant = in.Bool();
  read.m_bodyInHead = in.Bool();
  // The version must be the one used for writing, otherwise the reader ends one byte off for
  // whatever follows.
  read.m_hideBody = HasHideBody(version) ? in.Bool() : false;
  *this = read;
}

int CFlagEventShape::Read(FILE* stream, std::int32_t version) {
  FileRecordReader in(stream);
  Read(in, version);
  return static_cast<int>(in.Read());
}

int CFlagEventShape::Write(FILE* stream, std::int32_t version) const {
  FileRecordWriter out(stream);
  Write(out, version);
  return static_cast<int>(out.Written());
}

bool CFlagEventShape::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  return Journaled([this] {
    JournalRecordReader in;
    // jwrite passes the same constant, so the hide-body byte is present on both sides.
    Read(in, kJournalVersion);
  });
}

bool CFlagEventShape::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  return Journaled([this] {
    JournalRecordWriter out;
    Write(out, kJournalVersion);
  });
}
