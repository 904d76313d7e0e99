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
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

constexpr std::uint32_t kWaysVersion = 408;
constexpr std::uint16_t kWaysType = 5;

// The fields of the records: an id, the value's stated size and the bytes
// the value occupies.
struct WaysField {
  std::uint32_t id;
  std::uint32_t stated;
  std::uint32_t stored;
};
const WaysField kWaysFields[] = {{9, 4, 4}, {216, 0, 0}, {300, 115, 115}, {301, 2, 2}, {302, 38, 40}, {303, 4, 4}};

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
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  int damagedCases = 0, failedReads = 0;
  // How often each kind of reason came up.
  const char* const reasons[] = {"links back", "outside the file", "is cut short", "was expected",
                                 "ends before its field", "cannot be read"};
  std::vector<int> seen(std::size(reasons));
  for (int c = 0; c < 300; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    ByteWriter w;
    w.Id("T").U32(kWaysVersion).U32(0).U32(0);
    // The order the file stores its fields in, and which it leaves out.
    std::vector<WaysField> order(std::begin(kWaysFields), std::end(kWaysFields));
    std::shuffle(order.begin(), order.end(), random);
    order.resize(1 + pick(static_cast<std::uint32_t>(order.size())));
    std::vector<std::uint32_t> offsets, fieldOffsets;
    const int records = 1 + static_cast<int>(pick(c % 10 == 0 ? 60 : 8));
    for (int k = 0; k < records; ++k) {
      const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
      const bool empty = pick(12) == 0;
      std::vector<std::string> texts;
      std::uint32_t size = 20;
      for (const WaysField& f : order) {
        const std::uint32_t length = pick(4) == 0 ? pick(c % 7 == 0 ? 9000 : 300) : pick(8);
        texts.push_back(std::string(length, static_cast<char>('a' + pick(26))));
        if (!empty) size += 20 + (f.id == 216 ? length : f.stated);
      }
      w.U32(offsets.empty() ? 0 : offsets.back()).U32(0).U32(pick(3)).U32(size).U16(kWaysType);
      if (!offsets.empty()) w.Patch32(offsets.back() + 4, at);
      offsets.push_back(at);
      for (std::size_t i = 0; !empty && i < order.size(); ++i) {
        const WaysField& f = order[i];
        const std::uint32_t here = static_cast<std::uint32_t>(w.Size());
        const std::uint32_t bytes = f.id == 216 ? static_cast<std::uint32_t>(texts[i].size()) : f.stored;
        const bool last = i + 1 == order.size();
        fieldOffsets.push_back(here);
        w.U32(i ? fieldOffsets[fieldOffsets.size() - 2] : 0)
            .U32(last ? 0 : here + 20 + bytes)
            .U32(f.id)
            .U32(pick(5))
            .U32(f.id == 216 ? bytes : f.stated);
        if (f.id == 216) {
          w.Text(texts[i]);
        } else {
          for (std::uint32_t b = 0; b < bytes; ++b) w.U8(static_cast<std::uint8_t>(pick(3) == 0 ? pick(256) : 0));
        }
      }
    }
    Bytes bytes = w.Get();
    // Most cases are damaged: bytes overwritten in the records, links sent
    // elsewhere, the file cut short.
    if (c % 4 != 0 && bytes.size() > 60) {
      ++damagedCases;
      const int kind = static_cast<int>(pick(5));
      const int count = 1 + static_cast<int>(pick(4));
      for (int d = 0; d < count; ++d) {
        if (kind == 0) {
          bytes[44 + pick(static_cast<std::uint32_t>(bytes.size() - 44))] = static_cast<unsigned char>(pick(256));
        } else if (kind == 1 && !fieldOffsets.empty()) {
          const std::uint32_t at = fieldOffsets[pick(static_cast<std::uint32_t>(fieldOffsets.size()))] + 4 * pick(5);
          const std::uint32_t targets[] = {0, 4, fieldOffsets[pick(static_cast<std::uint32_t>(fieldOffsets.size()))],
                                           static_cast<std::uint32_t>(bytes.size()) - pick(30), 0xFFFFFFFFu,
                                           pick(static_cast<std::uint32_t>(bytes.size()))};
          const std::uint32_t value = targets[pick(6)];
          for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
        } else if (kind == 2 && bytes.size() > 46) {
          bytes.resize(bytes.size() - 1 - pick(static_cast<std::uint32_t>(bytes.size() - 46)));
        } else if (kind == 4 && !fieldOffsets.empty()) {
          // A field linked back to itself or to the field before it.
          const std::uint32_t j = pick(static_cast<std::uint32_t>(fieldOffsets.size()));
          const std::uint32_t to = fieldOffsets[j > 0 && pick(2) ? j - 1 : j];
          for (int i = 0; i < 4; ++i) bytes[fieldOffsets[j] + 4 + i] = static_cast<unsigned char>(to >> (8 * i));
        } else if (kind == 3) {
          // A record's size word or type.
          const std::uint32_t at = offsets[pick(static_cast<std::uint32_t>(offsets.size()))] + 12 + pick(6);
          if (at < bytes.size()) bytes[at] = static_cast<unsigned char>(pick(256));
        }
      }
    }
    WriteFile(file, bytes);
    const std::uint32_t head = offsets.front();
    const std::string plain = Transcript(head, offsets, true);
    const std::string inPlace = Transcript(head, offsets, false);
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
