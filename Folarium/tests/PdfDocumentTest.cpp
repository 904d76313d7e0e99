// The document builder: page grid, content operators, resource sharing and
// naming, and the bytes of the file it writes.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "Folarium/PdfDocument.h"

using namespace Folarium;

namespace {

// A string stream translates no newlines, so positions found in the result are the byte offsets
// that the cross-reference table must hold.
std::string written(PdfDocument& d) {
  std::ostringstream out;
  d.write(out);
  return out.str();
}

// Only the page selected at the moment is read, so tests with several pages must select one first.
std::string content(const PdfDocument& d) { return std::string(d.currentContent().view()); }

// Gives the message of the exception, or an empty string when nothing was thrown; comparing with
// "" thus checks that a call is accepted.
template <class F>
std::string errorOf(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Sets up a document of rows by cols pages, each 612 by 792, and returns the caller's own object,
// not a copy.
PdfDocument& letterPage(PdfDocument& d, int rows = 1, int cols = 1) {
  d.setVersion("1.6");
  d.setPageGrid(rows, cols);
  d.setWidth(612);
  d.setHeight(792);
  return d;
}

}  // namespace

TEST(PdfFile, HeaderLayoutAndTrailerOfAOnePageFile) {
  PdfDocument d;
  letterPage(d);
  const std::string f = written(d);
  // The array is of unsigned char because values from 0x80 up would be a narrowing error in a
  // braced list of signed char. Its 21 bytes are also where the first object must begin.
  const unsigned char header[] = {0x25, 0x50, 0x44, 0x46, 0x2D, 0x31, 0x2E, 0x36, 0x0A, 0x25, 0x80,
                                  0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x0A};
  ASSERT_GE(f.size(), sizeof header);
  EXPECT_EQ(f.substr(0, sizeof header), std::string(reinterpret_cast<const char*>(header), sizeof header));
  // Objects in the order of the layout: page list, catalog, root, procedure
  // set, group, content, page.
  std::size_t at = 21;
  for (const char* start : {"6 0 obj\n[5 0 R]", "8 0 obj\n<< /Type /Catalog\n/Pages 7 0 R",
                            "7 0 obj\n<< /Type /Pages\n/Kids 6 0 R\n/Count 1", "9 0 obj\n[/PDF /Text /ImageC]",
                            "4 0 obj\n<< /S /Transparency\n/I true\n/CS /DeviceRGB", "10 0 obj\n<< /Length 0\n>>\nstream\n\nendstream",
                            "5 0 obj\n<< /Type /Page\n/Parent 7 0 R\n/MediaBox [0.000000 0.000000 612.000000 792.000000]\n"
                            "/Contents 10 0 R\n/Group 4 0 R\n/Resources << /ProcSet 9 0 R"}) {
    const std::size_t found = f.find(start);
    ASSERT_NE(found, std::string::npos) << start;
    // Each object has to start exactly where the one before it ended, which checks the order and
    // also that nothing lies between them.
    EXPECT_EQ(found, at) << start;
    // "endobj\n" is seven characters long, so this is the first byte after the object.
    at = f.find("endobj\n", found) + 7;
  }
  // Every in-use entry points at its object; startxref at "xref".
  const std::size_t xref = f.find("xref\n0 11\n");
  ASSERT_NE(xref, std::string::npos);
  EXPECT_NE(f.find("startxref\n" + std::to_string(xref) + "\n%%EOF"), std::string::npos);
  EXPECT_EQ(f.substr(f.size() - 5), "%%EOF");
  // Ten bytes skip "xref\n" and "0 11\n". The row of object n then starts at 20 * n.
  const std::string table = f.substr(xref + 10, 11 * 20);
  // Numbers 1 to 3 have no object in this file, so the free chain runs 0, 1, 2, 3 and back to 0.
  // Numbers 4 to 10 are in use.
  EXPECT_EQ(table.substr(0, 20), "0000000001 65535 f\r\n");
  EXPECT_EQ(table.substr(20, 20), "0000000002 00000 f\r\n");
  EXPECT_EQ(table.substr(60, 20), "0000000000 00000 f\r\n");  // the highest free entry ends the chain
  for (int n = 4; n <= 10; ++n) {
    const std::string line = table.substr(std::size_t(n) * 20, 20);
    ASSERT_EQ(line.substr(10), " 00000 n\r\n") << n;
    // stoul reads base 10 by default, so the leading zeros do not turn the offset into an octal
    // number.
    const std::size_t offset = std::stoul(line.substr(0, 10));
    // The length compared is that of the number plus the six characters of " 0 obj".
    EXPECT_EQ(f.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
  // The size is one more than the highest object number, since entry 0 counts too.
  EXPECT_NE(f.find("trailer\n<< /Size 11\n/Root 8 0 R\n>>"), std::string::npos);
}

TEST(PdfFile, GridPagesInRowMajorOrderAndCropBoxForMargins) {
  PdfDocument d;
  letterPage(d, 2, 3);
  d.setMargins(36, 0, 0, 0);
  // Rows and columns count from 0: row 1, column 1 of three columns is page 1 * 3 + 1 = 4, the
  // fifth.
  d.selectPage(1, 1);
  // The operator and its newline are the two bytes that the length counts. The newline written
  // before "endstream" is not part of it.
  d.stroke();
  const std::string f = written(d);
  EXPECT_NE(f.find("[5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R]"), std::string::npos);
  EXPECT_NE(f.find("/Count 6"), std::string::npos);
  EXPECT_NE(f.find("/CropBox [36.000000 0.000000 612.000000 792.000000]"), std::string::npos);
  // The fifth page (row 1, column 1) holds the stroke.
  EXPECT_NE(f.find("<< /Length 2\n>>\nstream\nS\n\nendstream"), std::string::npos);

  PdfDocument noMargins;
  letterPage(noMargins);
  EXPECT_EQ(written(noMargins).find("/CropBox"), std::string::npos);
}

TEST(PdfFile, RefusesToWriteWithoutPagesOrStream) {
  PdfDocument d;
  // A grid with no rows is accepted here and leaves the document without pages; the calls that
  // need a page refuse later. Path building and painting do so with different messages.
  d.setPageGrid(0, 3);
  std::ostringstream out;
  EXPECT_EQ(errorOf([&] { d.write(out); }), "Pages has not been set.");
  EXPECT_EQ(errorOf([&] { d.moveTo(1, 1); }), "Not page to append to.");
  EXPECT_EQ(errorOf([&] { d.fill(); }), "There is no page to append to.");
  PdfDocument e;
  letterPage(e);
  // This document does have a page, so the check for pages passes and the one for the stream is
  // reached.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(errorOf([&] { e.write(out); }), "Cannot write; stream is not good().");
}

TEST(ContentOperators, AppendTheirText) {
  struct Case {
    std::function<void(PdfDocument&)> op;
    std::string text;
  };
  // Colour calls set both colours, with capital operators for strokes and small ones for fills.
  // RGB writes the stroke first, CMYK the fill first. The dash strings go through unchanged.
  const Case cases[] = {
      {[](PdfDocument& d) { d.moveTo(72, 720); }, "72.000000 720.000000 m\n"},
      {[](PdfDocument& d) { d.lineTo(0, 0); }, "0.000000 0.000000 l\n"},
      {[](PdfDocument& d) { d.curveTo(1, 2, 3, 4, 5, 6); }, "1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 c\n"},
      {[](PdfDocument& d) { d.closePath(); }, "h\n"},
      {[](PdfDocument& d) { d.clip(); }, "W n\n"},
      {[](PdfDocument& d) { d.endPath(); }, "n\n"},
      {[](PdfDocument& d) { d.saveState(); }, "q\n"},
      {[](PdfDocument& d) { d.restoreState(); }, "Q\n"},
      {[](PdfDocument& d) { d.setLineWidth(0); }, "0.000000 w\n"},
      {[](PdfDocument& d) { d.setLineCap(1); }, "1 J\n"},
      {[](PdfDocument& d) { d.setLineJoin(2); }, "2 j\n"},
      {[](PdfDocument& d) { d.setMiterLimit(10); }, "10.000000 M\n"},
      {[](PdfDocument& d) { d.setDash("[2.05 1]", "-0.2"); }, "[2.05 1] -0.2 d\n"},
      {[](PdfDocument& d) { d.setRGBColor(1, 0, 0); }, "1.000000 0.000000 0.000000 RG\n1.000000 0.000000 0.000000 rg\n"},
      {[](PdfDocument& d) { d.setCMYKColor(0, 0.5f, 1, 0); },
       "0.000000 0.500000 1.000000 0.000000 k\n0.000000 0.500000 1.000000 0.000000 K\n"},
      {[](PdfDocument& d) { d.concat(144, 0, 0, 73, 72, 648); }, "144.000000 0.000000 0.000000 73.000000 72.000000 648.000000 cm\n"},
      {[](PdfDocument& d) { d.setColorSpace(kPattern); }, "/Pattern CS\n/Pattern cs\n"},
  };
  for (const Case& c : cases) {
    // A new document for each row leaves only that operator's text in the content.
    PdfDocument d;
    letterPage(d);
    c.op(d);
    EXPECT_EQ(content(d), c.text);
  }
}

TEST(ContentOperators, RefuseOutOfRangeOperands) {
  PdfDocument d;
  letterPage(d);
  // Red is too large and green is negative, yet green is reported: its lower limit is checked
  // before red's upper one.
  EXPECT_EQ(errorOf([&] { d.setRGBColor(1.5f, -1, 0); }), "Value for g is negative");
  EXPECT_EQ(errorOf([&] { d.setRGBColor(1.5f, 0, 0); }), "Value for r is greater than 1");
  EXPECT_EQ(errorOf([&] { d.setCMYKColor(0, 0, 0, 2); }), "k is greater than 1");
  EXPECT_EQ(errorOf([&] { d.setLineWidth(-1); }), "width cannot be negative!");
  EXPECT_EQ(errorOf([&] { d.concat(0, 0, 0, 1, 0, 0); }), "Width must be greater than 0");
  // The only row is 0, so row 1 is already outside.
  EXPECT_EQ(errorOf([&] { d.selectPage(1, 0); }), "Row is greater than number of rows");
  EXPECT_EQ(errorOf([&] { d.setMargins(613, 0, 0, 0); }), "left margin is greater than page width");
  EXPECT_EQ(errorOf([&] { d.setMargins(612, 0, 0, 792); }), "");  // a margin equal to the size is accepted
  // A refused call must leave no half-written operator behind.
  EXPECT_EQ(content(d), "");
}

TEST(Resources, SharedWhenEqualAndNamedPerPage) {
  PdfDocument d;
  letterPage(d, 1, 2);
  const std::int32_t a = d.addAlphaExtGState(0.5f);
  EXPECT_EQ(d.addAlphaExtGState(0.5f), a);
  d.setExtGState(a);
  EXPECT_EQ(content(d), "/ExtGState0 gs\n");
  EXPECT_NE(d.addAlphaExtGState(1.0f), a);
  EXPECT_EQ(errorOf([&] { d.addAlphaExtGState(1.01f); }), "alpha cannot be greater than 1.0");

  // The mask byte 0x40 is the character @, so its four samples can be found in the file as "@@@@".
  const std::vector<std::uint8_t> samples(12, 0x80), alpha(4, 0x40);
  const int rgb[1] = {kDeviceRGB};
  const float decode[6] = {0, 1, 0, 1, 0, 1};
  const std::int32_t image = d.addImage(samples, 2, 6, 3, rgb, 1, 8, decode, 6, &alpha, 2, 2);
  const std::int32_t again = d.addImage(samples, 2, 6, 3, rgb, 1, 8, decode, 6, nullptr, 0, 0);
  EXPECT_NE(image, again);  // images are never shared
  d.selectPage(0, 1);
  // A resource is usable only on pages where it was added; the image was added while the first
  // page was selected.
  EXPECT_EQ(errorOf([&] { d.drawImage(image); }), "There is no resource with that ID on this page");
  EXPECT_EQ(d.addAlphaExtGState(0.5f), a);  // the same resource, named again on this page
  // Names are counted for each page separately, so the state is ExtGState0 here as well.
  d.setExtGState(a);
  EXPECT_EQ(content(d), "/ExtGState0 gs\n");

  const std::string f = written(d);
  // One graphics state for 0.5 in the file; the masked image has its mask
  // written just before it.
  std::size_t count = 0;
  // Both pages use the state, but the file may hold it only once. Searching on from p + 1 moves
  // past each match.
  for (std::size_t p = f.find("/CA 0.500000"); p != std::string::npos; p = f.find("/CA 0.500000", p + 1)) ++count;
  EXPECT_EQ(count, 1u);
  const std::size_t mask = f.find("/Width 2\n/Height 2\n/ColorSpace /DeviceGray");
  const std::size_t masked = f.find("/SMask");
  ASSERT_NE(mask, std::string::npos);
  ASSERT_NE(masked, std::string::npos);
  EXPECT_LT(mask, masked);
  EXPECT_NE(f.find("/Length 4\n>>\nstream\n@@@@\nendstream"), std::string::npos);
}

TEST(Resources, ValidationMessages) {
  PdfDocument d;
  letterPage(d);
  // Nine flags are expected with one of them set; the list with all nine false is refused further
  // down.
  const std::vector<bool> flags{false, false, false, false, true, false, false, false, false};
  const std::int32_t fd = d.addFontDescriptor("Arial", flags, 0, 0, 1000, 1000);
  // One width for each code from 32 to 255: 255 - 32 + 1 = 224. Taking one away makes the count
  // wrong.
  std::vector<float> widths(224, 500.0f);
  EXPECT_NE(d.addTrueTypeFont(false, false, "Arial", widths, 32, 255, fd, 0, 0), 0);
  widths.pop_back();
  EXPECT_EQ(errorOf([&] { d.addTrueTypeFont(false, false, "Arial", widths, 32, 255, fd, 0, 0); }),
            "char_widths has incorrect number of elements");
  // Puts the count right again, so that the character map's id is the only fault left. An id of 0
  // was accepted above; 5 names no map.
  widths.push_back(500);
  EXPECT_EQ(errorOf([&] { d.addTrueTypeFont(false, false, "Arial", widths, 32, 255, fd, 0, 5); }),
            "id does not belond to valid UnicodeCMap");
  EXPECT_EQ(errorOf([&] { d.addFontDescriptor("Arial", std::vector<bool>(9, false), 0, 0, 1, 1); }),
            "Symbolic and NonSymbolic flags can not be equal");
  EXPECT_EQ(errorOf([&] { d.addShadingPattern(99); }), "Shading object does not exist in axial_shadings_");
  const std::vector<std::uint8_t> samples(3, 0);
  const int rgb[1] = {kDeviceRGB};
  const float decode[6] = {0, 1, 0, 1, 0, 1};
  const std::int32_t image = d.addImage(samples, 1, 3, 3, rgb, 1, 8, decode, 6, nullptr, 0, 0);
  EXPECT_EQ(errorOf([&] { d.addTilingPattern(0, 50, 0, 0, 200, 100, image); }), "Image width cannot be <= 0.0");
  // The fraction is cut off, not rounded: 100.9 becomes 100 in the bounding box.
  const std::int32_t tile = d.addTilingPattern(100.9f, 50, 0, 0, 200, 100, image);
  d.setPattern(tile);
  EXPECT_EQ(content(d), "/Pat0 SCN\n/Pat0 scn\n");
  EXPECT_NE(written(d).find("/BBox [0 0 100 50]"), std::string::npos);
}

TEST(Resources, ShowTextWritesHexStringsAndBars) {
  PdfDocument d;
  letterPage(d);
  const std::vector<bool> flags{false, false, false, false, true, false, false, false, false};
  const std::int32_t fd = d.addFontDescriptor("Arial", flags, 0, 0, 1000, 1000);
  const std::int32_t font = d.addTrueTypeFont(false, false, "Arial", std::vector<float>(224, 500), 32, 255, fd, 0, 0);
  // The text is written as the hex of its bytes, H as 48 and i as 69, so brackets or backslashes
  // in it need no escaping.
  d.showText(font, 12, 72, 700, 50, 14, 3, 0, "Hi");
  EXPECT_EQ(content(d), "BT\n/Font0 12.000000 Tf\n72.000000 700.000000 Td\n<4869>Tj\nET\n");
  // Only the number before the text differs from the call above, and it brings the bar: a filled
  // rectangle 50 wide and 1 high, 2 units above the text's y of 700.
  d.showText(font, 12, 72, 700, 50, 14, 3, 1, "Hi");
  EXPECT_NE(content(d).find("ET\n72.000000 702.000000 50.000000 1.000000 re\nf*\n"), std::string::npos);
  EXPECT_EQ(errorOf([&] { d.showText(font, 12, 0, 0, 0, 0, 0, 0, ""); }), "line_of_text cannot be empty string");
}
