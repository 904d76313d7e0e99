// Values found by their remembered positions in a record object are those
// the record finds by id: over varied record types, record objects taking
// turns, ids the type lacks, values of other classes or none, and fields
// added to or taken from the object between uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kvnlib/datafile/RecordPositions.h"
#include "kvnlib/records/CDateTimeField.h"
#include "kvnlib/records/CMemoField.h"
#include "kvnlib/records/CNumberField.h"

namespace {

// A template of `count` fields with ids drawn from 1 to 60, each of one of
// four classes.
std::unique_ptr<CDataRecordTemplate> PositionsTemplate(std::mt19937& random, std::uint16_t type, int count) {
  auto made = std::make_unique<CDataRecordTemplate>(type);
  for (int f = 0; f < count; ++f) {
    const std::uint32_t id = 1 + random() % 60;
    switch (random() % 4) {
      case 0: made->AddField(__CField(0, 408, id, CNumberField<std::uint32_t>(id))); break;
      case 1: made->AddField(__CField(0, 408, id, CNumberField<std::int32_t>(-static_cast<int>(id)))); break;
      case 2: made->AddField(__CField(0, 408, id, CMemoField(std::to_string(id)))); break;
      default: made->AddField(__CField(0, 408, id, CDateTimeField())); break;
    }
  }
  return made;
}

template <class V>
void ExpectSameValue(kvn::datafile::RecordPositions<6>& positions, const CDataRecord& record, std::size_t slot,
                     std::uint32_t id) {
  EXPECT_EQ(positions.Get<V>(record, slot, id), record.GetValue<V>(id)) << "slot " << slot << " id " << id;
}

TEST(RecordPositions, AnswerAsTheRecordFindingEachFieldById) {
  std::mt19937 random(20261218);
  int found = 0, absent = 0, changed = 0;
  for (int c = 0; c < 300; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    // Two or three record objects of varied types, used in turns.
    std::vector<std::unique_ptr<CDataRecordTemplate>> templates;
    std::vector<std::unique_ptr<CDataRecord>> records;
    const int kinds = 2 + c % 2;
    for (int t = 0; t < kinds; ++t) {
      templates.push_back(PositionsTemplate(random, static_cast<std::uint16_t>(1 + t), 1 + static_cast<int>(random() % 20)));
      records.push_back(std::make_unique<CDataRecord>(*templates.back()));
    }
    // Each slot names one id throughout, as a reader's call sites do.
    std::uint32_t ids[6];
    for (std::uint32_t& id : ids) id = 1 + random() % 62;
    kvn::datafile::RecordPositions<6> positions;
    for (int use = 0; use < 40; ++use) {
      CDataRecord& record = *records[(use / (1 + c % 5)) % records.size()];
      std::vector<__CField>& fields = record.m_work.m_fields;
      // Now and then the object's fields change: one taken away, one added
      // in its place by id, or a value of another class or none.
      if (random() % 9 == 0 && !fields.empty()) {
        ++changed;
        const std::size_t k = random() % fields.size();
        switch (random() % 4) {
          case 0: fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(k)); break;
          case 1: {
            const std::uint32_t id = 61 + random() % 3;
            if (record.m_work.FindField(id) < 0) {
              const auto at = std::find_if(fields.begin(), fields.end(), [&](const __CField& f) { return f.m_id > id; });
              fields.insert(at, __CField(0, 408, id, CNumberField<std::uint32_t>(id)));
            }
            break;
          }
          case 2: fields[k].m_value = std::make_unique<CMemoField>("another class"); break;
          default: fields[k].m_value.reset(); break;
        }
      }
      for (std::size_t slot = 0; slot < 6; ++slot) {
        const std::uint32_t id = ids[slot];
        ExpectSameValue<CNumberField<std::uint32_t>>(positions, record, slot, id);
        ExpectSameValue<CNumberField<std::int32_t>>(positions, record, slot, id);
        ExpectSameValue<CMemoField>(positions, record, slot, id);
        ExpectSameValue<CDateTimeField>(positions, record, slot, id);
        EXPECT_EQ(positions.Value(record, slot, id), record.GetFieldValue(id));
        (record.GetFieldValue(id) ? found : absent) += 1;
      }
    }
  }
  EXPECT_GT(found, 5000);
  EXPECT_GT(absent, 5000);
  EXPECT_GT(changed, 500);
}

}  // namespace
