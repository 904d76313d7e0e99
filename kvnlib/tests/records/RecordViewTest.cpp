// Records read where they lie in the stream's buffer (a view) give what
// the record object's read gives: the same values (the template's for
// fields not stored), stored fields, links and reserved words, and damaged
// records fail with the same reason. Hand-made files of varied layouts
// (field orders, texts across the stream's blocks, texts with zero bytes or
// not UTF-8, records without fields) are read with views and the plain
// way, whole and after damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/records/RecordView.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

constexpr std::uint32_t kViewVersion = 408;
constexpr std::uint16_t kViewType = 7;

// The fields of the records: an id, the value's stated size (0 for a text,
// whose size is its length) and the bytes a number occupies.
struct ViewTestField {
  std::uint32_t id;
  std::uint32_t bytes;
};
const ViewTestField kViewFields[] = {{9, 4}, {216, 0}, {301, 2}, {303, 4}, {310, 0}, {320, 1}, {330, 8}};

// A field's value as text, from the record object.
std::string ObjectValue(const CFieldData* v) {
  std::ostringstream out;
  if (const auto* n = dynamic_cast<const CNumberField<std::uint32_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<std::int16_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<std::int32_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<bool>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<double>*>(v)) out << n->m_value;
  if (const auto* t = dynamic_cast<const CMemoField*>(v)) out << '"' << t->m_text << '"';
  return out.str();
}

// The same, from a view.
std::string ViewValue(const kvn::records::RecordView& view, std::size_t k) {
  std::ostringstream out;
  if (view.Holds<CNumberField<std::uint32_t>>(k)) out << view.Number<std::uint32_t>(k);
  if (view.Holds<CNumberField<std::int16_t>>(k)) out << view.Number<std::int16_t>(k);
  if (view.Holds<CNumberField<std::int32_t>>(k)) out << view.Number<std::int32_t>(k);
  if (view.Holds<CNumberField<bool>>(k)) out << view.Number<bool>(k);
  if (view.Holds<CNumberField<double>>(k)) out << view.Number<double>(k);
  if (view.Holds<CMemoField>(k)) out << '"' << view.Text(k) << '"';
  return out.str();
}

class RecordViewTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path file = std::filesystem::path(scratch_.path()) / "view.kvn";
  CDataRecordTemplate seven{kViewType};
  int viewed = 0;

  RecordViewTest() {
    seven.AddField(CField<CNumberField<std::uint32_t>, 9, 265, kViewVersion>());
    seven.AddField(CField<CMemoField, 216, 265, kViewVersion>());
    seven.AddField(CField<CNumberField<std::int16_t>, 301, 265, kViewVersion>());
    seven.AddField(CField<CNumberField<std::int32_t>, 303, 265, kViewVersion>());
    seven.AddField(CField<CMemoField, 310, 265, kViewVersion>());
    seven.AddField(CField<CNumberField<bool>, 320, 265, kViewVersion>());
    seven.AddField(CField<CNumberField<double>, 330, 265, kViewVersion>());
  }
  ~RecordViewTest() override { kvn::records::SetPlainRecordReadsForTesting(false); }

  // The chain from `head`, then the chain from every record offset, read
  // one way: what each record gave and why a walk ended.
  std::string Transcript(std::uint32_t head, const std::vector<std::uint32_t>& offsets, bool plain) {
    kvn::records::SetPlainRecordReadsForTesting(plain);
    CDataPool pool(nullptr, {&seven});
    kvn::records::RecordView view;
    std::ostringstream out;
    if (pool.Open(file.c_str(), "", kViewVersion, CDataPool::kRead) != 0) return "not opened";
    auto links = [&](const CDataRecord& r) {
      out << r.m_ownOffset << ' ' << r.m_prevLink << ' ' << r.m_nextLink << ' ' << r.m_reserved << ';';
    };
    auto fromView = [&](const CDataRecord& r, const kvn::records::RecordView& v) {
      ++viewed;
      links(r);
      for (std::size_t k = 0; k < seven.m_fields.size(); ++k)
        out << seven.m_fields[k].m_id << ':' << v.Stored(k) << '=' << ViewValue(v, k) << ';';
      out << '\n';
      return true;
    };
    auto fromObject = [&](CDataRecord& r) {
      links(r);
      for (const __CField& f : r.m_work.m_fields)
        out << f.m_id << ':' << r.IsFieldStored(f.m_id) << '=' << ObjectValue(f.GetValue()) << ';';
      out << '\n';
      return true;
    };
    auto walk = [&](std::uint32_t at) {
      int n = 0;
      pool.ForEachInChainViewed(
          at, kViewType, view,
          [&](const CDataRecord& r, const kvn::records::RecordView& v) {
            fromView(r, v);
            return ++n < 1000;
          },
          [&](CDataRecord& r) {
            fromObject(r);
            return ++n < 1000;
          });
      out << "end: " << pool.LastError() << '\n';
    };
    walk(head);
    for (std::uint32_t at : offsets) walk(at);
    kvn::records::SetPlainRecordReadsForTesting(false);
    return out.str();
  }
};

TEST_F(RecordViewTest, ViewsAndRecordObjectsGiveTheSameRecordsAndReasons) {
  std::mt19937 random(20261219);
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  int damagedCases = 0, failedWalks = 0;
  const char* const reasons[] = {"links back", "outside the file", "is cut short", "was expected",
                                 "ends before its field", "already passed"};
  std::vector<int> seen(std::size(reasons));
  for (int c = 0; c < 320; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    ByteWriter w;
    w.Id("T").U32(kViewVersion).U32(0).U32(0);
    std::vector<ViewTestField> order(std::begin(kViewFields), std::end(kViewFields));
    std::shuffle(order.begin(), order.end(), random);
    order.resize(1 + pick(static_cast<std::uint32_t>(order.size())));
    std::vector<std::uint32_t> offsets, fieldOffsets;
    const int records = 1 + static_cast<int>(pick(c % 10 == 0 ? 80 : 10));
    for (int k = 0; k < records; ++k) {
      const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
      const bool empty = pick(15) == 0;
      std::vector<std::string> texts;
      std::uint32_t size = 20;
      for (const ViewTestField& f : order) {
        std::string text;
        if (f.bytes == 0) {
          const std::uint32_t length = pick(4) == 0 ? pick(c % 7 == 0 ? 9000 : 300) : pick(12);
          for (std::uint32_t i = 0; i < length; ++i) {
            const std::uint32_t kind = pick(40);
            // Mostly letters; now and then a zero byte, a byte that is not
            // UTF-8 on its own, or a whole two-byte sequence.
            if (kind == 0)
              text += '\0';
            else if (kind == 1)
              text += static_cast<char>(0xE9);
            else if (kind == 2)
              text += "\xC3\xA9";
            else
              text += static_cast<char>('a' + pick(26));
          }
        }
        texts.push_back(text);
        if (!empty) size += 20 + (f.bytes == 0 ? static_cast<std::uint32_t>(text.size()) : f.bytes);
      }
      w.U32(offsets.empty() ? 0 : offsets.back()).U32(0).U32(pick(3)).U32(size).U16(kViewType);
      if (!offsets.empty()) w.Patch32(offsets.back() + 4, at);
      offsets.push_back(at);
      for (std::size_t i = 0; !empty && i < order.size(); ++i) {
        const ViewTestField& f = order[i];
        const std::uint32_t here = static_cast<std::uint32_t>(w.Size());
        const std::uint32_t bytes = f.bytes == 0 ? static_cast<std::uint32_t>(texts[i].size()) : f.bytes;
        const bool last = i + 1 == order.size();
        fieldOffsets.push_back(here);
        w.U32(i ? fieldOffsets[fieldOffsets.size() - 2] : 0)
            .U32(last ? 0 : here + 20 + bytes)
            .U32(f.id)
            .U32(pick(5))
            .U32(bytes);
        if (f.bytes == 0) {
          w.Text(texts[i]);
        } else {
          for (std::uint32_t b = 0; b < bytes; ++b) w.U8(static_cast<std::uint8_t>(pick(3) == 0 ? pick(256) : 0));
        }
      }
    }
    Bytes bytes = w.Get();
    if (c % 4 != 0 && bytes.size() > 60) {
      ++damagedCases;
      const int kind = static_cast<int>(pick(6));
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
        } else if (kind == 5 && offsets.size() > 1) {
          // A record linked back to one before it.
          const std::uint32_t j = 1 + pick(static_cast<std::uint32_t>(offsets.size() - 1));
          const std::uint32_t to = offsets[pick(j)];
          for (int i = 0; i < 4; ++i) bytes[offsets[j] + 4 + i] = static_cast<unsigned char>(to >> (8 * i));
        }
      }
    }
    WriteFile(file, bytes);
    const std::uint32_t head = offsets.front();
    const int viewedBefore = viewed;
    const std::string plain = Transcript(head, offsets, true);
    // The plain way never hands out a view.
    EXPECT_EQ(viewed, viewedBefore);
    const std::string withViews = Transcript(head, offsets, false);
    EXPECT_EQ(withViews, plain);
    if (plain.find("end: the") != std::string::npos) ++failedWalks;
    for (std::size_t r = 0; r < std::size(reasons); ++r) seen[r] += plain.find(reasons[r]) != std::string::npos;
  }
  for (std::size_t r = 0; r < std::size(reasons); ++r) EXPECT_GT(seen[r], 0) << reasons[r];
  EXPECT_GT(damagedCases, 150);
  EXPECT_GT(failedWalks, 60);
  // Most records were read as views.
  EXPECT_GT(viewed, 3000);
}

}  // namespace
