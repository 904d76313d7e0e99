#pragma once
// The main window's ribbon: loaded from its table, with the program's
// icons and tooltips, its commands sent through the window's router and
// decided by its update pass, set up for the settings (event or task
// wording, the update check), the recent files beside the application
// menu, the theme preview in the active view, and its document menus kept
// in step with the document.
#include <functional>
#include <string>
#include <vector>

class QObject;

namespace afx {
class CFrameWnd;
}

namespace kvn::shell {

class CKvnRibbonBar;
class CVelmarDoc;

struct MainRibbonSources {
  std::function<std::vector<std::string>()> recentFileTexts;
  // The settings file (the wording and the update check are read from it;
  // empty: the defaults).
  std::string settingsIni;
};

// The ribbon, a child of the frame (set it in with SetRibbon); null only
// when its table cannot be read, which a test of the table rules out.
// documentLifetime: an object that goes with the document.
CKvnRibbonBar* CreateMainRibbon(afx::CFrameWnd& frame, CVelmarDoc& doc, QObject* documentLifetime,
                                const MainRibbonSources& sources);
// Rebuilds the ribbon's document menus that changed (the frame calls it
// when it hears that the categories changed); nothing without a ribbon.
void RefreshDocumentMenus(CKvnRibbonBar* ribbon);
// Takes the ribbon out of the frame's update pass (before the frame goes).
void ReleaseMainRibbon(afx::CFrameWnd& frame, CKvnRibbonBar* ribbon);

}  // namespace kvn::shell
