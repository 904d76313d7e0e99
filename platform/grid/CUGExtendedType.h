#pragma once
// The heading cell type: a plain heading that can draw a help marker, a
// "?" in a small box at its right, which the owner uses to offer help on
// the column; the base of the sort-arrow and paper-clip types. Pointer
// moves over its cells are passed on to the grid's own notification, so
// the grid sees moves over headings too.
#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

#include "platform/grid/CUGCellType.h"

namespace grid {

class CUGExtendedType : public CUGCellType {
 public:
  // The marker's box: 13 by 13 pixels, its right edge 4 pixels inside the
  // cell's, centred vertically.
  static QRect MarkerBox(const QRect& cellRect);

  std::string GetName() const override { return "Extended Heading"; }
  Kind GetKind() const override { return Kind::Heading; }

  void SetHelpMarker(bool on) { m_marker = on; }
  bool HasHelpMarker() const { return m_marker; }
  // How the marker's colour follows the text colour (unchanged when none
  // is set).
  void SetMarkerShade(std::function<QColor(const QColor&)> shade) { m_shade = std::move(shade); }

  void OnDraw(QPainter& p, QRect rect, int col, long row, CUGCell& cell, bool selected, bool current) override;
  bool OnMouseMove(int col, long row, const QPoint& point, Qt::MouseButtons buttons) override;

 protected:
  // The marker on a heading cell (row < 0) while the flag is set.
  void DrawHeadingDecoration(QPainter& p, const QRect& rect, long row, const CUGCell& cell);

 private:
  bool m_marker = false;
  std::function<QColor(const QColor&)> m_shade;
  std::optional<QFont> m_markerFont;
};

}  // namespace grid
