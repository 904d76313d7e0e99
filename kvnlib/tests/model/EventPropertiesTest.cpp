#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "EventFixture.h"

namespace {

using EventProperties = EventTest;

TEST_F(EventProperties, DatesAndDurationAsText) {
  cEVENT e(&schema_);
  ASSERT_TRUE(e.Set(14, " 12 Mar 1865 "));
  EXPECT_EQ(e.Get(0), "12 Mar 1865");
  EXPECT_FALSE(e.IsEmpty(14));
  EXPECT_TRUE(e.IsEmpty(15));
  EXPECT_TRUE(e.IsEmpty(16));
  EXPECT_EQ(e.Get(16), "");
  ASSERT_TRUE(e.Set(16, "3"));  // a bare number counts in the entered precision
  EXPECT_EQ(e.Get(16), "3 days");
  EXPECT_EQ(e.Get(2), "14 Mar 1865");
  EXPECT_FALSE(e.Set(15, "no date at all"));
}

// A start typed as historians write years: grouped digits are one year; a
// year 0 is refused like any text that is no date (the start is cleared and
// the setter and the entry check say so), never read as the current year.
TEST_F(EventProperties, StartTextsWithGroupedYearsAndYearZero) {
  struct Case {
    const char* text;
    bool accepted;
    std::int64_t year;  // of the start afterwards, 0 when empty
    int month;
  } cases[] = {
      {"10,000 BC", true, -10000, 0}, {"4,540,000,000 BC", true, -4540000000, 0}, {"1,865", true, 1865, 0},
      {"-100", true, -100, 0},        {"Oct 12, 1865", true, 1865, 10},           {"12 Mar 0000", false, 0, 0},
      {"0000 BC", false, 0, 0},       {"Mar 0", false, 0, 0},
  };
  for (const Case& c : cases) {
    cEVENT e(&schema_);
    ASSERT_TRUE(e.Set(14, "5 May 1700"));
    EXPECT_EQ(e.Set(14, c.text), c.accepted) << c.text;
    EXPECT_EQ(e.user_start_date().GetLow().year, c.year) << c.text;
    EXPECT_EQ(e.user_start_date().GetLow().month, c.month) << c.text;
    EXPECT_EQ(e.IsEmpty(14), !c.accepted) << c.text;
    EXPECT_EQ(ValidateDateTimeTexts(c.text, nullptr, false, false), c.accepted ? DATE_OK : DATE_START_INVALID)
        << c.text;
  }
  cEVENT e(&schema_);
  ASSERT_TRUE(e.Set(14, "10,000 BC"));
  EXPECT_EQ(e.Get(0), "10000 BC");
}

TEST_F(EventProperties, SettingATimePropertyReplacesTheWholeStart) {
  cEVENT e(&schema_);
  e.Set(14, "12 Mar 1865 10:30");
  ASSERT_TRUE(e.Set(1, "1 Jan 1900"));
  EXPECT_EQ(e.user_start_date().GetLow(), BIGDATE(1900, 1, 1));
  EXPECT_TRUE(e.user_start_date().GetLowTime().IsEmpty());
}

TEST_F(EventProperties, ThePresentShowsAsTodayUnlessAskedForTheDate) {
  cEVENT e(&schema_);
  ASSERT_TRUE(e.Set(14, "today"));
  EXPECT_EQ(e.Get(0), "TODAY");
  EXPECT_EQ(e.Get(0, 2), "15 Jun 2024");
}

TEST_F(EventProperties, ShownFlagFollowsOneRule) {
  // Shown unless the trimmed text is empty or "0"; any other text, a word
  // included, shows the event.
  cEVENT e(&schema_);
  e.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  const std::pair<const char*, bool> cases[] = {{"1", true},    {" 0 ", false}, {"", false},  {"yes", true},
                                                {"1x", true},   {"0", false},   {"   ", false}, {"2", true}};
  for (const auto& [text, shown] : cases) {
    EXPECT_TRUE(e.Set(8, text));
    EXPECT_EQ(e.IsUseable(0), shown) << "'" << text << "'";
    EXPECT_EQ(e.Get(8), shown ? "1" : "0");
    EXPECT_EQ(cEVENT::ShownFromText(text), shown);
  }
}

TEST_F(EventProperties, FieldValuesAreTrimmedAndTabsBecomeSpaces) {
  cEVENT e(&schema_);
  ASSERT_TRUE(e.Set(4, "\tFlood\tplain  "));
  EXPECT_EQ(e.Get(4), "Flood plain");
  EXPECT_TRUE(e.Set(300, "no such field"));  // other ids are field values
  EXPECT_EQ(e.Get(300), "");
  EXPECT_FALSE(e.IsEmpty());
}

TEST_F(EventProperties, BufferFormReportsTheSizeItNeeds) {
  cEVENT e(&schema_);
  e.Set(5, "Paris");
  char small[3] = {'x', 'y', 'z'};
  EXPECT_EQ(e.Get(5, small, sizeof small), 6u);
  EXPECT_EQ(small[0], 'x');
  char big[16];
  EXPECT_EQ(e.Get(5, big, sizeof big), 0u);
  EXPECT_STREQ(big, "Paris");
  EXPECT_EQ(e.Get(6, big, sizeof big), 0u);
}

TEST_F(EventProperties, CompareOrdersByPropertyKind) {
  cEVENT a(&schema_), b(&schema_);
  EXPECT_EQ(a.Compare(b, 5, 0), 0);  // no value in either
  b.Set(5, "x");
  EXPECT_LT(a.Compare(b, 5, 0), 0);  // missing before present
  a.Set(5, "b");
  b.Set(5, "B");
  EXPECT_EQ(a.Compare(b, 5, 0), 0);  // without case
  a.Set(19, "9");
  b.Set(19, "10");
  EXPECT_LT(a.Compare(b, 19, 0), 0);  // the ID field holds numbers
  int onlyDuration[] = {16};
  EXPECT_EQ(a.Compare(b, onlyDuration, 1), 0);
  a.Set(14, "1 Jan 2000");
  b.Set(14, "1 Jan 2000");
  a.Set(15, "2 Jan 2000");
  b.Set(15, "3 Jan 2000");
  EXPECT_LT(a.Compare(b, 14, 0), 0);  // equal starts: the ends decide
  EXPECT_LT(a.Compare(b, 15, 0), 0);
  EXPECT_EQ(a.Compare(b, 4, 2), 0);
}

TEST_F(EventProperties, ChecksumIgnoresTheShownFlag) {
  cEVENT a(&schema_), b(&schema_);
  a.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  b.AddGraphicEventSet(KvnTypes::KVN_RT_TIMELINE, -1);
  a.Set(4, "Same");
  b.Set(4, "Same");
  a.Set(8, "1");
  b.Set(8, "0");
  EXPECT_EQ(a.Checksum(), b.Checksum());
  b.Set(5, "Elsewhere");
  EXPECT_NE(a.Checksum(), b.Checksum());
  cEVENT unbound(nullptr);
  EXPECT_EQ(unbound.Checksum(), 0u);
}

TEST_F(EventProperties, IdNumberReadsTheIdField) {
  cEVENT e(&schema_);
  EXPECT_TRUE(e.HasID());
  e.Set(19, "  -42abc");
  EXPECT_EQ(e.GetID(), -42);
  e.Set(19, "x");
  EXPECT_EQ(e.GetID(), 0);
  cEVENT unbound(nullptr);
  EXPECT_FALSE(unbound.HasID());
  EXPECT_EQ(unbound.GetID(), 0);
}

TEST_F(EventProperties, RowsOfProperties) {
  cEVENT e(&schema_);
  ARRAY<int> ids;
  ARRAY<std::string> values, out;
  for (int id : {4, 5, 15}) ids.Insert(id, -1);
  for (const char* v : {"Title", " Rome ", "bad end"}) values.Insert(std::string(v), -1);
  EXPECT_FALSE(cEVENT::Set(e, ids, values));  // the end did not parse; the rest is set
  cEVENT::Get(e, ids, out);
  ASSERT_EQ(out.Length(), 3);
  EXPECT_EQ(out[0], "Title");
  EXPECT_EQ(out[1], "Rome");
  EXPECT_EQ(out[2], "");
}

}  // namespace

namespace {

// Split texts set at once, as a row's importer gives them: the texts are
// taken over, a duration waits for both ends and is kept only when an end
// is missing, and a date that does not parse is named.
TEST_F(EventProperties, TextsOfARowSetAtOnce) {
  struct Case {
    std::vector<std::string> texts;
    IMPORT_CODE code;
    int failedId;
    const char* start;
    const char* end;
    const char* duration;
  };
  const ARRAY<int> ids = [] {
    ARRAY<int> list;
    for (int id : {16, 4, 14, 15}) list.Insert(id, -1);
    return list;
  }();
  const Case cases[] = {
      {{"", "Treaty", "12 Mar 1865", "14 Mar 1865"}, IMPORT_OK, -1, "12 Mar 1865", "14 Mar 1865", "3 days"},
      // The duration comes first in the row but is applied last.
      {{"5 days", "Siege", "12 Mar 1865", ""}, IMPORT_OK, -1, "12 Mar 1865", "16 Mar 1865", "5 days"},
      {{"5 days", "Siege", "12 Mar 1865", "13 Mar 1865"}, IMPORT_OK, -1, "12 Mar 1865", "13 Mar 1865", "2 days"},
      {{"", "Bad", "12 Mar 1865", "no date"}, IMPORT_BAD_DATE, 15, "12 Mar 1865", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[1]);
    cEVENT e(&schema_);
    std::vector<std::string> texts = c.texts;
    int failed = 0;
    EXPECT_EQ(e.SetTexts(ids, texts, &failed), c.code);
    EXPECT_EQ(failed, c.failedId);
    EXPECT_EQ(e.Get(4), c.texts[1]);
    EXPECT_EQ(e.Get(14), c.start);
    EXPECT_EQ(e.Get(15), c.end);
    EXPECT_EQ(e.Get(16), c.duration);
  }
}

// An event keeps no attachment list until one is wanted: reading, copying
// and journalling an event without attachments makes none; setting an
// empty attachment text makes none either.
TEST_F(EventProperties, AttachmentListsAreMadeOnlyWhenWanted) {
  cEVENT plain(&schema_);
  const cEVENT& view = plain;
  EXPECT_EQ(view.Attachments().Length(), 0);
  EXPECT_TRUE(plain.IsEmpty(KvnTypes::EVENT_PROP_ATTACHMENTS));
  ASSERT_TRUE(plain.Set(KvnTypes::EVENT_PROP_ATTACHMENTS, ""));
  cEVENT copy(plain);
  EXPECT_EQ(copy.AttachmentCount(), 0);

  CAttachment a;
  a.SetPath("/home/user/notes.pdf");
  copy.Attachments().Insert(a, -1);
  EXPECT_EQ(copy.AttachmentCount(), 1);
  plain = copy;
  ASSERT_EQ(plain.AttachmentCount(), 1);
  EXPECT_EQ(plain.Attachments()[0].Path(), "/home/user/notes.pdf");
  EXPECT_EQ(plain.Compare(copy, KvnTypes::EVENT_PROP_ATTACHMENTS, 0), 0);
  copy.DropAttachments();
  EXPECT_EQ(copy.AttachmentCount(), 0);
  EXPECT_NE(plain.Compare(copy, KvnTypes::EVENT_PROP_ATTACHMENTS, 0), 0);
  // Assigning an event without attachments empties the list.
  plain = copy;
  EXPECT_EQ(plain.AttachmentCount(), 0);
}

}  // namespace
