/*
 * Keeps a list of fills beside the base button's palette of plain colours, with a cell's index
 * serving as the index into that list. A choice made by a cell, by the automatic entry or in the
 * colour dialog goes through SetChosenFill, which passes it to the other buttons of the same
 * command, and only then is the command executed, so that its handler reads the new fill. The menu
 * is put in order each time it is shown. Painting goes through DrawFill, so cells and swatch show
 * gradients that the base's single colours cannot hold.
 */
#include "kvnpro/shell/ui/ribbon/CKvnRibbonColorButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

#include "kvnlib/styles/CGradient.h"
#include "platform/afx/ribbon/RibbonBar.h"
#include "platform/afx/ribbon/RibbonCategory.h"
#include "platform/gdiplus/CRect.h"

namespace kvn::shell {

namespace {

// Red is in the lowest byte: 0x5CB4F6 gives red 246, green 180 and blue 92. "No colour" is tested
// first and becomes an invalid QColor, as its bits would otherwise be read as a real colour.
QColor FillQColor(std::uint32_t rgb) {
  if (rgb == CFillStyle::kNoColor) return {};
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

const QColor kSwatchFrame(197, 197, 197);

}  // namespace

CKvnRibbonColorButton::CKvnRibbonColorButton(afx::CommandId id, std::string text, std::string icon)
    : afx::RibbonColorButton(id, std::move(text), std::move(icon)) {}

// The fill is set directly and not by SetChosenFill, so no other button changes and the base's
// colour stays invalid.
CKvnRibbonColorButton::CKvnRibbonColorButton(afx::CommandId id, std::string text, const CFillStyle& fill)
    : afx::RibbonColorButton(id, std::move(text)), m_chosen(fill), m_highlighted(fill) {
  SetSimpleLook(true);
  SetColor(QColor());
}

void CKvnRibbonColorButton::SetChosenFill(const CFillStyle& fill) {
  if (fill == m_chosen) return;
  // This must come before the loop. Each twin calls SetChosenFill in turn and reaches this button
  // again, and the comparison above ends that recursion only because the fill is already stored.
  m_chosen = fill;
  // Every button of the same command shows the same choice.
  if (afx::RibbonBar* bar = Bar())
    for (afx::RibbonElement* twin : bar->FindAllById(Id()))
      if (twin != this)
        if (auto* other = dynamic_cast<CKvnRibbonColorButton*>(twin)) other->SetChosenFill(fill);
  SetColor(QColor());
  SetColor(FillQColor(fill.GetKind() == CFillStyle::NONE ? CFillStyle::kNoColor : fill.GetColor1()));
  Changed(false);
}

CFillStyle CKvnRibbonColorButton::GetFill(int index) const {
  if (index < 0 || index >= static_cast<int>(m_fills.size())) return CFillStyle();
  return m_fills[index];
}

// Both lists are emptied together, as a cell's index must mean the same in each. The chosen fill
// is kept.
void CKvnRibbonColorButton::ClearPalette() {
  m_fills.clear();
  m_groupsAdded = false;
  ClearColors();
}

void CKvnRibbonColorButton::AddFillGroup(const std::vector<CFillStyle>& fills, const std::string& label) {
  // An empty group returns before the flag is set, so it neither clears the old palette nor starts
  // a new one.
  if (fills.empty()) return;
  if (!m_groupsAdded) {
    m_fills.clear();
    ClearColors();
    m_groupsAdded = true;
  }
  std::vector<QColor> colors;
  for (const CFillStyle& f : fills) {
    // Indices run on across groups: after a group of three, the first cell of the next one is
    // index 3.
    m_fills.push_back(f);
    colors.push_back(FillQColor(f.GetColor1()));
  }
  AddColorGroup(label, std::move(colors));
}

void CKvnRibbonColorButton::DrawFill(QPainter& p, const CFillStyle& fill, const QRect& r, bool enabled) {
  if (r.isEmpty()) return;
  // Tested before the kind, so while disabled even an empty fill paints grey.
  if (!enabled) {
    p.fillRect(r, QColor(200, 200, 200));
    return;
  }
  if (fill.GetKind() == CFillStyle::SOLID) {
    const QColor c = FillQColor(fill.GetColor1());
    if (c.isValid()) p.fillRect(r, c);
    return;
  }
  if (fill.GetKind() != CFillStyle::GRADIENT) return;
  // The gradient the chart objects draw: its points from the same rule.
  CGradient g;
  // The gradient is built for a rectangle at (0, 0), so its points are relative and are moved to r
  // below.
  g.Build(CRect(0, 0, r.width(), r.height()), fill.GetColor1(), fill.GetColor2(), fill.GetGradientDirection());
  const QColor from = FillQColor(g.GetStartColor()), to = FillQColor(g.GetEndColor());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The extra half moves the points to pixel centres, which Qt places at half coordinates.
  const QPointF origin = QPointF(r.topLeft()) + QPointF(0.5, 0.5);
  if (g.IsRadial()) {
    const QPointF centre = origin + QPointF(g.GetStartPoint().x, g.GetStartPoint().y);
    // Half the diagonal reaches the corners from the middle: a 30 by 40 rectangle gives hypot(15,
    // 20) = 25.
    QRadialGradient radial(centre, std::hypot(r.width() / 2.0, r.height() / 2.0));
    radial.setColorAt(0, from);
    radial.setColorAt(1, to);
    p.fillRect(r, radial);
  } else {
    QLinearGradient linear(origin + QPointF(g.GetStartPoint().x, g.GetStartPoint().y),
                           origin + QPointF(g.GetEndPoint().x, g.GetEndPoint().y));
    linear.setColorAt(0, from);
    linear.setColorAt(1, to);
    p.fillRect(r, linear);
  }
  p.restore();
}

void CKvnRibbonColorButton::PaintCell(QPainter& p, int index, const QRect& r, bool hot, bool checked) const {
  p.save();
  // The palette box: a warm frame when hot, a dark one when checked.
  p.setPen(hot ? QColor(242, 148, 54) : checked ? QColor(80, 80, 80) : kSwatchFrame);
  // A one pixel pen draws the right and bottom lines just outside the given rectangle, hence the
  // -1.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.restore();
  // A hot or checked cell keeps a one pixel gap between frame and fill: in a cell 20 wide the fill
  // is 16 wide instead of 18.
  const int in = hot || checked ? 2 : 1;
  DrawFill(p, GetFill(index), r.adjusted(in, in, -in, -in));
}

bool CKvnRibbonColorButton::IsCellChecked(int index) const {
  // Without the test of the kind, an index outside the palette, whose fill is empty, would match
  // an empty choice.
  return m_chosen.GetKind() != CFillStyle::NONE && GetFill(index) == m_chosen;
}

bool CKvnRibbonColorButton::IsAutomaticChecked() const { return m_chosen.GetKind() == CFillStyle::NONE; }

void CKvnRibbonColorButton::PaintSwatch(QPainter& p, const QRect& r, bool enabled) const {
  if (m_chosen.GetKind() != CFillStyle::SOLID && m_chosen.GetKind() != CFillStyle::GRADIENT) return;
  if (m_chosen.GetColor1() == CFillStyle::kNoColor) return;
  // With an icon the fill takes all of r and has no frame. Without one, a 20 by 20 rectangle gives
  // an 18 by 18 swatch whose outer pixels the frame then covers.
  if (HasIcon()) {
    DrawFill(p, m_chosen, r, enabled);
    return;
  }
  QRect swatch = r.adjusted(1, 1, -1, -1);
  if (Rect().width() % 2 == 0) swatch.translate(1, 0);
  DrawFill(p, m_chosen, swatch, enabled);
  p.save();
  p.setPen(kSwatchFrame);
  p.drawRect(swatch.adjusted(0, 0, -1, -1));
  p.restore();
}

void CKvnRibbonColorButton::OnCellHighlighted(int index) {
  afx::RibbonColorButton::OnCellHighlighted(index);
  m_highlighted = GetFill(index);
}

void CKvnRibbonColorButton::OnCellClicked(afx::RibbonBar& bar, int index) {
  if (index < 0 || index >= CellCount()) return;
  const CFillStyle fill = GetFill(index);
  // A cell without a fill leaves the choice as it was, but the command is still sent, as it is
  // when the same fill is chosen again.
  if (fill.GetKind() != CFillStyle::NONE) SetChosenFill(fill);
  m_paletteOpen = false;
  bar.Execute(*this);
}

void CKvnRibbonColorButton::OnAutomaticClicked(afx::RibbonBar& bar) {
  SetChosenFill(CFillStyle());
  m_paletteOpen = false;
  bar.Execute(*this);
}

QString CKvnRibbonColorButton::CellToolTip(int index) const {
  // Cells with a fill speak for themselves.
  return GetFill(index).GetKind() == CFillStyle::NONE ? afx::RibbonColorButton::CellToolTip(index) : QString();
}

void CKvnRibbonColorButton::OnShowPopupMenu() {
  m_paletteOpen = true;
  m_highlighted = CFillStyle();
  // Removes the entry left by an earlier opening, so that entries don't pile up; going backwards
  // keeps the indices still to be visited valid.
  for (int i = static_cast<int>(SubItems().size()) - 1; i >= 0; --i)
    if (dynamic_cast<const CKvnRibbonColorMenuButton*>(SubItems()[i].get())) RemoveSubItem(i);
  // Runs at every opening until a group is added, because the flag stays false here.
  if (!m_groupsAdded) {
    // One unnamed group of all the fills.
    ClearColors();
    std::vector<QColor> colors;
    for (const CFillStyle& f : m_fills) colors.push_back(FillQColor(f.GetColor1()));
    if (!colors.empty()) AddColorGroup({}, std::move(colors));
  }
  if (!m_moreLabel.empty()) AddSubItem(std::make_unique<CKvnRibbonColorMenuButton>(2, Id(), m_moreLabel), 0);
}

void CKvnRibbonColorButton::Activate(afx::RibbonBar& bar, afx::RibbonHitPart part, const QPoint& popupAt) {
  // A click on the face applies the present fill again without opening the palette.
  if (part == afx::RibbonHitPart::Face && DefaultCommand()) {
    m_paletteOpen = false;
    bar.Execute(*this);
    return;
  }
  bar.OpenPopup(*this, popupAt);
}

void CKvnRibbonColorButton::PickMoreColors(afx::RibbonBar& bar) {
  m_paletteOpen = false;
  bar.CloseMenus();
  const QColor initial = FillQColor(m_chosen.GetColor1());
  const QColor picked = PickColor(initial.isValid() ? initial : QColor(Qt::black), &bar);
  // Cancelling gives an invalid colour: the choice stays and no command is sent.
  if (!picked.isValid()) return;
  // Packs the bytes in the order FillQColor reads them, red lowest.
  SetChosenFill(CFillStyle(static_cast<unsigned long>(picked.red() | (picked.green() << 8) | (picked.blue() << 16))));
  bar.Execute(*this);
}

// ---- "More Colors" ----

CKvnRibbonColorMenuButton::CKvnRibbonColorMenuButton(int kind, afx::CommandId ownerId, std::string text)
    : afx::RibbonButton(0, std::move(text), kind == 2 ? "kvn-color-dialog" : ""), m_kind(kind), m_owner(ownerId) {}

// Looks first at the parent, which counts only if its id matches, then in the active tab, then in
// the whole bar. If no colour button is found, the click does nothing.
void CKvnRibbonColorMenuButton::Activate(afx::RibbonBar& bar, afx::RibbonHitPart, const QPoint&) {
  // The button is found again by its id, never kept: a menu may outlive it.
  CKvnRibbonColorButton* owner = dynamic_cast<CKvnRibbonColorButton*>(Parent());
  if (!owner || owner->Id() != m_owner) {
    owner = nullptr;
    if (afx::RibbonCategory* active = bar.ActiveCategory())
      owner = dynamic_cast<CKvnRibbonColorButton*>(active->FindById(m_owner));
  }
  if (!owner)
    for (afx::RibbonElement* e : bar.FindAllById(m_owner))
      if ((owner = dynamic_cast<CKvnRibbonColorButton*>(e))) break;
  if (owner) owner->PickMoreColors(bar);
}

}  // namespace kvn::shell
