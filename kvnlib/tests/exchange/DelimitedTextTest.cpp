// Delimited text lines: splitting with delimiter detection and quotes,
// records that run over several lines, joining, and the event's rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ImportExportFixture.h"
#include "kvnlib/model/EventDelParser.h"
#include "kvnlib/exchange/EventDelimitedStringProxy.h"
#include "kvnlib/exchange/EventExporter.h"

namespace {

ARRAY<int> Ids(std::initializer_list<int> ids) {
  ARRAY<int> list;
  for (int id : ids) list.Insert(id, -1);
  return list;
}

ARRAY<int> Ids(int count) {
  ARRAY<int> list;
  for (int i = 0; i < count; ++i) list.Insert(256 + i, -1);
  return list;
}

std::vector<std::string> Split(const std::string& line, int idCount, bool quotes = true, bool* ok = nullptr) {
  ARRAY<std::string> texts;
  const bool read = EventDelParser("\t,", quotes).fromDel(line.c_str(), Ids(idCount), texts);
  if (ok != nullptr) *ok = read;
  return std::vector<std::string>(texts.begin(), texts.end());
}

std::string Join(const ARRAY<int>& ids, const std::vector<std::string>& texts, int delimiter, bool quotes = true) {
  ARRAY<std::string> list;
  for (const std::string& t : texts) list.Insert(t, -1);
  std::string line;
  EventDelParser(delimiter, quotes).toDel(ids, list, line);
  return line;
}

using Strings = std::vector<std::string>;

TEST(DelimitedLines, Splitting) {
  const struct {
    const char* line;
    int ids;
    Strings fields;
  } cases[] = {
      {"\"Paris, France\",bare", 5, {"Paris, France", "bare"}},
      {"\"He said \"\"hi\"\"\",x", 5, {"He said \"hi\"", "x"}},
      {"a,b,c", 2, {"a", "b,c"}},                   // the last id keeps the rest
      {"no delimiter at all", 3, {"no delimiter at all"}},
      {"a\tb,c", 3, {"a", "b,c"}},                  // tab comes first in the set
      {"\"x\ty\",z", 3, {"x\ty", "z"}},             // a tab inside quotes is no delimiter
      {"12\" ruler,x,y", 3, {"12\" ruler", "x", "y"}},  // a quote inside a field is a character
      {"a,\"\",c", 3, {"a", "", "c"}},
      {"\"\"\"\"", 1, {"\""}},                      // a lone double quote, quoted
      {"a,b,   \r\n", 3, {"a", "b", ""}},           // trailing blanks go; the empty last field stays
      {"\"unterminated,x", 2, {"unterminated,x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line, c.ids), c.fields) << c.line;

  bool ok = true;
  EXPECT_TRUE(Split("   \n", 3, true, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Split(",,", 3, true, &ok).empty());
  EXPECT_FALSE(ok);
}

TEST(DelimitedLines, WithoutQuoteHandling) {
  EXPECT_EQ(Split("\"a\",\"b\"", 2, false), (Strings{"a", "b"}));
  EXPECT_EQ(Split("\"a\",b", 2, false), (Strings{"a", "b"}));  // one-character texts do not count
  EXPECT_EQ(Split("\"a\",bb", 2, false), (Strings{"\"a\"", "bb"}));
  // Quoted texts keep their quotes when another text is not quoted.
  EXPECT_EQ(Split("\"x,y\",zz", 3, false), (Strings{"\"x", "y\"", "zz"}));
}

TEST(DelimitedLines, NoFixedCaps) {
  std::string line;
  for (int i = 0; i < 25; ++i) line += (i ? "," : "") + std::to_string(i);
  EXPECT_EQ(EventDelParser("\t,", true).countTokens(line.c_str()), 25);
  const Strings fields = Split(line, 25);
  ASSERT_EQ(fields.size(), 25u);
  EXPECT_EQ(fields[24], "24");

  const std::string longText(20000, 'n');
  EXPECT_EQ(Split("title," + longText + ",end", 3), (Strings{"title", longText, "end"}));
}

TEST(DelimitedLines, Joining) {
  // A text with a quote is quoted and its quotes doubled; plain texts are bare.
  EXPECT_EQ(Join(Ids({4, 6}), {"A, B", ""}, ','), "\"A, B\",");
  EXPECT_EQ(Join(Ids({4, 6}), {"He said \"hi\"", "plain"}, '\t'), "\"He said \"\"hi\"\"\"\tplain");
  EXPECT_EQ(Join(Ids({4, 6}), {"two\nlines", "tab\there"}, ','), "\"two\nlines\",\"tab\there\"");
  // The shown flag and the attachments are never written.
  EXPECT_EQ(Join(Ids({4, 13}), {"Title", "<Link/>"}, '\t'), "Title\t");
  EXPECT_EQ(Join(Ids({13, 8}), {"x", "1"}, ','), "");
  // Without quote handling a lone quote stays as it is.
  EXPECT_EQ(Join(Ids({4}), {"12\" ruler"}, ',', false), "12\" ruler");

  // Whatever is joined splits back into the same texts (trailing blanks of
  // the line aside). Tabs inside texts survive a tab-separated line; a
  // comma-separated line cannot carry them, since readers try tab first.
  for (int delimiter : {'\t', ','}) {
    Strings texts = {"a,b", "\"q\"", "", "line\r\nbreak", "x\ty", "tail "};
    if (delimiter == ',') texts[4] = "x y";
    Strings back = Split(Join(Ids(6), texts, delimiter), 6);
    texts.back() = "tail";
    EXPECT_EQ(back, texts) << delimiter;
  }
}

class DelimitedRecords : public ImportExportTest {
 protected:
  std::vector<std::string> Records(const std::string& content) {
    std::FILE* f = std::fopen(Write("records.csv", content).c_str(), "r");
    std::vector<std::string> records;
    std::string record;
    EventDelParser parser("\t,", true);
    while (parser.readRecord(f, record) == 1) records.push_back(record);
    std::fclose(f);
    return records;
  }
};

TEST_F(DelimitedRecords, QuotedLineBreaksJoinLines) {
  EXPECT_EQ(Records("a,\"one\ntwo\",b\r\nc,d\n\n12\" ruler,x\n\"last\nline"),
            (Strings{"a,\"one\ntwo\",b", "c,d", "", "12\" ruler,x", "\"last\nline"}));
  const std::string longLine = "t," + std::string(9000, 'L');
  EXPECT_EQ(Records(longLine + "\nnext"), (Strings{longLine, "next"}));
}

TEST_F(DelimitedRecords, EventRows) {
  cEVENT event = Event({{4, "Treaty, signed"}, {14, "12 May 1865"}, {6, "Line one\nLine \"two\""}, {19, "7"}});
  std::string line;
  const int ids[] = {4, 14, 6, 19, 8};
  event.GetDelStr(',', ids, 5, line);
  EXPECT_EQ(line, "\"Treaty, signed\",12 May 1865,\"Line one\nLine \"\"two\"\"\",7,");
  event.GetDelFieldNameStr('\t', ARRAY<int>(ids, 4), line);
  EXPECT_EQ(line, "[Event]\t[Start]\t[Notes]\t[ID]");

  cEVENT back(&list_->Schema());
  EXPECT_EQ(back.SetDelStr(ARRAY<int>(ids, 4), "\"Treaty, signed\",12 May 1865,\"Line one\nLine \"\"two\"\"\",7"),
            IMPORT_OK);
  EXPECT_EQ(back.Checksum(), event.Checksum());

  int failed = 0;
  EXPECT_EQ(back.SetDelStr(ARRAY<int>(ids, 3), "Other,not a date,Still set", &failed), IMPORT_BAD_DATE);
  EXPECT_EQ(failed, 14);
  EXPECT_EQ(back.Get(4, 0), "Other");
  EXPECT_EQ(back.Get(6, 0), "Still set");
  EXPECT_EQ(back.SetDelStr(ARRAY<int>(ids, 3), ",,"), IMPORT_NO_FIELDS);
}

TEST_F(DelimitedRecords, ImportAndExportThroughFiles) {
  const int ids[] = {4, 14, 6};
  std::FILE* out = std::fopen(Path("out.csv").c_str(), "w");
  cEVENT event = Event({{4, "Événement"}, {14, "44 BC"}, {6, "a,b\n\"c\""}});
  EXPECT_EQ(event.ExportFieldNames(out, ',', ids, 3), EXPORT_OK);
  EXPECT_EQ(event.Export(out, ',', ids, 3), EXPORT_OK);
  std::fclose(out);
  EXPECT_EQ(Read(Path("out.csv")), "[Event],[Start],[Notes]\nÉvénement,0044 BC,\"a,b\n\"\"c\"\"\"\n");

  std::FILE* in = std::fopen(Path("out.csv").c_str(), "r");
  cEVENT back(&list_->Schema());
  std::string raw;
  EXPECT_EQ(back.Import(in, ids, 3, raw), IMPORT_BAD_DATE);  // the heading: "[Start]" is no date
  EXPECT_EQ(back.Import(in, ids, 3, raw), IMPORT_OK);
  EXPECT_EQ(raw, "Événement,0044 BC,\"a,b\n\"\"c\"\"\"");
  EXPECT_EQ(back.Checksum(), event.Checksum());
  EXPECT_EQ(back.Import(in, ids, 3, raw), IMPORT_EOF);
  EXPECT_TRUE(back.IsEmpty());
  std::fclose(in);

  // Windows-1252 text is read as such.
  in = std::fopen(Write("cp1252.csv", "Caf\xE9,1900\n").c_str(), "r");
  EXPECT_EQ(back.Import(in, ids, 2, raw), IMPORT_OK);
  EXPECT_EQ(back.Get(4, 0), "Café");
  std::fclose(in);

  // A stream that cannot be written.
  std::FILE* readOnly = std::fopen(Path("out.csv").c_str(), "r");
  EXPECT_EQ(event.Export(readOnly, ',', ids, 3), EXPORT_FAILED);
  std::fclose(readOnly);
  EXPECT_EQ(event.Export(nullptr, ',', ids, 3), EXPORT_FAILED);
}

TEST_F(DelimitedRecords, ProxyAndExporter) {
  cEVENT event = Event({{4, "A, B"}, {6, ""}, {14, "1 Jan 2000"}});
  const int ids[] = {4, 6};
  std::ostringstream out;
  EventExporter exporter(',', ids, 2);
  EXPECT_EQ(exporter.seperator(), ',');
  EXPECT_EQ(exporter.fields().Length(), 2);
  EXPECT_EQ(exporter.ExportEvent(&event, out), EXPORT_OK);
  EXPECT_EQ(out.str(), "\"A, B\",\n");

  const int none[] = {13, 8};
  std::ostringstream empty;
  EXPECT_EQ(EventExporter('\t', none, 2).ExportEvent(&event, empty), EXPORT_OK);
  EXPECT_EQ(empty.str(), "\n");

  std::ostringstream failed;
  failed.setstate(std::ios::failbit);
  EXPECT_EQ(exporter.ExportEvent(&event, failed), EXPORT_FAILED);
  EXPECT_TRUE(failed.str().empty());

  cEVENT target(&list_->Schema());
  EventDelimitedStringProxy proxy(&target, nullptr);
  EXPECT_EQ(proxy.fromDelimitedString("Flood plain,1 Jan 2000", Ids({4, 14}), "\t,"),
            EventDelimitedStringProxy::SUCCESS);
  EXPECT_EQ(target.Get(4, 0), "Flood plain");
  EXPECT_TRUE(proxy.fromString(4, " Flood\tplain "));
  EXPECT_EQ(target.Get(4, 0), "Flood plain");
  EXPECT_EQ(proxy.fromDelimitedString("x,31 Foo", Ids({4, 15}), ","), EventDelimitedStringProxy::BAD_DATE);
  EXPECT_EQ(proxy.fromDelimitedString(",", Ids({4, 15}), ","), EventDelimitedStringProxy::SPLIT_FAILED);
}

}  // namespace
