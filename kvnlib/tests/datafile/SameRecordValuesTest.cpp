// Two records read from one file hold the same look when every field the
// file's version stores has the same value in both, the fields named to be
// passed over aside. The comparison looks for those names only among the
// fields that differ; a table of a few hundred varied pairs (changed
// values, ids, orders, value classes, missing values, fields outside the
// version, several lists of names to pass over) gives the same answer as
// the field-by-field rule that checks the names first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kvnlib/datafile/SharedLooks.h"
#include "kvnlib/records/CDataRecordTemplate.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"

namespace {

// The rule as first written: a field is passed over when the version does
// not store it or its id is named, before its value is looked at.
bool SameValuesNamesFirst(const CDataRecord& a, const CDataRecord& b, std::uint32_t version,
                          std::initializer_list<std::uint32_t> except) {
  const std::vector<__CField>& fa = a.m_work.m_fields;
  const std::vector<__CField>& fb = b.m_work.m_fields;
  if (fa.size() != fb.size() || a.m_work.m_order != b.m_work.m_order) return false;
  for (std::size_t i = 0; i < fa.size(); ++i) {
    const __CField& x = fa[i];
    if (!x.IsStoredIn(version) || std::find(except.begin(), except.end(), x.m_id) != except.end()) continue;
    const CFieldData* vx = x.GetValue();
    const CFieldData* vy = fb[i].GetValue();
    if (x.m_id != fb[i].m_id || (vx != vy && (!vx || !vy || !vx->SameValue(*vy)))) return false;
  }
  return true;
}

// A template of four to nine fields: numbers of two classes, texts, a
// field without a value, each stored from some version on (a few retired).
CDataRecordTemplate SameValuesTemplate(std::mt19937& random) {
  CDataRecordTemplate tmpl(7);
  const int count = 4 + static_cast<int>(random() % 6);
  for (int k = 0; k < count; ++k) {
    const std::uint32_t id = 260 + static_cast<std::uint32_t>(k) * 2 + (k > 3 ? 1 : 0);
    const std::uint32_t first = random() % 4 == 0 ? 400 : 300;
    const std::uint32_t last = random() % 5 == 0 ? 350 : 999;
    switch (random() % 4) {
      case 0: tmpl.AddField(__CField(first, last, id, CNumberField<std::int32_t>())); break;
      case 1: tmpl.AddField(__CField(first, last, id, CNumberField<std::uint32_t>())); break;
      case 2: tmpl.AddField(__CField(first, last, id, CMemoField(""))); break;
      default: tmpl.AddField(__CField(first, last, id)); break;
    }
  }
  return tmpl;
}

// Gives the field a value picked from a few, so that two records often
// agree on it.
void SameValuesFill(__CField& field, std::mt19937& random) {
  CFieldData* value = field.GetValue();
  if (auto* n = dynamic_cast<CNumberField<std::int32_t>*>(value)) n->m_value = static_cast<std::int32_t>(random() % 3) - 1;
  if (auto* n = dynamic_cast<CNumberField<std::uint32_t>*>(value)) n->m_value = random() % 3;
  if (auto* t = dynamic_cast<CMemoField*>(value)) t->m_text = std::string(random() % 3, 'x');
}

// One change to the second record of a pair, by kind.
void SameValuesChange(CDataRecord& r, int kind, std::mt19937& random) {
  std::vector<__CField>& fields = r.m_work.m_fields;
  __CField& field = fields[random() % fields.size()];
  switch (kind) {
    case 0: break;                                      // equal
    case 1: SameValuesFill(field, random); break;       // another value, maybe
    case 2: field.m_id += 1; break;                     // another id
    case 3: field.m_value.reset(); break;               // no value
    case 4: field.m_value = std::make_unique<CNumberField<std::uint16_t>>(); break;  // another class
    case 5: std::reverse(r.m_work.m_order.begin(), r.m_work.m_order.end()); break;     // another order
    case 6: r.m_work.m_order.pop_back(); break;
    default: fields.pop_back(); break;                  // fewer fields
  }
}

TEST(SameRecordValuesTest, PassingOverNamedFieldsAmongDifferencesGivesTheSameAnswers) {
  std::mt19937 random(1723);
  const std::vector<std::vector<std::uint32_t>> names = {{}, {260}, {262, 264}, {267, 268}, {261, 260, 999}};
  const std::uint32_t versions[] = {320, 360, 420};
  int same = 0, differ = 0, cases = 0;
  for (int pair = 0; pair < 400; ++pair) {
    const CDataRecordTemplate tmpl = SameValuesTemplate(random);
    CDataRecord a(tmpl);
    for (std::size_t k = 0; k < a.m_work.m_fields.size(); ++k) a.m_work.m_order.push_back(static_cast<std::int32_t>(k));
    for (__CField& field : a.m_work.m_fields) SameValuesFill(field, random);
    CDataRecord b(a);
    // Most pairs differ in one value at most, as the records of a timeline's
    // looks do; the rest in their layout.
    const int kind = pair % 3 == 0 ? static_cast<int>(random() % 8) : static_cast<int>(random() % 2);
    SameValuesChange(b, kind, random);
    if (pair % 5 == 0) SameValuesChange(b, 1, random);
    for (const std::uint32_t version : versions) {
      for (const std::vector<std::uint32_t>& list : names) {
        if (list.size() == 1) {
          const bool expected = SameValuesNamesFirst(a, b, version, {list[0]});
          EXPECT_EQ(kvn::datafile::SameRecordValues(a, b, version, {list[0]}), expected) << "pair " << pair;
          EXPECT_EQ(kvn::datafile::SameRecordValues(b, a, version, {list[0]}), SameValuesNamesFirst(b, a, version, {list[0]}));
          (expected ? same : differ) += 1;
        } else if (list.size() == 2) {
          const bool expected = SameValuesNamesFirst(a, b, version, {list[0], list[1]});
          EXPECT_EQ(kvn::datafile::SameRecordValues(a, b, version, {list[0], list[1]}), expected) << "pair " << pair;
          EXPECT_EQ(kvn::datafile::SameRecordValues(b, a, version, {list[0], list[1]}),
                    SameValuesNamesFirst(b, a, version, {list[0], list[1]}));
          (expected ? same : differ) += 1;
        } else if (list.size() == 3) {
          const bool expected = SameValuesNamesFirst(a, b, version, {list[0], list[1], list[2]});
          EXPECT_EQ(kvn::datafile::SameRecordValues(a, b, version, {list[0], list[1], list[2]}), expected)
              << "pair " << pair;
          (expected ? same : differ) += 1;
        } else {
          const bool expected = SameValuesNamesFirst(a, b, version, {});
          EXPECT_EQ(kvn::datafile::SameRecordValues(a, b, version), expected) << "pair " << pair;
          EXPECT_EQ(kvn::datafile::SameRecordValues(b, a, version), SameValuesNamesFirst(b, a, version, {}));
          (expected ? same : differ) += 1;
        }
        ++cases;
      }
    }
  }
  // The table holds both answers in number, named fields that differ among them.
  EXPECT_EQ(cases, 400 * 3 * 5);
  EXPECT_GT(same, 1000);
  EXPECT_GT(differ, 1000);
}

TEST(SameRecordValuesTest, ANamedFieldThatDiffersIsPassedOverAndAnUnnamedOneIsNot) {
  CDataRecordTemplate tmpl(7);
  tmpl.AddField(__CField(300, 999, 267, CNumberField<std::uint32_t>()));
  tmpl.AddField(__CField(300, 999, 270, CMemoField("")));
  CDataRecord a(tmpl);
  a.m_work.m_order = {0, 1};
  CDataRecord b(a);
  static_cast<CNumberField<std::uint32_t>*>(b.m_work.m_fields[0].GetValue())->m_value = 5;
  EXPECT_FALSE(kvn::datafile::SameRecordValues(a, b, 400));
  EXPECT_TRUE(kvn::datafile::SameRecordValues(a, b, 400, {267, 268}));
  static_cast<CMemoField*>(b.m_work.m_fields[1].GetValue())->m_text = "other";
  EXPECT_FALSE(kvn::datafile::SameRecordValues(a, b, 400, {267, 268}));
  // Outside the version's fields nothing is compared.
  EXPECT_TRUE(kvn::datafile::SameRecordValues(a, b, 200));
}

}  // namespace
