#include "testsupport/GeneratedLocale.h"

#include <filesystem>

#include "testsupport/ProgramRun.h"
#include "testsupport/ScratchFolder.h"

namespace kvn::test {

std::string GeneratedLocaleFolder(const std::string& locale, std::string& why) {
  const std::string root = std::string(KVN_BINARY_DIR) + "/test-locales";
  const std::string made = root + "/" + locale + ".UTF-8";
  if (std::filesystem::exists(made + "/LC_TIME")) return root;
  if (!std::filesystem::exists("/usr/share/i18n/locales/" + locale)) {
    why = "the locale sources (Debian package \"locales\") are not installed";
    return {};
  }
  // Made under a name of its own and renamed, so that a run that stops
  // halfway leaves nothing that looks whole.
  std::filesystem::create_directories(root);
  ScratchFolder scratch("locale");
  const ProgramRun run = RunProgram("/usr/bin/localedef", {"-i", locale, "-f", "UTF-8", scratch.file(locale + ".UTF-8")});
  std::error_code ec;
  std::filesystem::rename(scratch.file(locale + ".UTF-8"), made, ec);
  if (!std::filesystem::exists(made + "/LC_TIME")) {
    why = "localedef could not make " + locale + ": " + run.err;
    return {};
  }
  return root;
}

}  // namespace kvn::test
