#pragma once
// The import wizard as the windows run it. While the wizard (a program of
// its own) is up, the main window is disabled and refuses to close, but
// it goes on painting and answering the window system: the user-interface
// thread waits in an event loop of its own while a worker waits for the
// wizard's process and tells the loop when it has ended. Afterwards the
// window is enabled and brought to the front, and the result is imported
// on the user-interface thread under the wait cursor.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "kvnpro/shell/EventWizardRun.h"

namespace kvn::shell {

class EventWizardWindowHost final : public QObject, public EventWizardHost {
 public:
  // window: the main window (may be null: nothing is disabled).
  explicit EventWizardWindowHost(QWidget* window);
  ~EventWizardWindowHost() override;

  void WizardStarting() override;
  EventWizardOutcome AwaitWizard(EventWizardProcess& wizard) override;
  void WizardEnded() override;
  void ImportStarting() override;
  void ImportEnded() override;

  // Whether the wizard is being waited for now.
  bool Waiting() const { return m_waiting; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Release();

  QPointer<QWidget> m_window;
  bool m_disabled = false;
  bool m_waiting = false;
  bool m_busyCursor = false;
};

}  // namespace kvn::shell
