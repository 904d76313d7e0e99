// Mail goes to the desktop's client as an argument list; a missing client
// is told apart from a failed hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/ScratchFolder.h"
#include "platform/mail/MailSender.h"

using namespace kvn::mail;

namespace {

class FakeStarter final : public MailStarter {
 public:
  bool Available(const std::string& program) override {
    asked = program;
    return available;
  }
  // Keeps the arguments and answers the preset status, so a test sees exactly what would have been
  // run.
  int Run(const std::vector<std::string>& argv) override {
    ran = argv;
    return status;
  }
  bool available = true;
  int status = 0;
  std::string asked;
  std::vector<std::string> ran;
};

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMailStarter(&fake); }
  // The starter is held as a plain pointer to a member of this fixture, so it must be uninstalled
  // before the fixture goes.
  void TearDown() override { SetMailStarter(nullptr); }
  FakeStarter fake;
  kvn::test::ScratchFolder scratch{"mail"};
  std::string File(const std::string& name) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(scratch.file(name)) << "x";
    return scratch.file(name);
  }
};

TEST_F(MailTest, FilesAndNoteGoAsSeparateArguments) {
  // The names hold spaces, quotes' neighbours such as ";" and "$( )", and non-ASCII letters; each
  // must arrive as one unchanged argument.
  const std::string a = File("chart; rm -rf ~.html"), b = File("Ünïcødé $(x).kvnz");
  EXPECT_EQ(SendFilesByMail({a, b}, "note with 'quotes' and \"more\""), MailResult::Sent);
  EXPECT_EQ(fake.asked, "xdg-email");
  EXPECT_EQ(fake.ran, (std::vector<std::string>{"xdg-email", "--body", "note with 'quotes' and \"more\"", "--attach",
                                                a, "--attach", b}));
  EXPECT_EQ(SendFileByMail(a), MailResult::Sent);
  EXPECT_EQ(fake.ran, (std::vector<std::string>{"xdg-email", "--attach", a}));
  EXPECT_EQ(MailResultText(MailResult::Sent), "");
}

TEST_F(MailTest, NoClientAndFailures) {
  const std::string a = File("a.html");
  struct Case {
    bool available;
    int status;
    std::string file;
    MailResult result;
  } cases[] = {
      {false, 0, a, MailResult::NoMailClient},
      {true, 3, a, MailResult::NoMailClient},
      {true, 1, a, MailResult::Failed},
      {true, -1, a, MailResult::Failed},
      {true, 0, "relative.html", MailResult::Failed},
      {true, 0, scratch.file("missing.html"), MailResult::Failed},
      {true, 0, scratch.path(), MailResult::Failed},
  };
  // The last three cases offer a working client with status 0, so nothing but the file check can
  // make them Failed.
  for (const Case& c : cases) {
    fake.available = c.available;
    fake.status = c.status;
    fake.ran.clear();
    EXPECT_EQ(SendFileByMail(c.file), c.result) << c.file << " " << c.status;
  }
  EXPECT_NE(MailResultText(MailResult::NoMailClient).find("No mail client"), std::string::npos);
  EXPECT_FALSE(MailResultText(MailResult::Failed).empty());
}

TEST(MailAvailability, TheDefaultStarterSearchesThePath) {
  const char* saved = std::getenv("PATH");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  std::string old = saved ? saved : "";
  kvn::test::ScratchFolder bin("bin");
  // PATH now names just the empty scratch folder, so an xdg-email installed on the machine cannot
  // be found.
  setenv("PATH", bin.path().c_str(), 1);
  EXPECT_FALSE(IsMailAvailable());
  // The file has to exist as a regular file, or the result would be Failed before the client is
  // looked for.
  EXPECT_EQ(SendFileByMail("/etc/hostname"), MailResult::NoMailClient);
  const std::string tool = bin.file("xdg-email");
  std::ofstream(tool) << "#!/bin/sh\nexit 3\n";
  // The search asks for execute permission, which a newly written file does not have.
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  EXPECT_TRUE(IsMailAvailable());
  // The same result as before, but now reached through the script's exit status 3 instead of the
  // PATH search.
  EXPECT_EQ(SendFileByMail("/etc/hostname"), MailResult::NoMailClient) << "xdg-email found no client";
  setenv("PATH", old.c_str(), 1);
}

}  // namespace
