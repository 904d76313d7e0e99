/*
 * Answers the program's questions about versions, error texts, stored settings and add-ins. The
 * system version, the error text, the file check and the registry pair consult something outside
 * this code; the rest return fixed answers. The registry pair shares one section of the settings
 * file, and each read calls LoadProfile again.
 */
#include "kvnpro/shell/ProductServices.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/shell/ShellVersion.h"

namespace kvn::shell {

bool GetProductVersion(long& major, long& minor, long& build) {
  major = kVersionMajor;
  minor = kVersionMinor;
  build = kVersionBuild;
  return true;
}

bool GetSystemVersion(long& major, long& minor, long& build) {
  struct utsname u;
  if (::uname(&u) != 0) return false;
  int a = 0;
  int b = 0;
  int c = 0;
  // Two numbers are enough: "6.5.0-14" gives 6, 5 and 0, while "6.5-rc1" stops after the 5 and
  // leaves the build at 0.
  if (std::sscanf(u.release, "%d.%d.%d", &a, &b, &c) < 2) return false;
  major = a;
  minor = b;
  build = c;
  return true;
}

bool GetFileVersion(const std::string& programPath, long& a, long& b, long& c, long& d) {
  if (!FileExists(programPath)) return false;
  a = kVersionMajor;
  b = kVersionMinor;
  c = kVersionBuild;
  d = 0;
  return true;
}

bool GetErrorText(int code, std::string& text) {
  char buffer[520];
  // This GNU form returns the text's address, which need not be buffer, so only the returned
  // pointer is read.
  const char* message = ::strerror_r(code, buffer, sizeof buffer);
  text = message ? message : "";
  return !text.empty();
}

std::string GetSplashText(const std::string&) { return "Kavelin Pro v4"; }

int RegistryRead(const std::string& keyPath, std::string& value) {
  ProfileDocument doc;
  // A settings file whose loading throws answers like a missing key, leaving value unchanged.
  try {
    doc = LoadProfile(GetSettingsIniPath());
  } catch (...) {
    return 2;
  }
  auto found = doc.Get("REGISTRY", keyPath);
  if (!found) return 2;
  value = *found;
  return 0;
}

int RegistryWrite(const std::string& keyPath, const std::string& value) {
  return WriteProfileString(GetSettingsIniPath(), "REGISTRY", keyPath, value) ? 0 : 5;
}

int QueryForUpdate(std::string& address) {
  address.clear();
  return 0;
}

double GetOfficeVersion() { return 0.0; }
int GetOfficeBitness() { return 0; }
bool IsSlideAddinActive() { return false; }
int RegisterSlideAddin() { return 2; }

bool GetAddinDescription(std::string& text) {
  text.clear();
  return false;
}

}  // namespace kvn::shell
