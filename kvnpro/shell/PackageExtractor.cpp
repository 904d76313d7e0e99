#include "kvnpro/shell/PackageExtractor.h"

#include <filesystem>
#include <fstream>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"

namespace kvn::shell {

namespace fs = std::filesystem;

std::vector<std::string> ExtractorArguments(const std::string& package, const std::string& tempFolder,
                                            const std::string& outputFolder, const std::string& logPath, bool addN) {
  std::vector<std::string> args = {"/x", package, "/t", tempFolder, "/o", outputFolder, "/l", logPath};
  if (addN) args.emplace_back("/n");
  return args;
}

int RunPackageExtractor(const std::string& programFolder, const std::string& package, const std::string& logPath,
                        const std::string& outputFolder, const std::string& tempFolder, bool addN) {
  const std::string program = AppendPathPart(programFolder, kExtractorProgram);
  if (!FileExists(program)) return -1;
  return RunProgramAndWait(program, ExtractorArguments(package, tempFolder, outputFolder, logPath, addN), programFolder);
}

namespace {

// The name as a path inside folder, or empty when it would lie outside.
std::string InsideFolder(const std::string& name, const std::string& folder) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(folder, ec), ec).lexically_normal();
  fs::path candidate(name);
  if (candidate.is_relative()) candidate = base / candidate;
  candidate = fs::weakly_canonical(candidate, ec).lexically_normal();
  const std::string b = base.string();
  const std::string c = candidate.string();
  if (c.size() <= b.size() + 1 || c.compare(0, b.size(), b) != 0 || c[b.size()] != '/') return {};
  return c;
}

}  // namespace

bool ReadExtractorLog(std::vector<std::string>& files, const std::string& logPath, const std::string& outputFolder) {
  std::ifstream in(logPath, std::ios::binary);
  if (!in) return false;
  std::string line;
  int lines = 0;
  while (std::getline(in, line) && ++lines <= 100000) {
    if (line.size() > 269) line.resize(269);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 3) continue;
    bool main = false;
    if (line[line.size() - 2] == '*') {
      line.resize(line.size() - 3);
      main = true;
    } else if (line.back() == '*') {
      line.resize(line.size() - 2);
      main = true;
    }
    const std::string inside = InsideFolder(line, outputFolder);
    if (inside.empty()) continue;
    if (main) {
      files.insert(files.begin(), inside);
    } else {
      files.push_back(inside);
    }
  }
  return true;
}

bool ExtractPackage(const std::string& package, std::vector<std::string>& files, int mode) {
  files.clear();
  const std::string destination = MakeTempPackageFolderName(true);
  if (destination.empty() || !CreateFolder(destination)) return false;
  const std::string log = MakeTempFilePathForExt("log", true);
  const int status =
      RunPackageExtractor(GetProgramFolder(), package, log, destination, GetAppTempFolder(), mode == 0);
  if (status != 0 || !ReadExtractorLog(files, log, destination) || files.empty()) {
    files.clear();
    return false;
  }
  RegisterTempFiles(files);
  return true;
}

}  // namespace kvn::shell
