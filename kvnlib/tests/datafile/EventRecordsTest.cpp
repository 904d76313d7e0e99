// The event records: the dates the writer stores, and what the reader
// makes of the records of each version.
#include <gtest/gtest.h>

#include "kvnlib/datafile/EventRecordDates.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/records/RecordReadMode.h"
#include "kvnlib/tests/datafile/ChartComparison.h"
#include "kvnlib/tests/datafile/DocumentFixture.h"
#include "kvnlib/tests/datafile/OldFileBuilder.h"

using namespace kvntest;
using kvn::datafile::EventRecordEndDate;
using kvn::datafile::EventRecordStartDate;

namespace {

// Builds a date-time for the date test. With the default hour of -1 the time part stays unset, so
// a date that carries no time can be told from one at hour 0.
tagBIGDATETIME At(std::int64_t year, int month, int day, int hour = -1) {
  tagBIGDATETIME t(BIGDATE(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)));
  // A time part is held one above its value, so 0 can mean "not given": hour 9 goes in as 10, and
  // the 1s mark the smaller parts as given and zero.
  if (hour >= 0) t.time.Set(hour + 1, 1, 1, 1);
  return t;
}

// Both functions take the user's start and end first, then the interpreted start and end. The
// cases go from full user dates, through equal interpreted dates, to differing interpreted dates
// that must be cut down.
TEST(EventRecordDatesTest, UserDatesOpenEndsAndCutInterpretedDates) {
  // A default date-time has year 0 and no unit set, and stands for a date the user did not give.
  const tagBIGDATETIME none;
  // User dates with a year are stored as they are.
  EXPECT_TRUE(EventRecordStartDate(At(1914, 7, 28), none, At(1914, 7, 28, 0), At(1914, 7, 28, 23)) == At(1914, 7, 28));
  EXPECT_TRUE(EventRecordEndDate(At(1914, 7, 28), At(1918, 11, 11), At(1914, 7, 28), At(1918, 11, 11)) ==
              At(1918, 11, 11));
  // No user dates and equal interpreted dates: the open-end marker with
  // the user start's time; the end is the user end.
  tagBIGDATETIME timeOnly;
  timeOnly.time.SetHour(10);  // 9 o'clock, no minutes or seconds
  // Both interpreted dates are the same moment here. That equality, with no year in either user
  // date, is what leads to the open-end marker.
  const tagBIGDATETIME open = EventRecordStartDate(timeOnly, none, At(2000, 1, 1, 9), At(2000, 1, 1, 9));
  EXPECT_TRUE(open.date == BIGDATE::GetMaxValue());
  // The interpreted time has the same hour but also has its minutes set, to 1. Comparing the whole
  // bits therefore shows that the time came from the user's start and not from the interpreted
  // one.
  EXPECT_EQ(open.time.bits, timeOnly.time.bits);
  EXPECT_TRUE(EventRecordEndDate(timeOnly, none, At(2000, 1, 1, 9), At(2000, 1, 1, 9)) == none);
  // Year 0 on both sides otherwise: the interpreted dates, cut to what the
  // user gave (here only an hour, so minutes and seconds go).
  const tagBIGDATETIME start = EventRecordStartDate(timeOnly, none, At(2000, 1, 1, 9), At(2000, 1, 2, 9));
  EXPECT_TRUE(start.date == BIGDATE(2000, 1, 1));
  // The interpreted start came in with minutes stored as 1, so 0 here proves the cut. The date
  // stays whole although the user gave no more than an hour.
  EXPECT_EQ(start.GetUnitValue(DTU_MINUTES), 0);
  EXPECT_NE(start.GetUnitValue(DTU_HOURS), 0);
  // A user date with no unit at all gives an all-zero date-time.
  EXPECT_TRUE(EventRecordEndDate(timeOnly, none, At(2000, 1, 1, 9), At(2000, 1, 2, 9)) == tagBIGDATETIME());
}

// Gives each test its own folder and one file path in it. Tests either write a Document there or
// build the bytes of an older version with OldFile and pass them to Read.
class EventRecordsTest : public ::testing::Test {
 protected:
  // Must stay declared before dir, and dir before file: members are initialized in the order of
  // their declaration, and each of these paths is built from the one above.
  kvn::test::ScratchFolder scratch_;
  std::filesystem::path dir = scratch_.path();
  std::filesystem::path file = dir / "events.kvn";

  // Writes the built bytes over whatever the test's file held and reads them into d. The result is
  // that of Document::Read, 0 for success, so a test can call this again with another document or
  // another built file.
  int Read(Document& d, const OldFile& f) {
    WriteFile(file, f.Get());
    return d.Read(file.string());
  }
};

TEST_F(EventRecordsTest, EmptyListWritesTheSchemaOnly) {
  Document d;
  d.AddWorkingChart();
  ASSERT_EQ(d.Write(file.string()), 0) << LastError();
  Document r;
  ASSERT_EQ(r.Read(file.string()), 0) << LastError();
  EXPECT_EQ(r.events.Length(), 0);
  EXPECT_TRUE(r.events.Schema() == d.events.Schema());
}

// The event's dates lie five days apart while the stored text says "1 day", so the duration after
// the read tells which of the two the reader used. Versions on both sides of each limit are tried:
// 372 against 398 for the text being in the file, 398 against 399 for it being believed.
TEST_F(EventRecordsTest, DurationsByVersion) {
  struct Case {
    std::uint32_t version;
    std::string memo;
    const char* stored;
    bool storedKept;
  };
  const Case cases[] = {
      {372, "", "1 day", false},  // no duration text before 373
      {398, "", "1 day", false},  // before the common era, the stored text does not lead to the end
      {399, "X,Subversion[3]", "1 day", true},
      {400, "", "1 day", true},
      {398, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    OldFile f(c.version, {21}, c.memo);
    std::vector<StoredField> fields = {DateTimeValue(181, -44, 3, 15, c.version),
                                       DateTimeValue(182, -44, 3, 20, c.version), {97, LE32(1)}};
    // The 372 case names a stored text in the table, but its file never gets one; the duration can
    // then come from nothing but the dates.
    if (c.version >= 373) fields.push_back({660, TextBytes(c.stored)});
    f.Head(21, f.Record(1, fields));
    Document d;
    ASSERT_EQ(Read(d, f), 0) << LastError();
    ASSERT_EQ(d.events.Length(), 1);
    const cEVENT& event = d.events[0];
    EXPECT_TRUE(event.user_start_date().GetLow() == BIGDATE(-44, 3, 15));
    // Works out the expected duration by setting the dates just read on a fresh event, so the test
    // needs no fixed text for what 15 to 20 March of that year formats to.
    cEVENT fromDates(&d.events.Schema());
    fromDates.set_start_date(event.user_start_date(), true);
    fromDates.set_end_date(event.user_end_date(), true);
    EXPECT_EQ(event.duration().Format(true), c.storedKept ? c.stored : fromDates.duration().Format(true));
    // Guards the comparison above, which would also hold if both durations had come out empty.
    EXPECT_FALSE(event.duration().IsZero());
  }
}

// Version 300 stores an event's category as a number and version 369 as a name; both must end up
// as the text of field 9. The record's text fields 1, 2 and 4 become the event's fields 4, 5 and
// 7.
TEST_F(EventRecordsTest, TextsAndCategoriesOfFilesBeforeFieldValues) {
  for (std::uint32_t version : {300u, 369u}) {
    SCOPED_TRACE(version);
    OldFile f(version, {21, 72});
    // The number in an event counts this chain from 0: 0 is the unnamed category and 1 is
    // "Battles". With two categories stored, the 7 used below points at none.
    f.Head(72, f.Chain(10, {{{73, TextBytes("")}}, {{73, TextBytes("Battles")}}}));
    auto event = [&](std::int32_t category, const char* name) {
      std::vector<StoredField> fields = {{1, TextBytes("Hastings")}, {2, TextBytes("England")},
                                         {4, TextBytes("Chronicle")}, DateTimeValue(181, 1066, 10, 14, version),
                                         DateTimeValue(182, 1066, 10, 14, version), {97, LE32(1)}};
      // Each version gets one of the two category fields, so one of the lambda's arguments goes
      // unused in each pass.
      if (version < 369) fields.push_back({74, I32(category)});
      if (version == 369) fields.push_back({610, TextBytes(name)});
      return fields;
    };
    f.Head(21, f.Chain(1, {event(1, "Battles"), event(7, "")}));
    Document d;
    ASSERT_EQ(Read(d, f), 0) << LastError();
    ASSERT_EQ(d.events.Length(), 2);
    EXPECT_EQ(d.events[0].Get(4), "Hastings");
    EXPECT_EQ(d.events[0].Get(5), "England");
    EXPECT_EQ(d.events[0].Get(7), "Chronicle");
    EXPECT_EQ(d.events[0].Get(9), "Battles");
    EXPECT_EQ(d.events[1].Get(9), "") << "a file id that names no category";
    EXPECT_TRUE(d.events.GetCategoryID("Battles").IsValid());
  }
}

TEST_F(EventRecordsTest, PackedDatesBeforeTheCommonEraKeepTheirMonthAndDay) {
  OldFile f(265, {21});
  // The sign applies to the whole packed number: 44 * 10000 + 315 = 440315, stored as -440315.
  // Divided by 10000 it gives year -44 with a remainder of -315, so month 3 and day 15 come out
  // right only if the remainder's sign is dropped.
  const std::int32_t ides = -(44 * 10000 + 3 * 100 + 15);
  ByteWriter start, end;
  start.U32(static_cast<std::uint32_t>(ides)).U32(0);
  end.U32(static_cast<std::uint32_t>(-(44 * 10000 + 3 * 100 + 20))).U32(0);
  f.Head(21, f.Record(1, {{5, start.Get()}, {6, end.Get()}}));
  Document d;
  ASSERT_EQ(Read(d, f), 0) << LastError();
  ASSERT_EQ(d.events.Length(), 1);
  EXPECT_TRUE(d.events[0].user_start_date().GetLow() == BIGDATE(-44, 3, 15));
  EXPECT_TRUE(d.events[0].user_end_date().GetLow() == BIGDATE(-44, 3, 20));
}

TEST_F(EventRecordsTest, StoredSchemaGainsTheBuiltInFieldsItLacks) {
  OldFile f(380, {21, 611});
  // The stored schema names just fields 4 and 300. The read must keep the stored name "Title" for
  // 4, add built-in fields such as 16, and leave 300 as it is.
  f.Head(611, f.Chain(57, {{{612, I32(4)}, {613, TextBytes("Title")}}, {{612, I32(300)}, {613, TextBytes("Ruler")}}}));
  const std::uint32_t values = f.Chain(64, {{{615, I32(4)}, {616, TextBytes("Coronation")}}});
  f.Head(21, f.Record(1, {DateTimeValue(181, 1953, 6, 2, 380), DateTimeValue(182, 1953, 6, 2, 380), {614, LE32(values)}}));
  Document d;
  ASSERT_EQ(Read(d, f), 0) << LastError();
  const CEventRecordDesc& schema = d.events.Schema();
  ASSERT_NE(schema[4u], nullptr);
  EXPECT_STREQ(schema[4u]->Name(), "Title");
  ASSERT_NE(schema[16u], nullptr);
  EXPECT_STREQ(schema[16u]->Name(), "Duration");
  EXPECT_STREQ(schema[300u]->Name(), "Ruler");
  // The next id is kept per class, not per document, so a read has to move it past the highest
  // stored id, here 300. Otherwise a field added later could take an id already in use.
  EXPECT_EQ(CEventFieldDesc::get_NextUid(), 301u);
  EXPECT_EQ(d.events[0].Get(4), "Coronation");
}

// One value whose field the schema lacks does not refuse the file: it is
// kept under a field made for it.
TEST_F(EventRecordsTest, ValueOfAnUnknownFieldIsKeptUnderANewField) {
  OldFile f(408, {21, 611});
  f.Head(611, f.Chain(57, {{{612, I32(4)}, {613, TextBytes("Event")}}}));
  // Three kinds of value in one chain: a field the schema has, an id it lacks, and id 0, which can
  // name no field and must not make the read fail.
  const std::uint32_t values = f.Chain(64, {{{615, I32(4)}, {616, TextBytes("Known")}},
                                            {{615, I32(777)}, {616, TextBytes("kept")}},
                                            {{615, I32(0)}, {616, TextBytes("no field")}}});
  f.Head(21, f.Record(1, {DateTimeValue(181, 2001, 1, 1, 408), DateTimeValue(182, 2001, 1, 1, 408),
                          {614, LE32(values)}}));
  Document d;
  ASSERT_EQ(Read(d, f), 0) << LastError();
  ASSERT_EQ(d.events.Length(), 1);
  ASSERT_NE(d.events.Schema()[777u], nullptr);
  // The made field has no stored name, so its name is formed from its id.
  EXPECT_STREQ(d.events.Schema()[777u]->Name(), "Field 777");
  EXPECT_EQ(d.events[0].Fields().GetValue(777), std::string("kept"));
  EXPECT_EQ(d.events[0].Get(4), "Known");
}

// A field-value record that stores no field gives no value, and the
// records after it in the chain still give theirs.
TEST_F(EventRecordsTest, ValuesAfterARecordWithoutFieldsAreKept) {
  OldFile f(408, {21, 611});
  f.Head(611, f.Chain(57, {{{612, I32(4)}, {613, TextBytes("Event")}}, {{612, I32(5)}, {613, TextBytes("Place")}}}));
  // Records without fields stand both at the head of the chain and between two values, so the
  // reader has to follow the link of an empty record in either place.
  const std::uint32_t values = f.Chain(64, {{},
                                            {{615, I32(4)}, {616, TextBytes("Known")}},
                                            {},
                                            {{615, I32(5)}, {616, TextBytes("There")}}});
  f.Head(21, f.Record(1, {DateTimeValue(181, 2001, 1, 1, 408), DateTimeValue(182, 2001, 1, 1, 408),
                          {614, LE32(values)}}));
  // Whether records are read in the read buffer or into record objects.
  for (const bool plain : {false, true}) {
    kvn::records::SetPlainRecordReadsForTesting(plain);
    Document d;
    const int result = Read(d, f);
    // The read mode outlives the document, so it is set back before the first ASSERT: a failing
    // ASSERT leaves the test at once and would carry the plain mode into the tests that follow.
    kvn::records::SetPlainRecordReadsForTesting(false);
    ASSERT_EQ(result, 0) << LastError();
    ASSERT_EQ(d.events.Length(), 1);
    EXPECT_EQ(d.events[0].Get(4), "Known") << plain;
    EXPECT_EQ(d.events[0].Get(5), "There") << plain;
  }
}

// Records of type 1034, found through the footer, are matched to events by position and replace
// the dates of the event records. The two sets of years do not overlap, so each check shows which
// record a date came from.
TEST_F(EventRecordsTest, DateTimeRecordsRestoreTheUsersDatesAndSurplusOnesArePassedOver) {
  OldFile f(408, {21}, "DoubleConnectorFlags[0],Subversion[1],FooterRecord[1]");
  auto event = [](std::int64_t year) {
    return std::vector<StoredField>{DateTimeValue(181, year, 1, 1, 408), DateTimeValue(182, year, 1, 1, 408),
                                    {660, TextBytes("")}};
  };
  f.Head(21, f.Chain(1, {event(1800), event(1801), event(1802)}));
  auto dates = [](std::int64_t from, std::int64_t to, const char* duration) {
    return std::vector<StoredField>{DateTimeValue(181, from, 5, 1, 408), DateTimeValue(182, to, 5, 1, 408),
                                    {660, TextBytes(duration)}};
  };
  // Four records for three events; the second keeps its stored duration,
  // the first has none and gets it from its dates.
  const std::uint32_t head =
      f.Chain(1034, {dates(1900, 1901, ""), dates(1950, 1951, "2 days"), dates(1960, 1960, ""), dates(1, 2, "")});
  f.Footer({{1032, 0}, {1034, head}});
  Document d;
  ASSERT_EQ(Read(d, f), 0) << LastError();
  // The fourth date record, for years 1 to 2, has no event left to go to and must not create one.
  ASSERT_EQ(d.events.Length(), 3);
  EXPECT_TRUE(d.events[0].user_start_date().GetLow() == BIGDATE(1900, 5, 1));
  EXPECT_TRUE(d.events[0].user_end_date().GetLow() == BIGDATE(1901, 5, 1));
  EXPECT_FALSE(d.events[0].duration().IsZero());
  // The dates are a year apart, so "2 days" can only be the stored text; a duration worked out
  // from the dates would differ.
  EXPECT_EQ(d.events[1].duration().Format(true), "2 days");
  EXPECT_TRUE(d.events[2].user_start_date().GetLow() == BIGDATE(1960, 5, 1));

  // Fewer records than events: the rest keep their event records' dates.
  OldFile g(408, {21}, "DoubleConnectorFlags[0],Subversion[1],FooterRecord[1]");
  g.Head(21, g.Chain(1, {event(1800), event(1801)}));
  g.Footer({{1032, 0}, {1034, g.Chain(1034, {dates(1900, 1901, "")})}});
  Document e;
  ASSERT_EQ(Read(e, g), 0) << LastError();
  EXPECT_TRUE(e.events[1].user_start_date().GetLow() == BIGDATE(1801, 1, 1));
}

TEST_F(EventRecordsTest, DisplaySettingsFollowTheCharts) {
  // Version 347: one stored chart, which was a bar and a flag chart.
  OldFile f(347, {21, 218});
  f.Head(218, f.Record(23, {{219, I32(0)}, {220, TextBytes("Old")}}));
  // The event has this single display record, though its one stored chart turns into two. Both
  // must come out shown, and so must the added chronology, for which the file holds no setting.
  const std::uint32_t display = f.Record(42, {{308, U8(1)}});
  f.Head(21, f.Record(1, {DateTimeValue(181, 1990, 1, 1, 347), DateTimeValue(182, 1990, 1, 1, 347),
                          {97, LE32(0)}, {309, LE32(display)}}));
  // The same bytes are read with and without the upgrade, so the fourth chart can come from
  // nothing but the flag.
  for (bool upgrade : {false, true}) {
    SCOPED_TRACE(upgrade);
    Document d;
    d.info.addChronology = upgrade;
    ASSERT_EQ(Read(d, f), 0) << LastError();
    // Chart 0, a bar and a flag chart, and the chronology of the upgrade.
    const int charts = upgrade ? 4 : 3;
    ASSERT_EQ(d.events.Charts().Length(), charts);
    EXPECT_EQ(d.events.Charts()[1].GetName(), "Old - Bar");
    EXPECT_EQ(d.events.Charts()[2].GetName(), "Old - Flag");
    // An event holds one set per chart, in chart order. This is an ASSERT because the lines below
    // index the sets up to the last chart.
    ASSERT_EQ(d.events[0].GraphicEventSetCount(), charts);
    EXPECT_EQ(d.events[0].GetGraphicEventSet(1)->GetReportType(), KvnTypes::KVN_RT_TIMELINE);
    EXPECT_EQ(d.events[0].GetGraphicEventSet(2)->GetReportType(), KvnTypes::KVN_RT_FLAG_CHART);
    EXPECT_TRUE(d.events[0].IsUseable(1));
    EXPECT_TRUE(d.events[0].IsUseable(2));
    if (upgrade) {
      EXPECT_EQ(d.events.Charts()[3].GetName(), "Chronology 1");
      EXPECT_EQ(d.events[0].GetGraphicEventSet(3)->GetReportType(), KvnTypes::KVN_RT_CHRONOLOGY);
      EXPECT_TRUE(d.events[0].IsUseable(3));
    }
  }
}

TEST_F(EventRecordsTest, EventsFilledInPlaceEqualThoseOfASortingList) {
  // A list that does not sort fills each event where it stays; one that
  // sorts gets copies of a blank event. Both must read the same document,
  // here a few hundred varied events shown in four charts.
  Document source;
  source.AddWorkingChart();
  const KvnTypes::KVN_REPORT_TYPES kinds[] = {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_RT_FLAG_CHART,
                                              KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_RT_CHRONOLOGY};
  for (KvnTypes::KVN_REPORT_TYPES kind : kinds) source.events.Charts().Add(kind, -1)->SetName("Chart");
  source.events.Schema().Add(CEventFieldDesc("Cost", 256));
  source.events.Schema().Add(CEventFieldDesc("Owner", 257));
  source.events.Categories().Init();
  const char* categories[] = {"", "Politics", "War", "Science"};
  const char* durations[] = {"", "3 days", "2 years", "5 hours"};
  // The different divisors mix the features so that events with and without each date, text,
  // attachment and value occur in many combinations, the same ones on each run.
  for (int i = 0; i < 300; ++i) {
    cEVENT event(&source.events.Schema());
    // Years run from -3000 to 2083 in steps of 17 and pass from -8 to 9, so no event gets year 0,
    // which would mean no year. Days stop at 28 to be valid in each month.
    const BIGDATE start(-3000 + 17 * i, static_cast<std::uint8_t>(1 + i % 12), static_cast<std::uint8_t>(1 + i % 28));
    BIGTIME time;
    time.SetHour(1 + i % 24);
    if (i % 7 != 0) event.set_start_date(Dates(start, i % 3 == 0 ? &time : nullptr), true);
    // An event gets a duration or an end date, not both. The duration may be the empty text, as
    // for i = 16, and events such as i = 4 get neither.
    if (i % 5 == 1) {
      event.set_duration(durations[i % 4], true, true);
    } else if (i % 4 != 0) {
      const BIGDATE end(-3000 + 17 * i + i % 9, 6, 15);
      event.set_end_date(Dates(end), true);
    }
    if (i % 6 != 0) event.Set(4, ("Event " + std::to_string(i)).c_str());
    if (i % 2 == 0) event.Set(6, std::string(static_cast<std::size_t>(i % 40), 'n').c_str());
    for (int k = 0; k < i % 3; ++k) {
      CAttachment a;
      a.SetPath(("file" + std::to_string(i * 3 + k) + ".pdf").c_str());
      a.SetNickname(k == 0 ? "Doc" : "");
      if (k == 1) a.SetDocType(CGDocList::DOC_URL);
      event.Attachments().Insert(a, -1);
    }
    // The list does not sort, so its length before the insert is the index of the new event. The
    // remaining parts are set on the stored event, through a reference taken anew after each
    // insert.
    const int at = source.events.Length();
    ASSERT_GE(source.events.Insert(event, -1), 0);
    cEVENT& stored = source.events[at];
    if (i % 4 != 0) source.events.SetCategory(stored, categories[i % 4]);
    if (i % 3 != 2) stored.Fields().SetValue(256, std::to_string(i * 11).c_str());
    if (i % 5 == 0) stored.Fields().SetValue(257, "Team");
    for (int c = 1; c < stored.GraphicEventSetCount(); ++c)
      stored.SetUseable(c, (i + c) % 3 != 0 ? EV_IS_USEABLE : EV_NOT_USEABLE);
  }
  ASSERT_EQ(source.Write(file.string()), 0) << LastError();

  Document inPlace, copied;
  // Having a compare function is what makes a list a sorting one. This one calls all events equal,
  // so it gives no reason to change the file's order, on which the comparison by index below
  // depends.
  copied.events.SetCompareFunction([](const cEVENT**, const cEVENT**) { return 0; });
  ASSERT_EQ(inPlace.Read(file.string()), 0) << LastError();
  ASSERT_EQ(copied.Read(file.string()), 0) << LastError();
  // Had the read dropped the function, both documents might have been filled the same way and
  // their agreement would prove nothing.
  ASSERT_TRUE(copied.events.GetCompareFunction());
  ASSERT_EQ(inPlace.events.Length(), source.events.Length());
  ASSERT_EQ(copied.events.Length(), source.events.Length());
  for (int i = 0; i < inPlace.events.Length(); ++i) {
    SCOPED_TRACE(i);
    const cEVENT& a = inPlace.events[i];
    const cEVENT& b = copied.events[i];
    EXPECT_TRUE(a == b);
    // Comparing with the source as well catches a mistake that both ways of reading share.
    EXPECT_TRUE(a == source.events[i]);
    EXPECT_TRUE(a.user_start_date() == b.user_start_date());
    EXPECT_TRUE(a.user_end_date() == b.user_end_date());
    EXPECT_TRUE(a.start_date() == b.start_date());
    EXPECT_TRUE(a.end_date() == b.end_date());
    EXPECT_EQ(a.duration().Format(true), b.duration().Format(true));
    EXPECT_EQ(a.GetState(), b.GetState());
    ASSERT_EQ(a.Attachments().Length(), b.Attachments().Length());
    for (int k = 0; k < a.Attachments().Length(); ++k) {
      EXPECT_EQ(a.Attachments()[k].Path(), b.Attachments()[k].Path());
      EXPECT_EQ(a.Attachments()[k].Nickname(), b.Attachments()[k].Nickname());
      EXPECT_EQ(a.Attachments()[k].DocType(), b.Attachments()[k].DocType());
    }
    ASSERT_EQ(a.GraphicEventSetCount(), b.GraphicEventSetCount());
    for (int c = 0; c < a.GraphicEventSetCount(); ++c) {
      EXPECT_EQ(a.GetGraphicEventSet(c)->GetReportType(), b.GetGraphicEventSet(c)->GetReportType());
      EXPECT_EQ(a.GetUseable(c), b.GetUseable(c));
      // The working chart's shown state is not stored: the others are.
      if (c > 0) {
        EXPECT_EQ(a.GetUseable(c), source.events[i].GetUseable(c));
      }
    }
  }
  // Saved again, both give the same bytes.
  const std::filesystem::path again = dir / "again.kvn", copiedAgain = dir / "copied.kvn";
  // Saving covers what the checks above do not look at: any difference that reaches the file shows
  // up in the bytes.
  ASSERT_EQ(inPlace.Write(again.string()), 0) << LastError();
  ASSERT_EQ(copied.Write(copiedAgain.string()), 0) << LastError();
  const std::string bytes = FileBytes(again.string());
  // Keeps two empty or nearly empty files from passing as equal.
  EXPECT_GT(bytes.size(), 10000u);
  // EXPECT_TRUE on the comparison, unlike EXPECT_EQ, does not print both whole files when they
  // differ.
  EXPECT_TRUE(FileBytes(copiedAgain.string()) == bytes);
}

}  // namespace
