// Takes arbitrary bytes as the contents of the undo journal file of a small
// document (an event list with its categories and two charts, and a column
// map) and drives undo and redo over them as the program does: every
// transaction undone back to the head, every one redone to the end, some
// undone again, then a new edit journaled on top (the shallow undo depth
// makes the head move over the old records), which is undone and redone.
//
// The bytes reach the journal as its one valid transaction: a record of the
// input's length is journaled, then its bytes are replaced by the input's,
// so that the head is at 0 and the end of the valid records at the end of
// the input. Inputs shorter than a record's frame are skipped.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/UndoRedoDriver.h"
#include "platform/win/MessageBoxService.h"

namespace {

// Leading length, the 22 bytes of the header, trailing length.
constexpr std::size_t kFrame = 30;
constexpr int kMaxSteps = 16;

struct Session {
  std::string path = fuzzing::TempPath("journal.tmp");
  Session() { fuzzing::FixedDateEnvironment(); }
};

// Journals one record of exactly size bytes, then overwrites the file with
// the input. False when the journal cannot be used.
bool LoadJournal(const std::string& path, const std::uint8_t* data, std::size_t size) {
  cKVNobject::ResetStack();
  cKVNobject::setCursor();
  cKVNobject record(KvnTypes::KVN_EVENT_ARRAY);
  record.jstartTransaction();
  if (!record.startWrite(JOURNAL_OPERATIONS::Add)) return false;
  const std::vector<std::uint8_t> padding(size - kFrame, 0);
  if (!cKVNobject::writeBytes(padding.data(), padding.size()) || !record.endWrite()) return false;
  if (cKVNobject::GetPenetrationPoint() != static_cast<std::int64_t>(size)) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
  ::close(fd);
  cKVNobject::DropReadCache();
  return written;
}

void Document(EVENT_ARRAY& list, CColumnMap& columns) {
  cKVNobjectDisableJournal quiet;
  list.Categories().Init();
  list.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
  list.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  for (int i = 0; i < 3; ++i) {
    cEVENT event(&list.Schema());
    event.Set(KvnTypes::EVENT_PROP_TITLE, ("Event " + std::to_string(i)).c_str());
    event.Set(KvnTypes::EVENT_PROP_START, (std::to_string(1900 + i) + " AD").c_str());
    list.Insert(event, -1);
  }
  int place = 0;
  for (auto it = list.Schema().Begin(); it != list.Schema().End(); ++it) {
    CColumnMapColumn& c = columns[static_cast<int>((*it)->Uid())];
    c.m_nProperty = static_cast<int>((*it)->Uid());
    c.m_strName = (*it)->GetName();
    c.m_nColumn = place++;
    c.m_bShown = 1;
    c.m_fWidth = 80.0f;
  }
}

// A new edit on top of whatever the journal holds: the title of the first
// event changes, as one transaction.
void Edit(EVENT_ARRAY& list) {
  if (list.Length() == 0) return;
  list.jstartTransaction();
  list[0].SetDirty(true);
  list.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  list[0].Set(KvnTypes::EVENT_PROP_TITLE, "Edited");
  list.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  list.ClearDirty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kFrame || size > 64 * 1024) return 0;
  static Session session;
  // Fields added by an earlier input must not change the numbers of this one's.
  CEventFieldDesc::reset_NextUid(0);
  if (!cKVNobject::jopen(session.path.c_str())) return 0;
  cKVNobject::SetMaxUndoDepth(2);
  cKVNobject::SetWorkingChartIndex(0, 0);
  {
    EVENT_ARRAY list(10, 10);
    CColumnMap columns;
    Document(list, columns);
    if (LoadJournal(session.path, data, size)) {
      UndoRedoDriver driver(list, &columns, nullptr);
      for (int i = 0; i < kMaxSteps && driver.Undo(); ++i) {
      }
      for (int i = 0; i < kMaxSteps && driver.Redo(); ++i) {
      }
      for (int i = 0; i < 2 && driver.Undo(); ++i) {
      }
      Edit(list);
      Edit(list);
      Edit(list);
      for (int i = 0; i < 4 && driver.Undo(); ++i) {
      }
      for (int i = 0; i < 4 && driver.Redo(); ++i) {
      }
    }
  }
  cKVNobject::jclose();
  // The headless message boxes keep what they were asked to show.
  kvn::ClearRecordedMessages();
  return 0;
}
