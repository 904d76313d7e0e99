#pragma once
// Unpacking packed timelines (".kvnz") to open them. The package manager
// unpacks the package flat into a new folder of the program's temporary
// folder, which is registered for deletion with every file in it; the
// package's timeline comes first. A damaged or hostile package is refused
// with the package manager's reason; nothing is ever written outside that
// folder, and a refused package leaves no folder behind.
#include <string>
#include <vector>

namespace kvn::shell {

// What the document's extraction mode asks for: every file of the package
// (the timeline and its attachments), or the timeline alone (to look at
// its version).
enum PackageExtractMode : int { kExtractTimelineOnly = 0, kExtractAll = 1 };

// Unpacks the package; the files, the timeline first. False, with the
// reason in *reason (when given), when the package cannot be unpacked or
// holds no timeline.
bool ExtractPackage(const std::string& package, std::vector<std::string>& files, int mode,
                    std::string* reason = nullptr);

}  // namespace kvn::shell
