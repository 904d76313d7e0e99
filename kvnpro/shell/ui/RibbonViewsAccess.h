#pragma once
// The ribbon as the chart views reach it: its categories, and the menu
// buttons whose sub-items a view rebuilds (Auto Arrange, Sort By). The
// frame may put another ribbon in place: once the bar is gone every answer
// is empty.
#include <QPointer>

#include <memory>

#include "kvnpro/views/ViewHost.h"

#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"

namespace kvn::shell {

class RibbonViewsAccess final : public views::RibbonAccess {
 public:
  explicit RibbonViewsAccess(CKvnRibbonBar& bar);
  // The bar while it exists.
  CKvnRibbonBar* Bar() const { return m_bar.data(); }
  ~RibbonViewsAccess() override;
  bool IsMinimized() const override;
  int CategoryCount() const override;
  int ActiveCategory() const override;
  void SetActiveCategory(int index) override;
  // The answer stands for the element until the next call.
  views::RibbonMenuButton* FindMenuButton(afx::CommandId id) override;
  void RecalcLayout() override;

 private:
  class MenuButton;

  QPointer<CKvnRibbonBar> m_bar;
  std::unique_ptr<MenuButton> m_button;
};

}  // namespace kvn::shell
