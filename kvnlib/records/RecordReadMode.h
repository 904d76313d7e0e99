#pragma once
// How records read their fields. Records whose field headers lie in the
// stream's buffer are read from it in place, in one loop; the plain way
// reads every item through the stream's item readers. Both give the same
// values, positions and reasons; the plain way stays for tests and
// measurements that compare the two (process-wide).
#include <atomic>

namespace kvn::records {

namespace detail {
extern std::atomic<bool> g_plainRecordReads;
}  // namespace detail

void SetPlainRecordReadsForTesting(bool plain);
// Asked on every record read, by the million: a load where it is asked,
// not a call.
inline bool PlainRecordReads() { return detail::g_plainRecordReads.load(std::memory_order_relaxed); }

}  // namespace kvn::records
