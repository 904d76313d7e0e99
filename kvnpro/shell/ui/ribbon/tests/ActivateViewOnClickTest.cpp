// A click anywhere on the program's ribbon first lets the frame make the
// chart view active, so that the command that follows reaches the chart
// even when a docking pane had the focus.
#include "kvnpro/shell/ui/ribbon/tests/RibbonTestSupport.h"

namespace kvn::test {
namespace {

class ActivateViewOnClick : public ProgramRibbonTest {};

TEST_F(ActivateViewOnClick, TheViewIsActivatedBeforeTheCommandOfAnyClick) {
  // What happened, in order: "view" for the activation, the id for a command.
  std::vector<std::string> order;
  bar->SetActivateViewOnClick([&order]() { order.push_back("view"); });
  afx::CCmdTarget probe;
  probe.Commands().OnCommand(13291, [&order](afx::CommandId) { order.push_back("13291"); });
  probe.Commands().OnUpdate(13291, [](afx::CCmdUI& ui) { ui.Enable(true); });
  extraTargets.push_back(&probe);
  ShowBar();

  // A tab of the strip.
  QTest::mouseClick(bar.get(), Qt::LeftButton, {}, bar->TabRect(3).center());
  ASSERT_EQ(bar->ActiveCategoryIndex(), 3);
  EXPECT_EQ(order, (std::vector<std::string>{"view"}));

  // An element of the panels: the activation comes first, then the command.
  bar->UpdateCommandElements(*router);
  const afx::RibbonElement* element = bar->Category(3)->FindById(13291);
  ASSERT_NE(element, nullptr);
  order.clear();
  QTest::mouseClick(bar->PanelArea(), Qt::LeftButton, {}, Middle(*element));
  EXPECT_EQ(order, (std::vector<std::string>{"view", "13291"}));

  // The right button activates the view too and runs nothing.
  order.clear();
  QTest::mouseClick(bar->PanelArea(), Qt::RightButton, {}, Middle(*element));
  EXPECT_EQ(order, (std::vector<std::string>{"view"}));

  // Without a way to the view, a click still works.
  bar->SetActivateViewOnClick({});
  order.clear();
  QTest::mouseClick(bar->PanelArea(), Qt::LeftButton, {}, Middle(*element));
  EXPECT_EQ(order, (std::vector<std::string>{"13291"}));
}

}  // namespace
}  // namespace kvn::test
