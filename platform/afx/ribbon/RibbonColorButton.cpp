/*
 * Holds the palette and the current colour of a colour button, and turns choices in the palette
 * into commands. Cells live in one flat list and groups are ranges over it, so a cell index is
 * valid across the whole palette. Each kind of choice stores the colour first and then executes
 * the command through the bar, so the handler reads the new colour from the element. An invalid
 * colour stands for the automatic choice. Hit testing, activation and painting all take the split
 * between face and arrow from ArrowRect.
 */
#include "platform/afx/ribbon/RibbonColorButton.h"

#include <QColorDialog>
#include <QPainter>

#include <algorithm>

#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonLayout.h"
#include "platform/afx/ribbon/RibbonLook.h"

namespace afx {

namespace {

// One hook is shared by all colour buttons. It is made on first use and stays empty until
// SetColorDialog fills it.
RibbonColorButton::ColorDialog& ColorDialogHook() {
  static RibbonColorButton::ColorDialog dialog;
  return dialog;
}

}  // namespace

RibbonColorButton::RibbonColorButton(CommandId id, std::string text, std::string icon)
    : RibbonElement(RibbonElementKind::ColorButton, id, std::move(text)) {
  if (!icon.empty()) SetIconName(std::move(icon));
  // The button starts unsplit: a click anywhere on it opens the palette until a caller turns the
  // default command on.
  SetDefaultCommand(false);
}

// The current colour is kept, so the face still shows it although no cell may match it any more.
void RibbonColorButton::ClearColors() {
  m_colors.clear();
  m_groups.clear();
}

void RibbonColorButton::AddColorGroup(std::string label, std::vector<QColor> colors) {
  // The start is taken before the colours are appended. Adding 10 colours and then 5 gives the
  // ranges first 0, count 10 and first 10, count 5.
  const int first = static_cast<int>(m_colors.size());
  m_groups.push_back({std::move(label), first, static_cast<int>(colors.size())});
  m_colors.insert(m_colors.end(), colors.begin(), colors.end());
}

QColor RibbonColorButton::CellColor(int index) const {
  return index >= 0 && index < static_cast<int>(m_colors.size()) ? m_colors[index] : QColor();
}

void RibbonColorButton::SetAutomaticEntry(std::string label, QColor color, bool bordered) {
  m_autoLabel = std::move(label);
  m_autoColor = color;
  m_autoBorder = bordered;
}

// Sends no command, so code can set the colour without running the handler. The size does not
// depend on the colour, hence no layout.
void RibbonColorButton::SetColor(const QColor& color) {
  if (color == m_color) return;
  m_color = color;
  Changed(false);
}

void RibbonColorButton::PaintCell(QPainter& p, int index, const QRect& r, bool hot, bool checked) const {
  p.fillRect(r.adjusted(1, 1, -1, -1), CellColor(index));
  p.save();
  p.setPen(hot ? QColor(242, 148, 54) : checked ? QColor(60, 60, 60) : QColor(197, 197, 197));
  // drawRect with a one-pixel pen covers one pixel more than the given size, hence the -1. A 22 by
  // 22 cell gets its frame on the outermost pixels and its fill on the 20 by 20 inside.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (hot || checked) {
    p.setPen(Qt::white);
    p.drawRect(r.adjusted(1, 1, -2, -2));
  }
  p.restore();
}

// The validity test matters: without it an index outside the list, which yields an invalid colour,
// would count as checked while no colour is set.
bool RibbonColorButton::IsCellChecked(int index) const { return m_color.isValid() && CellColor(index) == m_color; }

void RibbonColorButton::PaintSwatch(QPainter& p, const QRect& r, bool enabled) const {
  if (!m_color.isValid()) return;
  p.fillRect(r, enabled ? m_color : QColor(200, 200, 200));
}

void RibbonColorButton::OnCellHighlighted(int index) { m_highlighted = index; }

void RibbonColorButton::OnCellClicked(RibbonBar& bar, int index) {
  if (index < 0 || index >= CellCount()) return;
  // The colour must be set before the command runs. Clicking the colour that is already current
  // changes nothing here but still sends the command.
  SetColor(CellColor(index));
  bar.Execute(*this);
}

void RibbonColorButton::OnAutomaticClicked(RibbonBar& bar) {
  // The invalid colour is stored, not AutomaticColor, because IsAutomaticChecked tests for exactly
  // that.
  SetColor(QColor());
  bar.Execute(*this);
}

void RibbonColorButton::OnOtherColors(RibbonBar& bar) {
  const QColor picked = PickColor(m_color.isValid() ? m_color : QColor(Qt::black), &bar);
  // A cancelled dialog leaves the colour alone and sends no command.
  if (!picked.isValid()) return;
  SetColor(picked);
  bar.Execute(*this);
}

QString RibbonColorButton::CellToolTip(int index) const {
  const QColor c = CellColor(index);
  return c.isValid() ? c.name() : QString();
}

void RibbonColorButton::SetColorDialog(ColorDialog dialog) { ColorDialogHook() = std::move(dialog); }

QColor RibbonColorButton::PickColor(const QColor& initial, QWidget* parent) {
  if (ColorDialogHook()) return ColorDialogHook()(initial, parent);
  return QColorDialog::getColor(initial, parent);
}

QSize RibbonColorButton::SizeInPanel(const RibbonMetrics& m, bool large) const {
  if (large) return RibbonElement::SizeInPanel(m, true);
  // The icon's width is counted even without an icon, since the swatch then fills that place. With
  // padding 3, icon 16, arrow 9 and no text the width is 6 + 16 + 9 + 2 = 33, or 37 when split.
  int w = 2 * m.padding + m.smallIcon;
  const QString text = DisplayText();
  if (!text.isEmpty()) w += 4 + m.TextWidth(text);
  w += m.arrowWidth + (DefaultCommand() ? 6 : 2);
  return {w, m.rowHeight};
}

QRect RibbonColorButton::ArrowRect() const {
  if (!DefaultCommand()) return {};
  const RibbonBar* bar = Bar();
  // Four pixels wider than the arrow itself, to match the extra room in SizeInPanel; 13 serves
  // while the element has no bar.
  const int aw = bar ? bar->Metrics().arrowWidth + 4 : 13;
  return QRect(Rect().width() - aw, 0, aw, Rect().height());
}

RibbonHitPart RibbonColorButton::HitTest(const QPoint& pos) const {
  if (!QRect(QPoint(0, 0), Rect().size()).contains(pos)) return RibbonHitPart::None;
  const QRect arrow = ArrowRect();
  return !arrow.isEmpty() && arrow.contains(pos) ? RibbonHitPart::Arrow : RibbonHitPart::Face;
}

void RibbonColorButton::Activate(RibbonBar& bar, RibbonHitPart part, const QPoint& popupAt) {
  // Only the face of a split button executes directly; every other case opens the palette.
  if (part == RibbonHitPart::Face && DefaultCommand()) {
    bar.Execute(*this);
    return;
  }
  bar.OpenPopup(*this, popupAt);
}

void RibbonColorButton::Paint(QPainter& p, const RibbonPaint& paint) const {
  const QRect r(QPoint(0, 0), Rect().size());
  const RibbonMetrics& m = paint.m;
  const bool enabled = IsEnabled();
  const bool hot = paint.hot && enabled;
  const QRect arrow = ArrowRect();
  if (hot || paint.pressed || paint.popupOpen) {
    if (!arrow.isEmpty()) {
      // An open palette counts as being on the arrow, so the face half does not light up
      // meanwhile.
      const bool onArrow = paint.hotPart == RibbonHitPart::Arrow || paint.popupOpen;
      paint.look.DrawElementFrame(p, r.adjusted(0, 0, -arrow.width(), 0), hot && !onArrow, paint.pressed && !onArrow,
                                  false, paint.palette);
      paint.look.DrawElementFrame(p, arrow, hot && onArrow, paint.popupOpen, false, paint.palette);
    } else {
      paint.look.DrawElementFrame(p, r, hot, paint.pressed || paint.popupOpen, false, paint.palette);
    }
  }
  const QRect iconRect(m.padding, (r.height() - m.smallIcon) / 2, m.smallIcon, m.smallIcon);
  if (HasIcon()) {
    RibbonLook::DrawIcon(p, paint.Icon(IconName()), iconRect, enabled);
    // The bar overlaps the icon's foot: for an icon on rows 3 to 18 it covers rows 16 to 19, the
    // last one just below the icon.
    if (!SimpleLook()) PaintSwatch(p, QRect(iconRect.left(), iconRect.bottom() - 2, iconRect.width(), 4), enabled);
  } else {
    PaintSwatch(p, iconRect, enabled);
  }
  const QString text = DisplayText();
  int x = iconRect.right() + 5;
  const int right = r.width() - m.arrowWidth - (arrow.isEmpty() ? 2 : 4);
  if (!text.isEmpty())
    paint.look.DrawText(p, QRect(x, 0, right - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text, enabled,
                        paint.palette);
  paint.look.DrawArrow(p, arrow.isEmpty() ? QRect(right, 0, m.arrowWidth, r.height()) : arrow, enabled, paint.palette);
}

}  // namespace afx
