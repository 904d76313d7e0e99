/*
 * Assembles the ribbon in order: the table is loaded first because the set-up steps work on its
 * elements, then the sources and the router are attached, the contents set up, the document link
 * made and the bar joined to the frame's update pass. RefreshDocumentMenus later finds that link
 * through the ribbon. ReleaseMainRibbon cuts the ties to the update pass and to the preview
 * source.
 */
#include "kvnpro/shell/ui/ribbon/MainRibbon.h"

#include <QScreen>

#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/ui/ribbon/CKvnRibbonBar.h"
#include "kvnpro/shell/ui/ribbon/CRibbonThemeButton.h"
#include "kvnpro/shell/ui/ribbon/RibbonContentHelper.h"
#include "kvnpro/shell/ui/ribbon/RibbonDocumentLink.h"
#include "kvnpro/shell/ui/ribbon/RibbonIcons.h"
#include "kvnpro/shell/ui/ribbon/RibbonLoader.h"
#include "kvnpro/shell/ui/ribbon/RibbonStrings.h"
#include "kvnpro/shell/ui/ribbon/RibbonTable.h"
#include "platform/afx/FrameWnd.h"

namespace kvn::shell {

CKvnRibbonBar* CreateMainRibbon(afx::CFrameWnd& frame, CVelmarDoc& doc, QObject* documentLifetime,
                                const MainRibbonSources& sources) {
  auto* bar = new CKvnRibbonBar(&frame);
  const double dpi = frame.screen() ? frame.screen()->logicalDotsPerInchX() : 96.0;
  if (!LoadRibbon(*bar, RibbonRows(), dpi).ok) {
    // The bar is already a child of the frame, so a failed load must delete it or it would stay
    // there half built.
    delete bar;
    return nullptr;
  }
  UseRibbonIconTheme();
  bar->SetIconSource(&RibbonIcon);
  bar->SetDescriptionSource(&RibbonCommandDescription);
  bar->SetRouter(&frame.Router());
  bar->SetRecentFileSource(sources.recentFileTexts);
  afx::CFrameWnd* owner = &frame;
  // The view that is active when a preview starts shows it (and ends it).
  CRibbonThemeButton::SetPreviewTargetSource([owner]() -> QObject* {
    return dynamic_cast<QObject*>(owner->GetActiveView());
  });
  RibbonSetUp setUp;
  // Without a settings path the defaults of RibbonSetUp stand.
  if (!sources.settingsIni.empty()) {
    setUp.eventsAreTasks = CAppOptions::ReadEventsAreTasks(sources.settingsIni);
    setUp.hideCheckForUpdates = CAppOptions::ReadHideCheckForUpdates(sources.settingsIni);
  }
  // No slide program takes charts on this system.
  setUp.slideProgramVersion = 0;
  // Version 0 makes this take ID_PUBLISH_PPT out of the panels and the quick access commands.
  RibbonContentHelper::SetUpRibbon(bar, setUp);
  new RibbonDocumentLink(*bar, doc, documentLifetime);
  // A command run from the ribbon, or a new tab, is followed by a pass.
  QObject::connect(bar, &afx::RibbonBar::ActiveCategoryChanged, &frame.Updates(), &afx::UpdatePass::Schedule);
  QObject::connect(bar, &afx::RibbonBar::CommandExecuted, &frame.Updates(), &afx::UpdatePass::Schedule);
  frame.Updates().AddClient(bar);
  return bar;
}

void RefreshDocumentMenus(CKvnRibbonBar* ribbon) {
  if (RibbonDocumentLink* link = RibbonDocumentLink::Of(ribbon)) link->Refresh();
}

void ReleaseMainRibbon(afx::CFrameWnd& frame, CKvnRibbonBar* ribbon) {
  if (!ribbon) return;
  frame.Updates().RemoveClient(ribbon);
  // The source holds a plain pointer to the frame and is static, so it must be emptied before the
  // frame goes.
  CRibbonThemeButton::SetPreviewTargetSource({});
}

}  // namespace kvn::shell
