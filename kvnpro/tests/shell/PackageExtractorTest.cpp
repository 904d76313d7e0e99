#include "kvnpro/shell/PackageExtractor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"

using namespace kvn::shell;

TEST(PackageExtractor, ArgumentsAreAListNotAQuotedLine) {
  const auto args = ExtractorArguments("/a b/\"t\".kvnz", "/tmp/x", "/out dir", "/l.log", true);
  EXPECT_EQ(args, (std::vector<std::string>{"/x", "/a b/\"t\".kvnz", "/t", "/tmp/x", "/o", "/out dir", "/l", "/l.log",
                                             "/n"}));
  EXPECT_EQ(ExtractorArguments("p", "t", "o", "l", false).size(), 8u);
}

TEST(PackageExtractor, LogPutsTheMainFileFirstAndKeepsEverythingInsideTheFolder) {
  kvn::test::ScratchFolder dir("log");
  const std::string out = dir.file("out");
  std::filesystem::create_directories(out);
  const std::string log = dir.file("x.log");
  std::ofstream(log) << "pic.png\n" << out << "/main.kvn4 *\r\n" << "ab\n" << "notes.txt *\n"
                     << "/etc/passwd\n" << "../escape.txt\n" << "sub/../../escape2.txt\n" << "sub/deep.txt\n";
  std::vector<std::string> files;
  ASSERT_TRUE(ReadExtractorLog(files, log, out));
  EXPECT_EQ(files, (std::vector<std::string>{out + "/notes.txt", out + "/main.kvn4", out + "/pic.png",
                                             out + "/sub/deep.txt"}));
  EXPECT_FALSE(ReadExtractorLog(files, dir.file("missing.log"), out));
}

TEST(PackageExtractor, AFakeExtractorUnpacksAndAMissingOneFails) {
  kvn::test::ShellEnvironment env;
  std::vector<std::string> files;
  EXPECT_FALSE(ExtractPackage("/no/such.kvnz", files, 1));  // no extractor installed
  // A stand-in extractor: writes one file into the output folder and a log
  // that also names a file outside it.
  const std::string program = env.ProgramFolder() + kExtractorProgram;
  std::ofstream(program) << "#!/bin/sh\n"
                            "while [ $# -gt 0 ]; do case $1 in /o) out=$2; shift;; /l) log=$2; shift;; esac; shift; done\n"
                            "echo x > \"$out/main.kvn4\"\n"
                            "printf '%s\\n' \"$out/main.kvn4 *\" /etc/hostname > \"$log\"\n";
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
  ASSERT_TRUE(ExtractPackage(env.Root() + "/p.kvnz", files, 1));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(GetFileNameFromPath(files[0]), "main.kvn4");
  EXPECT_TRUE(FileExists(files[0]));
  for (const std::string& f : RegisteredTempFiles()) EXPECT_EQ(f.rfind(GetAppTempFolder(), 0), 0u) << f;
  DeleteRegisteredTempFiles();
  EXPECT_FALSE(FileExists(files[0]));
}
