// The conversion of the example events into a timeline data file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "kvnlib/datafile/DocumentFileParts.h"
#include "testsupport/ScratchFolder.h"
#include "tools/kvnconvert/EventFileConverter.h"

namespace {

// The folder is a function-local static: it is made on the first call and outlives each test, so
// the paths built from it stay usable. Both tests share it, so their file names have to differ.
std::filesystem::path Scratch() {
  static const kvn::test::ScratchFolder folder("kvnconvert");
  return folder.path();
}

TEST(EventFileConverterTest, ExampleEventsBecomeATimelineFile) {
  ConvertRequest request;
  request.input = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.csv";
  request.output = (Scratch() / "historical_events.kvn4").string();
  std::ostringstream out, err;
  ASSERT_EQ(ConvertEventFile(request, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("337 events"), std::string::npos) << out.str();

  StartUp("");
  DocumentFileParts document;
  ASSERT_EQ(document.Read(request.output), 0);
  ShutDown();
  const EVENT_ARRAY& events = document.events;
  ASSERT_EQ(events.Length(), 337);
  EXPECT_EQ(events[0].Get(4), "Unification of Upper and Lower Egypt");
  EXPECT_EQ(events[0].Get(9), "Politics");
  // The first event lies before the common era, which the document holds as a negative year.
  EXPECT_LT(events[0].start_date().date.year, 0);
  EXPECT_STREQ(document.info.header.writerName, "kvnconvert");
  // The working chart and the one bar timeline that a conversion adds.
  EXPECT_EQ(events.Charts().Length(), 2);
  EXPECT_TRUE(document.columns[4].isVisible());
}

TEST(EventFileConverterTest, RequestsThatCannotWork) {
  std::ostringstream out, err;
  ConvertRequest unknown;
  unknown.input = "events.doc";
  unknown.output = (Scratch() / "x.kvn4").string();
  // Status 2 is for a request refused by its extension, 1 for an input that cannot be read; the
  // second must also leave no output behind.
  EXPECT_EQ(ConvertEventFile(unknown, out, err), 2);
  ConvertRequest missing;
  missing.input = (Scratch() / "absent.csv").string();
  missing.output = (Scratch() / "y.kvn4").string();
  EXPECT_EQ(ConvertEventFile(missing, out, err), 1);
  EXPECT_FALSE(std::filesystem::exists(missing.output));

  std::vector<int> columns;
  EXPECT_TRUE(ParseColumns("4,14,15", columns));
  EXPECT_EQ(columns, (std::vector<int>{4, 14, 15}));
  // In turn: an empty list, an empty item, a wrong separator, a word and a negative id.
  for (const char* bad : {"", "4,,5", "4;5", "x", "-1"}) EXPECT_FALSE(ParseColumns(bad, columns)) << bad;
}

}  // namespace
