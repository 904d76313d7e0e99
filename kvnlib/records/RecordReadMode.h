#pragma once
// How records read their fields. Records whose field headers lie in the
// stream's buffer are read from it in place, in one loop; the plain way
// reads every item through the stream's item readers. Both give the same
// values, positions and reasons; the plain way stays for tests and
// measurements that compare the two (process-wide).

namespace kvn::records {

void SetPlainRecordReadsForTesting(bool plain);
bool PlainRecordReads();

}  // namespace kvn::records
