// What lies at an output's path, for every kind of output a run writes:
// pictures, PDF documents, web pages and packages (published by kvnpro)
// and timelines (made by kvnconvert and kvntimeline). A link planted at a
// published output's path is replaced and what it points at left alone; a
// timeline is saved where a link at its path leads, as documents are; a
// folder in the way, a folder that may not be written, a write that runs
// out of room and the very file being read are refused with the path and
// what failed, and the file that was there stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/ProgramRun.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Mentions(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An output and the program that writes it.
struct Output {
  const char* name;
  const char* extension;
  bool published;  // else a timeline, saved through a link at its path
};

class OutputPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    options.environment = {"XDG_CONFIG_HOME=" + scratch.file("config")};
    events = scratch.file("events.csv");
    std::ofstream(events) << "One,1 Jan 2000\nTwo,1 Jun 2000,1 Jan 2001\nThree,1 Mar 2002\n";
    timeline = scratch.file("timeline.kvn4");
    const kvn::test::ProgramRun made =
        kvn::test::RunProgram("kvntimeline", {"--chart", "bar", events, timeline}, options);
    ASSERT_EQ(made.status, 0) << made.err;
  }

  // The run that writes the output to `path`.
  kvn::test::ProgramRun Write(const Output& output, const std::string& path, const std::string& input = {},
                              long long sizeLimit = 0) {
    kvn::test::ProgramOptions run = options;
    run.fileSizeLimit = sizeLimit;
    const std::string name = output.name;
    if (name == "kvnconvert") return kvn::test::RunProgram("kvnconvert", {input.empty() ? events : input, path}, run);
    if (name == "kvntimeline")
      return kvn::test::RunProgram("kvntimeline", {"--chart", "bar", input.empty() ? events : input, path}, run);
    return kvn::test::RunProgram("kvnpro", {"-publish", path, input.empty() ? timeline : input}, run);
  }

  kvn::test::ScratchFolder scratch;
  kvn::test::ProgramOptions options;
  std::string events, timeline;
};

const Output kOutputs[] = {
    {"picture", ".png", true}, {"PDF", ".pdf", true},          {"page", ".html", true},
    {"package", ".kvnz", true}, {"kvnconvert", ".kvn4", false}, {"kvntimeline", ".kvn4", false},
};

TEST_F(OutputPaths, ALinkAtThePath) {
  for (const Output& o : kOutputs) {
    SCOPED_TRACE(o.name);
    const std::string victim = scratch.file(std::string("victim-") + o.name + ".txt");
    std::ofstream(victim) << "the user's other file";
    const std::string path = scratch.file(std::string("linked-") + o.name + o.extension);
    fs::create_symlink(victim, path);
    const kvn::test::ProgramRun run = Write(o, path);
    ASSERT_EQ(run.status, 0) << run.err;
    if (o.published) {
      EXPECT_FALSE(fs::is_symlink(path)) << "the planted link is replaced";
      EXPECT_TRUE(fs::is_regular_file(path));
      EXPECT_EQ(FileText(victim), "the user's other file") << "what it pointed at is untouched";
    } else {
      EXPECT_TRUE(fs::is_symlink(path)) << "a document behind a link is saved where it lies";
      EXPECT_EQ(FileText(victim).substr(0, 32), "V7E0RI924V584248A775ZEZ712UR4084");
    }
  }
}

TEST_F(OutputPaths, ADanglingLinkAtThePath) {
  for (const Output& o : kOutputs) {
    SCOPED_TRACE(o.name);
    const std::string nowhere = scratch.file(std::string("nowhere-") + o.name) + "/file";
    const std::string path = scratch.file(std::string("dangling-") + o.name + o.extension);
    fs::create_symlink(nowhere, path);
    const kvn::test::ProgramRun run = Write(o, path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_FALSE(fs::exists(nowhere)) << "nothing is made where the link pointed";
  }
}

TEST_F(OutputPaths, AFolderInTheWay) {
  for (const Output& o : kOutputs) {
    SCOPED_TRACE(o.name);
    const std::string path = scratch.file(std::string("folder-") + o.name + o.extension);
    fs::create_directory(path);
    std::ofstream(path + "/kept") << "kept";
    const kvn::test::ProgramRun run = Write(o, path);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Mentions(run.err, path)) << run.err;
    EXPECT_TRUE(Mentions(run.err, "folder")) << run.err;
    EXPECT_EQ(FileText(path + "/kept"), "kept");
  }
}

TEST_F(OutputPaths, AFolderThatMayNotBeWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  for (const Output& o : kOutputs) {
    SCOPED_TRACE(o.name);
    const std::string folder = scratch.file(std::string("locked-") + o.name);
    fs::create_directory(folder);
    const std::string path = folder + "/out" + o.extension;
    std::ofstream(path) << "old";
    ::chmod(folder.c_str(), 0500);
    const kvn::test::ProgramRun run = Write(o, path);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Mentions(run.err, path)) << run.err;
    EXPECT_EQ(FileText(path), "old");
  }
}

TEST_F(OutputPaths, TheFileBeingRead) {
  for (const Output& o : kOutputs) {
    SCOPED_TRACE(o.name);
    // The input named as the output, and a link to it with the output's
    // extension.
    const std::string input = o.published ? timeline : events;
    const std::string same = scratch.file(std::string("same-") + o.name + (o.published ? o.extension : ".csv"));
    fs::copy_file(input, same);
    const std::string link = scratch.file(std::string("link-to-input-") + o.name + o.extension);
    fs::create_symlink(same, link);
    const std::string before = FileText(same);
    for (const std::string& path : {same, link}) {
      // kvntimeline writes only names ending in .kvn4, which no event file has.
      if (std::string(o.name) == "kvntimeline" && path == same) continue;
      const kvn::test::ProgramRun run = Write(o, path, same);
      EXPECT_EQ(run.status, 1) << path << "\n" << run.err;
      EXPECT_TRUE(Mentions(run.err, path + ": is the")) << run.err;
      EXPECT_EQ(FileText(same), before) << "the input is kept";
    }
  }
}

// A write that cannot finish (as on a full disk) fails with the file
// system's reason, leaves the old file whole and no part of the new one.
TEST_F(OutputPaths, AWriteThatRunsOutOfRoom) {
  for (const Output& o : kOutputs) {
    SCOPED_TRACE(o.name);
    const std::string folder = scratch.file(std::string("full-") + o.name);
    fs::create_directory(folder);
    const std::string path = folder + "/out" + o.extension;
    std::ofstream(path) << "old";
    const kvn::test::ProgramRun run = Write(o, path, {}, 4096);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Mentions(run.err, path)) << run.err;
    EXPECT_TRUE(Mentions(run.err, "File too large")) << run.err;
    EXPECT_EQ(FileText(path), "old");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u) << "no part of the new file is left";
  }
}

}  // namespace
