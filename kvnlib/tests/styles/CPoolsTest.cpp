/*
 * Checks the pools that keep one copy of each distinct style value and hand out counted ids for
 * it, together with the comparisons they rest on. Adding a value equal to a stored one returns the
 * same id, and the item goes when its last id is released. What counts as equal differs by type:
 * case is ignored for font names, close pen widths match, and mirrored gradient fills are the same
 * fill. The text and image path comparisons are tested here too.
 */
#include "kvnlib/styles/CPools.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kvnlib/base/ImagePath.h"
#include "kvnlib/base/TextCompare.h"

namespace {

LOGFONTA Font(const char* face, LONG height = 8) {
  LOGFONTA f;
  f.lfHeight = height;
  f.lfWeight = 400;
  std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
  return f;
}

TEST(CPools, FontsDifferingOnlyInCaseAreOneFont) {
  CPools pools;
  CAttributeID<tagLOGFONTA> a = pools.fonts.Add(Font("Arial"));
  CAttributeID<tagLOGFONTA> b = pools.fonts.Add(Font("ARIAL"));
  CAttributeID<tagLOGFONTA> c = pools.fonts.Add(Font("Arial", 9));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // Three additions leave two items, since only the height of 9 sets a font apart from the first.
  EXPECT_EQ(pools.fonts.Length(), 2);
  // Whole UTF-8 characters are folded too.
  EXPECT_EQ(CPools::CompareFont(Font("\xC3\x89toile"), Font("\xC3\xA9TOILE")), 0);
  LOGFONTA italic = Font("Arial");
  italic.lfItalic = 1;
  EXPECT_EQ(CPools::CompareFont(italic, Font("Arial")), 1);
  // A face name filling its whole field is compared within the field.
  LOGFONTA full = Font("x");
  std::memset(full.lfFaceName, 'x', LF_FACESIZE);
  EXPECT_EQ(CPools::CompareFont(full, full), 0);
}

TEST(CPools, EqualValuesInternToOneItemAndLeaveWithTheirLastId) {
  CPools pools;
  CAttributeID<CPenStyle> p1 = pools.pens.Add(CPenStyle(0, 0.0138889));
  CAttributeID<CPenStyle> p2 = pools.pens.Add(CPenStyle(0, 0.013888888));
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(pools.pens.Length(), 1);

  // Direction 2 exchanges the colours, so colours 1 and 2 with direction 2 run from 2 to 1,
  // exactly as colours 2 and 1 do with direction 1.
  CFillStyle down;
  down.SetKind(CFillStyle::GRADIENT);
  down.SetColor1(1);
  down.SetColor2(2);
  down.SetGradientDirection(2);
  CFillStyle up = down;
  up.SetColor1(2);
  up.SetColor2(1);
  up.SetGradientDirection(1);
  CAttributeID<CFillStyle> f1 = pools.fills.Add(down);
  CAttributeID<CFillStyle> f2 = pools.fills.Add(up);
  EXPECT_EQ(f1, f2);  // equal through normalisation

  CShadow shadow = CShadow::GetStandardShadow(10);
  CAttributeID<CShadow> s1 = pools.shadows.Add(shadow);
  EXPECT_EQ(pools.shadows.Add(shadow), s1);
  EXPECT_EQ(pools.flagShapes.Add(CFlagEventShape(FLAG_SHAPE{3})), pools.flagShapes.Add(CFlagEventShape(FLAG_SHAPE{3})));
  CAttributeID<CConnectorShape> c1 = pools.connectorShapes.Add(*CConnectorShape::FromSTD_SHAPE(7));
  CAttributeID<CConnectorShape> c2 = pools.connectorShapes.Add(*CConnectorShape::FromSTD_SHAPE(9));
  EXPECT_NE(c1, c2);  // same parameters, other standard numbers

  CAttributeID<unsigned long> red = pools.colors.Add(0xFFul);
  EXPECT_EQ(pools.colors.Add(0xFFul), red);
  EXPECT_EQ(pools.nodeTypes.Add(NODE_BOX), pools.nodeTypes.Add(NODE_BOX));
  EXPECT_EQ(pools.uints.Add(5u), pools.uints.Add(5u));

  // Auto-compact: the pen leaves with its last id.
  p1.Release();
  // Both ids refer to the one pen, so the first release only lowers the count and the item stays.
  EXPECT_EQ(pools.pens.Length(), 1);
  p2.Release();
  EXPECT_EQ(pools.pens.Length(), 0);
}

TEST(CPools, IdsStayStableAcrossAdditionsAndRemovals) {
  CPools pools;
  CAttributeID<unsigned long> ids[6];
  for (unsigned long c = 0; c < 6; ++c) ids[c] = pools.colors.Add(c * 0x10101);
  // Releasing 1 and 4 leaves the colours 0, 2, 3 and 5 at positions 0 to 3. The insertion at the
  // front then moves them to 1 to 4, so ids[0] reports 1 and ids[5] reports 4. An id must follow
  // its item through such moves instead of holding a fixed position.
  ids[1].Release();
  ids[4].Release();
  CAttributeID<unsigned long> front = pools.colors.Add(0xABCDEFul, 0);
  for (unsigned long c : {0ul, 2ul, 3ul, 5ul}) EXPECT_EQ(*pools.colors.Get(ids[c]), c * 0x10101);
  EXPECT_EQ(ids[0].Index(), 1);
  EXPECT_EQ(ids[5].Index(), 4);
  EXPECT_EQ(pools.colors.Length(), 5);
}

// The setter pattern of the property mixins: Set interns, null releases.
TEST(CPools, SetterPatternAndSharedCopies) {
  CPools* pools = GetPools();
  // GetPools returns the same object on each call, so items added here are visible to other users
  // of it. The checks below therefore compare lengths relative to a starting value.
  ASSERT_EQ(pools, GetPools());
  CPools copy(*pools);
  CAttributeID<CShadow> id;
  const CShadow shadow = CShadow::GetStandardShadow(9);
  pools->shadows.Set(id, &shadow);
  ASSERT_NE(pools->shadows.Get(id), nullptr);
  EXPECT_EQ(*pools->shadows.Get(id), shadow);
  EXPECT_TRUE(copy.shadows.Find(shadow).IsValid());  // the copy shares the tables
  // Taken while id still holds the shadow. Clearing id drops the only reference, so the length
  // seen through the copy falls by one.
  const int before = copy.shadows.Length();
  pools->shadows.Set(id, nullptr);
  EXPECT_FALSE(id.IsValid());
  EXPECT_EQ(copy.shadows.Length(), before - 1);
}

TEST(CPools, CompareFillIDs) {
  CPools pools;
  CAttributeID<CFillStyle> invalid;
  CAttributeID<CFillStyle> none = pools.fills.Add(CFillStyle());
  CAttributeID<CFillStyle> solid = pools.fills.Add(CFillStyle(0x123ul));
  CAttributeID<CFillStyle> other = pools.fills.Add(CFillStyle(0x456ul));
  EXPECT_EQ(CompareFillIDs(invalid, invalid), 0);
  EXPECT_EQ(CompareFillIDs(invalid, none), 0);  // no fill and a fill of kind none are alike
  EXPECT_EQ(CompareFillIDs(none, invalid), 0);
  EXPECT_EQ(CompareFillIDs(invalid, solid), -1);
  EXPECT_EQ(CompareFillIDs(solid, invalid), 1);
  EXPECT_EQ(CompareFillIDs(solid, solid), 0);
  // Two set fills have no fixed order here, only one that turns round when the arguments do.
  EXPECT_EQ(CompareFillIDs(solid, other), -CompareFillIDs(other, solid));
  EXPECT_NE(CompareFillIDs(solid, other), 0);
}

TEST(CPools, CompareShadowIDs) {
  CPools pools;
  CAttributeID<CShadow> invalid;
  CAttributeID<CShadow> flat = pools.shadows.Add(CShadow());  // no offset: direction 16
  CAttributeID<CShadow> right = pools.shadows.Add(CShadow::GetStandardShadow(8));
  EXPECT_EQ(CompareShadowIDs(invalid, invalid), 0);
  // Unlike a fill of kind none, a shadow that shows nothing is not the same as a missing one: the
  // missing one comes first.
  EXPECT_EQ(CompareShadowIDs(invalid, flat), -1);
  EXPECT_EQ(CompareShadowIDs(flat, invalid), 1);
  EXPECT_EQ(CompareShadowIDs(right, invalid), 1);
  EXPECT_EQ(CompareShadowIDs(right, right), 0);
  EXPECT_EQ(CompareShadowIDs(flat, right), -CompareShadowIDs(right, flat));
}

TEST(TextCompare, FoldsCaseOfWholeCharacters) {
  using kvn::styles::CompareNoCase;
  EXPECT_EQ(CompareNoCase("Arial", "aRIAL"), 0);
  EXPECT_EQ(CompareNoCase("a", "B"), -1);
  EXPECT_EQ(CompareNoCase("ab", "a"), 1);
  EXPECT_EQ(CompareNoCase("", ""), 0);
  EXPECT_EQ(CompareNoCase("\xD0\x96", "\xD0\xB6"), 0);          // Cyrillic Zhe
  // The two forms differ in both bytes, so folding has to work on the decoded character and not
  // byte by byte.
  EXPECT_EQ(CompareNoCase("\xCE\xA3", "\xCF\x83"), 0);          // Greek sigma
  EXPECT_EQ(CompareNoCase("\xC5\x81", "\xC5\x82"), 0);          // L with stroke
  // These code points, D7 and F7, are 0x20 apart like the accented letter pairs around them, but
  // they are not a case pair and must stay different.
  EXPECT_NE(CompareNoCase("\xC3\x97", "\xC3\xB7"), 0);          // multiplication and division signs
  // Alone, these bytes are not valid UTF-8, so they are not folded even though they would be a
  // letter pair in Latin-1.
  EXPECT_NE(CompareNoCase("\xE9", "\xC9"), 0);                  // stray bytes compare as they are
  EXPECT_EQ(CompareNoCase("\xE9", "\xE9"), 0);
  EXPECT_EQ(CompareNoCase("\xC3", "\xC3"), 0);                  // cut-short sequence
}

TEST(ImagePath, KeyComparisonAndTextLimit) {
  ImagePath a, b;
  a.set_file_path("C:/Pictures/Logo.PNG");
  b.set_file_path("c:/pictures/logo.png");
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.isFile());
  b.offset = 1;
  EXPECT_LT(a, b);  // offsets first
  // The offset is part of the location, while the wanted width, changed below, is not.
  EXPECT_NE(a.compareLocations(b), 0);
  b.offset = 0;
  b.width = 10;
  EXPECT_LT(a, b);  // the wanted size comes before the location
  EXPECT_EQ(a.compareLocations(b), 0);
  ImagePath longPath;
  longPath.set_file_path(std::string(300, 'q'));
  EXPECT_EQ(std::strlen(longPath.file_path()), 259u);
  // 258 bytes plus a two-byte character make 260, one over the limit of 259, so the whole
  // character is dropped.
  longPath.set_file_path(std::string(258, 'q') + "\xC3\xA9");  // never half a character
  EXPECT_EQ(std::strlen(longPath.file_path()), 258u);
  ImagePath res;
  // The leading asterisk makes this text a resource and not a file path.
  res.set_file_path("*12 34");
  EXPECT_TRUE(res.isResource());
  EXPECT_FALSE(res.isFile());
  res.Clear();
  EXPECT_FALSE(res.isFile());
  EXPECT_EQ(res.file_path()[0], '\0');
}

}  // namespace
