/*
 * Keeps a square at the left of a line edit free for an icon and paints it over the finished edit.
 * IconRect derives the square from the current height, and the text margin, the repaint area and
 * the painting all use it, so each resize has to refresh the margin.
 */
#include "platform/afx/controls/CEditPlusBitmap.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace afx {

CEditPlusBitmap::CEditPlusBitmap(QWidget* parent) : QLineEdit(parent) { UpdateMargins(); }

void CEditPlusBitmap::SetIcon(const QIcon& icon) {
  m_icon = icon;
  update(IconRect());
}

QRect CEditPlusBitmap::IconRect() const {
  // Inside the frame, as high as the text area.
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect inner = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  // The top inset of the contents is taken as the frame width: height 24 and inset 2 give a 20 x
  // 20 square at (2, 2).
  const int frame = inner.isValid() ? inner.top() : 0;
  const int side = std::max(0, height() - 2 * frame);
  return QRect(frame, frame, side, side);
}

void CEditPlusBitmap::UpdateMargins() {
  const QMargins m = textMargins();
  setTextMargins(IconRect().width(), m.top(), m.right(), m.bottom());
}

void CEditPlusBitmap::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  UpdateMargins();
}

void CEditPlusBitmap::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  const QRect square = IconRect();
  if (square.isEmpty()) return;
  QPainter painter(this);
  const QBrush background = palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
  painter.fillRect(square, background);
  if (m_icon.isNull()) return;
  // The icon is made at 16 x 16 on the background, then stretched.
  QPixmap small(16, 16);
  small.fill(background.color());
  {
    // This painter must end before the pixmap is drawn below, hence the inner scope.
    QPainter p(&small);
    m_icon.paint(&p, QRect(0, 0, 16, 16));
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(square, small);
}

}  // namespace afx
