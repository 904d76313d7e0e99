/*
 * Runs one process of the program from its command line to its exit status. Run calls
 * InitInstance, which sets up the shared services, the document and the frame in turn and then
 * opens or imports what was asked for; the event loop follows, and ExitInstance takes everything
 * down in reverse dependency order. Each window is a process of its own, and the processes find
 * and message one another through the instance group. When registering with that group fails, the
 * group pointer is null and the methods here behave as if this were the sole instance.
 */
#include "kvnpro/shell/ui/CVelmarApp.h"

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <thread>

#include "kvnlib/base/ModelLock.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/PhaseClock.h"
#include "kvnpro/shell/ProductServices.h"
#include "kvnpro/shell/ProfileFile.h"
#include "kvnpro/shell/ShellSession.h"
#include "kvnpro/shell/ui/AboutBox.h"
#include "kvnpro/shell/ui/CMainFrame.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/DocManager.h"
#include "kvnpro/shell/ui/desktop/FileAssociations.h"
#include "kvnpro/shell/ui/InstanceGroup.h"
#include "kvnpro/shell/ui/SplashScreen.h"
#include "kvnpro/shell/ui/PictureSizeQuestion.h"
#include "kvnpro/shell/ui/StartupProbe.h"
#include "kvnpro/shell/ui/UpdateQuery.h"
#include "kvnpro/shell/ui/WelcomeScreen.h"
#include "kvnpro/shell/ui/WindowPlacement.h"
#include "platform/afx/QtUiDispatcher.h"
#include "platform/win/MessageBoxService.h"
#include "platform/win/UiDispatcher.h"

namespace kvn::shell {

namespace {

// Set by the constructor and cleared by the destructor, so Get() gives null when no application
// object exists.
CVelmarApp* g_velmarApp = nullptr;
// The file types are registered off the UI thread (outside programs run);
// the shut-down waits for it.
std::thread g_fileTypes;

constexpr const char* kRecentSection = "Recent File List";
// How long closing the other instances waits for each.
constexpr int kInstanceExitWaitMs = 120000;

}  // namespace

// The list is kept in numbered keys starting at File1. The two functions open the settings file
// afresh at each call, so what other instances have written is seen.
afx::RecentFileList::Storage RecentFilesInSettings() {
  return {[]() {
            std::vector<std::string> list;
            // An exception while reading ends the load quietly with the entries found so far,
            // which is an empty list when the file cannot be loaded at all.
            try {
              const ProfileDocument doc = LoadProfile(GetSettingsIniPath());
              // Missing numbers are skipped, which closes gaps: with File1 and File3 present the
              // list has two entries.
              for (std::size_t i = 1; i <= CVelmarApp::kRecentFiles; ++i)
                if (auto v = doc.Get(kRecentSection, "File" + std::to_string(i))) list.push_back(*v);
            } catch (...) {
            }
            return list;
          },
          [](const std::vector<std::string>& list) {
            try {
              UpdateProfile(GetSettingsIniPath(), [&list](ProfileDocument& doc) {
                // Every slot is visited, not just the filled ones. With two entries File1 and
                // File2 are set and the higher numbers removed; otherwise entries dropped from the
                // list would come back at the next load.
                for (std::size_t i = 1; i <= CVelmarApp::kRecentFiles; ++i) {
                  const std::string key = "File" + std::to_string(i);
                  if (i <= list.size())
                    doc.Set(kRecentSection, key, list[i - 1]);
                  else
                    doc.RemoveKey(kRecentSection, key);
                }
                return true;
              });
            } catch (...) {
            }
          }};
}

namespace {

// Waits for another instance to end without blocking the window: a modal
// loop with a Cancel button, at most limitMs.
bool WaitForInstanceExit(pid_t pid, const std::string& name, QWidget* parent) {
  if (!InstanceRegistry::ProcessAlive(pid, 0)) return true;
  // The start time is kept along with the pid, because the system may give the pid to a new
  // process once the old one has ended. Comparing both keeps such a newcomer from being taken for
  // the instance waited for.
  const std::uint64_t started = InstanceRegistry::ProcessStartTime(pid);
  // Equal minimum and maximum make the bar a busy indicator, as there is no progress to measure.
  QProgressDialog dialog(QString::fromStdString("Waiting for " + (name.empty() ? std::string("another window") : name) +
                                                " to close..."),
                         QStringLiteral("Cancel"), 0, 0, parent);
  dialog.setWindowTitle(QString::fromUtf8(kApplicationName));
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setMinimumDuration(0);
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &dialog, [&]() {
    if (!InstanceRegistry::ProcessAlive(pid, started))
      dialog.accept();
    else if (clock.elapsed() > kInstanceExitWaitMs)
      dialog.reject();
  });
  // The process is looked at ten times a second; after kInstanceExitWaitMs, two minutes, the
  // dialog gives up by itself.
  poll.start(100);
  dialog.exec();
  // The process is asked again instead of using the dialog's result, so an instance that ended
  // just as the user pressed Cancel still counts as closed.
  return !InstanceRegistry::ProcessAlive(pid, started);
}

}  // namespace

CVelmarApp::CVelmarApp() : afx::CWinApp(kApplicationName) {
  g_velmarApp = this;
  // Qt's application set the C library's locale from the environment;
  // numbers in the settings file, the data files and everything the
  // libraries write or read with the C library keep the point ("0.5",
  // never "0,5"). Dates, names and texts follow the user's locale still.
  std::setlocale(LC_NUMERIC, "C");
  // Message boxes and progress of work on other threads reach the windows'
  // thread through it; a worker holding the model never waits for that
  // thread, which may be waiting for the model.
  m_dispatcher = std::make_unique<afx::QtUiDispatcher>([]() { return ModelLock::HeldByThisThread(); });
  // The dispatcher is installed here as a bare pointer, so the destructor has to uninstall it
  // before destroying it.
  InstallUiDispatcher(m_dispatcher.get());
  InstallCommands();
}

CVelmarApp::~CVelmarApp() {
  // A std::thread that is destroyed while still joinable terminates the program, and this one is a
  // global that outlives the application object. The join does nothing more when ExitInstance has
  // already done it.
  if (g_fileTypes.joinable()) g_fileTypes.join();
  // The frame goes before the document, because it holds a reference to it. After a normal run
  // ExitInstance has emptied both and these resets do nothing.
  m_frame.reset();
  m_document.reset();
  InstallUiDispatcher(nullptr);
  m_dispatcher.reset();
  if (g_velmarApp == this) g_velmarApp = nullptr;
}

CVelmarApp* CVelmarApp::Get() { return g_velmarApp; }

void CVelmarApp::UseInstances(std::unique_ptr<InstanceGroup> instances) { m_instances = std::move(instances); }

void CVelmarApp::InstallCommands() {
  Commands().OnCommand(ID_FILE_OPEN, [this](afx::CommandId) { OnFileOpen(); });
  // One handler serves the whole range of recent files and works out the entry from the id it is
  // given.
  Commands().OnCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](afx::CommandId id) { OnOpenRecentFile(id); });
  Commands().OnUpdate(ID_FILE_MRU_FIRST, [this](afx::CCmdUI& ui) { OnUpdateRecentFileMenu(ui); });
  Commands().OnCommand(ID_APP_ABOUT, [this](afx::CommandId) { OnAppAbout(); });
}

int CVelmarApp::Run(int argc, const char* const* argv) {
  KvnCommandLine line;
  line.Parse(argc, argv);
  int status = 0;
  // False does not have to mean an error: InitInstance also returns it with status 0 when another
  // instance already has the file open.
  if (InitInstance(line)) {
    // A probe that reported during the start-up has ended the run.
    if (!StartupProbeDone()) status = QApplication::exec();
  } else {
    status = m_exitStatus;
  }
  // Runs after a failed start-up as well, so whatever InitInstance had set up by then is released.
  // A non-zero status from the event loop wins; if the loop gives 0 and m_exitStatus is 1, the
  // result is 1.
  const int exitStatus = ExitInstance();
  return status != 0 ? status : exitStatus;
}

void CVelmarApp::RegisterFileTypes() {
  // Both paths are copied into the thread, which outlives this call. This must not run again while
  // g_fileTypes is joinable, since assigning to a joinable std::thread terminates the program.
  const std::string program = GetProgramExePath();
  const std::string icon = GetResourcePath("kvnpro.png");
  g_fileTypes = std::thread([program, icon]() {
    // The namespace is spelled out because the member function of the same name would otherwise
    // hide the free one.
    const RegistrationReport report = kvn::shell::RegisterFileTypes(program, icon);
    for (const std::string& type : report.typesTaken)
      std::fprintf(stderr, "kvnpro: files of type %s now open with this program\n", type.c_str());
  });
}

bool CVelmarApp::InitInstance(const KvnCommandLine& line) {
  // A return of true lets Run go on to the event loop; false ends the program with m_exitStatus.
  // The steps depend on their order, so moving one means checking what the later ones use.
  const std::string ini = GetSettingsIniPath();
  // An older settings layout gets the date picker switched on once.
  const int version = CAppOptions::ReadVersion(ini);
  if (version >= 1 && version <= 19) CAppOptions::WriteShowDatePicker(ini, true);

  m_instances = std::make_unique<InstanceGroup>(InstanceRegistry::DefaultFolder());
  // A failed registration does not stop the program. The group is dropped, and later code tests
  // for null before using it.
  if (!m_instances->Register()) {
    std::fprintf(stderr, "kvnpro: running without the instance registry: %s\n",
                 m_instances->Registry().LastError().c_str());
    m_instances.reset();
  } else {
    QObject::connect(m_instances.get(), &InstanceGroup::ActivateRequested, [this]() {
      LogInstanceEvent("activate");
      RaiseFrame();
    });
    QObject::connect(m_instances.get(), &InstanceGroup::CloseRequested, [this]() {
      LogInstanceEvent("close");
      // The close waits for the next turn of the event loop, because it may ask the save question
      // and so run a loop of its own inside the message handler. The frame is the timer's context,
      // so nothing happens if it is gone by then.
      if (m_frame) QTimer::singleShot(0, m_frame.get(), [this]() { m_frame->close(); });
    });
    QObject::connect(m_instances.get(), &InstanceGroup::ThemesChanged, [this]() {
      LogInstanceEvent("themes");
      if (m_frame) m_frame->OnThemeListChanged();
    });
  }

  m_session = std::make_unique<ShellSession>(std::cerr, "kvnpro");
  m_messages = std::make_unique<afx::QtMessageBoxService>(kApplicationName);
  // Installed early, so that message boxes raised by the start-up steps below already have a
  // service. ExitInstance takes it out before destroying it.
  kvn::SetMessageBoxService(m_messages.get());

  long a = 0, b = 0, c = 0, d = 0;
  std::string versionText, splashText;
  const std::string program = GetProgramExePath();
  if (GetFileVersion(program, a, b, c, d)) {
    versionText = "v" + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." + std::to_string(d);
    splashText = GetSplashText(program);
  }
  m_splash = CSplash::Start(GetResourcePath("splash.png"), splashText, versionText,
                            [this]() { return m_frame && m_frame->isVisible(); });
  if (m_splash) {
    // The main window is raised when the splash goes away; RaiseFrame does nothing if the frame is
    // not visible yet.
    QObject::connect(m_splash.data(), &QObject::destroyed, [this]() { RaiseFrame(); });
  }

  // The slide-program add-in: a failure goes to the log, never to a box at
  // start-up; "not installed" is no failure.
  if (const int rc = RegisterSlideAddin(); rc != 0 && rc != 2) {
    std::string text;
    if (!GetErrorText(rc, text)) text = "Unknown error registering PowerPoint\u00ae AddIn";
    std::fprintf(stderr, "kvnpro: %s\n", text.c_str());
  }
  RegisterFileTypes();

  CAppOptions prefs;
  prefs.ReadAll(ini);
  // This and the time format go straight into the library, before a document exists that could
  // depend on them.
  cEVENT::SetPreferDurationOverDate(prefs.PreferDurationOverDate != 0);
  SetDLLTimeFormat(TemplateHas24HourCode(prefs.ChartTimeFormat) ? 1 : 0);

  std::error_code ec;
  // With an error code current_path does not throw when the folder cannot be found; the result is
  // then empty. StartNewInstance later uses it as the working folder of new processes.
  m_startFolder = std::filesystem::current_path(ec).string();

  std::string file = line.Value("file").value_or("");
  std::string import = line.Value("import").value_or("");
  // A value of exactly TRUE is treated as no path, the same as an absent switch.
  if (file == "TRUE") file.clear();
  if (import == "TRUE") import.clear();

  // The columns have to be known before ImportIntoNewDocument runs, which passes them on to the
  // import.
  if (auto list = line.Value("columns")) ParseFieldList(*list, m_importColumns);
  LoadRecentFileList(kRecentFiles, RecentFilesInSettings());
  EnsureExamplesShortcut();

  // A file another instance has open: that one comes forward, this one ends.
  if (!file.empty() && m_instances) {
    // This process may be in the registry too, so its own pid is left out. The test comes before
    // the document and the frame are made, so a process that hands its file over ends without
    // showing a main window.
    if (const auto other = m_instances->FindWithFile(file); other && other->pid != ::getpid()) {
      m_instances->Send(other->pid, "activate");
      m_exitStatus = 0;
      return false;
    }
  }

  MarkPhase("windows start-up");
  HoldStartupForTesting();
  m_document = std::make_unique<CVelmarDocument>();
  m_document->SetNewInstanceStarter([this]() { StartNewInstance(nullptr); });
  // Set before OnNewDocument on the next line; a change reported while m_frame is still null is
  // ignored by OnDocumentChange.
  m_document->SetChangeListener([this](const DocumentChange&) { OnDocumentChange(); });
  m_document->Doc().OnNewDocument();
  // The document must exist first and outlive the frame, which keeps a reference to it.
  m_frame = std::make_unique<CMainFrame>(*this, *m_document);
  SetMainFrame(m_frame.get());
  m_document->SetOwner(m_frame.get());
  UsePictureSizeDialog(m_frame.get());
  // The normal position is set even when the window is to be maximised, so it has a place to go
  // back to when the user restores it.
  m_frame->RestorePlacement();
  if (ReadWindowMaximized(ini))
    m_frame->showMaximized();
  else
    m_frame->show();
  CSplash::Close(m_splash);
  MarkPhase("main frame");

  // Paths that do not exist are dropped before the decision on a quiet start, so a mistyped file
  // name leads to the same start as no name at all.
  if (!import.empty() && !FileExists(import)) import.clear();
  if (!file.empty() && !FileExists(file)) file.clear();
  // The last used file is opened only by a sole instance. A blank window started from a running
  // one therefore stays blank.
  const bool lastUsedDue = file.empty() && prefs.OpenLastUsedFile && GetInstanceCount() < 2;
  if (lastUsedDue) file = ReadLastUsedFile();

  // Worked out after the last used file was read, so having one to open suppresses the update
  // check and the welcome screen, just like a file on the command line.
  const bool quiet = !file.empty() || !import.empty() || line.HasSwitch("nosplash");
  bool importThroughWizard = false;
  if (!quiet && prefs.CheckForUpates) {
    // With no earlier check recorded only the time is stored and nothing is asked. Afterwards at
    // least 604800 seconds, 7 times 24 times 3600 or one week, must have passed.
    const std::int64_t last = CAppOptions::ReadLastCheckForUpates(ini);
    if (last == 0)
      CAppOptions::WriteLastCheckForUpates(ini);
    else if (static_cast<std::int64_t>(std::time(nullptr)) - last >= 604800)
      QueryForUpdates(false, m_frame.get());
  }
  if (!quiet) {
    WelcomePrompts prompts;
    // An empty string tells the welcome screen that the user chose no file.
    prompts.openTimeline = [this]() {
      std::string path;
      return PromptForTimelineFile(path, m_frame.get()) ? path : std::string();
    };
    // "Import" runs the import wizard, once the undo journal is open.
    std::string path;
    const int choice = ShowWelcomeScreen(path, prompts, m_frame.get());
    // True is returned although nothing was opened: Run sees the finished probe and skips the
    // event loop.
    if (StartupProbeDone()) return true;
    if (choice == kWelcomeMyTimelines || choice == kWelcomeLastUsed) file = path;
    importThroughWizard = choice == kWelcomeImport;
  }

  // The journal must be open before any of the imports or opens below; without it the program ends
  // with status 1.
  if (!m_session->OpenJournal()) {
    kvn::ShowMessageBox("Unable to open temporary work file " + m_session->JournalPath(), "", MB_OK | MB_ICONERROR);
    m_exitStatus = 1;
    return false;
  }

  // One source at most is used: the wizard comes first, then the import path, then the file. When
  // both an import and a file are given, the file is not opened.
  if (importThroughWizard) {
    m_document->ImportThroughWizard();
    MarkPhase("import");
  } else if (!import.empty()) {
    ImportIntoNewDocument(import);
    MarkPhase("import");
  } else if (!file.empty() && FileExists(file)) {
    // Opened directly, without offering it to another instance; a file named on the command line
    // was already checked against the others above. A failed open ends the program with status 1.
    if (!OpenTimelineFile(file, true)) {
      m_exitStatus = 1;
      return false;
    }
    MarkPhase("open");
  }
  CVelmarDoc& doc = m_document->Doc();
  if (doc.Options().ChartSettingsOutdated) doc.WriteDocumentChartSettings();
  if (auto chart = line.Value("chart")) {
    // "u12" picks the chart with unique id 12, while "3" goes to ActivateChart as 3. Text that is
    // not a number becomes 0 through atoi.
    const bool byId = !chart->empty() && (chart->front() == 'u' || chart->front() == 'U');
    if (byId)
      doc.ActivateChartByUniqueId(std::atoi(chart->c_str() + 1));
    else
      doc.ActivateChart(std::atoi(chart->c_str()));
  }
  // Runs once the event loop is turning. repaint draws at once rather than queuing, so the phase
  // is marked after the window has been painted.
  QTimer::singleShot(0, m_frame.get(), [this]() {
    m_frame->repaint();
    MarkPhase("frame painted");
    ReportStartupShown(StartupProbe::Frame);
  });
  return true;
}

int CVelmarApp::ExitInstance() {
  if (g_fileTypes.joinable()) g_fileTypes.join();
  // Null when the start-up ended before the frame was made; the resets below accept null as well.
  // The frame goes before the document it refers to, and the document before the session that
  // holds its journal.
  if (m_frame) {
    m_frame->hide();
    m_frame.reset();
  }
  SetMainFrame(nullptr);
  UsePictureSizeDialog(nullptr);
  m_document.reset();
  // The library, the journal and the temporary files.
  m_session.reset();
  kvn::SetMessageBoxService(nullptr);
  m_messages.reset();
  m_instances.reset();
  return m_exitStatus;
}

void CVelmarApp::RaiseFrame() {
  // Requests that come before the window is shown, or after ExitInstance has hidden it, are
  // ignored.
  if (!m_frame || !m_frame->isVisible()) return;
  if (m_frame->isMinimized()) m_frame->showNormal();
  m_frame->raise();
  m_frame->activateWindow();
}

void CVelmarApp::OnDocumentChange() {
  if (!m_frame || !m_document) return;
  CVelmarDoc& doc = m_document->Doc();
  const std::string& path = doc.GetPathName();
  // A new timeline has no file on disk, so an empty path is published for it. Other instances look
  // a file up through these published paths when they decide whether to come forward or open it
  // themselves.
  const bool real = FileExists(path) && !FolderExists(path);
  if (m_instances) m_instances->SetOpenPath(real ? path : std::string());
  m_frame->UpdateFrameTitle();
  m_frame->Updates().Schedule();
}

// ---- application commands ----

void CVelmarApp::OnFileOpen() {
  std::string path;
  if (!PromptForTimelineFile(path, m_frame.get())) return;
  // A failed open leaves an empty new timeline rather than whatever the attempt left behind.
  // Success includes the case where another instance took the file.
  if (!OpenTimelineFile(path, false) && m_document) m_document->Doc().OnNewDocument();
}

void CVelmarApp::OnOpenRecentFile(afx::CommandId id) {
  afx::RecentFileList* list = RecentFiles();
  if (!m_frame || !list || id < ID_FILE_MRU_FIRST) return;
  // The id counts from the first recent-file command: ID_FILE_MRU_FIRST + 2 gives index 2, the
  // third entry. The bounds test catches ids beyond the current list.
  const std::size_t index = id - ID_FILE_MRU_FIRST;
  if (index >= list->Count()) return;
  // A copy, because the list is read again below and a reference into it might not survive that.
  const std::string entry = (*list)[index];
  if (OpenInOtherInstance(entry)) return;
  m_document->Doc().SetModifiedFlag(false);
  // An entry is dropped only when its file no longer exists; a file that is there but does not
  // open keeps its place.
  if (m_document->Doc().OnOpenDocument(entry) != 1 && !FileExists(entry)) {
    // A file that is gone leaves the list.
    list->ReadList();
    for (std::size_t i = 0; i < list->Count(); ++i)
      if ((*list)[i] == entry) list->Remove(i);
  }
}

void CVelmarApp::OnUpdateRecentFileMenu(afx::CCmdUI& ui) {
  afx::RecentFileList* list = RecentFiles();
  if (!list) {
    ui.Enable(false);
    return;
  }
  // Read again each time, since other instances write to the same stored list.
  list->ReadList();
  ui.Enable(list->Count() > 0);
}

std::vector<std::string> CVelmarApp::RecentFileMenuTexts() {
  std::vector<std::string> texts;
  if (afx::RecentFileList* list = RecentFiles()) {
    list->ReadList();
    for (std::size_t i = 0; i < list->Count(); ++i) texts.push_back(afx::RecentFileList::MenuText(i, (*list)[i]));
  }
  return texts;
}

void CVelmarApp::OnAppAbout() {
  CAboutDlg about(m_frame.get());
  about.exec();
}

bool CVelmarApp::OpenTimelineFile(const std::string& path, bool direct) {
  if (!m_frame || !m_document) return false;
  CVelmarDoc& doc = m_document->Doc();
  // Unless direct is set, the file may go to another instance, and true then means it was handed
  // over, not that it was opened here.
  if (!direct && OpenInOtherInstance(path)) return true;
  doc.SetModifiedFlag(false);
  // A packed timeline is unpacked by the document's open, which says why
  // when it cannot be.
  if (doc.OnOpenDocument(path) != 1) return false;
  // The document's own path is listed, as it stands after the open, and not the argument.
  if (afx::RecentFileList* list = RecentFiles()) list->Add(doc.GetPathName());
  return true;
}

bool CVelmarApp::ImportIntoNewDocument(const std::string& path) {
  if (!m_document) return false;
  CVelmarDoc& doc = m_document->Doc();
  doc.OnNewDocument();
  // A failed import is reported in a box and leaves the new timeline in place; the method still
  // returns true, and false means there was no document.
  if (!doc.ImportEventFile(path, m_importColumns)) {
    kvn::ShowMessageBox("The events of " + path + " could not be imported. The import log is " + GetImportLogPath() +
                            ".",
                        "", MB_OK | MB_ICONWARNING);
  }
  return true;
}

// ---- instances ----

int CVelmarApp::GetInstanceCount() const { return m_instances ? m_instances->Count() : 1; }

std::vector<InstanceEntry> CVelmarApp::EnumInstanceDocuments() const {
  return m_instances ? m_instances->Enumerate() : std::vector<InstanceEntry>{};
}

bool CVelmarApp::ActivateInstance(int n) { return m_instances && m_instances->Activate(n); }

bool CVelmarApp::ActivateInstanceWithFile(const std::string& path) {
  return m_instances && m_instances->ActivateWithFile(path);
}

bool CVelmarApp::OpenInOtherInstance(const std::string& path) {
  if (!m_document) return false;
  m_document->UpdateAllViews(nullptr, DocumentChange::Clearing);
  // There are three outcomes: an instance that has the file comes forward; an empty timeline here
  // gives false, so the caller opens the file in this window; a timeline with events stays, and a
  // new process gets the file.
  if (ActivateInstanceWithFile(path)) return true;
  if (m_document->Doc().Events().Length() == 0) return false;
  return StartNewInstance(&path);
}

std::vector<std::string> CVelmarApp::NewInstanceArguments(const std::string* path) {
  // An argument list: a path is passed as it is, quotes and blanks included.
  std::vector<std::string> args = {"-nosplash"};
  if (path) {
    // Absolute, so that no name is taken for a switch.
    args.push_back("-file");
    // For a path the result is "-nosplash", "-file" and the full path; without one it is
    // "-nosplash" alone, which starts a window without the welcome screen.
    args.push_back(InstanceRegistry::CanonicalPath(*path));
  }
  return args;
}

bool CVelmarApp::StartNewInstance(const std::string* path) {
  QStringList args;
  for (const std::string& a : NewInstanceArguments(path)) args << QString::fromStdString(a);
  // The new process is detached and lives on after this one ends. True says that it was started,
  // not that it opened the file.
  return QProcess::startDetached(QString::fromStdString(GetProgramExePath()), args,
                                 QString::fromStdString(m_startFolder));
}

void CVelmarApp::CycleInstance(int step) {
  if (m_instances) m_instances->Cycle(step);
}

bool CVelmarApp::CloseOtherInstances() {
  if (!m_instances) return true;
  bool all = true;
  for (const InstanceEntry& e : m_instances->Enumerate()) {
    if (e.pid == ::getpid()) continue;
    // Brought forward first, so a save question asked on closing appears in a window the user can
    // see.
    m_instances->Send(e.pid, "activate");
    // An instance that cannot be reached is passed over and does not count as a failure. They are
    // closed one at a time, and after a cancel or a timeout the remaining ones are left open.
    if (!m_instances->Send(e.pid, "close")) continue;
    if (!WaitForInstanceExit(e.pid, GetFileNameFromPath(e.path), m_frame.get())) {
      all = false;
      break;  // the user cancelled, or it did not end in time
    }
  }
  return all;
}

}  // namespace kvn::shell
