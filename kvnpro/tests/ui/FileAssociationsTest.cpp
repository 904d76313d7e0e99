/*
 * Checks how the program registers itself for its file types, and how desktop entries and links
 * are written and read back. The tests build their own data, program and home folders in scratch
 * space, and point XDG_DATA_DIRS at a chosen system folder where that matters. Commands go through
 * a replaceable runner: the first test uses the real desktop tools, while the registration tests
 * install a fake that plays the desktop's answers. Entry and Program supply the handlers that the
 * code then has to find or reject.
 */
#include "kvnpro/shell/ui/desktop/FileAssociations.h"

#include <sys/stat.h>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/tests/ui/UiFixture.h"

namespace {

namespace fs = std::filesystem;
using kvn::shell::RunCommand;

class FileAssociations : public kvn::test::UiFixture {
 protected:
  // A fake runner can refer to locals of a test that has ended, so it is removed before anything
  // else could run a command.
  void TearDown() override {
    kvn::shell::SetCommandRunner(nullptr);
    UiFixture::TearDown();
  }
  // A desktop entry in the scratch data folder whose Exec runs program.
  void Entry(const std::string& id, const std::string& exec) {
    fs::create_directories(File("data/applications"));
    std::ofstream(File("data/applications/" + id)) << "[Desktop Entry]\nType=Application\nName=X\nExec=" << exec
                                                   << "\n";
  }
  // Makes a script with mode 0755, so that an entry naming it counts as having a working program,
  // and returns its full path.
  std::string Program(const std::string& name) {
    const std::string path = File(name);
    std::ofstream(path) << "#!/bin/sh\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }
};

TEST_F(FileAssociations, TheDesktopTypesOurFilesByNameAndByTheirFirstBytes) {
  // The chained checks fail if one of the three tools is missing, and the empty result then skips
  // the test.
  if (!RunCommand({"sh", "-c", "command -v update-mime-database && command -v xdg-mime && command -v mimetype"}))
    GTEST_SKIP() << "shared-mime-info, xdg-utils or mimetype is not installed";
  ::setenv("XDG_DATA_DIRS", "/usr/share", 1);
  fs::create_directories(File("data/mime/packages"));
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // update-mime-database reads it.
  std::ofstream(File("data/mime/packages/kvnpro.xml")) << kvn::shell::MimePackageXml();
  ASSERT_TRUE(RunCommand({"update-mime-database", File("data/mime")}));
  struct Case {
    const char* name;
    std::string bytes;
    const char* type;
  };
  // The empty files can be told only by their names. The other two have extensions that are not
  // ours, so their first 32 bytes must decide.
  const Case cases[] = {
      {"named.kvn4", "", "application/x-kvn-kvn4"},
      {"old.kvn3", "", "application/x-kvn-kvn3"},
      {"misnamed.dat", std::string("V7E0RI924V584248A775ZEZ712UR4084") + std::string(64, '\x01'), "application/x-kvn-kvn4"},
      {"theme.bin", std::string("BE859B1035D54ef595DC1166FF6C7139") + std::string(64, '\x02'), "application/x-kvn-thm"},
      {"styles.thm3", "", "application/x-kvn-thm3"},
  };
  for (const Case& c : cases) {
    std::ofstream(File(c.name), std::ios::binary) << c.bytes;
    const auto type = RunCommand({"xdg-mime", "query", "filetype", File(c.name)});
    ASSERT_TRUE(type) << c.name;
    // The tool may add a parameter after a semicolon, so the answer is cut there or at the line's
    // end.
    EXPECT_EQ(type->substr(0, type->find_first_of("\n;")), c.type) << c.name;
  }
}

TEST_F(FileAssociations, ATypeIsTakenOnlyWhenNoWorkingProgramOpensIt) {
  Entry("other.desktop", Program("other-viewer") + " %f");
  Entry("gone.desktop", "/no/such/program %U");
  std::vector<std::vector<std::string>> ran;
  // Only a query of four words gets a real answer, chosen by the type in argv[3]. Other commands
  // succeed with empty output, as if the desktop had accepted them.
  kvn::shell::SetCommandRunner([&](const std::vector<std::string>& argv) -> std::optional<std::string> {
    ran.push_back(argv);
    if (argv.size() == 4 && argv[1] == "query") {
      if (argv[3] == "application/x-kvn-kvn4") return "other.desktop\n";
      if (argv[3] == "application/x-kvn-kvn3") return "gone.desktop\n";
      // An id with path parts must not lead to an entry, so this type is expected among those
      // taken below.
      if (argv[3] == "application/x-kvn-thm") return "../../etc/x.desktop\n";
      return "";
    }
    return "";
  });
  EXPECT_EQ(kvn::shell::GetAssociatedProgram("application/x-kvn-kvn4"), File("other-viewer"));
  // The entry exists but its program does not, which counts as no association.
  EXPECT_EQ(kvn::shell::GetAssociatedProgram("application/x-kvn-kvn3"), "");
  const auto report = kvn::shell::RegisterFileTypes("/opt/kvn/bin/kvnpro", "/opt/kvn/res/kvnpro.png");
  EXPECT_TRUE(report.wroteMimePackage);
  EXPECT_TRUE(report.wroteDesktopEntry);
  // kvn4 is absent because other-viewer opens it. kvn3 is taken from the vanished program, and the
  // rest had no usable entry.
  EXPECT_EQ(report.typesTaken, (std::vector<std::string>{"application/x-kvn-kvn3", "application/x-kvn-kvnp",
                                                         "application/x-kvn-thms", "application/x-kvn-thm3",
                                                         "application/x-kvn-thm"}));
  const std::string entry = ReadFile(File("data/applications/kvnpro.desktop"));
  EXPECT_NE(entry.find("Exec=/opt/kvn/bin/kvnpro %f\n"), std::string::npos) << entry;
  // The entry still lists kvn4, so the program is offered for it without becoming the default.
  EXPECT_NE(entry.find("MimeType=application/x-kvn-kvn4;"), std::string::npos) << entry;
  EXPECT_NE(ReadFile(File("data/mime/packages/kvnpro.xml")).find("<magic"), std::string::npos);

  // A second start finds everything in place and writes nothing.
  const auto again = kvn::shell::RegisterFileTypes("/opt/kvn/bin/kvnpro", "/opt/kvn/res/kvnpro.png");
  EXPECT_FALSE(again.wroteMimePackage);
  EXPECT_FALSE(again.wroteDesktopEntry);
}

TEST_F(FileAssociations, AnInstalledProgramsFilesAreLeftAlone) {
  fs::create_directories(File("system/applications"));
  fs::create_directories(File("system/mime/packages"));
  // This Exec line differs from what registration would write; that the file exists in a system
  // folder is enough to leave it alone.
  std::ofstream(File("system/applications/kvnpro.desktop")) << "[Desktop Entry]\nExec=kvnpro %f\n";
  std::ofstream(File("system/mime/packages/kvnpro.xml")) << "<mime-info/>";
  ::setenv("XDG_DATA_DIRS", File("system").c_str(), 1);
  kvn::shell::SetCommandRunner([](const std::vector<std::string>&) { return std::optional<std::string>(""); });
  const auto report = kvn::shell::RegisterFileTypes("/opt/kvn/bin/kvnpro", "kvnpro");
  EXPECT_FALSE(report.wroteMimePackage);
  EXPECT_FALSE(report.wroteDesktopEntry);
  EXPECT_FALSE(fs::exists(File("data/applications/kvnpro.desktop")));
}

TEST(DesktopEntries, ExecLinesAreQuotedAndRead) {
  EXPECT_EQ(kvn::shell::DesktopExecQuote("/usr/bin/kvnpro"), "/usr/bin/kvnpro");
  // The space forces the quotes, the percent sign is doubled so that it is not read as a field
  // code, and the inner quote gets a backslash.
  EXPECT_EQ(kvn::shell::DesktopExecQuote("/home/a b/100%/kvn\"pro"), "\"/home/a b/100%%/kvn\\\"pro\"");
}

TEST_F(FileAssociations, ExecProgramsAreFoundAsTheDesktopStartsThem) {
  const std::string spaced = Program("my viewer");
  Entry("quoted.desktop", "\"" + spaced + "\" --open %f");
  // "env" and its assignment are skipped, so the program found is "plain".
  Entry("env.desktop", "env LANG=C " + Program("plain") + " %u");
  Entry("bare.desktop", "sh -c true");
  EXPECT_EQ(kvn::shell::ExecProgram(File("data/applications/quoted.desktop")), spaced);
  EXPECT_EQ(kvn::shell::ExecProgram(File("data/applications/env.desktop")), File("plain"));
  // Where sh lives depends on the machine, so the test asks only that the search finds it.
  EXPECT_FALSE(kvn::shell::ExecProgram(File("data/applications/bare.desktop")).empty());
  EXPECT_EQ(kvn::shell::ExecProgram(File("data/applications/missing.desktop")), "");
}

TEST_F(FileAssociations, ShortcutsAreDesktopLinks) {
  // The space and the percent sign must come back unchanged after being written to the link and
  // read again.
  fs::create_directories(File("Sample Timelines 100%"));
  const std::string link = File("home/Examples.desktop");
  ASSERT_TRUE(kvn::shell::CreateShortcut(File("Sample Timelines 100%"), link));
  std::string target;
  ASSERT_TRUE(kvn::shell::ResolveShortcut(link, target));
  EXPECT_EQ(target, File("Sample Timelines 100%"));
  fs::remove_all(File("Sample Timelines 100%"));
  EXPECT_FALSE(kvn::shell::ResolveShortcut(link, target)) << "a link to nothing";
  // The URL alone does not make a link: the entry's type is Application, so it is refused.
  std::ofstream(File("app.desktop")) << "[Desktop Entry]\nType=Application\nURL=file:///\n";
  EXPECT_FALSE(kvn::shell::ResolveShortcut(File("app.desktop"), target));

  // The examples beside the program get a link in the timelines folder.
  fs::create_directories(File("program/Examples"));
  kvn::shell::SetProgramFolderForTesting(File("program"));
  EXPECT_TRUE(kvn::shell::EnsureExamplesShortcut());
  // Reset before the ASSERT below, which would leave the test early and let the override reach
  // later tests.
  kvn::shell::SetProgramFolderForTesting({});
  ASSERT_TRUE(kvn::shell::ResolveShortcut(File("home/Documents/My Timelines/Examples.desktop"), target));
  EXPECT_EQ(target, File("program/Examples"));
}

}  // namespace
