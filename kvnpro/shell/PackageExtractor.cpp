#include "kvnpro/shell/PackageExtractor.h"

#include <filesystem>

#include "kvnpack/CPackage.h"
#include "kvnpro/shell/AppFolders.h"

namespace kvn::shell {

bool ExtractPackage(const std::string& package, std::vector<std::string>& files, int mode, std::string* reason) {
  files.clear();
  std::string why;
  const std::string destination = MakeTempPackageFolderName(false);
  if (destination.empty() || !CreateFolder(destination)) {
    if (reason) *reason = "no folder could be made to unpack it into";
    return false;
  }
  kvnpack::CPackage unpacking(GetAppTempFolder().c_str());
  unpacking.SetExtractAll(mode != kExtractTimelineOnly);
  const int result = unpacking.UnPack(package.c_str(), destination.c_str(), why);
  if (result != kvnpack::PACK_OK || unpacking.MainFile().empty()) {
    // Only what this call made is removed: the folder is new and the
    // package manager writes nothing outside it.
    std::error_code ec;
    std::filesystem::remove_all(destination, ec);
    if (reason) *reason = why.empty() ? "it holds no timeline" : why;
    return false;
  }
  files.push_back(unpacking.MainFile());
  for (const std::string& f : unpacking.Files())
    if (f != unpacking.MainFile()) files.push_back(f);
  // The folder goes last, once the files in it are gone.
  RegisterTempFile(destination);
  RegisterTempFiles(files);
  if (reason) reason->clear();
  return true;
}

}  // namespace kvn::shell
