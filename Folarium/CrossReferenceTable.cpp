/*
 * Collects object offsets and writes them as a PDF cross-reference section. Objects must be marked
 * before write, since unmarked numbers come out as free entries.
 */
#include "Folarium/CrossReferenceTable.h"

#include <cstdio>

namespace Folarium {

CrossReferenceTable::CrossReferenceTable(std::int32_t objectCount) {
  entries_.resize(std::size_t(objectCount < 0 ? 0 : objectCount) + 1);
  entries_[0].generation = 65535;
}

void CrossReferenceTable::markInUse(std::int64_t offset, std::int32_t number, std::int32_t generation) {
  // Entry 0 heads the free list and can't be marked; numbers beyond the table are ignored.
  if (number <= 0 || std::size_t(number) >= entries_.size()) return;
  Entry& e = entries_[std::size_t(number)];
  e = Entry{offset, generation, false};
}

OutputBuffer CrossReferenceTable::write() const {
  OutputBuffer b;
  b.appendString("xref\n0 ");
  b.appendInteger(std::int32_t(entries_.size()));
  b.appendString("\n");
  // Each free entry points at the next higher free number, the last at 0.
  std::vector<std::int32_t> nextFree(entries_.size(), 0);
  // Walking backwards makes the next higher free number known: with only object 1 of 3 in use, 3
  // points to 0, 2 to 3 and 0 to 2.
  for (std::int32_t i = std::int32_t(entries_.size()) - 1, next = 0; i >= 0; --i) {
    if (!entries_[std::size_t(i)].free) continue;
    nextFree[std::size_t(i)] = next;
    next = i;
  }
  char line[40];
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const long long first = e.free ? nextFree[i] : e.offset;
    // PDF requires exactly 20 bytes per entry, line end included.
    const int n = std::snprintf(line, sizeof line, "%010lld %05d %c\r\n", first, int(e.generation), e.free ? 'f' : 'n');
    b.append(line, std::size_t(n));
  }
  return b;
}

}  // namespace Folarium
