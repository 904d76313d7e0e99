/*
 * Tests how events are searched: first the word rule alone, through WordsMatch and a table of
 * cases, then criteria run over a list by scanEvents. The Search fixture holds the list, which a
 * test fills through Add. Events go in at the end, so the numbers expected from Scan are the order
 * of the Add calls, counted from 0. A criterion is built on the list's schema and then narrowed by
 * search text, field terms, scope, match mode or dates. The last test sends a criterion through a
 * copy and a journal record instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventFixture.h"
#include "kvnlib/model/CCriterion.h"
#include "kvnlib/model/EVENT_ARRAY.h"

namespace {

// One row of the table: the words searched for, the text they are looked for in, and whether they
// should be found.
struct WordCase {
  const char* search;
  const char* text;
  bool found;
};

class WordTest : public ::testing::TestWithParam<WordCase> {};

// Each counted search word has to begin some word of the text: "tax ref" fits "Taxes were
// reformed" through Taxes and reformed, but "Taxes were raised" has nothing beginning with ref.
TEST_P(WordTest, EveryWordBeginsAWord) {
  EXPECT_EQ(kvn::search::WordsMatch(GetParam().search, GetParam().text), GetParam().found)
      << GetParam().search << " in " << GetParam().text;
}

std::string Numbers(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "w" + std::to_string(i) + " ";
  return text;
}

// These strings need static storage, since the cases below keep bare c_str() pointers into them.
const std::string k21 = Numbers(1, 21);
const std::string k20Only = Numbers(1, 20);
// Lacks w20, which is still among the first 20 words of k21, so the search fails; k20Only lacks
// just the 21st word, which is ignored.
const std::string kWithout20 = Numbers(1, 19) + "w21";

// A search without any word in it, empty or punctuation alone, matches any text, while a real word
// finds nothing in a text without words. A hyphen separates words, so war is found in Post-war but
// not inside Anwar.
INSTANTIATE_TEST_SUITE_P(Words, WordTest,
                         ::testing::Values(WordCase{"tax ref", "Taxes were reformed", true},
                                           WordCase{"tax ref", "Taxes were raised", false},
                                           WordCase{"war", "Post-war years", true},
                                           WordCase{"war", "WARS", true},
                                           WordCase{"war", "Anwar", false},
                                           WordCase{"", "anything", true},
                                           WordCase{"!?-", "anything", true},
                                           WordCase{"abc", "", false},
                                           WordCase{"abc", "... ,,,", false},
                                           WordCase{"line", "first\nline", false},  // line breaks do not split
                                           WordCase{"\xC3\xA9lan", "\xC3\x89LANCE", true},
                                           WordCase{"w20", "w2", false},
                                           // Only the first 20 words of a search count.
                                           WordCase{k21.c_str(), k20Only.c_str(), true},
                                           WordCase{k21.c_str(), kWithout20.c_str(), false}));

class Search : public EventTest {
 protected:
  // Sets title, notes and place by field id (4, 6, 5). A date left at its default is not set at
  // all, which is how the undated events come about.
  cEVENT& Add(const char* title, const char* notes, const CFuzzyDateTime& start = CFuzzyDateTime(),
              const CFuzzyDateTime& end = CFuzzyDateTime(), const char* place = "") {
    cKVNobjectDisableJournal quiet;
    cEVENT e(&list_.Schema());
    e.Set(4, title);
    e.Set(6, notes);
    e.Set(5, place);
    if (start.HasDate() || start.HasTime()) e.set_start_date(start, true);
    if (end.HasDate() || end.HasTime()) e.set_end_date(end, true);
    long at = list_.Insert(e, -1);
    return list_[static_cast<int>(at)];
  }
  // Starts from a new array each time because scanEvents appends to the one it is given. The scan
  // must report success even when it finds nothing.
  std::vector<int> Scan(const CCriterion& c) {
    ARRAY<int> found;
    EXPECT_TRUE(scanEvents(list_, c, found));
    return std::vector<int>(found.begin(), found.end());
  }
  CCriterion Criterion() { return CCriterion(&list_.Schema()); }
  // One fuzzy value that covers the years from the first to the last, not a pair of dates.
  static CFuzzyDateTime Range(std::int64_t from, std::int64_t to) {
    BIGDATE a(from, 0, 0), b(to, 0, 0);
    return CFuzzyDateTime(&a, nullptr, &b, nullptr);
  }

  EVENT_ARRAY list_{10, 10};
};

// Event 0 has both words in its notes. Event 1 has Tax in the title and reform in the notes, and
// words spread over two fields do not count.
TEST_F(Search, TheSearchTextIsFoundInOneField) {
  Add("Tax bill", "Taxes were reformed");
  Add("Tax", "A reform");
  Add("", "");
  Add("Wars", "Post-war");
  CCriterion c = Criterion();
  c.m_strSearchText = "tax ref";
  EXPECT_EQ(Scan(c), std::vector<int>{0});
  c.m_strSearchText = "WAR";
  EXPECT_EQ(Scan(c), std::vector<int>{3});
  c.m_nMatchMode = CCriterion::NOT_MATCHING;
  EXPECT_EQ(Scan(c), (std::vector<int>{0, 1, 2}));
  // A mode that is neither matching nor not matching lists nothing.
  c.m_nMatchMode = 5;
  EXPECT_TRUE(Scan(c).empty());
}

TEST_F(Search, FieldTermsScopeAndMatchModes) {
  Add("Fair", "", CFuzzyDateTime(), CFuzzyDateTime(), "Paris");
  Add("Fair", "", CFuzzyDateTime(), CFuzzyDateTime(), "Spain");
  Add("Market", "", CFuzzyDateTime(), CFuzzyDateTime(), "Paris");
  CCriterion c = Criterion();
  EXPECT_TRUE(c.isEmpty());
  // Terms for different fields must all hold: event 1 fails on the place, event 2 on the title,
  // and event 0 passes both.
  c.Set(5, "par");
  c.Set(4, "fa");
  EXPECT_FALSE(c.isEmpty());
  EXPECT_EQ(Scan(c), std::vector<int>{0});

  // Only selected events are looked at, under either mode.
  list_[1].SetSelected(true);
  c.m_nScope = CCriterion::SCOPE_SELECTED;
  EXPECT_TRUE(Scan(c).empty());
  c.m_nMatchMode = CCriterion::NOT_MATCHING;
  // Event 2 fails the terms as well, but it is not selected and so stays out of the inverted
  // result.
  EXPECT_EQ(Scan(c), std::vector<int>{1});

  // An empty criterion matches everything, so "not matching" lists nothing.
  CCriterion empty = Criterion();
  EXPECT_EQ(Scan(empty), (std::vector<int>{0, 1, 2}));
  empty.m_nMatchMode = CCriterion::NOT_MATCHING;
  EXPECT_TRUE(Scan(empty).empty());

  // Positions are appended to what found holds.
  ARRAY<int> found;
  found.Insert(42, -1);
  // Called directly, because Scan would hide what the array held before.
  scanEvents(list_, Criterion(), found);
  EXPECT_EQ(std::vector<int>(found.begin(), found.end()), (std::vector<int>{42, 0, 1, 2}));
}

TEST_F(Search, DateRangesAcrossTheCommonEra) {
  Add("Span", "", Date(1850), Date(1950));
  Add("Day", "", Date(1900, 5, 1));
  Add("Later", "", Date(1901));
  Add("Roman", "", Date(-60), Date(-10));
  Add("Older", "", Date(-200), Date(-150));
  Add("Crossing", "", Date(-5), Date(5));
  Add("Undated", "");
  CCriterion c = Criterion();
  // A start alone looks for events that touch that year: the span 1850 to 1950 contains it, while
  // the event of 1901 and the undated one stay out.
  c.set_start_date(Date(1900), true);
  EXPECT_EQ(Scan(c), (std::vector<int>{0, 1}));

  CCriterion bce = Criterion();
  bce.set_start_date(Date(-100), true);
  bce.set_end_date(Date(1), true);
  // Roman (-60 to -10) lies inside -100 to 1 and Crossing (-5 to 5) overlaps its end; Older is
  // over by -150.
  EXPECT_EQ(Scan(bce), (std::vector<int>{3, 5}));
  // An end alone stands for the start as well.
  CCriterion endOnly = Criterion();
  endOnly.set_end_date(Date(-150), true);
  EXPECT_EQ(Scan(endOnly), std::vector<int>{4});

  // The range of one value: from its first to its last moment.
  CCriterion fuzzy = Criterion();
  fuzzy.set_start_date(Range(-20, -1), true);
  EXPECT_EQ(Scan(fuzzy), (std::vector<int>{3, 5}));

  ARRAY<const cEVENT*> events;
  list_.AsConstPointers(events);
  // Takes event pointers without a criterion and returns positions in that array. Both ends count,
  // so the event of 1901 is included.
  ARRAY<int> touching = IntersectingEvents(events, Date(1900), Date(1901));
  EXPECT_EQ(std::vector<int>(touching.begin(), touching.end()), (std::vector<int>{0, 1, 2}));
}

TEST_F(Search, SameStartAndSameEnd) {
  Add("A", "", DateTime(1900, 5, 1, 10, 30), Date(1901));
  Add("B", "", Date(1900, 5, 1), Date(1902));
  Add("C", "", DateTime(1900, 5, 1, 11, 0), Date(1902));
  CCriterion start = Criterion();
  start.m_nDateMode = CCriterion::SAME_START;
  start.set_start_date(Date(1900, 5, 1), true);
  EXPECT_EQ(Scan(start), (std::vector<int>{0, 1, 2}));  // without a time only the dates count
  start.set_start_date(DateTime(1900, 5, 1, 10, 30), true);
  // Once the criterion has a time, B, which has none, no longer matches, and neither does C at
  // 11:00.
  EXPECT_EQ(Scan(start), std::vector<int>{0});

  CCriterion end = Criterion();
  end.m_nDateMode = CCriterion::SAME_END;
  end.set_end_date(Date(1902), true);
  EXPECT_EQ(Scan(end), (std::vector<int>{1, 2}));
  end.m_nDateMode = 9;  // no date test
  EXPECT_EQ(Scan(end), (std::vector<int>{0, 1, 2}));
}

TEST_F(Search, SettingsTravelInTheJournalAndCopies) {
  CCriterion c = Criterion();
  c.m_nDateMode = CCriterion::SAME_END;
  c.m_strSearchText = "flood";
  c.m_nScope = CCriterion::SCOPE_ADD;
  c.m_nMatchMode = CCriterion::NOT_MATCHING;
  c.m_nOptions = 0;
  c.Set(4, "Title");
  CCriterion copy(c);
  EXPECT_EQ(copy.m_strSearchText, "flood");
  EXPECT_EQ(copy.Get(4), "Title");

  // A criterion has no record of its own: the owner opens and closes the record, and the criterion
  // writes its part in between. Reading follows the same order, with startRead supplying the
  // operation that jread needs.
  cKVNobject owner(KvnTypes::KVN_OPTIONS, true);
  owner.jstartTransaction();
  ASSERT_TRUE(owner.startWrite(JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_TRUE(c.jwrite(owner, JOURNAL_OPERATIONS::ChangeAfter));
  ASSERT_TRUE(owner.endWrite());

  CCriterion read = Criterion();
  ASSERT_TRUE(owner.rewind());
  JOURNAL_OPERATIONS op;
  std::uint16_t type;
  ASSERT_TRUE(owner.startRead(op, type));
  ASSERT_TRUE(read.jread(owner, op));
  EXPECT_TRUE(owner.endRead());
  EXPECT_EQ(read.m_nDateMode, CCriterion::SAME_END);
  EXPECT_EQ(read.m_strSearchText, "flood");
  EXPECT_EQ(read.m_nScope, CCriterion::SCOPE_ADD);
  EXPECT_EQ(read.m_nMatchMode, CCriterion::NOT_MATCHING);
  EXPECT_EQ(read.m_nOptions, 0);

  cKVNobject::jclose();
  EXPECT_TRUE(c.jwrite(owner, JOURNAL_OPERATIONS::ChangeAfter));  // nothing to write to

  // Trims in place at both ends, including tabs and line ends, and keeps the blank between the
  // words.
  std::string text = " \t spaced out \r\n";
  CCriterion::trimBlanks(text);
  EXPECT_EQ(text, "spaced out");
  text = " \t ";
  CCriterion::trimBlanks(text);
  EXPECT_EQ(text, "");
}

}  // namespace
