// Caption part lists as the graphic event records keep them: the text form
// written and read, the named form of older files and the caption masks of
// the oldest.
#include <gtest/gtest.h>

#include "kvnlib/datafile/CaptionPartText.h"

using namespace kvn::datafile;

namespace {

using Parts = std::vector<FieldPart>;

// The text form is what the file stores, so it is checked byte for byte as well as by reading it
// back. Each item holds the lead-in, the uid and a last number, in that order.
TEST(CaptionPartText, WrittenFormIsBracketedItemsJoinedByCommas) {
  const Parts two = {FieldPart(" - ", 14, 1), FieldPart("\n", 5, 4)};
  const std::string text = CaptionPartsToText(two);
  EXPECT_EQ(text, "[ - ,14,1],[\n,5,4]");
  // The first item takes 10 characters, the joining comma 1 and the second item 7. The line break
  // is stored as one raw character and is not escaped.
  EXPECT_EQ(text.size(), 18u);
  EXPECT_EQ(CaptionPartsToText({}), "");

  // The list starts with a default part, so equality with the two written parts also shows that
  // reading replaces the list and does not add to it.
  Parts back = {FieldPart()};
  CaptionPartsFromText(back, text);
  EXPECT_EQ(back, two);
}

TEST(CaptionPartText, EveryListSurvivesItsTextForm) {
  // The lead-in "]x[" holds both brackets, so a reader that cut the text at the first bracket
  // would break it. The uid 0xFFFFFFF0 lies above the signed 32-bit range and has to come back
  // unsigned, next to the smallest signed value.
  const Parts cases[] = {
      {},
      {FieldPart(" ", 4, 0)},
      {FieldPart("", 300, -2), FieldPart("]x[", 9, 3)},
      // Numbers of many digits keep all of them.
      {FieldPart(" - ", 15, 12345678), FieldPart(" ", 0xFFFFFFF0u, INT32_MIN)},
  };
  for (const Parts& parts : cases) {
    Parts back;
    CaptionPartsFromText(back, CaptionPartsToText(parts));
    EXPECT_EQ(back, parts) << CaptionPartsToText(parts);
  }
}

TEST(CaptionPartText, LeadInCommaIsStoredAsALookAlikeAndLeavesTheOtherPartsWhole) {
  const Parts parts = {FieldPart(", ", 5, 4), FieldPart(" - ", 14, 1)};
  const std::string text = CaptionPartsToText(parts);
  // Items are joined by "],[" with no space, so a comma followed by a space could only come from
  // the lead-in. That comma would end the lead-in early on reading, which is why E2 80 9A, the
  // UTF-8 form of a low quotation mark, takes its place.
  EXPECT_EQ(text.find(", "), std::string::npos) << text;
  Parts back;
  CaptionPartsFromText(back, text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].m_LeadIn, "\xE2\x80\x9A ");
  EXPECT_EQ(back[0].m_Uid, 5u);
  EXPECT_EQ(back[1], parts[1]);
}

TEST(CaptionPartText, ReadingDropsWhatTheFormCannotMean) {
  struct Case {
    const char* text;
    Parts expected;
  };
  // Numbers follow atoi: " 6 " gives 6, "x" gives 0 and "+2" gives 2. The uid -3 wraps to
  // 0xFFFFFFFD and is kept, while "abc" becomes 0 and so drops its part by the uid 0 rule.
  const Case cases[] = {
      {"[ - ,0,1],[x,7,5]", {FieldPart("x", 7, 5)}},   // uid 0 adds no part
      {"[x,7,5],[ - ,14,1", {FieldPart("x", 7, 5)}},   // cut off before its bracket
      {"[x,7", {}},                                     // cut off inside
      {"junk[a, 6 ,x]", {FieldPart("a", 6, 0)}},        // numbers read as atoi reads them
      {"[a,-3,+2]", {FieldPart("a", static_cast<std::uint32_t>(-3), 2)}},
      {"[a,abc,1]", {}},                                // a uid that is not a number
      {"", {}},
  };
  for (const Case& c : cases) {
    Parts parts = {FieldPart()};
    CaptionPartsFromText(parts, c.text);
    EXPECT_EQ(parts, c.expected) << c.text;
  }
}

TEST(CaptionPartText, NamedFormOfOlderFilesLooksTheNamesUp) {
  struct Case {
    const char* text;
    Parts expected;
  };
  // Each name stands for one uid: pEVENT 4, pPLACE 5, pNOTES 6, pSOURCE 7, pCATEGORY 9, pSTART 14
  // and pEND 15. The two forms do not mix, since a plain 14 where a name belongs adds no part.
  const Case cases[] = {
      {"[ - ,pSTART,1]", {FieldPart(" - ", 14, 1)}},
      {"[ ,pEVENT,0],[\n,pNOTES,6],[\n,pSOURCE,5]",
       {FieldPart(" ", 4, 0), FieldPart("\n", 6, 6), FieldPart("\n", 7, 5)}},
      {"[a,pEND,2],[b,pCATEGORY,3],[c,pPLACE,4]", {FieldPart("a", 15, 2), FieldPart("b", 9, 3), FieldPart("c", 5, 4)}},
      {"[ - ,pOTHER,1],[ - ,14,1]", {}},  // unknown names and numbers add no part
  };
  for (const Case& c : cases) {
    Parts parts;
    CaptionPartsFromNamedText(parts, c.text);
    EXPECT_EQ(parts, c.expected) << c.text;
  }
}

TEST(CaptionPartText, MasksOfTheOldestFilesGiveTheirPartsInFixedOrder) {
  struct Case {
    std::uint32_t mask;
    Parts expected;
  };
  const FieldPart title(" ", 4, 0), start(" - ", 14, 1), end(" - ", 15, 2), category(" - ", 9, 3),
      place("\n", 5, 4), source("\n", 7, 5), notes("\n", 6, 6);
  // 0x11 and 0x01 give the same single start part, so two set bits need not mean two parts. Bits
  // above 0x1FF add nothing, and the order of the parts is the same whichever bits are set.
  const Case cases[] = {
      {0, {}},
      {0x11, {start}},
      {0x01, {start}},
      {0x22, {end}},
      {0x1FF, {title, start, end, category, place, source, notes}},
      {0x100 | 0x008 | 0x004, {title, place, notes}},
      {0xFFFFFE00, {}},
  };
  for (const Case& c : cases) {
    Parts parts;
    CaptionPartsFromMask(parts, c.mask);
    EXPECT_EQ(parts, c.expected) << std::hex << c.mask;
  }
  // CaptionPartsFromText empties its list first, but this call does not, so a caller that reuses a
  // list must clear it. Here 0x40 adds the category part behind the title already there.
  Parts kept = {title};
  CaptionPartsFromMask(kept, 0x40);
  EXPECT_EQ(kept, (Parts{title, category})) << "the list is added to, not replaced";
}

}  // namespace
