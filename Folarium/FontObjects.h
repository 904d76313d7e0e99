#pragma once
// Font objects. Text is written with embedded font subsets: a composite
// (Type0) font with the Identity-H encoding over a CIDFontType2 whose CIDs
// are the glyph ids of the embedded TrueType subset, a ToUnicode map for
// text extraction, and a descriptor with the metrics a reader needs. The
// simple TrueType font with a code-page encoding is kept for callers that
// name a font without embedding it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Folarium/PDFObject.h"

namespace Folarium {

class FontDescriptor : public PDFObject {
 public:
  FontDescriptor() : PDFObject(true) {}
  FontDescriptor(const FontDescriptor&) = default;
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<FontDescriptor>(*this); }

  void setFontName(const std::string& n) { fontName_ = n; }
  void setFlags(std::int32_t f) { flags_ = f; }
  void setFontBBox(float x0, float y0, float x1, float y1) { bbox_ = {x0, y0, x1, y1}; }
  // Metrics in thousandths of the em (the italic angle in degrees).
  void setMetrics(float italicAngle, float ascent, float descent, float capHeight, float stemV) {
    metrics_ = {italicAngle, ascent, descent, capHeight, stemV};
  }
  // The embedded font program (a TrueType font file stream).
  // key: "FontFile2" for TrueType glyphs, "FontFile3" for OpenType with
  // CFF outlines.
  void setFontFile(const IndirectRef& r, const char* key = "FontFile2") {
    fontFile_ = IndirectRef(r.objectNumber(), r.generation());
    fontFileKey_ = key;
  }
  const std::string& fontName() const { return fontName_; }

 private:
  std::string fontName_;
  std::int32_t flags_ = 0;
  std::array<float, 4> bbox_{0, 0, 0, 0};
  // ItalicAngle, Ascent, Descent, CapHeight, StemV.
  std::array<float, 5> metrics_{0, 0, 0, 0, 0};
  IndirectRef fontFile_{-1, -1};
  std::string fontFileKey_ = "FontFile2";
};

// A simple font's encoding: WinAnsiEncoding with the differences of a
// Windows code page.
class Encoding : public PDFObject {
 public:
  Encoding() : PDFObject(true) {}
  Encoding(const Encoding&) = default;
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<Encoding>(*this); }
  void setCodePage(std::uint32_t cp) { codePage_ = cp; }
  std::uint32_t codePage() const { return codePage_; }
  // The differences array of a code page: each run of bytes from 0x14 up
  // that the code page maps elsewhere than WinAnsi's ASCII, as its first
  // code and one "uniXXXX" name per byte. Empty for a code page that
  // cannot be converted.
  static Array differences(std::uint32_t codePage);

 private:
  std::uint32_t codePage_ = 0;
};

class TrueTypeFont : public PDFObject {
 public:
  explicit TrueTypeFont(bool indirect) : PDFObject(indirect) {}
  TrueTypeFont(const TrueTypeFont&) = default;
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<TrueTypeFont>(*this); }

  void setBold(bool b) { bold_ = b; }
  void setItalic(bool i) { italic_ = i; }
  void setWidths(const std::vector<float>& w) { widths_ = w; }
  void setFirstChar(std::int32_t c) { firstChar_ = c; }
  void setLastChar(std::int32_t c) { lastChar_ = c; }
  // Raises std::domain_error for an empty name.
  void setBaseFont(const char* name);
  void setFontDescriptor(const IndirectRef& r) { descriptor_ = IndirectRef(r.objectNumber(), r.generation()); }
  void setEncoding(const IndirectRef& r) { encoding_ = IndirectRef(r.objectNumber(), r.generation()); }
  void setToUnicode(const IndirectRef& r) { toUnicode_ = IndirectRef(r.objectNumber(), r.generation()); }

 private:
  std::string baseFont_;
  bool bold_ = false, italic_ = false;
  std::vector<float> widths_;
  std::int32_t firstChar_ = 0, lastChar_ = 0;
  IndirectRef descriptor_{-1, -1}, encoding_{-1, -1}, toUnicode_{-1, -1};
};

// The descendant of a Type0 font. With TrueType glyphs (CIDFontType2) the
// page content shows glyphs by codes of the document's own, which a
// CIDToGIDMap stream maps to the glyphs of the embedded subset; with CFF
// outlines (CIDFontType0) the codes are the glyphs' CIDs or glyph ids.
// Widths per code in thousandths of the em.
class CidFont : public PDFObject {
 public:
  CidFont() : PDFObject(true) {}
  CidFont(const CidFont&) = default;
  OutputBuffer write() const override;
  bool equals(const PDFObject*) const override { return false; }
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<CidFont>(*this); }
  void setBaseFont(const std::string& n) { baseFont_ = n; }
  void setFontDescriptor(const IndirectRef& r) { descriptor_ = IndirectRef(r.objectNumber(), r.generation()); }
  void setWidths(std::map<std::uint32_t, float> widths) { widths_ = std::move(widths); }
  // 2: TrueType glyphs; 0: CFF outlines.
  void setCidFontType(int type) { type_ = type; }
  // The stream mapping codes to glyph ids (TrueType glyphs only; without
  // it the codes are the glyph ids).
  void setCidToGidMap(const IndirectRef& r) { cidToGid_ = IndirectRef(r.objectNumber(), r.generation()); }

 private:
  int type_ = 2;
  std::string baseFont_;
  IndirectRef descriptor_{-1, -1}, cidToGid_{-1, -1};
  std::map<std::uint32_t, float> widths_;
};

class Type0Font : public PDFObject {
 public:
  Type0Font() : PDFObject(true) {}
  Type0Font(const Type0Font&) = default;
  OutputBuffer write() const override;
  bool equals(const PDFObject*) const override { return false; }
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<Type0Font>(*this); }
  void setBaseFont(const std::string& n) { baseFont_ = n; }
  void setDescendant(const IndirectRef& r) { descendant_ = IndirectRef(r.objectNumber(), r.generation()); }
  void setToUnicode(const IndirectRef& r) { toUnicode_ = IndirectRef(r.objectNumber(), r.generation()); }

 private:
  std::string baseFont_;
  IndirectRef descendant_{-1, -1}, toUnicode_{-1, -1};
};

// The text of a ToUnicode map from two-byte codes to UTF-16 texts.
std::string buildToUnicodeCMap(const std::map<std::uint32_t, std::u32string>& map);

}  // namespace Folarium
