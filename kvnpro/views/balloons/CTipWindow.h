#pragma once
// A balloon that shows and hides after a delay: a show asked for and then
// a hide before the show's delay ran out is never seen, and whichever of
// the two delays ends first cancels the other (neither repeats).
#include <QTimer>

#include "kvnpro/views/balloons/CPopupWindow.h"

namespace kvn::views {

class CTipWindow : public CPopupWindow {
  Q_OBJECT

 public:
  CTipWindow();
  ~CTipWindow() override;

  // Makes the balloon for its owner (null: the screen) with the id.
  virtual bool Create(QWidget* owner, int id);
  // Stops both delays and hides the balloon.
  virtual void Destroy();
  // Without a delay: shows at the anchor now. With one: after it; true
  // when the delay started.
  virtual bool ShowAfter(const QRect& anchor, int delayMs);
  // Without a delay: hides now; with one, after it.
  virtual void HideAfter(int delayMs);

  int ControlId() const { return m_controlId; }
  bool IsShowPending() const { return m_showTimer.isActive(); }
  bool IsHidePending() const { return m_hideTimer.isActive(); }

 private:
  void StopTimers();

  int m_controlId = 0;
  QTimer m_showTimer;
  QTimer m_hideTimer;
};

}  // namespace kvn::views
