#pragma once
// Small program-wide utilities: process-local message numbers, texts that
// describe the system and the program, opening files with the desktop, and
// running an outside program with an argument list.
#include <string>
#include <vector>

namespace kvn::shell {

inline constexpr const char* kApplicationName = "Kavelin Pro v4";
inline constexpr const char* kCompanyName = "Wexmoor Software Inc.";

// The process-local number of a message name: 0x400 for the first name,
// one more for each new name, the old number for a repeated name (exact
// comparison). The range ends before 0x8000: when it is used up, new names
// get 0 (no message) rather than numbers that collide with other ranges.
unsigned RegisterAppMessage(const std::string& name);
inline constexpr unsigned kFirstAppMessage = 0x400;
inline constexpr unsigned kLastAppMessage = 0x7FFF;
// Forgets every registered name (tests).
void ResetAppMessagesForTesting();

// "Linux" followed by the kernel's major and minor version, "Unknown" when
// they cannot be read.
std::string GetWindowsName();
// "%ld.%ld.%ld" of the product version.
std::string GetProductVersionText();
std::string GetApplicationName();

// Opens a file or web address with the desktop; true when handed on.
bool OpenWithShell(const std::string& target);

// Runs program (looked up in PATH when it holds no "/") with the given
// arguments, each passed as it is (no shell, no quoting), in folder when
// not empty, and waits for it. The exit status, or -1 when it could not be
// started or did not exit normally.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder = {});

}  // namespace kvn::shell
