/*
 * Runs the callback, if one is set, before a click is handled.
 */
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"

namespace kvn::shell {

CKvnRibbonBar::CKvnRibbonBar(QWidget* parent) : afx::RibbonBar(parent) {}

void CKvnRibbonBar::OnBeforeClick() {
  if (m_activate) m_activate();
}

}  // namespace kvn::shell
