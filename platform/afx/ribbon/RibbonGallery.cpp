/*
 * Keeps picture cells in one flat list, with groups as index ranges into it, and shows them either
 * as a drop-down button or as one row of cells beside a strip of three buttons. In the row form,
 * hit testing and painting share the same rectangle methods, so a click finds the cell that was
 * drawn. Activate scrolls or opens the palette, while OnCellClicked stores a choice and sends the
 * command. Changes of content or form request a new layout; selecting and scrolling request only a
 * redraw.
 */
#include "platform/afx/ribbon/RibbonGallery.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonLayout.h"
#include "platform/afx/ribbon/RibbonLook.h"

namespace afx {

namespace {

// The strip at the right of a gallery shown in the ribbon.
int GalleryStripWidth(const RibbonBar* bar) { return bar ? bar->Metrics().ScaledPx(15) : 15; }

double GalleryScale(const RibbonBar* bar) { return bar ? bar->Metrics().scale : 1.0; }

}  // namespace

RibbonGallery::RibbonGallery(CommandId id, std::string text, std::string icon)
    : RibbonElement(RibbonElementKind::Gallery, id, std::move(text)) {
  if (!icon.empty()) SetIconName(std::move(icon));
  // Without a default command a click on the face opens the palette; the command goes out when a
  // cell is chosen.
  SetDefaultCommand(false);
}

void RibbonGallery::ClearCells() {
  m_cells.clear();
  m_groups.clear();
  m_firstRow = 0;
  Changed(true);
}

void RibbonGallery::AddGroup(std::string label, std::vector<QImage> cells) {
  // The group starts at the cell count before its own cells are added, so this must precede the
  // loop: after a group of 4, a group of 3 gets first 4 and count 3.
  m_groups.push_back({std::move(label), static_cast<int>(m_cells.size()), static_cast<int>(cells.size())});
  for (QImage& c : cells) m_cells.push_back(std::move(c));
  Changed(true);
}

const QImage& RibbonGallery::CellImage(int index) const {
  // Static because it is returned by reference for an index out of range; PaintCell finds it null
  // and draws no picture.
  static const QImage none;
  return index >= 0 && index < static_cast<int>(m_cells.size()) ? m_cells[index] : none;
}

void RibbonGallery::SetRibbonColumns(int n) {
  m_ribbonColumns = std::max(1, n);
  Changed(true);
}

void RibbonGallery::SetButtonMode(bool on) {
  m_buttonMode = on;
  Changed(true);
}

void RibbonGallery::SelectItem(int index) {
  // An index outside the cells clears the selection rather than moving to the nearest cell: with
  // 10 cells, 10 becomes -1.
  if (index < -1 || index >= CellCount()) index = -1;
  if (index == m_selected) return;
  m_selected = index;
  Changed(false);
}

int RibbonGallery::RowCount() const {
  const int cols = std::max(1, m_ribbonColumns);
  // Rounds up so that a partly filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
  // rows. An empty gallery still has 1, which keeps the upper bound of the clamp in ScrollRows at
  // 0.
  return std::max(1, (CellCount() + cols - 1) / cols);
}

void RibbonGallery::ScrollRows(int delta) {
  const int row = std::clamp(m_firstRow + delta, 0, RowCount() - 1);
  if (row == m_firstRow) return;
  m_firstRow = row;
  Changed(false);
}

bool RibbonGallery::IsLargeInPanel() const { return !m_buttonMode || AlwaysLarge(); }

QSize RibbonGallery::SizeInPanel(const RibbonMetrics& m, bool large) const {
  if (m_buttonMode) {
    QSize s = RibbonElement::SizeInPanel(m, large);
    // Its palette opens from an arrow the base size does not count.
    if (!large) {
      s.rwidth() += m.arrowWidth + 2;
    } else {
      const QStringList lines = LargeTextLines(DisplayText(), m.fm, true);
      for (int i = 0; i < lines.size(); ++i) {
        const int lw = m.TextWidth(lines[i]) + (i == lines.size() - 1 ? m.arrowWidth + 2 : 0);
        s.setWidth(std::max(s.width(), lw + 2 * m.padding));
      }
    }
    return s;
  }
  const QSize cell = m_cellSize * m.scale;
  const int cols = std::max(1, m_ribbonColumns);
  // Each cell has 2 pixels around its picture, and 4 more leave a margin at both ends of the row.
  // At scale 1, three columns of 48 take 3 * 52 + 4 = 160, plus the strip.
  return {cols * (cell.width() + 4) + 4 + m.ScaledPx(15), m.contentHeight};
}

QRect RibbonGallery::RibbonCellRect(int index) const {
  if (m_buttonMode || index < 0 || index >= CellCount()) return {};
  const int cols = std::max(1, m_ribbonColumns);
  // Only the row scrolled to has places: with 3 columns and m_firstRow 1, cells 3 to 5 get
  // rectangles.
  if (index / cols != m_firstRow) return {};
  const QSize cell = m_cellSize * GalleryScale(Bar()) + QSize(4, 4);
  const int col = index % cols;
  return QRect(2 + col * cell.width(), (Rect().height() - cell.height()) / 2, cell.width(), cell.height());
}

QRect RibbonGallery::ScrollButtonRect(int which) const {
  if (m_buttonMode) return {};
  const int strip = GalleryStripWidth(Bar());
  const int h = Rect().height() - 2;
  const int third = h / 3;
  const int top = 1 + which * third;
  // The last button takes the remainder of the division: a height of 64 splits into 21, 21 and 22.
  return QRect(Rect().width() - strip, top, strip - 1, which == 2 ? h - 2 * third : third);
}

int RibbonGallery::CellAt(const QPoint& pos) const {
  if (m_buttonMode) return -1;
  const int cols = std::max(1, m_ribbonColumns);
  for (int i = m_firstRow * cols; i < std::min(CellCount(), (m_firstRow + 1) * cols); ++i)
    if (RibbonCellRect(i).contains(pos)) return i;
  return -1;
}

// In button mode the whole face opens the palette, so there is no separate arrow part.
QRect RibbonGallery::ArrowRect() const { return m_buttonMode ? QRect() : ScrollButtonRect(2); }

RibbonHitPart RibbonGallery::HitTest(const QPoint& pos) const {
  if (!QRect(QPoint(0, 0), Rect().size()).contains(pos)) return RibbonHitPart::None;
  if (m_buttonMode) return RibbonHitPart::Face;
  if (ScrollButtonRect(0).contains(pos)) return RibbonHitPart::ScrollUp;
  if (ScrollButtonRect(1).contains(pos)) return RibbonHitPart::ScrollDown;
  if (ScrollButtonRect(2).contains(pos)) return RibbonHitPart::More;
  return CellAt(pos) >= 0 ? RibbonHitPart::Cell : RibbonHitPart::None;
}

void RibbonGallery::Activate(RibbonBar& bar, RibbonHitPart part, const QPoint& popupAt) {
  // Any part other than the two scroll buttons, a cell included, falls through to the palette.
  if (part == RibbonHitPart::ScrollUp || part == RibbonHitPart::ScrollDown) {
    ScrollRows(part == RibbonHitPart::ScrollUp ? -1 : 1);
    return;
  }
  // A click on the gallery opens its palette; it never sends the command
  // by itself: a cell does.
  bar.OpenPopup(*this, popupAt);
}

void RibbonGallery::OnCellClicked(RibbonBar& bar, int index) {
  if (index < 0 || index >= CellCount()) return;
  // The selection must be set before Execute, because the command's handler reads it. m_lastChosen
  // is written only here, so a SelectItem call from the program leaves it alone.
  SelectItem(index);
  m_lastChosen = index;
  bar.Execute(*this);
}

void RibbonGallery::PaintCell(QPainter& p, int index, const QRect& r, bool hot, bool selected) const {
  const QImage& image = CellImage(index);
  if (hot || selected) {
    p.save();
    p.setPen(hot ? QColor(242, 148, 54) : QColor(194, 134, 57));
    p.setBrush(hot ? QColor(255, 236, 181) : QColor(252, 216, 143));
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
  }
  if (image.isNull()) return;
  // Fits the picture inside a margin of 2 pixels without distorting it: a 32 x 16 image in a 52 x
  // 52 cell becomes 48 x 24, then is centred.
  const QSize target = image.size().scaled(r.size() - QSize(4, 4), Qt::KeepAspectRatio);
  const QRect at(r.left() + (r.width() - target.width()) / 2, r.top() + (r.height() - target.height()) / 2,
                 target.width(), target.height());
  p.drawImage(at, image);
}

void RibbonGallery::Paint(QPainter& p, const RibbonPaint& paint) const {
  const QRect r(QPoint(0, 0), Rect().size());
  const RibbonMetrics& m = paint.m;
  const bool enabled = IsEnabled();
  if (m_buttonMode) {
    const bool hot = paint.hot && enabled;
    if (hot || paint.popupOpen) paint.look.DrawElementFrame(p, r, hot, paint.popupOpen, false, paint.palette);
    const QString text = DisplayText();
    const QIcon icon = paint.Icon(IconName());
    // The panel layout gives small elements exactly rowHeight, so a taller rectangle means the
    // large face.
    if (r.height() > m.rowHeight + 2) {
      paint.look.DrawLargeFace(p, m, r, icon, text, true, enabled, paint.palette);
    } else {
      int x = m.padding;
      if (HasIcon()) {
        RibbonLook::DrawIcon(p, icon, QRect(x, (r.height() - m.smallIcon) / 2, m.smallIcon, m.smallIcon), enabled);
        x += m.smallIcon + 4;
      }
      paint.look.DrawText(p, QRect(x, 0, r.width() - x - m.arrowWidth - 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          text, enabled, paint.palette);
      paint.look.DrawArrow(p, QRect(r.width() - m.arrowWidth - 2, 0, m.arrowWidth, r.height()), enabled, paint.palette);
    }
    return;
  }
  const int strip = GalleryStripWidth(Bar());
  paint.look.DrawGalleryFrame(p, r.adjusted(0, 0, -strip, 0), paint.palette);
  const int cols = std::max(1, m_ribbonColumns);
  if (!enabled) p.setOpacity(0.45);
  for (int i = m_firstRow * cols; i < std::min(CellCount(), (m_firstRow + 1) * cols); ++i)
    PaintCell(p, i, RibbonCellRect(i), paint.hot && enabled && paint.hotCell == i, i == m_selected);
  // Ends the dimming of the cells before the strip is drawn; its buttons show their own state
  // through the colour of their marks.
  p.setOpacity(1.0);
  for (int which = 0; which < 3; ++which) {
    const QRect b = ScrollButtonRect(which);
    // Up needs a row before and down a row after: with 3 rows and m_firstRow 2, down is drawn as
    // unusable. The palette button depends on the gallery being enabled alone.
    const bool usable = enabled && (which == 2 || (which == 0 ? m_firstRow > 0 : m_firstRow + 1 < RowCount()));
    const bool hot = paint.hot && usable &&
                     paint.hotPart == (which == 0 ? RibbonHitPart::ScrollUp
                                                  : which == 1 ? RibbonHitPart::ScrollDown : RibbonHitPart::More);
    paint.look.DrawElementFrame(p, b, hot, false, false, paint.palette);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(b).center();
    QPainterPath tri;
    if (which == 0) {
      tri.moveTo(c.x() - 3, c.y() + 1.5);
      tri.lineTo(c.x() + 3, c.y() + 1.5);
      tri.lineTo(c.x(), c.y() - 1.5);
    } else {
      tri.moveTo(c.x() - 3, c.y() - 1.5 + (which == 2 ? 2 : 0));
      tri.lineTo(c.x() + 3, c.y() - 1.5 + (which == 2 ? 2 : 0));
      tri.lineTo(c.x(), c.y() + 1.5 + (which == 2 ? 2 : 0));
      if (which == 2) p.fillRect(QRectF(c.x() - 3, c.y() - 2.5, 6, 1), paint.look.TextColor(usable, paint.palette));
    }
    tri.closeSubpath();
    p.fillPath(tri, paint.look.TextColor(usable, paint.palette));
    p.restore();
  }
}

}  // namespace afx
