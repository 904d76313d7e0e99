/*
 * Delays a balloon's showing and hiding with two single-shot timers. A request with a delay starts
 * its timer and returns; when either timer fires, it stops both and repeats its request with a
 * delay of 0, which acts at once.
 */
#include "kvnpro/views/balloons/CTipWindow.h"

namespace kvn::views {

CTipWindow::CTipWindow() {
  m_showTimer.setSingleShot(true);
  m_hideTimer.setSingleShot(true);
  connect(&m_showTimer, &QTimer::timeout, this, [this] {
    StopTimers();
    ShowAfter(LastShowRect(), 0);
  });
  connect(&m_hideTimer, &QTimer::timeout, this, [this] {
    StopTimers();
    HideAfter(0);
  });
}

CTipWindow::~CTipWindow() = default;

bool CTipWindow::Create(QWidget* owner, int id) {
  m_controlId = id;
  return CreatePopup("PopupWindow", owner, QRect(), id);
}

void CTipWindow::Destroy() {
  if (!IsCreated()) return;
  StopTimers();
  Hide();
}

void CTipWindow::StopTimers() {
  m_showTimer.stop();
  m_hideTimer.stop();
}

bool CTipWindow::ShowAfter(const QRect& anchor, int delayMs) {
  // The timer's handler reads the anchor back from LastShowRect(), so it is stored before the
  // delay starts.
  SetLastShowRect(anchor);
  if (delayMs > 0) {
    m_showTimer.start(delayMs);
    return m_showTimer.isActive();
  }
  StopTimers();
  return ShowAt(anchor);
}

void CTipWindow::HideAfter(int delayMs) {
  if (delayMs > 0) {
    m_hideTimer.start(delayMs);
    return;
  }
  StopTimers();
  Hide();
}

}  // namespace kvn::views
