#include "platform/win/MessageBoxService.h"

#include <atomic>
#include <mutex>

#include "platform/win/UiDispatcher.h"

namespace kvn {

namespace {

// Jobs on several threads may record at once when no dispatcher brings
// their boxes to one thread.
class HeadlessMessageBoxes final : public MessageBoxService {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned type) override {
    std::lock_guard<std::mutex> lock(mutex);
    messages.push_back({text, caption, type});
    return DefaultAnswer(type);
  }
  std::mutex mutex;
  std::vector<RecordedMessage> messages;
};

HeadlessMessageBoxes& Headless() {
  static HeadlessMessageBoxes service;
  return service;
}

std::atomic<MessageBoxService*> g_service{nullptr};

MessageBoxService& CurrentService() {
  MessageBoxService* installed = g_service.load();
  return installed ? *installed : Headless();
}

}  // namespace

void SetMessageBoxService(MessageBoxService* service) { g_service.store(service); }

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) {
  // A box asked for by a job on a worker is shown by the user-interface
  // thread, which the job waits for.
  int answer = DefaultAnswer(type);
  if (RunOnUiThread([&] { answer = CurrentService().Show(text, caption, type); })) return answer;
  // The caller may not wait for that thread (it holds what the thread may
  // be waiting for): the message is shown when the thread comes to it, by
  // the service installed then, and the caller goes on with the default
  // answer.
  PostToUiThread([text, caption, type] { CurrentService().Show(text, caption, type); });
  return answer;
}

int DefaultAnswer(unsigned type) {
  unsigned buttons = type & 0xF;
  unsigned def = (type >> 8) & 0xF;  // 0 first, 1 second, 2 third button
  switch (buttons) {
    case MB_OKCANCEL:
      return def == 1 ? IDCANCEL : IDOK;
    case MB_YESNOCANCEL:
      return def == 1 ? IDNO : def == 2 ? IDCANCEL : IDYES;
    case MB_YESNO:
      return def == 1 ? IDNO : IDYES;
    default:
      return IDOK;
  }
}

const std::vector<RecordedMessage>& RecordedMessages() { return Headless().messages; }

void ClearRecordedMessages() {
  std::lock_guard<std::mutex> lock(Headless().mutex);
  Headless().messages.clear();
}

}  // namespace kvn
