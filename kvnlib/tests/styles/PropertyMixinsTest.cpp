// The property mixins of chart objects and the node and text properties:
// records with presence bytes, reads that change nothing when they fail,
// pooled equality, colour arrays.
#include <gtest/gtest.h>

#include <functional>

#include "RecordFixture.h"
#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/styles/CDeviceAxisProperties.h"
#include "kvnlib/styles/CDeviceNodeProperties.h"
#include "kvnlib/styles/CDeviceTextProperties.h"
#include "kvnlib/styles/CGAnnotationProperties.h"
#include "kvnlib/styles/CGBackgroundProperties.h"
#include "kvnlib/styles/CGFlagEventProperties.h"
#include "kvnlib/styles/CGLegendItemProperties.h"
#include "kvnlib/styles/CTicMarkProperties.h"
#include "kvnlib/styles/StyleColor.h"
#include "kvnlib/styles/ValueRecord.h"

using namespace styles_test;
using kvn::styles::MemoryRecordReader;
using kvn::styles::MemoryRecordWriter;

namespace {

// Red sits in the lowest byte, so in a little-endian record this colour reads FF 00 00 00.
constexpr unsigned long kMixinRed = 0x0000FF;
constexpr unsigned long kMixinBlue = 0xFF0000;

// Serves both to check written bytes and to build the nested records inside longer inputs.
template <class T>
std::string Record(const T& value) {
  MemoryRecordWriter out;
  value.Write(out);
  return out.Data();
}

// Reads the bytes into value; the bytes consumed, -1 when the read failed.
template <class T>
long ReadBytes(T& value, const std::string& bytes) {
  MemoryRecordReader in(bytes);
  // Only CReadWriteException becomes -1; another exception leaves the helper and fails the test.
  try {
    value.Read(in);
  } catch (const CReadWriteException&) {
    return -1;
  }
  return static_cast<long>(in.Read());
}


TEST(PropertyMixinsTest, RecordsReadBackAndConsumeWhatTheySay) {
  // The lambdas run in the loop below, in table order, on objects shared by the cases. The checks
  // after the loop therefore see what the last successful read of each object left behind.
  struct Case {
    const char* what;
    std::function<long()> read;  // bytes consumed
    long expected;
  };
  CGAnnotationProperties annotation;
  CGEventProperties event;
  CTicMarkProperties tic;
  CGLegendItemProperties legend;
  CGFlagEventProperties flag;
  CDeviceAxisProperties axis;
  const Case cases[] = {
      {"text box without shadow", [&] { return ReadBytes(annotation, Hex("00")); }, 1},
      {"text box, any non-zero byte is present", [&] { return ReadBytes(annotation, Hex("02") + Record(CShadow::GetStandardShadow(0))); }, 25},
      {"bar event skips its unused value", [&] { return ReadBytes(event, Hex("01 05 00 00 00 00")); }, 6},
      {"bar event shadow only behind a 1", [&] { return ReadBytes(event, Hex("00 02")); }, 2},
      {"tic mark with nothing set", [&] { return ReadBytes(tic, Hex("00 00 00 00 00 00 00 00 00 00 00")); }, 11},
      {"legend, the second swatch absent", [&] {
         // The count says 3, but the middle entry is a lone 00 and adds no swatch, so two remain.
         // Each present entry is a 01 and a 35-byte fill record, which gives 78 bytes with the
         // five in front.
         return ReadBytes(legend, Hex("01 03 00 00 00") + Hex("01") + Record(CFillStyle(kMixinRed)) + Hex("00") + Hex("01") +
                                      Record(CFillStyle(kMixinBlue)));
       }, 5 + 1 + 35 + 1 + 1 + 35},
      {"legend count beyond the data", [&] { return ReadBytes(legend, Hex("01 FF FF FF 7F 00")); }, -1},
      {"flag, old form skips two blocks", [&] {
         // The true passed to Read selects the old form. Both 32-byte blocks are stepped over with
         // their leading 01, 66 bytes in all; then come two single bytes and the 10-byte shape,
         // whose leading 3 is the box head checked below.
         static const std::string bytes = Hex("01") + Repeat('x', 32) + Hex("01") + Repeat('y', 32) +
                                          Hex("00 01") + Hex("03 00 00 00 03 00 00 00 00 00");
         MemoryRecordReader in(bytes);
         flag.Read(in, true);
         return static_cast<long>(in.Read());
       }, 1 + 32 + 1 + 32 + 1 + 1 + 10},
      {"axis at level 0 has no flags", [&] { return ReadBytes(axis, Hex("05 00 00 00 00 00 00 00 00")); }, 9},
      {"axis at level 2", [&] { return ReadBytes(axis, Hex("0F 02 00 00 00 00 00 00 00 01 01 01")); }, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
  EXPECT_EQ(legend.GetSwatchCount(), 2);  // the failed read left the two swatches
  EXPECT_EQ(flag.GetShape()->GetHeadType(), NODE_BOX);
  EXPECT_FALSE(flag.GetShape()->IsHideBody());
  // These come from the three trailing 01 bytes of the level 2 record. The 0x0F below is from that
  // record too, replacing the 05 of the level 0 read before it.
  EXPECT_TRUE(axis.IsVertical() && axis.IsSilent && axis.IsOuterSilent);
  EXPECT_EQ(axis.GetBorderVisibility(), 0xFu);
}

TEST(PropertyMixinsTest, WritesAreByteExactAndRoundTrip) {
  CTicMarkProperties tic;
  EXPECT_EQ(Record(tic), Hex("00 00 00 00 00 00 00 00 00 00 00"));
  // A negative height is held at 0 instead of being stored.
  tic.SetHeight(-0.5);
  EXPECT_EQ(tic.GetHeight(), 0.0);
  tic.SetHeight(0.25);
  tic.SetVisibility(true);
  tic.SetFGColor(&kMixinRed);
  const CPenStyle pen(2, 0.5);
  tic.SetPenStyle(&pen);
  CTicMarkProperties tic2;
  // Height 8, visibility 1, colour 1 + 4 and pen 1 + 12 make 27 bytes. With colour and pen absent,
  // each shrinks to its presence byte, which gives the 11 zero bytes above.
  EXPECT_EQ(ReadBytes(tic2, Record(tic)), 8 + 1 + 5 + 13);
  EXPECT_EQ(tic2, tic);

  CDeviceAxisProperties axis;
  // Only the low four bits are kept: 0x1F becomes 0x0F.
  axis.SetBorderVisibility(0x1F);
  EXPECT_EQ(axis.GetBorderVisibility(), 0xFu);
  axis.SetVertical(true);
  MemoryRecordWriter level0;
  // Level 0 has no room for the flags, so the vertical setting is lost in this record and comes
  // back only with the 12-byte form written by default.
  axis.Write(level0, 0);
  EXPECT_EQ(level0.Data(), Hex("0F 00 00 00 00 00 00 00 00"));
  CDeviceAxisProperties read;
  EXPECT_EQ(ReadBytes(read, level0.Data()), 9);
  EXPECT_FALSE(read.IsVertical());
  EXPECT_EQ(ReadBytes(read, Record(axis)), 12);
  EXPECT_TRUE(read.IsVertical());

  CDeviceNodePropertiesEx node;
  EXPECT_EQ(Record(node), Hex("00 00 00 00 00"));
  node.SetFgColor(&kMixinRed);
  node.SetNodeType(static_cast<NODE_TYPE>(40));  // out of range: a box
  EXPECT_EQ(*node.GetNodeType(), NODE_BOX);
  // Five absent parts take five bytes; colour and shape add four bytes each, so 13. The 03 is the
  // box that replaced the out-of-range 40.
  EXPECT_EQ(Record(node), Hex("01 FF 00 00 00 01 03 00 00 00 00 00 00"));
  CDeviceNodePropertiesEx node2;
  EXPECT_EQ(ReadBytes(node2, Hex("01 FF 00 00 00 01 63 00 00 00 00 00 00")), 13);
  EXPECT_EQ(node2, node);  // shape 99 read as a box

  CDeviceTextProperties text;
  struct Align {
    std::int32_t stored;
    DIRECTION read;
  };
  // Two absent parts and a presence byte come before the 4-byte code, hence 7. Codes 0 and 100
  // both read as no alignment. Right stays last, because the comparison after the loop relies on
  // it.
  for (const Align& a : {Align{0, DIR_NONE}, Align{100, DIR_NONE}, Align{8, DIR_RIGHT}}) {
    EXPECT_EQ(ReadBytes(text, Hex("00 00 01") +
                                  std::string(reinterpret_cast<const char*>(&a.stored), 4)),
              7);
    EXPECT_EQ(text.GetAlignment(), a.read) << a.stored;
  }
  // The result is the difference of the codes, right 8 minus centre 16, so its sign gives the
  // order.
  EXPECT_EQ(text.CompareAlignment(DIR_CENTER), 8 - 16);
  text.SetAlignment(DIR_NONE);
  EXPECT_EQ(text.CompareAlignment(DIR_LEFT), 0);  // drawn left-aligned, so equal to left
  EXPECT_NE(text.CompareAlignment(DIR_CENTER), 0);
  // A face name without terminator is cut and terminated.
  const std::string font = Hex("01") + std::string(28, '\0') + std::string(32, 'F') + Hex("00 01 00 00 00 00");
  // The 60 font bytes are 28 zeros and a 32-byte name field filled to the end, so one F must give
  // way to the terminator and 31 stay. The assertion also guards the dereference of GetFont below.
  ASSERT_EQ(ReadBytes(text, font), 1 + 60 + 1 + 1 + 4);
  EXPECT_EQ(std::string(text.GetFont()->lfFaceName).size(), 31u);
}

TEST(PropertyMixinsTest, EqualValuesAreSharedAndCompareEqual) {
  CGAnnotationProperties a, b;
  CShadow s1 = CShadow::GetStandardShadow(0), s2 = CShadow::GetStandardShadow(0);
  a.SetShadow(&s1);
  b.SetShadow(&s2);
  // Compares addresses, not contents: s1 and s2 are separate objects, yet both owners end up with
  // the same pooled shadow.
  EXPECT_EQ(a.GetShadow(), b.GetShadow());
  EXPECT_TRUE(a == b);
  b.SetShadow(nullptr);
  // A missing shadow sorts below a present one.
  EXPECT_TRUE(a > b);

  CGLegendItemProperties legend;
  const CFillStyle red(kMixinRed), blue(kMixinBlue);
  EXPECT_EQ(legend.AddSwatch(&red), 0);
  EXPECT_EQ(legend.AddSwatch(&blue), 1);
  // Adding a fill that is already there returns its existing index, so the count stays at 2.
  EXPECT_EQ(legend.AddSwatch(&red), 0);
  EXPECT_EQ(legend.GetSwatchCount(), 2);
  EXPECT_EQ(legend.RemoveSwatch(5), -1);
  EXPECT_EQ(legend.GetSwatch(7), nullptr);

  CDeviceNodeProperties milestone, box;
  milestone.SetNodeType(NODE_DIAMOND);
  box.SetNodeType(NODE_BOX);
  // Shapes take part in the order like any value: a milestone shape is
  // neither equal to a box nor both above and below it.
  EXPECT_FALSE(milestone == box);
  // Exactly one of the two comparisons may hold, as a strict order demands of unequal values.
  EXPECT_NE(milestone < box, box < milestone);
}

TEST(PropertyMixinsTest, FillsAndColourArrays) {
  CGBackgroundProperties background;
  // With no fill set, GetFillEx still returns a usable value: kind NONE, white, direction 5.
  EXPECT_EQ(background.GetFillEx().GetKind(), CFillStyle::NONE);
  EXPECT_EQ(background.GetFillEx().GetColor1(), 0xFFFFFFu);
  EXPECT_EQ(background.GetFillEx().GetGradientDirection(), 5);
  const CFillStyle red(kMixinRed);
  background.SetFillEx(&red);
  background.SetFill(nullptr);
  EXPECT_EQ(background.GetFillEx(), red);  // the override stays
  CGBackgroundProperties copy(background);
  EXPECT_EQ(copy.GetFillEx().GetKind(), CFillStyle::NONE);  // overrides are not copied

  struct FillCase {
    unsigned long a, b;
    std::int32_t kind;
  };
  // The kind follows the number of real colours: none gives 0, one gives 1, two give 2. SetColors
  // returns 2 in each case, so an entry without a colour still takes up its place.
  for (const FillCase& c : {FillCase{kNoStyleColor, kNoStyleColor, 0}, FillCase{kMixinRed, kNoStyleColor, 1},
                            FillCase{kMixinRed, kMixinBlue, 2}}) {
    CGBackgroundProperties fresh;
    ARRAY<unsigned long> colors;
    colors.Insert(c.a, -1);
    colors.Insert(c.b, -1);
    EXPECT_EQ(fresh.SetColors(colors, 0), 2);
    ASSERT_NE(fresh.GetFill(), nullptr);
    EXPECT_EQ(fresh.GetFill()->GetKind(), c.kind);
    EXPECT_EQ(fresh.GetFill()->GetGradientDirection(), 0);
  }

  CDeviceAxisProperties axis;
  ARRAY<unsigned long> colors;
  colors.Insert(kNoStyleColor, -1);
  colors.Insert(kMixinRed, -1);
  axis.SetLesserFontColor(&kMixinBlue);
  EXPECT_EQ(axis.SetColors(colors, 0), 2);
  // The kNoStyleColor entry cleared the blue set before; it does not mean "leave as is".
  EXPECT_EQ(axis.GetLesserFontColor(), nullptr);
  EXPECT_EQ(*axis.GetGreaterFontColor(), kMixinRed);

  CGLegendItemProperties legend;
  const CFillStyle blue(kMixinBlue);
  legend.AddSwatch(&red);
  legend.AddSwatch(&blue);
  ARRAY<unsigned long> pairs;
  legend.GetColors(pairs);
  ASSERT_EQ(pairs.Length(), 4);
  EXPECT_EQ(pairs[0], kMixinBlue);  // the last swatch first
  pairs[0] = 0x00FF00;
  // SetColors takes the order GetColors gave, two entries a swatch from the last swatch back, so
  // changing pairs[0] recolours swatch 1 and leaves swatch 0 red.
  EXPECT_EQ(legend.SetColors(pairs, 0), 4);
  EXPECT_EQ(legend.GetSwatch(1)->GetColor1(), 0x00FF00u);
  EXPECT_EQ(legend.GetSwatch(0)->GetColor1(), kMixinRed);

  // The value for "no colour" lies outside the 24-bit colours, so white, 0xFFFFFF, stays distinct
  // from it.
  EXPECT_EQ(PtrToClr(nullptr), 0xFFFFFFFFul);
  EXPECT_FALSE(ClrToPtr(0xFFFFFFFF).has_value());
  EXPECT_EQ(*ClrToPtr(kMixinRed), kMixinRed);
}

TEST(PropertyMixinsTest, AssigningAxisPropertiesNotifiesListeners) {
  CDeviceAxisProperties target, source;
  std::vector<std::pair<bool, bool>> calls;
  target.IsSilent.AddListener(1, [&](bool o, bool n) { calls.emplace_back(o, n); });
  source.IsSilent.Set(true, false);
  // Assignment must go through the property's own setter path: the target keeps its listener,
  // which is called once with the old and the new value.
  target = source;
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(false, true));
  CDeviceAxisProperties a, b;
  b.IsOuterSilent.Set(true, false);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(b > a);
}

TEST(PropertyMixinsTest, FailedReadsChangeNothing) {
  CTicMarkProperties tic;
  tic.SetHeight(1);
  // The data ends right after the colour's presence byte, where four colour bytes are due.
  EXPECT_EQ(ReadBytes(tic, Hex("00 00 00 00 00 00 F0 3F 01 01")), -1);
  EXPECT_EQ(tic.GetHeight(), 1.0);
  CDeviceNodePropertiesEx node;
  node.SetFgColor(&kMixinRed);
  // The first byte already says "no colour" and the shortage shows only in the last part, so the
  // values must be held back until the whole record is read.
  EXPECT_EQ(ReadBytes(node, Hex("00 00 00 00 01 01")), -1);
  EXPECT_EQ(*node.GetFgColor(), kMixinRed);
  CDeviceAxisProperties axis;
  axis.SetBorderVisibility(2);
  // The leading 0F is readable, yet the old 2 has to survive because the rest is cut short.
  EXPECT_EQ(ReadBytes(axis, Hex("0F 02 00 00 01")), -1);
  EXPECT_EQ(axis.GetBorderVisibility(), 2u);
}

}  // namespace
