#include "kvnpro/shell/EventWizardRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
// How often a wait without a process descriptor looks at the wizard, and
// how long a wizard told to end is given before it is killed.
constexpr int kWizardLookMs = 50;
constexpr int kWizardStopGraceMs = 2000;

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

bool EventWizardProcess::Start(const CEventRecordDesc& schema, const std::string& program, std::string& reason) {
  m_program = program;
  if (!NewWizardResultPath(m_resultPath)) {
    reason = "no result file can be made in the temporary folder: " + std::string(std::strerror(errno));
    m_resultPath.clear();
    return false;
  }
  std::vector<std::string> args = {program, "--result", m_resultPath, "--"};
  for (std::string& field : EventWizardFieldArguments(schema)) args.push_back(std::move(field));
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int errors[2];
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    reason = "the import wizard cannot be started: " + std::string(std::strerror(errno));
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(errors[1]);
  if (spawned != 0) {
    ::close(errors[0]);
    reason = "the import wizard cannot be started (" + program + "): " + std::strerror(spawned);
    return false;
  }
  m_pid = pid;
  m_errors = errors[0];
  // Without it (an old kernel) the wait looks at the process now and then.
  // (The system call itself: the C library's header lacks C linkage in
  // some versions.)
  m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  return true;
}

EventWizardProcess::~EventWizardProcess() {
  if (m_pid > 0 && !WaitFor(0)) {
    Stop();
    if (!WaitFor(kWizardStopGraceMs)) {
      ::kill(m_pid, SIGKILL);
      WaitFor(-1);
    }
  }
  if (m_errors >= 0) ::close(m_errors);
  if (m_pidfd >= 0) ::close(m_pidfd);
  if (!m_handedOut && !m_resultPath.empty()) ::unlink(m_resultPath.c_str());
}

bool EventWizardProcess::Reap() {
  std::lock_guard<std::mutex> lock(m_reaping);
  if (m_ended || m_pid <= 0) return true;
  int status = 0;
  const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
  if (ended == m_pid) {
    m_status = status;
    m_ended = true;
  } else if (ended < 0 && errno != EINTR) {
    m_status = -1;
    m_ended = true;
  }
  return m_ended;
}

void EventWizardProcess::ReadSaid() {
  char buffer[1024];
  const ssize_t got = ::read(m_errors, buffer, sizeof buffer);
  // What comes beyond the kept part is read and dropped, so that the
  // wizard never blocks on a full pipe.
  if (got > 0 && m_said.size() < kWizardReasonBytes)
    m_said.append(buffer, static_cast<std::size_t>(std::min<ssize_t>(got, kWizardReasonBytes - m_said.size())));
  if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
    ::close(m_errors);
    m_errors = -1;
  }
}

bool EventWizardProcess::WaitFor(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    if (Reap()) {
      // What the wizard said before it ended is in the pipe already; a
      // process it left behind holding the pipe is not waited for.
      for (int i = 0; i < 64 && m_errors >= 0; ++i) {
        pollfd said{m_errors, POLLIN, 0};
        if (::poll(&said, 1, 0) <= 0) break;
        ReadSaid();
      }
      return true;
    }
    int wait = -1;
    if (timeoutMs >= 0)
      wait = static_cast<int>(
          std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count()));
    if (m_pidfd < 0) wait = wait < 0 ? kWizardLookMs : std::min(wait, kWizardLookMs);
    pollfd fds[2];
    nfds_t count = 0;
    if (m_errors >= 0) fds[count++] = {m_errors, POLLIN, 0};
    if (m_pidfd >= 0) fds[count++] = {m_pidfd, POLLIN, 0};
    const int ready = ::poll(fds, count, wait);
    if (ready > 0 && m_errors >= 0 && fds[0].revents != 0) ReadSaid();
    if (timeoutMs >= 0 && Clock::now() >= end) return Reap();
  }
}

void EventWizardProcess::Stop() {
  std::lock_guard<std::mutex> lock(m_reaping);
  if (m_pid <= 0 || m_ended) return;
  m_stopped = true;
  ::kill(m_pid, SIGTERM);
}

EventWizardOutcome EventWizardProcess::Outcome() {
  EventWizardOutcome outcome;
  const bool exited = m_status != -1 && WIFEXITED(m_status);
  const int code = exited ? WEXITSTATUS(m_status) : -1;
  if (m_stopped) {
    outcome.kind = EventWizardOutcome::Cancelled;
    return outcome;
  }
  std::ifstream result(m_resultPath);
  if (code == 0 && result.good()) {
    outcome.kind = EventWizardOutcome::Written;
    outcome.resultPath = m_resultPath;
    m_handedOut = true;
    return outcome;
  }
  // Nothing of a run that did not end well is imported, nor left behind.
  ::unlink(m_resultPath.c_str());
  if (code == 1) {
    outcome.kind = EventWizardOutcome::Cancelled;
    return outcome;
  }
  outcome.reason = WizardReason(m_said);
  if (outcome.reason.empty()) {
    if (code == 0)
      outcome.reason = "the import wizard wrote no result";
    else if (code == 127)
      outcome.reason = "the import wizard cannot be started (" + m_program + ")";
    else if (exited)
      outcome.reason = "the import wizard failed (exit code " + std::to_string(code) + ")";
    else
      outcome.reason = "the import wizard ended abnormally";
  }
  return outcome;
}

EventWizardOutcome EventWizardHost::AwaitWizard(EventWizardProcess& wizard) {
  for (;;) {
    const bool ended = wizard.WaitFor(kWizardLookMs);
    WizardRunning();
    if (ended) return wizard.Outcome();
  }
}

EventWizardOutcome RunEventWizard(const CEventRecordDesc& schema, EventWizardHost& host,
                                  const std::string& program) {
  EventWizardOutcome outcome;
  EventWizardProcess wizard;
  host.WizardStarting();
  if (!wizard.Start(schema, program, outcome.reason)) {
    host.WizardEnded();
    return outcome;
  }
  outcome = host.AwaitWizard(wizard);
  host.WizardEnded();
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
  host.ImportStarting();
  const bool read = ImportEventWizardResult(*this, outcome.resultPath);
  host.ImportEnded();
  if (kvn::ShowMessageBox("Would you like to view import results?", kApplicationName, MB_YESNO | MB_ICONQUESTION) ==
      IDYES)
    OpenWithShell(GetImportLogPath());
  return read;
}

std::string CVelmarDoc::WizardProgramPath() { return GetProgramFolder() + kWizardProgram; }

}  // namespace kvn::shell
