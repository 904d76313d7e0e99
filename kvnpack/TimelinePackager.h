#pragma once
// "Package for Sharing" as the document asks for it: the timeline file and
// every attached file that is not a web address (found as the attachment
// finds it, relative to the timeline), packed into the target, with the
// message to show for the result. An existing package is replaced only
// once the new one is complete. Attachments stored relative to a timeline
// are found beside the document they were made for: attachmentsBase names
// that document when the main file is a copy elsewhere (a chart saved
// alone into the temporary folder); empty means the main file.
#include <string>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnpack/PackProgress.h"

namespace kvnpack {

struct PackageOutcome {
  int result = -1;       // CPackage::Pack's result
  std::string message;   // what to tell the user; empty for a silent success
  unsigned icon = 0;     // message-box icon flag of the message
};

PackageOutcome PackageTimeline(const std::string& mainFile, const ARRAY<const CAttachment*>& attachments,
                               const std::string& target, bool silent, PackProgress* progress = nullptr,
                               PackQuestion* question = nullptr, const std::string& attachmentsBase = {});

// The files the attachments name (web addresses left out), as
// PackageTimeline finds them: what a caller collects while it holds the
// document, to pack them after it let the document go.
std::vector<std::string> AttachedFiles(const std::string& mainFile, const ARRAY<const CAttachment*>& attachments,
                                       const std::string& attachmentsBase = {});

// PackageTimeline of files already collected. A cancelled pack leaves the
// target as it was and says that it was cancelled.
PackageOutcome PackageFiles(const std::string& mainFile, const std::vector<std::string>& files,
                            const std::string& target, bool silent, PackProgress* progress = nullptr,
                            PackQuestion* question = nullptr);

}  // namespace kvnpack
