#pragma once
// The core library started for a benchmark as the program starts it, apart
// from the user's own settings: settings and home in the private temporary
// folder, the English (United States) locale, the calendar, and an undo
// journal of depth 20 named journalName in that folder.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/TempFolder.h"

namespace kvn::bench {

inline void StartBenchLibrary(const std::string& journalName) {
  const std::string home = kvn::PrivateTempFolder() + "/bench-home";
  std::filesystem::create_directories(home);
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  ::setenv("HOME", home.c_str(), 1);
  kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
  StartUp("");
  CALENDAR_CYCLE_LENGTHS lengths;
  initDateRoutines(&lengths);
  (void)cKVNobject::jopen((kvn::PrivateTempFolder() + "/" + journalName).c_str());
  cKVNobject::SetMaxUndoDepth(20);
}

}  // namespace kvn::bench
