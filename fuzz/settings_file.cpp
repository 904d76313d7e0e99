// Reads arbitrary bytes as the program's settings file: the parser, every
// query of it, an edit and its text form, and the chart sections and
// preferences read from it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/model/CKvnOptions.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/CPreferencesBundle.h"
#include "kvnpro/shell/ChartSettingsFile.h"
#include "kvnpro/shell/ProfileFile.h"
#include "platform/win/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FixedDateEnvironment();
  const std::string text(reinterpret_cast<const char*>(data), size);
  kvn::shell::ProfileDocument doc;
  doc.Parse(text);
  for (const std::string& section : doc.Sections()) {
    for (const std::string& key : doc.Keys(section)) (void)doc.Get(section, key);
  }
  doc.Set("APP", "VER", "20");
  (void)doc.Text();
  doc.RemoveSection("FONTS");

  const std::string path = kvn::PrivateTempFolder() + "/fuzz_settings.ini";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CKvnOptions options;
  BuildDefaultChartOptions(options, "footer");
  kvn::shell::ChartSettingsFile(path).Read(options);
  CAppOptions prefs;
  prefs.ReadAll(path);
  return 0;
}
