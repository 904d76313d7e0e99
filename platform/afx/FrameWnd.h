#pragma once
// The frame and application roles of the windows. The application object
// is the last target of every command; the frame window (a QMainWindow)
// owns the command router of its window, whose chain is the active view,
// the active document, the frame and the application, and the update pass
// that decides the window's command elements after each event.
#include <QKeySequence>
#include <QMainWindow>

#include <memory>
#include <string>

#include "platform/afx/ActionElements.h"
#include "platform/afx/CommandRouting.h"
#include "platform/afx/DocView.h"
#include "platform/afx/RecentFileList.h"
#include "platform/afx/UpdatePass.h"

class QAction;

namespace afx {

class CFrameWnd;

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(std::string appName);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The program's one application object (null before it exists).
  static CWinApp* Get();

  const std::string& AppName() const { return m_appName; }
  CFrameWnd* MainFrame() const { return m_mainFrame; }
  void SetMainFrame(CFrameWnd* frame) { m_mainFrame = frame; }

  // The recent-file list (null until loaded).
  RecentFileList* RecentFiles() const { return m_recent.get(); }
  void LoadRecentFileList(std::size_t size, RecentFileList::Storage storage);

 private:
  std::string m_appName;
  CFrameWnd* m_mainFrame = nullptr;
  std::unique_ptr<RecentFileList> m_recent;
};

class CFrameWnd : public QMainWindow, public CCmdTarget {
  Q_OBJECT

 public:
  explicit CFrameWnd(QWidget* parent = nullptr);
  ~CFrameWnd() override;

  CView* GetActiveView() const { return m_activeView; }
  void SetActiveView(CView* view);
  // The active view's document, else the frame's own.
  CDocument* GetActiveDocument() const;
  void SetDocument(CDocument* document);

  CommandRouter& Router() { return m_router; }
  UpdatePass& Updates() { return *m_updates; }
  ActionElements& Elements() { return *m_elements; }

  // Runs the command through the chain (a click on an element, an
  // accelerator); false when nobody handles it or it is disabled now. The
  // elements are decided again afterwards.
  bool ExecuteCommand(CommandId id);
  // An accelerator of the window: the key sends the command.
  QAction* AddAccelerator(const QKeySequence& keys, CommandId id);

 private:
  CommandRouter m_router;
  std::unique_ptr<UpdatePass> m_updates;
  std::unique_ptr<ActionElements> m_elements;
  CView* m_activeView = nullptr;
  CDocument* m_document = nullptr;
};

}  // namespace afx
