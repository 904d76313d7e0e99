// A field value keeps short texts in itself and longer ones in a block of
// their own; either way it must hold exactly the text a string would, through
// copies, moves, hand-overs and assignments from its own text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kvnlib/model/CEventRecord.h"
#include "kvnlib/model/CEventRecordDesc.h"

namespace {

// Texts of every length around the point where a text leaves the value,
// long ones, texts with a NUL inside, and multi-byte characters.
std::vector<std::string> StorageTexts() {
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 40; ++n) texts.push_back(std::string(n, static_cast<char>('a' + n % 26)));
  for (std::size_t n : {63u, 64u, 65u, 255u, 256u, 1000u, 4097u}) texts.push_back(std::string(n, 'x'));
  texts.push_back(std::string("ab\0cd", 5));
  texts.push_back(std::string("\0", 1));
  texts.push_back(std::string("1234567\0 and after", 18));
  texts.push_back("\xC3\x89" "conomie");
  texts.push_back("\xE2\x82\xAC 12");
  std::mt19937 random(17);
  while (texts.size() < 300) {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = static_cast<char>(random() % 256);
    texts.push_back(text);
  }
  return texts;
}

void ExpectHolds(const CEventFieldValue& value, std::uint32_t id, const std::string& text) {
  EXPECT_EQ(value.Uid(), id);
  EXPECT_EQ(std::string(value.Value()), text);
  EXPECT_EQ(value.Empty(), text.empty());
  // The C form ends after the whole text.
  EXPECT_EQ(value.CStr()[text.size()], '\0');
  EXPECT_EQ(std::string(value.CStr(), text.size()), text);
}

TEST(FieldValueStorage, HoldsWhatAStringHolds) {
  const std::vector<std::string> texts = StorageTexts();
  ASSERT_GE(texts.size(), 300u);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& text = texts[i];
    const std::string& other = texts[(i * 7 + 3) % texts.size()];
    CEventFieldValue value(5, text);
    ExpectHolds(value, 5, text);

    CEventFieldValue copy(value);
    ExpectHolds(copy, 5, text);
    ExpectHolds(value, 5, text);

    CEventFieldValue assigned(9, other);
    assigned = value;
    ExpectHolds(assigned, 5, text);

    CEventFieldValue moved(std::move(copy));
    ExpectHolds(moved, 5, text);
    ExpectHolds(copy, 5, "");

    CEventFieldValue moveAssigned(11, other);
    moveAssigned = std::move(moved);
    ExpectHolds(moveAssigned, 5, text);
    ExpectHolds(moved, 5, "");

    // From its own text: whole, its tail and its head.
    CEventFieldValue self(3, text);
    self.Assign(self.Value());
    ExpectHolds(self, 3, text);
    self.Assign(self.Value().substr(text.size() / 2));
    ExpectHolds(self, 3, text.substr(text.size() / 2));
    self.Assign(text);
    self.Assign(self.Value().substr(0, text.size() / 3));
    ExpectHolds(self, 3, text.substr(0, text.size() / 3));
    const CEventFieldValue& alias = self;
    self = alias;
    ExpectHolds(self, 3, text.substr(0, text.size() / 3));

    CEventFieldValue taker(4, other);
    taker.TakeText(value);
    ExpectHolds(taker, 4, text);
    ExpectHolds(value, 5, "");
    taker.Assign(other);
    ExpectHolds(taker, 4, other);
    taker.Clear();
    ExpectHolds(taker, 4, "");
  }
}

// Values shifted through a vector (grown, erased from the front, inserted
// in the middle) change places between addresses of both alignments: each
// keeps its text as a vector of strings does.
TEST(FieldValueStorage, ValuesMovedInAVectorKeepTheirTexts) {
  const std::vector<std::string> texts = StorageTexts();
  std::vector<CEventFieldValue> values;
  std::vector<std::string> model;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    values.emplace_back(static_cast<std::uint32_t>(i), texts[i]);
    model.push_back(texts[i]);
  }
  for (int round = 0; round < 3; ++round) {
    values.erase(values.begin());
    model.erase(model.begin());
    values.emplace(values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), 7, texts[64]);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(model.size() / 2), texts[64]);
    values.shrink_to_fit();
    ASSERT_EQ(values.size(), model.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(std::string(values[i].Value()), model[i]);
      EXPECT_EQ(values[i].CStr()[model[i].size()], '\0');
    }
  }
}

// A record given the same steps as a map of strings holds the same texts.
TEST(FieldValueStorage, RecordFollowsAMapOfStrings) {
  const std::vector<std::string> texts = StorageTexts();
  CEventRecordDesc schema;
  schema.Add(CEventFieldDesc("Cost", 256));
  schema.Add(CEventFieldDesc("Owner", 257));
  schema.Add(CEventFieldDesc("Place", 300));
  CEventRecord record(&schema);
  CEventRecord second(&schema);
  std::map<std::uint32_t, std::string> model, secondModel;
  std::vector<std::uint32_t> ids;
  for (const CEventFieldValue& value : record) {
    ids.push_back(value.Uid());
    model[value.Uid()] = "";
    secondModel[value.Uid()] = "";
  }
  ASSERT_GE(ids.size(), 3u);
  std::mt19937 random(29);
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    const std::uint32_t id = ids[random() % ids.size()];
    const std::string& text = texts[random() % texts.size()];
    switch (random() % 6) {
      case 0:
        ASSERT_TRUE(record.SetValue(id, std::string_view(text)));
        model[id] = text;
        break;
      case 1:
        // Through the C form: up to the first NUL.
        ASSERT_TRUE(record.SetValue(id, text.c_str()));
        model[id] = std::string(text.c_str());
        break;
      case 2: {
        // Another field's text of the same record.
        const std::uint32_t from = ids[random() % ids.size()];
        ASSERT_TRUE(record.SetValue(id, record.GetValue(from)));
        model[id] = std::string(model[from].c_str());
        break;
      }
      case 3:
        second = record;
        secondModel = model;
        break;
      case 4:
        second.SetValue(id, std::string(text));
        secondModel[id] = text;
        record.TakeValues(second);
        model.swap(secondModel);
        break;
      default:
        if (random() % 8 == 0) {
          record.Clear();
          for (auto& [key, held] : model) held.clear();
        }
        break;
    }
    ASSERT_EQ(record.Count(), model.size());
    for (const CEventFieldValue& value : record) {
      EXPECT_EQ(std::string(value.Value()), model[value.Uid()]);
      EXPECT_EQ(record.IsEmpty(value.Uid()), model[value.Uid()].empty());
    }
    for (const CEventFieldValue& value : second) EXPECT_EQ(std::string(value.Value()), secondModel[value.Uid()]);
  }
}

// Values set in order (as a read sets them) end as the same values set one
// by one by id, whatever the order: ascending, descending, shuffled, with
// repeats, ids the record lacks, and fields added and erased in between
// (which move the values the last position pointed at).
TEST(FieldValueStorage, ValuesSetInOrderEqualValuesSetById) {
  const std::vector<std::string> texts = StorageTexts();
  std::mt19937 random(31);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    CEventRecordDesc schema;
    for (std::uint32_t id : {256u, 257u, 300u, 301u, 420u}) schema.Add(CEventFieldDesc("", id));
    CEventRecord inOrder(&schema), byId(&schema);
    std::vector<std::uint32_t> ids;
    for (const CEventFieldValue& value : inOrder) ids.push_back(value.Uid());
    // Ids around and between the record's own.
    for (std::uint32_t id : {0u, 1u, 255u, 299u, 419u, 421u, 100000u}) ids.push_back(id);
    switch (round % 4) {
      case 0:
        std::sort(ids.begin(), ids.end());
        break;
      case 1:
        std::sort(ids.rbegin(), ids.rend());
        break;
      default:
        std::shuffle(ids.begin(), ids.end(), random);
        break;
    }
    std::size_t next = 0;
    for (int step = 0; step < 60; ++step) {
      const std::uint32_t id = round % 4 < 2 ? ids[static_cast<std::size_t>(step) % ids.size()]
                                             : ids[random() % ids.size()];
      const std::string& text = texts[random() % texts.size()];
      if (step % 17 == 16) {
        // The schema changes under the record: values shift.
        const std::uint32_t field = 258 + static_cast<std::uint32_t>(random() % 40);
        if (auto it = schema.Find(field); it != schema.End())
          schema.Erase(it);
        else
          schema.Add(CEventFieldDesc("", field));
      }
      const bool found = byId.SetValue(id, std::string_view(text));
      ASSERT_EQ(inOrder.SetValueInOrder(id, text, next), found) << id;
      ASSERT_LE(next, inOrder.Count());
      if (found) {
        ASSERT_GT(next, 0u);
        EXPECT_EQ((inOrder.begin() + static_cast<std::ptrdiff_t>(next - 1))->Uid(), id);
      }
      ASSERT_EQ(inOrder.Count(), byId.Count());
      for (auto a = inOrder.begin(), b = byId.begin(); a != inOrder.end(); ++a, ++b) {
        EXPECT_EQ(a->Uid(), b->Uid());
        EXPECT_EQ(a->Value(), b->Value());
      }
    }
  }
}

}  // namespace
