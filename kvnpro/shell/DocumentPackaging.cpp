// Packages and e-mail from the document: the package manager packs the
// saved timeline with its attached files; the desktop's mail client sends
// files.
#include <filesystem>

#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpack/TimelinePackager.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "platform/mail/MailSender.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

bool CVelmarDoc::PackageForSharing(int mode, const std::string& target, bool silent, std::string& message) {
  message.clear();
  if (mode != 0) {
    message = "Packaging the current chart alone is not available yet; package the whole file.";
    kvn::ShowMessageBox(message, GetApplicationName(), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (target.empty() || target.size() > 259) {
    message = "The package needs a file name of at most 259 characters.";
    kvn::ShowMessageBox(message, GetApplicationName(), MB_OK | MB_ICONERROR);
    return false;
  }
  // The package holds the file as saved: a new or changed document is saved
  // first.
  const std::string mainFile = GetDocumentFolder();
  std::error_code ec;
  if (IsModified() || PromptForName() || mainFile.empty() || !std::filesystem::is_regular_file(mainFile, ec)) {
    message = "Save the timeline before packaging it for sharing.";
    kvn::ShowMessageBox(message, GetApplicationName(), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  ARRAY<const CAttachment*> attachments;
  Events().GetAttachments(attachments);
  const kvnpack::PackageOutcome outcome = kvnpack::PackageTimeline(mainFile, attachments, target, silent);
  message = outcome.message;
  if (!message.empty()) kvn::ShowMessageBox(message, GetApplicationName(), MB_OK | outcome.icon);
  return outcome.result == 0;
}

bool CVelmarDoc::SendFilesByMail(const std::vector<std::string>& files, const std::string& note) {
  const kvn::mail::MailResult result = kvn::mail::SendFilesByMail(files, note);
  if (result == kvn::mail::MailResult::Sent) return true;
  kvn::ShowMessageBox(kvn::mail::MailResultText(result), GetApplicationName(), MB_OK | MB_ICONERROR);
  return false;
}

}  // namespace kvn::shell
