/*
 * Checks how a list of arguments becomes a table of switch names and values, with a bare path
 * stored under "file". Names are matched without case and stored in lower case, whether they begin
 * with one dash, two dashes or a slash. A switch with no value is stored as "TRUE".
 */
#include "kvnpro/shell/KvnCommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using kvn::shell::KvnCommandLine;

TEST(KvnCommandLine, TableOfCommandLines) {
  using Table = std::map<std::string, std::string>;
  // In {"-chart", "3", "/tmp/x.kvn4"} the 3 becomes the chart's value, which leaves the path to be
  // stored as the file. When two bare paths are given, the later one wins.
  struct Case {
    std::vector<std::string> args;
    Table expected;
  } cases[] = {
      {{"/NOSPLASH"}, {{"nosplash", "TRUE"}}},
      {{"-nosplash"}, {{"nosplash", "TRUE"}}},
      {{"--nosplash"}, {{"nosplash", "TRUE"}}},
      // The shell removed the quotes; blanks stay in the path.
      {{"/home/me/My Timelines/a b.kvn4"}, {{"file", "/home/me/My Timelines/a b.kvn4"}}},
      {{"-present"}, {{"present", "TRUE"}}},
      {{"-chart", "3", "/tmp/x.kvn4"}, {{"chart", "3"}, {"file", "/tmp/x.kvn4"}}},
      {{"/nosplash", "/present", "/tmp/show.kvn4"}, {{"nosplash", "TRUE"}, {"present", "/tmp/show.kvn4"}}},
      {{"one.kvn4", "two.kvn4"}, {{"file", "two.kvn4"}}},
      // Absolute paths whose first folder is not a switch name stay paths.
      {{"/publish", "/tmp/out.png", "/data/t.kvn4"}, {{"publish", "/tmp/out.png"}, {"file", "/data/t.kvn4"}}},
      {{"/import"}, {{"import", "TRUE"}}},
      {{"/importer/events.csv"}, {{"file", "/importer/events.csv"}}},
      {{"-IMPORT", "e.csv", "-Publish", "c.png"}, {{"import", "e.csv"}, {"publish", "c.png"}}},
      // A switch that never takes a value leaves the path after it alone.
      {{"-nosplash", "/tmp/a.kvn4"}, {{"nosplash", "TRUE"}, {"file", "/tmp/a.kvn4"}}},
      {{"-chart", "u1234"}, {{"chart", "u1234"}}},
      {{"-unknown", "v"}, {{"unknown", "v"}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // A new parser for each row keeps entries from an earlier row out of the comparison.
    KvnCommandLine line;
    line.Parse(c.args);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(line.Table(), c.expected) << joined;
  }
}

TEST(KvnCommandLine, LookupAndHasSwitch) {
  KvnCommandLine line;
  line.Parse({"-present", "f.kvn4", "-nosplash"});
  std::string value;
  ASSERT_TRUE(line.Lookup("present", value));
  EXPECT_EQ(value, "f.kvn4");
  EXPECT_TRUE(line.HasSwitch("nosplash"));
  EXPECT_FALSE(line.HasSwitch("publish"));
  // The only path was taken as the value of -present, so no file entry exists.
  EXPECT_FALSE(line.Lookup("file", value));
  EXPECT_EQ(line.Value("nosplash").value(), "TRUE");
  EXPECT_FALSE(line.Value("chart").has_value());
}
