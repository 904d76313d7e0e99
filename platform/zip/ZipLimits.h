#pragma once
// Bounds on what reading an archive may cost: the number of entries, the
// inflated size of one entry and of all entries together. An archive beyond
// any of them is refused before anything is written.
#include <cstdint>

namespace kvn::zip {

struct ZipLimits {
  std::int64_t maxEntries = 100000;
  std::uint64_t maxEntrySize = std::uint64_t(2) << 30;   // 2 GiB
  std::uint64_t maxTotalSize = std::uint64_t(16) << 30;  // 16 GiB
};

// Status codes besides libzip's own (ZIP_ER_*, all positive).
constexpr int ZIP_OK = 0;
constexpr int ZIP_FAILED = -1;
// The archive or an entry exceeds a limit.
constexpr int ZIP_TOO_LARGE = -2;
// The archive holds something that cannot be read safely (a name twice).
constexpr int ZIP_REFUSED = -3;
// The caller's progress asked to stop.
constexpr int ZIP_CANCELLED = -4;

// Told how far a long operation has come (0..1); answers true to stop it.
class ZipProgress {
 public:
  virtual ~ZipProgress() = default;
  virtual bool Progress(double fraction) = 0;
};

}  // namespace kvn::zip
