#pragma once
// Locales of other countries for tests, generated with localedef from the
// system's locale sources (Debian package "locales") into the build
// (build/test-locales/), once, and kept for later runs. A process uses one
// with LOCPATH set to the folder and LANG or LC_ALL to "NAME.UTF-8".
#include <string>

namespace kvn::test {

// The folder holding the locale ("de_DE" ...) in UTF-8; empty, with the
// reason in why, when it cannot be made here.
std::string GeneratedLocaleFolder(const std::string& locale, std::string& why);

}  // namespace kvn::test
