#pragma once
// The zoom slider of the status bar: a slider from 10 to 400 with a button
// on each side. The buttons step to the next multiple of the step (10)
// above or below: from 93 % to 100 % or 90 %, from 100 % to 110 % or 90 %;
// the slider never leaves 10 to 400, so zooming out at 10 % stays there.
#include <QWidget>

class QSlider;
class QToolButton;

namespace kvn::shell {

class CKVNRibbonSlider : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimum = 10;
  static constexpr int kMaximum = 400;
  static constexpr int kIncrement = 10;

  explicit CKVNRibbonSlider(QWidget* parent = nullptr);

  int Position() const;
  // Moves the slider without telling (the views set the zoom they show).
  void SetPosition(int position);
  void ZoomIn();
  void ZoomOut();
  // Where the zoom buttons lead from a position (held to the range).
  static int ZoomInTarget(int position);
  static int ZoomOutTarget(int position);

  QSlider* Slider() const { return m_slider; }
  QToolButton* ZoomOutButton() const { return m_out; }
  QToolButton* ZoomInButton() const { return m_in; }

 Q_SIGNALS:
  // The user moved the slider (by dragging or with the buttons).
  void PositionChanged(int position);

 private:
  void MoveTo(int position);

  QSlider* m_slider;
  QToolButton* m_out;
  QToolButton* m_in;
};

}  // namespace kvn::shell
