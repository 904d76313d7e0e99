// The event importer: file kinds, delimited and XML imports with their
// counts and rejected rows, the duplicate filter, the error file, the
// statistics log, and a whole import into a document as one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportExportFixture.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/UndoRedoDriver.h"

namespace {

// Exposes what a test needs to drive the error file and the counters.
class OpenImporter : public EventImporter {
 public:
  using EventImporter::EventImporter;
  using EventImporter::closeErrFile;
  using EventImporter::openErrFile;
  using EventImporter::writeMessage;
  // Sets the two counters directly, so that a test can reach values no file of reasonable size
  // would produce. No rows are recorded along with them.
  void SetCounts(std::uint64_t read, std::uint64_t accepted) {
    m_read = read;
    m_accepted = accepted;
  }
};

// Counts matches that do not overlap, since the search resumes behind each hit: "aa" is found once
// in "aaa". The searched text must not be empty, because the search would then stay at the same
// position for good.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The ids give the column order of the delimited sources: title, start, notes. Tests that pass a
// count of 2 use just the first two. The list_ that receives the events comes from the base
// fixture, as do the helpers that write and read files.
class Importer : public ImportExportTest {
 protected:
  const int ids_[3] = {4, 14, 6};
  std::string ErrorPath() { return Path("errors.txt"); }
};

TEST(ImporterKinds, ByExtension) {
  const struct {
    const char* path;
    EventImporter::IMPORT_FILE_TYPE kind;
  } cases[] = {
      {"a.txt", EventImporter::IMPORT_DELIMITED},   {"/x/b.CSV", EventImporter::IMPORT_DELIMITED},
      {"c.Tab", EventImporter::IMPORT_DELIMITED},   {"d.asc", EventImporter::IMPORT_DELIMITED},
      {"e.hst", EventImporter::IMPORT_GENEALOGY},   {"f.XmL", EventImporter::IMPORT_XML},
      {"g.dat", EventImporter::IMPORT_UNKNOWN},     {"noextension", EventImporter::IMPORT_UNKNOWN},
      {"dir.xml/file", EventImporter::IMPORT_UNKNOWN}, {"C:\\dir.csv\\file", EventImporter::IMPORT_UNKNOWN},
      {"archive.csv.gz", EventImporter::IMPORT_UNKNOWN},
  };
  // Letter case does not matter, and the text after the last dot decides, so "archive.csv.gz" is
  // not delimited. A dot in a folder name does not count, whether the path uses slashes or
  // backslashes.
  for (const auto& c : cases) EXPECT_EQ(EventImporter::extensionToFileType(c.path), c.kind) << c.path;
  EXPECT_EQ(EventImporter::extensionToFileType(nullptr), EventImporter::IMPORT_UNKNOWN);
}

TEST_F(Importer, DelimitedCountsAndRejectedRows) {
  const std::string source = Write("events.csv",
                                   "Battle of Hastings,14 Oct 1066,Norman conquest\n"
                                   "\n"
                                   "Bad start,31 Foo 1900,x\n"
                                   "Invalid day,31 Feb 1900,y\n"
                                   "\"Quoted, title\",1 Jan 1900,\"two\nlines\"\n"
                                   "Last,490 BC,no line end");
  OpenImporter importer(source.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(importer.import(ids_, 3, list_.get()));
  EXPECT_EQ(importer.eventsRead(), 5u);
  EXPECT_EQ(importer.eventsAccepted(), 3u);
  EXPECT_EQ(importer.eventsRejected(), 2u);
  EXPECT_FALSE(Exists(ErrorPath()));  // nothing written: deleted
  ASSERT_EQ(list_->Length(), 3);
  // Index 1 is the fifth line of the file: the two rejected rows before it leave no gap in the
  // list.
  EXPECT_EQ((*list_)[1].Get(4, 0), "Quoted, title");
  EXPECT_EQ((*list_)[1].Get(6, 0), "two\nlines");
  for (const cEVENT& e : *list_) EXPECT_TRUE(e.IsImported());

  // Rejected dates are kept with the row as read and the reason, never guessed.
  ASSERT_EQ(importer.badDateRows().size(), 2u);
  EXPECT_EQ(importer.badDateRows()[0].row, "Bad start,31 Foo 1900,x");
  EXPECT_EQ(importer.badDateRows()[0].reason, "line 3: the start \"31 Foo 1900\" could not be read as a date");
  // The two rejections differ. "31 Foo 1900" cannot be read at all and is quoted in its reason,
  // while "31 Feb 1900" reads as a date that does not exist.
  EXPECT_EQ(importer.badDateRows()[1].reason, "line 4: the start is not a valid date");
  EXPECT_EQ(importer.badDateEvents().Length(), 2);

  const std::string log = Path("import.log");
  importer.writeStatsToLogFile(log.c_str(), list_->Schema(), true);
  const std::string text = Read(log);
  // rfind with position 0 can match only at the very start, so this tests for a prefix. The
  // underline has a fixed run of dashes for the heading's words, one for each character of the
  // path and one for the colon.
  EXPECT_EQ(text.rfind("Import Results for file " + source + ":\n------------------------" +
                           std::string(source.size() + 1, '-') + "\n",
                       0),
            0u)
      << text;
  // Both duplicate headings are expected although filterDuplicates did not run here. A log without
  // any kept rows has no such heading at all, as LogCountsAndErrorEntries checks.
  for (const char* line : {"Number of events read: 5\n", "Number of events accepted: 3\n",
                           "Number of events that already existed: 0\n", "Number of events rejected: 2\n",
                           "\n\nRejected for bad date:\nBad start,31 Foo 1900,x\n\tline 3: the start \"31 Foo 1900\"",
                           "\nInvalid day,31 Feb 1900,y\n\tline 4: the start is not a valid date",
                           "\n\nRejected for duplicate in importing file:", "\n\nRejected for duplicate in destination file:"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("Errors:"), std::string::npos);  // no error file
}

TEST_F(Importer, DelimitedEdgeCases) {
  // Without a field list only XML and genealogy files can be read.
  const std::string csv = Write("a.CSV", "x,1900\n");
  // This event shows what happens to a list that already has content. The refused import leaves it
  // alone, while the successful one below replaces it, so import does not append.
  list_->Insert(Event({{4, "kept"}}), -1);
  EXPECT_FALSE(EventImporter(csv.c_str(), ErrorPath().c_str()).import(nullptr, 0, list_.get()));
  EXPECT_EQ(list_->Length(), 1);
  // Any other extension is delimited text when a field list is given.
  const std::string dat = Write("a.dat", "x,1900\n");
  EXPECT_TRUE(EventImporter(dat.c_str(), ErrorPath().c_str()).import(ids_, 2, list_.get()));
  EXPECT_EQ(list_->Length(), 1);
  EXPECT_EQ((*list_)[0].Get(4, 0), "x");
  EXPECT_FALSE(EventImporter(dat.c_str(), ErrorPath().c_str()).import(ids_, 2, nullptr));

  // An empty file: nothing read, true, no error file left.
  const std::string empty = Write("empty.txt", "");
  // The list still holds "x" from the import above. Its length of 0 afterwards shows that an empty
  // source also clears the list.
  EventImporter none(empty.c_str(), ErrorPath().c_str());
  EXPECT_TRUE(none.import(ids_, 3, list_.get()));
  EXPECT_EQ(none.eventsRead(), 0u);
  EXPECT_EQ(list_->Length(), 0);
  EXPECT_FALSE(Exists(ErrorPath()));

  // A source that cannot be opened leaves its message in the error file.
  const std::string missing = Path("missing.csv");
  EventImporter broken(missing.c_str(), ErrorPath().c_str());
  EXPECT_FALSE(broken.import(ids_, 3, list_.get()));
  EXPECT_EQ(Read(ErrorPath()), "Could not open " + missing + ". \n");

  // No error-file path: nothing is written anywhere, and the import is true.
  EventImporter quiet(empty.c_str(), "");
  EXPECT_TRUE(quiet.import(ids_, 3, list_.get()));
  EventImporter quietMissing(missing.c_str(), nullptr);
  EXPECT_FALSE(quietMissing.import(ids_, 3, list_.get()));

  // A line of any length is one event.
  const std::string longTitle(12000, 'T');
  const std::string big = Write("big.txt", longTitle + "\t1 Jan 1900\tnotes\nnext\t1901\n");
  EventImporter longLines(big.c_str(), ErrorPath().c_str());
  EXPECT_TRUE(longLines.import(ids_, 3, list_.get()));
  // Twelve thousand characters in the first title must neither be cut nor spill into a second
  // event. The row after it shows that reading goes on at the right place.
  ASSERT_EQ(list_->Length(), 2);
  EXPECT_EQ((*list_)[0].Get(4, 0), longTitle);
  EXPECT_EQ((*list_)[1].Get(4, 0), "next");
}

TEST_F(Importer, XmlImport) {
  const std::string source = Write("xml.xml",
                                   "C:\\wizard\\source.csv\r\n"
                                   "<Entry><Duration>5 days</Duration><Event>Siege</Event>"
                                   "<Start>1 Jan 2000</Start><Mood>tense</Mood></Entry>\n"
                                   "<!-- a comment --><Entry><Event>Broken</Event><End>31 Foo 2000</End></Entry>\n"
                                   "<entry><Event>Backwards &amp; forwards</Event><Start>5 Jan 2000</Start>"
                                   "<End>2 Jan 2000</End></entry>\n"
                                   "<Entry><Event>Bad day</Event><Start>30 Feb 2001</Start></Entry>\n");
  EventImporter importer(source.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(importer.import(nullptr, 0, list_.get()));
  // The first line is not XML but the path of the file the entries came from. It becomes the
  // display name without its carriage return and line feed.
  EXPECT_EQ(importer.displayName(), "C:\\wizard\\source.csv");
  // Four entries count, including the one written with a lower-case tag. The XML comment between
  // them does not.
  EXPECT_EQ(importer.eventsRead(), 4u);
  EXPECT_EQ(importer.eventsAccepted(), 2u);
  EXPECT_EQ(importer.eventsRejected(), 2u);
  ASSERT_EQ(list_->Length(), 2);

  // The duration is applied once the start is known, whatever the order.
  const cEVENT& siege = (*list_)[0];
  const BIGDATE end = siege.user_end_date().GetLowValue().date;
  // The duration includes the start day: five days from 1 January end on 5 January, not on the
  // 6th.
  EXPECT_EQ(end, BIGDATE(2000, 1, 5));
  // Events from delimited text are marked as imported, those from XML are not. The delimited test
  // above checks the other half.
  EXPECT_FALSE(siege.IsImported());
  // The schema had no "Mood" field. The import makes one out of the unknown element, and its
  // number has to be looked up by name because it is assigned at run time.
  const CEventFieldDesc* mood = list_->Schema()["Mood"];
  ASSERT_NE(mood, nullptr);
  EXPECT_EQ(siege.Get(static_cast<int>(mood->Uid()), 0), "tense");
  // Two things hold for this entry: the &amp; is turned back into a plain ampersand, and an end
  // that lies before the start, 2 January against 5 January, is no ground for rejection.
  EXPECT_EQ((*list_)[1].Get(4, 0), "Backwards & forwards");

  ASSERT_EQ(importer.badDateRows().size(), 2u);
  EXPECT_EQ(importer.badDateRows()[0].reason, "entry 2: the end \"31 Foo 2000\" could not be read as a date");
  EXPECT_NE(importer.badDateRows()[0].row.find("31 Foo 2000"), std::string::npos);
  // Entries are numbered by their place in the file, accepted ones included, so the second
  // rejection is entry 4.
  EXPECT_EQ(importer.badDateRows()[1].reason, "entry 4: the start is not a valid date");

  // The log names the wizard's source; the dashes count the XML file's path.
  const std::string log = Path("xml.log");
  importer.writeStatsToLogFile(log.c_str(), list_->Schema(), true);
  const std::string header = "Import Results for file C:\\wizard\\source.csv:\n------------------------" +
                             std::string(source.size() + 1, '-') + "\n";
  EXPECT_EQ(Read(log).rfind(header, 0), 0u);
}

TEST_F(Importer, XmlEntryTurnedAwayIsLoggedAsRead) {
  // The event takes the values over; the log still shows every value as it
  // was read (a tab inside a value, a field given twice), and the reason
  // names the value of the date that did not read, wherever it stands.
  const std::string source = Write("again.xml",
                                   "<Entry><Event>Twice\tstarted</Event><Start>1 Jan 2000</Start>"
                                   "<Notes>kept note</Notes><Start>31 Foo 2000</Start></Entry>\n"
                                   "<Entry><Event>Late</Event><End>31 Foo 2001</End><End>2 Jan 2001</End></Entry>\n"
                                   "<Entry><Event>Fine</Event><Start>3 Jan 2002</Start></Entry>\n");
  EventImporter importer(source.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(importer.import(nullptr, 0, list_.get()));
  EXPECT_EQ(importer.eventsAccepted(), 1u);
  ASSERT_EQ(importer.badDateRows().size(), 2u);
  // The character \x02 separates the values in a logged row. The literal is split before "1 Jan"
  // and "31 Foo" because a hex escape swallows all hex digits that follow: "\x021" would be one
  // other character. The first value is in quotes because it contains a tab.
  EXPECT_EQ(importer.badDateRows()[0].row, "\"Twice\tstarted\"\x02" "1 Jan 2000\x02kept note\x02" "31 Foo 2000");
  EXPECT_EQ(importer.badDateRows()[0].reason, "entry 1: the start \"31 Foo 2000\" could not be read as a date");
  // A valid second end does not rescue the entry. One unreadable date is enough, and it is the one
  // named in the reason, here the first of the two.
  EXPECT_EQ(importer.badDateRows()[1].row, "Late\x02" "31 Foo 2001\x02" "2 Jan 2001");
  EXPECT_EQ(importer.badDateRows()[1].reason, "entry 2: the end \"31 Foo 2001\" could not be read as a date");
  ASSERT_EQ(list_->Length(), 1);
  EXPECT_EQ((*list_)[0].Get(4, 0), "Fine");
}

// Rows are read into the list's own storage unless the list sorts its
// events; both ways give the same events, and rows turned away between
// accepted ones leave nothing behind. A field first named by a later XML
// entry reaches the events read before it, empty.
TEST_F(Importer, FilledInPlaceOrAsideTheSame) {
  // The accepted counts leave out the one row of each source with "31 Foo 2000". That row stands
  // in second place, so a leftover from it would show up in the event read right after it.
  const struct {
    const char* name;
    int accepted;
    std::string bytes;
  } sources[] = {
      {"rows.csv", 4,
       "First,1 Jan 2000,3 Jan 2000,long notes beyond the short-text buffer of a string\n"
       "Bad,31 Foo 2000,,x\n"
       "\"Second, quoted\",5 May 1999 10:30 AM,,plain\n"
       "Backwards,5 Jan 2000,2 Jan 2000,y\n"
       "Third,,12 BC,z\n"},
      {"entries.xml", 3,
       "<Entry><Event>First</Event><Start>1 Jan 2000</Start><Notes>n</Notes></Entry>\n"
       "<Entry><Event>Bad</Event><End>31 Foo 2000</End><Mood>odd</Mood></Entry>\n"
       "<Entry><Event>Second</Event><Duration>3 days</Duration><Start>2 Feb 1999</Start></Entry>\n"
       "<Entry><Event>Third</Event><Mood>calm</Mood><End>12 BC</End></Entry>\n"},
  };
  // These ids add the end, 15, between start and notes, so the rows here have four columns instead
  // of the fixture's three.
  const int ids[] = {4, 14, 15, 6};
  // Writes out the state, duration, both date texts, the years of the computed dates and all field
  // values with their numbers. Two lists are compared as one string this way, and a difference in
  // a derived value is caught as well as one in a text.
  auto describe = [](const EVENT_ARRAY& list) {
    std::string out;
    for (const cEVENT& e : list) {
      out += "state " + std::to_string(e.GetState()) + " duration " + e.duration().Format(true) + " start " +
             e.Get(KvnTypes::EVENT_PROP_START, 0) + " end " + e.Get(KvnTypes::EVENT_PROP_END, 0) + " from " +
             std::to_string(e.start_date().date.year) + " to " + std::to_string(e.end_date().date.year);
      for (const CEventFieldValue& v : e.Fields()) out += " " + std::to_string(v.Uid()) + "=" + std::string(v.Value());
      out += "\n";
    }
    return out;
  };
  for (const auto& source : sources) {
    const std::string path = Write(source.name, source.bytes);
    std::string results[2];
    for (int sorted = 0; sorted < 2; ++sorted) {
      cKVNobjectDisableJournal quiet;
      // The description contains field numbers, and "Mood" gets its number during the import. Both
      // passes must therefore start counting from the same point, or equal events could give
      // different strings.
      CEventFieldDesc::reset_NextUid(0);
      EVENT_ARRAY list(100, 10);
      // Every event compares equal: the sorting list keeps the file's order.
      if (sorted) list.SetCompareFunction([](const void*, const void*) { return 0; });
      EventImporter importer(path.c_str(), ErrorPath().c_str());
      importer.import(ids, 4, &list);
      // The return value of import is not looked at. The count of accepted events and the length
      // of the list show that the pass did its work.
      EXPECT_EQ(importer.eventsAccepted(), static_cast<std::uint64_t>(source.accepted)) << source.name;
      ASSERT_EQ(list.Length(), source.accepted) << source.name;
      EXPECT_EQ(list[1].Get(4, 0).rfind("Second", 0), 0u) << source.name;
      // Only the XML source names "Mood", so this block is skipped for the rows. The rejected
      // entry carried "odd", and that value must not turn up in the first event, which has to stay
      // empty, nor in the last, which has its own "calm".
      if (const CEventFieldDesc* mood = list.Schema()["Mood"]) {
        EXPECT_EQ(list[0].Get(static_cast<int>(mood->Uid()), 0), "") << source.name;
        EXPECT_EQ(list[source.accepted - 1].Get(static_cast<int>(mood->Uid()), 0), "calm") << source.name;
        EXPECT_EQ(list[0].Fields().Count(), list.Schema().Count()) << source.name;
      }
      results[sorted] = describe(list);
    }
    EXPECT_EQ(results[0], results[1]) << source.name;
  }
}

TEST_F(Importer, XmlWithoutSourceLineAndInWindowsText) {
  const std::string source = Write("plain.xml", "<Entry><Event>Caf\xE9</Event></Entry>\n");
  EventImporter importer(source.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(importer.import(nullptr, 0, list_.get()));
  // Without a leading source line the display name falls back to the path of the XML file itself.
  EXPECT_EQ(importer.displayName(), source);
  ASSERT_EQ(list_->Length(), 1);
  // The byte E9 on its own is not valid UTF-8. It is taken as Windows-1252 and comes out as the
  // two UTF-8 bytes of the accented letter.
  EXPECT_EQ((*list_)[0].Get(4, 0), "Café");
}

// A NUL byte would cut a value (and the row after it) short: the row or
// entry is turned away with its reason, and counted.
TEST_F(Importer, ValuesWithNulBytesAreRejectedWithTheirReason) {
  using namespace std::string_literals;
  // The s suffix at the end of the literal matters: it builds the string with its full length. A
  // plain character pointer would end at the first NUL, and the file would contain only "Before".
  const std::string delimited = Write("nul.csv",
                                      "Before\0After,1 Jan 2000,x\n"
                                      "\0\0\0\n"
                                      "Clean,2 Jan 2000,y\n"
                                      "Late,3 Jan 2000,tail\0\n"s);
  EventImporter rows(delimited.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(rows.import(ids_, 3, list_.get()));
  // The line made up of three NUL bytes is not treated as blank. It counts as read and as
  // rejected, so four rows give one accepted and three turned away.
  EXPECT_EQ(rows.eventsRead(), 4u);
  EXPECT_EQ(rows.eventsAccepted(), 1u);
  EXPECT_EQ(rows.eventsRejected(), 3u);
  ASSERT_EQ(list_->Length(), 1);
  EXPECT_EQ((*list_)[0].Get(4, 0), "Clean");
  ASSERT_EQ(rows.badTextRows().size(), 3u);
  // In the kept row the NUL is shown as two visible characters, a backslash and a zero, so the
  // text behind it is not lost.
  EXPECT_EQ(rows.badTextRows()[0].row, "Before\\0After,1 Jan 2000,x");
  EXPECT_EQ(rows.badTextRows()[0].reason, "line 1: a value holds a NUL byte (character code 0)");
  EXPECT_EQ(rows.badTextRows()[1].reason, "line 2: a value holds a NUL byte (character code 0)");
  EXPECT_EQ(rows.badTextRows()[2].reason, "line 4: a value holds a NUL byte (character code 0)");
  const std::string log = Path("nul.log");
  rows.writeStatsToLogFile(log.c_str(), list_->Schema(), true);
  const std::string text = Read(log);
  EXPECT_EQ(text.find('\0'), std::string::npos) << "the log shows NUL bytes, never writes them";
  EXPECT_NE(text.find("Number of events rejected: 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Rejected for a NUL byte:\nBefore\\0After,1 Jan 2000,x\n\tline 1: a value holds a NUL byte"),
            std::string::npos)
      << text;

  const std::string xml = Write("nul.xml",
                                "<Entry><Event>Held</Event><Start>2 Jan\0 2000</Start></Entry>\n"
                                "<Entry><Event>Named</Event><Sta\0rt>2 Jan 2000</Sta\0rt></Entry>\n"
                                "<Entry><Event>Fine</Event><Start>2 Jan 2000</Start></Entry>\n"s);
  EventImporter entries(xml.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(entries.import(nullptr, 0, list_.get()));
  EXPECT_EQ(entries.eventsRead(), 3u);
  EXPECT_EQ(entries.eventsAccepted(), 1u);
  EXPECT_EQ(entries.eventsRejected(), 2u);
  ASSERT_EQ(list_->Length(), 1);
  EXPECT_EQ((*list_)[0].Get(4, 0), "Fine");
  ASSERT_EQ(entries.badTextRows().size(), 2u);
  // A NUL in a value is reported together with the field's name. One inside an element name gets a
  // reason of its own, without the name.
  EXPECT_EQ(entries.badTextRows()[0].reason, "entry 1: the value of \"Start\" holds a NUL byte (character code 0)");
  EXPECT_NE(entries.badTextRows()[0].row.find("2 Jan\\0 2000"), std::string::npos);
  EXPECT_EQ(entries.badTextRows()[1].reason, "entry 2: an element name holds a NUL byte (character code 0)");
  EXPECT_EQ(list_->Schema()["Sta"], nullptr) << "no field is made of a name cut short";
}

// "-100" and "Jan 1 -100" are read as 100 BC, never as AD 100, and the log
// states the rule.
TEST_F(Importer, AYearWithALeadingMinusIsBeforeTheCommonEraAndTheLogSaysSo) {
  const std::string delimited = Write("minus.csv",
                                      "Founding,-753,legend\n"
                                      "Range,12 Mar 1865,a-b\n"  // a minus elsewhere is no year
                                      "Both,-100 BC,contradiction\n"
                                      "Dated,Jan 1 -100,the year last\n"
                                      "Iso,2000-01-02,separators\n");
  EventImporter rows(delimited.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(rows.import(ids_, 3, list_.get()));
  ASSERT_EQ(list_->Length(), 4);
  // Years before the common era are kept as the plain negative number: 753 BC is -753, with no
  // shift for a missing year zero.
  EXPECT_EQ((*list_)[0].user_start_date().GetLow().year, -753);
  // Index 2 is the "Dated" row, since "-100 BC" was turned away before it. The minus belongs to
  // the year although it follows the day, while the hyphens of "2000-01-02" in the next row are
  // separators.
  EXPECT_TRUE((*list_)[2].user_start_date().GetLow() == BIGDATE(-100, 1, 1));
  EXPECT_TRUE((*list_)[3].user_start_date().GetLow() == BIGDATE(2000, 1, 2));
  // The rejected "-100 BC" is counted along with "-753" and "Jan 1 -100". The hyphen in the notes
  // and the separators of the ISO date are not.
  EXPECT_EQ(rows.minusYears(), 3u);
  ASSERT_EQ(rows.badDateRows().size(), 1u);
  EXPECT_EQ(rows.badDateRows()[0].reason, "line 3: the start \"-100 BC\" could not be read as a date");
  const std::string log = Path("minus.log");
  rows.writeStatsToLogFile(log.c_str(), list_->Schema(), true);
  EXPECT_NE(Read(log).find("Years written with a minus were read as years before the common era "
                           "(\"-100\" and \"Jan 1 -100\" are 100 BC): 3 values."),
            std::string::npos)
      << Read(log);

  const std::string xml = Write("minus.xml", "<Entry><Event>E</Event><Start>-100</Start><End>-50</End></Entry>\n");
  EventImporter entries(xml.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(entries.import(nullptr, 0, list_.get()));
  ASSERT_EQ(list_->Length(), 1);
  EXPECT_EQ((*list_)[0].user_start_date().GetLow().year, -100);
  EXPECT_EQ((*list_)[0].user_end_date().GetLow().year, -50);
  // Values are counted, not events: the single entry has a minus in its start and in its end.
  EXPECT_EQ(entries.minusYears(), 2u);
  const std::string clean = Write("plain.csv", "Founding,753,legend\n");
  EventImporter none(clean.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(none.import(ids_, 3, list_.get()));
  none.writeStatsToLogFile(log.c_str(), list_->Schema(), true);
  EXPECT_EQ(Read(log).find("leading minus"), std::string::npos);
}

TEST_F(Importer, DuplicatesWithinTheFileAndAgainstTheDestination) {
  EVENT_ARRAY document(100, 10);
  {
    cKVNobjectDisableJournal quiet;
    document.Insert(Event({{4, "Existing"}, {14, "1900"}}), -1);
  }
  const std::string source = Write("dups.tab",
                                   "Same\t1 May 1800\tfirst\n"
                                   "Existing\t1900\t\n"
                                   "Same\t1 May 1800\tsecond\n"
                                   "Same\t1 May 1800\tfirst\n"
                                   "Same\t1 May 1800\tfirst\n");
  EventImporter importer(source.c_str(), ErrorPath().c_str());
  ASSERT_TRUE(importer.import(ids_, 3, list_.get()));
  // The destination goes first and the freshly imported list second. The second one is shortened,
  // and the events taken out of it are kept in the importer for the log.
  importer.filterDuplicates(&document, list_.get());
  // The filter lowers the accepted count. Of five rows, two earlier copies of "Same ... first" and
  // the one "Existing" go, so 5 - 3 = 2 remain and the existing count is 2 + 1 = 3.
  EXPECT_EQ(importer.eventsAccepted(), 2u);
  EXPECT_EQ(importer.eventsExisting(), 3u);
  ASSERT_EQ(list_->Length(), 2);
  EXPECT_EQ((*list_)[0].Get(6, 0), "second");  // of equal events the last one stays
  EXPECT_EQ((*list_)[1].Get(4, 0), "Same");
  EXPECT_EQ(importer.duplicatesInFile().Length(), 2);
  EXPECT_EQ(importer.duplicatesInDestination().Length(), 1);

  const std::string log = Path("dups.log");
  importer.writeStatsToLogFile(log.c_str(), list_->Schema(), true);
  const std::string text = Read(log);
  const std::size_t inFile = text.find("Rejected for duplicate in importing file:");
  const std::size_t inDestination = text.find("Rejected for duplicate in destination file:");
  ASSERT_NE(inFile, std::string::npos);
  ASSERT_NE(inDestination, std::string::npos);
  // The count is limited to the text between the two headings, so that a row listed under the
  // destination heading cannot be mistaken for a duplicate inside the file.
  EXPECT_EQ(Count(text.substr(inFile, inDestination - inFile), "\nSame\x02"), 2);
  EXPECT_NE(text.find("\nExisting\x02", inDestination), std::string::npos);
}

// Which pairs the filter takes for duplicates: equal texts of every field
// but the shown flag and equal comparison, whatever the dates' precision,
// era or time; each pair's finding also agrees with the events' Checksum().
TEST_F(Importer, DuplicatePairsByDatesAndTexts) {
  // The columns are title, start, end and notes. Precision matters, so "1800" differs from "May
  // 1800", and a stated midnight, "0:00", differs from no time. The way a date is written does
  // not: "01 May 1800" equals "1 May 1800". Letter case in a title does count.
  const struct {
    const char* first;
    const char* second;
    bool duplicate;
  } cases[] = {
      {"A\t1 May 1800\t\tn", "A\t1 May 1800\t\tn", true},
      {"A\t1 May 1800\t\tn", "A\tMay 1800\t\tn", false},
      {"A\t1800\t\tn", "A\t1800\t\tn", true},
      {"A\t1800\t\tn", "A\tMay 1800\t\tn", false},
      {"A\t44 BC\t\tn", "A\t44 BC\t\tn", true},
      {"A\t44 BC\t\tn", "A\t44\t\tn", false},
      {"A\t15 Mar 44 BC\t\tn", "A\t15 Mar 44 BC\t\tn", true},
      {"A\t15 Mar 44 BC\t\tn", "A\t15 Mar 45 BC\t\tn", false},
      {"A\t1 May 1800 10:30\t\tn", "A\t1 May 1800 10:30\t\tn", true},
      {"A\t1 May 1800 10:30\t\tn", "A\t1 May 1800 10:31\t\tn", false},
      {"A\t1 May 1800 10:30\t\tn", "A\t1 May 1800\t\tn", false},
      {"A\t1 May 1800 0:00\t\tn", "A\t1 May 1800\t\tn", false},
      {"A\t01 May 1800\t\tn", "A\t1 May 1800\t\tn", true},
      {"A\t1800\t1801\tn", "A\t1800\t1801\tn", true},
      {"A\t1800\t1801\tn", "A\t1800\t1802\tn", false},
      {"A\t1800\t3 Jun 1801 8:00\tn", "A\t1800\t3 Jun 1801 8:00\tn", true},
      {"A\t1800\t3 Jun 1801 8:00\tn", "A\t1800\t3 Jun 1801\tn", false},
      {"A\t1800\t\tn", "a\t1800\t\tn", false},
      {"A\t1800\t\tn", "A\t1800\t\tm", false},
      {"A\t\t\tn", "A\t\t\tn", true},
  };
  const int ids[] = {4, 14, 15, 6};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " | " + c.second);
    list_ = std::make_unique<EVENT_ARRAY>(100, 10);
    const std::string source = Write("pair" + std::to_string(n++) + ".tab", std::string(c.first) + "\n" + c.second + "\n");
    EventImporter importer(source.c_str(), ErrorPath().c_str());
    ASSERT_TRUE(importer.import(ids, 4, list_.get()));
    ASSERT_EQ(list_->Length(), 2);
    // These references point into list_, so they may be used only until filterDuplicates runs,
    // which can remove one of the two events.
    const cEVENT& a = (*list_)[0];
    const cEVENT& b = (*list_)[1];
    static const int kShown[] = {KvnTypes::EVENT_PROP_SHOWN};
    // Equal checksums alone do not prove equal texts, so the comparison has to agree before a pair
    // is taken as the same.
    const bool byText = a.Checksum() == b.Checksum() && a.CompareEx(b, kShown, 1) == 0;
    EXPECT_EQ(byText, c.duplicate);
    // The key is checked in one direction. Duplicates must share it, while nothing is demanded of
    // different events, whose keys might still coincide.
    if (c.duplicate) {
      EXPECT_EQ(a.DuplicateKey(), b.DuplicateKey());
    }
    // With an empty destination, whatever is removed can only be a duplicate within the file.
    EVENT_ARRAY document(100, 10);
    importer.filterDuplicates(&document, list_.get());
    EXPECT_EQ(list_->Length(), c.duplicate ? 1 : 2);
    EXPECT_EQ(importer.duplicatesInFile().Length(), c.duplicate ? 1 : 0);
  }
}

TEST_F(Importer, LogCountsAndErrorEntries) {
  const std::string source = Write("s.csv", "");
  OpenImporter importer(source.c_str(), ErrorPath().c_str());
  // Counters are 64-bit and printed so.
  importer.SetCounts(5000000000ull, 4294967296ull);
  // The error file has to be opened before messages are written and closed before the statistics,
  // which read it into the log.
  importer.openErrFile();
  importer.writeMessage(13391);
  // Three messages give two numbered entries. This one takes no number: it adds "Event Number 2"
  // under the first entry, so the next message becomes entry 2.
  importer.writeMessage(13392, 2);
  importer.writeMessage(13393);
  importer.closeErrFile();
  const std::string log = Path("s.log");
  importer.writeStatsToLogFile(log.c_str(), list_->Schema(), true);
  const std::string text = Read(log);
  // Cut down to 32 bits, the counters would print as 705032704 and 0.
  EXPECT_NE(text.find("Number of events read: 5000000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Number of events accepted: 4294967296\n"), std::string::npos);
  // The counts differ widely, yet no heading for rejected rows appears: those sections depend on
  // rows that were kept, not on the difference between the counters.
  EXPECT_EQ(text.find("Rejected"), std::string::npos);
  const std::string errors =
      "\n\nErrors:\n-------\n1\tThere was an error reading from the file.\n\tEvent Number 2\n"
      "\n2\tInsufficient memory.\n";
  // Without this check a log shorter than the expected ending would make the unsigned subtraction
  // below wrap around, and substr would throw.
  ASSERT_GE(text.size(), errors.size());
  EXPECT_EQ(text.substr(text.size() - errors.size()), errors);
  EXPECT_FALSE(Exists(ErrorPath()));

  // A log that cannot be created is skipped; the error file stays then.
  OpenImporter again(source.c_str(), ErrorPath().c_str());
  again.openErrFile();
  again.writeMessage(13391);
  again.closeErrFile();
  again.writeStatsToLogFile(Path("no/such/folder/x.log").c_str(), list_->Schema(), true);
  EXPECT_TRUE(Exists(ErrorPath()));
}

TEST_F(Importer, IntoDocumentAsOneUndoStep) {
  CColumnMap columns;
  {
    // The starting event is inserted with journaling off, and the stack is reset after the block.
    // The undo steps counted at the end can then come from the import alone.
    cKVNobjectDisableJournal quiet;
    list_->Categories().Init();
    list_->Insert(Event({{4, "Existing"}, {14, "1900"}, {9, "Old"}}), -1);
  }
  cKVNobject::ResetStack();
  cKVNobject::setCursor();
  UndoRedoDriver driver(*list_, &columns, nullptr);

  const std::string source = Write("into.xml",
                                   "source.csv\n"
                                   "<Entry><Event>Existing</Event><Start>1900</Start><Category>Old</Category></Entry>"
                                   "<Entry><Event>New one</Event><Start>1901</Start><Category>War</Category>"
                                   "<Rank>1</Rank></Entry>"
                                   "<Entry><Event>New two</Event><Start>1902</Start><Rank>2</Rank></Entry>");
  const std::string log = Path("into.log");
  EventImporter importer(source.c_str(), ErrorPath().c_str());
  // Unlike import, this call adds to the document. It drops the entry that is already there,
  // inserts the rest and writes the log, all in one go.
  ASSERT_TRUE(importer.importIntoDocument(*list_, nullptr, 0, log.c_str()));
  // One event was there before. The first entry matches it down to the category "Old" and is left
  // out, so the two new ones make three.
  ASSERT_EQ(list_->Length(), 3);
  // The descriptor is used again after Undo and Redo below, so the test relies on it outliving
  // both and keeping its number.
  const CEventFieldDesc* rank = list_->Schema()["Rank"];
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ((*list_)[2].Get(static_cast<int>(rank->Uid()), 0), "2");
  // The document had no category "War". Importing an entry that names it creates it.
  EXPECT_TRUE(list_->GetCategoryID("War").IsValid());
  EXPECT_NE(Read(log).find("Number of events that already existed: 1\n"), std::string::npos);
  EXPECT_FALSE(Exists(ErrorPath()));

  ASSERT_TRUE(driver.Undo());
  // One Undo removes both new events together and leaves the event that was there before the
  // import.
  ASSERT_EQ(list_->Length(), 1);
  EXPECT_EQ((*list_)[0].Get(4, 0), "Existing");
  EXPECT_FALSE(driver.Undo());  // the import was one step
  ASSERT_TRUE(driver.Redo());
  ASSERT_EQ(list_->Length(), 3);
  EXPECT_EQ((*list_)[1].Get(4, 0), "New one");
  EXPECT_EQ((*list_)[2].Get(static_cast<int>(rank->Uid()), 0), "2");
}

TEST_F(Importer, IntoDocumentAddsNothingAfterErrors) {
  const std::string missing = Path("missing.xml");
  EventImporter importer(missing.c_str(), ErrorPath().c_str());
  const std::string log = Path("missing.log");
  // The failed import still writes its log, and that log is the one place where the cause can be
  // read afterwards.
  EXPECT_FALSE(importer.importIntoDocument(*list_, nullptr, 0, log.c_str()));
  EXPECT_EQ(list_->Length(), 0);
  const std::string text = Read(log);
  // The message about a source that cannot be opened carries no entry number, so a tab follows the
  // dashes directly, unlike the numbered messages in the log test above.
  EXPECT_NE(text.find("\n\nErrors:\n-------\tCould not open " + missing + ". \n"), std::string::npos) << text;
  // The message has moved into the log, so the error file is removed even though the import
  // failed.
  EXPECT_FALSE(Exists(ErrorPath()));
}

}  // namespace
