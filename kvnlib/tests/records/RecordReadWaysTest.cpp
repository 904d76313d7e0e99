// Records are read the same way whether their fields are taken from the
// stream's buffer in place or item by item through the stream: the same
// records come back, with the same values, links, positions and flags, and
// damaged ones fail with the same reason. Hand-made files of varied
// layouts (field orders, long texts across the stream's blocks, records
// without fields) are read both ways, whole and after damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

}  // namespace
