// A published page replaces the one before it whole: page and tiles
// together or not at all, never through links planted at its paths, and
// never leaving tiles of an earlier, larger chart behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "Pagefern/HTMLDocument.h"
#include "Pagefern/HtmlPublisher.h"
#include "Pagefern/tests/ChartBuilder.h"
#include "platform/win/Termination.h"
#include "testsupport/ScratchFolder.h"

using namespace Pagefern;
using namespace pagetest;
namespace fs = std::filesystem;

namespace {

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every entry under the folder, with a digest of each file's bytes
// ("<dir>" for folders, "-> target" for links).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_symlink())
      out[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_directory())
      out[name] = "<dir>";
    else
      out[name] = std::to_string(std::hash<std::string>()(FileText(e.path())));
  }
  return out;
}

// The tile names a page shows, in its order.
std::vector<std::string> ShownTiles(const std::string& page) {
  std::vector<std::string> tiles;
  static const std::regex src("src=\"([^\"]*)\"");
  for (std::sregex_iterator it(page.begin(), page.end(), src), end; it != end; ++it) tiles.push_back((*it)[1]);
  return tiles;
}

std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Wide charts of one colour: one tile per 2560 pixels of width.
ChartBuilder Chart(int tiles, unsigned long rgb) {
  ChartBuilder chart;
  chart.rect(0, 0, (2560.0 * tiles - 100) / 96, 50.0 / 96, rgb);
  return chart;
}

class PageReplacementTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch{"pagereplace"};
  fs::path dir = scratch.path();

  int Publish(ChartBuilder& chart, const std::string& name, std::string* failure = nullptr) {
    return PublishHtml(*chart.q, "Chart", (dir / name).string(), {}, failure);
  }
};

TEST_F(PageReplacementTest, ASmallerPageLeavesNoTilesOfTheLargerOneBehind) {
  ChartBuilder wide = Chart(3, 0x0000FF), narrow = Chart(1, 0x00FF00);
  ASSERT_EQ(Publish(wide, "p.html"), HTML_PUBLISHED);
  EXPECT_EQ(FilesIn(dir / "p_files"), (std::set<std::string>{"p.jpg", "p1.jpg", "p2.jpg"}));
  ASSERT_EQ(Publish(narrow, "p.html"), HTML_PUBLISHED);
  EXPECT_EQ(FilesIn(dir / "p_files"), (std::set<std::string>{"p.jpg"}));
  EXPECT_EQ(ShownTiles(FileText(dir / "p.html")), (std::vector<std::string>{"p_files/p.jpg"}));
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"p.html", "p_files"})) << "nothing hidden is left beside";
}

TEST_F(PageReplacementTest, LinksArePlantedInVainOrRefused) {
  ChartBuilder chart = Chart(1, 0xFF0000);
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  const fs::path victimFolder = dir / "victim";
  fs::create_directory(victimFolder);
  std::ofstream(victimFolder / "own.txt") << "mine";

  // A link at the page's path is replaced by the page; its target stays.
  fs::create_symlink(victim, dir / "linked.html");
  std::string failure;
  ASSERT_EQ(Publish(chart, "linked.html", &failure), HTML_PUBLISHED) << failure;
  EXPECT_FALSE(fs::is_symlink(dir / "linked.html"));
  EXPECT_NE(FileText(dir / "linked.html").find("<html"), std::string::npos);
  EXPECT_EQ(FileText(victim), "keep me");

  // A tile folder that is a link (to a folder, or dangling) is refused,
  // and nothing is written at all.
  for (const fs::path& target : {victimFolder, dir / "nowhere"}) {
    SCOPED_TRACE(target);
    fs::remove(dir / "t_files");
    fs::create_directory_symlink(target, dir / "t_files");
    const auto before = Snapshot(dir);
    EXPECT_EQ(Publish(chart, "t.html", &failure), 0);
    EXPECT_NE(failure.find("symbolic link"), std::string::npos) << failure;
    EXPECT_EQ(Snapshot(dir), before);
  }
  EXPECT_EQ(FilesIn(victimFolder), (std::set<std::string>{"own.txt"}));
}

TEST_F(PageReplacementTest, AFailedPublishLeavesTheOldPageAndTilesAsTheyWere) {
  ChartBuilder old = Chart(2, 0x0000FF), fresh = Chart(1, 0x00FF00);
  ASSERT_EQ(Publish(old, "a.html"), HTML_PUBLISHED);
  struct Case {
    const char* what;
    std::function<void()> spoil, mend;
    const char* says;
  } cases[] = {
      {"a file that is not a tile in the tile folder",
       [&] { std::ofstream(dir / "a_files" / "notes.txt") << "user's"; },
       [&] { fs::remove(dir / "a_files" / "notes.txt"); }, "notes.txt"},
      {"a folder in the tile folder", [&] { fs::create_directory(dir / "a_files" / "sub"); },
       [&] { fs::remove(dir / "a_files" / "sub"); }, "sub"},
      {"a folder that cannot take new entries",
       [&] { fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove); },
       [&] { fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add); }, "cannot be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Permissions do not hold the superuser back.
    if (std::string(c.what).find("cannot take") != std::string::npos && ::geteuid() == 0) continue;
    c.spoil();
    const auto before = Snapshot(dir);
    std::string failure;
    EXPECT_EQ(Publish(fresh, "a.html", &failure), 0);
    EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
    EXPECT_EQ(Snapshot(dir), before) << "the old page and every old tile stay, nothing new is left";
    c.mend();
  }
  // A file in the way of the tile folder.
  std::string failure;
  std::ofstream(dir / "b_files") << "x";
  EXPECT_EQ(Publish(fresh, "b.html", &failure), 0);
  EXPECT_NE(failure.find("in the way"), std::string::npos) << failure;
  EXPECT_FALSE(fs::exists(dir / "b.html"));
}

// A run told to end while it publishes page after page ends between two
// publishes or inside one, never between the page and its tiles: the page
// always shows exactly the tiles its folder holds.
TEST_F(PageReplacementTest, ARunEndedWhilePublishingNeverMixesPageAndTiles) {
  ChartBuilder wide = Chart(3, 0x0000FF), narrow = Chart(1, 0x00FF00);
  ASSERT_EQ(Publish(wide, "m.html"), HTML_PUBLISHED);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      kvn::RemoveTempFolderOnTermination();
      for (int i = 0;; ++i) PublishHtml(*(i % 2 ? wide : narrow).q, "m", (dir / "m.html").string());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 17 * round));
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    std::set<std::string> shown;
    for (const std::string& tile : ShownTiles(FileText(dir / "m.html"))) shown.insert(tile.substr(8));
    EXPECT_EQ(shown, FilesIn(dir / "m_files"));
  }
}

}  // namespace
