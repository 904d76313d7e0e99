#pragma once
// The program's colour buttons: each cell of the palette is a fill style (a
// solid colour or a gradient) rather than a plain colour, and the button
// stands for its chosen fill, which the command handlers read. Choosing a
// fill in one button gives it to every button of the same command id, in
// every tab. "More Colors" opens the colour dialog for the button whose
// menu it stands in.
#include <string>
#include <vector>

#include "kvnlib/styles/CFillStyle.h"
#include "platform/afx/ribbon/RibbonColorButton.h"

namespace kvn::shell {

class CKvnRibbonColorButton : public afx::RibbonColorButton {
 public:
  // An empty button (no fills, no palette).
  CKvnRibbonColorButton() = default;
  CKvnRibbonColorButton(afx::CommandId id, std::string text, std::string icon = {});
  // A simple-look button without icons whose chosen and highlighted fills
  // are the fill given (a category's entry).
  CKvnRibbonColorButton(afx::CommandId id, std::string text, const CFillStyle& fill);

  const CFillStyle& GetChosenFill() const { return m_chosen; }
  // Sets the chosen fill here and in every other button of the same id.
  void SetChosenFill(const CFillStyle& fill);
  const CFillStyle& GetHighlightedFill() const { return m_highlighted; }
  // The fill of a cell; an empty fill outside the palette.
  CFillStyle GetFill(int index) const;
  const std::vector<CFillStyle>& Fills() const { return m_fills; }
  void ClearPalette();
  // Appends a group of fills (nothing for none); the first group after a
  // clear starts a new palette.
  void AddFillGroup(const std::vector<CFillStyle>& fills, const std::string& label);
  // The label of the entry that opens the colour dialog (empty: none).
  void SetMoreColorsLabel(std::string label) { m_moreLabel = std::move(label); }
  const std::string& MoreColorsLabel() const { return m_moreLabel; }
  bool PaletteOpen() const { return m_paletteOpen; }

  // Paints a fill into the rectangle: a solid fill (or any fill while
  // disabled) as its first colour, a gradient from its two colours and its
  // direction; other kinds paint nothing.
  static void DrawFill(QPainter& p, const CFillStyle& fill, const QRect& r, bool enabled = true);

  // ---- the palette's hooks ----
  int CellCount() const override { return static_cast<int>(m_fills.size()); }
  void PaintCell(QPainter& p, int index, const QRect& r, bool hot, bool checked) const override;
  bool IsCellChecked(int index) const override;
  bool IsAutomaticChecked() const override;
  void PaintSwatch(QPainter& p, const QRect& r, bool enabled) const override;
  void OnCellHighlighted(int index) override;
  void OnCellClicked(afx::RibbonBar& bar, int index) override;
  void OnAutomaticClicked(afx::RibbonBar& bar) override;
  QString CellToolTip(int index) const override;
  void OnShowPopupMenu() override;
  void OnMenuClosed() override { m_paletteOpen = false; }
  void Activate(afx::RibbonBar& bar, afx::RibbonHitPart part, const QPoint& popupAt) override;

  // The colour dialog for this button ("More Colors"): on OK the picked
  // colour becomes the chosen fill and the command is sent.
  void PickMoreColors(afx::RibbonBar& bar);

 private:
  CFillStyle m_chosen;
  CFillStyle m_highlighted;
  std::vector<CFillStyle> m_fills;
  bool m_paletteOpen = false;
  bool m_groupsAdded = false;
  std::string m_moreLabel;
};

// The "More Colors" entry of a colour button's menu. It finds its button by
// the button's command id when chosen: the button whose menu is open, else
// the first of that id in the active tab.
class CKvnRibbonColorMenuButton : public afx::RibbonButton {
 public:
  // kind 2 draws the colour dialog's icon.
  CKvnRibbonColorMenuButton(int kind, afx::CommandId ownerId, std::string text);
  int MenuKind() const { return m_kind; }
  afx::CommandId OwnerId() const { return m_owner; }
  bool RunsWithoutCommand() const override { return true; }
  void Activate(afx::RibbonBar& bar, afx::RibbonHitPart part, const QPoint& popupAt) override;

 private:
  int m_kind;
  afx::CommandId m_owner;
};

}  // namespace kvn::shell
