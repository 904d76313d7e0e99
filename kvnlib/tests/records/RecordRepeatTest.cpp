// A record that repeats the record of its type read just before keeps that
// record's values instead of being read again, and gives what its read
// would give: the same values, links, positions, flags and reserved words,
// and the same reasons when the record or a later one is damaged. Reads
// that keep the values also keep their mark. Hand-made
// files hold runs of records that repeat one another, some differing in
// their link fields, in one byte anywhere or in how their fields lie; they
// are read with and without repeats kept, whole and after damage, along
// their chain, record by record and in a shuffled order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kvnlib/records/CBindingObjField.h"
#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/tests/records/HandMadeRecordFiles.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

constexpr std::uint32_t kRepeatVersion = 408;
constexpr std::uint16_t kRepeatType = 11;
// The fields that hold links to other chains.
constexpr std::uint32_t kRepeatLinkA = 9, kRepeatLinkB = 304;

// The fields the records may store: id, stated size, bytes the value
// occupies, text.
const std::vector<HandMadeField> kRepeatFields{{kRepeatLinkA, 4, 4, false}, {216, 0, 0, true},
                                               {300, 115, 115, false},      {301, 2, 2, false},
                                               {303, 4, 4, false},          {kRepeatLinkB, 4, 4, false},
                                               {305, 8, 8, false},          {306, 38, 40, false}};

// A field's value as text.
std::string RepeatValue(const CFieldData* v) {
  std::ostringstream out;
  if (const auto* n = dynamic_cast<const CNumberField<std::uint32_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<std::int16_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<std::int32_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<double>*>(v)) {
    unsigned char bytes[8];
    kvn::records::EncodeLE(n->m_value, bytes);
    out << std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  if (const auto* t = dynamic_cast<const CMemoField*>(v)) out << '"' << t->m_text << '"';
  if (const auto* b = dynamic_cast<const CBindingObjField*>(v)) {
    unsigned char bytes[115];
    b->m_object.EncodeStored(bytes, kRepeatVersion);
    out << std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  if (const auto* d = dynamic_cast<const CDateTimeField*>(v)) {
    unsigned char bytes[40];
    d->Encode(bytes, kRepeatVersion);
    out << std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  return out.str();
}

// Everything a read shows of the record object, as text.
std::string RepeatDescribe(const CDataRecord& r) {
  std::ostringstream out;
  out << r.m_ownOffset << ' ' << r.m_prevLink << ' ' << r.m_nextLink << ' ' << r.m_reserved << ';';
  for (const __CField& f : r.m_work.m_fields)
    out << f.m_id << ':' << f.m_prev << ',' << f.m_next << ',' << f.m_position << ',' << f.m_flags << ','
        << r.IsFieldStored(f.m_id) << '=' << RepeatValue(f.GetValue()) << ';';
  return out.str();
}

// What a record holds but for where it and its fields lie and its link
// fields: what records that repeat one another share.
std::string RepeatShared(const CDataRecord& r) {
  std::ostringstream out;
  out << r.m_reserved << ';';
  for (const __CField& f : r.m_work.m_fields) {
    out << f.m_id << ':' << f.m_flags << ',' << r.IsFieldStored(f.m_id) << '=';
    if (f.m_id != kRepeatLinkA && f.m_id != kRepeatLinkB) out << RepeatValue(f.GetValue());
    out << ';';
  }
  return out.str();
}

// A record's fields as the file stores them: per field of the file's order,
// its flags word and value bytes.
struct RepeatRecord {
  std::uint32_t reserved = 0;
  std::vector<std::uint32_t> flags;
  std::vector<Bytes> values;
};

// A file of runs: each record a new one or, mostly, the one before again,
// now and then with other link values, other texts or its fields spread
// apart; then one byte of some records changed and, in most cases, damage
// of every kind.
struct RepeatFile {
  HandMadeRecordFile made;
  bool damaged = false;
};

RepeatFile MakeRepeatFile(std::mt19937& random, int testCase) {
  auto pick = [&](std::uint32_t n) { return DrawBelow(random, n); };
  std::vector<HandMadeField> order = kRepeatFields;
  std::shuffle(order.begin(), order.end(), random);
  order.resize(1 + pick(static_cast<std::uint32_t>(order.size())));
  // Some files leave the date-time out, so that their records can repeat.
  if (testCase % 2 == 0)
    order.erase(std::remove_if(order.begin(), order.end(), [](const HandMadeField& f) { return f.id == 306; }),
                order.end());
  if (order.empty()) order.push_back(kRepeatFields[2]);
  auto newValue = [&](const HandMadeField& f) {
    Bytes value;
    if (f.text) {
      const std::uint32_t length = pick(6) == 0 ? pick(testCase % 9 == 0 ? 6000 : 200) : pick(10);
      for (std::uint32_t i = 0; i < length; ++i) value.push_back(static_cast<unsigned char>('a' + pick(26)));
      if (pick(20) == 0 && !value.empty()) value[pick(static_cast<std::uint32_t>(value.size()))] = 0xE9;
    } else {
      for (std::uint32_t b = 0; b < f.stored; ++b)
        value.push_back(static_cast<unsigned char>(pick(3) == 0 ? pick(256) : 0));
    }
    return value;
  };
  auto newRecord = [&] {
    RepeatRecord r;
    r.reserved = pick(3);
    for (const HandMadeField& f : order) {
      r.flags.push_back(pick(5));
      r.values.push_back(newValue(f));
    }
    return r;
  };

  RepeatFile file;
  HandMadeRecordFile& made = file.made;
  ByteWriter w;
  w.Id("T").U32(kRepeatVersion).U32(0).U32(0);
  const int records = 1 + static_cast<int>(pick(testCase % 10 == 0 ? 300 : 40));
  RepeatRecord look = newRecord();
  for (int k = 0; k < records; ++k) {
    // Mostly the look before; now and then a new one, other links, another
    // text, other flags, a record of no fields or one with gaps.
    RepeatRecord record = look;
    const std::uint32_t change = pick(12);
    if (k > 0 && change == 0) record = look = newRecord();
    for (std::size_t i = 0; i < order.size(); ++i) {
      const bool link = order[i].id == kRepeatLinkA || order[i].id == kRepeatLinkB;
      if ((link && pick(2) == 0) || (change == 1 && pick(3) == 0)) record.values[i] = newValue(order[i]);
      if (change == 2 && pick(3) == 0) record.flags[i] = pick(5);
    }
    if (change == 3) record.reserved = pick(3);
    const bool empty = change == 4 && pick(3) == 0;
    const bool gaps = change == 5;
    const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
    std::uint32_t size = 20;
    for (std::size_t i = 0; !empty && i < order.size(); ++i)
      size += 20 + (order[i].text ? static_cast<std::uint32_t>(record.values[i].size()) : order[i].stated);
    w.U32(made.records.empty() ? 0 : made.records.back()).U32(0).U32(record.reserved).U32(size).U16(kRepeatType);
    if (!made.records.empty()) w.Patch32(made.records.back() + 4, at);
    made.records.push_back(at);
    for (std::size_t i = 0; !empty && i < order.size(); ++i) {
      const HandMadeField& f = order[i];
      const Bytes& value = record.values[i];
      const std::uint32_t here = static_cast<std::uint32_t>(w.Size());
      const std::uint32_t gap = gaps ? pick(3) : 0;
      const bool last = i + 1 == order.size();
      made.fields.push_back(here);
      w.U32(i ? made.fields[made.fields.size() - 2] : 0)
          .U32(last ? 0 : here + 20 + static_cast<std::uint32_t>(value.size()) + gap)
          .U32(f.id)
          .U32(record.flags[i])
          .U32(f.text ? static_cast<std::uint32_t>(value.size()) : f.stated);
      for (unsigned char b : value) w.U8(b);
      w.Zeros(gap);
    }
  }
  made.bytes = w.Get();
  // One byte changed in a few records after the first: a look that differs
  // from the one before anywhere, links and words included.
  if (testCase % 3 == 0) {
    for (int n = 1 + static_cast<int>(pick(3)); n > 0 && made.records.size() > 1; --n) {
      const std::size_t j = 1 + pick(static_cast<std::uint32_t>(made.records.size() - 1));
      const std::uint32_t from = made.records[j] + 8;
      const std::uint32_t to = j + 1 < made.records.size() ? made.records[j + 1] : static_cast<std::uint32_t>(made.bytes.size());
      if (to > from) made.bytes[from + pick(to - from)] ^= static_cast<unsigned char>(1u << pick(8));
    }
  }
  file.damaged = testCase % 3 != 0 && DamageHandMadeRecordFile(random, made, testCase, RecordDamage::kCount);
  return file;
}

class RecordRepeatTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path file = std::filesystem::path(scratch_.path()) / "repeat.kvn";
  CDataRecordTemplate eleven{kRepeatType};
  std::uint64_t reused = 0;
  // Reads whose values kept the mark of the read before, and those of them
  // whose values were not the same.
  int sameMarks = 0, wrongMarks = 0;

  RecordRepeatTest() {
    eleven.AddField(CField<CNumberField<std::uint32_t>, kRepeatLinkA, 265, kRepeatVersion>());
    eleven.AddField(CField<CMemoField, 216, 265, kRepeatVersion>());
    eleven.AddField(CField<CBindingObjField, 300, 265, kRepeatVersion>());
    eleven.AddField(CField<CNumberField<std::int16_t>, 301, 265, kRepeatVersion>());
    eleven.AddField(CField<CNumberField<std::int32_t>, 303, 265, kRepeatVersion>());
    eleven.AddField(CField<CNumberField<std::uint32_t>, kRepeatLinkB, 265, kRepeatVersion>());
    eleven.AddField(CField<CNumberField<double>, 305, 265, kRepeatVersion>());
    eleven.AddField(CField<CDateTimeField, 306, 265, kRepeatVersion>());
  }

  // The chain from `head`, every record on its own, then the records in
  // the shuffled order, read with repeats kept or not: what each read gave
  // and why a read gave nothing.
  std::string Transcript(std::uint32_t head, const std::vector<std::uint32_t>& offsets,
                         const std::vector<std::uint32_t>& shuffled, bool repeats) {
    CDataPool pool(nullptr, {&eleven});
    std::ostringstream out;
    if (pool.Open(file.c_str(), "", kRepeatVersion, CDataPool::kRead) != 0) return "not opened";
    std::optional<CDataPool::RepeatScope> scope;
    if (repeats) scope.emplace(pool, std::vector<CDataPool::RepeatedType>{{kRepeatType, {kRepeatLinkA, kRepeatLinkB}}});
    // Under one mark, a record's values stay as they were.
    std::uint64_t lastMark = 0;
    std::string lastShared;
    auto check = [&](const CDataRecord* r) {
      const std::uint64_t mark = pool.ValuesMark(kRepeatType);
      if (!r || !repeats) return;
      const std::string shared = RepeatShared(*r);
      if (mark != 0 && mark == lastMark) {
        ++sameMarks;
        wrongMarks += shared != lastShared;
      }
      lastMark = mark;
      lastShared = shared;
    };
    int n = 0;
    for (CDataRecord* r = pool.ReadAt(head); r && n < 1000; r = pool.ReadNext(), ++n) {
      check(r);
      out << RepeatDescribe(*r) << '\n';
    }
    out << "end: " << pool.LastError() << '\n';
    for (const auto* list : {&offsets, &shuffled}) {
      for (std::uint32_t at : *list) {
        const CDataRecord* r = pool.ReadAt(at);
        check(r);
        out << at << ": " << (r ? RepeatDescribe(*r) : "none, " + pool.LastError()) << '\n';
      }
    }
    if (scope) reused += scope->Reused();
    return out.str();
  }
};

TEST_F(RecordRepeatTest, RecordsThatRepeatReadAsTheirReadsWouldGiveThem) {
  std::mt19937 random(20261224);
  int damagedCases = 0, failedReads = 0;
  for (int c = 0; c < 360; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    RepeatFile made = MakeRepeatFile(random, c);
    damagedCases += made.damaged;
    WriteFile(file, made.made.bytes);
    std::vector<std::uint32_t> shuffled = made.made.records;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const std::uint32_t head = made.made.records.front();
    const std::string read = Transcript(head, made.made.records, shuffled, false);
    const std::string repeated = Transcript(head, made.made.records, shuffled, true);
    EXPECT_EQ(repeated, read);
    if (read.find("none, ") != std::string::npos) ++failedReads;
  }
  // The table reaches damage that fails reads, and most records repeat.
  EXPECT_GT(damagedCases, 120);
  EXPECT_GT(failedReads, 60);
  EXPECT_GT(reused, 6000u);
  // Records read under the mark of the one before hold its values.
  EXPECT_GT(sameMarks, 6000);
  EXPECT_EQ(wrongMarks, 0);
}

TEST_F(RecordRepeatTest, PlainReadsKeepNoRepeats) {
  std::mt19937 random(20261225);
  RepeatFile made = MakeRepeatFile(random, 10);
  WriteFile(file, made.made.bytes);
  kvn::records::SetPlainRecordReadsForTesting(true);
  const std::string plain = Transcript(made.made.records.front(), made.made.records, {}, true);
  kvn::records::SetPlainRecordReadsForTesting(false);
  EXPECT_EQ(reused, 0u);
  EXPECT_EQ(sameMarks, 0);
  EXPECT_EQ(Transcript(made.made.records.front(), made.made.records, {}, true), plain);
  EXPECT_GT(reused, 0u);
}

}  // namespace

namespace {

// One way the middle of three records of one look may differ from the
// first, and how many of the last two a read keeps from the one before.
struct RepeatEdit {
  const char* name;
  std::uint32_t reserved = 0;
  std::uint32_t sizeDelta = 0;
  std::uint32_t flagsOfLast = 0;
  std::uint32_t linkValue = 7;
  std::uint32_t gapBefore = 0;
  std::uint32_t gapInside = 0;
  std::uint32_t textByte = 'a';
  bool firstPrevSet = false;
  bool lastNextSet = false;
  std::uint64_t reused = 0;
};

// Three records of type kRepeatType: link field A, a text, a number and
// link field B, each field right after the one before; the middle one as
// `edit` says. Where the records start goes to `records`.
Bytes RepeatTriple(const RepeatEdit& edit, std::vector<std::uint32_t>& records) {
  ByteWriter w;
  w.Id("T").U32(kRepeatVersion).U32(0).U32(0);
  records.clear();
  for (int k = 0; k < 3; ++k) {
    const bool middle = k == 1;
    if (middle) w.Zeros(edit.gapBefore);
    const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
    const std::string text = std::string("look") + static_cast<char>(middle ? edit.textByte : 'a');
    const std::uint32_t gap = middle ? edit.gapInside : 0;
    const std::uint32_t sizes[] = {4, static_cast<std::uint32_t>(text.size()), 4, 4};
    const std::uint32_t ids[] = {kRepeatLinkA, 216, 303, kRepeatLinkB};
    std::uint32_t size = 20;
    for (std::uint32_t s : sizes) size += 20 + s;
    w.U32(records.empty() ? 0 : records.back())
        .U32(0)
        .U32(middle ? edit.reserved : 0)
        .U32(size + (middle ? edit.sizeDelta : 0))
        .U16(kRepeatType);
    if (!records.empty()) w.Patch32(records.back() + 4, at);
    records.push_back(at);
    std::uint32_t field = at + 18, before = 0;
    for (int f = 0; f < 4; ++f) {
      const std::uint32_t next = field + 20 + sizes[f] + (f == 1 ? gap : 0);
      const bool lastField = f == 3;
      w.U32(f == 0 ? (middle && edit.firstPrevSet ? at : 0) : before)
          .U32(lastField ? (middle && edit.lastNextSet ? at : 0) : next)
          .U32(ids[f])
          .U32(lastField && middle ? edit.flagsOfLast : 0)
          .U32(sizes[f]);
      if (f == 0 || f == 3) w.U32(middle ? edit.linkValue : 7);
      if (f == 1) w.Text(text).Zeros(gap);
      if (f == 2) w.U32(1234);
      before = field;
      field = next;
    }
  }
  return w.Get();
}

TEST_F(RecordRepeatTest, OnlyRecordsThatDifferInWhereTheyLieAndTheirLinkFieldsRepeat) {
  const RepeatEdit edits[] = {
      {.name = "the same look", .reused = 2},
      {.name = "other link field values", .linkValue = 99, .reused = 2},
      {.name = "further from the one before", .gapBefore = 13, .reused = 2},
      {.name = "another reserved word", .reserved = 1},
      {.name = "another size word", .sizeDelta = 8},
      {.name = "other flags of its last field", .flagsOfLast = 3},
      {.name = "another text", .textByte = 'b'},
      {.name = "its fields spread apart", .gapInside = 5},
      {.name = "a first field linked back", .firstPrevSet = true},
      {.name = "a last field linked on", .lastNextSet = true},
  };
  for (const RepeatEdit& edit : edits) {
    SCOPED_TRACE(edit.name);
    std::vector<std::uint32_t> records;
    WriteFile(file, RepeatTriple(edit, records));
    reused = 0;
    const std::string plain = Transcript(records.front(), {}, {}, false);
    const std::string repeated = Transcript(records.front(), {}, {}, true);
    EXPECT_EQ(repeated, plain);
    EXPECT_EQ(reused, edit.reused);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 4) << plain;
  }
}

}  // namespace
