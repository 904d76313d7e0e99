// Reads arbitrary bytes as a whole timeline document through the library's
// exported ReadKVNFile, into every part a hosting program lends (events,
// columns, options, search, printer settings and the attribute pools), as
// a full file and, when the bytes carry the reduced edition's id, as a
// reduced one. A document that was read is written back, and what was
// written must read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/records/CEmbedFileField.h"
#include "platform/win/MessageBoxService.h"

namespace {

using Document = DocumentFileParts;

struct Setup {
  std::string input = fuzzing::TempPath("input.kvn4");
  std::string output = fuzzing::TempPath("output.kvn4");
  Setup() {
    fuzzing::FixedDateEnvironment();
    const std::string extracted = fuzzing::TempPath("extracted");
    std::filesystem::create_directories(extracted);
    StartUp(extracted.c_str());
  }
};

void ReadAndWriteBack(const Setup& setup, int kind) {
  Document document;
  if (document.Read(setup.input, kind) != 0) return;
  if (document.Write(setup.output) != 0) return;
  Document again;
  if (again.Read(setup.output) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  static Setup setup;
  if (!fuzzing::WriteFile(setup.input, data, size)) return 0;
  ReadAndWriteBack(setup, 2);
  if (size >= 32 && std::memcmp(data, CKVNDataFile::kKind1ApplicationId, 32) == 0) ReadAndWriteBack(setup, 1);
  DeleteExtractedFiles();
  // The headless message boxes keep what they were asked to show.
  kvn::ClearRecordedMessages();
  return 0;
}
