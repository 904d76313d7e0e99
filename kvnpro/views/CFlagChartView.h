#pragma once
// The view of a flag chart (and, through CVerticalChartView, of a vertical
// chart): its layout and drawing, the flag-size arrangement with the
// ribbon's Auto Arrange menu, the end-date connector switch and the
// connector galleries.
//
// A rebuild tells no other view: every view follows the model's notices,
// so two views of one document never rebuild each other.
#include "kvnpro/views/CBaseChartView.h"

namespace kvn::views {

class CFlagChartView : public CBaseChartView {
 public:
  explicit CFlagChartView(QWidget* parent = nullptr);

  CReportEngine* GetChart() override;
  void RebuildChart(bool force) override;

  // -1 none chosen yet, 0 maintain flag sizes, 1 reset them; the vertical
  // view adds 2 maintain and 3 reset with the newest event first.
  int FlagSizeMode() const { return m_flagSizeMode; }
  // The mode applied to the chart as one undo step.
  void ApplyFlagSizeMode(int mode);
  virtual void AutoArrange();
  virtual void UpdateAutoArrangeMenu(afx::CCmdUI& ui);
  // The reset-flag-size choice of the last mode applied.
  bool ResetFlagSize() const { return m_resetFlagSize; }

  // The flag-size commands of the ribbon and their update (the vertical
  // view maps more of them).
  virtual void OnFlagSizeCommand(afx::CommandId id);
  virtual void OnUpdateFlagSize(afx::CCmdUI& ui);
  virtual void OnUpdateShowDuration(afx::CCmdUI& ui);

 protected:
  // The flag or vertical chart the view shows (null otherwise).
  class CGFlagChart* FlagEngine();

 private:
  void InstallCommands();
  int m_flagSizeMode = -1;
  bool m_resetFlagSize = false;
};

}  // namespace kvn::views
