#pragma once
// The ribbon as the chart views reach it: its categories, and the menu
// buttons whose sub-items a view rebuilds (Auto Arrange, Sort By).
#include <memory>

#include "kvnpro/views/ViewHost.h"

namespace afx {
class RibbonBar;
class RibbonElement;
}  // namespace afx

namespace kvn::shell {

class RibbonViewsAccess final : public views::RibbonAccess {
 public:
  explicit RibbonViewsAccess(afx::RibbonBar& bar);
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

  afx::RibbonBar& m_bar;
  std::unique_ptr<MenuButton> m_button;
};

}  // namespace kvn::shell
