/*
 * Draws underlined text and turns a left-button release inside the widget into a queued clicked
 * signal. LinkFont supplies the one font for the size hint, TextRect and painting, so measured and
 * drawn text match. TextRect also decides where a moving mouse shows the hand.
 */
#include "platform/afx/controls/CHyperLink.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace afx {

CHyperLink::CHyperLink(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
  // Without tracking, move events come only while a button is held, and the hand would not follow
  // the pointer.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
}

void CHyperLink::SetText(const QString& text) {
  m_text = text;
  updateGeometry();
  update();
}

void CHyperLink::SetBold(bool bold) {
  m_bold = bold;
  updateGeometry();
  update();
}

void CHyperLink::SetCentred(bool centred) {
  m_centred = centred;
  update();
}

void CHyperLink::SetColor(const QColor& color) {
  m_color = color;
  update();
}

QFont CHyperLink::LinkFont() const {
  QFont f = font();
  f.setUnderline(true);
  if (m_bold) f.setWeight(QFont::Bold);
  return f;
}

QRect CHyperLink::TextRect() const {
  const QFontMetrics fm(LinkFont());
  const QSize size(fm.horizontalAdvance(m_text), fm.height());
  if (!m_centred) return QRect(QPoint(0, 0), size);
  // Width 100 and text width 60 put the left edge at 20; text wider than the control starts at a
  // negative x and is cut at both sides.
  return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QSize CHyperLink::sizeHint() const {
  const QFontMetrics fm(LinkFont());
  return QSize(fm.horizontalAdvance(m_text), fm.height());
}

void CHyperLink::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(LinkFont());
  painter.setPen(m_color);
  painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event) {
  if (TextRect().contains(event->position().toPoint())) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
  QWidget::mouseMoveEvent(event);
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
  setCursor(Qt::PointingHandCursor);
  // Accepting the press keeps the mouse here, so the release arrives even outside the control,
  // where the rect test drops it.
  event->accept();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
  setCursor(Qt::PointingHandCursor);
  event->accept();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    // Reported once this event is over, as the parent would get a posted
    // command: the handler may delete the link.
    QMetaObject::invokeMethod(this, &CHyperLink::clicked, Qt::QueuedConnection);
}

void CHyperLink::leaveEvent(QEvent* event) {
  unsetCursor();
  QWidget::leaveEvent(event);
}

}  // namespace afx
