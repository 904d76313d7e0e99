#pragma once
// The update pass: after the program has handled what the user did (a key,
// a click, a change of focus or of the active window) or what a document
// told, every command element that can be seen now is decided again
// (enabled, checked) through the router. Many causes in one turn of the
// event loop lead to one pass, run from a zero timer on the next turn, so
// a burst of notices costs one pass; and each client decides only the
// elements that can be seen (a closed menu or a hidden ribbon category
// waits until it opens).
#include <QObject>
#include <QTimer>

#include <vector>

#include "platform/afx/CommandRouting.h"

namespace afx {

class UpdatePass : public QObject {
  Q_OBJECT

 public:
  explicit UpdatePass(CommandRouter& router, QObject* parent = nullptr);
  ~UpdatePass() override;

  CommandRouter& Router() { return m_router; }

  // Clients are not owned; a client removes itself before it goes.
  void AddClient(CommandUpdateClient* client);
  void RemoveClient(CommandUpdateClient* client);

  // Asks for a pass on the next turn of the event loop; asks while one is
  // pending or running are merged into it.
  void Schedule();
  // Runs a pass now (a pending one is dropped).
  void RunNow();
  bool Pending() const { return m_timer.isActive(); }
  int PassCount() const { return m_passes; }

  // Watches the application's input and activation events and schedules a
  // pass after each (on by default).
  void WatchInput(bool on);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CommandRouter& m_router;
  std::vector<CommandUpdateClient*> m_clients;
  QTimer m_timer;
  int m_passes = 0;
  bool m_running = false;
  bool m_watching = false;
};

}  // namespace afx
