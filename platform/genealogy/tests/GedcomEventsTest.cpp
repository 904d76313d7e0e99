// GEDCOM lines read into a tree, and the tree into the events of people and
// families: names, kinds, places, notes (written in place or kept in note
// records), sources, and what the reader leaves out or refuses.
#include <gtest/gtest.h>

#include <string>

#include "platform/genealogy/GedcomEvents.h"
#include "platform/genealogy/GedcomTree.h"

namespace {

using namespace kvn::gedcom;

// One text mixes the line ends "\r\n", "\n" and a bare "\r", a blank line, an indented line, a
// small-letter tag, a skipped level and three unreadable lines, so the indexes checked below hold
// only if each is handled on its own terms.
TEST(GedcomTree, LinesSubtreesContinuationsAndRecords) {
  GedcomTree tree;
  std::string error;
  ASSERT_TRUE(tree.Parse("0 HEAD\r\n"
                         "1 CHAR UTF-8\n"
                         "\n"
                         "0 @N1@ NOTE First part,\r"
                         "1 CONT second line\n"
                         "1 CONC  and more\n"
                         "  0 @I1@ indi\n"
                         "1 NAME Ada /King/\n"
                         "3 DEEP skipped a level\n"
                         "not a line at all\n"
                         "1 @@ BAD\n"
                         "123 TOO DEEP\n"
                         "1 BIRT\n"
                         "2 DATE 1815\n"
                         "0 TRLR",
                         error))
      << error;
  // The stored lines are HEAD 0, CHAR 1, NOTE 2, CONT 3, CONC 4, INDI 5, NAME 6, DEEP 7, BIRT 8,
  // DATE 9 and TRLR 10. The blank line takes no index and is not counted as skipped either.
  ASSERT_EQ(tree.size(), 11u);
  EXPECT_EQ(tree.SkippedLines(), 3u);
  EXPECT_EQ(tree.Record("N1"), 2u);
  // CONT brings the line break; CONC brings none, and the blank before "and" comes from the second
  // space after its tag.
  EXPECT_EQ(tree.Text(2), "First part,\r\nsecond line and more");
  const std::size_t person = tree.Record("I1");
  ASSERT_EQ(person, 5u);
  EXPECT_EQ(tree[person].tag, "INDI");  // tags are read in capitals
  // One past DATE at 9, which is where TRLR stands.
  EXPECT_EQ(tree[person].end, 10u);
  std::vector<std::string> children;
  tree.ForEachChild(person, [&](std::size_t c) { children.emplace_back(tree[c].tag); });
  EXPECT_EQ(children, (std::vector<std::string>{"NAME", "BIRT"}));
  EXPECT_EQ(tree[tree.Child(person, "NAME") + 1].tag, "DEEP");  // a deeper level still belongs to its line
  EXPECT_EQ(tree.Record("I2"), tree.size());
  EXPECT_EQ(PointerOf("@N1@ "), "N1");
  // In order: too short, no closing sign, nothing between the signs, a calendar escape, and a
  // third sign inside.
  for (const char* notPointer : {"N1", "@N1", "@@", "@#DJULIAN@", "@a@b@"}) EXPECT_EQ(PointerOf(notPointer), "");
}

TEST(GedcomTree, AFileThatDoesNotBeginWithTheHeaderIsRefused) {
  // Each text fails in its own way: no lines, a header at level 1 that is skipped, a record ahead
  // of the header, bytes with no level number, and blank lines alone.
  for (const char* text : {"", "1 HEAD\n", "0 @I1@ INDI\n0 HEAD\n", "PK\x03\x04 binary", "\n\n"}) {
    GedcomTree tree;
    std::string error;
    EXPECT_FALSE(tree.Parse(text, error)) << text;
    EXPECT_NE(error.find("not a GEDCOM file"), std::string::npos) << error;
    EXPECT_EQ(tree.size(), 0u);
  }
}

// The people point to @N1@ and @S1@ before those records appear, so their texts can be found only
// once the whole file is in the tree. @I9@ has no record, @I3@ has no NAME and @F3@ has no
// spouses, which gives three separate ways to reach "Unknown".
const char* const kFamily =
    "0 HEAD\n1 CHAR UTF-8\n1 SUBM @U1@\n"
    "0 @U1@ SUBM\n1 NAME Cornelia Archivist\n"
    "0 @I1@ INDI\n1 NAME John /Smith/ Jr.\n"
    "1 BIRT Y\n2 DATE 2 JAN 1801\n2 PLAC Leeds, Yorkshire\n2 NOTE @N1@\n2 NOTE Second note\n3 CONT on two lines\n"
    "2 SOUR @S1@\n3 PAGE p. 12\n2 SOUR Family Bible\n"
    "1 OCCU Carpenter\n2 DATE FROM 1820 TO 1850\n"
    "1 EVEN Won the county fair\n2 TYPE Prize\n2 DATE 1830\n"
    "1 EVEN\n2 DATE 1831\n"
    "1 DEAT Y\n"                        // no date: left out
    "1 BURI\n2 DATE (after the flood)\n"  // a phrase: left out
    "1 NOTE A note of the person, not of an event\n"
    "0 @I2@ INDI\n1 NAME Mary /Brown/\n1 CHR\n2 DATE ABT 1803\n2 PLAC York\n"
    "0 @I3@ INDI\n1 BIRT\n2 DATE 1830\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 3 MAY 1825\n1 DIV\n2 DATE BEF 1840\n"
    "0 @F2@ FAM\n1 WIFE @I9@\n1 MARR\n2 DATE 1850\n"
    "0 @F3@ FAM\n1 ENGA\n2 DATE 1851\n"
    "0 @N1@ NOTE Recorded by the vicar\n1 CONC , in Latin.\n"
    "0 @S1@ SOUR\n1 AUTH Parish clerk\n1 TITL Parish register of St Peter\n"
    "0 TRLR\n";

TEST(GedcomEvents, PeopleAndFamiliesBecomeNamedEvents) {
  GedcomReading reading;
  std::string error;
  ASSERT_TRUE(ReadGedcom(kFamily, reading, error)) << error;
  EXPECT_EQ(reading.submitter, "Cornelia Archivist");
  // The death without a date and the burial whose date is only a phrase.
  EXPECT_EQ(reading.undated, 2u);
  struct Expected {
    const char* name;
    GedcomDay start;
    GedcomDay end;
    const char* category;
  } expected[] = {
      {"Birth of John Smith Jr.", {1801, 1, 2}, {}, "Birth"},
      {"Occupation of John Smith Jr.: Carpenter", {1820, 0, 0}, {1850, 0, 0}, "Occupation"},
      {"Prize of John Smith Jr.: Won the county fair", {1830, 0, 0}, {}, "Event"},
      {"Event of John Smith Jr.", {1831, 0, 0}, {}, "Event"},
      {"Christening of Mary Brown", {1803, 0, 0}, {}, "Christening"},
      {"Birth of Unknown", {1830, 0, 0}, {}, "Birth"},
      {"Marriage of John Smith Jr. and Mary Brown", {1825, 5, 3}, {}, "Marriage"},
      {"Divorce of John Smith Jr. and Mary Brown", {1840, 0, 0}, {}, "Divorce"},
      {"Marriage of Unknown", {1850, 0, 0}, {}, "Marriage"},
      {"Engagement of Unknown", {1851, 0, 0}, {}, "Engagement"},
  };
  // Four events from the first person, one each from the other two, and four from the families.
  // They are compared by position, so file order is part of what is tested.
  ASSERT_EQ(reading.events.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    const GenealogyEvent& e = reading.events[i];
    EXPECT_EQ(e.name, expected[i].name);
    EXPECT_EQ(e.start, expected[i].start);
    EXPECT_EQ(e.end, expected[i].end);
    EXPECT_EQ(e.category, expected[i].category);
  }
  const GenealogyEvent& birth = reading.events[0];
  EXPECT_EQ(birth.place, "Leeds, Yorkshire");
  // The first note comes from the record with its CONC joined on, the second is written in place
  // with a CONT; a blank line parts the two.
  EXPECT_EQ(birth.notes, "Recorded by the vicar, in Latin.\r\n\r\nSecond note\r\non two lines");
  // The record's title is used although its author line comes first. The page follows after a
  // comma, and a semicolon parts one source from the next.
  EXPECT_EQ(birth.source, "Parish register of St Peter, p. 12; Family Bible");
  EXPECT_FALSE(birth.approximate);
  // A date that is not one day as written says so in the notes.
  const GenealogyEvent& christening = reading.events[4];
  EXPECT_EQ(christening.notes, "Date: ABT 1803");
  EXPECT_TRUE(christening.approximate);
  EXPECT_EQ(christening.place, "York");
  EXPECT_EQ(reading.events[1].notes, "Date: FROM 1820 TO 1850");
  // The event has only a start of 1840 and no end, so the note is what keeps the word "before".
  EXPECT_EQ(reading.events[7].notes, "Date: BEF 1840");
}

TEST(GedcomEvents, TextsAsTheUserReadsThem) {
  GedcomReading reading;
  std::string error;
  // Runs of blanks shrink to one, blanks at the ends go, and the doubled "@@" is read as a single
  // sign. The note and source pointers lead to no record and must leave their fields empty without
  // failing the file.
  ASSERT_TRUE(ReadGedcom("0 HEAD\n0 @I1@ INDI\n1 NAME  Anne  Marie /de  la Tour/ \n"
                         "1 BIRT\n2 DATE 1700\n2 PLAC  mail@@example.org \n2 NOTE @N404@\n2 SOUR @S404@\n",
                         reading, error));
  ASSERT_EQ(reading.events.size(), 1u);
  EXPECT_EQ(reading.events[0].name, "Birth of Anne Marie de la Tour");
  EXPECT_EQ(reading.events[0].place, "mail@example.org");
  EXPECT_EQ(reading.events[0].notes, "");   // a note that is not there
  EXPECT_EQ(reading.events[0].source, "");  // nor a source
  EXPECT_EQ(PersonName("/King/"), "King");
  EXPECT_EQ(PersonName(""), "");
}

TEST(GedcomEvents, LimitsAndRefusalsSayWhy) {
  GedcomReading reading;
  std::string error;
  GedcomLimits small;
  // Far below the length of kFamily, so the size check must refuse it.
  small.maxBytes = 64;
  EXPECT_FALSE(ReadGedcom(kFamily, reading, error, small));
  EXPECT_NE(error.find("larger than"), std::string::npos) << error;
  GedcomLimits few;
  // The family yields ten events, so the reader has to stop part way; the check for an empty list
  // below makes sure that no partial result is left behind.
  few.maxEvents = 3;
  EXPECT_FALSE(ReadGedcom(kFamily, reading, error, few));
  EXPECT_NE(error.find("more than the 3 events"), std::string::npos) << error;
  EXPECT_TRUE(reading.events.empty());
  EXPECT_FALSE(ReadGedcom("0 HEAD\n1 CHAR ANSI\n", reading, error));
  EXPECT_NE(error.find("\"ANSI\""), std::string::npos) << error;
  // A comma-separated table: its first line has no level number, so no header is found.
  EXPECT_FALSE(ReadGedcom("Name,Start\nAda,1815\n", reading, error));
  EXPECT_NE(error.find("not a GEDCOM file"), std::string::npos) << error;
}

}  // namespace
