// Takes arbitrary bytes as the payload of one undo journal record of a
// timescale axis, reads it back into an axis as undo does, and lays the
// axis out and draws it when the read succeeds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Penrune/VectorQueue.h"
#include "fuzz/FuzzSupport.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/base/cKVNobject.h"

namespace {

struct Session {
  std::string path = fuzzing::TempPath("axis_journal.tmp");
  Session() {
    fuzzing::FixedDateEnvironment();
    cKVNobject::jopen(path.c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Session session;
  if (!cKVNobject::IsJournalOpen()) return 0;
  cKVNobject::ResetStack();
  cKVNobject::setCursor();
  CDeviceAxis writer;
  if (!writer.startWrite(JOURNAL_OPERATIONS::ChangeAfter) || !cKVNobject::writeBytes(data, size) || !writer.endWrite()) return 0;
  CDeviceAxis axis;
  if (!axis.rewind()) return 0;
  JOURNAL_OPERATIONS op;
  std::uint16_t type = 0;
  if (!axis.startRead(op, type)) return 0;
  if (axis.jread(op)) {
    axis.RebuildTicAndLabelInformation();
    auto q = axis.asVector();
    (void)q;
  }
  return 0;
}
