/*
 * Checks how fills are compared, how far apart their colours are, and how they are stored.
 * Equality and ordering look at the kind, the bevel and the fields that the kind uses, so fills
 * with different unused fields can be equal; tests that care about such a field read it directly.
 * Mirrored gradients are first brought to one normal form. A record takes 34 bytes plus its
 * location text, whose stored length includes the terminator, and a read that throws must leave
 * the fill as it was.
 */
#include "kvnlib/styles/CFillStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RecordFixture.h"
#include "kvnlib/foundation/CReadWriteException.h"

using namespace styles_test;

namespace {

// Red sits in the lowest byte, as in a Windows COLORREF, so numerically red is less than green and
// green less than blue.
constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// Bevel, tile mode and path keep their defaults, so two results can differ only in colours and
// direction.
CFillStyle Gradient(std::uint32_t a, std::uint32_t b, std::int32_t direction) {
  CFillStyle fill;
  fill.SetKind(CFillStyle::GRADIENT);
  fill.SetColor1(a);
  fill.SetColor2(b);
  fill.SetGradientDirection(direction);
  return fill;
}

CFillStyle Picture(const char* path, std::int32_t tile, std::uint8_t white) {
  CFillStyle fill;
  fill.SetKind(CFillStyle::IMAGE);
  fill.GetImagePath().set_file_path(path);
  fill.SetTileMode(tile);
  fill.SetWhiteLevel(white);
  return fill;
}

TEST(CFillStyle, DefaultsAndConstruction) {
  CFillStyle none;
  EXPECT_EQ(none.GetKind(), CFillStyle::NONE);
  EXPECT_EQ(none.GetColor1(), 0xFFFFFFFFu);
  EXPECT_EQ(none.GetColor2(), 0xFFFFFFFFu);
  EXPECT_EQ(none.GetTileMode(), 12);
  EXPECT_EQ(none.GetImagePath().file_path()[0], '\0');
  CFillStyle solid(0x123456ul);
  EXPECT_EQ(solid.GetKind(), CFillStyle::SOLID);
  EXPECT_EQ(solid.GetColor1(), 0x123456u);
  solid.Clear();
  EXPECT_EQ(solid, none);
  // Equality ignores the colours of an empty fill, so the comparison above would pass even if
  // Clear had left 0x123456 behind.
  EXPECT_EQ(solid.GetColor1(), 0xFFFFFFFFu);
}

TEST(CFillStyle, PlainFormCarriesTheWashAsAFlag) {
  // The plain form has just a flag for the wash. Set, it becomes level 224, and any level tested
  // above zero sets it again, so level 1 taken through this form comes back as 224.
  tagFILL_STYLE plain;
  plain.kind = 3;
  plain.washed = true;
  plain.bevel = 1;
  std::snprintf(plain.path.path, sizeof plain.path.path, "a.png");
  CFillStyle fill(plain);
  EXPECT_EQ(fill.GetWhiteLevel(), 224);
  EXPECT_EQ(fill.GetBevel(), 1);
  EXPECT_STREQ(fill.GetImagePath().file_path(), "a.png");
  fill.SetWhiteLevel(1);
  EXPECT_TRUE(fill.Indirect().washed);
  fill.SetWhiteLevel(0);
  EXPECT_FALSE(fill.Indirect().washed);
}

TEST(CFillStyle, GradientsEqualThroughNormalisation) {
  struct Case {
    std::int32_t direction, partner;
  };
  for (const Case c : {Case{2, 1}, Case{8, 4}, Case{9, 6}, Case{10, 5}}) {
    // Red to blue in direction 2 is the same picture as blue to red in direction 1; normalising
    // swaps the colours and replaces the direction with its partner.
    const CFillStyle mirrored = Gradient(kRed, kBlue, c.direction);
    const CFillStyle partner = Gradient(kBlue, kRed, c.partner);
    EXPECT_EQ(mirrored, partner) << c.direction;
    EXPECT_EQ(mirrored.CompareGradient(partner), 0);
    EXPECT_EQ(mirrored.Order(partner), 0);
    const CFillStyle normal = CFillStyle::NormalizeGradient(mirrored);
    EXPECT_EQ(normal.GetGradientDirection(), c.partner);
    EXPECT_EQ(normal.GetColor1(), kBlue);
    EXPECT_NE(mirrored, Gradient(kRed, kBlue, c.partner)) << c.direction;  // same direction, colours swapped
  }
  // Direction 16 has no partner here, so the colours stay in place.
  EXPECT_EQ(CFillStyle::NormalizeGradient(Gradient(kRed, kBlue, 16)).GetColor1(), kRed);
}

TEST(CFillStyle, EqualityLooksOnlyAtWhatTheKindUses) {
  CFillStyle a(kRed), b(kRed);
  b.SetColor2(kBlue);
  EXPECT_EQ(a, b);  // colour 2 of a solid fill does not count
  b.SetBevel(1);
  EXPECT_NE(a, b);
  // Both would paint plain red, but the kind is compared first and differs.
  EXPECT_NE(CFillStyle(kRed), Gradient(kRed, kRed, 0));
  EXPECT_EQ(Picture("x.png", 12, 0), Picture("X.PNG", 12, 0));  // paths without case
  EXPECT_NE(Picture("x.png", 12, 0), Picture("x.png", 12, 224));
  EXPECT_NE(Picture("x.png", 12, 0), Picture("x.png", 4, 0));
  CFillStyle none1, none2;
  none2.SetColor1(kGreen);
  EXPECT_EQ(none1, none2);
  EXPECT_EQ(none1.Order(none2), 0);
}

TEST(CFillStyle, OrderIsKindBevelThenByKind) {
  EXPECT_LT(CFillStyle(kBlue), Gradient(0, 0, 1));      // kind first
  EXPECT_LT(CFillStyle(kRed), CFillStyle(kBlue));       // then colour
  CFillStyle bevelled(kRed);
  bevelled.SetBevel(1);
  // By colour alone red, 0x0000FF, would sort below blue, 0xFF0000; the bevel reverses that.
  EXPECT_GT(bevelled, CFillStyle(kBlue));               // bevel before colour
  EXPECT_LT(Picture("z.png", 4, 0), Picture("a.png", 12, 0));  // tile mode before path
  // Letter case is ignored in the order too: by byte value "B" (0x42) would come before "a"
  // (0x61).
  EXPECT_LT(Picture("a.png", 4, 0), Picture("B.png", 4, 0));
  EXPECT_LT(Picture("a.png", 4, 0), Picture("a.png", 4, 1));
  EXPECT_GE(Picture("a.png", 4, 1), Picture("a.png", 4, 1));
  EXPECT_LE(Picture("a.png", 4, 1), Picture("a.png", 4, 1));
}

TEST(CFillStyle, ColourProximityWrapsTheHue) {
  // The largest double stands for "no comparable colour": a null argument, an image or an empty
  // fill. Smaller results mean closer colours.
  const double max = std::numeric_limits<double>::max();
  CFillStyle red(0x0000FF);
  EXPECT_EQ(red.GetColorProximity(nullptr), max);
  const CFillStyle picture = Picture("a", 12, 0);
  EXPECT_EQ(red.GetColorProximity(&picture), max);
  CFillStyle none;
  EXPECT_EQ(none.GetColorProximity(&red), max);
  // Hues 359 and 1 degree (full saturation and value) are 2 degrees apart.
  const std::uint32_t hue359 = 0x0400FF, hue1 = 0x0004FF;
  const CFillStyle a(hue359), b(hue1);
  EXPECT_NEAR(a.GetColorProximity(&b), 2.0, 0.2);
  // The hues are 0 and 240, and the shorter way round is 360 - 240 = 120.
  EXPECT_NEAR(CFillStyle::ColorDistance(0x0000FF, 0xFF0000), 120.0, 1e-9);  // red and blue
  // Greys have no hue to compare, which leaves the values: (128 - 64) / 255 = 0.25098.
  EXPECT_NEAR(CFillStyle::ColorDistance(0x808080, 0x404040), 0.25098, 1e-4);  // greys: value only
  // Two hues are at most 180 apart once wrapped, so a result above 180 places a grey beyond any
  // difference of hue alone.
  EXPECT_GT(CFillStyle::ColorDistance(0x808080, 0x0000FF), 180.0);            // grey to a hue: far
  // A gradient is as close as its nearer end.
  const CFillStyle g1 = Gradient(kRed, kGreen, 1), g2 = Gradient(kBlue, kGreen, 1);
  // The first colours, red and blue, differ, but both gradients end in green, and that match gives
  // 0.
  EXPECT_NEAR(g1.GetColorProximity(&g2), 0.0, 1e-12);
  EXPECT_NEAR(g1.GetColorProximity(&red), 0.0, 1e-12);
  const CFillStyle green(kGreen);
  EXPECT_NEAR(g1.GetColorProximity(&green), 0.0, 1e-12);  // its last colour is green
}

TEST(CFillStyle, RecordRoundTripIsByteExact) {
  CFillStyle fill = Gradient(0x112233, 0x445566, 9);
  fill.SetTileMode(12);
  fill.GetImagePath().offset = 7;
  fill.GetImagePath().size = 8;
  fill.GetImagePath().width = 40;  // not stored
  fill.GetImagePath().set_file_path("ab");
  fill.SetWhiteLevel(224);
  fill.SetBevel(1);
  const std::string fixture = Hex(
      "02 00 00 00  33 22 11 00  66 55 44 00  09 00 00 00  0C 00 00 00"
      "07 00 00 00  08 00 00 00  03 00 00 00  61 62 00  E0  01");
  // Eight four-byte fields, the white level and the bevel make 34; "ab" with its terminator adds
  // 3.
  ASSERT_EQ(fixture.size(), 34u + 3u);
  EXPECT_EQ(Written([&](FILE* f) { return fill.Write(f); }), fixture);
  CFillStyle read;
  // Set to a value unlike the 40 of the written fill, to show that reading leaves a field alone
  // when the record does not hold it.
  read.GetImagePath().width = 99;
  EXPECT_EQ(ReadAll(fixture, [&](FILE* f) { return read.Read(f); }), 37);
  EXPECT_EQ(read.GetKind(), 2);
  EXPECT_EQ(read.GetColor1(), 0x112233u);
  EXPECT_EQ(read.GetColor2(), 0x445566u);
  EXPECT_EQ(read.GetGradientDirection(), 9);
  EXPECT_EQ(read.GetImagePath().offset, 7u);
  EXPECT_EQ(read.GetImagePath().size, 8u);
  EXPECT_EQ(read.GetImagePath().width, 99u);  // kept
  EXPECT_STREQ(read.GetImagePath().file_path(), "ab");
  EXPECT_EQ(read.GetWhiteLevel(), 224);
  EXPECT_EQ(read.GetBevel(), 1);
  // An empty location is one terminator byte: 35 bytes.
  EXPECT_EQ(Written([](FILE* f) { return CFillStyle().Write(f); }).size(), 35u);
}

TEST(CFillStyle, LongLocationTextIsCutTo259Bytes) {
  const std::string text(300, 'p');
  std::string record = Hex("03 00 00 00 FF FF FF FF FF FF FF FF 00 00 00 00 0C 00 00 00 00 00 00 00 00 00 00 00");
  record += Hex("2D 01 00 00") + text + '\0' + Hex("00 00");  // n = 301
  CFillStyle fill;
  // All 301 bytes are consumed although 259 are kept; otherwise the white level and bevel would be
  // read from the middle of the text.
  EXPECT_EQ(ReadAll(record, [&](FILE* f) { return fill.Read(f); }), 34 + 301);
  EXPECT_EQ(std::string(fill.GetImagePath().file_path()), text.substr(0, 259));
  // Text from Windows that is not UTF-8 is taken as its code page.
  std::string cp1252 = Hex("03 00 00 00 FF FF FF FF FF FF FF FF 00 00 00 00 0C 00 00 00 00 00 00 00 00 00 00 00");
  cp1252 += Hex("03 00 00 00 E9 65 00 00 00");
  EXPECT_EQ(ReadAll(cp1252, [&](FILE* f) { return fill.Read(f); }), 37);
  // The single byte E9 becomes the two bytes C3 A9, while the count above still follows the three
  // stored bytes. The literal is split because an "e" directly after \xA9 would be read as another
  // hex digit.
  EXPECT_STREQ(fill.GetImagePath().file_path(), "\xC3\xA9" "e");
}

TEST(CFillStyle, MalformedRecordsAreRefusedAndChangeNothing) {
  // These are the 28 bytes before the text length. Colours 0x11 and 0x22 differ from those of the
  // fill under test, so a partly applied record would show.
  const std::string head = Hex("01 00 00 00 11 00 00 00 22 00 00 00 00 00 00 00 0C 00 00 00 00 00 00 00 00 00 00 00");
  const std::string cases[] = {
      head.substr(0, 10),                                 // cut short
      head + Hex("00 00 00 00 00 00"),                    // text length 0
      head + Hex("FF FF FF FF 00 00"),                    // negative length
      head + Hex("01 80 00 00") + Repeat('a', 8) + "\0\0\0",  // longer than 32768
      head + Hex("10 00 00 00 61 62 00 00 00"),           // runs past the end of the file
      head + Hex("02 00 00 00 61 62 00 00"),              // no terminator
      head + Hex("02 00 00 00 61 00 00"),                 // white level and bevel missing
  };
  for (const std::string& bytes : cases) {
    CFillStyle fill(0xABCDEFul);
    File f = FileWith(bytes);
    EXPECT_THROW(fill.Read(f.get()), CReadWriteException);
    EXPECT_EQ(fill, CFillStyle(0xABCDEFul));
    // Checked separately because equality of solid fills does not look at colour 2; 0x22 here
    // would mean the failed read had already stored it.
    EXPECT_EQ(fill.GetColor2(), 0xFFFFFFFFu);
  }
}

}  // namespace
