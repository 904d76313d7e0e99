#pragma once
// The message-box service of the windows: every message of the program
// (kvn::ShowMessageBox) becomes a modal QMessageBox over the active window.
// The caption is the caller's, else the application name; a box whose type
// names no icon gets the warning icon when its buttons are OK, OK/Cancel,
// Yes/No/Cancel or Yes/No; the text is always plain text (a path or a name
// that looks like HTML is shown as written). The answer is the button's
// number (IDOK, IDYES ...); Escape and closing the box answer Cancel where
// there is one, else No, else OK. A message from another thread is shown
// on the user-interface thread through the windows' dispatcher
// (QtUiDispatcher.h), which must be installed for it.
#include <QMessageBox>

#include <memory>
#include <string>

#include "platform/win/MessageBoxService.h"

class QWidget;

namespace afx {

class QtMessageBoxService final : public kvn::MessageBoxService {
 public:
  explicit QtMessageBoxService(std::string appName) : m_appName(std::move(appName)) {}

  int Show(const std::string& text, const std::string& caption, unsigned type) override;

  // The box a message becomes, not yet shown.
  static std::unique_ptr<QMessageBox> Build(const std::string& text, const std::string& caption, unsigned type,
                                            const std::string& appName, QWidget* owner);
  // The answer of the box after exec().
  static int Answer(const QMessageBox& box);
  static QMessageBox::Icon IconOf(unsigned type);

 private:
  int ShowHere(const std::string& text, const std::string& caption, unsigned type);

  std::string m_appName;
};

}  // namespace afx
