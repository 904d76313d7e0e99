#include "kvnlib/primitives/CLineDescCollection.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace TEXTOUT {

namespace {
// A bound on what a record may announce: more lines than this is damage.
constexpr std::int32_t kMaxStoredLines = 1 << 20;
}  // namespace

CLineDescCollection::CLineDescCollection() : cKVNobject(KvnTypes::KVN_LINE_DESC_COLLECTION, true) {}

CLineDescCollection::CLineDescCollection(const CLineDescCollection& other)
    : cKVNobject(other), m_lines(other.m_lines), m_maxHeight(other.m_maxHeight) {}

CLineDescCollection& CLineDescCollection::operator=(const CLineDescCollection& other) {
  if (&other == this) return *this;
  cKVNobject::operator=(other);
  // A block of exactly the lines (an assignment of a vector would keep a
  // larger block).
  if (m_lines.capacity() > other.m_lines.size()) std::vector<CLineDesc>().swap(m_lines);
  m_lines = other.m_lines;
  m_maxHeight = other.m_maxHeight;
  return *this;
}

int CLineDescCollection::Add(const CLineDesc& line, int index) {
  const int at = index < 0 || index >= Length() ? Length() : index;
  try {
    m_lines.insert(m_lines.begin() + at, line);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (Length() == 1 || line.Height() > m_maxHeight) m_maxHeight = line.Height();
  return at;
}

bool CLineDescCollection::Assign(const CLineDesc* lines, int n) {
  if (n <= 0 || lines == nullptr) {
    destroy();
    return n <= 0;
  }
  // A text wrapped again mostly keeps its number of lines: the block it
  // holds takes the new lines when they fit, instead of being freed and
  // made again.
  try {
    m_lines.assign(lines, lines + n);
  } catch (const std::bad_alloc&) {
    destroy();
    return false;
  }
  m_maxHeight = lines[0].Height();
  for (int i = 1; i < n; ++i)
    if (lines[i].Height() > m_maxHeight) m_maxHeight = lines[i].Height();
  return true;
}

void CLineDescCollection::destroy() {
  std::vector<CLineDesc>().swap(m_lines);
  m_maxHeight = 0;
}

double CLineDescCollection::GetMaxWidth() const {
  double widest = 0;
  for (int i = 0; i < Length(); ++i) widest = std::max(widest, (*this)[i].Width());
  return widest;
}

bool CLineDescCollection::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = writeF64(m_maxHeight) && writeI32(Length());
  for (int i = 0; ok && i < Length(); ++i) {
    const CLineDesc& l = (*this)[i];
    ok = writeI32(l.Dpi()) && writeF64(l.Width()) && writeI32(l.First()) && writeI32(l.Last()) &&
         writeF64(l.Height());
  }
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CLineDescCollection::jread(JOURNAL_OPERATIONS&) {
  double maxHeight = 0;
  std::int32_t count = 0;
  if (!readF64(maxHeight) || !readI32(count) || count < 0 || count > kMaxStoredLines) return false;
  // Each line takes 28 bytes: a count the record cannot hold is damage.
  if (static_cast<std::uint64_t>(count) * 28 > RemainingPayload()) return false;
  std::vector<CLineDesc> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t dpi = 0, first = 0, last = 0;
    double width = 0, height = 0;
    if (!readI32(dpi) || !readF64(width) || !readI32(first) || !readI32(last) || !readF64(height)) return false;
    lines.emplace_back(dpi, width, height, first, last);
  }
  if (!endRead()) return false;
  m_lines.swap(lines);
  m_maxHeight = maxHeight;
  return true;
}

bool CLineDescCollection::readRecord(JOURNAL_OPERATIONS op) {
  JOURNAL_OPERATIONS recorded = op;
  std::uint16_t type = 0;
  const std::int64_t start = GetPosition();
  const cKVNobject before(*this);  // reading a header takes over the record's id
  const auto undo = [&] {
    cKVNobject::operator=(before);
    SetPosition(start);
    return false;
  };
  if (!startRead(recorded, type)) return undo();
  if (type != KvnTypes::KVN_LINE_DESC_COLLECTION) return undo();
  return jread(op) || undo();
}

}  // namespace TEXTOUT
