#pragma once
// Helpers shared by the tests of table rows, tables, project events and
// legends: a journal round trip through the library's undo journal, and
// fonts for laying out cells.
#include <gtest/gtest.h>

#include <cstring>

#include "kvnlib/base/cKVNobject.h"
#include "platform/win/WinTypes.h"
#include "testsupport/LibraryFixture.h"

namespace kvn::test::tables {

// Writes source's journal image as one transaction and reads it back into
// target; false when either side fails.
inline bool RoundTrip(cKVNobject& source, cKVNobject& target,
                      JOURNAL_OPERATIONS op = JOURNAL_OPERATIONS::ChangeAfter) {
  source.jstartTransaction();
  if (!source.jwrite(op)) return false;
  if (!target.rewind()) return false;
  JOURNAL_OPERATIONS readOp;
  std::uint16_t type = 0;
  if (!target.startRead(readOp, type)) return false;
  if (type != source.getType()) return false;
  return target.jread(readOp);
}

inline LOGFONTA Font(const char* face, long points, long weight = 400) {
  LOGFONTA lf{};
  lf.lfHeight = points;
  lf.lfWeight = weight;
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  return lf;
}

}  // namespace kvn::test::tables
