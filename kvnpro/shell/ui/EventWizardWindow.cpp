#include "kvnpro/shell/ui/EventWizardWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMetaObject>

#include <atomic>
#include <thread>

namespace kvn::shell {

EventWizardWindowHost::EventWizardWindowHost(QWidget* window) : m_window(window) {}

EventWizardWindowHost::~EventWizardWindowHost() {
  // A run that ended some other way still gives the window back.
  Release();
  ImportEnded();
}

void EventWizardWindowHost::WizardStarting() {
  if (!m_window || m_disabled) return;
  m_window->installEventFilter(this);
  m_window->setEnabled(false);
  m_disabled = true;
}

EventWizardOutcome EventWizardWindowHost::AwaitWizard(EventWizardProcess& wizard) {
  QEventLoop loop;
  std::atomic<bool> ended{false};
  m_waiting = true;
  // The worker only waits for the process; it touches no window and no
  // document.
  std::thread waiter([&wizard, &loop, &ended]() {
    wizard.WaitFor(-1);
    ended = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // The loop also ends when the program is ending: the wizard goes too,
  // and nothing it wrote is imported.
  if (!ended) wizard.Stop();
  waiter.join();
  m_waiting = false;
  return wizard.Outcome();
}

void EventWizardWindowHost::WizardEnded() {
  Release();
  if (!m_window || !m_window->isVisible()) return;
  // The wizard was in front: the program raises itself when it ends.
  if (m_window->isMinimized()) m_window->showNormal();
  m_window->raise();
  m_window->activateWindow();
}

void EventWizardWindowHost::ImportStarting() {
  if (m_busyCursor) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_busyCursor = true;
}

void EventWizardWindowHost::ImportEnded() {
  if (!m_busyCursor) return;
  QApplication::restoreOverrideCursor();
  m_busyCursor = false;
}

void EventWizardWindowHost::Release() {
  if (!m_disabled) return;
  m_disabled = false;
  if (!m_window) return;
  m_window->removeEventFilter(this);
  m_window->setEnabled(true);
}

bool EventWizardWindowHost::eventFilter(QObject* watched, QEvent* event) {
  // The document must not go while the wizard works for it; closing the
  // window (its close box, another instance asking) waits for the wizard.
  if (watched == m_window && event->type() == QEvent::Close && m_disabled) {
    event->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kvn::shell
