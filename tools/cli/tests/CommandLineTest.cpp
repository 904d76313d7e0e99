// The tools as a user meets them: "--help" prints the usage and succeeds, a
// wrong call fails with the usage, and failures say why.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// A folder of the running test's own: CTest runs the tests side by side.
std::filesystem::path Scratch() {
  const char* root = std::getenv("KVN_TEST_TMP_DIR");
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::path dir =
      std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().string()) / "cli" / test;
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a tool of the build with the arguments; its exit status and output.
Outcome Tool(const std::string& tool, const std::vector<std::string>& args) {
  const std::filesystem::path dir = Scratch();
  std::string command = Quoted(std::string(KVN_BINARY_DIR) + "/bin/" + tool);
  for (const std::string& arg : args) command += " " + Quoted(arg);
  command += " >" + Quoted((dir / "out.txt").string()) + " 2>" + Quoted((dir / "err.txt").string());
  const int raw = std::system(command.c_str());
  Outcome run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = Slurp(dir / "out.txt");
  run.err = Slurp(dir / "err.txt");
  return run;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CommandLine, HelpPrintsTheUsageAndSucceedsAWrongCallFailsWithIt) {
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    bool help;  // usage on stdout and 0, else usage on stderr and non-zero
  } cases[] = {
      {"kvndump", {"--help"}, true},
      {"kvndump", {"-h"}, true},
      {"kvndump", {}, false},
      {"kvndump", {"--bogus"}, false},
      {"kvndump", {"a.kvn4", "b.kvn4"}, false},
      {"kvnconvert", {"--help"}, true},
      {"kvnconvert", {"in.csv", "--help"}, true},
      {"kvnconvert", {}, false},
      {"kvnconvert", {"--kind"}, false},
      {"kvnconvert", {"--kind", "3", "in.csv", "out.kvn4"}, false},
      {"kvnconvert", {"--bogus", "in.csv", "out.kvn4"}, false},
      {"penrender", {"--help"}, true},
      {"penrender", {"-help"}, true},
      {"penrender", {}, false},
      {"penrender", {"--bogus", "in.txt", "out.png"}, false},
      {"penrender", {"in.txt", "out.png", "--dpi", "0"}, false},
  };
  for (const Case& c : cases) {
    std::string call = c.tool;
    for (const std::string& a : c.args) call += " " + a;
    const Outcome run = Tool(c.tool, c.args);
    const std::string usage = std::string("usage: ") + c.tool;
    if (c.help) {
      EXPECT_EQ(run.status, 0) << call << "\n" << run.err;
      EXPECT_TRUE(Has(run.out, usage)) << call << "\n" << run.out;
      EXPECT_EQ(run.err, "") << call;
    } else {
      EXPECT_NE(run.status, 0) << call;
      EXPECT_GT(run.status, 0) << call << ": an exit, not a crash";
      EXPECT_TRUE(Has(run.err, usage)) << call << "\n" << run.err;
      EXPECT_EQ(run.out, "") << call;
    }
  }
}

TEST(CommandLine, AConversionThatImportsNothingFailsAndSaysWhy) {
  const std::filesystem::path dir = Scratch();
  const std::string output = (dir / "never.kvn4").string();
  std::filesystem::remove(output);
  // A missing input: the system's reason.
  Outcome run = Tool("kvnconvert", {(dir / "absent.csv").string(), output});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "absent.csv: cannot be read: No such file or directory")) << run.err;
  // A folder.
  std::filesystem::create_directories(dir / "folder.csv");
  run = Tool("kvnconvert", {(dir / "folder.csv").string(), output});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "cannot be read: Is a directory")) << run.err;
  // Every row rejected.
  const std::filesystem::path rejected = dir / "rejected.csv";
  std::ofstream(rejected) << "One,31 Foo 1900\nTwo,30 Feb 1900\n";
  run = Tool("kvnconvert", {rejected.string(), output});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "no events were imported (2 read, 2 rejected)")) << run.err;
  EXPECT_FALSE(std::filesystem::exists(output));
  // One row taken: written.
  std::ofstream(rejected) << "One,31 Foo 1900\nTwo,28 Feb 1900\n";
  run = Tool("kvnconvert", {rejected.string(), output});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "1 events from")) << run.out;
  EXPECT_TRUE(std::filesystem::exists(output));
}

TEST(CommandLine, APictureTooBigToPaintIsRefusedWithTheReason) {
  const std::filesystem::path dir = Scratch();
  const std::filesystem::path queue = dir / "frame.txt";
  // A filled 4 x 3 inch frame.
  std::ofstream(queue) << "MoveTo x 0 y 0 \nLineTo x 4 y 0 \nLineTo x 4 y 3 \nLineTo x 0 y 3 \nClosePath \nFill \n";
  const std::string picture = (dir / "big.png").string();
  std::filesystem::remove(picture);
  // 120000 x 90000 pixels; then 12000 x 9000, each side small enough but
  // too many pixels all the same.
  for (const char* dpi : {"30000", "3000"}) {
    const Outcome run = Tool("penrender", {queue.string(), picture, "--dpi", dpi});
    EXPECT_EQ(run.status, 3) << dpi;
    EXPECT_TRUE(Has(run.err, "Timeline is too big to be published to file.")) << dpi << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(picture)) << dpi;
  }
  const Outcome run = Tool("penrender", {queue.string(), picture, "--dpi", "300"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
