#pragma once
// File > Import through the import wizard, a program of its own
// ("Gathermere" beside this one). The document hands it its event fields as
// an argument list and names the result file: a new name in the process's
// private temporary folder, where nobody else can make a file, and where
// no file of that name exists when the wizard starts. The windows stay
// disabled while it runs, yet go on painting (they wait in an event loop
// of their own while a worker waits for the wizard), and are raised when
// it ends. Exit code 0 means the wizard wrote the result file whole: only
// then is it imported, as one undo step; 1 is Cancel; anything else is a
// failure, whose reason (the wizard's one line on standard error) is
// shown.
#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class CEventRecordDesc;

namespace kvn::shell {

class CVelmarDoc;

class EventWizardProcess;

// How a run of the wizard ended.
struct EventWizardOutcome {
  enum Kind { Written, Cancelled, Failed };
  Kind kind = Failed;
  // The result file (Written).
  std::string resultPath;
  // Why it failed (Failed).
  std::string reason;
};

// What the windows do while the wizard runs.
class EventWizardHost {
 public:
  virtual ~EventWizardHost() = default;
  // Before the start: the event list is shown and the main window disabled.
  virtual void WizardStarting() {}
  // Waits until the started wizard has ended and answers its outcome. By
  // default on the calling thread, telling WizardRunning about every
  // 50 ms; the windows wait in an event loop of their own instead.
  virtual EventWizardOutcome AwaitWizard(EventWizardProcess& wizard);
  // About every 50 ms while the default AwaitWizard waits.
  virtual void WizardRunning() {}
  // After the end: the main window is enabled and brought to the front.
  virtual void WizardEnded() {}
  // Around the import of what the wizard wrote.
  virtual void ImportStarting() {}
  virtual void ImportEnded() {}
};

inline constexpr const char* kWizardProgram = "Gathermere";

// The field arguments: the number of fields, then per field of the schema
// in its order (not the attachments, 13, nor fields without a name) its
// id, a colon and its escaped name (kvnlib/exchange/FieldTitleText.h).
std::vector<std::string> EventWizardFieldArguments(const CEventRecordDesc& schema);

// A path ending in ".mpp" or ".xml" (any letter case): the wizard reads
// such sources as project files.
bool IsProjectFilePath(const std::string& path);

// One run of the wizard: its process, what it says on standard error and
// the result file it is to write. Nothing of it touches a document, so
// any one thread may wait for it; Stop may come from any thread.
class EventWizardProcess {
 public:
  EventWizardProcess() = default;
  // A wizard still running is told to end and waited for; a result not
  // handed out is removed.
  ~EventWizardProcess();
  EventWizardProcess(const EventWizardProcess&) = delete;
  EventWizardProcess& operator=(const EventWizardProcess&) = delete;

  // Starts the wizard (program: its path) for the schema; false, with the
  // reason, when it cannot be started.
  bool Start(const CEventRecordDesc& schema, const std::string& program, std::string& reason);
  // Waits at most timeoutMs (negative: as long as it takes) for the
  // wizard to end; true once it has ended.
  bool WaitFor(int timeoutMs);
  // Tells a running wizard to end: nothing it wrote is imported, and its
  // outcome is Cancelled.
  void Stop();
  // How the wizard ended (after WaitFor answered true). A Written result
  // becomes the caller's to remove.
  EventWizardOutcome Outcome();

 private:
  bool Reap();
  void ReadSaid();

  std::string m_resultPath;
  std::string m_program;
  pid_t m_pid = 0;
  int m_errors = -1;  // the read end of the wizard's standard error
  int m_pidfd = -1;   // readable once the wizard has ended (where the system offers it)
  std::string m_said;
  std::mutex m_reaping;  // reaping against Stop: a pid is signalled only while it is still ours
  bool m_ended = false;
  int m_status = -1;
  std::atomic<bool> m_stopped{false};
  bool m_handedOut = false;
};

// Starts the wizard (program: its path) for the schema and waits for it
// through the host.
EventWizardOutcome RunEventWizard(const CEventRecordDesc& schema, EventWizardHost& host,
                                  const std::string& program);

// Imports the wizard's result into the document as one undo step and
// removes the file. A project source imported into an empty document keeps
// only the date part of the grid's date-time format. True when the file
// could be read.
bool ImportEventWizardResult(CVelmarDoc& doc, const std::string& resultPath);

}  // namespace kvn::shell
