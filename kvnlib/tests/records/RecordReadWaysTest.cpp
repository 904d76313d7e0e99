// Records are read the same way whether their fields are taken from the
// stream's buffer in place or item by item through the stream: the same
// records come back, with the same values, links, positions and flags, and
// damaged ones fail with the same reason. Hand-made files of varied
// layouts (field orders, long texts across the stream's blocks, records
// without fields) are read both ways, whole and after damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <typeinfo>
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

constexpr std::uint32_t kWaysVersion = 408;
constexpr std::uint16_t kWaysType = 5;

// The fields of the records: an id, the value's stated size and the bytes
// the value occupies.
const HandMadeRecordShape kWaysShape{kWaysVersion,
                                     kWaysType,
                                     {{9, 4, 4, false},
                                      {216, 0, 0, true},
                                      {300, 115, 115, false},
                                      {301, 2, 2, false},
                                      {302, 38, 40, false},
                                      {303, 4, 4, false}},
                                     60,
                                     8,
                                     12,
                                     // Every field draws a run of one letter; only the text keeps it.
                                     [](std::mt19937& random, const HandMadeField&, int testCase) {
                                       auto pick = [&](std::uint32_t n) { return DrawBelow(random, n); };
                                       const std::uint32_t length =
                                           pick(4) == 0 ? pick(testCase % 7 == 0 ? 9000 : 300) : pick(8);
                                       return std::string(length, static_cast<char>('a' + pick(26)));
                                     }};

// Everything a read shows of the record object, as text.
std::string DescribeRecord(const CDataRecord& r) {
  std::ostringstream out;
  out << r.m_ownOffset << ' ' << r.m_prevLink << ' ' << r.m_nextLink << ' ' << r.m_reserved << ';';
  for (const __CField& f : r.m_work.m_fields) {
    out << f.m_id << ':' << f.m_prev << ',' << f.m_next << ',' << f.m_position << ',' << f.m_flags << ','
        << r.IsFieldStored(f.m_id) << '=';
    const CFieldData* v = f.GetValue();
    if (const auto* n = dynamic_cast<const CNumberField<std::uint32_t>*>(v)) out << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<std::int16_t>*>(v)) out << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<std::int32_t>*>(v)) out << n->m_value;
    if (const auto* t = dynamic_cast<const CMemoField*>(v)) out << '"' << t->m_text << '"';
    if (const auto* b = dynamic_cast<const CBindingObjField*>(v)) {
      unsigned char bytes[115];
      b->m_object.EncodeStored(bytes, kWaysVersion);
      out << std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    if (const auto* d = dynamic_cast<const CDateTimeField*>(v)) {
      unsigned char bytes[40];
      d->Encode(bytes, kWaysVersion);
      out << std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
      // What the value makes of its dates, as asked of it and of a copy.
      const CFuzzyDateTime copy(d->m_value);
      for (const CFuzzyDateTime* value : {&d->m_value, &copy}) {
        const tagBIGDATETIME low = value->GetInterpretedLow(), high = value->GetInterpretedHigh();
        out << ' ' << low.date.year << '-' << int(low.date.month) << '-' << int(low.date.day) << ' '
            << high.date.year << '-' << int(high.date.month) << '-' << int(high.date.day);
        const CFuzzyDateTime& interpreted = value->GetInterpreted();
        out << ' ' << interpreted.GetLow().year << ' ' << interpreted.GetHigh().year << ' '
            << interpreted.GetLowTime().IsEmpty() << interpreted.GetHighTime().IsEmpty();
      }
    }
    out << ';';
  }
  return out.str();
}

class RecordReadWaysTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path file = std::filesystem::path(scratch_.path()) / "ways.kvn";
  CDataRecordTemplate five{kWaysType};

  RecordReadWaysTest() {
    five.AddField(CField<CNumberField<std::uint32_t>, 9, 265, kWaysVersion>());
    five.AddField(CField<CMemoField, 216, 265, kWaysVersion>());
    five.AddField(CField<CBindingObjField, 300, 265, kWaysVersion>());
    five.AddField(CField<CNumberField<std::int16_t>, 301, 265, kWaysVersion>());
    five.AddField(CField<CDateTimeField, 302, 265, kWaysVersion>());
    five.AddField(CField<CNumberField<std::int32_t>, 303, 265, kWaysVersion>());
  }
  ~RecordReadWaysTest() override { kvn::records::SetPlainRecordReadsForTesting(false); }

  // The chain from `head`, then every record offset on its own, read one
  // way: what each read gave and why a read gave nothing.
  std::string Transcript(std::uint32_t head, const std::vector<std::uint32_t>& offsets, bool plain) {
    kvn::records::SetPlainRecordReadsForTesting(plain);
    CDataPool pool(nullptr, {&five});
    std::ostringstream out;
    if (pool.Open(file.c_str(), "", kWaysVersion, CDataPool::kRead) != 0) return "not opened";
    int n = 0;
    for (CDataRecord* r = pool.ReadAt(head); r && n < 1000; r = pool.ReadNext(), ++n) out << DescribeRecord(*r) << '\n';
    out << "end: " << pool.LastError() << '\n';
    for (std::uint32_t at : offsets) {
      const CDataRecord* r = pool.ReadAt(at);
      out << at << ": " << (r ? DescribeRecord(*r) : "none, " + pool.LastError()) << '\n';
    }
    kvn::records::SetPlainRecordReadsForTesting(false);
    return out.str();
  }
};

TEST_F(RecordReadWaysTest, InPlaceAndPlainReadsGiveTheSameRecordsAndReasons) {
  std::mt19937 random(20261218);
  int damagedCases = 0, failedReads = 0;
  // How often each kind of reason came up.
  const char* const reasons[] = {"links back", "outside the file", "is cut short", "was expected",
                                 "ends before its field", "cannot be read"};
  std::vector<int> seen(std::size(reasons));
  for (int c = 0; c < 300; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    HandMadeRecordFile made = MakeHandMadeRecordFile(random, kWaysShape, c);
    // Most cases are damaged: bytes overwritten in the records, links sent
    // elsewhere, the file cut short (every kind but records linked back).
    damagedCases += DamageHandMadeRecordFile(random, made, c, RecordDamage::kRecordLinkedBack);
    WriteFile(file, made.bytes);
    const std::uint32_t head = made.records.front();
    const std::string plain = Transcript(head, made.records, true);
    const std::string inPlace = Transcript(head, made.records, false);
    EXPECT_EQ(inPlace, plain);
    if (plain.find("none, ") != std::string::npos) ++failedReads;
    for (std::size_t r = 0; r < std::size(reasons); ++r) seen[r] += plain.find(reasons[r]) != std::string::npos;
  }
  for (std::size_t r = 0; r < std::size(reasons); ++r) EXPECT_GT(seen[r], 0) << reasons[r];
  // The table reaches damage that fails reads, and whole files.
  EXPECT_GT(damagedCases, 150);
  EXPECT_GT(failedReads, 60);
}

// Records of every number class, a text, a date-time and a 64-bit number,
// read by a record object that its user changes between reads: the words
// of its values, the values themselves, a value of another class or none.
constexpr std::uint16_t kMixedType = 6;
const HandMadeRecordShape kMixedShape{kWaysVersion,
                                      kMixedType,
                                      {{10, 4, 4, false},
                                       {11, 4, 4, false},
                                       {12, 2, 2, false},
                                       {13, 2, 2, false},
                                       {14, 1, 1, false},
                                       {15, 1, 1, false},
                                       {16, 8, 8, false},
                                       {17, 4, 4, false},
                                       {18, 8, 8, false},
                                       {19, 0, 0, true},
                                       {20, 38, 40, false}},
                                      40,
                                      6,
                                      10,
                                      [](std::mt19937& random, const HandMadeField&, int) {
                                        const std::uint32_t length = DrawBelow(random, 4) == 0 ? 0 : DrawBelow(random, 40);
                                        return std::string(length, static_cast<char>('a' + DrawBelow(random, 26)));
                                      }};

// Every value of a record with its word, by the value's own class. After a
// failed read the date-time fields are left out: the in-place read leaves a
// date-time field it did not reach as the read before left it (a read that
// succeeds sets it whole), where the plain read resets it first.
std::string DescribeMixedRecord(const CDataRecord& r, bool dateTimes = true) {
  std::ostringstream out;
  out << r.m_ownOffset << ' ' << r.m_prevLink << ' ' << r.m_nextLink << ' ' << r.m_reserved << ';';
  for (std::size_t k = 0; k < r.m_work.m_fields.size(); ++k) {
    const __CField& f = r.m_work.m_fields[k];
    const CFieldData* unset = r.GetTemplate().m_fields[k].GetValue();
    if (!dateTimes && unset && typeid(*unset) == typeid(CDateTimeField)) continue;
    out << f.m_id << ':' << f.m_prev << ',' << f.m_next << ',' << f.m_position << ',' << f.m_flags << ',' << f.m_first
        << ',' << r.IsFieldStored(f.m_id) << '=';
    const CFieldData* v = f.GetValue();
    if (!v) {
      out << "none;";
      continue;
    }
    out << typeid(*v).name() << '/' << v->m_word << '/';
    if (const auto* n = dynamic_cast<const CNumberField<std::uint32_t>*>(v)) out << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<std::int32_t>*>(v)) out << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<std::uint16_t>*>(v)) out << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<std::int16_t>*>(v)) out << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<std::uint8_t>*>(v)) out << int(n->m_value);
    if (const auto* n = dynamic_cast<const CNumberField<bool>*>(v)) out << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<double>*>(v)) out << std::hexfloat << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<float>*>(v)) out << std::hexfloat << n->m_value;
    if (const auto* n = dynamic_cast<const CNumberField<std::int64_t>*>(v)) out << n->m_value;
    if (const auto* t = dynamic_cast<const CMemoField*>(v)) out << '"' << t->m_text << '"';
    if (const auto* d = dynamic_cast<const CDateTimeField*>(v)) {
      unsigned char bytes[40];
      d->Encode(bytes, kWaysVersion);
      for (const unsigned char b : bytes) out << int(b) << '.';
      const CFuzzyDateTime& interpreted = d->m_value.GetInterpreted();
      out << ' ' << interpreted.GetLow().year << ' ' << interpreted.GetHigh().year << ' '
          << interpreted.GetLowTime().bits << ' ' << interpreted.GetHighTime().bits << ' '
          << d->m_value.GetLowTime().bits << ' ' << d->m_value.GetHighTime().bits;
    }
    out << ';';
  }
  return out.str();
}

// Changes what a user of the record may change between reads, drawn from
// `random`: words, values, a value of another class, none at all.
void DisturbMixedRecord(CDataRecord& r, std::mt19937& random) {
  for (__CField& f : r.m_work.m_fields) {
    switch (DrawBelow(random, 8)) {
      case 0:
        f.m_value.reset();
        break;
      case 1:
        f.m_value = std::make_unique<CMemoField>("another class");
        break;
      case 2:
        f.m_value = std::make_unique<CNumberField<std::uint32_t>>(DrawBelow(random, 1000));
        break;
      default:
        if (f.m_value) f.m_value->m_word = DrawBelow(random, 4) == 0 ? 0 : random();
        if (auto* n = dynamic_cast<CNumberField<std::int32_t>*>(f.m_value.get())) n->m_value = 77;
        if (auto* t = dynamic_cast<CMemoField*>(f.m_value.get())) t->m_text = "left over";
        break;
    }
    if (DrawBelow(random, 5) == 0) f.m_flags = random();
  }
}

// A file small enough to be read in blocks of 4 KiB holds a chain whose
// second record starts at or just before a block's end (links, type word
// and fields cut by it), the file sometimes cut short right there: a walk
// must reach each record the same way whether its start is taken from the
// block in place or through the stream.
TEST_F(RecordReadWaysTest, RecordsStartingAtABlocksEndReadTheSameBothWays) {
  std::mt19937 random(20261220);
  int cut = 0, whole = 0;
  for (int c = 0; c < 240; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    ByteWriter w;
    w.Id("T").U32(kWaysVersion).U32(0).U32(0);
    // Where the second record starts: from 24 bytes before a block's end
    // to a few after it, at the first, second or third block.
    const std::uint32_t second = 4096u * (1 + static_cast<std::uint32_t>(c / 48) % 3) - 24 + static_cast<std::uint32_t>(c % 48) / 2;
    const int records = 2 + static_cast<int>(DrawBelow(random, 4));
    std::vector<std::uint32_t> offsets;
    for (int k = 0; k < records; ++k) {
      const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
      // A record: 18 bytes, its number field (24) and its text field (20
      // and the text); its size word counts as the other tables' files do.
      const std::uint32_t text = k == 0 ? second - at - 18 - 24 - 20 : DrawBelow(random, 40);
      w.U32(offsets.empty() ? 0 : offsets.back()).U32(0).U32(DrawBelow(random, 3)).U32(20 + 24 + 20 + text).U16(kWaysType);
      if (!offsets.empty()) w.Patch32(offsets.back() + 4, at);
      offsets.push_back(at);
      const std::uint32_t number = static_cast<std::uint32_t>(w.Size());
      w.U32(0).U32(number + 24).U32(9).U32(0).U32(4).U32(random());
      w.U32(number).U32(0).U32(216).U32(0).U32(text).Text(std::string(text, static_cast<char>('a' + k)));
    }
    Bytes bytes = w.Get();
    ASSERT_EQ(offsets[1], second);
    // Half the files end within the second record's first 20 bytes.
    if (c % 2 == 1) {
      bytes.resize(second + static_cast<std::uint32_t>(c % 21));
      ++cut;
    } else {
      ++whole;
    }
    WriteFile(file, bytes);
    const std::string plain = Transcript(offsets.front(), offsets, true);
    EXPECT_EQ(Transcript(offsets.front(), offsets, false), plain);
    // A whole file reads every record of the chain.
    if (c % 2 == 0) {
      EXPECT_NE(plain.find("end: \n"), std::string::npos) << plain;
      EXPECT_EQ(plain.find("none, "), std::string::npos) << plain;
    }
  }
  EXPECT_EQ(cut, 120);
  EXPECT_EQ(whole, 120);
}

TEST_F(RecordReadWaysTest, RecordsChangedBetweenReadsComeBackTheSameBothWays) {
  CDataRecordTemplate six{kMixedType};
  six.AddField(CField<CNumberField<std::uint32_t>, 10, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<std::int32_t>, 11, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<std::uint16_t>, 12, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<std::int16_t>, 13, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<std::uint8_t>, 14, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<bool>, 15, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<double>, 16, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<float>, 17, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<std::int64_t>, 18, 265, kWaysVersion>());
  six.AddField(CField<CMemoField, 19, 265, kWaysVersion>());
  six.AddField(CField<CDateTimeField, 20, 265, kWaysVersion>());
  // Fields the files never store: reset to the template's value by every read.
  six.AddField(CField<CMemoField, 30, 265, kWaysVersion>());
  six.AddField(CField<CNumberField<std::int32_t>, 31, 265, kWaysVersion>());
  // Every read of the chain and of each record, the record changed before
  // each; the changes drawn the same for both ways.
  auto transcript = [&](const HandMadeRecordFile& made, std::uint32_t seed, bool plain) {
    kvn::records::SetPlainRecordReadsForTesting(plain);
    std::mt19937 random(seed);
    CDataPool pool(nullptr, {&six});
    std::ostringstream out;
    if (pool.Open(file.c_str(), "", kWaysVersion, CDataPool::kRead) != 0) return std::string("not opened");
    int n = 0;
    // The pool's one record object of the type, also as a failed read
    // leaves it.
    CDataRecord* object = nullptr;
    for (CDataRecord* r = pool.ReadAt(made.records.front()); r && n < 1000; r = pool.ReadNext(), ++n) {
      out << DescribeMixedRecord(*r) << '\n';
      DisturbMixedRecord(*r, random);
      object = r;
    }
    out << "end: " << pool.LastError() << '\n';
    for (const std::uint32_t at : made.records) {
      CDataRecord* r = pool.ReadAt(at);
      out << at << ": " << (r ? DescribeMixedRecord(*r) : "none, " + pool.LastError()) << '\n';
      if (r) object = r;
      if (!r && object) out << "left: " << DescribeMixedRecord(*object, false) << '\n';
      if (object) DisturbMixedRecord(*object, random);
    }
    kvn::records::SetPlainRecordReadsForTesting(false);
    return out.str();
  };
  std::mt19937 random(20261219);
  int failedReads = 0, readWhole = 0;
  for (int c = 0; c < 300; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    HandMadeRecordFile made = MakeHandMadeRecordFile(random, kMixedShape, c);
    DamageHandMadeRecordFile(random, made, c, RecordDamage::kRecordLinkedBack);
    WriteFile(file, made.bytes);
    const std::uint32_t seed = random();
    const std::string plain = transcript(made, seed, true);
    EXPECT_EQ(transcript(made, seed, false), plain);
    failedReads += plain.find("none, ") != std::string::npos;
    readWhole += plain.find("none, ") == std::string::npos;
  }
  EXPECT_GT(failedReads, 60);
  EXPECT_GT(readWhole, 60);
}

}  // namespace
