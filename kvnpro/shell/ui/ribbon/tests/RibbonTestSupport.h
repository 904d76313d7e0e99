#pragma once
// What the ribbon tests share: the fixed Qt application with the program's
// look, the core library's fixture (the galleries draw with the chart
// objects), and the program's ribbon loaded from its table, 1280 pixels
// wide, sending its commands to targets the test sets up.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kvnpro/shell/ui/look/CKVNVisualManager.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/RibbonContentHelper.h"
#include "kvnpro/shell/ui/ribbon/RibbonIcons.h"
#include "kvnpro/shell/ui/ribbon/RibbonLoader.h"
#include "platform/afx/CommandRouting.h"
#include "platform/afx/ribbon/RibbonPanelArea.h"
#include "testsupport/LibraryFixture.h"
#include "testsupport/qt/QtTestApp.h"

namespace kvn::test {

// Takes every command and decides every element enabled, recording what
// ran (with the element that sent it, when it came from the ribbon).
class TakeAllTarget : public afx::CCmdTarget {
 public:
  explicit TakeAllTarget(afx::RibbonBar* bar = nullptr) : m_bar(bar) {
    Commands().OnCommandRange(1, 0xFFFFFFFFu, [this](afx::CommandId id) {
      ran.push_back(id);
      invoked.push_back(m_bar ? m_bar->InvokedElement() : nullptr);
    });
    Commands().OnUpdateRange(1, 0xFFFFFFFFu, [this](afx::CCmdUI& ui) {
      ui.Enable(!disabled.count(ui.Id()));
      if (checked.count(ui.Id())) ui.SetCheck(1);
    });
  }
  std::vector<afx::CommandId> ran;
  std::vector<afx::RibbonElement*> invoked;
  std::set<afx::CommandId> disabled;
  std::set<afx::CommandId> checked;

 private:
  afx::RibbonBar* m_bar;
};

class ProgramRibbonTest : public LibraryFixture {
 public:
  static void SetUpTestSuite() {
    QtTestApp();
    static auto* look = new kvn::shell::CKVNVisualManager();
    if (QApplication::style() != look) {
      QApplication::setStyle(look);
      QApplication::setPalette(look->standardPalette());
    }
    kvn::shell::UseRibbonIconTheme();
  }

 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    bar = std::make_unique<kvn::shell::CKvnRibbonBar>();
    const kvn::shell::RibbonLoadResult loaded = kvn::shell::LoadRibbon(*bar, kvn::shell::RibbonRows());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    bar->SetIconSource(&kvn::shell::RibbonIcon);
    target = std::make_unique<TakeAllTarget>(bar.get());
    router = std::make_unique<afx::CommandRouter>([this](std::vector<afx::CCmdTarget*>& chain) {
      for (afx::CCmdTarget* t : extraTargets) chain.push_back(t);
      if (takeAll) chain.push_back(target.get());
    });
    bar->SetRouter(router.get());
    bar->resize(1280, bar->sizeHint().height());
  }
  void TearDown() override {
    if (bar) bar->CloseMenus();
    bar.reset();
    LibraryFixture::TearDown();
  }

  // Shows the bar and runs an update pass.
  void ShowBar() {
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    bar->UpdateCommandElements(*router);
  }
  // Makes a category active, showing its context first when it has one.
  void Activate(int index) {
    afx::RibbonCategory* c = bar->Category(index);
    ASSERT_NE(c, nullptr);
    if (c->ContextId()) bar->ShowContext(c->ContextId(), true);
    ASSERT_TRUE(bar->SetActiveCategory(index));
    bar->UpdateCommandElements(*router);
  }
  // A point in the element's middle, in the panel area's coordinates.
  QPoint Middle(const afx::RibbonElement& e) const { return e.Rect().center(); }
  // The ribbon's open menu (or the popup the ribbon opened last).
  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  static QAction* MenuEntry(QMenu* menu, afx::CommandId id) {
    return menu ? menu->findChild<QAction*>(QString::number(id)) : nullptr;
  }
  static std::string Golden(const std::string& name) {
    return std::string(KVN_TEST_DATA_DIR) + "/goldens/" + name + ".png";
  }

  std::unique_ptr<kvn::shell::CKvnRibbonBar> bar;
  std::unique_ptr<TakeAllTarget> target;
  std::unique_ptr<afx::CommandRouter> router;
  std::vector<afx::CCmdTarget*> extraTargets;
  bool takeAll = true;
};

}  // namespace kvn::test
