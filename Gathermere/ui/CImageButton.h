#pragma once
// The wizard's picture buttons: a rounded face drawn in the button's own
// colour, lighter under the mouse, darker while pressed, grey when
// disabled, with the caption centred on it (cut with an ellipsis when too
// long). A click is the button's command.
#include <QAbstractButton>
#include <QColor>

namespace gathermere {

class CImageButton : public QAbstractButton {
 public:
  // The faces: the commands of the page (Browse, Load Map, Save Map) share
  // one colour; Import and Cancel have their own.
  enum class Face { Command, Import, Cancel };

  CImageButton(const QString& caption, Face face, QWidget* parent = nullptr);

  QSize sizeHint() const override { return QSize(86, 30); }
  // The colour of the face as it is drawn now.
  QColor FaceColour() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Face m_face;
  bool m_hover = false;
};

}  // namespace gathermere
