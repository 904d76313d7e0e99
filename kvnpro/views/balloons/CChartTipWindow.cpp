/*
 * Gives the base tip its fonts and colours once the base class has created it. The fonts are made
 * first, then handed over, and the balloon is measured last because its size depends on them.
 */
#include "kvnpro/views/balloons/CChartTipWindow.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <cmath>

namespace kvn::views {

bool CChartTipWindow::Create(QWidget* owner, int id) {
  if (!CTipWindow::Create(owner, id)) return false;
  CreateFonts();
  SetTextFont(m_largeFont);
  SetSecondTextFont(m_largeBoldFont);
  SetLabelFont(m_mediumFont);
  SetBackgroundColour(QColor(255, 255, 240));
  SetBorderColour(QColor(60, 60, 60));
  SetTextColour(QColor(60, 60, 60));
  Measure();
  return true;
}

void CChartTipWindow::CreateFonts() {
  if (m_fontsMade) return;
  m_fontsMade = true;
  // The menu font in whole points; a font given in pixels is converted at
  // the screen's resolution.
  const QFont base = QApplication::font("QMenu");
  double points = base.pointSizeF();
  if (points <= 0 && base.pixelSize() > 0) points = base.pixelSize() * 72.0 / logicalDpiY();
  // A menu font of 16 pixels at 96 dpi is 12 points, which makes the medium font 13 and the large
  // one 14.
  const int p = std::max(1, static_cast<int>(std::lround(points)));
  m_mediumFont = base;
  m_mediumFont.setPointSize(p + 1);
  m_largeFont = base;
  m_largeFont.setPointSize(m_mediumFont.pointSize() + 1);
  m_largeBoldFont = m_largeFont;
  m_largeBoldFont.setWeight(QFont::Bold);
}

}  // namespace kvn::views
