// An event's field values, attachments and display settings come out of a file the same
// whether their records are read where they lie in the read buffer or into
// record objects: a document of varied events (many or no values, short,
// long, multi-byte and Windows-1252 texts, several attachments), whole and
// with bytes damaged, is read both ways and compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

std::string PartsText(std::mt19937& random, bool cp1252) {
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  const std::uint32_t length = pick(5) == 0 ? pick(600) : pick(20);
  std::string text;
  for (std::uint32_t i = 0; i < length; ++i) {
    const std::uint32_t kind = pick(30);
    if (kind == 0)
      text += "\xC3\xA9";
    else if (kind == 1 && cp1252)
      text += static_cast<char>(0xE9);
    else
      text += static_cast<char>('a' + pick(26));
  }
  return text;
}

// What a read gave: its result, and every event's values, attachments and
// sets (upgrade: old files gain a chronology chart).
std::string PartsTranscript(const std::string& path, bool plain, bool upgrade = false) {
  kvn::records::SetPlainRecordReadsForTesting(plain);
  Document d;
  d.info.addChronology = upgrade;
  const int result = d.Read(path);
  kvn::records::SetPlainRecordReadsForTesting(false);
  std::ostringstream out;
  out << result << ' ' << (result != 0 ? LastError() : "") << '\n';
  for (int i = 0; i < d.events.Length(); ++i) {
    const cEVENT& event = d.events[i];
    for (const CEventFieldValue& value : event.Fields()) out << value.Uid() << '=' << value.Value() << ';';
    for (int k = 0; k < event.Attachments().Length(); ++k) {
      const CAttachment& a = event.Attachments()[k];
      out << '[' << a.Path() << '|' << a.Nickname() << '|' << a.DocType() << ']';
    }
    for (int k = 0; k < event.GraphicEventSetCount(); ++k)
      out << '<' << event.GetGraphicEventSet(k)->GetReportType() << ',' << event.GetUseable(k) << '>';
    out << '\n';
  }
  return out.str();
}

TEST(EventPartViewsTest, ValuesAndAttachmentsReadTheSameBothWays) {
  kvn::test::ScratchFolder scratch;
  const std::string path = (std::filesystem::path(scratch.path()) / "parts.kvn").string();
  std::mt19937 random(20261220);
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  Document d;
  d.AddWorkingChart();
  d.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1)->SetName("Flags");
  d.events.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1)->SetName("Timeline");
  d.events.Charts().Add(KvnTypes::KVN_RT_CHRONOLOGY, -1)->SetName("Chronology");
  d.events.Schema().Add(CEventFieldDesc("Cost", 256));
  d.events.Schema().Add(CEventFieldDesc("Owner", 257));
  d.events.Categories().Init();
  for (int i = 0; i < 300; ++i) {
    cEVENT event(&d.events.Schema());
    BIGDATE start(1900 + i, 1, 1);
    event.set_start_date(CFuzzyDateTime(&start, nullptr, nullptr, nullptr), true);
    // Some events carry texts that are not UTF-8, as files written on
    // other systems do.
    const bool cp1252 = pick(10) == 0;
    for (const std::uint32_t field : {4u, 5u, 6u})
      if (pick(3) != 0) event.Set(static_cast<int>(field), PartsText(random, cp1252).c_str());
    const std::uint32_t attachments = pick(4);
    for (std::uint32_t k = 0; k < attachments; ++k) {
      CAttachment a;
      a.SetPath(PartsText(random, cp1252).c_str());
      a.SetNickname(PartsText(random, cp1252).c_str());
      a.SetDocType(static_cast<CGDocList::DOC_TYPE>(pick(3)));
      event.Attachments().Insert(a, -1);
    }
    const int at = d.events.Length();
    d.events.Insert(event, -1);
    if (pick(2)) d.events[at].Fields().SetValue(256, PartsText(random, cp1252).c_str());
    if (pick(2)) d.events[at].Fields().SetValue(257, PartsText(random, false).c_str());
    for (int k = 1; k < d.events[at].GraphicEventSetCount(); ++k)
      d.events[at].SetUseable(k, pick(2) ? EV_IS_USEABLE : EV_NOT_USEABLE);
  }
  ASSERT_EQ(d.Write(path), 0) << LastError();
  const Bytes whole = ReadFile(path);
  const std::string plain = PartsTranscript(path, true);
  EXPECT_EQ(PartsTranscript(path, false), plain);
  // The read gave the events and their parts.
  EXPECT_GT(std::count(plain.begin(), plain.end(), '\n'), 300);
  EXPECT_NE(plain.find("|2]"), std::string::npos);
  EXPECT_NE(plain.find(",1><"), std::string::npos);
  EXPECT_NE(plain.find(",0><"), std::string::npos);
  // Damaged copies: a few bytes overwritten anywhere in the data.
  int failed = 0;
  for (int c = 0; c < 60; ++c) {
    SCOPED_TRACE("damage " + std::to_string(c));
    Bytes bytes = whole;
    const int count = 1 + static_cast<int>(pick(6));
    for (int k = 0; k < count; ++k)
      bytes[200 + pick(static_cast<std::uint32_t>(bytes.size() - 200))] = static_cast<unsigned char>(pick(256));
    WriteFile(path, bytes);
    const std::string damagedPlain = PartsTranscript(path, true);
    EXPECT_EQ(PartsTranscript(path, false), damagedPlain);
    failed += damagedPlain != plain;
  }
  // The damage changed what most reads gave.
  EXPECT_GT(failed, 20);
}

// What a read gave of the events' attachments, with their ids and journal
// state counted from the first id the read could take, how many ids the read
// took in all, and how much room each event's list holds.
std::string AttachmentTranscript(const std::string& path, bool plain) {
  kvn::records::SetPlainRecordReadsForTesting(plain);
  Document d;
  const std::uint32_t base = CAttachment().getId() + 1;
  const int result = d.Read(path);
  const std::uint32_t taken = CAttachment().getId() - base;
  kvn::records::SetPlainRecordReadsForTesting(false);
  std::ostringstream out;
  out << result << ' ' << (result != 0 ? LastError() : "") << " ids " << taken << '\n';
  for (int i = 0; i < d.events.Length(); ++i) {
    const ARRAY<CAttachment>& list = std::as_const(d.events[i]).Attachments();
    out << list.Length() << '/' << list.MemAllocated() << ':';
    for (const CAttachment& a : list)
      out << '[' << a.getId() - base << ',' << a.getJournal() << ',' << a.IsDirty() << ',' << a.getRecordOffset() << ','
          << a.IsReading() << a.IsWriting() << '|' << a.Path() << '|' << a.Nickname() << '|' << a.DocType() << ']';
    // A list read grows as any list does when the user adds to it.
    ARRAY<CAttachment>& own = d.events[i].Attachments();
    CAttachment added;
    added.SetPath("added by the user");
    const int at = own.Insert(added, -1);
    out << " +" << at << '/' << own.Length() << '/' << own.MemAllocated() << '|' << own[at].Path();
    out << '\n';
  }
  return out.str();
}

// Lists of up to twenty attachments, texts of every length (the kept
// entries of one event are reused by the next, longer or shorter), read in
// place and the plain way, give the same attachments with the same ids.
TEST(EventPartViewsTest, AttachmentsTakeTheSameIdsAndTextsBothWays) {
  kvn::test::ScratchFolder scratch;
  const std::string path = (std::filesystem::path(scratch.path()) / "attachments.kvn").string();
  std::mt19937 random(20261218);
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  Document d;
  d.AddWorkingChart();
  d.events.Categories().Init();
  for (int i = 0; i < 320; ++i) {
    cEVENT event(&d.events.Schema());
    BIGDATE start(1800 + i, 1 + i % 12, 1);
    event.set_start_date(CFuzzyDateTime(&start, nullptr, nullptr, nullptr), true);
    event.Set(4, PartsText(random, false).c_str());
    // Now and then a very long list, past the entries a read keeps.
    const std::uint32_t attachments = i % 97 == 5 ? 40 + pick(60) : pick(3) == 0 ? pick(21) : pick(3);
    // Texts around the length a string keeps in itself, and long ones.
    auto text = [&] {
      static constexpr std::size_t kLengths[] = {0, 1, 14, 15, 16, 17, 29, 30, 31, 255, 1000};
      if (pick(3) != 0) return PartsText(random, pick(8) == 0);
      return std::string(kLengths[pick(std::size(kLengths))], static_cast<char>('a' + pick(26)));
    };
    for (std::uint32_t k = 0; k < attachments; ++k) {
      CAttachment a;
      a.SetPath(pick(6) == 0 ? "" : text().c_str());
      a.SetNickname(pick(4) == 0 ? "" : text().c_str());
      a.SetDocType(static_cast<CGDocList::DOC_TYPE>(pick(5)));
      event.Attachments().Insert(a, -1);
    }
    d.events.Insert(event, -1);
  }
  ASSERT_EQ(d.Write(path), 0) << LastError();
  const Bytes whole = ReadFile(path);
  const std::string plain = AttachmentTranscript(path, true);
  EXPECT_EQ(AttachmentTranscript(path, false), plain);
  // The read gave long lists, long texts and ids; each list read holds
  // exactly its attachments and grows by one for the one added.
  EXPECT_NE(plain.find("20/20:["), std::string::npos);
  EXPECT_NE(plain.find("] +20/21/21|added by the user\n"), std::string::npos);
  EXPECT_NE(plain.find("0/0: +0/1/1|added by the user\n"), std::string::npos);
  int longest = 0;
  std::istringstream lines(plain);
  for (std::string line; std::getline(lines, line);) longest = std::max(longest, std::atoi(line.c_str()));
  EXPECT_GE(longest, 40);
  bool thousand = false;
  for (char c = 'a'; c <= 'z'; ++c) thousand = thousand || plain.find("|" + std::string(1000, c) + "|") != std::string::npos;
  EXPECT_TRUE(thousand);
  EXPECT_GT(plain.size(), 20000u);
  EXPECT_EQ(plain.find(" ids 0\n"), std::string::npos);
  int failed = 0;
  for (int c = 0; c < 80; ++c) {
    SCOPED_TRACE("damage " + std::to_string(c));
    Bytes bytes = whole;
    const int count = 1 + static_cast<int>(pick(5));
    for (int k = 0; k < count; ++k)
      bytes[200 + pick(static_cast<std::uint32_t>(bytes.size() - 200))] = static_cast<unsigned char>(pick(256));
    WriteFile(path, bytes);
    const std::string damagedPlain = AttachmentTranscript(path, true);
    EXPECT_EQ(AttachmentTranscript(path, false), damagedPlain);
    failed += damagedPlain != plain;
  }
  EXPECT_GT(failed, 25);
}

// An event's values in any stored order (descending, mixed, a field the
// schema lacks, a field twice, ids that are not positive) give both ways
// what setting them one by one gives: the last text of a field wins, a
// field the schema lacks is added for its value, the rest are passed over.
TEST(EventPartViewsTest, FieldValuesInAnyOrderReadTheSameBothWays) {
  using Values = std::vector<std::pair<std::int32_t, std::string>>;
  const std::string longText(40, 'L'), inlineText(11, 'i'), heapText(12, 'h');
  const struct {
    const char* name;
    Values values;
  } cases[] = {
      {"ascending", {{4, "Title"}, {5, inlineText}, {6, longText}, {300, heapText}, {301, "Seat"}}},
      {"descending", {{301, "Seat"}, {300, heapText}, {6, longText}, {5, inlineText}, {4, "Title"}}},
      {"mixed", {{5, inlineText}, {300, "Ruler"}, {4, "Title"}, {301, ""}, {6, longText}, {299, "no such"}}},
      {"field the schema lacks", {{4, "Title"}, {777, "kept"}, {5, "Place"}, {300, longText}, {778, heapText}}},
      {"lacked field first", {{999, "first"}, {4, "Title"}, {301, "Seat"}}},
      {"the same field twice", {{4, "one"}, {4, heapText}, {5, "Place"}, {4, longText}, {5, ""}, {301, "a"}, {301, "b"}}},
      {"ids not positive", {{0, "none"}, {-3, "negative"}, {4, "Title"}, {-1, "again"}, {5, "Place"}}},
      {"back and forth", {{4, "Title"}, {301, "last"}, {5, "back"}, {300, longText}, {6, "notes"}}},
  };
  kvn::test::ScratchFolder scratch;
  const std::filesystem::path path = std::filesystem::path(scratch.path()) / "values.kvn";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OldFile f(408, {21, 611});
    f.Head(611, f.Chain(57, {{{612, I32(4)}, {613, TextBytes("Event")}},
                             {{612, I32(5)}, {613, TextBytes("Place")}},
                             {{612, I32(6)}, {613, TextBytes("Notes")}},
                             {{612, I32(300)}, {613, TextBytes("Ruler")}},
                             {{612, I32(301)}, {613, TextBytes("Seat")}}}));
    std::vector<std::vector<StoredField>> records;
    std::map<std::uint32_t, std::string> expected;
    for (const auto& [id, text] : c.values) {
      records.push_back({{615, I32(id)}, {616, TextBytes(text)}});
      if (id > 0) expected[static_cast<std::uint32_t>(id)] = text;
    }
    const std::uint32_t values = f.Chain(64, records);
    f.Head(21, f.Record(1, {DateTimeValue(181, 2001, 1, 1, 408), DateTimeValue(182, 2001, 1, 1, 408),
                            {614, LE32(values)}}));
    WriteFile(path, f.Get());
    std::string transcripts[2];
    for (const bool plain : {true, false}) {
      kvn::records::SetPlainRecordReadsForTesting(plain);
      Document d;
      const int result = d.Read(path.string());
      kvn::records::SetPlainRecordReadsForTesting(false);
      ASSERT_EQ(result, 0) << LastError();
      ASSERT_EQ(d.events.Length(), 1);
      std::ostringstream out;
      for (const CEventFieldValue& value : d.events[0].Fields()) {
        const std::uint32_t id = value.Uid();
        out << id << ' ' << d.events[0].Fields().GetName(id) << '=' << value.Value() << ';';
        const auto wanted = expected.find(id);
        EXPECT_EQ(value.Value(), wanted == expected.end() ? std::string() : wanted->second) << id << ' ' << plain;
      }
      for (const auto& [id, text] : expected) EXPECT_TRUE(d.events[0].Fields().Exists(id)) << id << ' ' << plain;
      transcripts[plain] = out.str();
    }
    EXPECT_EQ(transcripts[false], transcripts[true]);
  }
}

// Every file version's display settings, in every shape a file may hold
// them, give each event the same sets (kinds, order, shown states) both
// ways: none, fewer or more records than charts, kinds unknown, repeated
// or in another order than the charts', chains that loop, run past the
// file or meet a record of another type, with and without the chronology
// chart that old files gain.
TEST(EventPartViewsTest, DisplaySettingsGiveTheSameSetsBothWays) {
  struct Setting {
    std::int32_t kind, shown;
    bool retiredShown;
  };
  enum class End { kLast, kLoops, kPastTheFile, kOtherType };
  struct Shape {
    const char* name;
    std::vector<Setting> settings;
    End end = End::kLast;
  };
  const Shape shapes[] = {
      {"none", {}},
      {"one, not shown", {{0, 0, false}}},
      {"one per chart", {{0, 1, false}, {2, 0, true}}},
      {"more than the charts", {{0, 0, true}, {2, 1, false}, {3, 0, true}, {1, 1, false}, {0, 0, false}}},
      {"unknown kinds", {{9, 0, true}, {-1, 1, false}, {5, 0, false}}},
      {"the same kind repeated", {{2, 0, false}, {2, 0, false}, {2, 1, true}}},
      {"kinds in another order", {{2, 0, true}, {0, 1, false}}},
      {"a loop", {{0, 0, false}, {2, 1, true}, {0, 0, true}}, End::kLoops},
      {"a link past the file", {{0, 0, true}, {2, 0, false}}, End::kPastTheFile},
      {"a record of another type", {{0, 0, false}, {2, 0, true}, {0, 1, false}}, End::kOtherType},
  };
  kvn::test::ScratchFolder scratch;
  const std::string path = (std::filesystem::path(scratch.path()) / "display.kvn").string();
  for (const std::uint32_t version : {338u, 339u, 347u, 348u, 359u, 360u, 366u, 367u, 390u, 408u}) {
    SCOPED_TRACE(version);
    // Four charts after the working one; one event per shape.
    OldFile f(version, {21, 218});
    f.Head(218, f.Chain(23, {{{219, I32(KvnTypes::KVN_RT_TIMELINE)}, {220, TextBytes("Bars")}},
                             {{219, I32(KvnTypes::KVN_RT_FLAG_CHART)}, {220, TextBytes("Flags")}},
                             {{219, I32(KvnTypes::KVN_RT_PROJECT_CHART)}, {220, TextBytes("Plan")}},
                             {{219, I32(KvnTypes::KVN_RT_VERTICAL_CHART)}, {220, TextBytes("Column")}}}));
    std::vector<std::vector<StoredField>> events;
    for (const Shape& shape : shapes) {
      std::uint32_t head = 0, last = 0;
      for (std::size_t i = 0; i < shape.settings.size(); ++i) {
        const Setting& s = shape.settings[i];
        if (shape.end == End::kOtherType && i + 1 == shape.settings.size())
          last = f.Record(20, {{192, LE32(0)}}, last);
        last = f.Record(42, {{308, U8(s.retiredShown ? 1 : 0)}, {576, I32(s.kind)}, {598, I32(s.shown)}}, last);
        if (head == 0) head = last;
      }
      if (shape.end == End::kLoops) f.Patch(last + 4, head);
      if (shape.end == End::kPastTheFile) f.Patch(last + 4, 0x7FFFFF00);
      events.push_back({DateTimeValue(181, 1990, 1, 1, version), DateTimeValue(182, 1990, 1, 1, version),
                        {97, LE32(0)}, {309, LE32(head)}});
    }
    f.Head(21, f.Chain(1, events));
    WriteFile(path, f.Get());
    for (const bool upgrade : {false, true}) {
      SCOPED_TRACE(upgrade);
      const std::string plain = PartsTranscript(path, true, upgrade);
      EXPECT_EQ(PartsTranscript(path, false, upgrade), plain);
      // Every event was read; from version 339 on, the shapes gave their
      // events different sets (before it, files hold no display settings),
      // and the read says that the damaged chains lost records.
      std::istringstream lines(plain);
      std::string line;
      std::getline(lines, line);
      if (version >= 339)
        EXPECT_EQ(line.rfind("-3 reading the file: the file is damaged and was read only in part: ", 0), 0u) << line;
      else
        EXPECT_EQ(line, "0 ");
      std::set<std::string> differentSets;
      int read = 0;
      for (; std::getline(lines, line); ++read) differentSets.insert(line);
      EXPECT_EQ(read, static_cast<int>(std::size(shapes)));
      EXPECT_EQ(differentSets.size() > 4, version >= 339) << plain;
    }
  }
}

}  // namespace
