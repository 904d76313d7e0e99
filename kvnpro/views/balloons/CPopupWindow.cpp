/*
 * Sizes, places and paints a balloon with text, an optional check box, a close cross and a pointer
 * towards an anchor rectangle. Changes of content go through Measure, which sizes the window;
 * ShowAt calls Place, which measures again, picks a side of the anchor and stores the result in
 * m_placed, in the owner's coordinates if there is one. ApplyGeometry then maps that to the
 * screen. Painting and mouse handling share the same rectangle functions, so what is drawn and
 * what reacts stay together. A modal balloon grabs the mouse when shown and releases it when
 * hidden or destroyed.
 */
#include "kvnpro/views/balloons/CPopupWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace kvn::views {

namespace {

constexpr int kBalloonTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QString BalloonQt(const std::string& s) { return QString::fromStdString(s); }

int BalloonCheckBoxSide(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4; }

}  // namespace

CPopupWindow::CPopupWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  // Lets whatever is behind the balloon show outside the rounded outline and beside the pointer.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Move events must arrive without a pressed button for the close cross to light up.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

CPopupWindow::~CPopupWindow() {
  if (QWidget::mouseGrabber() == this) releaseMouse();
}

bool CPopupWindow::CreatePopup(const std::string& title, QWidget* owner, const QRect& rect, int id) {
  setWindowTitle(BalloonQt(title));
  setObjectName(QStringLiteral("balloon%1").arg(id));
  m_owner = owner;
  m_pointerTip = rect.topLeft();
  // Only the rectangle's corner is used: the anchor starts empty there, and Measure decides the
  // size.
  m_anchor = QRect(rect.topLeft(), QSize(0, 0));
  m_created = true;
  Measure();
  return true;
}

// ---- what it shows ----

QFont CPopupWindow::TextFont() const { return m_textFont ? *m_textFont : font(); }
QFont CPopupWindow::LabelFont() const { return m_labelFont ? *m_labelFont : TextFont(); }

void CPopupWindow::SetText(const std::string& text) {
  m_text = text;
  setWindowTitle(BalloonQt(text));
  Measure();
  if (isVisible() && text.empty()) Hide();
  // Passes the member to its own setter, which brings back a missing box for a stored label and
  // does nothing when there is neither box nor label.
  SetCheckBoxLabel(m_checkBoxLabel);
  update();
}

// The argument may be m_checkBoxLabel itself, as SetText and ShowAt pass it; the assignment
// further down then changes nothing.
void CPopupWindow::SetCheckBoxLabel(const std::string& label) {
  if (label.empty()) {
    if (!m_checkBox && m_checkBoxLabel.empty()) return;
    delete m_checkBox;
    m_checkBox = nullptr;
    m_checkBoxLabel.clear();
    Measure();
    return;
  }
  if (!m_checkBox) {
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("balloonCheck%1").arg(kCheckBoxId));
    // The box must not take the focus: a modal balloon hides when it loses it.
    m_checkBox->setFocusPolicy(Qt::NoFocus);
    m_checkBox->setFont(LabelFont());
    connect(m_checkBox, &QCheckBox::toggled, this, [this] { OnCheckBoxCommand(); });
  }
  const int side = BalloonCheckBoxSide(this);
  m_checkBox->setFixedSize(side, side);
  // The box stays without text of its own; paintEvent draws the label beside it, wrapped.
  m_checkBox->setText(QString());
  m_checkBoxLabel = label;
  Measure();
  PlaceCheckBox();
  m_checkBox->show();
}

void CPopupWindow::PlaceCheckBox() {
  if (m_checkBox) m_checkBox->move(CheckBoxBlock().topLeft());
}

bool CPopupWindow::IsChecked() const { return m_checkBox && m_checkBox->isChecked(); }

void CPopupWindow::SetHasCloseBox(bool on) {
  m_hasCloseBox = on;
  Measure();
}

// ---- layout ----

int CPopupWindow::Unit() const { return static_cast<int>(0.4 * QFontMetrics(TextFont()).height()); }

int CPopupWindow::MaxTextWidth() const {
  // 3.25 inches is 312 pixels at 96 dpi; an owner 200 pixels wide lowers it to 200. The margins
  // are added on top in Measure.
  int width = static_cast<int>(3.25 * logicalDpiX());
  if (m_owner) {
    width = std::min(width, m_owner->width());
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    width = std::min(width, screen->geometry().width());
  }
  return std::max(width, 1);
}

int CPopupWindow::MaxTextHeight() const {
  int height = static_cast<int>(4.5 * logicalDpiY());
  if (m_owner) {
    height = std::min(height, m_owner->height());
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    height = std::min(height, screen->geometry().height());
  }
  return std::max(height, 1);
}

int CPopupWindow::CheckBlockHeight(int clientWidth) const {
  if (!m_checkBox) return 0;
  const int side = BalloonCheckBoxSide(this);
  const int labelWidth = std::max(1, clientWidth - 2 * kMargin - side);
  // The rectangle is so tall that only its width limits the text, which gives the full wrapped
  // height.
  const QRect label =
      QFontMetrics(LabelFont()).boundingRect(QRect(0, 0, labelWidth, 100000), kBalloonTextFlags, BalloonQt(m_checkBoxLabel));
  return std::max(label.height(), side);
}

int CPopupWindow::TopMargin() const {
  // The strip of the close box replaces the plain margin: with a unit of 8 it is 32 pixels.
  int top = m_hasCloseBox ? 24 + Unit() : kMargin;
  if (m_withPointer && !m_pointerAtBottom) top += kPointerSide;
  return top;
}

int CPopupWindow::BottomMargin() const {
  int bottom = kMargin;
  if (m_checkBox) bottom += std::max(2, static_cast<int>(0.2 * Unit())) + CheckBlockHeight(width());
  if (m_withPointer && m_pointerAtBottom) bottom += kPointerSide;
  return bottom;
}

QRect CPopupWindow::TextRect() const {
  // Place may cut the balloon below its margins; the text area then has height 0, not a negative
  // one.
  return QRect(kMargin, TopMargin(), width() - 2 * kMargin, std::max(0, height() - TopMargin() - BottomMargin()));
}

QRect CPopupWindow::CloseBox() const {
  const int u = Unit();
  const int w = 28 + u;
  const int h = 24 + u;
  const int top = m_withPointer && !m_pointerAtBottom ? kPointerSide : 0;
  return QRect(width() - w, top, w, h);
}

// The insets leave a square: with a unit of 8 the close box is 36 x 32 and the hot area 14 x 14.
QRect CPopupWindow::CloseBoxHotArea() const { return CloseBox().adjusted(11, 7, -11, -11); }

QRect CPopupWindow::CheckBoxBlock() const {
  if (!m_checkBox) return QRect();
  const int h = CheckBlockHeight(width());
  // Counted from the bottom edge, so when Place cuts the height it is the text that loses room,
  // not the check box.
  const int bottom = height() - kMargin - (m_withPointer && m_pointerAtBottom ? kPointerSide : 0);
  return QRect(kMargin, bottom - h, width() - 2 * kMargin, h);
}

void CPopupWindow::Measure() {
  const int maxWidth = MaxTextWidth();
  const QFontMetrics fm(TextFont());
  int textHeight = fm.boundingRect(QRect(0, 0, maxWidth, 100000), kBalloonTextFlags, BalloonQt(m_text)).height();
  if (!m_secondText.empty()) {
    const QFontMetrics second(m_secondTextFont ? *m_secondTextFont : TextFont());
    textHeight += second.boundingRect(QRect(0, 0, maxWidth, 100000), kBalloonTextFlags, BalloonQt(m_secondText)).height();
  }
  // The limit covers both texts together.
  textHeight = std::min(textHeight, MaxTextHeight());
  const int clientWidth = maxWidth + 2 * kMargin;
  // The margins depend on the client width (the check-box label wraps at
  // it): size the width first.
  resize(clientWidth, height());
  const int clientHeight = textHeight + TopMargin() + BottomMargin();
  resize(clientWidth, clientHeight);
  // Only the size is taken over; the position stays until Place or ApplyGeometry.
  m_placed.setSize(size());
  PlaceCheckBox();
}

QRect CPopupWindow::AvailableArea() const {
  if (m_owner) return QRect(QPoint(0, 0), m_owner->size());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry();
  return QRect();
}

void CPopupWindow::Place(const QRect& screenAnchor) {
  m_anchor = screenAnchor;
  const QRect area = AvailableArea();
  if (area.isEmpty()) {
    // Without an area there is nothing to place against; the next ShowAt or paint tries again with
    // the stored anchor.
    m_needsPlacement = true;
    return;
  }
  m_needsPlacement = false;
  // From here on the anchor and the area share one coordinate system, the owner's or the screen's.
  const QRect a = m_owner ? QRect(m_owner->mapFromGlobal(screenAnchor.topLeft()), screenAnchor.size()) : screenAnchor;
  Measure();
  int w = width();
  int h = height();
  const int areaLeft = area.left();
  // Left plus width, because QRect::right() lies one pixel short of the edge.
  const int areaRight = area.left() + area.width();
  const int areaTop = area.top();
  const int areaBottom = area.top() + area.height();
  const int aLeft = a.left();
  const int aRight = a.left() + a.width();
  const int aTop = a.top();
  const int aBottom = a.top() + a.height();
  int x = 0;
  int y = 0;
  int room = 0;
  int verticalRoom = 0;
  bool below = false;
  if (m_withPointer) {
    const int roomRight = areaRight - aRight;
    const int roomLeft = aLeft - areaLeft;
    // The right side is preferred unless the balloon does not fit there and the left has more
    // room. In an area of 0 to 800 with the anchor at 700 to 720 and a width of 200, the right has
    // 80, so x = 700 + 10 - 200 = 510.
    if (roomRight < roomLeft && w > roomRight) {
      x = aLeft + 10 - w;
      m_pointerTip.setX(aLeft);
      room = roomLeft;
    } else {
      x = aRight - 10;
      m_pointerTip.setX(aRight);
      room = roomRight;
    }
    const int roomAbove = aTop - areaTop;
    const int roomBelow = areaBottom - aBottom;
    // Above is preferred in the same way: with 50 pixels above, 500 below and a height of 120, it
    // goes below.
    below = roomAbove < roomBelow && h > roomAbove;
    verticalRoom = below ? roomBelow : roomAbove;
    m_pointerTip.setY(below ? aBottom : aTop);
  } else {
    x = aLeft + (a.width() - w) / 2;
    y = aTop + (a.height() - h) / 2;
    room = a.width();
    // Without a pointer the balloon is centred on the anchor and cut to the anchor's height
    // further down.
    verticalRoom = a.height();
  }
  if (room < w) {
    if (x < areaLeft)
      x = areaLeft;
    else if (x + w > areaRight)
      x = areaRight - w;
    // In an area 300 wide, a balloon of 360 starting at 90 is first moved to -60, then narrowed to
    // 300 and set back to 0.
    w = std::min(w, area.width());
    x = std::max(x, areaLeft);
  }
  h = std::max(1, std::min(h, verticalRoom));
  if (m_withPointer) {
    // Uses the height after the cut, so a balloon above the anchor still ends at the anchor's top.
    y = below ? aBottom : aTop - h;
    // Changing sides needs no new measurement: the pointer adds the same amount to the top or the
    // bottom margin, so the total height is equal.
    m_pointerAtBottom = !below;
  } else {
    m_pointerTip = QPoint(x, y);
    m_pointerAtBottom = false;
  }
  m_placed = QRect(x, y, w, h);
  ApplyGeometry();
}

void CPopupWindow::ApplyGeometry() {
  const QPoint topLeft = m_owner ? m_owner->mapToGlobal(m_placed.topLeft()) : m_placed.topLeft();
  setGeometry(QRect(topLeft, m_placed.size()));
  PlaceCheckBox();
}

// ---- showing ----

bool CPopupWindow::ShowAt(const QRect& anchor) {
  // Done before placing, because the check box adds to the height that Place works with.
  if (!isVisible()) SetCheckBoxLabel(m_checkBoxLabel);
  // A visible balloon asked for the same anchor keeps its place.
  if (anchor != m_anchor || m_needsPlacement || !isVisible()) Place(anchor);
  m_anchor = anchor;
  // Empty text is never shown, so the result is then false for a hidden balloon.
  if (!isVisible() && !m_text.empty()) {
    // Has to be set before show(), which is when Qt reads it.
    setAttribute(Qt::WA_ShowWithoutActivating, !m_modal);
    show();
    raise();
    if (m_modal) {
      activateWindow();
      setFocus(Qt::PopupFocusReason);
      // With the grab, a click elsewhere also arrives in mouseReleaseEvent and closes the balloon.
      grabMouse();
    }
  }
  return isVisible();
}

void CPopupWindow::Hide() {
  if (!isVisible()) return;
  if (QWidget::mouseGrabber() == this) releaseMouse();
  hide();
}

// ---- drawing ----

QPainterPath CPopupWindow::Outline() const {
  // Inset by a pixel so that the border line is not cut off at the window's edge.
  QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath path;
  if (!m_withPointer) {
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    return path;
  }
  if (m_pointerAtBottom)
    body.setBottom(body.bottom() - kPointerLength);
  else
    body.setTop(body.top() + kPointerLength);
  path.addRoundedRect(body, kCornerRadius, kCornerRadius);
  // The pointer's upright side stands at the tip's x, kept where the body
  // has a straight edge to join.
  const double lo = body.left() + kCornerRadius;
  const double hi = body.right() - kCornerRadius;
  // Both values are in placement coordinates, so their difference is the tip inside the window.
  // The inner max keeps the clamp's bounds in order when the balloon is narrower than its two
  // corners.
  double tipX = std::clamp(static_cast<double>(m_pointerTip.x() - m_placed.left()), lo, std::max(lo, hi));
  const bool baseToLeft = tipX > body.center().x();
  const double baseX = baseToLeft ? std::max(lo, tipX - kPointerBase) : std::min(std::max(lo, hi), tipX + kPointerBase);
  // On a very narrow balloon the base can fall on the tip; one pixel keeps the triangle from
  // collapsing.
  if (baseToLeft && baseX == tipX) tipX = baseX + 1;
  const double edgeY = m_pointerAtBottom ? body.bottom() : body.top();
  const double tipY = m_pointerAtBottom ? height() - 1.0 : 1.0;
  QPainterPath pointer;
  pointer.moveTo(tipX, edgeY);
  pointer.lineTo(tipX, tipY);
  pointer.lineTo(baseX, edgeY);
  pointer.closeSubpath();
  // One united path, so the border does not run across the foot of the pointer.
  return path.united(pointer);
}

void CPopupWindow::paintEvent(QPaintEvent*) {
  if (m_needsPlacement) Place(m_anchor);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath outline = Outline();
  p.fillPath(outline, m_backgroundColour);
  p.setPen(QPen(m_borderColour, 1));
  p.drawPath(outline);

  if (m_hasCloseBox) {
    const QRect hot = CloseBoxHotArea();
    const QColor cross = m_closeBoxHot ? QColor(Qt::white) : m_textColour;
    QColor half = cross;
    half.setAlphaF(0.5);
    if (m_closeBoxHot) {
      QColor fill = m_textColour;
      fill.setAlphaF(0.5);
      p.fillRect(hot, fill);
    }
    p.setPen(QPen(half, 1));
    p.drawRect(hot);
    const QRect x = hot.adjusted(3, 3, -3, -3);
    p.drawLine(x.topRight(), x.bottomLeft());
    p.setPen(QPen(cross, 1));
    p.drawLine(x.topLeft(), x.bottomRight());
  }

  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect text = TextRect();
  p.setPen(m_textColour);
  p.setFont(TextFont());
  QRect drawn;
  // The drawn rectangle comes back so that the second text can start right below the first; with
  // no first text it starts at the top.
  p.drawText(text, kBalloonTextFlags, BalloonQt(m_text), &drawn);
  if (!m_secondText.empty()) {
    p.setFont(m_secondTextFont ? *m_secondTextFont : TextFont());
    const QRect second(text.left(), m_text.empty() ? text.top() : drawn.bottom() + 1, text.width(),
                       std::max(0, text.bottom() - (m_text.empty() ? text.top() : drawn.bottom() + 1)));
    p.drawText(second, kBalloonTextFlags, BalloonQt(m_secondText));
  }
  if (m_checkBox) {
    const QRect block = CheckBoxBlock();
    const int side = m_checkBox->width();
    QRect label(block.left() + side + 4, block.top(), std::max(0, block.width() - side - 4), block.height());
    p.setFont(LabelFont());
    const QRect needed = p.fontMetrics().boundingRect(label, kBalloonTextFlags, BalloonQt(m_checkBoxLabel));
    // A label lower than the box is centred against it: with a box of 20 and a text height of 14
    // it moves down by 3.
    if (needed.height() < side) label.moveTop(block.top() + (side - needed.height()) / 2);
    p.drawText(label, kBalloonTextFlags, BalloonQt(m_checkBoxLabel));
  }
}

// ---- input ----

void CPopupWindow::mouseMoveEvent(QMouseEvent* event) {
  const bool hot = m_hasCloseBox && CloseBoxHotArea().contains(event->position().toPoint());
  // Repaints only when the state flips, not on each mouse move.
  if (hot != m_closeBoxHot) {
    m_closeBoxHot = hot;
    update(CloseBox());
  }
  QWidget::mouseMoveEvent(event);
}

void CPopupWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // A click on the label counts like one on the box. The position can lie outside the window while
  // the mouse is grabbed; such a release, like one elsewhere in the balloon, hides it.
  if (m_checkBox && rect().contains(at) && CheckBoxBlock().contains(at)) {
    // Toggling reaches OnCheckBoxCommand through the box's signal.
    m_checkBox->setChecked(!m_checkBox->isChecked());
    return;
  }
  Hide();
}

// Reached through the toggled signal, so a click on the box, a click on its label and a setChecked
// that changes the state all notify the callback.
void CPopupWindow::OnCheckBoxCommand() {
  update();
  if (m_checkBoxCallback) m_checkBoxCallback(IsChecked());
}

void CPopupWindow::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Takes the grab again when the focus comes back to a modal balloon that is still showing.
  if (m_modal && isVisible()) grabMouse();
}

// Only a modal balloon closes on losing the focus. The queued call is tied to this object and is
// dropped if the balloon is destroyed first.
void CPopupWindow::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Hidden after the focus change has finished.
  if (m_modal) QMetaObject::invokeMethod(this, [this] { Hide(); }, Qt::QueuedConnection);
}

}  // namespace kvn::views
