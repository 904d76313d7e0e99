/*
 * Defines the single flag that PlainRecordReads loads, false at start.
 */
#include "kvnlib/records/RecordReadMode.h"

std::atomic<bool> kvn::records::detail::g_plainRecordReads{false};

void kvn::records::SetPlainRecordReadsForTesting(bool plain) { detail::g_plainRecordReads.store(plain); }
