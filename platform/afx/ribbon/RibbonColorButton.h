#pragma once
// A colour button: its face shows the current colour (a bar under its icon,
// or a swatch when it has no icon); its palette holds an automatic entry,
// groups of swatches and the button's sub-items. A split colour button's
// face sends its command with the current colour; otherwise a click opens
// the palette. Choosing a swatch makes it the current colour and sends the
// command. Derived classes hold other things than plain colours in their
// cells (fills) by overriding the cell hooks.
#include <QColor>

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/ribbon/RibbonElement.h"

class QWidget;

namespace afx {

class RibbonColorButton : public RibbonElement {
 public:
  struct Group {
    std::string label;  // empty: no heading
    int first;
    int count;
  };

  explicit RibbonColorButton(CommandId id = 0, std::string text = {}, std::string icon = {});

  // ---- palette ----
  void ClearColors();
  void AddColorGroup(std::string label, std::vector<QColor> colors);
  const std::vector<Group>& Groups() const { return m_groups; }
  virtual int CellCount() const { return static_cast<int>(m_colors.size()); }
  QColor CellColor(int index) const;
  // Swatches per row in the palette.
  int Columns() const { return m_columns; }
  void SetColumns(int columns) { m_columns = columns; }
  QSize SwatchSize() const { return m_swatch; }
  void SetSwatchSize(QSize size) { m_swatch = size; }
  // The entry above the swatches; an empty label: none.
  void SetAutomaticEntry(std::string label, QColor color, bool bordered);
  const std::string& AutomaticLabel() const { return m_autoLabel; }
  QColor AutomaticColor() const { return m_autoColor; }
  bool AutomaticBordered() const { return m_autoBorder; }
  // The entry below the swatches that opens the colour dialog; empty: none.
  const std::string& OtherColorsLabel() const { return m_otherLabel; }
  void SetOtherColorsLabel(std::string label) { m_otherLabel = std::move(label); }
  // The face without the colour bar under its icon.
  bool SimpleLook() const { return m_simple; }
  void SetSimpleLook(bool on) { m_simple = on; }

  // The current colour (invalid: none).
  QColor Color() const { return m_color; }
  void SetColor(const QColor& color);

  // ---- hooks ----
  virtual void PaintCell(QPainter& p, int index, const QRect& r, bool hot, bool checked) const;
  virtual bool IsCellChecked(int index) const;
  virtual bool IsAutomaticChecked() const { return !m_color.isValid(); }
  // The colour shown on the face, in r (the bar or swatch).
  virtual void PaintSwatch(QPainter& p, const QRect& r, bool enabled) const;
  virtual void OnCellHighlighted(int index);  // -1: none
  virtual void OnCellClicked(RibbonBar& bar, int index);
  virtual void OnAutomaticClicked(RibbonBar& bar);
  virtual void OnOtherColors(RibbonBar& bar);
  virtual QString CellToolTip(int index) const;
  int HighlightedCell() const { return m_highlighted; }

  // The colour dialog (tests put their own): the colour picked, or an
  // invalid colour when cancelled.
  using ColorDialog = std::function<QColor(const QColor& initial, QWidget* parent)>;
  static void SetColorDialog(ColorDialog dialog);
  static QColor PickColor(const QColor& initial, QWidget* parent);

  // ---- element ----
  QSize SizeInPanel(const RibbonMetrics& m, bool large) const override;
  void Paint(QPainter& p, const RibbonPaint& paint) const override;
  RibbonHitPart HitTest(const QPoint& pos) const override;
  QRect ArrowRect() const override;
  void Activate(RibbonBar& bar, RibbonHitPart part, const QPoint& popupAt) override;

 private:
  std::vector<QColor> m_colors;
  std::vector<Group> m_groups;
  int m_columns = 5;
  QSize m_swatch{22, 22};
  std::string m_autoLabel;
  QColor m_autoColor;
  bool m_autoBorder = true;
  std::string m_otherLabel;
  bool m_simple = false;
  QColor m_color;
  int m_highlighted = -1;
};

}  // namespace afx
