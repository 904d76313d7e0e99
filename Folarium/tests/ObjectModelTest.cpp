// The text every object of the model writes, their equality and copying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Folarium/CrossReferenceTable.h"
#include "Folarium/FontObjects.h"
#include "Folarium/PageObjects.h"
#include "Folarium/ShadingObjects.h"
#include "Folarium/XObjectImage.h"

using namespace Folarium;

namespace {

// The view is copied into a std::string before the statement ends, so the result stays valid
// whatever becomes of the buffer that write() hands back.
std::string text(const PDFObject& o) { return std::string(o.write().view()); }

}  // namespace

// The yardstick is printf's "%.6f" of the float widened to double. Widening loses nothing, so the
// two texts must agree in every digit.
TEST(ObjectText, RealsAreWrittenExactlyAsTheSixDecimalPrintWritesThem) {
  // Every magnitude a page uses and beyond, ties of the sixth decimal,
  // signs, and the largest floats.
  std::vector<float> values = {0.0f, -0.0f, 1e-7f, -1e-7f, 4.9999997e-7f, 5e-7f, 1.5e-6f, 2.5e-6f, 0.0000005f,
                               0.1234565f, 612.0f, -792.5f, 14400.0f, 123456.789f, 8388608.5f, 9.1e12f, 9.3e12f,
                               1e15f, -3.4e38f, std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min()};
  // A fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::uint32_t seed = 49;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, which this generator relies on. An odd increment and
    // a multiplier that is 1 modulo 4 give it the full period, so no seed comes twice within the
    // loop.
    seed = seed * 1664525u + 1013904223u;
    std::uint32_t bits = seed;
    float f;
    // Copying the bits, rather than converting the number, spreads the values over all signs and
    // exponents. memcpy does this without breaking the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    // Infinities and NaNs are skipped because printf writes them as words, while the model writes
    // a number that is not finite as 0.
    if (std::isfinite(f)) values.push_back(f);
    // The cast to int comes before the subtraction, which would otherwise wrap for small
    // remainders. Dividing by 4096 is exact and gives values from about -244.14 to 244.14. Many
    // are true ties: 32 / 4096 = 0.0078125 lies halfway between 0.007812 and 0.007813.
    values.push_back(float(int(seed % 2000000) - 1000000) / 4096.0f);
  }
  for (const float v : values) {
    OutputBuffer b;
    // ASSERT rather than EXPECT ends the test at the first bad value, which keeps one fault from
    // filling the log with up to 400,000 failures.
    ASSERT_TRUE(b.appendReal(v));
    // The longest text is that of a float near -3.4e38: a sign, 39 digits, the point and 6
    // decimals, 47 characters and the terminator.
    char expected[128];
    std::snprintf(expected, sizeof expected, "%.6f", double(v));
    ASSERT_EQ(std::string(b.view()), expected) << v;
  }
  // Operands and their operator, as one piece or (a number too large for
  // it) one by one: the same text.
  for (const auto& [x, y] : {std::pair{72.0f, -0.5f}, std::pair{-3.4e38f, 1e-7f}, std::pair{0.0f, 9.5e12f}}) {
    OutputBuffer b;
    ASSERT_TRUE(b.appendNumbersThen({x, y}, "l"));
    char expected[256];
    std::snprintf(expected, sizeof expected, "%.6f %.6f l\n", double(x), double(y));
    EXPECT_EQ(std::string(b.view()), expected);
  }
  // With no operands the operator must stand alone, without a leading space.
  OutputBuffer bare;
  ASSERT_TRUE(bare.appendNumbersThen({}, "h"));
  EXPECT_EQ(std::string(bare.view()), "h\n");
}

TEST(ObjectText, ScalarsNamesAndStrings) {
  struct Case {
    // Each row holds a factory, not an object, so the object is built only when its row is checked
    // and one table can mix all classes.
    std::function<std::unique_ptr<PDFObject>()> make;
    std::string expected;
  };
  // The leading false asks for a direct object, which writes its bare value with no "obj" line
  // around it. Two hex styles must not be mixed up: name escapes use capital digits (#C3), strings
  // small ones (<4120a0>).
  const Case cases[] = {
      {[] { return std::make_unique<Null>(); }, "null"},
      {[] { return std::make_unique<Boolean>(false, true); }, "true"},
      {[] { return std::make_unique<Integer>(false, -42); }, "-42"},
      {[] { return std::make_unique<Integer>(false, 0); }, "0"},
      {[] { return std::make_unique<Real>(false, 0.5f); }, "0.500000"},
      {[] { return std::make_unique<Real>(false, -0.25f); }, "-0.250000"},
      {[] { return std::make_unique<Real>(false, 100000.0f); }, "100000.000000"},
      {[] { return std::make_unique<Real>(false, 612.0f); }, "612.000000"},
      {[] { return std::make_unique<Real>(false, 0.1f); }, "0.100000"},
      {[] { return std::make_unique<Real>(false, -0.0f); }, "-0.000000"},
      // Not finite: written as 0 so that the file stays readable.
      {[] { return std::make_unique<Real>(false, std::numeric_limits<float>::infinity()); }, "0.000000"},
      {[] { return std::make_unique<Name>(false, "Type"); }, "/Type"},
      // Names are escaped as PDF names require.
      {[] { return std::make_unique<Name>(false, "Times New Roman"); }, "/Times#20New#20Roman"},
      {[] { return std::make_unique<Name>(false, "a#b/c(d)"); }, "/a#23b#2Fc#28d#29"},
      {[] { return std::make_unique<Name>(false, "\xC3\xA9t\xC3\xA9"); }, "/#C3#A9t#C3#A9"},
      {[] { return std::make_unique<LiteralString>(false, "Hi"); }, "<4869>"},
      {[] { return std::make_unique<LiteralString>(false, "A\xA0"); }, "<4120a0>"},
      {[] { return std::make_unique<LiteralString>(false, ""); }, "<>"},
      {[] { return std::make_unique<IndirectRef>(12, 0); }, "12 0 R"},
      {[] { return std::make_unique<Array>(false); }, "[]"},
      {[] { return std::make_unique<Dictionary>(false); }, "<< >>"},
  };
  // The object from make() lives until the end of the full expression, long enough for text() to
  // read it.
  for (const Case& c : cases) EXPECT_EQ(text(*c.make()), c.expected);
}

TEST(ObjectText, IndirectFramingAndNumbering) {
  // The counter is shared by all objects of the process, so it is set back first. Otherwise the
  // numbers expected below would depend on which tests ran before.
  PDFObject::resetObjectNumbers();
  Dictionary a(true), b(true);
  Integer direct(false, 1);
  EXPECT_EQ(a.objectNumber(), 1);
  EXPECT_EQ(b.objectNumber(), 2);
  // A direct object reports -1 and uses up no number: the last one given out is still 2.
  EXPECT_EQ(direct.objectNumber(), -1);
  EXPECT_EQ(PDFObject::lastObjectNumber(), 2);
  EXPECT_EQ(text(a), "1 0 obj\n<< >>\nendobj\n");
  Dictionary copy(b);  // a copy stands for the same object
  EXPECT_EQ(copy.objectNumber(), 2);
  EXPECT_EQ(PDFObject::lastObjectNumber(), 2);
  // A direct object has no number to refer to, so there is no reference and callers must be ready
  // for a null pointer.
  EXPECT_EQ(direct.makeReference(), nullptr);
  EXPECT_EQ(text(*b.makeReference()), "2 0 R");
  // The next new object gets 3, which confirms that neither the copy nor the direct integer
  // advanced the counter.
  Integer seven(true, 7);
  EXPECT_EQ(text(seven), "3 0 obj\n7\nendobj\n");
}

TEST(ObjectText, ContainersKeepOrderAndCopies) {
  Dictionary d(false);
  d.add("Type", name("Page"));
  d.add("Parent", IndirectRef(2, 0));
  // Each entry ends with a newline, the last one too, so the closing brackets start a line. Only
  // an empty dictionary is written as "<< >>" on one line.
  EXPECT_EQ(text(d), "<< /Type /Page\n/Parent 2 0 R\n>>");
  Array a(false);
  a.add(integer(1));
  a.add(real(2));
  // A null pointer adds nothing, not even a PDF null: the text below has three elements.
  a.add(nullptr);
  a.add(d);
  EXPECT_EQ(text(a), "[1 2.000000 << /Type /Page\n/Parent 2 0 R\n>>]");
  // A Null copied from anything is a fresh direct Null.
  Array nulls(false);
  nulls.add(Null());
  EXPECT_EQ(text(nulls), "[null]");
}

TEST(ObjectEquality, ByClassAndContent) {
  Dictionary ab(false), ba(false);
  ab.add("A", integer(1));
  ab.add("B", integer(2));
  ba.add("B", integer(2));
  ba.add("A", integer(1));
  // Both dictionaries hold the same pairs, but equality compares them in the order they were
  // added.
  EXPECT_FALSE(ab.equals(&ba));  // order matters
  EXPECT_TRUE(ab.equals(&ab));
  Real nz(false, -0.0f), pz(false, 0.0f);
  // The two zeros are equal as numbers even though their texts differ, "-0.000000" and "0.000000".
  EXPECT_TRUE(nz.equals(&pz));
  EXPECT_FALSE(Integer(false, 1).equals(&pz));
  EXPECT_FALSE(Integer(false, 1).equals(nullptr));
  // All three are indirect and so carry different object numbers. That g1 equals g2 shows that the
  // number takes no part in the comparison.
  ExtGState g1(true), g2(true), g3(true);
  g1.setStrokeAlpha(0.5f), g1.setFillAlpha(0.5f);
  g2.setStrokeAlpha(0.5f), g2.setFillAlpha(0.5f);
  g3.setStrokeAlpha(0.50001f), g3.setFillAlpha(0.50001f);
  EXPECT_TRUE(g1.equals(&g2));
  EXPECT_FALSE(g1.equals(&g3));
  TilingPattern t(true);
  // Even the very same object compares unequal, so a search for an equal object can never find a
  // pattern. Images below follow the same rule.
  EXPECT_FALSE(t.equals(&t));  // never shared
  XObjectImage i(true);
  EXPECT_FALSE(i.equals(&i));
  Encoding e1252a, e1252b, e1250;
  e1252a.setCodePage(1252), e1252b.setCodePage(1252), e1250.setCodePage(1250);
  EXPECT_TRUE(e1252a.equals(&e1252b));
  EXPECT_FALSE(e1252a.equals(&e1250));
}

TEST(PageObject, BoxesAndResources) {
  PDFObject::resetObjectNumbers();
  Page p;
  // A page whose box was not set writes -1 for all four sides, and its four resource dictionaries
  // are present even when empty.
  EXPECT_EQ(text(p),
            "1 0 obj\n<< /Type /Page\n/MediaBox [-1.000000 -1.000000 -1.000000 -1.000000]\n"
            "/Resources << /Pattern << >>\n/XObject << >>\n/ExtGState << >>\n/Font << >>\n>>\n>>\nendobj\n");
  EXPECT_THROW(p.setMediaBox(10, 0, 5, 5), std::logic_error);
  p.setMediaBox(0, 0, 612, 792);
  p.setCropBox(0, 0, 612, 792);  // equal to the media box: accepted
  struct Bad {
    float box[4];
    const char* message;
  };
  // Each row breaks one rule and keeps the others, so the message tells which check refused the
  // box. The media box is 0, 0, 612, 792; a right side of 613, for example, is one unit too far.
  const Bad bad[] = {
      {{10, 0, 10, 5}, "Width cannot be less than or equal to 0"},
      {{0, 5, 10, 5}, "Height cannot be less than or equal to 0"},
      {{-1, 0, 10, 10}, "CropBox xmin cannot be less than MediaBox xmin"},
      {{0, 0, 613, 10}, "CropBox xmax cannot be greater than MediaBox xmax"},
      {{0, -1, 10, 10}, "CropBox ymin cannot be less than MediaBox ymin"},
      {{0, 0, 10, 793}, "CropBox ymax cannot be greater than MediaBox ymax"},
  };
  for (const Bad& b : bad) {
    try {
      p.setCropBox(b.box[0], b.box[1], b.box[2], b.box[3]);
      // Reached only when setCropBox returned without throwing.
      ADD_FAILURE() << b.message;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  p.setCropBox(36, 0, 612, 792);
  // The unique_ptr is destroyed at the end of this statement, while the page is written later.
  // addFont must therefore take what it needs before it returns and not keep the pointer.
  p.addFont(name("Font0"), std::make_unique<IndirectRef>(9, 0).get());
  const std::string t = text(p);
  EXPECT_NE(t.find("/CropBox [36.000000 0.000000 612.000000 792.000000]"), std::string::npos);
  EXPECT_NE(t.find("/Font << /Font0 9 0 R\n>>"), std::string::npos);
}

TEST(StreamObjects, StreamsAndImages) {
  PDFObject::resetObjectNumbers();
  // Images have a counter of their own, apart from the object numbers. It starts at 0 and supplies
  // the number in the image's resource name.
  XObjectImage::resetImageNumbers();
  Stream s(false);
  Dictionary d(false);
  d.add("Length", integer(0));
  s.setDictionary(d);
  EXPECT_EQ(text(s), "<< /Length 0\n>>\nstream\n\nendstream");

  XObjectImage first(true), second(true);
  EXPECT_EQ(first.imageNumber(), 0);
  EXPECT_EQ(second.imageNumber(), 1);
  // As with object numbers, a copy keeps the number of its source.
  XObjectImage copy(first);
  EXPECT_EQ(copy.imageNumber(), 0);
  first.setWidth(2), first.setHeight(1), first.setBitsPerComponent(8);
  first.setColorSpace({Name(false, "DeviceRGB")});
  OutputBuffer data;
  data.appendString("abcdef");
  // The length is taken from the data: six bytes give "/Length 6". They also fit the picture, 2
  // pixels by 1 with three 8-bit components.
  first.setData(data);
  EXPECT_EQ(text(first),
            "1 0 obj\n<< /Type /XObject\n/Subtype /Image\n/Width 2\n/Height 1\n/ColorSpace /DeviceRGB\n"
            "/BitsPerComponent 8\n/Decode []\n/Length 6\n>>\nstream\nabcdef\nendstream\nendobj\n");
  first.setSoftMask(IndirectRef(7, 0));
  // One colour space is written as a bare name, several as an array; the first image shows the
  // short form.
  second.setColorSpace({Name(false, "DeviceRGB"), Name(false, "DeviceGray")});
  EXPECT_NE(text(first).find("/SMask 7 0 R"), std::string::npos);
  EXPECT_NE(text(second).find("/ColorSpace [/DeviceRGB /DeviceGray]"), std::string::npos);
}

TEST(ShadingObjects, FunctionsShadingsPatterns) {
  PDFObject::resetObjectNumbers();
  ExponentialFunction f(true);
  Array domain(false), c0(false), c1(false);
  domain.add(real(0)), domain.add(real(1));
  // Three components for each end colour, one for each channel of DeviceRGB.
  for (int i = 0; i < 3; ++i) c0.add(real(0)), c1.add(real(1));
  f.setDomain(domain), f.setC0(c0), f.setC1(c1), f.setN(1);
  EXPECT_EQ(text(f),
            "1 0 obj\n<< /FunctionType 2\n/Domain [0.000000 1.000000]\n/N 1\n"
            "/C0 [0.000000 0.000000 0.000000]\n/C1 [1.000000 1.000000 1.000000]\n>>\nendobj\n");
  ExponentialFunction g(true);
  g.setDomain(domain), g.setC0(c0), g.setC1(c1), g.setN(1);
  AxialShading one(true), two(true);
  one.setColorSpace({Name(false, "DeviceRGB")});
  // A single function is written as a bare reference, two or more as an array of references, just
  // like the colour spaces.
  one.setFunctions({&f});
  two.setColorSpace({Name(false, "DeviceRGB"), Name(false, "DeviceGray")});
  two.setFunctions({&f, &g});
  EXPECT_NE(text(one).find("/ColorSpace /DeviceRGB\n"), std::string::npos);
  EXPECT_NE(text(one).find("/Function 1 0 R\n"), std::string::npos);
  EXPECT_NE(text(two).find("/ColorSpace [/DeviceRGB /DeviceGray]"), std::string::npos);
  EXPECT_NE(text(two).find("/Function [1 0 R 2 0 R]"), std::string::npos);

  StitchingFunction mirror(true);
  // The range from -1 to 2 is cut at the whole numbers into three pieces, hence three references
  // and the bounds 0 and 1. Every second piece runs backwards: -1 to 0 is encoded 1 0, 0 to 1 is 0
  // 1, and 1 to 2 is 1 0 again, so neighbours meet at the same colour.
  mirror.setMirrored(IndirectRef(1, 0), -1, 2);
  EXPECT_NE(text(mirror).find("/Functions [1 0 R 1 0 R 1 0 R]\n/Bounds [0.000000 1.000000]\n/Encode [1 0 0 1 1 0]"),
            std::string::npos);

  XObjectImage image(true);
  TilingPattern t(true);
  t.setPaintType(1), t.setTilingType(2), t.setCellWidth(40), t.setCellHeight(30);
  // The cell is 40 by 30 and is shown at 40 by 60, so the matrix scales by 40/40 = 1 across and
  // 60/30 = 2 upwards. The content itself still draws the image at cell size.
  t.setShownWidth(40), t.setShownHeight(60), t.setImage(image);
  const std::string once = text(t);
  EXPECT_EQ(once, text(t));  // the same text every time
  EXPECT_NE(once.find("stream\nq\n40 0 0 30 0 0 cm\n/Image" + std::to_string(image.imageNumber()) + " Do\nQ\n"),
            std::string::npos);
  EXPECT_NE(once.find("/Matrix [1.000000 0 0 2.000000 0.000000 0.000000]"), std::string::npos);
}

TEST(FontObjects, DescriptorCarriesTheMetricsReadersNeed) {
  PDFObject::resetObjectNumbers();
  FontDescriptor d;
  // Spaces in a font's name are dropped here, unlike in a plain Name, which escapes each as #20.
  d.setFontName("Times New Roman");
  d.setFlags(32);
  d.setFontBBox(-10, -200, 1000, 900);
  // The values go in the order italic angle, ascent, descent, cap height, stem width. The descent
  // is negative because it lies below the baseline.
  d.setMetrics(-12, 891, -216, 662, 80);
  const std::string t = text(d);
  EXPECT_NE(t.find("/FontName /TimesNewRoman\n/Flags 32\n/FontBBox [-10.000000 -200.000000 1000.000000 900.000000]"),
            std::string::npos);
  for (const char* key : {"/ItalicAngle -12.000000", "/Ascent 891.000000", "/Descent -216.000000",
                          "/CapHeight 662.000000", "/StemV 80.000000"})
    EXPECT_NE(t.find(key), std::string::npos) << key;
}

TEST(FontObjects, SimpleFontAndEncoding) {
  TrueTypeFont f(true);
  EXPECT_THROW(f.setBaseFont(""), std::domain_error);
  f.setBaseFont("Times New Roman");
  f.setBold(true);
  f.setFontDescriptor(IndirectRef(3, 0));
  std::string t = text(f);
  EXPECT_NE(t.find("/BaseFont /TimesNewRoman,Bold\n/Widths []"), std::string::npos);
  EXPECT_NE(t.find("/Encoding /WinAnsiEncoding"), std::string::npos);
  EXPECT_EQ(t.find("/ToUnicode"), std::string::npos);
  // Both styles share one suffix after a single comma, ",BoldItalic".
  f.setItalic(true);
  EXPECT_NE(text(f).find("/TimesNewRoman,BoldItalic"), std::string::npos);

  // Code page 1252: one run from 128 with a name for every byte up to 255.
  const Array d = Encoding::differences(1252);
  // One starting code and 128 names make 129 elements. Element k, from 1 on, names byte 127 + k:
  // element 1 is byte 128, the euro sign, and element 128 is byte 255.
  ASSERT_EQ(d.size(), 129u);
  EXPECT_EQ(text(*d.at(0)), "128");
  EXPECT_EQ(text(*d.at(1)), "/uni20AC");
  EXPECT_EQ(text(*d.at(128)), "/uni00FF");
  // An unknown code page yields an empty array, not an exception.
  EXPECT_EQ(Encoding::differences(999999).size(), 0u);
}

TEST(FontObjects, ToUnicodeMapsGlyphsToText) {
  // Glyph numbers become four hex digits (200 is 00C8) and the text becomes UTF-16. A ligature
  // maps to two letters, and U+1F600 needs a surrogate pair: less 0x10000 it is 0xF600, whose
  // upper ten bits give D83D and lower ten DE00.
  const std::string cmap = buildToUnicodeCMap({{3, U" "}, {36, U"A"}, {200, U"\u00DF"}, {201, U"fi"}, {202, U"\U0001F600"}});
  EXPECT_NE(cmap.find("5 beginbfchar\n<0003> <0020>\n<0024> <0041>\n<00C8> <00DF>\n<00C9> <00660069>\n"
                      "<00CA> <D83DDE00>\nendbfchar"),
            std::string::npos);
}

TEST(CrossReference, EntriesAndFreeChain) {
  // Three objects give four rows, since entry 0 is the head of the free list. Each row is exactly
  // 20 bytes, line end included.
  CrossReferenceTable all(3);
  all.markInUse(21, 1, 0);
  all.markInUse(60, 2, 0);
  all.markInUse(90, 3, 0);
  EXPECT_EQ(std::string(all.write().view()),
            "xref\n0 4\n0000000000 65535 f\r\n0000000021 00000 n\r\n0000000060 00000 n\r\n0000000090 00000 n\r\n");
  // Object 2 is never marked and so is free: entry 0 points to it, and it points back to 0, which
  // ends the chain.
  CrossReferenceTable gap(3);
  gap.markInUse(21, 1, 0);
  gap.markInUse(50, 3, 0);
  gap.markInUse(70, 3, 0);  // marking again rewrites the offset
  EXPECT_EQ(std::string(gap.write().view()),
            "xref\n0 4\n0000000002 65535 f\r\n0000000021 00000 n\r\n0000000000 00000 f\r\n0000000070 00000 n\r\n");
  EXPECT_EQ(std::string(CrossReferenceTable(0).write().view()), "xref\n0 1\n0000000000 65535 f\r\n");
}
