#include "kvnpack/TimelinePackager.h"

#include "kvnpack/CPackage.h"
#include "platform/win/MessageBoxService.h"

namespace kvnpack {

namespace {

std::string Fill(const char* pattern, const std::string& path) {
  std::string text = pattern;
  text.replace(text.find("%s"), 2, path);
  return text;
}

}  // namespace

PackageOutcome PackageTimeline(const std::string& mainFile, const ARRAY<const CAttachment*>& attachments,
                               const std::string& target, bool silent, PackProgress* progress,
                               PackQuestion* question, const std::string& attachmentsBase) {
  CPackage package;
  package.SetMainFile(mainFile.c_str());
  const std::string& base = attachmentsBase.empty() ? mainFile : attachmentsBase;
  for (int i = 0; i < attachments.Length(); ++i) {
    const CAttachment* a = attachments[i];
    if (a && !a->isWebUrl()) package.AddFile(a->GetPath(base.c_str()).c_str());
  }
  package.SetProgress(progress);
  package.SetQuestion(question);
  PackageOutcome outcome;
  outcome.result = package.Pack(target.c_str());
  outcome.icon = MB_ICONINFORMATION;
  if (outcome.result == PACK_OK) {
    if (!silent) outcome.message = Fill("Package for Sharing completed for \"%s\".", target);
  } else if (outcome.result == PACK_DECLINED) {
    outcome.message = Fill("Package for Sharing canceled for \"%s\".", target);
  } else {
    outcome.message = Fill("Package for Sharing encountered an error with \"%s\". Process terminated.", target);
    // What failed, as the package's writer tells it.
    if (!package.ErrorText().empty()) outcome.message += " " + package.ErrorText();
  }
  return outcome;
}

}  // namespace kvnpack
