/*
 * Runs the import wizard as a real child process, played by a shell script, and checks what the
 * document, its host, the message boxes and the shell launcher see of each way it can end. A
 * script goes into the program folder, the document or a process object starts it, and it writes
 * or withholds the result file named by its second argument. The script also leaves its arguments
 * in the scratch folder, where tests read them back. Message and host records build up over a
 * test, so they are cleared between runs that are compared.
 */
#include "kvnpro/shell/EventWizardRun.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "kvnlib/model/CEventFieldDesc.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "platform/win/ShellOpen.h"
#include "testsupport/RecordingLauncher.h"
#include "platform/win/TempFolder.h"

namespace kvn::test {
namespace {

// Counts the host's calls.
class CountingHost : public kvn::shell::EventWizardHost {
 public:
  void WizardStarting() override { calls += "S"; }
  void WizardRunning() override {
    // Repeated calls in a row count as one R, since how often the host is called depends on how
    // long the child runs. A run that got going therefore reads SRE whatever its length. The test
    // for empty comes first because back() needs a character.
    if (calls.empty() || calls.back() != 'R') calls += "R";
  }
  void WizardEnded() override { calls += "E"; }
  std::string calls;
};

// The second entry has a Crew element, for which the document has no field yet, so importing it
// must also extend the schema.
constexpr char kEntries[] =
    "/data/launches.csv\n"
    "<Entry>\n\t<Event>Apollo 11</Event>\n\t<Start>16 Jul 1969</Start>\n</Entry>\n"
    "<Entry>\n\t<Event>Apollo 12</Event>\n\t<Start>14 Nov 1969</Start>\n\t<Crew>3</Crew>\n</Entry>\n";

class EventWizardRun : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    kvn::SetShellLauncher(&launcher);
  }
  void TearDown() override {
    // The launcher is a member of the fixture, so the global pointer to it is cleared before the
    // fixture goes away.
    kvn::SetShellLauncher(nullptr);
    DocumentFixture::TearDown();
  }

  // A stand-in for the wizard in the program folder: it records its
  // arguments, refuses a result file that exists already, then runs the
  // body.
  std::string FakeWizard(const std::string& body) {
    const std::string path = env.ProgramFolder() + "Gathermere";
    // The stream is a temporary and closes at the end of this statement. The script must be closed
    // before it is started, as Linux refuses to execute a file still open for writing. Arguments
    // are recorded before the check for an existing result, so args.txt is there even after exit
    // 9.
    std::ofstream(path) << "#!/bin/sh\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                        << m_scratch.file("args.txt")
                        << "'\n"
                           "[ -e \"$2\" ] && exit 9\n"
                        << body << "\n";
    ::chmod(path.c_str(), 0700);
    return path;
  }
  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string path = m_scratch.file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  kvn::test::RecordingLauncher launcher;
  CountingHost host;
};

TEST_F(EventWizardRun, FieldsGoAsAnArgumentListWithTheirNamesEscaped) {
  CEventRecordDesc& schema = doc->Events().Schema();
  schema.Add(CEventFieldDesc("A&B:C", 21));
  schema.Add(CEventFieldDesc("Say \"hi\"", 22));
  // The list opens with the number of fields that follow: nine built-in ones and the two added
  // here make 11. Quotes stay as they are, since no shell parses the arguments.
  const std::vector<std::string> args = kvn::shell::EventWizardFieldArguments(schema);
  // Not the shown flag (8, no name) nor the attachments (13).
  EXPECT_EQ(args, (std::vector<std::string>{"11", "4:Event", "5:Place", "6:Notes", "7:Source", "9:Category",
                                            "14:Start", "15:End", "16:Duration", "19:ID", "21:A&amp;B&#:58;C",
                                            "22:Say \"hi\""}));
}

TEST_F(EventWizardRun, ExitZeroImportsTheResultAsOneUndoStep) {
  FakeWizard("cp '" + WriteFile("entries.xml", kEntries) + "' \"$2\"; exit 0");
  ASSERT_TRUE(doc->OnImport(host));
  EXPECT_EQ(host.calls, "SRE");
  EXPECT_EQ(Dump(), "Apollo 11|Jul 16 1969||\nApollo 12|Nov 14 1969||\n");
  ASSERT_NE(doc->Events().Schema()["Crew"], nullptr);
  // The result file was new in the private folder, and is gone again.
  std::ifstream args(m_scratch.file("args.txt"));
  std::string option, result, end, count;
  std::getline(args, option);
  std::getline(args, result);
  std::getline(args, end);
  // The schema had nine fields to pass when the wizard was started; Crew joins it only with the
  // import.
  std::getline(args, count);
  EXPECT_EQ(option, "--result");
  EXPECT_EQ(result.rfind(kvn::PrivateTempFolder() + "/", 0), 0u) << result;
  EXPECT_EQ(end, "--");
  EXPECT_EQ(count, "9");
  EXPECT_FALSE(std::ifstream(result).good());
  // The log is offered (the headless box answers Yes).
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_EQ(kvn::RecordedMessages()[0].text, "Would you like to view import results?");
  EXPECT_EQ(launcher.Opened(), std::vector<std::string>{kvn::shell::GetImportLogPath()});
  // One step undoes the whole import.
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(doc->Events().Length(), 0);
  // With nothing left to undo, the new field and both events must have shared the one step.
  EXPECT_FALSE(doc->CanUndo());
}

TEST_F(EventWizardRun, NothingIsImportedUnlessTheWizardEndsWithZero) {
  const std::string entries = WriteFile("entries.xml", kEntries);
  struct Case {
    const char* what;
    std::string body;
    std::string message;  // "" for none
  };
  // The first two cases write a complete result before they fail, so only the exit code can keep
  // it out. Of several lines on standard error, the message shown is the one that starts with the
  // wizard's name, not the library's line before it or the blank one after it.
  const std::vector<Case> cases = {
      {"Cancel", "cp '" + entries + "' \"$2\"; exit 1", ""},
      {"a failure with its reason", "cp '" + entries + "' \"$2\"; echo 'a library speaks' >&2; echo 'Gathermere: plan.csv: line 3 holds a NUL byte' >&2; echo >&2; exit 2",
       "Gathermere: plan.csv: line 3 holds a NUL byte"},
      {"a failure without a reason", "exit 5", "the import wizard failed (exit code 5)"},
      {"a failure said otherwise", "echo 'out of memory' >&2; exit 3", "out of memory"},
      {"exit zero without a result", "exit 0", "the import wizard wrote no result"},
      {"killed", "kill -9 $$", "the import wizard ended abnormally"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvn::ClearRecordedMessages();
    host.calls.clear();
    FakeWizard(c.body);
    EXPECT_FALSE(doc->OnImport(host));
    EXPECT_EQ(host.calls, "SRE");
    EXPECT_EQ(doc->Events().Length(), 0);
    EXPECT_FALSE(doc->CanUndo());
    std::vector<std::string> texts;
    for (const auto& m : kvn::RecordedMessages()) texts.push_back(m.text);
    EXPECT_EQ(texts, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
  // No log is opened after a run that imported nothing.
  EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(EventWizardRun, AWizardThatCannotStartIsReported) {
  EXPECT_FALSE(doc->OnImport(host, env.ProgramFolder() + "missing"));
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_NE(kvn::RecordedMessages()[0].text.find("cannot be started"), std::string::npos)
      << kvn::RecordedMessages()[0].text;
  // The end is told even though nothing ever ran, so each start the host hears of is matched.
  EXPECT_EQ(host.calls, "SE");
}

// The process itself, as the windows use it from a worker: a bounded wait,
// a stop from another thread, and nothing left running or on disk.
TEST_F(EventWizardRun, AWizardIsWaitedForStoppedAndNeverLeftBehind) {
  const std::string pidFile = m_scratch.file("wizard.pid");
  // With exec the sleep takes over the shell's process id, so the id in the file is that of the
  // process to be stopped and no separate sleep survives it.
  const std::string wizard = FakeWizard("echo $$ > '" + pidFile + "'; echo partial > \"$2\"; exec sleep 30");
  auto pidOf = [&]() {
    int pid = 0;
    // Polls for up to five seconds (500 times 10 ms) and gives 0 if no id appears.
    for (int i = 0; i < 500 && pid == 0; ++i) {
      std::ifstream(pidFile) >> pid;
      if (pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return pid;
  };
  CEventRecordDesc& schema = doc->Events().Schema();
  std::string resultPath;
  {
    kvn::shell::EventWizardProcess process;
    std::string reason;
    ASSERT_TRUE(process.Start(schema, wizard, reason)) << reason;
    const int pid = pidOf();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(process.WaitFor(50));
    // Stopped from another thread while this one waits.
    std::thread stopper([&]() { process.Stop(); });
    // Ten seconds is well short of the script's 30, so true here can only come from the stop.
    EXPECT_TRUE(process.WaitFor(10000));
    stopper.join();
    EXPECT_EQ(process.Outcome().kind, kvn::shell::EventWizardOutcome::Cancelled);
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child not yet
    // reaped would still answer, so this also shows it was collected.
    EXPECT_NE(::kill(pid, 0), 0) << "the stopped wizard still runs";
  }
  // Not waited for at all: the process goes with the object, and so does
  // what it wrote.
  std::filesystem::remove(pidFile);
  {
    kvn::shell::EventWizardProcess process;
    std::string reason;
    ASSERT_TRUE(process.Start(schema, wizard, reason)) << reason;
    // The script writes its arguments before its id, so once the id is there args.txt holds this
    // run's result path.
    const int pid = pidOf();
    ASSERT_GT(pid, 0);
    std::ifstream args(m_scratch.file("args.txt"));
    std::getline(args, resultPath);
    // The second read replaces the option name with the path after it.
    std::getline(args, resultPath);
    // The id is written before the partial result, so the file may take a moment longer to appear.
    for (int i = 0; i < 500 && !std::filesystem::exists(resultPath); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(resultPath));
  }
  EXPECT_FALSE(std::filesystem::exists(resultPath));
}

TEST_F(EventWizardRun, TheWaitEndsWithTheWizardEvenWhenWhatItStartedLivesOn) {
  // Something the wizard started keeps its standard error open; the wizard
  // itself fails and ends.
  const std::string pidFile = m_scratch.file("child.pid");
  FakeWizard("sleep 30 & echo $! > '" + pidFile + "'; echo 'Gathermere: plan.csv cannot be read' >&2; exit 2");
  EXPECT_FALSE(doc->OnImport(host));
  int child = 0;
  std::ifstream(pidFile) >> child;
  // The sleep would otherwise outlive the test. The guard matters because kill with 0 signals the
  // caller's whole process group.
  if (child > 0) ::kill(child, SIGKILL);
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_EQ(kvn::RecordedMessages()[0].text, "Gathermere: plan.csv cannot be read");
}

TEST_F(EventWizardRun, AProjectImportedIntoAnEmptyDocumentShowsDatesOnly) {
  const std::string project = WriteFile(
      "project.xml",
      "/plans/R&amp;D.XML\n<Entry>\n\t<Event>Design</Event>\n\t<Start>2011-05-02T08:00:00</Start>\n</Entry>\n");
  doc->ColumnMap().m_strDateTimeFormat = "%d( )%b( )%Y( )%_%I:%M( )%p";
  FakeWizard("cp '" + project + "' \"$2\"; exit 0");
  ASSERT_TRUE(doc->OnImport(host));
  // The time part after %_ is dropped, although the imported start carries 08:00.
  EXPECT_EQ(doc->ColumnMap().m_strDateTimeFormat, "%d( )%b( )%Y( )%_");
  // Into a document that has events the format stays.
  doc->ColumnMap().m_strDateTimeFormat = "%d( )%b( )%Y( )%_%I:%M( )%p";
  // The first import left an event behind, so the same file now meets a document that is not
  // empty.
  ASSERT_TRUE(doc->OnImport(host));
  EXPECT_EQ(doc->ColumnMap().m_strDateTimeFormat, "%d( )%b( )%Y( )%_%I:%M( )%p");
  EXPECT_TRUE(kvn::shell::IsProjectFilePath("/a/plan.MPP"));
  EXPECT_FALSE(kvn::shell::IsProjectFilePath("/a/plan.csv"));
}

}  // namespace
}  // namespace kvn::test
