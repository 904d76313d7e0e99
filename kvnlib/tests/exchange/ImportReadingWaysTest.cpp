// The importer reads large sources into memory of their own and small ones
// into an ordinary string; both ways give the same events, counts and log
// on a few hundred varied entries (comments, white space between and
// inside elements, values that hold elements, entities, a byte order mark
// and a source line, Windows-1252 text, entries turned away). Delimited
// rows are read through one buffer into a list's own events, or from the
// stream into a work event for a list that sorts: both give the same.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ImportExportFixture.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/exchange/SourceFileView.h"

using namespace std::string_literals;

namespace {

const char* const kReadingMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string ReadingDate(int i) {
  const int year = 1 + (i * 7919) % 2024;
  const std::string month = kReadingMonths[i % 12];
  switch (i % 9) {
    case 0: return std::to_string(year) + " BC";
    case 1: return std::to_string(1000 + year / 2);
    case 2: return month + " " + std::to_string(year);
    case 3: return std::to_string(1 + i % 28) + " " + month + " " + std::to_string(year) + " 10:30 AM";
    case 4: return "-" + std::to_string(year);
    case 5: return i % 2 ? "not a date" : "";
    case 6: return "  " + std::to_string(1 + i % 28) + " " + month + " 1999  ";
    default: return std::to_string(1 + i % 28) + " " + month + " " + std::to_string(1500 + year / 4);
  }
}

// Entries of many shapes, with white space and comments between them.
std::string VariedEntries(int n, bool windowsText) {
  std::string out = "\xEF\xBB\xBFsource line of the entries\r\n";
  for (int i = 0; i < n; ++i) {
    out += i % 7 == 0 ? "  <!-- a comment <Entry> -->\n" : "";
    out += "<Entry>";
    out += i % 3 == 0 ? "\n  " : "";
    out += "<Event> Event " + std::to_string(i) + (i % 5 == 0 ? " &amp; &lt;more&gt;" : "") + " </Event>";
    out += i % 4 == 0 ? " \t\n " : "";
    out += "<Start>" + ReadingDate(i) + "</Start>";
    if (i % 3 != 1) out += "<End>" + ReadingDate(i + 4) + "</End>";
    if (i % 6 == 2) out += "<Duration>" + std::to_string(1 + i % 9) + " days</Duration>";
    out += "<Category>" + std::string(i % 2 ? "War" : "Art") + "</Category>";
    // A value that holds elements, with white space between them.
    if (i % 5 == 3) out += "<Notes>  <b> bold </b>  <i>x</i>\n</Notes>";
    if (i % 5 == 1) out += "<Notes>line one\nline two   </Notes>";
    if (i % 11 == 4) out += "<Mood>calm</Mood>";
    if (windowsText && i % 13 == 6) out += "<Place>Caf\xE9</Place>";
    out += i % 3 == 0 ? "\n</Entry>\n" : "</Entry>\n";
  }
  return out;
}

std::string QuotedField(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Rows of many shapes: quoted values with commas, quotes and line breaks,
// tab-delimited rows, Windows-1252 bytes, blank lines, NUL bytes, bad
// dates, a line longer than the reading buffer, no final line feed.
std::string VariedRows(int n) {
  std::string out;
  using namespace std::string_literals;
  for (int i = 0; i < n; ++i) {
    const std::string title = "Row " + std::to_string(i) + (i % 4 == 0 ? ", with a comma" : "");
    std::string notes = i % 3 == 0 ? "says \"hi\",\nand goes on\r\nthree lines" : "plain";
    if (i == 78) notes = std::string(300000, 'n');
    if (i % 17 == 5) notes = "Caf\xE9 cr\xE8me";
    if (i % 29 == 7) notes = "cut\0short"s;
    // Minus signs outside the dates are no years before the common era.
    if (i % 7 == 2) notes = "-5 well-known and - 7 " + notes;
    const char d = i % 10 == 9 ? '\t' : ',';
    out += (i % 4 == 0 ? QuotedField(title) : title) + d + ReadingDate(i) + d + ReadingDate(i + 3) + d +
           (i % 3 == 0 ? QuotedField(notes) : notes) + (i % 6 == 1 ? "\r\n" : "\n");
    if (i % 23 == 11) out += "\n";
    if (i % 31 == 3) out += "12\" ruler,1999,,\"x\n";
  }
  return out + "Last row,1 Jan 2000,,no line feed";
}

class ImportReadingWays : public ImportExportTest {
 protected:
  void TearDown() override {
    SourceFileView::SetOwnMemoryFrom(kDefaultOwnMemoryFrom);
    ImportExportTest::TearDown();
  }
  static inline const std::size_t kDefaultOwnMemoryFrom = SourceFileView::OwnMemoryFrom();

  // Everything an import leaves: the counts, every event's texts, dates,
  // duration and state, and the log.
  std::string ImportAndDescribe(const std::string& path, const int* ids, int count, bool sorted = false) {
    cKVNobjectDisableJournal quiet;
    CEventFieldDesc::reset_NextUid(0);
    EVENT_ARRAY list(100, 10);
    // Every event compares equal: the sorting list keeps the file's order.
    if (sorted) list.SetCompareFunction([](const void*, const void*) { return 0; });
    EventImporter importer(path.c_str(), Path("errors.txt").c_str());
    importer.import(ids, count, &list);
    std::string out = "read " + std::to_string(importer.eventsRead()) + " accepted " +
                      std::to_string(importer.eventsAccepted()) + " rejected " +
                      std::to_string(importer.eventsRejected()) + " name " + importer.displayName() + "\n";
    for (const cEVENT& e : list) {
      out += "state " + std::to_string(e.GetState()) + " duration " + e.duration().Format(true) + " start " +
             e.Get(KvnTypes::EVENT_PROP_START, 0) + " end " + e.Get(KvnTypes::EVENT_PROP_END, 0) + " from " +
             std::to_string(e.start_date().date.year) + "-" + std::to_string(e.start_date().date.month) + " to " +
             std::to_string(e.end_date().date.year) + "-" + std::to_string(e.end_date().date.month);
      for (const CEventFieldValue& v : e.Fields()) out += " " + std::to_string(v.Uid()) + "=" + std::string(v.Value());
      out += "\n";
    }
    importer.writeStatsToLogFile(Path("log.txt").c_str(), list.Schema(), true);
    return out + Read(Path("log.txt"));
  }
};

TEST_F(ImportReadingWays, XmlTheSameFromOwnMemoryAndFromAString) {
  for (const bool windowsText : {false, true}) {
    const std::string path = Write("entries.xml", VariedEntries(400, windowsText));
    SourceFileView::SetOwnMemoryFrom(std::numeric_limits<std::size_t>::max());
    const std::string fromString = ImportAndDescribe(path, nullptr, 0);
    SourceFileView::SetOwnMemoryFrom(0);
    const std::string fromOwnMemory = ImportAndDescribe(path, nullptr, 0);
    EXPECT_EQ(fromOwnMemory, fromString) << (windowsText ? "Windows-1252" : "UTF-8");
    // The entries were read, some turned away, and the values that hold
    // elements lost the white space between them.
    EXPECT_NE(fromString.find("read 400 accepted "), std::string::npos);
    EXPECT_NE(fromString.find("6=<b> bold </b><i>x</i> 7="), std::string::npos);
    EXPECT_NE(fromString.find("name source line of the entries"), std::string::npos);
  }
}

TEST_F(ImportReadingWays, DelimitedTheSameInPlaceAndFromTheStream) {
  const std::string path = Write("rows.csv", VariedRows(400));
  const int ids[] = {4, 14, 15, 6};
  const std::string inPlace = ImportAndDescribe(path, ids, 4, false);
  const std::string fromStream = ImportAndDescribe(path, ids, 4, true);
  EXPECT_EQ(inPlace, fromStream);
  EXPECT_NE(inPlace.find("6=" + std::string(300000, 'n') + " 7="), std::string::npos);
  EXPECT_NE(inPlace.find("4=Last row"), std::string::npos);
  EXPECT_NE(inPlace.find("6=says \"hi\",\nand goes on\r\nthree lines"), std::string::npos);
  EXPECT_NE(inPlace.find("6=Caf\xC3\xA9 cr\xC3\xA8me"), std::string::npos);
  EXPECT_NE(inPlace.find("NUL byte"), std::string::npos);
  EXPECT_NE(inPlace.find("Years written with a minus"), std::string::npos);
}

// A file read into memory of its own holds exactly the file's bytes.
TEST_F(ImportReadingWays, OwnMemoryHoldsTheFileExactly) {
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) bytes += "line " + std::to_string(i) + '\0' + "\n";
  const std::string path = Write("big.bin", bytes);
  for (const std::size_t from : {std::size_t{0}, std::numeric_limits<std::size_t>::max()}) {
    SourceFileView::SetOwnMemoryFrom(from);
    SourceFileView view;
    bool readError = true;
    ASSERT_TRUE(view.Open(path.c_str(), readError));
    EXPECT_FALSE(readError);
    EXPECT_TRUE(view.Text() == bytes);
    view.RemovePrefix(5);
    view.Truncate(4);
    EXPECT_EQ(view.Text(), "0\0\nl"s.substr(0, 4));
  }
  SourceFileView view;
  bool readError = false;
  EXPECT_FALSE(view.Open(Path("missing.xml").c_str(), readError));
}

}  // namespace
