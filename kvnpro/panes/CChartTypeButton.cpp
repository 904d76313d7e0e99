/*
 * Draws a clickable tile: a picture, a caption under it and a frame that lights up under the
 * mouse. Its margins follow the frame's width, which grows with the screen's resolution, and the
 * caption is placed from the picture's rectangle. Hover and picture changes only store state and
 * ask for a repaint, which reads it back.
 */
#include "kvnpro/panes/CChartTypeButton.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace kvn::panes {

CChartTypeButton::CChartTypeButton(afx::CommandId id, const QString& text, QWidget* parent)
    : QWidget(parent), m_id(id), m_text(text) {
  setObjectName(QString::number(id));
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

bool CChartTypeButton::SetPicture(const std::string& path) {
  // A failed load leaves a null image, so an earlier picture is lost too.
  QImage image(QString::fromStdString(path));
  m_picture = image;
  update();
  return !m_picture.isNull();
}

double CChartTypeButton::GetScale() const {
  return m_picture.isNull() || m_picture.width() == 0 ? 0.0 : static_cast<double>(width()) / m_picture.width();
}

int CChartTypeButton::FrameWidth() const {
  return static_cast<int>(std::ceil(4.0 * logicalDpiX() / 96.0));
}

QRect CChartTypeButton::PictureRect() const {
  const int b = FrameWidth();
  QRect r = rect().adjusted(2 * b, 2 * b, -2 * b, -2 * b);
  if (r.width() <= 0 || r.height() <= 0) return QRect();
  // Taken before the caption's height comes off; the check above keeps the divisor from being
  // zero.
  const double ratio = static_cast<double>(r.width()) / r.height();
  r.setBottom(r.bottom() - (QFontMetrics(font()).height() + b));
  if (r.height() <= 0) return QRect();
  // Narrowed evenly so that the picture keeps the shape of the room it had.
  const int w = static_cast<int>(r.height() * ratio);
  // At 96 dpi a 262 x 240 button leaves 246 x 224; a font 16 high cuts the height to 204, the
  // width becomes 224, and the 22 spare pixels go 11 to each side.
  const int cut = r.width() - w;
  if (cut > 0) r.adjust(cut / 2, 0, -(cut - cut / 2), 0);
  return r;
}

void CChartTypeButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The window's ground, also while the button is disabled.
  const QColor background = palette().color(QPalette::Active, QPalette::Base);
  painter.fillRect(rect(), background);
  const int b = FrameWidth();
  const QRect picture = PictureRect();
  if (!m_picture.isNull() && picture.isValid()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A kind that cannot be made here yet shows faded.
    if (!isEnabled()) painter.setOpacity(0.35);
    painter.drawImage(picture, m_picture);
    painter.setOpacity(1.0);
  }
  // bottom() is the last row inside the rectangle, hence the + 1.
  const int top = picture.isValid() ? picture.bottom() + 1 + b : 2 * b;
  const QRect band(0, top, width(), std::max(0, height() - top));
  const QFontMetrics fm(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   fm.elidedText(m_text, Qt::ElideRight, std::max(0, width() - 2 * b)));
  QPen frame(m_hot ? QColor(109, 182, 219) : background, b);
  frame.setJoinStyle(Qt::MiterJoin);
  painter.setPen(frame);
  painter.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so half its width inward keeps the whole stroke inside the
  // widget.
  const double half = b / 2.0;
  painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

void CChartTypeButton::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // Qt sends the release to the widget that took the press, so letting go outside cancels the
  // click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
    Q_EMIT clicked(m_id);
}

void CChartTypeButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  m_hot = true;
  update();
}

void CChartTypeButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  m_hot = false;
  update();
}

}  // namespace kvn::panes
