// Packages and e-mail from the document: the package manager packs the
// saved timeline with its attached files; the desktop's mail client sends
// files.
#include <filesystem>
#include <vector>

#include "kvnlib/base/ModelLock.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpack/TimelinePackager.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/shell/DocumentWork.h"
#include "platform/mail/MailSender.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

// What a package needs of the document, taken while the model is held.
struct PackageSources {
  std::string mainFile;
  std::vector<std::string> files;
};

}  // namespace

bool CVelmarDoc::PackageForSharing(int mode, const std::string& target, bool silent, std::string& message) {
  unsigned icon = 0;
  const bool packed = Package(mode, target, silent, message, icon, {});
  if (!message.empty()) kvn::ShowMessageBox(message, GetApplicationName(), MB_OK | icon);
  return packed;
}

bool CVelmarDoc::PackageForSharing(int mode, const std::string& target, std::string& message,
                                   WorkProgress progress) {
  unsigned icon = 0;
  return Package(mode, target, false, message, icon, std::move(progress));
}

bool CVelmarDoc::Package(int mode, const std::string& target, bool silent, std::string& message, unsigned& icon,
                         WorkProgress progress) {
  message.clear();
  icon = MB_ICONINFORMATION;
  PackageSources sources;
  {
    // The document is read (and, for one chart, saved apart) with the
    // model held; the files are packed after it was let go.
    ModelLockGuard model;
    Notify(DocumentChange::Clearing);
    if (target.empty() || target.size() > 259) {
      message = "The package needs a file name of at most 259 characters.";
      icon = MB_ICONERROR;
      return false;
    }
    if (mode == 1) {
      if (!TakeCurrentChartForPackage(sources.mainFile, sources.files, message, icon, progress.Part(0, 0.3)))
        return false;
    } else {
      // The package holds the file as saved: a new or changed document is
      // saved first.
      sources.mainFile = GetDocumentFolder();
      std::error_code ec;
      if (IsModified() || PromptForName() || sources.mainFile.empty() ||
          !std::filesystem::is_regular_file(sources.mainFile, ec)) {
        message = "Save the timeline before packaging it for sharing.";
        return false;
      }
      ARRAY<const CAttachment*> attachments;
      Events().GetAttachments(attachments);
      sources.files = kvnpack::AttachedFiles(sources.mainFile, attachments);
    }
  }
  if (progress.Report(mode == 1 ? 0.3 : 0.05)) {
    message = "Package for Sharing canceled for \"" + target + "\".";
    return false;
  }
  kvnpack::WorkPackProgress display(progress.Part(mode == 1 ? 0.3 : 0.05, 1));
  const kvnpack::PackageOutcome outcome =
      kvnpack::PackageFiles(sources.mainFile, sources.files, target, silent, progress ? &display : nullptr);
  message = outcome.message;
  icon = outcome.icon;
  return outcome.result == 0;
}

bool CVelmarDoc::TakeCurrentChartForPackage(std::string& mainFile, std::vector<std::string>& files,
                                            std::string& message, unsigned& icon, WorkProgress progress) {
  CChartStack& charts = Events().Charts();
  if (GetActiveChartContainer() == nullptr || GetActiveChartIndex() <= 0 || GetActiveChartIndex() >= charts.Length()) {
    message = "There is no chart to package.";
    return false;
  }
  // What the working chart was given (its name) reaches its stored place.
  CommitWorkingChart();
  const CChartContainer& chart = charts[GetActiveChartIndex()];
  mainFile = MakeTempFilePath(chart.GetName(), "kvn4", true);
  EVENT_ARRAY scratch(100000, 10);
  DocumentWork work(m_work, std::move(progress));
  const int saved = SaveChartAsTimeline(scratch, chart.GetUniqueId(), mainFile);
  if (saved != 1) {
    char reason[512] = {};
    GetKvnLibLastError(reason, sizeof reason);
    icon = saved == KVN_FILE_CANCELLED ? MB_ICONINFORMATION : MB_ICONERROR;
    message = saved == KVN_FILE_CANCELLED
                  ? "Package for Sharing canceled for the chart \"" + chart.GetName() + "\"."
                  : "Unable to Save File " + mainFile + "." +
                        (saved < 0 || !reason[0] ? "" : std::string(" ") + reason);
    return false;
  }
  ARRAY<const CAttachment*> attachments;
  scratch.GetAttachments(attachments);
  // Attachments stored relative to the timeline lie beside the document,
  // not beside the copy in the temporary folder.
  files = kvnpack::AttachedFiles(mainFile, attachments, GetDocumentFolder());
  return true;
}

bool CVelmarDoc::SendFilesByMail(const std::vector<std::string>& files, const std::string& note) {
  const kvn::mail::MailResult result = kvn::mail::SendFilesByMail(files, note);
  if (result == kvn::mail::MailResult::Sent) return true;
  kvn::ShowMessageBox(kvn::mail::MailResultText(result), GetApplicationName(), MB_OK | MB_ICONERROR);
  return false;
}

}  // namespace kvn::shell
