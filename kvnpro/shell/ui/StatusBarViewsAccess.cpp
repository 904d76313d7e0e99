#include "kvnpro/shell/ui/StatusBarViewsAccess.h"

#include "kvnpro/shell/ui/statusbar/CKVNRibbonSlider.h"
#include "kvnpro/shell/ui/statusbar/CKvnStatusBar.h"

namespace kvn::shell {

void StatusBarViewsAccess::SetText(afx::CommandId id, const std::string& text) {
  SetStatusBarElementText(&m_bar, id, text);
}

std::string StatusBarViewsAccess::Text(afx::CommandId id) const { return m_bar.ElementText(id).toStdString(); }

void StatusBarViewsAccess::SetZoomSliderPosition(int position) {
  // SetPosition does not tell: the view's own zoom never comes back as a
  // slider command.
  if (CKVNRibbonSlider* slider = m_bar.Slider()) slider->SetPosition(position);
}

int StatusBarViewsAccess::ZoomSliderPosition() const {
  const CKVNRibbonSlider* slider = m_bar.Slider();
  return slider ? slider->Position() : 0;
}

void StatusBarViewsAccess::SetRangeIcon(bool shown) { SetStatusBarPaneIcon(&m_bar, shown); }

}  // namespace kvn::shell
