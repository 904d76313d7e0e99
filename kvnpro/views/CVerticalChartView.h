#pragma once
// The view of a vertical chart: the flag view's arrangement with the
// event order (oldest or newest first) and the ribbon menu of both orders;
// the timescale commands a vertical chart does not have are disabled.
#include "kvnpro/views/CFlagChartView.h"

namespace kvn::views {

class CVerticalChartView : public CFlagChartView {
 public:
  explicit CVerticalChartView(QWidget* parent = nullptr);

  CReportEngine* GetChart() override;
  void AutoArrange() override;
  void UpdateAutoArrangeMenu(afx::CCmdUI& ui) override;
  void OnFlagSizeCommand(afx::CommandId id) override;
  void OnUpdateFlagSize(afx::CCmdUI& ui) override;
  void OnUpdateShowDuration(afx::CCmdUI& ui) override { ui.Enable(false); }

 private:
  void InstallCommands();
};

}  // namespace kvn::views
