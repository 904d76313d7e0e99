/*
 * Checks what the user gets after typing dates, times or durations: the message box shown, the
 * value returned and the time fields enabled. Message boxes are recorded in one shared list
 * instead of being waited on, and the tests read their text, caption and type from it. The list
 * has to be emptied between checks, by the fixture around a test or by the helper that reads a
 * single message.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "DateTestSupport.h"
#include "kvnlib/foundation/DateEntryChecks.h"
#include "platform/win/MessageBoxService.h"

namespace {

class DateEntryChecks : public DateTest {
 protected:
  // The base runs first here and last in TearDown; emptying the list at both ends keeps a message
  // left by a failed check out of other tests.
  void SetUp() override {
    DateTest::SetUp();
    kvn::ClearRecordedMessages();
  }
  void TearDown() override {
    kvn::ClearRecordedMessages();
    DateTest::TearDown();
  }
  // The one message shown since the last check.
  std::string Shown() {
    const auto& messages = kvn::RecordedMessages();
    // An ASSERT cannot stand in a function that returns a value, so with no message the test goes
    // on with an empty text.
    EXPECT_EQ(messages.size(), 1u);
    std::string text = messages.empty() ? std::string() : messages.back().text;
    kvn::ClearRecordedMessages();
    return text;
  }
};

class FakeDialog final : public DateEntryDialog {
 public:
  std::map<int, std::string> texts;
  std::map<int, bool> enabled;
  std::string GetControlText(int id) const override {
    // An id without a text reads as empty; operator[] would insert an entry, which a const method
    // cannot do.
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
};

TEST_F(DateEntryChecks, NothingToCheckShowsNothing) {
  EXPECT_EQ(VerifyDatesTimes("", "", true), 0u);
  EXPECT_EQ(VerifyDatesTimes("12 Mar 1865 10:00", "13 Mar 1865", true), 0u);
  EXPECT_EQ(ShowDateErrorDialog(DATE_OK), 0u);
  EXPECT_TRUE(kvn::RecordedMessages().empty());
}

TEST_F(DateEntryChecks, EachProblemShowsItsMessage) {
  EXPECT_EQ(VerifyDatesTimes("foo", "", true), static_cast<unsigned>(IDOK));
  EXPECT_EQ(Shown(), GetDateEntryMessage(IDS_INVALID_DATE_TIME));
  VerifyDatesTimes("   ", "", true);  // parses to nothing
  EXPECT_EQ(Shown(), GetDateEntryMessage(IDS_INVALID_DATE_TIME));
  VerifyDatesTimes("1866", "1865", true);
  EXPECT_EQ(Shown(), "End Date cannot be before Start Date.");
  VerifyDatesTimes("12 Mar 1865 14:00", "12 Mar 1865 10:00", true);
  EXPECT_EQ(Shown(), "End Time cannot be before Start Time when the End Date and Start Date are the same.");
  ShowDateErrorDialog(DATE_END_TIME_INVALID);
  EXPECT_EQ(Shown(), "You must enter a valid time. Example 7:23 pm or 19:23");
  ShowDateErrorDialog(DATE_END_MISSING);
  EXPECT_EQ(Shown(), GetDateEntryMessage(IDS_INVALID_DATE_TIME));
  EXPECT_EQ(VerifyDatesTimes("1866", "1865", false), 0u);  // order not checked
  EXPECT_TRUE(kvn::RecordedMessages().empty());
}

TEST_F(DateEntryChecks, BoxesCarryTheCaptionAndButtons) {
  SetDateEntryCaption("Timeline");
  ShowDateErrorDialog(DATE_START_INVALID);
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  EXPECT_EQ(kvn::RecordedMessages()[0].caption, "Timeline");
  EXPECT_EQ(kvn::RecordedMessages()[0].type, MB_OKCANCEL | MB_ICONINFORMATION);
  EXPECT_NE(GetDateEntryMessage(IDS_INVALID_DATE_TIME).find("\n    01/23/15 \n"), std::string::npos);
  // The caption stays set between calls, so it is changed again before other tests run.
  SetDateEntryCaption("kvn");
}

TEST_F(DateEntryChecks, Durations) {
  EXPECT_EQ(VerifyDuration("3 days", DTU_DAYS), 0u);
  EXPECT_EQ(VerifyDuration("10 yrs", DTU_NONE), 0u);
  EXPECT_TRUE(kvn::RecordedMessages().empty());
  EXPECT_EQ(VerifyDuration("3 fortnights", DTU_DAYS), static_cast<unsigned>(IDOK));
  ASSERT_EQ(kvn::RecordedMessages().size(), 1u);
  // The type has to be read before Shown, which empties the list.
  EXPECT_EQ(kvn::RecordedMessages()[0].type & 0x4000u, 0x4000u);  // with a Help button
  EXPECT_EQ(Shown(), GetDateEntryMessage(IDS_INVALID_DURATION));
  // Neither the text nor the argument names a unit, whereas "10 yrs" passes with DTU_NONE because
  // it brings its own.
  VerifyDuration("5", DTU_NONE);
  EXPECT_EQ(Shown(), GetDateEntryMessage(IDS_INVALID_DURATION));
}

TEST_F(DateEntryChecks, TimeFieldsFollowCompleteDates) {
  FakeDialog dialog;
  dialog.texts = {{1, "12 Mar 1865"}, {2, "Mar 1865"}};
  EXPECT_TRUE(CanEnableTime(dialog, 1));
  EXPECT_FALSE(CanEnableTime(dialog, 2));
  EXPECT_FALSE(CanEnableTime(dialog, 99));
  // Dates 1 and 2 govern times 3 and 4: the complete date enables 3, the missing day keeps 4
  // disabled.
  EnableTime(dialog, 1, 2, 3, 4);
  EXPECT_TRUE(dialog.enabled[3]);
  EXPECT_FALSE(dialog.enabled[4]);
  // Day, month and year are all present, but April has 30 days, so the time field is disabled
  // again.
  dialog.texts[1] = "31 Apr 1865";
  EnableTime(dialog, 1, 2, 3, 4);
  EXPECT_FALSE(dialog.enabled[3]);
}

TEST_F(DateEntryChecks, WindowTextIsCutToItsLimit) {
  EXPECT_TRUE(WindowContainsValidDate("12 Mar 1865"));
  EXPECT_FALSE(WindowContainsValidDate("31 Apr 1865"));
  // The word junk starts after 11 + 300 = 311 characters, past the limit, so just the date and
  // blanks count.
  EXPECT_TRUE(WindowContainsValidDate("12 Mar 1865" + std::string(300, ' ') + "junk"));
  EXPECT_FALSE(WindowContainsValidDate("12 Mar 1865 junk"));
}

}  // namespace
