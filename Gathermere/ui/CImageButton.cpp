/*
 * Draws a push button entirely by hand on top of QAbstractButton, which supplies the pressed
 * state, the focus and the click. The enter and leave events keep a hover flag and ask for a
 * repaint; painting then takes its shades from FaceColour(), so the state is judged in one place.
 */
#include "Gathermere/ui/CImageButton.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace gathermere {

CImageButton::CImageButton(const QString& caption, Face face, QWidget* parent)
    : QAbstractButton(parent), m_face(face) {
  setText(caption);
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

QColor CImageButton::FaceColour() const {
  // The order ranks the states: disabled beats pressed, and pressed beats hover, which is usually
  // true during a press as well.
  if (!isEnabled()) return QColor(190, 190, 190);
  QColor colour;
  switch (m_face) {
    case Face::Command: colour = QColor(21, 101, 192); break;
    case Face::Import: colour = QColor(46, 125, 50); break;
    case Face::Cancel: colour = QColor(117, 117, 117); break;
  }
  if (isDown()) return colour.darker(130);
  if (m_hover) return colour.lighter(115);
  return colour;
}

void CImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  // Half a pixel inwards puts the one-pixel outline on pixel centres, so its straight edges stay
  // sharp under antialiasing.
  const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QColor colour = FaceColour();
  QLinearGradient shade(face.topLeft(), face.bottomLeft());
  shade.setColorAt(0, colour.lighter(112));
  shade.setColorAt(1, colour);
  QPainterPath outline;
  outline.addRoundedRect(face, 5, 5);
  painter.fillPath(outline, shade);
  painter.setPen(QPen(colour.darker(125), 1));
  painter.drawPath(outline);
  if (hasFocus()) {
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
    painter.drawRoundedRect(face.adjusted(3, 3, -3, -3), 3, 3);
  }
  painter.setPen(isEnabled() ? QColor(255, 255, 255) : QColor(120, 120, 120));
  painter.setFont(font());
  // Four pixels stay free on each side: a button 86 wide leaves 78 for the caption.
  const QString caption = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - 8);
  painter.drawText(rect(), Qt::AlignCenter, caption);
}

void CImageButton::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CImageButton::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace gathermere
