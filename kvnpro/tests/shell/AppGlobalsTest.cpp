/*
 * Checks the application-wide services: message numbers, version texts, update and slide program
 * queries, and running other programs. Message numbers live in a table shared by the whole
 * process, so that test resets it before and after use. Programs are run for real through /bin/sh,
 * and the result is judged by exit codes and by the files they leave.
 */
#include "kvnpro/shell/AppGlobals.h"

#include <gtest/gtest.h>

#include <fstream>

#include "kvnpro/shell/ProductServices.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/ScratchFolder.h"

using namespace kvn::shell;

TEST(AppGlobals, MessageNumbersAreStableAndCapped) {
  ResetAppMessagesForTesting();
  EXPECT_EQ(RegisterAppMessage("{A}"), 0x400u);
  EXPECT_EQ(RegisterAppMessage("{B}"), 0x401u);
  EXPECT_EQ(RegisterAppMessage("{A}"), 0x400u);
  EXPECT_EQ(RegisterAppMessage("{a}"), 0x402u);  // exact comparison
  // Uses up the remaining numbers through kLastAppMessage. After that a new name gets 0, while a
  // known name still finds its number.
  for (unsigned i = 0x403; i <= kLastAppMessage; ++i) ASSERT_NE(RegisterAppMessage("n" + std::to_string(i)), 0u);
  EXPECT_EQ(RegisterAppMessage("one too many"), 0u);
  EXPECT_EQ(RegisterAppMessage("{B}"), 0x401u);
  ResetAppMessagesForTesting();
}

TEST(AppGlobals, VersionTexts) {
  long major = 0, minor = 0, build = 0;
  ASSERT_TRUE(GetProductVersion(major, minor, build));
  EXPECT_EQ(GetProductVersionText(),
            std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build));
  EXPECT_EQ(major, 4);
  EXPECT_EQ(GetApplicationName(), "Kavelin Pro v4");
  EXPECT_EQ(GetWindowsName().rfind("Linux ", 0), 0u);
  std::string text;
  EXPECT_TRUE(GetErrorText(2, text));
  EXPECT_FALSE(text.empty());
}

TEST(AppGlobals, NoSlideProgramAndNoNetwork) {
  // Starts with text in it to show that the call clears the output even when there is no update.
  std::string address = "stale";
  EXPECT_EQ(QueryForUpdate(address), 0);
  EXPECT_TRUE(address.empty());
  EXPECT_EQ(GetOfficeVersion(), 0.0);
  EXPECT_FALSE(IsSlideAddinActive());
  EXPECT_NE(RegisterSlideAddin(), 0);
}

TEST(AppGlobals, ProgramArgumentsAreNotReinterpreted) {
  kvn::test::ScratchFolder dir("run");
  const std::string out = dir.file("out.txt");
  // Quotes, blanks and a semicolon reach the program as one argument each.
  const std::string tricky = "a \"b\"; echo injected > " + dir.file("hacked");
  // The script text is fixed; "sh" becomes $0, the tricky text $1 and the output path $2. Had the
  // arguments been joined into one command line, the echo would have created the second file.
  EXPECT_EQ(RunProgramAndWait("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, out}), 0);
  std::ifstream in(out);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, tricky);
  EXPECT_FALSE(std::ifstream(dir.file("hacked")).good());
  EXPECT_EQ(RunProgramAndWait("/bin/sh", {"-c", "exit 3"}), 3);
  // A program that cannot be started gives -1, apart from the exit code of one that ran, such as
  // the 3 above.
  EXPECT_EQ(RunProgramAndWait("/nonexistent/program", {}), -1);
}
