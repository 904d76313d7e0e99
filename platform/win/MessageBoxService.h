#pragma once
// Message boxes go through a replaceable service: the user interface installs
// one that shows a dialog; without one (libraries, batch runs, tests) the text
// is recorded and the box answers with its default button.
#include <string>
#include <vector>

// Box types and answers, with the Windows values that callers store and compare.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace kvn {

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows the text with the caption; answers the button pressed.
  virtual int Show(const std::string& text, const std::string& caption, unsigned type) = 0;
};

// One message box as the headless service recorded it.
struct RecordedMessage {
  std::string text;
  std::string caption;
  unsigned type = 0;
};

// Installs a service (not owned; null restores the headless one).
void SetMessageBoxService(MessageBoxService* service);

// Shows a message through the installed service, on the user-interface
// thread (platform/win/UiDispatcher.h): a call from a worker waits there
// for the answer. A worker that may not wait (the windows' dispatcher
// refuses a worker holding the model's lock) is not kept: its message is
// shown later, without waiting, and it gets the default answer at once;
// long work therefore says what happened in its result instead.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type);

// The default answer of a box type: its default button.
int DefaultAnswer(unsigned type);

// What the headless service has recorded, oldest first (read it when no
// job is running); and clearing it.
const std::vector<RecordedMessage>& RecordedMessages();
void ClearRecordedMessages();

}  // namespace kvn
