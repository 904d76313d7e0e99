#pragma once
// File > Import through the import wizard, a program of its own
// ("Gathermere" beside this one). The document hands it its event fields as
// an argument list and names the result file: a new name in the process's
// private temporary folder, where nobody else can make a file, and where
// no file of that name exists when the wizard starts. The windows stay
// disabled while it runs (the host keeps them painted) and are raised when
// it ends. Exit code 0 means the wizard wrote the result file whole: only
// then is it imported, as one undo step; 1 is Cancel; anything else is a
// failure, whose reason (the wizard's one line on standard error) is
// shown.
#include <string>
#include <vector>

class CEventRecordDesc;

namespace kvn::shell {

class CVelmarDoc;

// What the windows do while the wizard runs.
class EventWizardHost {
 public:
  virtual ~EventWizardHost() = default;
  // Before the start: the event list is shown and the main window disabled.
  virtual void WizardStarting() {}
  // About every 50 ms while the wizard runs: the window events are handled.
  virtual void WizardRunning() {}
  // After the end: the main window is enabled and brought to the front.
  virtual void WizardEnded() {}
};

inline constexpr const char* kWizardProgram = "Gathermere";

// The field arguments: the number of fields, then per field of the schema
// in its order (not the attachments, 13, nor fields without a name) its
// id, a colon and its escaped name (kvnlib/exchange/FieldTitleText.h).
std::vector<std::string> EventWizardFieldArguments(const CEventRecordDesc& schema);

// A path ending in ".mpp" or ".xml" (any letter case): the wizard reads
// such sources as project files.
bool IsProjectFilePath(const std::string& path);

struct EventWizardOutcome {
  enum Kind { Written, Cancelled, Failed };
  Kind kind = Failed;
  // The result file (Written).
  std::string resultPath;
  // Why it failed (Failed).
  std::string reason;
};

// Starts the wizard (program: its path) for the schema and waits for it.
EventWizardOutcome RunEventWizard(const CEventRecordDesc& schema, EventWizardHost& host,
                                  const std::string& program);

// Imports the wizard's result into the document as one undo step and
// removes the file. A project source imported into an empty document keeps
// only the date part of the grid's date-time format. True when the file
// could be read.
bool ImportEventWizardResult(CVelmarDoc& doc, const std::string& resultPath);

}  // namespace kvn::shell
