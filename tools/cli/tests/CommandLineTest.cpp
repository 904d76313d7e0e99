// The programs as a user meets them on a command line, one convention for
// all: help on stdout and 0, the version on stdout and 0, a wrong call on
// stderr with the usage and 2, a failure on stderr and 1. Inputs that are
// not files (pipes, folders, devices, sockets) are refused at once, and
// what an import turns away is said.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/ProgramRun.h"
#include "testsupport/ScratchFolder.h"

namespace {

using kvn::test::ProgramRun;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Call(const std::string& tool, const std::vector<std::string>& args) {
  std::string call = tool;
  for (const std::string& a : args) call += " " + a;
  return call;
}

class CommandLine : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch;
  std::string Path(const std::string& name) const { return scratch.file(name); }
  // The programs keep their settings in a folder of the test's own.
  ProgramRun Run(const std::string& tool, const std::vector<std::string>& args) const {
    kvn::test::ProgramOptions options;
    options.environment = {"XDG_CONFIG_HOME=" + Path("config")};
    options.limit = std::chrono::seconds(30);
    return kvn::test::RunProgram(tool, args, options);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
};

TEST_F(CommandLine, EveryToolFollowsTheOneConvention) {
  enum Expect { kHelp, kVersion, kWrong, kFails };
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    Expect expect;
    const char* says;  // on stdout for help and version, on stderr otherwise
  };
  const std::string missing = Path("missing.csv"), missingTimeline = Path("missing.kvn4");
  const Case cases[] = {
      {"kvndump", {"--help"}, kHelp, "usage: kvndump"},
      {"kvndump", {"-h"}, kHelp, "usage: kvndump"},
      {"kvndump", {"--version"}, kVersion, "kvndump 4.0.8"},
      {"kvndump", {}, kWrong, "one file is needed"},
      {"kvndump", {"--bogus"}, kWrong, "unknown option --bogus"},
      {"kvndump", {"a.kvn4", "b.kvn4"}, kWrong, "one file is needed"},
      {"kvndump", {missingTimeline}, kFails, "cannot be opened: No such file or directory"},
      {"kvnconvert", {"--help"}, kHelp, "usage: kvnconvert"},
      {"kvnconvert", {"in.csv", "-h"}, kHelp, "usage: kvnconvert"},
      {"kvnconvert", {"--version"}, kVersion, "kvnconvert 4.0.8"},
      {"kvnconvert", {}, kWrong, "an input and an output file are needed"},
      {"kvnconvert", {"--kind"}, kWrong, "--kind needs 1|2"},
      {"kvnconvert", {"--kind", "3", "in.csv", "out.kvn4"}, kWrong, "the kind must be 1 or 2"},
      {"kvnconvert", {"--kind=2", "--bogus", "in.csv", "out.kvn4"}, kWrong, "unknown option --bogus"},
      {"kvnconvert", {missing, Path("out.kvn4")}, kFails, "cannot be read: No such file or directory"},
      {"penrender", {"--help"}, kHelp, "usage: penrender"},
      {"penrender", {"-help"}, kHelp, "usage: penrender"},
      {"penrender", {"--version"}, kVersion, "penrender 4.0.8"},
      {"penrender", {}, kWrong, "an input and an output file are needed"},
      {"penrender", {"--bogus", "in.txt", "out.png"}, kWrong, "unknown option --bogus"},
      {"penrender", {"in.txt", "out.png", "--dpi", "0"}, kWrong, "--dpi needs a whole number"},
      {"penrender", {"in.txt", "out.png", "--dpi=12x"}, kWrong, "--dpi needs a whole number"},
      {"penrender", {Path("missing.txt"), Path("out.png")}, kFails, "missing.txt: No such file or directory"},
      {"queue2pdf", {"--help"}, kHelp, "usage: queue2pdf"},
      {"queue2pdf", {"-h"}, kHelp, "usage: queue2pdf"},
      {"queue2pdf", {"--version"}, kVersion, "queue2pdf 4.0.8"},
      {"queue2pdf", {"in.txt"}, kWrong, "an input and an output file are needed"},
      {"queue2pdf", {"in.txt", "out.pdf", "--margins", "1,2"}, kWrong, "--margins 1,2: not L,T,R,B"},
      {"queue2pdf", {"in.txt", "out.pdf", "--picture"}, kWrong, "--picture needs FILE"},
      {"queue2pdf", {Path("missing.txt"), Path("out.pdf")}, kFails, "missing.txt: No such file or directory"},
      {"kvntimeline", {"--help"}, kHelp, "usage: kvntimeline"},
      {"kvntimeline", {"-h"}, kHelp, "usage: kvntimeline"},
      {"kvntimeline", {"--version"}, kVersion, "kvntimeline 4.0.8"},
      {"kvntimeline", {"events.csv", "out.kvn4"}, kWrong, "no --chart given"},
      {"kvntimeline", {"--title", "T", "--chart", "bar", "e.csv", "o.kvn4"}, kWrong, "goes after a --chart"},
      {"kvntimeline", {"--chart", "bar", "e.csv", "out.png"}, kWrong, "must end in .kvn4"},
      {"kvntimeline", {"--chart", "pie", "e.csv", "o.kvn4"}, kWrong, "--chart pie: not understood"},
      {"kvntimeline", {"--chart", "bar", missing, Path("o.kvn4")}, kFails, "No such file or directory"},
      {"kvnpro", {"--help"}, kHelp, "Usage: kvnpro"},
      {"kvnpro", {"-h"}, kHelp, "Usage: kvnpro"},
      {"kvnpro", {"/help"}, kHelp, "Usage: kvnpro"},
      {"kvnpro", {"--version"}, kVersion, "Kavelin Pro v4 4.0.8"},
      {"kvnpro", {"-publish"}, kWrong, "-publish needs a file name"},
      {"kvnpro", {"-import", "e.csv", "-publish", "c.png", "-chart", "12abc"}, kWrong, "-chart 12abc: not a chart"},
      {"kvnpro", {"-chart", "u"}, kWrong, "-chart u: not a chart"},
      {"kvnpro", {"a.csv", "b.kvn4"}, kWrong, "more than one timeline named (a.csv, b.kvn4)"},
      {"kvnpro", {"t.kvn4", "-import", "e.csv"}, kWrong, "a timeline (t.kvn4) and -import given"},
      {"kvnpro", {missingTimeline}, kFails, "missing.kvn4: no such file"},
  };
  for (const Case& c : cases) {
    const std::string call = Call(c.tool, c.args);
    const ProgramRun run = Run(c.tool, c.args);
    ASSERT_FALSE(run.killed) << call;
    switch (c.expect) {
      case kHelp:
      case kVersion:
        EXPECT_EQ(run.status, 0) << call << "\n" << run.err;
        EXPECT_TRUE(Has(run.out, c.says)) << call << "\n" << run.out;
        EXPECT_EQ(run.err, "") << call;
        if (c.expect == kVersion) {
          EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << call << ": one line";
        }
        break;
      case kWrong:
        EXPECT_EQ(run.status, 2) << call << "\n" << run.err;
        EXPECT_TRUE(Has(run.err, c.says)) << call << "\n" << run.err;
        EXPECT_EQ(run.out, "") << call;
        break;
      case kFails:
        EXPECT_EQ(run.status, 1) << call << "\n" << run.err;
        EXPECT_TRUE(Has(run.err, c.says)) << call << "\n" << run.err;
        EXPECT_EQ(run.out, "") << call;
        break;
    }
  }
}

TEST_F(CommandLine, KvnProSaysWhatItIgnores) {
  // An unknown switch is passed over, as it always was, with a word on
  // stderr (and the value it took); the run goes on to its end.
  const std::string events = Write("events.csv", "One,1 Jan 2000\n");
  const ProgramRun ignored =
      Run("kvnpro", {"-frobnicate", "now", "-import", events, "-publish", Path("chart.png")});
  EXPECT_EQ(ignored.status, 0) << ignored.err;
  EXPECT_TRUE(std::filesystem::exists(Path("chart.png")));
  EXPECT_TRUE(Has(ignored.err, "kvnpro: -frobnicate now: not a switch of the program; ignored")) << ignored.err;
}

// Every program given, as its input, something that is not a file: a named
// pipe (which would block the open until a writer came), a folder, a
// device that never ends (/dev/zero, reached through a link with the
// input's extension) and a socket. Each is refused at once, naming what it
// is, and exits 1; none waits or reads without end (the run's limit would
// kill it).
TEST_F(CommandLine, InputsThatAreNotFilesAreRefusedAtOnce) {
  struct Kind {
    const char* name;
    const char* says;
  };
  const Kind kinds[] = {{"pipe", "named pipe"}, {"folder", "folder"}, {"zero", "device"}, {"socket", "socket"}};
  std::vector<int> sockets;
  // A socket's path must fit in sun_path (108 bytes), which a scratch
  // folder deep in a build tree may not: sockets go to a short folder of
  // their own.
  char socketFolder[] = "/tmp/kvn-sockets-XXXXXX";
  ASSERT_NE(::mkdtemp(socketFolder), nullptr);
  auto make = [&](const std::string& kind, const std::string& extension) {
    const std::string path =
        kind == "socket" ? std::string(socketFolder) + "/" + kind + extension : Path(kind + extension);
    if (std::filesystem::exists(std::filesystem::symlink_status(path))) return path;
    if (kind == "pipe") {
      EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    } else if (kind == "folder") {
      std::filesystem::create_directory(path);
    } else if (kind == "zero") {
      std::filesystem::create_symlink("/dev/zero", path);
    } else {
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      EXPECT_LT(path.size(), sizeof address.sun_path) << path;
      std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
      EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
      ::listen(s, 1);
      sockets.push_back(s);
    }
    return path;
  };
  const std::string queue = Write("frame.txt", "MoveTo x 0 y 0 \nLineTo x 1 y 0 \nLineTo x 1 y 1 \nFill \n");
  const std::string events = Write("events.csv", "One,1 Jan 2000\n");
  struct Program {
    const char* tool;
    const char* extension;
    std::vector<std::string> before, after;  // the arguments around the input
  };
  const Program programs[] = {
      {"kvnpro", ".kvn4", {"-publish", Path("chart.png")}, {}},
      {"kvnpro", ".csv", {"-import"}, {"-publish", Path("chart.png")}},
      {"kvnconvert", ".csv", {}, {Path("out.kvn4")}},
      {"kvndump", ".kvn4", {}, {}},
      {"kvntimeline", ".csv", {"--chart", "bar"}, {Path("out.kvn4")}},
      {"penrender", ".txt", {}, {Path("out.png")}},
      {"queue2pdf", ".txt", {}, {Path("out.pdf")}},
      {"queue2pdf", ".png", {queue, Path("out.pdf"), "--picture"}, {}},
  };
  for (const Program& p : programs) {
    for (const Kind& k : kinds) {
      std::vector<std::string> args = p.before;
      args.push_back(make(k.name, p.extension));
      args.insert(args.end(), p.after.begin(), p.after.end());
      const std::string call = Call(p.tool, args);
      const ProgramRun run = Run(p.tool, args);
      EXPECT_FALSE(run.killed) << call << ": still running after 30 s";
      EXPECT_EQ(run.status, 1) << call << "\n" << run.err;
      EXPECT_TRUE(Has(run.err, k.says)) << call << "\n" << run.err;
    }
  }
  for (int s : sockets) ::close(s);
  std::filesystem::remove_all(socketFolder);
  EXPECT_FALSE(std::filesystem::exists(Path("out.kvn4")));
  EXPECT_FALSE(std::filesystem::exists(Path("chart.png")));
  (void)events;
}

// What an import turns away is said on stderr with its lines, whoever
// imports; a run that imports no event with a date fails, and nothing
// names an import log that does not outlive the run.
TEST_F(CommandLine, ImportsSayWhatTheyTurnedAway) {
  struct Case {
    const char* name;
    const char* rows;
    int status;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"some rows rejected", "One,31 Foo 2000\nTwo,1 Jan 2001\nThree,30 Feb 2002\n", 0,
       {"2 of 3 rows were rejected:", "  line 1: the start \"31 Foo 2000\" could not be read as a date",
        "  line 3: the start is not a valid date"}},
      {"every row rejected", "One,31 Foo 2000\nTwo,30 Feb 2002\n", 1,
       {"2 of 2 rows were rejected:", "  line 2: the start is not a valid date"}},
      {"separated by semicolons", "Title;Start\nOne;1 Jan 2000\nTwo;2 Jan 2000\n", 1, {"no event with a date"}},
      {"more rows rejected than are listed",
       "A,x1\nB,x2\nC,x3\nD,x4\nE,x5\nF,x6\nG,x7\nH,1 Jan 2000\n", 0,
       {"7 of 8 rows were rejected:", "  line 5: the start \"x5\" could not be read as a date", "  and 2 more"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = Write("rows.csv", c.rows);
    std::filesystem::remove(Path("out.kvn4"));
    std::filesystem::remove(Path("chart.png"));
    struct Call {
      const char* tool;
      std::vector<std::string> args;
    };
    const Call calls[] = {
        {"kvnpro", {"-import", input, "-publish", Path("chart.png")}},
        {"kvnconvert", {input, Path("out.kvn4")}},
        {"kvntimeline", {"--chart", "bar", input, Path("out.kvn4")}},
    };
    for (const Call& call : calls) {
      if (c.status != 0 && std::string(call.tool) == "kvntimeline") continue;  // makes what it is given
      const ProgramRun run = Run(call.tool, call.args);
      EXPECT_EQ(run.status, c.status) << call.tool << "\n" << run.err;
      for (const std::string& line : c.says) EXPECT_TRUE(Has(run.err, line)) << call.tool << "\n" << run.err;
      EXPECT_FALSE(Has(run.err, "import_log")) << call.tool << "\n" << run.err;
    }
  }
}

TEST_F(CommandLine, AConversionNeverWritesOverItsInput) {
  const std::string input = Write("mine.csv", "One,1 Jan 2000\nTwo,2 Jan 2001\n");
  std::filesystem::create_symlink(input, Path("link.kvn4"));
  std::filesystem::create_hard_link(input, Path("hard.kvn4"));
  std::filesystem::create_directory(Path("folder.kvn4"));
  struct Case {
    std::string output;
    const char* says;
  } cases[] = {
      {input, "is the input file"},
      {Path("link.kvn4"), "is the input file"},
      {Path("hard.kvn4"), "is the input file"},
      {Path("folder.kvn4"), "a folder of that name is in the way"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Run("kvnconvert", {input, c.output});
    EXPECT_EQ(run.status, 1) << c.output << "\n" << run.err;
    EXPECT_TRUE(Has(run.err, c.says)) << c.output << "\n" << run.err;
  }
  std::ifstream in(input);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "One,1 Jan 2000") << "the events are still there";
}

TEST_F(CommandLine, AConversionThatImportsNothingFailsAndSaysWhy) {
  const std::string output = Path("never.kvn4");
  // A missing input: the system's reason.
  ProgramRun run = Run("kvnconvert", {Path("absent.csv"), output});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "absent.csv: cannot be read: No such file or directory")) << run.err;
  // Every row rejected.
  const std::string rejected = Write("rejected.csv", "One,31 Foo 1900\nTwo,30 Feb 1900\n");
  run = Run("kvnconvert", {rejected, output});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.err, "no events were imported (2 read, 2 rejected)")) << run.err;
  EXPECT_FALSE(std::filesystem::exists(output));
  // One row taken: written.
  Write("rejected.csv", "One,31 Foo 1900\nTwo,28 Feb 1900\n");
  run = Run("kvnconvert", {rejected, output});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "1 events from")) << run.out;
  EXPECT_TRUE(std::filesystem::exists(output));
}

TEST_F(CommandLine, APictureTooBigToPaintIsRefusedWithTheReason) {
  // A filled 4 x 3 inch frame.
  const std::string queue =
      Write("frame.txt", "MoveTo x 0 y 0 \nLineTo x 4 y 0 \nLineTo x 4 y 3 \nLineTo x 0 y 3 \nClosePath \nFill \n");
  const std::string picture = Path("big.png");
  // 120000 x 90000 pixels; then 12000 x 9000, each side small enough but
  // too many pixels all the same.
  for (const char* dpi : {"30000", "3000"}) {
    const ProgramRun run = Run("penrender", {queue, picture, "--dpi", dpi});
    EXPECT_EQ(run.status, 1) << dpi;
    EXPECT_TRUE(Has(run.err, "Timeline is too big to be published to file.")) << dpi << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(picture)) << dpi;
  }
  const ProgramRun run = Run("penrender", {queue, picture, "--dpi", "300"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
