#include "platform/win/MessageBoxService.h"

namespace kvn {

namespace {

class HeadlessMessageBoxes final : public MessageBoxService {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned type) override {
    messages.push_back({text, caption, type});
    return DefaultAnswer(type);
  }
  std::vector<RecordedMessage> messages;
};

HeadlessMessageBoxes& Headless() {
  static HeadlessMessageBoxes service;
  return service;
}

MessageBoxService* g_service = nullptr;

}  // namespace

void SetMessageBoxService(MessageBoxService* service) { g_service = service; }

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type) {
  MessageBoxService* s = g_service ? g_service : &Headless();
  return s->Show(text, caption, type);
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

void ClearRecordedMessages() { Headless().messages.clear(); }

}  // namespace kvn
