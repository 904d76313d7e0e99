/*
 * Collects the files a timeline refers to, packs them through CPackage and turns the result code
 * into a message for the user. PackageTimeline is AttachedFiles followed by PackageFiles; a caller
 * may run the two steps apart, because the second needs only paths and no attachment objects.
 */
#include "kvnpack/TimelinePackager.h"

#include "kvnpack/CPackage.h"
#include "platform/zip/ZipLimits.h"
#include "platform/win/MessageBoxService.h"

namespace kvnpack {

namespace {

std::string Fill(const char* pattern, const std::string& path) {
  std::string text = pattern;
  // The pattern must contain "%s": without it find returns npos and replace throws
  // std::out_of_range.
  text.replace(text.find("%s"), 2, path);
  return text;
}

}  // namespace

std::vector<std::string> AttachedFiles(const std::string& mainFile, const ARRAY<const CAttachment*>& attachments,
                                       const std::string& attachmentsBase) {
  std::vector<std::string> files;
  const std::string& base = attachmentsBase.empty() ? mainFile : attachmentsBase;
  for (int i = 0; i < attachments.Length(); ++i) {
    const CAttachment* a = attachments[i];
    // Null entries are skipped along with web addresses, so the result can be shorter than the
    // attachment array.
    if (a && !a->isWebUrl()) files.push_back(a->GetPath(base.c_str()));
  }
  return files;
}

PackageOutcome PackageTimeline(const std::string& mainFile, const ARRAY<const CAttachment*>& attachments,
                               const std::string& target, bool silent, PackProgress* progress,
                               PackQuestion* question, const std::string& attachmentsBase) {
  return PackageFiles(mainFile, AttachedFiles(mainFile, attachments, attachmentsBase), target, silent, progress,
                      question);
}

PackageOutcome PackageFiles(const std::string& mainFile, const std::vector<std::string>& files,
                            const std::string& target, bool silent, PackProgress* progress, PackQuestion* question) {
  CPackage package;
  package.SetMainFile(mainFile.c_str());
  for (const std::string& file : files) package.AddFile(file.c_str());
  package.SetProgress(progress);
  package.SetQuestion(question);
  PackageOutcome outcome;
  outcome.result = package.Pack(target.c_str());
  outcome.icon = MB_ICONINFORMATION;
  if (outcome.result == PACK_OK) {
    // Silent mode drops only the success message; cancellation and errors are still told.
    if (!silent) outcome.message = Fill("Package for Sharing completed for \"%s\".", target);
  } else if (outcome.result == PACK_DECLINED || outcome.result == kvn::zip::ZIP_CANCELLED) {
    outcome.message = Fill("Package for Sharing canceled for \"%s\".", target);
  } else {
    outcome.message = Fill("Package for Sharing encountered an error with \"%s\". Process terminated.", target);
    // What failed, as the package's writer tells it.
    if (!package.ErrorText().empty()) outcome.message += " " + package.ErrorText();
  }
  return outcome;
}

}  // namespace kvnpack
