// The document's import as long work: the file is read into a list apart
// without the model's lock, then added to the document as one undo step
// with the lock held.
#include "kvnlib/base/ModelLock.h"
#include "kvnlib/exchange/ImportedList.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CVelmarDoc.h"

namespace kvn::shell {

bool CVelmarDoc::ImportEventFile(const std::string& path, const std::vector<int>& columns, WorkProgress progress,
                                 std::string& message) {
  message.clear();
  ImportedList imported(path, GetImportErrorsPath());
  {
    ModelLockGuard model;
    imported.TakeFields(m_parts.events.Schema());
  }
  // Reading takes most of the time; adding the events to the document the
  // rest.
  const bool read = imported.Read(columns, progress.Part(0, 0.9));
  if (imported.Cancelled() || progress.Report(0.9)) {
    message = path + ": the import was cancelled; the document is as it was.";
    return false;
  }
  ModelLockGuard model;
  if (!read) message = path + ": the file could not be read";
  const bool applied = ApplyImport(imported);
  progress.Report(1);
  return applied;
}

}  // namespace kvn::shell
