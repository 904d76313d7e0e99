#pragma once
// The status bar as the chart views reach it: texts by element id, the
// zoom slider's position and the icon of a user date range. The views set
// what they show; nothing here sends a command back.
#include <string>

#include "kvnpro/views/ViewHost.h"

namespace kvn::shell {

class CKvnStatusBar;

class StatusBarViewsAccess final : public views::StatusBarAccess {
 public:
  explicit StatusBarViewsAccess(CKvnStatusBar& bar) : m_bar(bar) {}
  void SetText(afx::CommandId id, const std::string& text) override;
  std::string Text(afx::CommandId id) const override;
  void SetZoomSliderPosition(int position) override;
  int ZoomSliderPosition() const override;
  void SetRangeIcon(bool shown) override;

 private:
  CKvnStatusBar& m_bar;
};

}  // namespace kvn::shell
