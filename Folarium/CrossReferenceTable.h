#pragma once
// The cross-reference section of a file: one entry per object number from
// 0 to n, in-use entries with their byte offsets, free entries chained in
// ascending order from entry 0 (generation 65535).
#include <cstdint>
#include <vector>

#include "Folarium/OutputBuffer.h"

namespace Folarium {

class CrossReferenceTable {
 public:
  explicit CrossReferenceTable(std::int32_t objectCount);
  // Records the object at the offset; the free chain closes over it.
  void markInUse(std::int64_t offset, std::int32_t number, std::int32_t generation);
  OutputBuffer write() const;

 private:
  struct Entry {
    std::int64_t offset = 0;
    std::int32_t generation = 0;
    bool free = true;
  };
  std::vector<Entry> entries_;
};

}  // namespace Folarium
