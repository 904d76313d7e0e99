/*
 * Shows a strip and a body that share one horizontal scroll bar, while the vertical one moves the
 * body alone. Each content widget sits in a clip widget that cuts off what is scrolled out, so the
 * body never slides over the strip. Resizing, scrolling and new content sizes all end in Place(),
 * which works out the scroll ranges and positions afresh.
 */
#include "Gathermere/ui/CKvnScrollWnd.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace gathermere {

namespace {

const QColor kGridGround(153, 153, 153);

}  // namespace

CKvnScrollWnd::CKvnScrollWnd(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_stripClip(new QWidget(viewport())),
      m_strip(new GroundWidget(kGridGround, m_stripClip)),
      m_bodyClip(new QWidget(viewport())),
      m_body(new QWidget(m_bodyClip)) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setSingleStep(1);
  SetSwitchedOn(false);
  Place();
}

void GroundWidget::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), m_colour); }

void CKvnScrollWnd::SetContentSize(int width, int bodyHeight) {
  m_width = width;
  m_bodyHeight = bodyHeight;
  Place();
}

void CKvnScrollWnd::SetSwitchedOn(bool on) {
  m_on = on;
  viewport()->update();
}

void CKvnScrollWnd::paintEvent(QPaintEvent*) {
  // Painted rather than set in the viewport's palette, which its children
  // (the preview cells with their own grounds) would take on.
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), m_on ? kGridGround : palette().color(QPalette::Base));
}

void CKvnScrollWnd::scrollContentsBy(int, int) { Place(); }

void CKvnScrollWnd::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Place();
}

// The ranges are set before the values are read, because a shrinking range pulls the value back
// into it. For a viewport of 600 x 238 and contents 1000 wide with a body 500 high, the body shows
// 200 pixels, so the bars run to 400 and 300.
void CKvnScrollWnd::Place() {
  const QSize view = viewport()->size();
  const int bodyView = std::max(0, view.height() - kStripHeight);
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  h->setRange(0, std::max(0, m_width - view.width()));
  h->setPageStep(std::max(1, view.width()));
  v->setRange(0, std::max(0, m_bodyHeight - bodyView));
  v->setPageStep(std::max(1, bodyView));
  m_stripClip->setGeometry(0, 0, view.width(), kStripHeight);
  m_strip->setGeometry(-h->value(), 0, m_width, kStripHeight);
  m_bodyClip->setGeometry(0, kStripHeight, view.width(), bodyView);
  m_body->setGeometry(-h->value(), -v->value(), m_width, m_bodyHeight);
}

}  // namespace gathermere
