#pragma once
// One picture button of the new-chart chooser: a sample chart of one kind
// with the kind's name below it, a frame while the mouse is over it, and
// the kind's new-chart command when clicked.
#include <QImage>
#include <QWidget>

#include <functional>

#include "platform/afx/CommandRouting.h"

namespace kvn::panes {

class CChartTypeButton : public QWidget {
  Q_OBJECT

 public:
  // The picture's natural size (pixels at 96 per inch).
  static constexpr int kPictureWidth = 262;
  static constexpr int kPictureHeight = 240;

  CChartTypeButton(afx::CommandId id, const QString& text, QWidget* parent = nullptr);

  afx::CommandId Id() const { return m_id; }
  // The picture from the program's resources (PNG); false when it cannot
  // be read: the button then shows its frame and text only.
  bool SetPicture(const std::string& path);
  bool HasPicture() const { return !m_picture.isNull(); }
  // The control's width over the picture's; 0 without a picture.
  double GetScale() const;
  bool IsHot() const { return m_hot; }
  // The frame's width: 4 pixels at 96 dots per inch.
  int FrameWidth() const;
  // Where the picture is drawn.
  QRect PictureRect() const;

 Q_SIGNALS:
  void clicked(afx::CommandId id);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  afx::CommandId m_id;
  QString m_text;
  QImage m_picture;
  bool m_hot = false;
};

}  // namespace kvn::panes
