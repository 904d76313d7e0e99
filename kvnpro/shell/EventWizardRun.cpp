#include "kvnpro/shell/EventWizardRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "kvnlib/exchange/FieldTitleText.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/EventXmlParser.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "platform/win/MessageBoxService.h"
#include "platform/win/TempFolder.h"

extern char** environ;

namespace kvn::shell {

namespace {

// The most of the wizard's standard error that is kept.
constexpr std::size_t kWizardReasonBytes = 4096;

// A new name in the private temporary folder with no file behind it.
bool NewWizardResultPath(std::string& path) {
  const int fd = kvn::CreateUniquePrivateTempFile("import-", ".xml", &path);
  if (fd < 0) return false;
  ::close(fd);
  return ::unlink(path.c_str()) == 0;
}

// The wizard's reason among what it wrote on standard error: its last line
// that names the wizard, else its last line (libraries may write there
// too).
std::string WizardReason(const std::string& said) {
  std::string last, named;
  std::size_t at = 0;
  while (at < said.size()) {
    std::size_t end = said.find('\n', at);
    if (end == std::string::npos) end = said.size();
    std::string line = said.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    last = line;
    if (line.rfind(std::string(kWizardProgram) + ": ", 0) == 0) named = line;
  }
  return named.empty() ? last : named;
}

// The source the result came from: its first line, unescaped.
std::string WizardSourcePath(const std::string& resultPath) {
  std::ifstream in(resultPath, std::ios::binary);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return EventXmlParser::decodeEntities(line);
}

}  // namespace

std::vector<std::string> EventWizardFieldArguments(const CEventRecordDesc& schema) {
  std::vector<std::string> fields;
  for (auto it = schema.Begin(); it != schema.End(); ++it) {
    const CEventFieldDesc* field = *it;
    if (field->Uid() == 13 || field->GetName().empty()) continue;
    fields.push_back(kvn::FieldTitle(static_cast<long>(field->Uid()), field->GetName()));
  }
  fields.insert(fields.begin(), std::to_string(fields.size()));
  return fields;
}

bool IsProjectFilePath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext == ".mpp" || ext == ".xml";
}

EventWizardOutcome RunEventWizard(const CEventRecordDesc& schema, EventWizardHost& host,
                                  const std::string& program) {
  EventWizardOutcome outcome;
  std::string resultPath;
  if (!NewWizardResultPath(resultPath)) {
    outcome.reason = "no result file can be made in the temporary folder: " + std::string(std::strerror(errno));
    return outcome;
  }
  std::vector<std::string> args = {program, "--result", resultPath, "--"};
  for (std::string& field : EventWizardFieldArguments(schema)) args.push_back(std::move(field));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int errors[2];
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    outcome.reason = "the import wizard cannot be started: " + std::string(std::strerror(errno));
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  pid_t pid = 0;
  host.WizardStarting();
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(errors[1]);
  if (spawned != 0) {
    ::close(errors[0]);
    host.WizardEnded();
    outcome.reason = "the import wizard cannot be started (" + program + "): " + std::strerror(spawned);
    return outcome;
  }
  // Waits in slices, keeping the windows alive and the wizard's standard
  // error read so that it never blocks on a full pipe.
  std::string said;
  bool open = true;
  int status = 0;
  for (;;) {
    pollfd wait{errors[0], POLLIN, 0};
    const int ready = ::poll(open ? &wait : nullptr, open ? 1 : 0, 50);
    if (open && ready > 0) {
      char buffer[1024];
      const ssize_t got = ::read(errors[0], buffer, sizeof buffer);
      if (got > 0 && said.size() < kWizardReasonBytes)
        said.append(buffer, static_cast<std::size_t>(std::min<ssize_t>(got, kWizardReasonBytes - said.size())));
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) open = false;
    }
    host.WizardRunning();
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) {
      status = -1;
      break;
    }
  }
  ::close(errors[0]);
  host.WizardEnded();

  const bool exited = status != -1 && WIFEXITED(status);
  const int code = exited ? WEXITSTATUS(status) : -1;
  std::ifstream result(resultPath);
  if (code == 0 && result.good()) {
    outcome.kind = EventWizardOutcome::Written;
    outcome.resultPath = resultPath;
    return outcome;
  }
  // Nothing of a run that did not end well is imported, nor left behind.
  ::unlink(resultPath.c_str());
  if (code == 1) {
    outcome.kind = EventWizardOutcome::Cancelled;
    return outcome;
  }
  outcome.reason = WizardReason(said);
  if (outcome.reason.empty()) {
    if (code == 0)
      outcome.reason = "the import wizard wrote no result";
    else if (code == 127)
      outcome.reason = "the import wizard cannot be started (" + program + ")";
    else if (exited)
      outcome.reason = "the import wizard failed (exit code " + std::to_string(code) + ")";
    else
      outcome.reason = "the import wizard ended abnormally";
  }
  return outcome;
}

bool ImportEventWizardResult(CVelmarDoc& doc, const std::string& resultPath) {
  const bool wasEmpty = doc.Events().Length() == 0;
  const std::string source = WizardSourcePath(resultPath);
  const bool read = doc.ImportEventFile(resultPath, {});
  ::unlink(resultPath.c_str());
  // A project's tasks carry the times of its working days, which the grid
  // need not show.
  if (read && wasEmpty && IsProjectFilePath(source)) {
    std::string datePart, timePart;
    SplitDateTimeTemplate(doc.ColumnMap().m_strDateTimeFormat, datePart, timePart);
    doc.ColumnMap().m_strDateTimeFormat = datePart;
  }
  return read;
}

bool CVelmarDoc::OnImport(EventWizardHost& host, const std::string& program) {
  const EventWizardOutcome outcome = RunEventWizard(m_parts.events.Schema(), host, program);
  switch (outcome.kind) {
    case EventWizardOutcome::Cancelled:
      return false;
    case EventWizardOutcome::Failed:
      kvn::ShowMessageBox(outcome.reason, kApplicationName, MB_ICONERROR);
      return false;
    case EventWizardOutcome::Written:
      break;
  }
  const bool read = ImportEventWizardResult(*this, outcome.resultPath);
  if (kvn::ShowMessageBox("Would you like to view import results?", kApplicationName, MB_YESNO | MB_ICONQUESTION) ==
      IDYES)
    OpenWithShell(GetImportLogPath());
  return read;
}

std::string CVelmarDoc::WizardProgramPath() { return GetProgramFolder() + kWizardProgram; }

}  // namespace kvn::shell
