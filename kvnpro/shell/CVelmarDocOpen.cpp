/*
 * Runs opening and saving under the model lock with progress attached, handing the work to the
 * overloads without progress and turning their result codes into messages. A separate query gets a
 * file's format version and writer name, extracting a package first.
 */
#include "kvnpro/shell/CVelmarDocOpen.h"

#include <vector>

#include "kvnlib/base/ModelLock.h"
#include "kvnlib/datafile/DATAFILE_INFO.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/DocumentWork.h"
#include "kvnpro/shell/PackageExtractor.h"

namespace kvn::shell {

int CVelmarDoc::OpenTimelineFile(const std::string& path, std::string& message, WorkProgress progress) {
  // Reading builds the document's objects: the model is held throughout.
  ModelLockGuard model;
  // Declared after the lock, so it is destroyed first, while the model is still held.
  DocumentWork work(m_work, progress);
  const int result = OpenTimelineFile(path, message);
  // A cancel that comes too late to stop a successful open leaves the message alone.
  if (result != 1 && progress.Cancelled()) message = path + ": opening was cancelled.";
  return result;
}

int CVelmarDoc::SaveTimelineFile(const std::string& path, int kind, WorkProgress progress, std::string& message) {
  message.clear();
  // Writing reads the document's objects (and lays out charts first).
  ModelLockGuard model;
  DocumentWork work(m_work, progress);
  const int result = SaveTimelineFile(path, kind);
  if (result == KVN_FILE_CANCELLED) {
    message = "Saving " + path + " was cancelled; the file is as it was.";
  } else if (result != 1) {
    // Zeroed, so with no reason supplied the message ends at its full stop.
    char reason[512] = {};
    GetKvnLibLastError(reason, sizeof reason);
    message = "Unable to Save File " + path + "." + (reason[0] ? std::string(" ") + reason : std::string());
  }
  return result;
}

bool QueryTimelineFileVersion(const std::string& path, std::uint32_t& version, std::string& writerName) {
  version = 0;
  writerName.clear();
  std::string file = path;
  if (CVelmarDoc::IsPackedTimelinePath(path)) {
    std::vector<std::string> files;
    if (!ExtractPackage(path, files, kExtractTimelineOnly)) return false;
    file = files.front();
  }
  const int kind = CVelmarDoc::GetTimelineFileKind(file);
  DATAFILE_HEADER_INFO header{};
  if (GetKvnFileVersion(file.c_str(), kind != 0 ? kind : 2, &header)) {
    version = header.formatVersion;
    // A name that fills the whole array would otherwise have no terminator for the string copy.
    header.writerName[sizeof header.writerName - 1] = '\0';
    writerName = header.writerName;
  }
  // An unread header still gives true, with version 0 and an empty name.
  return true;
}

}  // namespace kvn::shell
