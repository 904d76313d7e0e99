#pragma once
// Message boxes of the wizard as Qt dialogs: the caption, an icon and the
// buttons the box type asks for, the text as plain text, owned by the
// window in front.
#include "platform/win/MessageBoxService.h"

namespace gathermere {

class QtMessageBoxes : public kvn::MessageBoxService {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned type) override;
};

}  // namespace gathermere
