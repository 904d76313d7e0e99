// Packages and e-mail from the document: the package manager packs the
// saved timeline with its attached files; the desktop's mail client sends
// files.
#include <filesystem>

#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpack/TimelinePackager.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "platform/mail/MailSender.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

bool CVelmarDoc::PackageForSharing(int mode, const std::string& target, bool silent, std::string& message) {
  message.clear();
  Notify(DocumentChange::Clearing);
  if (target.empty() || target.size() > 259) {
    message = "The package needs a file name of at most 259 characters.";
    kvn::ShowMessageBox(message, GetApplicationName(), MB_OK | MB_ICONERROR);
    return false;
  }
  if (mode == 1) return PackageCurrentChart(target, silent, message);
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

bool CVelmarDoc::PackageCurrentChart(const std::string& target, bool silent, std::string& message) {
  CChartStack& charts = Events().Charts();
  if (GetActiveChartContainer() == nullptr || GetActiveChartIndex() <= 0 || GetActiveChartIndex() >= charts.Length()) {
    message = "There is no chart to package.";
    kvn::ShowMessageBox(message, GetApplicationName(), MB_OK | MB_ICONINFORMATION);
    return false;
  }
  // What the working chart was given (its name) reaches its stored place.
  CommitWorkingChart();
  const CChartContainer& chart = charts[GetActiveChartIndex()];
  const std::string mainFile = MakeTempFilePath(chart.GetName(), "kvn4", true);
  EVENT_ARRAY scratch(100000, 10);
  const int saved = SaveChartAsTimeline(scratch, chart.GetUniqueId(), mainFile);
  if (saved != 1) {
    char reason[512] = {};
    GetKvnLibLastError(reason, sizeof reason);
    message = "Unable to Save File " + mainFile + "." + (saved < 0 || !reason[0] ? "" : std::string(" ") + reason);
    kvn::ShowMessageBox(message, GetApplicationName(), MB_OK | MB_ICONERROR);
    return false;
  }
  ARRAY<const CAttachment*> attachments;
  scratch.GetAttachments(attachments);
  // Attachments stored relative to the timeline lie beside the document,
  // not beside the copy in the temporary folder.
  const kvnpack::PackageOutcome outcome =
      kvnpack::PackageTimeline(mainFile, attachments, target, silent, nullptr, nullptr, GetDocumentFolder());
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
