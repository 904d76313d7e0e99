// Reads arbitrary bytes as a theme file, with and without category fills,
// through the path reader the program uses. Embedded pictures may only be
// extracted into the extraction folder: after each run the temporary
// folder must hold nothing but the input and that folder, and the folder
// nothing once the extracted files are deleted. A theme that reads is
// written out and must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "kvnlib/themes/CTheme.h"
#include "platform/win/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  std::string root, input, extracted, output;
  Folder() {
    root = kvn::PrivateTempFolder() + "/themefuzz";
    fs::create_directories(root);
    input = root + "/input.thm4";
    output = root + "/output.thm4";
    extracted = root + "/extracted";
    fs::create_directories(extracted);
    CEmbedFileField::SetTempFolder(extracted);
  }
};

// Only the input, the output and the extraction folder may be there.
void CheckFolder(const Folder& folder) {
  for (const auto& entry : fs::directory_iterator(folder.root)) {
    const std::string path = entry.path().string();
    if (path != folder.input && path != folder.output && path != folder.extracted) std::abort();
  }
  for (const auto& entry : fs::directory_iterator(fs::path(folder.root).parent_path()))
    if (entry.path().filename().string().rfind("~WXMOR", 0) == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  if (!fuzzing::WriteFile(folder.input, data, size)) return 0;
  for (bool withFills : {false, true}) {
    CTheme theme;
    CategoryFills fills;
    std::string error;
    const int read = theme.Read(folder.input, withFills ? &fills : nullptr, error);
    if (read > 0) {
      std::string written;
      if (theme.Write(folder.output, withFills ? &fills : nullptr, written) == 0) std::abort();
      CTheme again;
      CategoryFills fillsAgain;
      if (again.Read(folder.output, withFills ? &fillsAgain : nullptr, written) == 0) std::abort();
      if (withFills && fillsAgain.size() > fills.size()) std::abort();
    } else if (error.empty()) {
      std::abort();  // a failure must say why
    }
  }
  CheckFolder(folder);
  DeleteExtractedFiles();
  if (!fs::is_empty(folder.extracted)) std::abort();
  return 0;
}
