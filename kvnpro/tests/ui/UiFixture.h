/*
 * Gives each window test its own surroundings and puts the process back afterwards. SetUp saves
 * the environment, points it into a scratch folder, starts the library and opens the undo journal,
 * then installs the scripted message boxes; TearDown undoes this with the environment last. Tests
 * reach the settings file through the Ini helpers and script answers through the shared messages
 * object. A derived fixture that overrides SetUp or TearDown has to call these too, its own
 * objects being made after SetUp and destroyed before TearDown.
 */
#pragma once
// A window test of the program: the fixed Qt application, private settings,
// data and runtime folders, the core library started with a fresh undo
// journal, and message boxes answered by the test (recorded, each answered
// with the next scripted answer, else its default button).
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnpro/shell/AppFolders.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/MessageBoxService.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/qt/QtTestApp.h"

namespace kvn::test {

// An approved picture of this folder's tests.
inline std::string UiGolden(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/goldens/" + name; }

// Stands in for real message boxes, so a test doesn't block on a modal window. Each call is
// recorded before its answer is chosen, and answers are used up from the front. A scripted answer
// isn't checked against the buttons that the type offers.
class ScriptedMessages final : public kvn::MessageBoxService {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned type) override {
    shown.push_back({text, caption, type});
    if (answers.empty()) return kvn::DefaultAnswer(type);
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<kvn::RecordedMessage> shown;
  std::deque<int> answers;
};

class UiFixture : public QtWidgetTest {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "HOME", "XDG_DATA_DIRS"}) {
      const char* v = std::getenv(name);
      // An unset variable is saved as nullopt, apart from one set to an empty string, so TearDown
      // can unset the first and restore the second as empty.
      m_saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    namespace fs = std::filesystem;
    for (const char* sub : {"config", "data", "run", "home/Documents"}) fs::create_directories(m_root.file(sub));
    // Replaces the mode with 0700, since a runtime folder is expected to be open to its owner
    // alone.
    fs::permissions(m_root.file("run"), fs::perms::owner_all);
    ::setenv("XDG_CONFIG_HOME", m_root.file("config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", m_root.file("data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", m_root.file("run").c_str(), 1);
    ::setenv("HOME", m_root.file("home").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", m_root.file("none").c_str(), 1);
    kvn::SetLocaleSource(&kvn::EnglishUnitedStatesLocale());
    // The variables and the locale are set before the library starts, so start-up already runs
    // with the private folders.
    StartUp("");
    CALENDAR_CYCLE_LENGTHS lengths;
    initDateRoutines(&lengths);
    // A failure here ends SetUp before the message service is installed; googletest then skips the
    // test body but still runs TearDown.
    ASSERT_TRUE(cKVNobject::jopen(m_root.file("undo.kvj").c_str()));
    cKVNobject::SetMaxUndoDepth(20);
    kvn::SetMessageBoxService(&messages);
  }
  void TearDown() override {
    // The service points at a member of this fixture, so it must be taken out before the fixture
    // is destroyed.
    kvn::SetMessageBoxService(nullptr);
    cKVNobject::jclose();
    ShutDown();
    kvn::SetLocaleSource(nullptr);
    kvn::shell::DeleteRegisteredTempFiles();
    for (const auto& [name, value] : m_saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

  std::string Ini() const { return kvn::shell::GetSettingsIniPath(); }
  // Replaces the whole file, so keys from an earlier call don't remain. The parent folder is made
  // first because an ofstream doesn't create folders.
  void WriteIni(const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(Ini()).parent_path());
    std::ofstream(Ini(), std::ios::binary | std::ios::trunc) << text;
  }
  std::string ReadIni() const { return ReadFile(Ini()); }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Root() const { return m_root.path(); }
  std::string File(const std::string& name) const { return m_root.file(name); }

  // Runs act on the modal window that comes up next (from the event loop
  // the modal window runs).
  static void WhenModal(std::function<void(QWidget&)> act) {
    // Call this before the code that opens the window, since a modal call doesn't return until it
    // is answered. With no modal window up yet, the timer sets itself again on each turn of the
    // event loop. The action is captured by value, because the caller's copy may be gone by the
    // time it runs.
    QTimer::singleShot(0, [act]() {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) {
        WhenModal(act);
        return;
      }
      act(*modal);
    });
  }

  ScriptedMessages messages;

 private:
  ScratchFolder m_root{"ui"};
  // Filled in SetUp and walked in TearDown, one entry for each variable that SetUp changes.
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}  // namespace kvn::test
