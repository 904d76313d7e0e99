// Sorting events by one field with each event's value taken once gives
// exactly the order of a stable sort comparing the events themselves, for
// text fields, id fields, dates and the other properties, both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ChartFixture.h"
#include "kvnlib/charts/EventFieldOrder.h"

namespace {

class EventFieldOrder : public ChartTest {
 protected:
  // Events whose fields repeat, differ only in case, are empty, read as
  // numbers or only start like one, so that ties and every branch of the
  // comparison occur.
  void VariedDocument() {
    const char* texts[] = {"alpha", "Alpha", "", "beta", "10", "9", "007", "-3", " 42", "12abc",
                           "abc",   "ABC",   "abd", "z", "", "Zeta", "100", "x y", "1e3", "0"};
    const int n = static_cast<int>(sizeof texts / sizeof texts[0]);
    for (int i = 0; i < 60; ++i) {
      const CFuzzyDateTime start = Date(2000 + i % 7, 1 + i % 12, 1 + (i * 5) % 28);
      const CFuzzyDateTime end = i % 4 == 0 ? CFuzzyDateTime() : Date(2000 + i % 7 + i % 3, 1 + (i * 7) % 12, 1 + i % 28);
      cEVENT& e = Add(texts[i % n], start, end, texts[(i * 3) % n]);
      cKVNobjectDisableJournal quiet;
      e.Set(6, texts[(i * 7) % n]);
      e.Set(5, texts[(i * 11) % n]);
      e.Set(19, texts[(i * 13) % n]);
      e.Set(7, i % 5 == 0 ? "" : std::to_string((i * 37) % 23).c_str());
    }
  }
};

TEST_F(EventFieldOrder, MatchesTheComparisonOfWholeEvents) {
  VariedDocument();
  std::vector<const cEVENT*> all;
  for (int i = 0; i < list_.Length(); ++i) all.push_back(&list_[i]);
  ASSERT_EQ(all.size(), 60u);
  const int ids[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 9, 12, 13, 14, 15, 16, 18, 19, 250};
  std::mt19937 shuffle(23);
  int cases = 0, reordered = 0;
  for (int round = 0; round < 8; ++round) {
    std::vector<const cEVENT*> input = all;
    std::shuffle(input.begin(), input.end(), shuffle);
    // Some rounds sort only the first half of the list and a few more.
    if (round % 3 == 2) input.resize(input.size() / 2 + static_cast<std::size_t>(round));
    for (int id : ids) {
      for (bool descending : {false, true}) {
        std::vector<const cEVENT*> plain = input;
        std::stable_sort(plain.begin(), plain.end(), [&](const cEVENT* a, const cEVENT* b) {
          const int c = a->Compare(*b, id, 0);
          return descending ? c > 0 : c < 0;
        });
        std::vector<const cEVENT*> keyed = input;
        kvn::charts::StableSortByEventField(keyed, id, descending, [](const cEVENT* e) { return e; });
        EXPECT_EQ(keyed, plain) << "field " << id << (descending ? " descending" : " ascending") << ", round "
                                << round;
        ++cases;
        if (keyed != input) ++reordered;
      }
    }
  }
  EXPECT_EQ(cases, 8 * 18 * 2);
  // The cases sort for real: most of them change the shuffled order.
  EXPECT_GT(reordered, cases / 2);
}

TEST_F(EventFieldOrder, KeysCompareAsTheEventsDo) {
  VariedDocument();
  // Every pair of events, for a text field, an id field and a field of
  // numbers kept as text.
  ASSERT_TRUE(list_[0].Fields().IsId(19));
  ASSERT_FALSE(list_[0].Fields().IsId(7));
  for (int id : {4, 6, 7, 9, 19}) {
    ASSERT_TRUE(kvn::charts::IsTextFieldOrder(id));
    for (int i = 0; i < list_.Length(); ++i)
      for (int j = 0; j < list_.Length(); ++j) {
        const int plain = list_[i].Compare(list_[j], id, 0);
        const int keyed = kvn::charts::CompareEventFieldKeys(kvn::charts::MakeEventFieldKey(list_[i], id),
                                                             kvn::charts::MakeEventFieldKey(list_[j], id));
        ASSERT_EQ(keyed, (plain > 0) - (plain < 0)) << "field " << id << ", events " << i << " and " << j;
      }
  }
  for (int id : {-1, 0, 1, 2, 3, 13, 14, 15, 16, 18}) EXPECT_FALSE(kvn::charts::IsTextFieldOrder(id)) << id;
}

}  // namespace
