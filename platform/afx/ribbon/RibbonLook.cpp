/*
 * Works out the ribbon's pixel measures from a font and a scale, and paints the default light blue
 * look with gradients, rounded frames and mostly fixed colours. Painting code gets its look from
 * For, which answers the widget's style when that is also a RibbonLook and the shared default
 * otherwise. The Draw methods keep no state between calls: rectangle, flags, palette and
 * RibbonMetrics come in with each call. DrawText and DrawArrow take their colour from the virtual
 * TextColor, so one override changes both. DrawLargeFace is composed of DrawIcon, DrawText and
 * DrawArrow.
 */
#include "platform/afx/ribbon/RibbonLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonLayout.h"

namespace afx {

namespace {

// The default look's colours: a light blue ribbon, warm highlights.
const QColor kTabRowTop(223, 233, 245);
const QColor kTabRowBottom(211, 224, 240);
// An active tab's gradient ends in this colour as well, so the foot of the tab matches the top of
// the panel area.
const QColor kAreaTop(250, 252, 254);
const QColor kAreaBottom(220, 231, 245);
const QColor kPanelBorder(182, 199, 220);
const QColor kPanelCaption(62, 106, 170);
const QColor kTabBorder(155, 175, 202);
const QColor kHotTop(255, 245, 204);
const QColor kHotBottom(255, 219, 117);
const QColor kHotBorder(221, 176, 83);
const QColor kPressedTop(252, 199, 120);
const QColor kPressedBottom(248, 174, 72);
const QColor kPressedBorder(194, 134, 57);
const QColor kCheckedTop(255, 232, 166);
// Also the lower colour of a frame that is hot and checked at once.
const QColor kCheckedBottom(252, 207, 120);

// Adding 0.5 before the cast rounds to the nearest pixel: 22 at scale 1.25 is 27.5 and gives 28, 3
// gives 3.75 and so 4. The cast cuts towards zero, so this rounding holds for sizes from zero up.
int Px(double scale, int px) { return static_cast<int>(px * scale + 0.5); }

}  // namespace

// Heights that hold text follow the font's height, so a larger font makes the ribbon taller even
// at scale 1; icons, arrow and margins follow the scale alone.
RibbonMetrics::RibbonMetrics(const QFont& f, double s) : font(f), fm(f), scale(s) {
  // The row is 22 scaled pixels or the text plus 6, whichever is more. At scale 1 a font 16 high
  // gives max(22, 22) = 22, a font 20 high gives 26.
  rowHeight = std::max(Px(s, 22), fm.height() + Px(s, 6));
  // Exactly the rows, with no margin added: 3 x 22 = 66. It needs rowHeight, so it must come after
  // it.
  contentHeight = rows * rowHeight;
  captionHeight = fm.height() + Px(s, 3);
  smallIcon = Px(s, 16);
  largeIcon = Px(s, 32);
  arrowWidth = Px(s, 9);
  padding = Px(s, 2);
  panelMargin = Px(s, 3);
  tabHeight = fm.height() + Px(s, 9);
  topRowHeight = std::max(Px(s, 24), fm.height() + Px(s, 8));
}

QIcon RibbonPaint::Icon(const std::string& name) const { return bar.Icon(name); }

// Built on the first call and kept until the program ends, so callers may hold the reference.
const RibbonLook& RibbonLook::Default() {
  static const RibbonLook look;
  return look;
}

// The cast goes sideways from QStyle to RibbonLook, so it succeeds only for a style class that
// derives from both. The reference then points into the style itself and must not be kept beyond
// the style's life.
const RibbonLook& RibbonLook::For(const QWidget* widget) {
  if (widget)
    if (const auto* look = dynamic_cast<const RibbonLook*>(widget->style())) return *look;
  return Default();
}

void RibbonLook::DrawBarBackground(QPainter& p, const QRect& topRow, const QRect& tabRow, const QPalette&) const {
  // One gradient spans both rows, so no seam shows where the top row meets the tabs.
  QLinearGradient g(0, topRow.top(), 0, tabRow.bottom());
  g.setColorAt(0, kTabRowTop);
  g.setColorAt(1, kTabRowBottom);
  p.fillRect(topRow.united(tabRow), g);
}

void RibbonLook::DrawPanelArea(QPainter& p, const QRect& r, const QPalette&) const {
  QLinearGradient g(0, r.top(), 0, r.bottom());
  g.setColorAt(0, kAreaTop);
  g.setColorAt(1, kAreaBottom);
  p.fillRect(r, g);
  // The pen is not restored here, so the caller's painter keeps the border colour afterwards.
  p.setPen(kTabBorder);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.bottomLeft(), r.bottomRight());
}

void RibbonLook::DrawApplicationButton(QPainter& p, const QRect& r, bool highlighted, const QPalette&) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The half pixels put the one-pixel outline on pixel centres, which keeps it sharp. The bottom
  // goes half a pixel past the rectangle, so the lower edge falls in the row just below it.
  path.addRoundedRect(QRectF(r).adjusted(0.5, 1.5, -0.5, 0.5), 3, 3);
  QLinearGradient g(0, r.top(), 0, r.bottom());
  g.setColorAt(0, highlighted ? QColor(74, 142, 222) : QColor(52, 114, 196));
  g.setColorAt(1, highlighted ? QColor(44, 104, 186) : QColor(30, 82, 160));
  p.fillPath(path, g);
  p.setPen(QColor(24, 66, 130));
  p.drawPath(path);
  p.restore();
}

QColor RibbonLook::DrawContextCaption(QPainter& p, const QRect& r, const QColor& contextColor,
                                      const QPalette& pal) const {
  // A context without colour leaves the background as it is, but the caller still gets a text
  // colour.
  if (!contextColor.isValid()) return pal.color(QPalette::WindowText);
  p.fillRect(r, contextColor.lighter(130));
  p.fillRect(QRect(r.left(), r.top(), r.width(), 3), contextColor);
  return pal.color(QPalette::WindowText);
}

void RibbonLook::DrawTab(QPainter& p, const QRect& r, const QString& text, bool active, bool hot,
                         const QColor& contextColor, const RibbonMetrics& m, const QPalette& pal) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The bottom is moved down rather than up, so the tab's sides reach past the rectangle's last
  // row.
  const QRectF rf = QRectF(r).adjusted(0.5, 0.5, -0.5, 0.5);
  QPainterPath path;
  const double radius = 3;
  // The path starts at the bottom left and ends at the bottom right without being closed. Filling
  // closes it by itself, but the outline gets no line along the bottom, so the tab stays open
  // towards the panels.
  path.moveTo(rf.bottomLeft());
  path.lineTo(rf.left(), rf.top() + radius);
  path.quadTo(rf.topLeft(), QPointF(rf.left() + radius, rf.top()));
  path.lineTo(rf.right() - radius, rf.top());
  path.quadTo(rf.topRight(), QPointF(rf.right(), rf.top() + radius));
  path.lineTo(rf.bottomRight());
  // Only an inactive tab gets the context's tint; an active one shows its context by the border
  // colour alone.
  if (contextColor.isValid() && !active) {
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, contextColor.lighter(150));
    g.setColorAt(1, contextColor.lighter(120));
    p.fillPath(path, g);
  }
  if (active) {
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, kAreaTop);
    p.fillPath(path, g);
    p.setPen(contextColor.isValid() ? contextColor.darker(120) : kTabBorder);
    p.drawPath(path);
  } else if (hot) {
    QLinearGradient g(0, r.top(), 0, r.bottom());
    // The white is translucent, so a context's tint painted before still shows through under the
    // mouse.
    g.setColorAt(0, QColor(255, 255, 255, 160));
    g.setColorAt(1, QColor(255, 255, 255, 60));
    p.fillPath(path, g);
    p.setPen(kTabBorder);
    p.drawPath(path);
  }
  p.restore();
  p.save();
  p.setFont(m.font);
  p.setPen(pal.color(QPalette::WindowText));
  p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
  p.restore();
}

void RibbonLook::DrawPanel(QPainter& p, const QRect& r, const QString& caption, const RibbonMetrics& m,
                           const QPalette&) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF rf = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(rf, 3, 3);
  p.setPen(kPanelBorder);
  // drawPath also fills with the painter's current brush, so the painter must come in without one
  // if the area's gradient is to show inside the panel.
  p.drawPath(path);
  // The strip stays one pixel inside the border on the left, right and bottom. For a panel 100
  // high at y = 0, bottom() is 99; a caption of 19 starts at 80 and ends at 98, leaving row 99 to
  // the border.
  const QRect captionRect(r.left() + 1, r.bottom() - m.captionHeight, r.width() - 2, m.captionHeight);
  QLinearGradient g(0, captionRect.top(), 0, captionRect.bottom());
  g.setColorAt(0, QColor(214, 226, 242));
  g.setColorAt(1, QColor(197, 214, 236));
  QPainterPath captionPath;
  captionPath.addRoundedRect(QRectF(captionRect).adjusted(0, 0, 0, -0.5), 2, 2);
  p.fillPath(captionPath, g);
  p.restore();
  p.save();
  p.setFont(m.font);
  p.setPen(kPanelCaption);
  p.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
  p.restore();
}

void RibbonLook::DrawElementFrame(QPainter& p, const QRect& r, bool hot, bool pressed, bool checked,
                                  const QPalette&) const {
  if (!hot && !pressed && !checked) {
    // The other half of a hot split element: a plain frame.
    p.save();
    p.setPen(QColor(kHotBorder.red(), kHotBorder.green(), kHotBorder.blue(), 140));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.restore();
    return;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, r.top(), 0, r.bottom());
  QColor border = kHotBorder;
  // Pressed wins over the other two states. Checked without the mouse has its own pair of colours,
  // and checked under the mouse mixes the two: the hot colour at the top, the checked one at the
  // bottom.
  if (pressed) {
    g.setColorAt(0, kPressedTop);
    g.setColorAt(1, kPressedBottom);
    border = kPressedBorder;
  } else if (checked && !hot) {
    g.setColorAt(0, kCheckedTop);
    g.setColorAt(1, kCheckedBottom);
  } else {
    g.setColorAt(0, kHotTop);
    g.setColorAt(1, checked ? kCheckedBottom : kHotBottom);
  }
  p.setPen(border);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.restore();
}

void RibbonLook::DrawArrow(QPainter& p, const QRect& r, bool enabled, const QPalette& pal) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The triangle is 6 wide and 3 high whatever the rectangle's size or the scale; the rectangle
  // only gives its centre.
  const QPointF c = QRectF(r).center();
  QPainterPath path;
  path.moveTo(c.x() - 3, c.y() - 1.5);
  path.lineTo(c.x() + 3, c.y() - 1.5);
  path.lineTo(c.x(), c.y() + 1.5);
  path.closeSubpath();
  p.fillPath(path, TextColor(enabled, pal));
  p.restore();
}

void RibbonLook::DrawCheckBox(QPainter& p, const QRect& box, int state, bool enabled, bool hot,
                              const QPalette& pal) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF b = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(enabled ? (hot ? kHotBorder : QColor(142, 143, 143)) : QColor(188, 188, 188));
  QLinearGradient g(0, box.top(), 0, box.bottom());
  g.setColorAt(0, QColor(244, 244, 244));
  g.setColorAt(1, Qt::white);
  p.setBrush(g);
  p.drawRect(b);
  const QColor mark = enabled ? QColor(30, 60, 110) : QColor(160, 160, 160);
  // State 1 draws a tick, state 2 a filled square, and other values leave the box empty.
  if (state == 1) {
    QPen pen(mark, 1.8);
    p.setPen(pen);
    // The tick's points are fractions of the box, so it grows with it. A box of 13 gives a frame
    // of 12, and the tick runs from (2.4, 6.6) over (5.04, 9.36) to (9.84, 2.88).
    const double x = b.left(), y = b.top(), w = b.width(), h = b.height();
    p.drawLine(QPointF(x + w * 0.2, y + h * 0.55), QPointF(x + w * 0.42, y + h * 0.78));
    p.drawLine(QPointF(x + w * 0.42, y + h * 0.78), QPointF(x + w * 0.82, y + h * 0.24));
  } else if (state == 2) {
    p.fillRect(b.adjusted(3, 3, -3, -3), mark);
  }
  (void)pal;
  p.restore();
}

void RibbonLook::DrawSeparator(QPainter& p, const QRect& r, bool vertical, const QPalette&) const {
  p.save();
  p.setPen(QColor(190, 204, 224));
  if (vertical) {
    const int x = r.center().x();
    p.drawLine(x, r.top() + 2, x, r.bottom() - 2);
    // A light line right beside the dark one makes the vertical separator look engraved; the
    // horizontal one is a single line.
    p.setPen(QColor(255, 255, 255, 200));
    p.drawLine(x + 1, r.top() + 2, x + 1, r.bottom() - 2);
  } else {
    const int y = r.center().y();
    p.drawLine(r.left() + 2, y, r.right() - 2, y);
  }
  p.restore();
}

void RibbonLook::DrawGroupFrame(QPainter& p, const QRect& r, const QPalette&) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, r.top(), 0, r.bottom());
  g.setColorAt(0, QColor(255, 255, 255, 170));
  g.setColorAt(1, QColor(228, 236, 247, 170));
  p.setBrush(g);
  p.setPen(QColor(171, 190, 214));
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.restore();
}

void RibbonLook::DrawGalleryFrame(QPainter& p, const QRect& r, const QPalette&) const {
  p.save();
  p.setPen(kPanelBorder);
  p.setBrush(QColor(255, 255, 255, 190));
  p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
  p.restore();
}

void RibbonLook::DrawFocusFrame(QPainter& p, const QRect& r, const QPalette&) const {
  p.save();
  QPen pen(QColor(40, 80, 150));
  pen.setStyle(Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The inset of 1.5 puts the dots one pixel inside an element's own frame, so both stay visible.
  // The empty brush matters because this is painted over the finished element.
  p.drawRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
  p.restore();
}

void RibbonLook::DrawKeyTip(QPainter& p, const QRect& r, const QString& tip, const QFont& font,
                            const QPalette&) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(90, 90, 90));
  p.setBrush(QColor(250, 250, 250));
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, tip);
  p.restore();
}

// The Active group is named outright, so enabled text keeps its colour when the window is
// inactive.
QColor RibbonLook::TextColor(bool enabled, const QPalette& pal) const {
  return enabled ? pal.color(QPalette::Active, QPalette::WindowText)
                 : pal.color(QPalette::Disabled, QPalette::WindowText);
}

// Measures and draws with the font the painter already has, so the caller must set it first.
// TextDontClip lets the one pixel of tolerance below run past the rectangle instead of being cut.
void RibbonLook::DrawText(QPainter& p, const QRect& r, int flags, const QString& text, bool enabled,
                          const QPalette& pal) const {
  p.save();
  p.setPen(TextColor(enabled, pal));
  // Elided only when it really does not fit (measures round differently).
  const QString shown =
      p.fontMetrics().horizontalAdvance(text) <= r.width() + 1 ? text : p.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
  p.drawText(r, flags | Qt::TextSingleLine | Qt::TextDontClip, shown);
  p.restore();
}

// Only the width of r is used: the face is placed from (0, 0), so the painter must already be
// moved to the element's corner, as PaintElement does. It must also carry m.font, because widths
// are measured with m.fm.
void RibbonLook::DrawLargeFace(QPainter& p, const RibbonMetrics& m, const QRect& r, const QIcon& icon,
                               const QString& text, bool withArrow, bool enabled, const QPalette& pal) const {
  DrawIcon(p, icon, QRect((r.width() - m.largeIcon) / 2, 3, m.largeIcon, m.largeIcon), enabled);
  const QStringList lines = LargeTextLines(text, m.fm, withArrow);
  int y = m.largeIcon + 6;
  for (int i = 0; i < lines.size(); ++i) {
    const bool last = i == lines.size() - 1;
    const int tw = m.TextWidth(lines[i]);
    // The arrow and a gap of 2 are centred together with the last line. With width 60, text 30 and
    // arrow 9, lw is 41 and x is 9: the text ends at 39 and the arrow starts at 41.
    const int lw = tw + (last && withArrow ? m.arrowWidth + 2 : 0);
    const int x = (r.width() - lw) / 2;
    DrawText(p, QRect(x - 1, y, tw + 2, m.fm.height()), Qt::AlignCenter, lines[i], enabled, pal);
    if (last && withArrow) DrawArrow(p, QRect(x + lw - m.arrowWidth, y, m.arrowWidth, m.fm.height()), enabled, pal);
    y += m.fm.height();
  }
  // Without text the arrow takes the place of the first line.
  if (lines.isEmpty() && withArrow)
    DrawArrow(p, QRect((r.width() - m.arrowWidth) / 2, y, m.arrowWidth, m.fm.height()), enabled, pal);
}

void RibbonLook::DrawIcon(QPainter& p, const QIcon& icon, const QRect& r, bool enabled) {
  // A missing icon leaves its space empty; the text does not move up.
  if (icon.isNull()) return;
  icon.paint(&p, r, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
}

}  // namespace afx
