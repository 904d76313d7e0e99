// An event's field values, attachments and display settings come out of a file the same
// whether their records are read where they lie in the read buffer or into
// record objects: a document of varied events (many or no values, short,
// long, multi-byte and Windows-1252 texts, several attachments), whole and
// with bytes damaged, is read both ways and compared.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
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

// What a read gave: its result, and every event's values and attachments.
std::string PartsTranscript(const std::string& path, bool plain) {
  kvn::records::SetPlainRecordReadsForTesting(plain);
  Document d;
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
    const std::uint32_t attachments = pick(3) == 0 ? pick(21) : pick(3);
    for (std::uint32_t k = 0; k < attachments; ++k) {
      CAttachment a;
      a.SetPath(pick(6) == 0 ? "" : PartsText(random, pick(8) == 0).c_str());
      a.SetNickname(pick(4) == 0 ? "" : PartsText(random, pick(8) == 0).c_str());
      a.SetDocType(static_cast<CGDocList::DOC_TYPE>(pick(5)));
      event.Attachments().Insert(a, -1);
    }
    d.events.Insert(event, -1);
  }
  ASSERT_EQ(d.Write(path), 0) << LastError();
  const Bytes whole = ReadFile(path);
  const std::string plain = AttachmentTranscript(path, true);
  EXPECT_EQ(AttachmentTranscript(path, false), plain);
  // The read gave long lists, long texts and ids.
  EXPECT_NE(plain.find("20/20:["), std::string::npos);
  EXPECT_NE(plain.find("0/0:\n"), std::string::npos);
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

}  // namespace
