#pragma once
// The product services the main program asks of its helper library:
// version numbers, error texts, a registry stand-in kept in the settings
// file, and the slide-program queries. There is no network access: the
// update query never finds anything, and no slide program is installed.
#include <string>

namespace kvn::shell {

// The product's major, minor and build numbers (those of the build).
bool GetProductVersion(long& major, long& minor, long& build);
// The operating system's major and minor version (from the kernel release)
// and a build number; false when they cannot be read.
bool GetSystemVersion(long& major, long& minor, long& build);
// The four parts of a program file's version: the product version and 0
// for our own program file; false for a file that does not exist.
bool GetFileVersion(const std::string& programPath, long& a, long& b, long& c, long& d);
// The system's text for an error number; false when there is none.
bool GetErrorText(int code, std::string& text);
// The text shown on the splash screen.
std::string GetSplashText(const std::string& programPath);

// The registry stand-in: values are kept in the settings file's section
// "REGISTRY" under their key path. Read answers 0 and the value, or 2 (not
// found) when the key is not there; Write answers 0, or 5 when the settings
// file cannot be written.
int RegistryRead(const std::string& keyPath, std::string& value);
int RegistryWrite(const std::string& keyPath, const std::string& value);

// The update query: no network here, so never a newer version (0) and an
// empty address.
int QueryForUpdate(std::string& address);

// Slide-program queries: none is installed.
double GetOfficeVersion();   // 0.0
int GetOfficeBitness();      // 0
bool IsSlideAddinActive();   // false
// Registering the slide-program add-in: 2 (the slide program is not found).
int RegisterSlideAddin();
bool GetAddinDescription(std::string& text);  // false, text emptied

}  // namespace kvn::shell
