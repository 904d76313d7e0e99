// The program as a user starts it: windows or none, and several instances
// of it finding each other. The windows run on the offscreen platform.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "kvnpro/tests/ui/ProgramRun.h"
#include "kvnpro/tests/ui/UiFixture.h"
#include "platform/win/InstanceRegistry.h"
#include "testsupport/GeneratedLocale.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kvn::test::ProgramRun;
using kvn::test::ReadWholeFile;

std::size_t Lines(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

class WindowedProgram : public kvn::test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    WriteIni("[APP]\nVER=20\nCHECK_FOR_UPATES=0\n");
  }
  std::string Timeline(const std::string& name) {
    const std::string path = File(name);
    const std::string make = std::string(KVN_BINARY_DIR) + "/bin/kvntimeline --chart bar " + KVN_TEST_DATA_DIR +
                             "/three_events.csv '" + path + "' >/dev/null";
    EXPECT_EQ(std::system(make.c_str()), 0);
    return path;
  }
  std::vector<kvn::InstanceEntry> Instances() {
    kvn::InstanceRegistry look(File("run/kvnpro"));
    if (!look.RegisterProcess(::getpid())) return {};
    auto list = look.Enumerate();
    look.Close();
    list.erase(std::remove_if(list.begin(), list.end(), [](const kvn::InstanceEntry& e) { return e.pid == ::getpid(); }),
               list.end());
    return list;
  }
  // Waits until an instance of that process has the file open.
  bool WaitForInstance(pid_t pid, const std::string& path) {
    const std::string canonical = kvn::InstanceRegistry::CanonicalPath(path);
    for (int i = 0; i < 3000; ++i) {
      for (const auto& e : Instances())
        if (e.pid == pid && e.path == canonical) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
};

TEST_F(WindowedProgram, WithoutADisplayItSaysSoInOneLine) {
  ProgramRun run({}, {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"}, File("nodisplay"));
  EXPECT_NE(run.Wait(), 0);
  EXPECT_EQ(Lines(run.Err()), 1u) << run.Err();
  EXPECT_NE(run.Err().find("no display was found"), std::string::npos) << run.Err();
}

TEST_F(WindowedProgram, BatchPublishingNeverLoadsTheWindowLibraries) {
  const std::string target = File("chart.png");
  ProgramRun run({"-import", std::string(KVN_TEST_DATA_DIR) + "/three_events.csv", "-publish", target},
          {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM", "LD_DEBUG=libs"}, File("batch"));
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_TRUE(fs::exists(target));
  const std::string loaded = run.Err();
  // The dynamic linker names what it loads: the core, none of the windows.
  EXPECT_NE(loaded.find("libkvnlib.so"), std::string::npos);
  for (const char* windows : {"libQt6Widgets", "libQt6Gui", "libkvnproui", "libkvnafx"})
    EXPECT_EQ(loaded.find(windows), std::string::npos) << windows;
}

TEST_F(WindowedProgram, TheWelcomeScreenComesUpWithoutAFile) {
  ProgramRun run({}, {"KVN_STARTUP_PROBE=welcome"}, File("welcome"));
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_NE(run.Err().find("kvnpro: welcome screen shown after"), std::string::npos) << run.Err();
  // With a file, or with SHOW_WIZARD off, the frame comes up alone.
  const std::string timeline = Timeline("t.kvn4");
  ProgramRun opened({timeline}, {"KVN_STARTUP_PROBE=welcome,frame"}, File("opened"));
  ASSERT_EQ(opened.Wait(), 0) << opened.Err();
  EXPECT_NE(opened.Err().find("kvnpro: main frame shown after"), std::string::npos) << opened.Err();
}

TEST_F(WindowedProgram, UnderAGermanDesktopNumbersKeepTheirPoint) {
  // Qt sets the C library's locale from the environment as the windows
  // start; what the program then prints with the C library ("... after
  // 12.3 ms") keeps the point, as every number it writes does.
  std::string why;
  const std::string locales = kvn::test::GeneratedLocaleFolder("de_DE", why);
  if (locales.empty()) GTEST_SKIP() << why;
  ProgramRun run({}, {"KVN_STARTUP_PROBE=welcome", "LOCPATH=" + locales, "LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"},
                 File("german"));
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  const std::string said = run.Err();
  const std::size_t at = said.find("kvnpro: welcome screen shown after ");
  ASSERT_NE(at, std::string::npos) << said;
  const std::string figure = said.substr(at + 35, said.find(" ms", at) - at - 35);
  EXPECT_NE(figure.find('.'), std::string::npos) << figure;
  EXPECT_EQ(figure.find(','), std::string::npos) << figure;
}

// A packed timeline opens in the windows as the document: the instance
// has the package open, not a file unpacked from it.
TEST_F(WindowedProgram, APackedTimelineOpensInTheWindows) {
  const std::string timeline = Timeline("shared.kvn4");
  const std::string package = File("shared.kvnz");
  ProgramRun pack({"-publish", package, timeline}, {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"}, File("pack"));
  ASSERT_EQ(pack.Wait(), 0) << pack.Err();
  fs::remove(timeline);
  ProgramRun opened({"-nosplash", package}, {}, File("opened"));
  ASSERT_TRUE(WaitForInstance(opened.Pid(), package)) << opened.Err();
}

TEST_F(WindowedProgram, AFileOpenInAnotherInstanceBringsThatOneForward) {
  const std::string timeline = Timeline("shared.kvn4");
  ProgramRun first({"-nosplash", timeline}, {"KVN_TEST_EVENT_LOG=" + File("first.events")}, File("first"));
  ASSERT_TRUE(WaitForInstance(first.Pid(), timeline)) << first.Err();
  auto list = Instances();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].slot, 0);

  // The same file, named another way: this instance ends at once.
  ProgramRun second({File("./shared.kvn4")}, {}, File("second"));
  EXPECT_EQ(second.Wait(30s), 0) << second.Err();
  for (int i = 0; i < 300 && ReadFile(File("first.events")).empty(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ReadFile(File("first.events")), "activate\n");

  // Another file: a second instance in slot 1.
  const std::string other = Timeline("other.kvn4");
  ProgramRun third({"-nosplash", other}, {}, File("third"));
  ASSERT_TRUE(WaitForInstance(third.Pid(), other)) << third.Err();
  list = Instances();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].path, kvn::InstanceRegistry::CanonicalPath(other));
  EXPECT_EQ(list[0].slot, 1);
  EXPECT_EQ(list[1].slot, 0);

  // A killed instance's slot goes to the next start.
  first.Kill();
  ProgramRun fourth({"-nosplash", timeline}, {}, File("fourth"));
  ASSERT_TRUE(WaitForInstance(fourth.Pid(), timeline)) << fourth.Err();
  for (const auto& e : Instances()) {
    if (e.pid == fourth.Pid()) {
      EXPECT_EQ(e.slot, 0);
    }
  }
}

}  // namespace
