// Dates read in the order of the user's locale: one event file imported
// under German, French, British and American English desktops, by a fresh
// user of the program (its settings made from the installed defaults) and
// by the converter (no settings at all). Day-first locales read
// "03.04.2024" as 3 April, the American one as 4 March; English month
// names and era words read in every locale; a year written with a minus
// is a year before the common era. The locales are generated with
// localedef from the system's locale sources.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/GeneratedLocale.h"
#include "testsupport/ProgramRun.h"
#include "testsupport/ScratchFolder.h"

namespace {

// The start dates of the event date-time records of a timeline, as kvndump
// shows them ("2024/4/3"), in event order.
std::vector<std::string> StartDates(const std::string& timeline) {
  const kvn::test::ProgramRun dump = kvn::test::RunProgram("kvndump", {timeline});
  std::vector<std::string> dates;
  std::istringstream lines(dump.out.substr(std::min(dump.out.find("(event date-time record):"), dump.out.size())));
  for (std::string line; std::getline(lines, line);) {
    const std::string mark = "    181 date-time ";
    if (line.rfind(mark, 0) == 0) dates.push_back(line.substr(mark.size(), line.find(" to ") - mark.size()));
  }
  return dates;
}

TEST(LocaleDates, AFreshUserReadsDatesInTheLocalesOrder) {
  struct Row {
    const char* text;
    const char* dayFirst;    // de_DE, fr_FR, en_GB
    const char* monthFirst;  // en_US
  };
  const Row rows[] = {
      {"03.04.2024", "2024/4/3", "2024/3/4"},       {"03/04/2024", "2024/4/3", "2024/3/4"},
      {"14 March 2024", "2024/3/14", "2024/3/14"},  {"3 Mar 2024", "2024/3/3", "2024/3/3"},
      {"Jan 1 -100", "-100/1/1", "-100/1/1"},       {"-100", "-100/0/0", "-100/0/0"},
      {"100 BC", "-100/0/0", "-100/0/0"},           {"May 5 2020 AD", "2020/5/5", "2020/5/5"},
      {"2024-04-03", "2024/4/3", "2024/4/3"},       {"Monday 14 March 2022", "2022/3/14", "2022/3/14"},
  };
  kvn::test::ScratchFolder scratch;
  const std::string events = scratch.file("events.csv");
  {
    std::ofstream out(events);
    int n = 0;
    for (const Row& row : rows) out << "Event " << ++n << "," << row.text << "\n";
  }
  struct Locale {
    const char* name;
    bool dayFirst;
  };
  for (const Locale& locale : {Locale{"de_DE", true}, Locale{"fr_FR", true}, Locale{"en_GB", true},
                               Locale{"en_US", false}}) {
    SCOPED_TRACE(locale.name);
    std::string why;
    const std::string folder = kvn::test::GeneratedLocaleFolder(locale.name, why);
    if (folder.empty()) GTEST_SKIP() << why;
    const std::string name = std::string(locale.name) + ".UTF-8";
    kvn::test::ProgramOptions options;
    // A fresh user: settings made from the installed defaults.
    options.environment = {"LOCPATH=" + folder, "LANG=" + name, "LC_ALL=" + name,
                           "XDG_CONFIG_HOME=" + scratch.file(std::string("config-") + locale.name)};
    const std::string fromProgram = scratch.file(std::string("program-") + locale.name + ".kvn4");
    const std::string fromConverter = scratch.file(std::string("converter-") + locale.name + ".kvn4");
    const kvn::test::ProgramRun made =
        kvn::test::RunProgram("kvntimeline", {"--chart", "bar", events, fromProgram}, options);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "") << "no row is turned away";
    const kvn::test::ProgramRun converted = kvn::test::RunProgram("kvnconvert", {events, fromConverter}, options);
    ASSERT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.err, "") << "no row is turned away";
    for (const std::string& timeline : {fromProgram, fromConverter}) {
      SCOPED_TRACE(timeline);
      const std::vector<std::string> dates = StartDates(timeline);
      ASSERT_EQ(dates.size(), std::size(rows));
      for (std::size_t i = 0; i < dates.size(); ++i)
        EXPECT_EQ(dates[i], locale.dayFirst ? rows[i].dayFirst : rows[i].monthFirst) << rows[i].text;
    }
  }
}

}  // namespace
