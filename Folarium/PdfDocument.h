#pragma once
// The builder of one PDF file: a grid of pages, the content-stream text of
// each page, the resources the pages name, and the file itself (write).
// The translation selects a page and calls the content operators, which
// append operator text to that page, and the resource operations, which
// register shared objects once per document and name them on the current
// page.
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Folarium/EmbeddedFace.h"
#include "Folarium/FontObjects.h"
#include "Folarium/PDFObject.h"
#include "Folarium/PageObjects.h"
#include "Folarium/ShadingObjects.h"
#include "Folarium/XObjectImage.h"

namespace Folarium {

// Colour spaces by index: 0 DeviceRGB, 1 Pattern, 2 DeviceGray.
enum ColorSpaceIndex : int { kDeviceRGB = 0, kPattern = 1, kDeviceGray = 2 };

// One glyph shown with its advance on the page (thousandths of the em).
struct ShownGlyph {
  std::uint32_t glyph = 0;
  float adjustBefore = 0;  // moves the glyph right by this, in thousandths
  float advance = 0;       // the distance to the next glyph, in thousandths
};

class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // ---- set-up ----
  void setPageGrid(std::int32_t rows, std::int32_t cols);
  void reset();
  void setVersion(const std::string& v) { version_ = v; }
  void setWidth(float w);
  void setHeight(float h);
  float pageWidth() const { return width_; }
  float pageHeight() const { return height_; }
  void setMargins(float left, float top, float right, float bottom);
  void selectPage(std::int32_t row, std::int32_t col);
  std::int32_t rows() const { return rows_; }
  std::int32_t cols() const { return cols_; }

  // ---- content operators (points, y upwards) ----
  void moveTo(float x, float y);
  void lineTo(float x, float y);
  void curveTo(float x1, float y1, float x2, float y2, float x3, float y3);
  void closePath();
  void stroke();
  void fill();
  // Fills by the alternate (even-odd) rule, the canvas's rule.
  void fillEvenOdd();
  void endPath();
  void clip();
  // The clip by the alternate (even-odd) rule, as the canvas clips.
  void clipEvenOdd();
  void saveState();
  void restoreState();
  void setLineWidth(float w);
  void setLineCap(std::int32_t cap);
  void setLineJoin(std::int32_t join);
  void setMiterLimit(float m);
  void setDash(const std::string& array, const std::string& phase);
  void setRGBColor(float r, float g, float b);
  void setCMYKColor(float c, float m, float y, float k);
  void concat(float a, float b, float c, float d, float e, float f);
  void setColorSpace(int index);
  void setPattern(std::int32_t patternId);
  void drawImage(std::int32_t imageId);
  void setExtGState(std::int32_t id);
  // A simple font's text at (x, y) with an optional bar (underline or
  // strike-out) of the decoration width at y + offset − thickness.
  void showText(std::int32_t fontId, float size, float x, float y, float decorationWidth, float textHeight,
                float decorationOffset, float decorationThickness, const char* text);
  // Glyphs of an embedded font, from the baseline point (x, y), with a
  // horizontal scale in percent; the glyphs are recorded for the subset.
  void showGlyphs(std::int32_t fontId, float size, float x, float y, float horizontalScale,
                  const std::vector<ShownGlyph>& glyphs);
  // Characters that no face holds, at (x, y): written as invisible text
  // in the font (TrueType glyphs only), under a code of their own that
  // shows the font's missing glyph and that the Unicode map gives back as
  // the characters, so that text extraction finds them. False when the
  // font cannot carry them.
  bool showMissingCharacters(std::int32_t fontId, float size, float x, float y, const std::u32string& text);
  // Whether an embedded font can carry characters that no face holds.
  bool carriesMissingCharacters(std::int32_t fontId) const;
  // A filled rectangle (underline and strike-out bars).
  void fillRect(float x, float y, float w, float h);

  // ---- resources (ids are never 0: 0 means none) ----
  std::int32_t addExponentialFunction(float domainMin, float domainMax, std::int32_t n, const float* c0,
                                      std::int32_t c0Count, const float* c1, std::int32_t c1Count);
  std::int32_t addAxialShading(const int* colorSpaces, std::int32_t colorSpaceCount, const std::int32_t* functions,
                               std::int32_t functionCount, float x0, float y0, float x1, float y1,
                               float t0 = 0.0f, float t1 = 1.0f);
  // The function repeated over [a, b], mirrored at every whole step.
  std::int32_t addMirroredFunction(std::int32_t functionId, std::int32_t a, std::int32_t b);
  std::int32_t addShadingPattern(std::int32_t shadingId);
  std::int32_t addTilingPattern(float cellWidth, float cellHeight, float offsetX, float offsetY, float shownWidth,
                                float shownHeight, std::int32_t imageId);
  std::int32_t addImage(const std::vector<std::uint8_t>& samples, std::int32_t rows, std::int32_t bytesPerRow,
                        std::int32_t components, const int* colorSpaces, std::int32_t colorSpaceCount,
                        std::int32_t bitsPerComponent, const float* decode, std::int32_t decodeCount,
                        const std::vector<std::uint8_t>* alpha, std::int32_t alphaRows, std::int32_t alphaBytesPerRow);
  std::int32_t addAlphaExtGState(float alpha);
  std::int32_t addFontDescriptor(const char* fontName, const std::vector<bool>& flags, float x0, float y0, float x1,
                                 float y1);
  std::int32_t addEncoding(std::uint32_t codePage);
  std::int32_t addTrueTypeFont(bool bold, bool italic, const char* baseName, const std::vector<float>& widths,
                               std::int32_t firstChar, std::int32_t lastChar, std::int32_t descriptorId,
                               std::int32_t encodingId, std::int32_t toUnicodeId);
  // An embedded font subset for a face (one per face and document), named
  // on the current page.
  std::int32_t addEmbeddedFont(const std::shared_ptr<const EmbeddedFace>& face);
  // Records the text a glyph of an embedded font stands for (the first
  // text recorded for a glyph is kept).
  void mapGlyph(std::int32_t fontId, std::uint32_t glyph, const std::u32string& text);

  // ---- the file ----
  void write(std::ostream& out);

  // The current page's content (for tests and checks).
  const OutputBuffer& currentContent() const;

 private:
  struct PageEntry {
    std::unique_ptr<Page> page;
    OutputBuffer content;
  };
  enum Kind { kPatterns, kImages, kExtGStates, kFonts, kKindCount };
  // An embedded font: the objects that describe it (filled in when the file
  // is written, once every glyph used is known) and the glyphs used.
  //
  // The page content shows glyphs by code. TrueType glyphs get codes in
  // the order they are first shown (code 0 is the missing glyph), which
  // the CIDToGIDMap maps to the glyphs of the subset, so the file holds only
  // the glyphs used however large the face; CFF outlines are shown by their
  // CID (keyed by CID, which the subset keeps) or else by glyph id.
  struct EmbeddedFont {
    std::shared_ptr<const EmbeddedFace> face;
    std::string baseName;
    Type0Font* font = nullptr;
    CidFont* cidFont = nullptr;
    FontDescriptor* descriptor = nullptr;
    Stream* fontFile = nullptr;
    Stream* toUnicode = nullptr;
    Stream* cidToGid = nullptr;
    std::unordered_map<std::uint32_t, std::uint16_t> codeOfGlyph;
    std::map<std::uint32_t, std::uint32_t> glyphOfCode;
    std::map<std::uint32_t, std::u32string> unicode;  // by code
    // The code of a glyph, given on first use.
    std::uint16_t codeFor(std::uint32_t glyph);
    bool ownCodes() const { return !face->outlinesInCff; }
  };


  OutputBuffer& content(const char* noPageMessage);
  void append(OutputBuffer& b, bool ok, const char* memoryMessage);
  template <class T>
  std::int32_t registerShared(std::unique_ptr<T> candidate, std::map<std::int32_t, PDFObject*>& registry);
  std::int32_t registerNew(std::unique_ptr<PDFObject> object, std::map<std::int32_t, PDFObject*>& registry);
  void nameOnPage(std::int32_t id, Kind kind);
  PDFObject* lookup(Kind kind, std::int32_t id) const;
  const Name& resourceName(std::int32_t id, Kind kind) const;
  void finishFonts();

  std::int32_t nextId_ = 1;
  std::vector<PageEntry> pages_;
  std::string version_;
  std::int32_t rows_ = 0, cols_ = 0;
  float width_ = 0, height_ = 0;
  float left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  std::int32_t row_ = 0, col_ = 0;
  std::vector<std::unique_ptr<PDFObject>> objects_;
  std::map<std::int32_t, PDFObject*> shadingPatterns_, tilingPatterns_, axialShadings_, functions_, images_,
      extGStates_, fonts_, fontDescriptors_, encodings_, toUnicodes_;
  std::map<std::int32_t, std::unique_ptr<EmbeddedFont>> embedded_;
  // Registered shared resources by the text of their body: equal objects
  // write equal text, so finding an equal one takes one look-up.
  std::unordered_map<std::string, std::int32_t> shared_;
  std::vector<std::map<std::int32_t, Name>> names_[kKindCount];
  std::vector<std::int32_t> counters_[kKindCount];
};

}  // namespace Folarium
