#pragma once
// The program with its windows: the start-up (settings, instance registry,
// splash screen, the document and its main frame, the weekly update query,
// the welcome screen, the undo journal, the first timeline), the message
// loop and the shut-down, and the application's commands (File Open, the
// recent files, About) and the operations on the other running instances.
#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kvnpro/shell/KvnCommandLine.h"
#include "platform/afx/FrameWnd.h"
#include "platform/afx/QtMessageBox.h"
#include "platform/win/InstanceRegistry.h"

class QWidget;

namespace afx {
class QtUiDispatcher;
}

namespace kvn::shell {

class CMainFrame;
class CSplash;
class CVelmarDocument;
class InstanceGroup;
class ShellSession;

// The recent-file list in the settings file: section "Recent File List",
// keys File1 to File6, written under the settings file's lock.
afx::RecentFileList::Storage RecentFilesInSettings();

class CVelmarApp : public afx::CWinApp {
 public:
  enum Command : afx::CommandId {
    ID_FILE_OPEN = 57601,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_APP_ABOUT = 57664,
  };
  static constexpr std::size_t kRecentFiles = 6;

  CVelmarApp();
  ~CVelmarApp() override;

  static CVelmarApp* Get();

  // The whole windowed run on the program's command line (argv[0] the
  // program): start-up, message loop, shut-down; the exit status of the
  // process.
  int Run(int argc, const char* const* argv);

  // Start-up up to the message loop; false ends the program (with the
  // status in ExitStatus()).
  bool InitInstance(const KvnCommandLine& line);
  int ExitInstance();
  int ExitStatus() const { return m_exitStatus; }

  CMainFrame* Frame() const { return m_frame.get(); }
  // The instance registry the start-up opens; tests hand in their own.
  void UseInstances(std::unique_ptr<InstanceGroup> instances);
  CVelmarDocument* Document() const { return m_document.get(); }
  InstanceGroup* Instances() const { return m_instances.get(); }
  bool Presenting() const { return m_presenting; }

  // ---- application commands ----
  void OnFileOpen();
  void OnOpenRecentFile(afx::CommandId id);
  void OnUpdateRecentFileMenu(afx::CCmdUI& ui);
  void OnAppAbout();
  // The recent-file list as the menu shows it.
  std::vector<std::string> RecentFileMenuTexts();

  // Opens a timeline here or elsewhere (direct: at start-up); true when
  // opened.
  bool OpenTimelineFile(const std::string& path, bool direct);
  // Imports an event file into a new empty timeline directly (an import
  // named on the command line); the Import command and the welcome
  // screen's "Import" go through the import wizard.
  bool ImportIntoNewDocument(const std::string& path);

  // ---- the other instances ----
  int GetInstanceCount() const;
  std::vector<InstanceEntry> EnumInstanceDocuments() const;
  bool ActivateInstance(int n);
  bool ActivateInstanceWithFile(const std::string& path);
  // The file goes to the instance that has it open, or to a new instance
  // when this one already holds a timeline with events; true when handed
  // elsewhere.
  bool OpenInOtherInstance(const std::string& path);
  // Starts another instance of the program, with the file when given.
  bool StartNewInstance(const std::string* path);
  void CycleInstance(int step);
  // Asks every other instance to close and waits for each to end: a
  // bounded wait in a modal loop that the user can cancel; false when one
  // was still running at the end.
  bool CloseOtherInstances();
  // The arguments a new instance is started with.
  static std::vector<std::string> NewInstanceArguments(const std::string* path);

 private:
  void InstallCommands();
  void OnDocumentChange();
  void RaiseFrame();
  void RegisterFileTypes();

  int m_exitStatus = 0;
  bool m_presenting = false;
  std::string m_startFolder;
  std::vector<int> m_importColumns = {4, 14, 15, 9, 5, 6, 7};
  std::unique_ptr<afx::QtUiDispatcher> m_dispatcher;
  std::unique_ptr<ShellSession> m_session;
  std::unique_ptr<afx::QtMessageBoxService> m_messages;
  std::unique_ptr<InstanceGroup> m_instances;
  std::unique_ptr<CVelmarDocument> m_document;
  std::unique_ptr<CMainFrame> m_frame;
  QPointer<CSplash> m_splash;
};

}  // namespace kvn::shell
