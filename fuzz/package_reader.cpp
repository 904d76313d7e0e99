// Opens arbitrary bytes as a packed timeline and as a theme package and
// unpacks them into a fresh folder. Whatever the bytes, the folder may
// afterwards hold only plain files directly inside it, and nothing may be
// written anywhere else in the private temporary folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "kvnpack/CPackage.h"
#include "kvnpack/CThmPackage.h"

namespace fs = std::filesystem;

namespace {

// Every entry of the folder is a regular file (not a link, not a folder).
void CheckFlat(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_symlink() || !e.is_regular_file()) __builtin_trap();
}

// Nothing but the input and the work folder in the root.
void CheckRoot(const fs::path& root) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root, ec)) {
    const std::string name = e.path().filename().string();
    if (name != "input.kvnz" && name != "work") __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path root = fs::path(fuzzing::TempPath("package"));
  const fs::path input = root / "input.kvnz";
  const fs::path work = root / "work";
  std::error_code ec;
  fs::create_directories(root, ec);
  fs::remove_all(work, ec);
  if (!fuzzing::WriteFile(input.string(), data, size)) return 0;

  kvn::zip::ZipLimits limits;
  limits.maxEntries = 2000;
  limits.maxEntrySize = 4 << 20;
  limits.maxTotalSize = 16 << 20;

  kvnpack::CPackage package;
  package.SetLimits(limits);
  std::string error;
  (void)package.UnPack(input.c_str(), (work / "out").c_str(), error);
  CheckFlat(work / "out");
  for (const std::string& f : package.Files())
    if (f.rfind((work / "out").string() + "/", 0) != 0) __builtin_trap();

  kvnpack::CThmPackage themes;
  themes.SetLimits(limits);
  (void)themes.UnPack(input.c_str(), (work / "theme.thm4").c_str(), {"Bar", "Flag", "Timeline"}, 0, error);
  std::map<std::string, long> counts;
  (void)kvnpack::CThmPackage::ParseComment(package.MainFile(), counts);

  CheckRoot(root);
  fs::remove_all(work, ec);
  return 0;
}
