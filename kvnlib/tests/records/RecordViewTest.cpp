// Records read where they lie in the stream's buffer (a view) give what
// the record object's read gives: the same values (the template's for
// fields not stored), stored fields, links and reserved words, and damaged
// records fail with the same reason. Hand-made files of varied layouts
// (field orders, texts across the stream's blocks, texts with zero bytes or
// not UTF-8, records without fields, date-times of both stored forms and
// any stated size) are read with views and the plain way, whole and after
// damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/records/CDataPool.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/records/RecordView.h"
#include "kvnlib/tests/records/HandMadeRecordFiles.h"
#include "kvnlib/tests/records/RecordTestUtil.h"

using namespace kvntest;

namespace {

constexpr std::uint32_t kViewVersion = 408;
constexpr std::uint16_t kViewType = 7;

// The fields of the records: an id, the value's stated size and the bytes
// it occupies (a text's are its length).
const HandMadeRecordShape kViewShape{
    kViewVersion,
    kViewType,
    {{9, 4, 4, false}, {216, 0, 0, true}, {301, 2, 2, false}, {303, 4, 4, false}, {310, 0, 0, true},
     {320, 1, 1, false}, {330, 8, 8, false}},
    80,
    10,
    15,
    [](std::mt19937& random, const HandMadeField& f, int testCase) {
      auto pick = [&](std::uint32_t n) { return DrawBelow(random, n); };
      std::string text;
      if (!f.text) return text;
      const std::uint32_t length = pick(4) == 0 ? pick(testCase % 7 == 0 ? 9000 : 300) : pick(12);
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
      return text;
    }};

// The records of the date-time table: two date-times (the second stating a
// size other than its value's), a number and a text, in files of the
// version that stores the value's two trailing bytes and of one before it.
constexpr std::uint16_t kDatedType = 9;
HandMadeRecordShape DatedShape(std::uint32_t version) {
  const std::uint32_t stored = CDateTimeField::StoredBytes(version);
  HandMadeRecordShape shape = kViewShape;
  shape.version = version;
  shape.type = kDatedType;
  shape.fields = {{181, 38, stored, false}, {9, 4, 4, false}, {182, 7, stored, false}, {660, 0, 0, true}};
  return shape;
}

// A date-time's stored bytes, as hex.
std::string DateTimeHex(const CFuzzyDateTime& value) {
  unsigned char bytes[CDateTimeField::kStatedSize];
  CDateTimeField(value).Encode(bytes, CDateTimeField::kPaddedVersion - 1);
  return HexBytes(bytes, sizeof bytes);
}

// A field's value as text, from the record object.
std::string ObjectValue(const CFieldData* v) {
  std::ostringstream out;
  if (const auto* n = dynamic_cast<const CNumberField<std::uint32_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<std::int16_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<std::int32_t>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<bool>*>(v)) out << n->m_value;
  if (const auto* n = dynamic_cast<const CNumberField<double>*>(v)) out << n->m_value;
  if (const auto* t = dynamic_cast<const CMemoField*>(v)) out << '"' << t->m_text << '"';
  if (const auto* d = dynamic_cast<const CDateTimeField*>(v)) out << DateTimeHex(d->m_value);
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
  if (view.Holds<CDateTimeField>(k)) {
    CFuzzyDateTime value;
    view.DateTimeOr(static_cast<std::int32_t>(k), value);
    out << DateTimeHex(value);
  }
  return out.str();
}

class RecordViewTest : public ::testing::Test {
 protected:
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path file = std::filesystem::path(scratch_.path()) / "view.kvn";
  CDataRecordTemplate seven{kViewType};
  CDataRecordTemplate dated{kDatedType};
  int viewed = 0;

  RecordViewTest() {
    seven.AddField(CField<CNumberField<std::uint32_t>, 9, 265, kViewVersion>());
    seven.AddField(CField<CMemoField, 216, 265, kViewVersion>());
    seven.AddField(CField<CNumberField<std::int16_t>, 301, 265, kViewVersion>());
    seven.AddField(CField<CNumberField<std::int32_t>, 303, 265, kViewVersion>());
    seven.AddField(CField<CMemoField, 310, 265, kViewVersion>());
    seven.AddField(CField<CNumberField<bool>, 320, 265, kViewVersion>());
    seven.AddField(CField<CNumberField<double>, 330, 265, kViewVersion>());
    dated.AddField(CField<CNumberField<std::uint32_t>, 9, 265, kViewVersion>());
    dated.AddField(CField<CDateTimeField, 181, 265, kViewVersion>());
    dated.AddField(CField<CDateTimeField, 182, 265, kViewVersion>());
    // A field no file of the table stores: the template's value, both ways.
    dated.AddField(CField<CDateTimeField, 190, 265, kViewVersion>());
    dated.AddField(CField<CMemoField, 660, 265, kViewVersion>());
  }
  ~RecordViewTest() override { kvn::records::SetPlainRecordReadsForTesting(false); }

  // The chain from `head`, then the chain from every record offset, read
  // one way: what each record gave and why a walk ended. Records of the
  // template's type.
  std::string Transcript(std::uint32_t head, const std::vector<std::uint32_t>& offsets, bool plain) {
    return Transcript(seven, head, offsets, plain);
  }
  std::string Transcript(const CDataRecordTemplate& layout, std::uint32_t head,
                         const std::vector<std::uint32_t>& offsets, bool plain) {
    const std::uint16_t type = layout.m_type;
    kvn::records::SetPlainRecordReadsForTesting(plain);
    CDataPool pool(nullptr, {&layout});
    kvn::records::RecordView view;
    std::ostringstream out;
    if (pool.Open(file.c_str(), "", kViewVersion, CDataPool::kRead) != 0) return "not opened";
    auto links = [&](const CDataRecord& r) {
      out << r.m_ownOffset << ' ' << r.m_prevLink << ' ' << r.m_nextLink << ' ' << r.m_reserved << ';';
    };
    auto fromView = [&](const CDataRecord& r, const kvn::records::RecordView& v) {
      ++viewed;
      links(r);
      for (std::size_t k = 0; k < layout.m_fields.size(); ++k)
        out << layout.m_fields[k].m_id << ':' << v.Stored(k) << '=' << ViewValue(v, k) << ';';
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
          at, type, view,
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
  int damagedCases = 0, failedWalks = 0;
  const char* const reasons[] = {"links back", "outside the file", "is cut short", "was expected",
                                 "ends before its field", "already passed"};
  std::vector<int> seen(std::size(reasons));
  for (int c = 0; c < 320; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    HandMadeRecordFile made = MakeHandMadeRecordFile(random, kViewShape, c);
    // Every kind of damage, records linked back to earlier ones too.
    damagedCases += DamageHandMadeRecordFile(random, made, c, RecordDamage::kCount);
    WriteFile(file, made.bytes);
    const std::uint32_t head = made.records.front();
    const int viewedBefore = viewed;
    const std::string plain = Transcript(head, made.records, true);
    // The plain way never hands out a view.
    EXPECT_EQ(viewed, viewedBefore);
    const std::string withViews = Transcript(head, made.records, false);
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

// Date-time values read in place give what the field's own read gives, in
// both stored forms, whatever size their fields state, and a record cut or
// damaged within one fails the same way.
TEST_F(RecordViewTest, DateTimesReadTheSameBothWays) {
  std::mt19937 random(20261217);
  for (const std::uint32_t version : {CDateTimeField::kPaddedVersion, CDateTimeField::kPaddedVersion - 6}) {
    SCOPED_TRACE(version);
    const HandMadeRecordShape shape = DatedShape(version);
    const int viewedBefore = viewed;
    int failedWalks = 0, cutShort = 0;
    for (int c = 0; c < 160; ++c) {
      SCOPED_TRACE("case " + std::to_string(c));
      HandMadeRecordFile made = MakeHandMadeRecordFile(random, shape, c);
      DamageHandMadeRecordFile(random, made, c, RecordDamage::kCount);
      WriteFile(file, made.bytes);
      const std::string plain = Transcript(dated, made.records.front(), made.records, true);
      EXPECT_EQ(Transcript(dated, made.records.front(), made.records, false), plain);
      failedWalks += plain.find("end: the") != std::string::npos;
      cutShort += plain.find("cannot be read") != std::string::npos;
    }
    EXPECT_GT(failedWalks, 30);
    // Some walks ended inside a value.
    EXPECT_GT(cutShort, 0);
    // Most records were read as views.
    EXPECT_GT(viewed - viewedBefore, 1000);
  }
}

// Records whose fields lie in layouts the view reads in a quicker way or
// must refuse: links right behind the field before or further on, into the
// record's own earlier field or the field itself, texts of every length
// about a word's (with a NUL inside, non-ASCII, not UTF-8) and a last field
// ending exactly at the end of the file. Both ways give the same
// transcript; the view reads the last record when the case says it can.
TEST_F(RecordViewTest, LaidOutFieldsReadTheSameBothWays) {
  // A stored value: a number's bytes or a text.
  using Value = std::pair<std::uint32_t, std::string>;
  const std::string u32(4, '\x07'), dbl(8, '\0');
  struct Case {
    const char* name;
    std::vector<Value> fields;
    // Bytes left between the second field and the one before it.
    std::uint32_t gap;
    // The field (by position) that the second field's link points at
    // instead of the third; -1 for none.
    int linkBack;
    // Bytes cut off the end of the file.
    std::uint32_t cut;
    bool viewed;
    // The order the fields lie in (by position; empty: as they are read),
    // and a field whose link is sent right behind itself instead.
    std::vector<std::size_t> place = {};
    int behindItself = -1;
  };
  const Case cases[] = {
      {"right behind", {{9, u32}, {216, "Somewhere"}, {310, "Notes that say why."}, {330, dbl}}, 0, -1, 0, true},
      {"texts of 8 and 16 bytes", {{9, u32}, {216, "Politics"}, {310, "Event number 123"}, {330, dbl}}, 0, -1, 0, true},
      {"texts of 0, 1 and 7 bytes", {{216, ""}, {310, "x"}, {9, u32}, {330, dbl}}, 0, -1, 0, true},
      {"texts of 7 and 15 bytes", {{216, "Science"}, {310, "Chronology here"}, {9, u32}, {330, dbl}}, 0, -1, 0, true},
      {"NUL inside",
       {{9, u32}, {216, std::string("Pol\0tics", 8)}, {310, std::string("Event nu\0ber 12", 15)}, {330, dbl}},
       0,
       -1,
       0,
       true},
      {"NUL last of 8", {{9, u32}, {216, std::string("Politic\0", 8)}, {310, std::string("ab\0", 3)}, {330, dbl}}, 0,
       -1, 0, true},
      {"non-ASCII valid", {{9, u32}, {216, "Zo\xC3\xAB"}, {310, "caf\xC3\xA9 au lait, bien s\xC3\xBBr"}, {330, dbl}}, 0,
       -1, 0, true},
      {"not UTF-8, short", {{9, u32}, {216, "\xE9t\xE9"}, {310, "plain text here"}, {330, dbl}}, 0, -1, 0, false},
      {"not UTF-8 past a word", {{9, u32}, {216, "Politics"}, {310, "plain text her\xE9"}, {330, dbl}}, 0, -1, 0,
       false},
      {"gap behind the field", {{9, u32}, {216, "Somewhere"}, {310, "Notes"}, {330, dbl}}, 5, -1, 0, true},
      {"link to its own earlier field", {{9, u32}, {216, "Somewhere"}, {310, "Notes"}, {330, dbl}}, 0, 0, 0, false},
      {"link to itself", {{9, u32}, {216, "Somewhere"}, {310, "Notes"}, {330, dbl}}, 0, 1, 0, false},
      {"short text ends the file", {{9, u32}, {330, dbl}, {216, "Somewhere"}, {310, "abc"}}, 0, -1, 0, true},
      {"long text ends the file", {{9, u32}, {330, dbl}, {216, "Somewhere"}, {310, "abcdefghijklmnopq"}}, 0, -1, 0,
       true},
      {"number ends the file", {{9, u32}, {216, "Somewhere"}, {310, "Notes"}, {330, dbl}}, 0, -1, 0, true},
      {"file cut in the last value", {{9, u32}, {216, "Somewhere"}, {310, "Notes"}, {330, dbl}}, 0, -1, 1, false},
      {"file cut in the last header", {{9, u32}, {216, "Somewhere"}, {310, "Notes"}, {330, dbl}}, 0, -1, 12, false},
      // The second field lies after the third: links forward past a field,
      // back, and forward again to the bytes behind another field.
      {"placed out of order", {{9, u32}, {216, "Somewhere"}, {310, "Notes"}, {330, dbl}}, 0, -1, 0, true, {0, 2, 1, 3}},
      // The third field's link points right behind it, at the second, read
      // before.
      {"right behind, into a field read before", {{9, u32}, {216, "Somewhere"}, {310, "Notes"}, {330, dbl}}, 0, -1, 0,
       false, {0, 2, 1, 3}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three records of the case's fields; the first two, of plain texts and
    // laid right behind each other, teach the order, the third is laid and
    // holds what the case says.
    ByteWriter w;
    w.Id("T").U32(kViewVersion).U32(0).U32(0);
    std::vector<std::uint32_t> records;
    for (int r = 0; r < 3; ++r) {
      const bool laid = r == 2;
      const std::uint32_t at = static_cast<std::uint32_t>(w.Size());
      std::vector<Value> fields = c.fields;
      for (Value& f : fields)
        if (!laid && (f.first == 216 || f.first == 310)) f.second = "Teach";
      std::uint32_t size = 20;
      for (const Value& f : fields) size += 20 + static_cast<std::uint32_t>(f.second.size());
      w.U32(records.empty() ? 0 : records.back()).U32(0).U32(r).U32(size).U16(kViewType);
      if (!records.empty()) w.Patch32(records.back() + 4, at);
      records.push_back(at);
      std::vector<std::size_t> place(fields.size());
      for (std::size_t i = 0; i < place.size(); ++i) place[i] = laid && !c.place.empty() ? c.place[i] : i;
      // Where each field lies; the links are set once all lie.
      std::vector<std::uint32_t> heads(fields.size());
      for (const std::size_t i : place) {
        if (laid && i == 1) w.Zeros(c.gap);
        heads[i] = static_cast<std::uint32_t>(w.Size());
        const auto bytes = static_cast<std::uint32_t>(fields[i].second.size());
        w.U32(0).U32(0).U32(fields[i].first).U32(0).U32(bytes).Text(fields[i].second);
      }
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) w.Patch32(heads[i], heads[i - 1]);
        if (i + 1 < fields.size()) w.Patch32(heads[i] + 4, heads[i + 1]);
      }
      if (laid && c.linkBack >= 0) w.Patch32(heads[1] + 4, heads[static_cast<std::size_t>(c.linkBack)]);
      if (laid && c.behindItself >= 0) {
        const auto k = static_cast<std::size_t>(c.behindItself);
        w.Patch32(heads[k] + 4, heads[k] + 20 + static_cast<std::uint32_t>(fields[k].second.size()));
      }
    }
    Bytes bytes = w.Get();
    bytes.resize(bytes.size() - c.cut);
    WriteFile(file, bytes);
    const std::string plain = Transcript(records.front(), {}, true);
    const int viewedBefore = viewed;
    EXPECT_EQ(Transcript(records.front(), {}, false), plain);
    // The second record is the first the view can read (the first teaches
    // the order); the third as the case says.
    EXPECT_EQ(viewed - viewedBefore, c.viewed ? 2 : 1) << plain;
    const bool whole = c.viewed || std::string_view(c.name).starts_with("not UTF-8");
    EXPECT_EQ(plain.find("end: the") == std::string::npos, whole) << plain;
  }
}

// The positions a reader asks for are the template's, -1 for a field it
// lacks or before any record gave the view a template; asking for other
// fields between answers each set for its own.
TEST_F(RecordViewTest, PositionsAreTheTemplatesOwn) {
  std::mt19937 random(20261218);
  const HandMadeRecordFile made = MakeHandMadeRecordFile(random, kViewShape, 1);
  WriteFile(file, made.bytes);
  CDataPool pool(nullptr, {&seven});
  ASSERT_EQ(pool.Open(file.c_str(), "", kViewVersion, CDataPool::kRead), 0);
  kvn::records::RecordView view;
  const std::uint32_t ids[] = {330, 9, 999, 216};
  for (std::size_t k = 0; k < std::size(ids); ++k) EXPECT_EQ(view.Positions(ids)[k], -1) << ids[k];
  int records = 0;
  pool.ForEachInChainViewed(
      made.records.front(), kViewType, view,
      [&](const CDataRecord&, const kvn::records::RecordView&) { return ++records < 0; },
      [&](CDataRecord&) { return ++records < 0; });
  ASSERT_EQ(records, 1);
  ASSERT_NE(view.Layout(), nullptr);
  const std::int32_t expected[] = {6, 0, -1, 1};
  for (int round = 0; round < 2; ++round) {
    const std::int32_t* at = view.Positions(ids);
    for (std::size_t k = 0; k < std::size(ids); ++k) {
      EXPECT_EQ(at[k], expected[k]) << ids[k];
      EXPECT_EQ(at[k], view.Layout()->FindField(ids[k])) << ids[k];
    }
    const std::uint32_t others[] = {303, 310};
    EXPECT_EQ(view.Positions(others)[0], 3);
    EXPECT_EQ(view.Positions(others)[1], 4);
  }
}

}  // namespace
