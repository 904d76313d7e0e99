#pragma once
// The view of a bar timeline chart: its layout and drawing, the bar
// chart's arrangements (all events or by category; by ID, by date or
// compact) with the ribbon's Auto Arrange menu, and the caption position
// of the selected bars.
#include "kvnpro/views/CBaseChartView.h"

namespace kvn::views {

class CTimeLineView : public CBaseChartView {
 public:
  // The arrangements: 0 all events by ID, 1 all by date, 2 by category by
  // date, 3 by category by ID, 4 all compact, 5 by category compact; -1
  // none chosen in this view yet (it is not stored with the chart).
  enum Command : afx::CommandId {
    ID_ALL_BY_ID = 15313,
    ID_ALL_BY_DATE = 13006,
    ID_ALL_COMPACT = 13004,
    ID_CATEGORY_BY_ID = 15314,
    ID_CATEGORY_BY_DATE = 13007,
    ID_CATEGORY_COMPACT = 13005,
    ID_CAPTION_AUTOMATIC = 13357,
    ID_CAPTION_INSIDE = 13358,
    ID_CAPTION_LEFT = 13359,
    ID_CAPTION_RIGHT = 13360,
  };

  explicit CTimeLineView(QWidget* parent = nullptr);

  CReportEngine* GetChart() override;
  void RebuildChart(bool force) override;

  int ArrangementMode() const { return m_arrangement; }
  // An arrangement (positioning, interspersed) as one undo step.
  void Arrange(int positioning, bool interspersed);
  // Every bar placed automatically again.
  void Rearrange();
  void AutoArrange();
  // The caption position of the selected bars, one undo step.
  void SetCaptionPosition(int position);

  // The Auto Arrange button's menu as the update handler builds it.
  void UpdateAutoArrangeMenu(afx::CCmdUI& ui);

 private:
  void InstallCommands();
  int m_arrangement = -1;
};

}  // namespace kvn::views
