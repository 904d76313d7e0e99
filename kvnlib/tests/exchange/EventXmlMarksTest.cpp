// Reading XML entries from the tag marks of one pass over each entry gives
// what the element-by-element walk gives: the same rows, row count and new
// fields, over several hundred varied texts (entities, CDATA sections,
// attributes, comments, declarations, white space, UTF-8 and other bytes,
// NULs, overlong names, names holding "<", entries without their closing
// tag, stray and truncated tags, texts cut anywhere), and over bodies
// holding more tags than the marks keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ImportExportFixture.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/EventXmlMarks.h"
#include "kvnlib/model/EventXmlParser.h"

namespace {

// What one reading leaves behind, in a form two readings can be compared by. Each row keeps its
// field ids beside its values in the order the parser handed them over, so a swapped order counts
// as a difference too.
struct MarksReading {
  int rows = 0;
  std::vector<std::vector<std::pair<int, std::string>>> values;
  // Uid and name of the whole schema after the reading, the fields it had beforehand included.
  std::vector<std::pair<std::uint32_t, std::string>> fields;
};

// The text read into a copy of the schema, stopping after `stopAfter`
// rows when that is not negative.
MarksReading ReadMarksWay(const std::string& text, const CEventRecordDesc& schema, bool plain, int stopAfter) {
  MarksReading reading;
  // The parser may add fields, so it works on a copy. Both ways then start from the same schema,
  // and the caller's stays as it was.
  CEventRecordDesc copy(schema);
  // Called once per row, with ids and values running in parallel for count items. The row is
  // stored before the limit is checked, so with stopAfter 1 the first row is kept and the returned
  // false ends the reading.
  auto entry = [&](const int* ids, std::vector<std::string>& values, int count) {
    std::vector<std::pair<int, std::string>> row;
    for (int i = 0; i < count; ++i) row.emplace_back(ids[i], values[static_cast<std::size_t>(i)]);
    reading.values.push_back(std::move(row));
    return stopAfter < 0 || static_cast<int>(reading.values.size()) < stopAfter;
  };
  reading.rows = plain ? EventXmlParser::forEachRowPlain(text, &copy, entry)
                       : EventXmlParser::forEachRow(text, &copy, entry);
  for (auto it = copy.Begin(); it != copy.End(); ++it) reading.fields.emplace_back((*it)->Uid(), (*it)->GetName());
  return reading;
}

// A small generator of varied fragments, the same on every run.
class MarksSamples {
 public:
  // Unsigned arithmetic wraps, so any seed is valid. The multiplication sets neighbouring seeds
  // far apart, and the 1 keeps seed 0 from starting at state 0.
  explicit MarksSamples(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
  // Gives 0 to below - 1; below must not be 0, since it is the divisor. The low eight bits are
  // dropped because in a generator of this kind they repeat after short cycles.
  std::uint32_t Next(std::uint32_t below) {
    m_state = m_state * 1664525u + 1013904223u;
    return (m_state >> 8) % below;
  }
  std::string Name() {
    // Some names differ only in case, and "Entr" and "e" are beginnings of the entry tag's own
    // name, which a careless tag match could take for it.
    static const char* const kNames[] = {"Event",  "Start",   "End",  "Category", "Notes", "Place", "EVENT",
                                         "start",  "R&amp;D", " Pad ", "__ id=\"4\"", "__ id=\"2000000\"",
                                         "__ id=\"x\"", "IGNORE THIS COLUMN", "Select Field...", "Caf\xC3\xA9",
                                         "a<b", "Entr", "e", "Mood"};
    return kNames[Next(sizeof(kNames) / sizeof(kNames[0]))];
  }
  std::string Value() {
    // Held as std::string, not as char pointers, so that the value with a NUL inside keeps all its
    // 10 characters.
    static const std::string kValues[] = {"plain",
                                          "  spaced out \t",
                                          "1 Jan 2000",
                                          "&amp;&lt;&gt;&quot;&apos;",
                                          "&bogus; & &amp",
                                          "<![CDATA[ <raw> & ]]>",
                                          "<b>bold</b> and <i>x</i>",
                                          "line\none\r\ntwo",
                                          "\xE2\x82\xAC uro \xF0\x9F\x98\x80",
                                          "\xFF\xFE bad bytes",
                                          std::string("nul\0inside", 10),
                                          "a > b",
                                          "x</Notes",
                                          "<Entry>",
                                          "</entry>",
                                          "<!-- note -->",
                                          "",
                                          "0123456789abcdef0123456789abcdef0123456789"};
    std::string value = kValues[Next(sizeof(kValues) / sizeof(kValues[0]))];
    // About one value in twelve also gets a NUL with a character after it, so a value cut at the
    // NUL would show.
    if (Next(12) == 0) value += std::string("\0z", 2);
    return value;
  }
  std::string Fragment() {
    switch (Next(16)) {
      // The two names are drawn separately, so the closing tag seldom matches the opening one.
      case 0: return "<" + Name() + " kind=\"a\">" + Value() + "</" + Name() + ">";
      case 1: return "<?xml version=\"1.0\"?>";
      case 2: return "<!-- " + Value() + " -->";
      case 3: return " \n\t ";
      case 4: return "<" + Name() + ">" + Value();  // never closed here
      case 5: return "</" + Name() + ">";
      // The opening name has 1025 to 1027 characters and the closing one 1025, so they match in
      // about one case of three.
      case 6: return std::string("<") + std::string(1025 + Next(3), 'n') + ">v</" + std::string(1025, 'n') + ">";
      case 7: return "<>x</>";
      case 8: return "<" + Name() + "><" + Name() + ">" + Value() + "</" + Name() + "></" + Name() + ">";
      // The length is given because construction from the bare literal would end at the first NUL:
      // 7 characters for the opening tag, 1 for the value and 8 for the closing tag.
      case 9: return std::string("<Na\0me>v</Na\0me>", 16);
      case 10: return ">";
      case 11: return "<";
      // Draws 12 to 15, a quarter of the fragments, give a well-formed element. The name is drawn
      // once so both tags agree, apart from the one in four whose closing tag is put in upper
      // case.
      default: {
        const std::string name = Name();
        return "<" + name + ">" + Value() + "</" + (Next(4) == 0 ? ToUpper(name) : name) + ">";
      }
    }
  }
  std::string Text() {
    std::string text;
    if (Next(4) == 0) text += "source line\n";
    const std::uint32_t entries = Next(8);
    for (std::uint32_t e = 0; e < entries; ++e) {
      static const char* const kOpenings[] = {"<Entry>", "<ENTRY>", "<entry>", "<Entry >", "<Entries>"};
      static const char* const kClosings[] = {"</Entry>", "</ENTRY>", "</eNtRy>", "", "</Entry", "</Entries>"};
      // The usual opening comes up in 6 of 8 draws, plus a fifth of the other 2, so about 80 in
      // 100. The rest share the odd spellings, among them "<Entries>", which only begins like the
      // entry tag.
      text += kOpenings[Next(8) < 6 ? 0 : Next(5)];
      const std::uint32_t fragments = Next(10);
      for (std::uint32_t p = 0; p < fragments; ++p) text += Fragment();
      // About 75 in 100 entries close normally: 7 of 10 draws, plus a sixth of the other 3. The
      // empty choice leaves the entry open, so the next opening tag falls inside it.
      text += kClosings[Next(10) < 7 ? 0 : Next(6)];
      if (Next(3) == 0) text += "\n";
    }
    // Cut anywhere now and then, a tag or an entity included.
    if (Next(6) == 0 && !text.empty()) text.resize(Next(static_cast<std::uint32_t>(text.size())));
    return text;
  }

 private:
  // Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names stay as they are.
  static std::string ToUpper(std::string text) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
  }
  std::uint32_t m_state;
};

class EventXmlMarksTest : public ImportExportTest {};

// A span has no == of its own; a vector can be compared and printed by the test macros.
std::vector<std::size_t> MarkList(std::span<const std::size_t> marks) { return {marks.begin(), marks.end()}; }

TEST_F(EventXmlMarksTest, VariedTextsReadAsTheElementWalkReadsThem) {
  // The uid counter is shared by the whole class. It is put back before each reading so new fields
  // get the same uids both ways; otherwise the comparison of fields would fail on uids alone.
  const std::uint32_t nextUid = CEventFieldDesc::get_NextUid();
  int rowsSeen = 0, textsWithRows = 0, stopped = 0;
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    MarksSamples samples(seed);
    const std::string text = samples.Text();
    // Seeds ending in 9, 40 of the 400, stop after one row.
    const int stopAfter = seed % 10 == 9 ? 1 : -1;
    CEventFieldDesc::reset_NextUid(nextUid);
    const MarksReading plain = ReadMarksWay(text, list_->Schema(), true, stopAfter);
    CEventFieldDesc::reset_NextUid(nextUid);
    const MarksReading marked = ReadMarksWay(text, list_->Schema(), false, stopAfter);
    // The seed and the text are printed because the seed alone is enough to build the same case
    // again.
    ASSERT_EQ(marked.rows, plain.rows) << "text " << seed << ": " << text;
    ASSERT_EQ(marked.values, plain.values) << "text " << seed << ": " << text;
    ASSERT_EQ(marked.fields, plain.fields) << "text " << seed << ": " << text;
    rowsSeen += plain.rows;
    textsWithRows += plain.rows > 0 ? 1 : 0;
    // Counts readings with a limit that gave one row, which includes texts that had just one row
    // anyway.
    stopped += stopAfter > 0 && plain.rows == 1 ? 1 : 0;
  }
  // The texts are varied enough to matter: most give rows, and some readings
  // were stopped by the entry function.
  EXPECT_GT(textsWithRows, 200);
  // Without these lower bounds the comparisons would also pass if both ways read nothing.
  EXPECT_GT(rowsSeen, 600);
  EXPECT_GT(stopped, 10);
}

TEST_F(EventXmlMarksTest, BodiesWithMoreTagsThanKeptReadTheSame) {
  // Around the number of marks kept, with entries before and after.
  const std::uint32_t nextUid = CEventFieldDesc::get_NextUid();
  const std::size_t kept = EventXmlMarks::kMaxMarks;
  // An element has two tags and each tag two marks, its "<" and its ">". So kept / 4 elements fill
  // the marks exactly, one more overflows them, and kept / 2 elements need twice the room.
  for (const std::size_t elements : {kept / 4 - 1, kept / 4, kept / 4 + 1, kept / 2 - 1, kept / 2, kept / 2 + 1}) {
    std::string text = "<Entry><Event>first</Event></Entry><Entry>";
    // Seven names in turn, so fields repeat within the entry, and every ninth value holds an
    // entity, before and after the marks run out.
    for (std::size_t i = 0; i < elements; ++i)
      text += "<F" + std::to_string(i % 7) + ">v" + std::to_string(i) + (i % 9 ? "" : " &amp;") + "</F" +
              std::to_string(i % 7) + ">";
    text += "</Entry><Entry><Event>last</Event></Entry>";
    CEventFieldDesc::reset_NextUid(nextUid);
    const MarksReading plain = ReadMarksWay(text, list_->Schema(), true, -1);
    CEventFieldDesc::reset_NextUid(nextUid);
    const MarksReading marked = ReadMarksWay(text, list_->Schema(), false, -1);
    // Asserted, so that a wrong count ends the test before values[1], the long entry, is looked
    // at.
    ASSERT_EQ(plain.rows, 3) << elements;
    EXPECT_EQ(plain.values[1].size(), elements);
    EXPECT_EQ(marked.rows, plain.rows) << elements;
    EXPECT_EQ(marked.values, plain.values) << elements;
    EXPECT_EQ(marked.fields, plain.fields) << elements;
  }
}

TEST_F(EventXmlMarksTest, ScanMarksTagsUpToTheEntrysOwnTag) {
  EventXmlMarks marks;
  std::size_t at = 0;
  // Positions past sixteen bytes and in the tail both count.
  const std::string text = "<Entry><Event>a &amp; b</Event><Place>0123456789</Place></eNTRY><Entry>";
  // 7 is the length of "<Entry>", so the scan starts just inside the entry.
  EXPECT_EQ(marks.Scan(text, 7, at), EventXmlMarks::End::Closing);
  EXPECT_EQ(at, text.find("</eNTRY>"));
  EXPECT_TRUE(marks.Complete());
  EXPECT_TRUE(marks.MayHoldEntity());
  // The entry's own closing tag at 56 ends the scan and is not among the marks, although its name
  // is in mixed case.
  EXPECT_EQ(MarkList(marks.Opens()), (std::vector<std::size_t>{7, 23, 31, 48}));
  EXPECT_EQ(MarkList(marks.Closes()), (std::vector<std::size_t>{13, 30, 37, 55}));

  // Starts at the "E" of the last "<Entry>", past its "<", so only the final ">" is left to mark.
  // The marks and the entity flag of the scan before must be gone, as the object is used again.
  EXPECT_EQ(marks.Scan(text, text.size() - 6, at), EventXmlMarks::End::Text);
  EXPECT_EQ(at, text.size());
  EXPECT_TRUE(marks.Opens().empty());
  EXPECT_EQ(MarkList(marks.Closes()), (std::vector<std::size_t>{text.size() - 1}));
  EXPECT_FALSE(marks.MayHoldEntity());

  // "<Entr>" must not pass for the entry's tag, while "<eNtRy>" ends the scan as an opening one.
  const std::string nested = "<Entry><Entr>x</Entr><eNtRy>";
  EXPECT_EQ(marks.Scan(nested, 7, at), EventXmlMarks::End::Opening);
  EXPECT_EQ(at, nested.find("<eNtRy>"));
  EXPECT_EQ(MarkList(marks.Opens()), (std::vector<std::size_t>{7, 14}));

  // Past the marks kept the scan still finds the end, and says the marks
  // are not all there.
  for (const std::size_t tags : {EventXmlMarks::kMaxMarks / 2, EventXmlMarks::kMaxMarks / 2 + 1}) {
    std::string many = "<Entry>";
    // Each "<a>" takes two marks, so the first count fills them exactly and the second is one tag
    // too many.
    for (std::size_t i = 0; i < tags; ++i) many += "<a>";
    many += "</ENTRY>";
    EXPECT_EQ(marks.Scan(many, 7, at), EventXmlMarks::End::Closing);
    EXPECT_EQ(at, many.size() - 8);
    EXPECT_EQ(marks.Complete(), tags == EventXmlMarks::kMaxMarks / 2) << tags;
    EXPECT_EQ(marks.Opens().size() + marks.Closes().size(), std::min(2 * tags, EventXmlMarks::kMaxMarks));
  }
}

// White space between a ">" and a "<" removed one character at a time,
// to compare with.
std::string StripWhitespaceByCharacter(const std::string& text) {
  // Below 0x80 the set is fixed: the blank and the characters from tab to carriage return. Higher
  // bytes go by the locale, through unsigned char because isspace may not be given a negative
  // value.
  auto space = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x80 ? (u == ' ' || (u >= '\t' && u <= '\r')) : std::isspace(u) != 0;
  };
  std::size_t begin = 0, end = text.size();
  while (begin < end && space(text[begin])) ++begin;
  while (end > begin && space(text[end - 1])) --end;
  std::string out;
  for (std::size_t i = begin; i < end; ++i) {
    out += text[i];
    if (text[i] != '>') continue;
    std::size_t j = i + 1;
    while (j < end && space(text[j])) ++j;
    // A run is dropped only if a "<" follows it; before text it stays. In "<a> \t<b>" i is 2 and j
    // stops at 5, so i becomes 4 and the loop goes on at the "<".
    if (j > i + 1 && j < end && text[j] == '<') i = j - 1;
  }
  return out;
}

TEST_F(EventXmlMarksTest, FindIsTheTextsOwnFind) {
  // Texts of every length around a block or two, the byte anywhere, twice
  // or not at all, searched from every position and past the end.
  int found = 0;
  for (std::size_t length = 0; length < 50; ++length) {
    // When at reaches length or length + 1 the text has no ">" at all.
    for (std::size_t at = 0; at <= length + 1; at += 3) {
      std::string text(length, 'x');
      if (at < length) text[at] = '>';
      // 17 further on is in a different sixteen-byte block from the first, so a search that skips
      // a block would be caught.
      if (at + 17 < length) text[at + 17] = '>';
      for (std::size_t from = 0; from <= length + 2; ++from) {
        // The standard search gives npos for a start past the end, and Find has to do the same.
        const std::size_t expected = std::string_view(text).find('>', from);
        ASSERT_EQ(EventXmlMarks::Find(text, from, '>'), expected) << length << ' ' << at << ' ' << from;
        found += expected != std::string_view::npos ? 1 : 0;
      }
    }
  }
  EXPECT_GT(found, 1000);
}

TEST_F(EventXmlMarksTest, WhiteSpaceStripsAsCharacterByCharacter) {
  static const char* const kBits[] = {"<a>", "</a>", " ", "\t", "\r\n", ">", "<", "text", "  \n  ", "\xC3\xA9",
                                      "\xA0", "\v\f", "0123456789abcdef", "> <", "<!-- c -->"};
  int changed = 0;
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    // Seeds from 1000 up, so the generator starts from other states than in the comparison of
    // readings.
    MarksSamples samples(seed + 1000);
    std::string text;
    const std::uint32_t bits = samples.Next(40);
    for (std::uint32_t b = 0; b < bits; ++b) text += kBits[samples.Next(sizeof(kBits) / sizeof(kBits[0]))];
    const std::string expected = StripWhitespaceByCharacter(text);
    // Stripping works in place; the original is kept for the message and for the count of changed
    // texts.
    std::string stripped = text;
    EventXmlParser::stripWhitespace(stripped);
    ASSERT_EQ(stripped, expected) << seed << ": \"" << text << '"';
    changed += expected != text ? 1 : 0;
  }
  // More than half the texts must really lose white space, or a strip that did nothing could pass
  // unnoticed.
  EXPECT_GT(changed, 200);
}

}  // namespace
