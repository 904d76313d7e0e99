/*
 * Paints the program's own tabs, tab close marks, pane caption buttons and ribbon parts, and
 * passes everything else to the wrapped base style. UseProgramLook installs it for the whole
 * application, while ProgramLook gives callers an instance whether or not it is installed. Qt
 * calls the overridden style methods, which pick out the elements they handle and go to the tab
 * helpers for shape and label. The tab's measured width and its painted content rectangle come
 * from separate methods whose margins have to agree. The drawing methods store nothing between
 * calls.
 */
#include "kvnpro/shell/ui/look/CKVNVisualManager.h"

#include <QApplication>
#include <QDockWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

#include "kvnpro/shell/ui/look/ColorLightness.h"

namespace kvn::shell {

namespace {

const QColor kAppButton(174, 0, 34);
const QColor kAppButtonHot(189, 1, 37);
const QColor kAppButtonEdge(151, 8, 36);
const QColor kNewChartPlus(86, 173, 137);
const QColor kHighlight(255, 231, 162);
const QColor kPressedHighlight(252, 199, 120);

// What follows the plus on "+ New Chart": a no-break space, then the words.
QString NewChartRest() { return QString(QChar(0xA0)) + QStringLiteral(" New Chart"); }

// West tabs are treated like north ones; south and east shapes take the other branch.
bool TabAbove(QTabBar::Shape shape) {
  return shape == QTabBar::RoundedNorth || shape == QTabBar::TriangularNorth || shape == QTabBar::RoundedWest ||
         shape == QTabBar::TriangularWest;
}

}  // namespace

// QProxyStyle takes ownership of the base style it is given.
CKVNVisualManager::CKVNVisualManager() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

CKVNVisualManager::CKVNVisualManager(QStyle* base) : QProxyStyle(base) {}

void UseProgramLook() {
  // A second call must change nothing, or the look would be wrapped around a fresh style again.
  if (qobject_cast<CKVNVisualManager*>(QApplication::style())) return;
  // A new style of the same name is created because setStyle deletes the application's current
  // one, which therefore can't serve as the base. An unknown name gives null, and Fusion steps in.
  QStyle* base = QStyleFactory::create(QApplication::style()->name());
  QApplication::setStyle(new CKVNVisualManager(base ? base : QStyleFactory::create(QStringLiteral("Fusion"))));
}

CKVNVisualManager& ProgramLook() {
  if (auto* look = qobject_cast<CKVNVisualManager*>(QApplication::style())) return *look;
  // Made once and kept to the end of the process, like the application's
  // style.
  static auto* own = new CKVNVisualManager();
  return *own;
}

// ---- the ribbon ----

void CKVNVisualManager::DrawApplicationButton(QPainter& p, const QRect& r, bool highlighted, const QPalette&) const {
  // R and B lie one past the last pixel, unlike QRect::right() and bottom(): a left of 10 and a
  // width of 50 give R = 60, where right() is 59.
  const int L = r.left(), T = r.top(), R = r.left() + r.width(), B = r.top() + r.height();
  // The points run from bottom left over the two cut top corners to bottom right. drawPolyline
  // doesn't join the ends, so the button has no line along its bottom.
  const QPoint corners[] = {{L, B},         {L + 1, B - 1}, {L + 1, T + 3}, {L + 3, T + 1},
                            {R - 3, T + 1}, {R - 1, T + 3}, {R - 1, B - 1}, {R, B}};
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  QPainterPath clip;
  QPolygonF outline;
  for (const QPoint& c : corners) outline << QPointF(c);
  clip.addPolygon(outline);
  clip.closeSubpath();
  p.setClipPath(clip, Qt::IntersectClip);
  p.fillRect(QRect(L, T + 1, r.width(), r.height() - 1), highlighted ? kAppButtonHot : kAppButton);
  // The outline lies on the clip's own border and would be partly cut off if clipping stayed on.
  // The restore at the end brings back the caller's clip.
  p.setClipping(false);
  p.setPen(QPen(kAppButtonEdge, 1));
  p.drawPolyline(corners, 8);
  p.restore();
}

QColor CKVNVisualManager::DrawContextCaption(QPainter& p, const QRect& r, const QColor& contextColor,
                                             const QPalette& pal) const {
  const QColor text = pal.color(QPalette::WindowText);
  // Without a context colour nothing is painted, but the caller still gets the text colour to
  // write the caption with.
  if (!contextColor.isValid()) return text;
  const int L = r.left() + 2, T = r.top(), R = r.left() + r.width(), B = r.top() + r.height();
  const int w = R - r.left() - 3;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRect(L, T, w, B - T), contextColor);
  const QColor dark = AdjustColorLightness(contextColor, -0.25);
  p.fillRect(QRect(L, T, w, 3), dark);
  p.fillRect(QRect(L, T, 1, B - T), dark);
  p.fillRect(QRect(R - 4, T, 1, B - T), dark);
  p.restore();
  return text;
}

// ---- tabs ----

QPainterPath CKVNVisualManager::TabShape(const QRect& r, bool above) {
  // Here R and B are the last pixels inside the rectangle.
  const double L = r.left(), T = r.top(), R = r.left() + r.width() - 1, B = r.top() + r.height() - 1;
  // Each curved side takes half the height in width. A tab 100 wide and 24 high at x = 0 has h =
  // 12, so its flat edge runs from 12 to 87.
  const double h = r.height() / 2.0;
  QPainterPath path;
  if (above) {
    path.moveTo(L + h, T + 1);
    // Both control points at a third of the way, at the start's height.
    path.cubicTo(QPointF(L + h - h / 3, T + 1), QPointF(L + h - h / 3, T + 1), QPointF(L, B));
    path.lineTo(R, B);
    path.cubicTo(QPointF(R - h + h / 3, T + 1), QPointF(R - h + h / 3, T + 1), QPointF(R - h, T + 1));
  } else {
    // The mirrored shape is widest at the top. The line added by closeSubpath runs along that wide
    // edge here, and along the narrow outer edge in the other case.
    path.moveTo(L, T);
    path.cubicTo(QPointF(L + h / 3, T), QPointF(L + h / 3, T), QPointF(L + h, B - 1));
    path.lineTo(R - h, B - 1);
    path.cubicTo(QPointF(R - h / 3, T), QPointF(R - h / 3, T), QPointF(R, T));
  }
  path.closeSubpath();
  return path;
}

// The label text alone marks this tab. Measuring and painting both ask here, so the tab is given
// room for the large plus exactly when one is drawn.
bool CKVNVisualManager::IsNewChartLabel(const QString& text) {
  return text.compare(QStringLiteral("+ New Chart"), Qt::CaseInsensitive) == 0;
}

// Matches only an auto-raise tool button placed directly in the widget that a dock has set as its
// title bar. A button nested one level deeper, or one in a dock without such a widget, is left to
// the base style.
bool CKVNVisualManager::IsPaneCaptionButton(const QWidget* widget) {
  const auto* button = qobject_cast<const QToolButton*>(widget);
  if (!button || !button->autoRaise()) return false;
  const QWidget* titleBar = button->parentWidget();
  const auto* dock = titleBar ? qobject_cast<const QDockWidget*>(titleBar->parentWidget()) : nullptr;
  return dock && dock->titleBarWidget() == titleBar;
}

void CKVNVisualManager::DrawTabShape(const QStyleOptionTab& tab, QPainter& p, const QWidget* widget) const {
  const bool above = TabAbove(tab.shape);
  const bool active = tab.state & State_Selected;
  const QPalette& pal = tab.palette;
  // The face colour, the tab's own colour, and for the active tab the
  // bar's active-tab colour, each when there is one.
  QColor fill = pal.color(QPalette::Button);
  // Later choices win: a selected tab takes the bar's active colour even when it has one of its
  // own. The validity tests matter because a missing property or unusable tab data yields an
  // invalid colour, which must not replace the fill. Without a tab bar the palette colour stays.
  if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
    if (QVariant data = bar->tabData(tab.tabIndex); data.canConvert<QColor>() && data.value<QColor>().isValid())
      fill = data.value<QColor>();
    if (const QColor own = bar->property(kActiveTabColorProperty).value<QColor>(); active && own.isValid())
      fill = own;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(fill);
  QPen outline(pal.color(QPalette::Dark), 1);
  outline.setJoinStyle(Qt::RoundJoin);
  p.setPen(outline);
  p.drawPath(TabShape(tab.rect, above));
  // The active tab goes without this line, so that it looks joined to the content.
  if (!active) {
    // The line that separates an inactive tab from the content.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(pal.color(QPalette::Shadow), 1));
    const int y = above ? tab.rect.bottom() - 1 : tab.rect.top() + 1;
    p.drawLine(tab.rect.left(), y, tab.rect.right(), y);
  }
  p.restore();
}

QRect CKVNVisualManager::TabContentRect(const QRect& r, bool above) {
  // These margins match the width added in sizeFromContents and pixelMetric. At a height of 24
  // each side is 6 + 8 = 14, so 28 in all, which equals the 12 for the curves plus the 16 of
  // horizontal space. Changing one without the others would crowd or misplace the label.
  const int side = r.height() / 4 + std::max(1, r.height() / 3);
  return above ? r.adjusted(side, 1, -side, 0) : r.adjusted(side, 0, -side, -1);
}

QFont CKVNVisualManager::NewChartPlusFont(const QFont& label) {
  QFont plus = label;
  // QFontInfo gives a real pixel size even when the font was set in points, where pixelSize()
  // would be -1. A 12-pixel label gets a 26-pixel plus.
  plus.setPixelSize(QFontInfo(label).pixelSize() + 14);
  plus.setWeight(QFont::Black);
  return plus;
}

int CKVNVisualManager::NewChartLabelWidth(const QFont& label) {
  // The 4 is the same gap that DrawTabLabel leaves between the plus and the words; keep the two
  // equal.
  return QFontMetrics(NewChartPlusFont(label)).horizontalAdvance(QStringLiteral("+")) + 4 +
         QFontMetrics(label).horizontalAdvance(NewChartRest());
}

void CKVNVisualManager::DrawTabLabel(const QStyleOptionTab& tab, QPainter& p, const QWidget* widget) const {
  const bool active = tab.state & State_Selected;
  QColor text = tab.palette.color(QPalette::WindowText);
  if (!active) {
    // A tab counts as having its own text colour only if that differs from the widget's. Without a
    // widget the two are equal, so the text is lightened.
    const QColor normal = widget ? widget->palette().color(QPalette::WindowText) : text;
    // An inactive tab without a colour of its own shows a lighter text.
    if (text == normal) text = AdjustColorLightness(text, 0.15);
  }
  QRect r = TabContentRect(tab.rect, TabAbove(tab.shape));
  // Keeps the label clear of a button at the tab's right end, such as the close button.
  if (!tab.rightButtonSize.isEmpty()) r.setRight(r.right() - tab.rightButtonSize.width());
  p.save();
  if (!tab.icon.isNull()) {
    const QSize s = tab.iconSize.isValid() ? tab.iconSize : QSize(16, 16);
    tab.icon.paint(&p, QRect(r.left(), r.top() + (r.height() - s.height()) / 2, s.width(), s.height()));
    r.setLeft(r.left() + s.width() + 4);
  }
  const QFont label = p.font();
  if (IsNewChartLabel(tab.text)) {
    const QFont plus = NewChartPlusFont(label);
    p.setFont(plus);
    p.setPen(kNewChartPlus);
    // Moving only the top edge up by 2 raises the vertically centred plus by one pixel.
    p.drawText(r.adjusted(4, -2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("+"));
    p.setFont(label);
    p.setPen(text);
    // The rest of the label after the plus, led by a no-break space.
    r.setLeft(r.left() + QFontMetrics(plus).horizontalAdvance(QStringLiteral("+")) + 4);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, NewChartRest());
  } else {
    p.setPen(text);
    // The mnemonic flag turns an ampersand in the tab's text into an underline.
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, tab.text);
  }
  p.restore();
}

void CKVNVisualManager::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  // The cast gives null for a missing or different option, which then goes to the base style. The
  // base also handles the whole-tab element and comes back here for its shape and label.
  if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
    if (element == CE_TabBarTabShape) {
      DrawTabShape(*tab, *painter, widget);
      return;
    }
    if (element == CE_TabBarTabLabel) {
      DrawTabLabel(*tab, *painter, widget);
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void CKVNVisualManager::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
  if (element == PE_IndicatorTabClose && option) {
    const QRect r = option->rect;
    // A disabled close button gets no highlight under the mouse, but its cross is drawn all the
    // same.
    const bool hot = (option->state & State_MouseOver) && (option->state & State_Enabled);
    painter->save();
    if (hot) {
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setBrush(kHighlight);
      painter->setPen(QPen(Qt::black, 1));
      painter->drawEllipse(QRectF(r).adjusted(3, 3, -4, -4));
    }
    // The close glyph, one pixel to the right.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::black, 1.3));
    // The cross spans the middle 30 percent of the rectangle. For 16 by 16 it runs from 6.6 to
    // 11.4 across and from 5.6 to 10.4 down.
    const QRectF g = QRectF(r).adjusted(r.width() * 0.35 + 1, r.height() * 0.35, -r.width() * 0.35 + 1,
                                        -r.height() * 0.35);
    painter->drawLine(g.topLeft(), g.bottomRight());
    painter->drawLine(g.topRight(), g.bottomLeft());
    painter->restore();
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CKVNVisualManager::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const {
  if (control == CC_ToolButton && IsPaneCaptionButton(widget)) {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (button) {
      const bool disabled = !(button->state & State_Enabled);
      const bool hot = button->state & State_MouseOver;
      const bool pushed = button->state & (State_Sunken | State_On);
      const QRect r = button->rect;
      painter->save();
      // The stronger colour needs both a pushed button and the mouse over it. Either one alone
      // gets the lighter highlight, and a checked button counts as pushed.
      if (!disabled && pushed && hot)
        painter->fillRect(r, kPressedHighlight);
      else if (!disabled && (pushed || hot))
        painter->fillRect(r, kHighlight);
      const QIcon::Mode mode = disabled ? QIcon::Disabled : (hot || pushed ? QIcon::Active : QIcon::Normal);
      const QSize iconSize = button->iconSize.isValid() ? button->iconSize : QSize(12, 12);
      button->icon.paint(painter, QRect(r.center() - QPoint(iconSize.width() / 2, iconSize.height() / 2), iconSize),
                         Qt::AlignCenter, mode);
      if (!disabled && (pushed || hot)) {
        painter->setPen(button->palette.color(QPalette::Dark));
        // A one-pixel pen draws one pixel beyond the given width and height, so the frame is
        // shrunk to stay inside the button.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
      }
      painter->restore();
      // The base style is skipped, so only the highlight, icon and frame appear, without any
      // button text or menu arrow.
      return;
    }
  }
  QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int CKVNVisualManager::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_TabBarTabHSpace) {
    // A third of the tab's height on each side of its content.
    const int height = option ? option->rect.height() : 0;
    // Without a usable height it is estimated as the font's height plus 8. With no widget either,
    // that is 14 + 8 = 22, and the result is 2 * 7 = 14.
    const int tabHeight = height > 0 ? height : (widget ? widget->fontMetrics().height() : 14) + 8;
    return 2 * std::max(1, tabHeight / 3);
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize CKVNVisualManager::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                          const QWidget* widget) const {
  QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
  if (type == CT_TabBarTab)
    if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
      // Room for the curved sides and, on "+ New Chart", the large plus.
      s.rwidth() += s.height() / 2;
      if (IsNewChartLabel(tab->text)) {
        const QFont font = widget ? widget->font() : QFont();
        // The base size already includes the label in the plain font, so only the difference to
        // the two-font width is added.
        s.rwidth() += NewChartLabelWidth(font) - QFontMetrics(font).horizontalAdvance(tab->text);
      }
    }
  return s;
}

}  // namespace kvn::shell
