/*
 * Gathers causes for a refresh into a single zero-interval timer and then asks each registered
 * client to update its elements. Causes come from Schedule calls and from an event filter on the
 * whole application, which never consumes an event. Clients are plain pointers and must be removed
 * before they die.
 */
#include "platform/afx/UpdatePass.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace afx {

UpdatePass::UpdatePass(CommandRouter& router, QObject* parent) : QObject(parent), m_router(router) {
  m_timer.setSingleShot(true);
  m_timer.setInterval(0);
  connect(&m_timer, &QTimer::timeout, this, &UpdatePass::RunNow);
  WatchInput(true);
}

UpdatePass::~UpdatePass() { WatchInput(false); }

void UpdatePass::AddClient(CommandUpdateClient* client) {
  if (client && std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end()) {
    m_clients.push_back(client);
    Schedule();
  }
}

void UpdatePass::RemoveClient(CommandUpdateClient* client) {
  m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

void UpdatePass::Schedule() {
  // What a pass itself changes needs no second pass.
  if (m_running || m_timer.isActive()) return;
  m_timer.start();
}

void UpdatePass::RunNow() {
  // A direct call also serves the pending request, so the timer must not fire for it again.
  m_timer.stop();
  if (m_running) return;
  m_running = true;
  ++m_passes;
  // A copy: a client may remove itself while it decides.
  const std::vector<CommandUpdateClient*> clients = m_clients;
  for (CommandUpdateClient* c : clients) {
    // The second lookup skips a client that an earlier one removed during this pass and that may
    // already be destroyed.
    if (std::find(m_clients.begin(), m_clients.end(), c) != m_clients.end()) c->UpdateCommandElements(m_router);
  }
  m_running = false;
}

void UpdatePass::WatchInput(bool on) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || on == m_watching) return;
  if (on)
    app->installEventFilter(this);
  else
    app->removeEventFilter(this);
  m_watching = on;
}

bool UpdatePass::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::ApplicationStateChange:
      // The filter runs before the receiver has handled the event; the timer delays the pass until
      // afterwards.
      Schedule();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace afx
