/*
 * Connects a main window with the command chain and the pass that refreshes its elements. The
 * chain is filled by a callback instead of being stored, so it reflects the view and document set
 * at the time of the call. Changing either one, or running a command, only schedules a pass. The
 * application object registers itself in g_app, through which the frame finds it.
 */
#include "platform/afx/FrameWnd.h"

#include <QAction>

namespace afx {

namespace {
CWinApp* g_app = nullptr;
}  // namespace

CWinApp::CWinApp(std::string appName) : m_appName(std::move(appName)) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Get() { return g_app; }

void CWinApp::LoadRecentFileList(std::size_t size, RecentFileList::Storage storage) {
  m_recent = std::make_unique<RecentFileList>(size, std::move(storage));
  m_recent->ReadList();
}

CFrameWnd::CFrameWnd(QWidget* parent)
    : QMainWindow(parent), m_router([this](std::vector<CCmdTarget*>& chain) {
        CDocument* doc = GetActiveDocument();
        // Entries other than the frame can be null: no active view, no document, no application
        // object.
        chain = {m_activeView, doc, this, CWinApp::Get()};
      }) {
  m_updates = std::make_unique<UpdatePass>(m_router);
  m_elements = std::make_unique<ActionElements>(m_router);
  m_updates->AddClient(m_elements.get());
}

CFrameWnd::~CFrameWnd() {
  if (CWinApp* app = CWinApp::Get(); app && app->MainFrame() == this) app->SetMainFrame(nullptr);
  // The pass keeps a plain pointer, and m_elements, declared after m_updates, is destroyed first,
  // so it is taken out here.
  m_updates->RemoveClient(m_elements.get());
}

void CFrameWnd::SetActiveView(CView* view) {
  if (view == m_activeView) return;
  m_activeView = view;
  m_updates->Schedule();
}

CDocument* CFrameWnd::GetActiveDocument() const {
  if (m_activeView && m_activeView->GetDocument()) return m_activeView->GetDocument();
  return m_document;
}

void CFrameWnd::SetDocument(CDocument* document) {
  m_document = document;
  m_updates->Schedule();
}

bool CFrameWnd::ExecuteCommand(CommandId id) {
  const bool ran = m_router.Execute(id);
  m_updates->Schedule();
  return ran;
}

QAction* CFrameWnd::AddAccelerator(const QKeySequence& keys, CommandId id) {
  auto* action = new QAction(this);
  action->setShortcut(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  connect(action, &QAction::triggered, this, [this, id]() { ExecuteCommand(id); });
  return action;
}

}  // namespace afx
