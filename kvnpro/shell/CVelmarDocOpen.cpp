#include "kvnpro/shell/CVelmarDocOpen.h"

#include <vector>

#include "kvnlib/datafile/DATAFILE_INFO.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/PackageExtractor.h"

namespace kvn::shell {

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
    header.writerName[sizeof header.writerName - 1] = '\0';
    writerName = header.writerName;
  }
  return true;
}

}  // namespace kvn::shell
