#pragma once
// The tip the chart views show over an event and the help bubbles of the
// event grid: a delayed balloon in the tip's light yellow and dark grey,
// its text a point larger than the menu font, a second text (a chart
// tip's heading) in bold a point larger again.
#include "kvnpro/views/balloons/CTipWindow.h"

namespace kvn::views {

class CChartTipWindow : public CTipWindow {
  Q_OBJECT

 public:
  bool Create(QWidget* owner, int id) override;

  const QFont& MediumFont() const { return m_mediumFont; }
  const QFont& LargeFont() const { return m_largeFont; }
  const QFont& LargeBoldFont() const { return m_largeBoldFont; }

 private:
  void CreateFonts();

  bool m_fontsMade = false;
  QFont m_mediumFont;
  QFont m_largeFont;
  QFont m_largeBoldFont;
};

}  // namespace kvn::views
