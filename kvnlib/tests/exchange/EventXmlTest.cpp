// XML event entries: the text operations, reading entries against a field
// schema, writing them, the attachments' Link elements and the event proxy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportExportFixture.h"
#include "kvnlib/model/AttachmentXmlProxy.h"
#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/EventXmlParser.h"
#include "kvnlib/exchange/EventXmlProxy.h"

namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

Pairs ReadEntry(const std::string& text, CEventRecordDesc& schema, bool* ok = nullptr) {
  ARRAY<int> ids;
  ARRAY<std::string> values;
  const bool read = EventXmlParser::fromXML(text, &schema, ids, values);
  if (ok != nullptr) *ok = read;
  Pairs pairs;
  for (int i = 0; i < ids.Length(); ++i) pairs.emplace_back(ids[i], values[i]);
  return pairs;
}

std::vector<Pairs> ReadAll(const std::string& text, CEventRecordDesc& schema) {
  ARRAY<ARRAY<int>> idRows;
  ARRAY<ARRAY<std::string>> valueRows;
  EXPECT_TRUE(EventXmlParser::fromXML(text, &schema, idRows, valueRows));
  std::vector<Pairs> rows;
  for (int r = 0; r < idRows.Length(); ++r) {
    Pairs pairs;
    for (int i = 0; i < idRows[r].Length(); ++i) pairs.emplace_back(idRows[r][i], valueRows[r][i]);
    rows.push_back(pairs);
  }
  return rows;
}

std::string WriteEntry(const CEventRecordDesc& schema, const Pairs& pairs) {
  ARRAY<int> ids;
  ARRAY<std::string> values;
  for (const auto& [id, value] : pairs) {
    ids.Insert(id, -1);
    values.Insert(value, -1);
  }
  std::string out;
  EXPECT_TRUE(EventXmlParser::toXML(&schema, ids, values, out));
  return out;
}

class EventXml : public ImportExportTest {
 protected:
  CEventRecordDesc& Schema() { return list_->Schema(); }
};

TEST_F(EventXml, TextOperations) {
  std::string text = "<A><!-- one --><!-- two -->x<!-- open";
  EventXmlParser::stripComments(text);
  EXPECT_EQ(text, "<A>x<!-- open");

  text = " \n<Entry>\n\t<Event>  Moon  landing </Event>\n</Entry>\r\n";
  EventXmlParser::stripWhitespace(text);
  EXPECT_EQ(text, "<Entry><Event>  Moon  landing </Event></Entry>");

  text = "<Event>value</event>";
  EventXmlParser::uppercaseEntities(text);
  EXPECT_EQ(text, "<EVENT>value</EVENT>");

  std::string name;
  EXPECT_TRUE(EventXmlParser::getNextFieldName("xx<Place>Rome</Place>", name));
  EXPECT_EQ(name, "Place");
  EXPECT_FALSE(EventXmlParser::getNextFieldName("no element <here", name));

  std::string value;
  std::string_view rest;
  EXPECT_TRUE(EventXmlParser::getXmlChunk("<a>1</a><b>2</b>", "a", value, rest));
  EXPECT_EQ(value, "1");
  EXPECT_EQ(rest, "<b>2</b>");
  EXPECT_FALSE(EventXmlParser::getXmlChunk("<a>never closed", "a", value, rest));
  EXPECT_TRUE(rest.empty());
}

TEST_F(EventXml, WhiteSpaceBetweenTagsGoesAndTheRestStays) {
  // Stripped in place: every case leaves text that moved left past what
  // went, in order.
  const struct {
    const char* text;
    const char* stripped;
  } kCases[] = {
      {"", ""},
      {" \t\r\n ", ""},
      {"  one  two  ", "one  two"},
      {"<a> </a>", "<a></a>"},
      {"<a>\n\t<b> c </b>\n</a>", "<a><b> c </b></a>"},
      {"<a> x <b>", "<a> x <b>"},
      {"x> <y> <", "x><y><"},
      {"> <", "><"},
      {"<a>  </a>  <b>\r\n</b>", "<a></a><b></b>"},
      {"<a> <b> <c>", "<a><b><c>"},
      {"a >  < b", "a >< b"},
      {"a > b < c", "a > b < c"},
  };
  for (const auto& c : kCases) {
    std::string text = c.text;
    EventXmlParser::stripWhitespace(text);
    EXPECT_EQ(text, c.stripped) << '"' << c.text << '"';
  }
}

TEST_F(EventXml, EveryEntryResolvesItsNamesAsWhenReadAlone) {
  // Names repeat from entry to entry in other orders and spellings (case,
  // entities, spaces, id prefixes, skipped columns, a new field): a reading
  // of all entries gives each entry's row that reading it alone gives.
  const std::vector<std::string> entries = {
      "<Entry><Event>A</Event><Place>Rome</Place><Notes>n1</Notes></Entry>",
      "<Entry><Notes>n2</Notes><Event>B</Event><PLACE>Paris</PLACE></Entry>",
      "<Entry><Event>C</Event><Colour>red</Colour><IGNORE THIS COLUMN>x</IGNORE THIS COLUMN></Entry>",
      "<Entry><colour>blue</colour><Event> D </Event><Event>E</Event></Entry>",
      "<Entry><R&amp;D>yes</R&amp;D><Event>F &amp; G</Event></Entry>",
      "<Entry><__ id=\"4\">H</__ id=\"4\"><Colour>green</Colour><R&amp;D>no</R&amp;D></Entry>",
      "<Entry><Place>Oslo</Place><Event>I</Event><Place>Bergen</Place></Entry>",
  };
  std::string all;
  for (const std::string& entry : entries) all += entry;
  const std::vector<Pairs> rows = ReadAll(all, Schema());
  ASSERT_EQ(rows.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(rows[i], ReadEntry(entries[i], Schema())) << i;
  // The rows hold what was written; a spelling names one field throughout,
  // names differing in case name different fields.
  EXPECT_EQ(rows[1][2].second, "Paris");
  EXPECT_EQ(rows[2].size(), 2u);
  EXPECT_EQ(rows[5][1].first, rows[2][1].first);
  EXPECT_NE(rows[3][0].first, rows[2][1].first);
  EXPECT_EQ(rows[5][2].first, rows[4][0].first);
  EXPECT_EQ(rows[4][0].second, "yes");
  EXPECT_EQ(rows[4][1], (Pairs::value_type{4, "F & G"}));
  EXPECT_EQ(rows[5][0], (Pairs::value_type{4, "H"}));
  EXPECT_EQ(rows[3][1], (Pairs::value_type{4, "D"}));
  EXPECT_EQ(rows[6][0].first, rows[0][1].first);
  EXPECT_EQ(rows[6][2], (Pairs::value_type{rows[0][1].first, "Bergen"}));
}

TEST_F(EventXml, ReadsNamedFieldsAndAddsUnknownOnes) {
  Pairs pairs = ReadEntry("<Entry><Event>Moon landing</Event><Start>20 Jul 1969</Start></Entry>", Schema());
  EXPECT_EQ(pairs, (Pairs{{4, "Moon landing"}, {14, "20 Jul 1969"}}));

  pairs = ReadEntry("<Entry><Event>Moon landing</Event><Start Date>20 Jul 1969</Start Date></Entry>", Schema());
  const CEventFieldDesc* added = Schema()["Start Date"];
  ASSERT_NE(added, nullptr);
  EXPECT_GE(added->Uid(), 256u);
  EXPECT_EQ(pairs, (Pairs{{4, "Moon landing"}, {static_cast<int>(added->Uid()), "20 Jul 1969"}}));

  // Skipped elements, and a plain list of fields without an entry around it.
  pairs = ReadEntry("<IGNORE THIS COLUMN>a</IGNORE THIS COLUMN><select field...>b</select field...><Place>Rome</Place>",
               Schema());
  EXPECT_EQ(pairs, (Pairs{{5, "Rome"}}));
}

TEST_F(EventXml, EntitiesAreDecodedOnceAndWrittenEscaped) {
  // Reading: the five named entities, and only those.
  Pairs pairs = ReadEntry("<Notes> Fish &amp; chips &lt;3 &#38; &amp;lt; </Notes>", Schema());
  EXPECT_EQ(pairs, (Pairs{{6, "Fish & chips <3 &#38; &lt;"}}));

  // Writing escapes what reading decodes, so every value comes back.
  const std::vector<std::string> notes = {"Fish &amp; chips", "a < b > c", "</Notes><Start>1 Jan 1900</Start>",
                                          "x &lt; y", "Zürich — 東京"};
  for (const std::string& note : notes) {
    const std::string xml = WriteEntry(Schema(), {{6, note}, {4, "Title"}});
    EXPECT_EQ(ReadEntry(xml, Schema()), (Pairs{{6, note}, {4, "Title"}})) << xml;
  }
}

TEST_F(EventXml, AValueCannotInjectFields) {
  cEVENT event(&Schema());
  event.Set(6, "</Notes><Start>1 Jan 1900</Start><Notes>");
  event.Set(4, "Quiet");
  ARRAY<int> ids;
  for (int id : {4, 6, 14}) ids.Insert(id, -1);
  std::string xml;
  event.GetXml(ids, xml);
  EXPECT_EQ(xml.find("<Start>1"), std::string::npos);

  cEVENT back(&Schema());
  ASSERT_TRUE(EventXmlParser::toEvent(xml, &back));
  EXPECT_TRUE(back.user_start_date().IsWhollyEmpty());
  EXPECT_EQ(back.Get(6, 0), "</Notes><Start>1 Jan 1900</Start><Notes>");
}

TEST_F(EventXml, IdPrefixedNamesTakeOnlyKnownOrUserIds) {
  const std::string prefix(EventXmlParser::kIdPrefix);
  auto element = [&](const std::string& id, const std::string& value) {
    return "<" + prefix + id + "\">" + value + "</" + prefix + id + "\">";
  };
  const std::size_t fields = Schema().Count();

  // An id the schema holds, and one of the user range (added, nameless).
  EXPECT_EQ(ReadEntry(element("19", "42"), Schema()), (Pairs{{19, "42"}}));
  EXPECT_EQ(ReadEntry(element("777", "x"), Schema()), (Pairs{{777, "x"}}));
  ASSERT_NE(Schema()[777u], nullptr);
  EXPECT_STREQ(Schema()[777u]->Name(), "");
  EXPECT_EQ(Schema().Count(), fields + 1);

  // Reserved ids the schema lacks, and numbers that are not ids, add nothing.
  for (const char* id : {"0", "1", "2", "3", "18", "4294967295", "99999999999", "12x", "-5", ""})
    EXPECT_TRUE(ReadEntry(element(id, "bad"), Schema()).empty()) << id;
  EXPECT_EQ(Schema().Count(), fields + 1);
  for (std::uint32_t reserved : {0u, 1u, 2u, 3u, 18u, 0xFFFFFFFFu}) EXPECT_EQ(Schema()[reserved], nullptr);

  // A nameless field is written with the prefix.
  std::unique_ptr<CEventFieldDesc> nameless(CEventFieldDesc::Create("", 21));
  Schema().Add(*nameless);
  EXPECT_EQ(WriteEntry(Schema(), {{21, "v"}}), "<Entry>" + element("21", "v") + "</Entry>");
}

TEST_F(EventXml, EntriesAreReadWithoutRunningPastTheText) {
  bool ok = true;
  // An entry without its closing tag is not read.
  EXPECT_TRUE(ReadEntry("<Entry><Event>A</Event>", Schema(), &ok).empty());
  EXPECT_FALSE(ok);
  // An element without its closing tag ends the walk; what came before stays.
  EXPECT_EQ(ReadEntry("<Entry><Event>A</Event><Notes>never closed</Entry>", Schema(), &ok), (Pairs{{4, "A"}}));
  EXPECT_TRUE(ok);
  // An entry holding no element.
  ReadEntry("<Entry>just text</Entry>", Schema(), &ok);
  EXPECT_FALSE(ok);
  // Stray closing tags are stepped over; the text may end anywhere.
  EXPECT_EQ(ReadEntry("<Entry></Place><Event>B</Event></Entry>", Schema()), (Pairs{{4, "B"}}));
  for (const char* cut : {"<", "<Entry", "<Entry>", "<Entry><", "<Entry><Event", "<Entry><Event>x</Ev"})
    EXPECT_TRUE(ReadEntry(cut, Schema()).empty()) << cut;
}

// Comments are found by their "!"; what stays is what removing every
// "<!--" ... "-->" in turn, each found by its whole opening, leaves.
TEST_F(EventXml, CommentsRemovedAsTheirWholeOpeningFindsThem) {
  auto plain = [](std::string text) {
    for (std::size_t from = 0;;) {
      const std::size_t start = text.find("<!--", from);
      if (start == std::string::npos) break;
      const std::size_t end = text.find("-->", start + 1);
      if (end == std::string::npos) break;
      text.erase(start, end + 3 - start);
      from = start;
    }
    return text;
  };
  const char* const fragments[] = {"<!--", "-->", "!",   "<!",  "<!-", "--",   "<",    ">",      "x",
                                "<a>",  "!--", "<!>", "-",   "<<!", "!!",   "<!---", "--->", "<!--->"};
  constexpr int kFragments = static_cast<int>(sizeof fragments / sizeof fragments[0]);
  for (int i = 0; i < 600; ++i) {
    std::string text;
    for (int k = 0, n = 1 + i % 9; k < n; ++k) text += fragments[(i * 7 + k * (i % 5 + 3)) % kFragments];
    std::string stripped = text;
    EventXmlParser::stripComments(stripped);
    EXPECT_EQ(stripped, plain(text)) << text;
  }
}

TEST_F(EventXml, AllEntriesInAnyCase) {
  const std::string text =
      "<Entry><Event>A</Event></Entry>\n\t<!-- between -->\n<ENTRY><Event>B</Event></ENTRY>"
      "<entry><Event>unclosed</Event><entry><Event>C</Event></entry><Entry><Event>last</Event>";
  std::string cleaned = text;
  EventXmlParser::stripComments(cleaned);
  EventXmlParser::stripWhitespace(cleaned);
  const std::vector<Pairs> rows = ReadAll(cleaned, Schema());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (Pairs{{4, "A"}}));
  EXPECT_EQ(rows[1], (Pairs{{4, "B"}}));
  EXPECT_EQ(rows[2], (Pairs{{4, "C"}}));

  // One entry read on its own accepts the tag in any case too.
  EXPECT_EQ(ReadEntry("<eNtRy><Event>D</Event></EnTrY>", Schema()), (Pairs{{4, "D"}}));
}

TEST_F(EventXml, ManyUnclosedEntriesAreScannedOnce) {
  // Each search runs forward only: 20,000 unclosed entries read in one pass.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "<Entry><Event>x</Event>";
  text += "<Entry><Event>closed</Event></Entry>";
  const std::vector<Pairs> rows = ReadAll(text, Schema());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (Pairs{{4, "closed"}}));
}

TEST_F(EventXml, NewFieldsPerReadingAreBounded) {
  std::string text = "<Entry>";
  for (int i = 0; i < EventXmlParser::kMaxNewFields + 50; ++i)
    text += "<f" + std::to_string(i) + ">v</f" + std::to_string(i) + ">";
  text += "</Entry>";
  const std::size_t before = Schema().Count();
  const std::vector<Pairs> rows = ReadAll(text, Schema());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), static_cast<std::size_t>(EventXmlParser::kMaxNewFields));
  EXPECT_EQ(Schema().Count(), before + EventXmlParser::kMaxNewFields);
}

TEST_F(EventXml, LinkElements) {
  CAttachment a;
  a.SetPath("C:\\docs\\R&D <draft>.doc");
  a.SetNickname("R&D");
  a.SetDocType(CGDocList::DOC_MOVIE);
  EXPECT_EQ(AttachmentXmlProxy::toXml(&a),
            "<Link><Path>C:\\docs\\R&amp;D &lt;draft&gt;.doc</Path><Nickname>R&amp;D</Nickname>"
            "<Type>Movie</Type></Link>");
  CAttachment unknown;
  unknown.SetPath("x");
  unknown.SetDocType(CGDocList::DOC_UNKNOWN);
  EXPECT_NE(AttachmentXmlProxy::toXml(&unknown).find("<Type></Type>"), std::string::npos);
  EXPECT_EQ(AttachmentXmlProxy::toXml(static_cast<const CAttachment*>(nullptr)), "");

  // Read back, decoded; a path alone is its own nickname.
  CAttachment back;
  ASSERT_TRUE(AttachmentXmlProxy::fromXml(AttachmentXmlProxy::toXml(&a).c_str(), &back));
  EXPECT_EQ(back.Path(), a.Path());
  EXPECT_EQ(back.Nickname(), "R&D");
  EXPECT_EQ(back.DocType(), CGDocList::DOC_MOVIE);
  CAttachment bare;
  ASSERT_TRUE(AttachmentXmlProxy::fromXml("<link><PATH>a.doc</PATH></link>", &bare));
  EXPECT_EQ(bare.Path(), "a.doc");
  EXPECT_EQ(bare.Nickname(), "a.doc");
  EXPECT_FALSE(AttachmentXmlProxy::fromXml("plain", &bare));
  EXPECT_FALSE(AttachmentXmlProxy::fromXml("<Path>x</Path>", static_cast<CAttachment*>(nullptr)));

  // Lists: a missing Type gives a fresh attachment's kind; empty paths and
  // unclosed elements end or skip as they should.
  ARRAY<CAttachment> list;
  ASSERT_TRUE(AttachmentXmlProxy::fromXml(
      "<Link><Path>one</Path><Type>Sound</Type></Link><Link><Path>two</Path></Link>"
      "<Link><Path></Path></Link><Link><Path>three</Path></Link><Link><Path>cut",
      &list));
  ASSERT_EQ(list.Length(), 3);
  EXPECT_EQ(list[0].DocType(), CGDocList::DOC_SOUND);
  EXPECT_EQ(list[1].DocType(), CAttachment().DocType());
  EXPECT_EQ(list[2].Path(), "three");
  EXPECT_FALSE(AttachmentXmlProxy::fromXml("<Path>x</Path>", &list));
  EXPECT_EQ(list.Length(), 0);
}

TEST_F(EventXml, AttachmentsPropertyRoundTrips) {
  cEVENT event(&Schema());
  const std::string links =
      "<Link><Path>http://example.org/?a=1&amp;b=2</Path><Nickname>Site</Nickname><Type>URL</Type></Link>"
      "<Link><Path>/pictures/été.png</Path><Nickname>Summer</Nickname><Type>Picture</Type></Link>";
  ASSERT_TRUE(event.Set(13, links.c_str()));
  ASSERT_EQ(event.Attachments().Length(), 2);
  EXPECT_EQ(event.Attachments()[0].Path(), "http://example.org/?a=1&b=2");
  EXPECT_EQ(event.Get(13, 0), links);

  // Through an XML entry and back.
  ARRAY<int> ids;
  for (int id : {4, 13}) ids.Insert(id, -1);
  event.Set(4, "With files");
  std::string xml;
  event.GetXml(ids, xml);
  cEVENT back(&Schema());
  ASSERT_TRUE(EventXmlParser::toEvent(xml, &back));
  EXPECT_EQ(back.Get(13, 0), links);

  // The empty text removes every attachment.
  ASSERT_TRUE(event.Set(13, ""));
  EXPECT_EQ(event.Attachments().Length(), 0);
}

TEST_F(EventXml, ProxyReadsAgainstTheEventsOwnSchemaWithoutCase) {
  std::unique_ptr<CEventFieldDesc> mood(CEventFieldDesc::Create("Mood", 300));
  Schema().Add(*mood);
  cEVENT event(&Schema());
  EventXmlProxy proxy(&event, nullptr);
  const std::size_t fields = Schema().Count();
  ASSERT_TRUE(proxy.fromXml(
      "<entry>\n  <EVENT>Fall of Rome</EVENT><start>476</start><mood>grim</mood><Unknown>x</Unknown></entry>"));
  EXPECT_EQ(event.Get(4, 0), "Fall of Rome");
  EXPECT_EQ(event.user_start_date().GetLowValue().date.year, 476);
  EXPECT_EQ(event.Get(300, 0), "grim");
  EXPECT_EQ(Schema().Count(), fields);  // unknown names do not grow the document's schema

  // Written and read again: the same event.
  ARRAY<int> ids;
  for (int id : {4, 14, 300, 13}) ids.Insert(id, -1);
  const std::string xml = proxy.toXml(ids);
  cEVENT copy(&Schema());
  EventXmlProxy copyProxy(&copy, nullptr);
  EXPECT_TRUE(copyProxy.fromXml(xml.c_str()));
  EXPECT_EQ(copy.Checksum(), event.Checksum());
  EXPECT_FALSE(EventXmlProxy().fromXml(xml.c_str()));
}

}  // namespace
