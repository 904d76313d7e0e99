// The kvnpro program as a user runs it: its exit status and what it prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnpro/tests/shell/ShellEnvironment.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

// `variables` are added to the program's environment ("NAME=value "). The
// program runs without a display unless the variables name one: without
// -publish it would open its windows.
ProgramRun RunKvnPro(const std::string& arguments, const std::string& variables = {}) {
  kvn::test::ScratchFolder dir("run");
  // Under the leak checker, the list of suppressed leaks it prints at exit
  // would add lines to the program's stderr.
  const char* lsan = std::getenv("LSAN_OPTIONS");
  const std::string environment = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + variables + "LSAN_OPTIONS='" + std::string(lsan ? lsan : "") +
                                  (lsan && *lsan ? ":" : "") + "print_suppressions=0' ";
  const std::string command = environment + std::string(KVN_BINARY_DIR) + "/bin/kvnpro " + arguments + " >" +
                              dir.file("out") + " 2>" + dir.file("err");
  ProgramRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  for (auto [name, text] : {std::pair{"out", &run.out}, std::pair{"err", &run.err}}) {
    if (std::FILE* f = std::fopen(dir.file(name).c_str(), "rb")) {
      std::array<char, 4096> buffer;
      std::size_t n;
      while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) text->append(buffer.data(), n);
      std::fclose(f);
    }
  }
  return run;
}

std::size_t LineCount(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class KvnProProgram : public ::testing::Test {
 protected:
  kvn::test::ShellEnvironment env;  // settings go to a private folder
  const std::string csv = std::string(KVN_TEST_DATA_DIR) + "/three_events.csv";
};

}  // namespace

TEST_F(KvnProProgram, HelpAndVersion) {
  for (const char* help : {"--help", "-help", "/help", "/HELP"}) {
    const ProgramRun run = RunKvnPro(help);
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_NE(run.out.find("-publish FILE"), std::string::npos) << help;
  }
  const ProgramRun version = RunKvnPro("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "Kavelin Pro v4 4.0.8\n");
}

TEST_F(KvnProProgram, EveryFailureIsOneLineOnStderrAndANonZeroStatus) {
  struct Case {
    std::string arguments;
    std::string mentions;
  } cases[] = {
      {"-import " + env.Root() + "/missing.csv -publish " + env.Root() + "/chart.png", "missing.csv: no such file"},
      {"-import " + csv + " -publish " + env.Root() + "/chart.pdfx", "not a file name the program publishes"},
      {"-import " + csv + " -publish " + env.Root() + "/no/such/folder/chart.png", "cannot be written to"},
      {"-publish " + env.Root() + "/chart.png", "nothing to publish"},
      {"-import " + csv + " -publish " + env.Root() + "/shared.kvnz", "Save the timeline before packaging it"},
      {"-import " + csv, "no display was found"},
      {"", "no display was found"},
      {"-present " + csv, "windows"},
      {"-import " + csv + " -columns 4,x -publish " + env.Root() + "/chart.png", "-columns 4,x"},
      {"-publish " + env.Root() + "/chart.png '" + env.Root() + "/not a timeline.kvn4'", "no such file"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunKvnPro(c.arguments);
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_EQ(LineCount(run.err), 1u) << c.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << c.arguments << "\n" << run.err;
  }
}

// Batch publishing: imports, lays out the working chart and writes the file
// the extension names, then exits 0 and prints the path.
TEST_F(KvnProProgram, PublishesTheChartInEachFormat) {
  struct Case {
    const char* name;
    const char* magic;
  } cases[] = {
      {"chart.png", "\x89PNG"}, {"chart.jpg", "\xFF\xD8"}, {"chart.bmp", "BM"},     {"chart.gif", "GIF8"},
      {"chart.TIF", "II*"},      {"chart.pdf", "%PDF-"},      {"chart.html", "<!DOCTYPE"},
  };
  for (const Case& c : cases) {
    const std::string target = env.Root() + "/" + c.name;
    const ProgramRun run = RunKvnPro("-import " + csv + " /publish " + target);
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
    // The new document's chart (a flag chart) is published as it is.
    EXPECT_EQ(run.out, target + "\n") << c.name;
    std::FILE* f = std::fopen(target.c_str(), "rb");
    ASSERT_NE(f, nullptr) << c.name;
    char head[16] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    const std::string magic = c.magic;
    ASSERT_GE(got, magic.size()) << c.name;
    EXPECT_EQ(std::string(head, magic.size()), magic) << c.name;
  }
}

// With KVN_PHASE_TIMES set, a publish reports where its time went, one
// line per phase in the order they ran, the exit and the total last;
// without it, nothing. (A PNG file is painted and encoded band by band,
// one phase.)
TEST_F(KvnProProgram, PhaseTimesOnlyWhenAskedFor) {
  const std::string target = env.Root() + "/phases.png";
  const ProgramRun quiet = RunKvnPro("-import " + csv + " -publish " + target, "KVN_PHASE_TIMES= ");
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("phase "), std::string::npos) << quiet.err;
  const ProgramRun timed = RunKvnPro("-import " + csv + " -publish " + target, "KVN_PHASE_TIMES=1 ");
  ASSERT_EQ(timed.status, 0) << timed.err;
  EXPECT_EQ(timed.out, target + "\n");
  std::size_t at = 0;
  for (const char* phase : {"start-up", "new document", "import", "chart", "layout", "drawing", "paint+encode",
                            "writing", "shut-down", "exit", "total"}) {
    const std::size_t found = timed.err.find(std::string("phase ") + phase + " ", at);
    ASSERT_NE(found, std::string::npos) << phase << " missing or out of order in:\n" << timed.err;
    at = found + 1;
  }
  // Nothing but phase lines.
  for (std::size_t line = 0; line < timed.err.size(); line = timed.err.find('\n', line) + 1)
    EXPECT_EQ(timed.err.compare(line, 6, "phase "), 0) << timed.err.substr(line);
}

// A saved timeline packs into a ".kvnz" from the command line.
TEST_F(KvnProProgram, PacksASavedTimeline) {
  const std::string timeline = env.Root() + "/plan.kvn4";
  const std::string convert = std::string(KVN_BINARY_DIR) + "/bin/kvnconvert " + csv + " " + timeline + " >/dev/null";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  const std::string package = env.Root() + "/plan.kvnz";
  const ProgramRun run = RunKvnPro("-publish " + package + " " + timeline);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, package + "\n");
  std::FILE* f = std::fopen(package.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char head[2] = {};
  EXPECT_EQ(std::fread(head, 1, 2, f), 2u);
  std::fclose(f);
  EXPECT_EQ(std::string(head, 2), "PK");
}

// A saved timeline with a bar and a flag chart: "-chart N" publishes that
// chart, and with a package name packs that chart alone.
TEST_F(KvnProProgram, PublishesAndPacksTheChartNamedByNumber) {
  const std::string timeline = env.Root() + "/two charts.kvn4";
  const std::string make = std::string(KVN_BINARY_DIR) + "/bin/kvntimeline --chart bar --chart flag " + csv + " '" +
                           timeline + "' >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::string sizes;
  for (const char* chart : {"1", "2"}) {
    const std::string target = env.Root() + "/chart" + chart + ".png";
    const ProgramRun run = RunKvnPro("-publish " + target + " -chart " + chart + " '" + timeline + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, target + "\n");  // no stand-in: both kinds lay out
    std::FILE* f = std::fopen(target.c_str(), "rb");
    ASSERT_NE(f, nullptr) << chart;
    unsigned char head[24] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    // The picture's width and height from its header: the two kinds differ.
    for (int i = 16; i < 24; ++i) sizes += std::to_string(head[i]) + ".";
    sizes += "|";
  }
  const std::size_t bar = sizes.find('|');
  EXPECT_NE(sizes.substr(0, bar), sizes.substr(bar + 1)) << sizes;

  const std::string package = env.Root() + "/flag.kvnz";
  const ProgramRun packed = RunKvnPro("-publish " + package + " -chart 2 '" + timeline + "'");
  EXPECT_EQ(packed.status, 0) << packed.err;
  const std::string listing = env.Root() + "/listing";
  ASSERT_EQ(std::system(("unzip -Z1 " + package + " >" + listing).c_str()), 0);
  std::FILE* f = std::fopen(listing.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[512] = {};
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, n), "Flag Chart 1.kvn4\n");

  const ProgramRun missing = RunKvnPro("-publish " + env.Root() + "/x.png -chart 3 '" + timeline + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(LineCount(missing.err), 1u) << missing.err;
}

// What the program packs it opens again, with the attached files: packed
// from a timeline named relative to the working folder (whose entries must
// be relative names, never the sharer's folders), moved away from its
// files, published and packed anew from the package alone.
TEST_F(KvnProProgram, OpensThePackageItPackedAttachmentsIncluded) {
  namespace fs = std::filesystem;
  const fs::path docs = fs::path(env.Root()) / "docs";
  const std::string make = std::string(KVN_BINARY_DIR) + "/bin/kvntimeline --chart bar " + csv + " '" +
                           (docs / "trip.kvn4").string() + "' >/dev/null";
  fs::create_directories(docs / "pictures");
  fs::create_directories(fs::path(env.Root()) / "elsewhere");
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::ofstream(docs / "pictures" / "map.png") << "picture bytes";
  std::ofstream(fs::path(env.Root()) / "elsewhere" / "sound.wav") << "sound bytes";
  {
    StartUp("");
    DocumentFileParts parts;
    ASSERT_EQ(parts.Read((docs / "trip.kvn4").string()), 0);
    ASSERT_GE(parts.events.Length(), 2);
    CAttachment picture, sound;
    picture.SetPath("pictures/map.png");
    sound.SetPath((fs::path(env.Root()) / "elsewhere" / "sound.wav").c_str());
    parts.events[0].Attachments().Insert(picture, -1);
    parts.events[1].Attachments().Insert(sound, -1);
    ASSERT_EQ(parts.Write((docs / "trip.kvn4").string()), 0);
    ShutDown();
  }
  const std::string package = env.Root() + "/trip.kvnz";
  const fs::path before = fs::current_path();
  fs::current_path(docs);
  const ProgramRun packed = RunKvnPro("-publish '" + package + "' trip.kvn4");
  fs::current_path(before);
  ASSERT_EQ(packed.status, 0) << packed.err;
  auto listing = [&](const std::string& zip) {
    const std::string list = env.Root() + "/listing";
    EXPECT_EQ(std::system(("unzip -Z1 '" + zip + "' >'" + list + "'").c_str()), 0);
    std::ifstream in(list);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  };
  EXPECT_EQ(listing(package), "trip.kvn4\npictures/map.png\nelsewhere/sound.wav\n");

  fs::remove_all(docs);
  fs::remove_all(fs::path(env.Root()) / "elsewhere");
  const std::string picture = env.Root() + "/trip.png";
  const ProgramRun published = RunKvnPro("-publish '" + picture + "' '" + package + "'");
  EXPECT_EQ(published.status, 0) << published.err;
  EXPECT_TRUE(fs::is_regular_file(picture));
  const std::string again = env.Root() + "/again.kvnz";
  const ProgramRun repacked = RunKvnPro("-publish '" + again + "' '" + package + "'");
  ASSERT_EQ(repacked.status, 0) << repacked.err;
  EXPECT_EQ(listing(again), "trip.kvn4\nmap.png\nsound.wav\n");

  // A package that is not one: one line that says so, and a failure.
  std::ofstream(env.Root() + "/junk.kvnz") << "junk";
  const ProgramRun junk = RunKvnPro("-publish '" + picture + "' '" + env.Root() + "/junk.kvnz'");
  EXPECT_EQ(junk.status, 1);
  EXPECT_EQ(LineCount(junk.err), 1u) << junk.err;
  EXPECT_NE(junk.err.find("junk.kvnz: Not a valid Kavelin file. \""), std::string::npos) << junk.err;
}

TEST_F(KvnProProgram, ImportsAndOpensHeadless) {
  const std::string target = env.Root() + "/imported.png";
  const ProgramRun imported = RunKvnPro("-import " + csv + " -publish " + target);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, target + "\n");
  // A timeline file given by an absolute path (a "/word" that is no switch).
  const std::string junk = env.Root() + "/junk.kvn4";
  std::FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("junk", f);
  std::fclose(f);
  const ProgramRun opened = RunKvnPro(junk + " -publish " + env.Root() + "/junk.png");
  EXPECT_EQ(opened.status, 1);
  EXPECT_NE(opened.err.find("Not a valid Kavelin file."), std::string::npos) << opened.err;
}

TEST_F(KvnProProgram, StartUpSettingsRules) {
  const std::string ini = env.ConfigFolder() + "KvnPro4.INI";
  struct Case {
    std::string before;
    std::string arguments;
    bool datePicker;    // SHOW_DATE_PICKER=1 written
    bool checkStamped;  // LAST_CHECK_FOR_UPATES written
  } cases[] = {
      {"[APP]\nVER=19\n", "", true, true},
      {"[APP]\nVER=20\n", "", false, true},
      {"[APP]\n", "", false, true},  // no VER: the picker is left alone
      {"[APP]\nVER=19\n", "-nosplash", true, false},
      // A query was due: the time is written before asking.
      {"[APP]\nVER=20\nLAST_CHECK_FOR_UPATES=5\n", "", false, true},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(env.ConfigFolder());
    std::filesystem::create_directories(env.Root() + "/run");
    std::filesystem::permissions(env.Root() + "/run", std::filesystem::perms::owner_all);
    std::FILE* f = std::fopen(ini.c_str(), "wb");
    std::fputs(c.before.c_str(), f);
    std::fclose(f);
    // The start-up of the windows, ended once its first window is shown.
    RunKvnPro(c.arguments, "QT_QPA_PLATFORM=offscreen KVN_STARTUP_PROBE=welcome,frame XDG_DATA_HOME='" + env.Root() +
                               "/data' XDG_RUNTIME_DIR='" + env.Root() + "/run' ");
    std::string after;
    if (std::FILE* in = std::fopen(ini.c_str(), "rb")) {
      char buffer[8192];
      after.assign(buffer, std::fread(buffer, 1, sizeof buffer, in));
      std::fclose(in);
    }
    EXPECT_EQ(after.find("SHOW_DATE_PICKER=1") != std::string::npos, c.datePicker) << c.before << after;
    const bool stamped = after.find("LAST_CHECK_FOR_UPATES=") != std::string::npos &&
                         after.find("LAST_CHECK_FOR_UPATES=5\n") == std::string::npos;
    EXPECT_EQ(stamped, c.checkStamped) << c.before << after;
    EXPECT_NE(after.find("VER=20"), std::string::npos);
  }
}
