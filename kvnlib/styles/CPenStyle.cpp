/*
 * Orders pens for the pen pool and stores them as a style code followed by a width. The stream and
 * journal versions each wrap a reader or writer around the record versions, so the layout is
 * defined in one place.
 */
#include "kvnlib/styles/CPenStyle.h"

#include <cmath>

#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

int CPenStyle::Compare(CPenStyle other) const {
  if (m_style != other.m_style) return m_style > other.m_style ? 1 : -1;
  // A width that is not a number equals only another such width and sorts
  // last, so that a pool still finds it.
  const bool nanA = std::isnan(m_width), nanB = std::isnan(other.m_width);
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? 1 : -1);
  // Widths 0.01 and 0.010004 differ by 0.000004 and count as equal.
  if (std::fabs(m_width - other.m_width) < 0.00001) return 0;
  return m_width < other.m_width ? -1 : 1;
}

void CPenStyle::Read(RecordReader& in) {
  CPenStyle read;
  read.m_style = in.U32();
  read.m_width = in.F64();
  // Stored records may not carry such a width, though Compare copes with one set in memory.
  // Throwing before the assignment leaves the pen unchanged.
  if (std::isnan(read.m_width)) ThrowBadRecord("pen width is not a number");
  *this = read;
}

void CPenStyle::Write(RecordWriter& out) const {
  out.U32(m_style);
  out.F64(m_width);
}

int CPenStyle::Read(FILE* stream) {
  FileRecordReader in(stream);
  Read(in);
  return static_cast<int>(in.Read());
}

int CPenStyle::Write(FILE* stream) const {
  FileRecordWriter out(stream);
  Write(out);
  return static_cast<int>(out.Written());
}

bool CPenStyle::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  return Journaled([this] {
    JournalRecordReader in;
    Read(in);
  });
}

bool CPenStyle::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  return Journaled([this] {
    JournalRecordWriter out;
    Write(out);
  });
}
