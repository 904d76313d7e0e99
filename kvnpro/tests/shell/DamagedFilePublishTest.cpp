// Batch publishing never publishes a damaged timeline as if it were whole:
// copies of the example timeline cut short, or with a chart record's type
// overwritten, are refused with the reason on stderr and exit 1, and no
// picture is written. (The library's own test reads every damaged copy;
// the program is run on a sample of them.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kvnlib/tests/datafile/DamagedCopies.h"
#include "testsupport/ProgramRun.h"
#include "testsupport/ScratchFolder.h"

namespace {

TEST(DamagedFilePublish, ADamagedTimelineIsRefusedWithTheReason) {
  kvn::test::ScratchFolder scratch;
  const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.kvn4";
  const std::vector<kvntest::DamagedCopy> copies = kvntest::DamagedCopiesOf(example);
  kvn::test::ProgramOptions options;
  options.environment = {"XDG_CONFIG_HOME=" + scratch.file("config")};
  const std::string picture = scratch.file("chart.png");
  {  // The sound file publishes.
    const kvn::test::ProgramRun run = kvn::test::RunProgram("kvnpro", {"-publish", picture, example}, options);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(std::filesystem::exists(picture));
    std::filesystem::remove(picture);
  }
  int ran = 0;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const kvntest::DamagedCopy& copy = copies[i];
    // Every other cut, and the overwritten type of each chart record kind.
    const bool sample = copy.cut ? i % 2 == 1 : copy.name.find("type word of an unknown type") != std::string::npos;
    if (!sample) continue;
    SCOPED_TRACE(copy.name);
    const std::string damaged = scratch.file("damaged.kvn4");
    kvntest::PutBytes(damaged, copy.bytes);
    const kvn::test::ProgramRun run = kvn::test::RunProgram("kvnpro", {"-publish", picture, damaged}, options);
    ++ran;
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("kvnpro: " + damaged + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(picture)) << "published from a damaged file";
    std::filesystem::remove(picture);
  }
  EXPECT_GE(ran, 9 + 10);
}

}  // namespace
