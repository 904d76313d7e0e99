/*
 * Checks how an event's fields turn into text and back through EventStringProxy, which addresses
 * each field by number. The fixture builds a list with two charts and one event, and the tests
 * write with fromString, then read back through the proxy, the event or the chart. The date and
 * time templates are static, shared by every proxy, so the fixture resets them before and after
 * each test to keep one test's format out of the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "EventFixture.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/EventStringProxy.h"

namespace {

class FieldText : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    cKVNobjectDisableJournal quiet;
    list_.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1);
    list_.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
    cEVENT e(&list_.Schema());
    list_.Insert(e, -1);
    EventStringProxy::set_date_format("");
    EventStringProxy::set_time_format("");
  }
  void TearDown() override {
    EventStringProxy::set_date_format("");
    EventStringProxy::set_time_format("");
    EventTest::TearDown();
  }
  cEVENT& Event() { return list_[0]; }
  // Index 1 is the second chart added in SetUp, so the order of those two Add calls matters here.
  CReportEngine& Chart() { return *list_.Charts()[1].GetActiveChart(); }

  EVENT_ARRAY list_{10, 10};
};

TEST_F(FieldText, TextsAreTrimmedOfSpacesAndCleanedOfTabs) {
  EventStringProxy proxy(&Event(), &Chart());
  ASSERT_TRUE(proxy.fromString(4, "Flood\tplain"));
  EXPECT_EQ(Event().Get(4), "Flood plain");
  ASSERT_TRUE(proxy.fromString(5, " Paris "));
  EXPECT_EQ(proxy.toString(5, false), "Paris");
  // Stored directly, past fromString, which would have turned the tab into a space.
  Event().Fields().SetValue(7, "  Source\t");
  EXPECT_EQ(proxy.toString(7, false), "Source\t");  // only spaces are trimmed

  EventStringProxy none;
  EXPECT_EQ(none.toString(4, false), "");
  EXPECT_FALSE(none.fromString(4, "x"));
  EXPECT_EQ(none.event(), nullptr);
}

struct ShownCase {
  const char* text;
  bool shown;
};

class ShownText : public FieldText, public ::testing::WithParamInterface<ShownCase> {};

// The "shown on chart" flag as text follows the model's one rule: shown
// unless the trimmed text is empty or "0".
TEST_P(ShownText, FollowsTheModelsRule) {
  EventStringProxy proxy(&Event(), &Chart());
  // Starts from the opposite state, so the check below passes only if fromString really changes
  // the flag.
  Chart().SetUseable(Event(), GetParam().shown ? EV_NOT_USEABLE : EV_IS_USEABLE);
  ASSERT_TRUE(proxy.fromString(8, GetParam().text));
  EXPECT_EQ(Chart().GetUseable(Event()) == EV_IS_USEABLE, GetParam().shown);
  EXPECT_EQ(proxy.toString(8, false), GetParam().shown ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownText,
                         ::testing::Values(ShownCase{"1", true}, ShownCase{"1x", true}, ShownCase{"yes", true},
                                           ShownCase{" 0 ", false}, ShownCase{"", false}, ShownCase{"0", false},
                                           ShownCase{"\t0", false}));  // tabs are cleaned first

TEST_F(FieldText, WithoutAChartTheShownFlagHasNoText) {
  EventStringProxy proxy(&Event(), nullptr);
  EXPECT_EQ(proxy.toString(8, false), "");
  EXPECT_FALSE(proxy.fromString(8, "1"));
}

TEST_F(FieldText, DatesUseTheSharedTemplates) {
  EventStringProxy proxy(&Event(), &Chart());
  ASSERT_TRUE(proxy.fromString(14, "5 Mar 1905"));
  // Set after the date was stored and the proxy made: the template is looked up when the text is
  // produced.
  EventStringProxy::set_date_format("%Y");
  EXPECT_EQ(EventStringProxy().date_format(), "%Y");
  EXPECT_EQ(proxy.toString(0, false), "1905");
  EventStringProxy::set_date_format("");
  EXPECT_EQ(EventStringProxy::date_format(), GetDllDateFormat());
  EXPECT_FALSE(proxy.fromString(15, "not a date"));

  Event().set_start_date(CFuzzyDateTime(CFuzzyDate::PresentValue), true);
  EXPECT_EQ(proxy.toString(0, true), "TODAY");
  EXPECT_NE(proxy.toString(0, false), "TODAY");
}

TEST_F(FieldText, ListsOfIdsAndTexts) {
  EventStringProxy proxy(&Event(), &Chart());
  ARRAY<int> ids;
  ARRAY<std::string> texts;
  ids.Insert(4, -1);
  ids.Insert(5, -1);
  texts.Insert(std::string("Flood"), -1);
  // Two ids against one text: the unequal lengths are refused before the first pair is applied, so
  // field 4 stays empty.
  EXPECT_FALSE(proxy.fromString(ids, texts));
  EXPECT_EQ(Event().Get(4), "");
  // The ids become 4 and 0, paired with "Flood" and "not a date"; only the second pair fails.
  ids.Remove(1);
  ids.Insert(0, -1);
  texts.Insert(std::string("not a date"), -1);
  EXPECT_FALSE(proxy.fromString(ids, texts));
  EXPECT_EQ(Event().Get(4), "Flood");  // applied although another pair failed
  ARRAY<int> noIds;
  ARRAY<std::string> noTexts;
  EXPECT_TRUE(proxy.fromString(noIds, noTexts));
  ARRAY<std::string> out;
  // The old entry must go: two ids give exactly two texts, not three.
  out.Insert(std::string("stale"), -1);
  ASSERT_TRUE(proxy.toString(ids, out, false));
  ASSERT_EQ(out.Length(), 2);
  EXPECT_EQ(out[0], "Flood");
}

}  // namespace
