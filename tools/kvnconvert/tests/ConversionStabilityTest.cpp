// Conversions of a few hundred varied events keep giving the same files and
// the same documents: every field, date, duration, state and graphic event
// set of the imported document, of the document read back, and the written
// file's size and checksum are compared with approved goldens. The import,
// the event list and the record reader are tuned for speed; these goldens
// were made before that work and hold it to the results it had.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/foundation/Crc32.h"
#include "testsupport/GoldenText.h"
#include "testsupport/ScratchFolder.h"
#include "tools/kvnconvert/EventFileConverter.h"

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kCategories[] = {"Politics", "war", "Science", "Art", "Sport", "", "Space", "\xC3\x89" "conomie"};

// A date of one of many shapes: year, month, day, with times, before the
// common era, times alone, and a few that are no dates at all.
std::string DateText(int i) {
  const int year = 1 + (i * 7919) % 2024;
  const std::string month = kMonths[i % 12];
  const std::string day = std::to_string(1 + (i * 13) % 28);
  switch (i % 11) {
    case 0: return std::to_string(year) + " BC";
    case 1: return std::to_string(1000 + year / 2);
    case 2: return month + " " + std::to_string(1000 + year / 2);
    case 3: return day + " " + month + " " + std::to_string(year);
    case 4: return day + " " + month + " " + std::to_string(1500 + year / 4) + " 10:30 AM";
    case 5: return day + " " + month + " " + std::to_string(1500 + year / 4) + " 9:15:42 PM";
    case 6: return "-" + std::to_string(year);
    case 7: return day + " " + month + " " + std::to_string(year) + " 3:45 PM";
    case 8: return month + " " + std::to_string(year) + " BC";
    case 9: return i % 3 == 0 ? "not a date" : day + " " + month + " 2024";
    default: return "";
  }
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Rows of every shape the delimited reader meets: quotes, commas and line
// breaks inside values, Windows-1252 bytes, durations in place of
// ends, IDs, shown flags, repeated rows (duplicates) and blank lines.
std::string DelimitedRows(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    std::string title = "Event " + std::to_string(i);
    if (i % 5 == 0) title += ", with a comma";
    if (i % 17 == 0) title += " \"quoted\"";
    if (i % 23 == 0) title += " caf\xE9";  // Windows-1252
    const std::string end = i % 4 == 0 ? "" : DateText(i + 5);
    const std::string duration = i % 4 == 0 && i % 8 == 0 ? std::to_string(1 + i % 9) + " days" : "";
    const std::string notes = i % 3 == 0 ? "Notes with \"quotes\", commas\nand a second line" : "Plain notes";
    const std::string shown = i % 7 == 0 ? "0" : "1";
    std::string row = Quote(title) + "," + DateText(i) + "," + end + "," + duration + "," + kCategories[i % 8] + "," +
                      "Place " + std::to_string(i % 13) + "," + Quote(notes) + ",Source " + std::to_string(i % 3) +
                      "," + (i % 6 == 0 ? std::to_string(1000 + i) : "") + "," + shown + "\n";
    out += row;
    if (i % 29 == 0) out += row;  // a duplicate in the file
    if (i % 37 == 0) out += "\n";
  }
  return out;
}

std::string XmlEntries(int n) {
  std::string out = "Generated entries\n<Entries>\n";
  for (int i = 0; i < n; ++i) {
    out += "<Entry>";
    out += "<Event>Entry " + std::to_string(i) + (i % 9 == 0 ? " &amp; more" : "") + "</Event>";
    if (i % 10 != 10 - 1) out += "<Start>" + DateText(i * 3) + "</Start>";
    if (i % 3 == 1) out += "<End>" + DateText(i * 3 + 4) + "</End>";
    if (i % 5 == 2) out += "<Duration>" + std::to_string(1 + i % 4) + " years</Duration>";
    out += "<Category>" + std::string(kCategories[(i + 3) % 8]) + "</Category>";
    if (i % 4 == 0) out += "<Notes>Line one\nline two</Notes>";
    if (i % 6 == 0) out += "<Cost>" + std::to_string(i * 11) + "</Cost>";
    out += "</Entry>\n";
  }
  return out + "</Entries>\n";
}

// Every property of every event, the schema and the categories, as text.
std::string DescribeDocument(const EVENT_ARRAY& events) {
  std::ostringstream s;
  s << "schema:";
  for (auto it = events.Schema().Begin(); it != events.Schema().End(); ++it)
    s << " " << (*it)->Uid() << "=" << (*it)->GetName();
  s << "\ncategories:";
  for (int i = 0; i < events.Categories().Length(); ++i) s << " [" << events.Categories()[i].GetName() << "]";
  s << "\ncharts: " << events.Charts().Length() << "\nevents: " << events.Length() << "\n";
  for (int i = 0; i < events.Length(); ++i) {
    const cEVENT& event = events[i];
    s << i << ": state " << event.GetState() << " highlight " << event.GetHighlight() << " dirty "
      << event.IsDirty() << " duration [" << event.duration().Format(true) << "] start "
      << event.start_date().date.year << "/" << int(event.start_date().date.month) << "/"
      << int(event.start_date().date.day) << " end " << event.end_date().date.year << "/"
      << int(event.end_date().date.month) << "/" << int(event.end_date().date.day) << " sets";
    for (int c = 0; c < event.GraphicEventSetCount(); ++c)
      s << " " << event.GetGraphicEventSet(c)->GetReportType() << ":" << event.GetGraphicEventSet(c)->GetUseable()
        << (event.GetGraphicEventSet(c)->GetParent() == &event ? "" : " (other parent)");
    s << "\n";
    for (const CEventFieldValue& value : event.Fields())
      if (!value.Value().empty()) s << "  " << value.Uid() << " [" << value.Value() << "]\n";
  }
  return s.str();
}

// The file's size and checksum. A chart's unique id is drawn at random when
// the chart is made, so its stored value (field 586: id, a zero word, the
// size 4, then the value) is left out of the checksum.
std::string FileSummary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::string kChartIdField("\x4A\x02\0\0\0\0\0\0\x04\0\0\0", 12);
  for (std::size_t at = bytes.find(kChartIdField); at != std::string::npos && at + 16 <= bytes.size();
       at = bytes.find(kChartIdField, at + 16))
    bytes.replace(at + 12, 4, 4, '\0');
  char line[80];
  std::snprintf(line, sizeof line, "file: %zu bytes, crc %08X\n", bytes.size(),
                static_cast<unsigned>(Crc32(bytes.data(), bytes.size())));
  return line;
}

struct Case {
  const char* name;
  const char* extension;
  int kind;
};

class ConversionStabilityTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConversionStabilityTest, SameFileAndSameDocumentAsApproved) {
  const Case& c = GetParam();
  const kvn::test::ScratchFolder folder("stability");
  const std::string input = folder.file(std::string("events.") + c.extension);
  {
    std::ofstream out(input, std::ios::binary);
    out << (std::string(c.extension) == "xml" ? XmlEntries(300) : DelimitedRows(300));
  }
  ConvertRequest request;
  request.input = input;
  request.output = folder.file("events.kvn4");
  request.kind = c.kind;
  request.columns = {4, 14, 15, 16, 9, 5, 6, 7, 19, 8};
  std::ostringstream out, err;
  ASSERT_EQ(ConvertEventFile(request, out, err), 0) << err.str();

  std::string text = FileSummary(request.output);
  StartUp("");
  {
    DocumentFileParts document;
    ASSERT_EQ(document.Read(request.output, c.kind), 0);
    text += DescribeDocument(document.events);
  }
  ShutDown();
  EXPECT_TRUE(kvn::test::MatchesGoldenText(
      text, std::string(KVN_SOURCE_DIR) + "/tools/kvnconvert/tests/data/stability_" + c.name + ".txt"));
}

INSTANTIATE_TEST_SUITE_P(Sources, ConversionStabilityTest,
                         ::testing::Values(Case{"csv_full", "csv", 2}, Case{"csv_reduced", "csv", 1},
                                           Case{"xml_full", "xml", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The import into a document of three charts (two kinds), before any file
// is written: the events, their marks and sets as the document holds them.
TEST(ConversionStabilityTest, ImportIntoADocumentOfSeveralCharts) {
  const kvn::test::ScratchFolder folder("stability");
  const std::string input = folder.file("events.csv");
  {
    std::ofstream out(input, std::ios::binary);
    out << DelimitedRows(300);
  }
  StartUp("");
  {
    DocumentFileParts document;
    EVENT_ARRAY& events = document.events;
    events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
    events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName("Timeline");
    events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1)->SetName("Flags");
    events.Categories().Init();
    const int columns[] = {4, 14, 15, 16, 9, 5, 6, 7, 19, 8};
    EventImporter importer(input.c_str(), folder.file("errors.txt").c_str());
    ASSERT_TRUE(importer.importIntoDocument(events, columns, 10, folder.file("log.txt").c_str()));
    std::ifstream log(folder.file("log.txt"), std::ios::binary);
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::string text = DescribeDocument(events) + "log:\n" + logText;
    for (std::size_t at = text.find(folder.path()); at != std::string::npos; at = text.find(folder.path(), at))
      text.replace(at, folder.path().size(), "FOLDER");
    // The rule under the log's title is as long as the source's path.
    const std::size_t rule = text.find("\n--");
    if (rule != std::string::npos) text.replace(rule + 1, text.find('\n', rule + 1) - rule - 1, "(rule)");
    ASSERT_EQ(document.Write(folder.file("charts.kvn4")), 0);
    text += FileSummary(folder.file("charts.kvn4"));
    EXPECT_TRUE(kvn::test::MatchesGoldenText(
        text, std::string(KVN_SOURCE_DIR) + "/tools/kvnconvert/tests/data/stability_three_charts.txt"));
  }
  ShutDown();
}

// The least stored size the importer reckons with stays below what a file
// takes, and close enough to it to stop an import that cannot be saved.
TEST(ConversionSizeLimit, TheFloorIsBelowTheFileAndNearIt) {
  const EventImporter::StoredSizeFloor floor = EventImporter::GetStoredSizeFloor();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(EventImporter::GetStoredSizeLimit(), 0x7FFFFFFFu);
  const kvn::test::ScratchFolder folder("limit");
  {
    std::ofstream out(folder.file("events.csv"), std::ios::binary);
    out << DelimitedRows(300);
  }
  StartUp("");
  {
    DocumentFileParts document;
    EVENT_ARRAY& events = document.events;
    for (int c = 0; c < 3; ++c) events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
    events.Categories().Init();
    const int columns[] = {4, 14, 15, 16, 9, 5, 6, 7, 19, 8};
    EventImporter importer(folder.file("events.csv").c_str(), folder.file("errors.txt").c_str());
    ASSERT_TRUE(importer.importIntoDocument(events, columns, 10, nullptr));
    ASSERT_EQ(document.Write(folder.file("events.kvn4")), 0);
    std::uint64_t sum = 0;
    for (const cEVENT& event : events) sum += floor(event, events.Charts().Length());
    const auto size = std::filesystem::file_size(folder.file("events.kvn4"));
    EXPECT_LT(sum, size);
    EXPECT_GT(sum, size * 3 / 4);
  }
  ShutDown();
}

TEST(ConversionSizeLimit, AnImportThatCannotBeSavedStopsWithTheReason) {
  const EventImporter::StoredSizeFloor floor = EventImporter::GetStoredSizeFloor();
  const std::uint64_t limit = EventImporter::GetStoredSizeLimit();
  EventImporter::SetStoredSizeLimit(floor, 100000);  // room for some 60 events
  const kvn::test::ScratchFolder folder("limit");
  {
    std::ofstream out(folder.file("events.csv"), std::ios::binary);
    out << DelimitedRows(300);
  }
  ConvertRequest request;
  request.input = folder.file("events.csv");
  request.output = folder.file("events.kvn4");
  std::ostringstream out, err;
  EXPECT_EQ(ConvertEventFile(request, out, err), 1);
  EventImporter::SetStoredSizeLimit(floor, limit);
  EXPECT_FALSE(std::filesystem::exists(request.output));
  EXPECT_NE(err.str().find("larger than the 0 MB a timeline file can hold: reading stopped after"), std::string::npos)
      << err.str();
  // Read no further than the limit.
  const std::size_t at = err.str().find("(");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(std::stoi(err.str().substr(at + 1)), 100) << err.str();
}

}  // namespace
