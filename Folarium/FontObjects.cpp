/*
 * Serializes the font dictionaries of a PDF and the text of a ToUnicode map. Each write builds its
 * dictionary anew from the fields, so the setters must have run before. References join the
 * objects: a Type0 font names its descendant, and the descendant or a simple font names the
 * descriptor, which names the font program. Unset references have object number -1; optional ones
 * are then left out or replaced by a predefined name, while the descriptor and descendant
 * references are written regardless and have to be set.
 */
#include "Folarium/FontObjects.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace Folarium {

namespace {

// Gives the usual PostScript form of a family name: "Times New Roman" becomes "TimesNewRoman".
std::string withoutSpaces(const std::string& s) {
  std::string out;
  for (const char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

// The code point of one byte in a Windows code page; 0 when it has none.
char32_t decodeByte(iconv_t cd, unsigned char byte) {
  char in[1] = {char(byte)};
  char32_t out[2] = {0, 0};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  std::size_t il = 1, ol = sizeof out;
  // The descriptor is reused for every byte, so state left by an earlier or failed conversion is
  // reset first.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Undefined bytes fail here, and so does a lead byte of a double-byte code page, which is
  // incomplete on its own.
  if (iconv(cd, &ip, &il, &op, &ol) == std::size_t(-1)) return 0;
  return out[0];
}

// Writes one character as UTF-16 in hex, using a surrogate pair beyond the basic plane: U+1F600
// leaves 0xF600 after the subtraction and gives D83DDE00.
void appendUtf16Hex(std::string& out, char32_t c) {
  char hex[12];
  if (c >= 0x10000) {
    c -= 0x10000;
    std::snprintf(hex, sizeof hex, "%04X%04X", unsigned(0xD800 + (c >> 10)), unsigned(0xDC00 + (c & 0x3FF)));
  } else {
    std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
  }
  out += hex;
}

}  // namespace

// ---- descriptor ----

OutputBuffer FontDescriptor::write() const {
  Dictionary d(false);
  d.add("Type", name("FontDescriptor"));
  d.add("FontName", Name(false, withoutSpaces(fontName_)));
  d.add("Flags", integer(flags_));
  Array box(false);
  for (const float v : bbox_) box.add(real(v));
  d.add("FontBBox", box);
  d.add("ItalicAngle", real(metrics_[0]));
  d.add("Ascent", real(metrics_[1]));
  d.add("Descent", real(metrics_[2]));
  d.add("CapHeight", real(metrics_[3]));
  d.add("StemV", real(metrics_[4]));
  // The key has to match the kind of font program: FontFile2 for TrueType, FontFile3 for OpenType
  // with CFF outlines.
  if (fontFile_.objectNumber() > 0) d.add(fontFileKey_, fontFile_);
  return framed(d.write());
}

bool FontDescriptor::equals(const PDFObject* o) const {
  // The cast gives null for a null pointer or another kind of object, and both compare unequal.
  const auto* f = dynamic_cast<const FontDescriptor*>(o);
  return f && f->flags_ == flags_ && f->bbox_ == bbox_ && f->fontName_ == fontName_ && f->metrics_ == metrics_ &&
         f->fontFile_.equals(&fontFile_);
}

// ---- encoding ----

Array Encoding::differences(std::uint32_t codePage) {
  Array out(false);
  const std::string charset = "CP" + std::to_string(codePage);
  // UTF-32LE names its byte order, so iconv puts no byte order mark ahead of the character.
  iconv_t cd = iconv_open("UTF-32LE", charset.c_str());
  // An unknown code page leaves the array empty, and the font then keeps plain WinAnsiEncoding.
  if (cd == iconv_t(-1)) return out;
  bool runEnded = true;
  for (unsigned b = 0x14; b <= 0xFF; ++b) {
    char32_t c = decodeByte(cd, static_cast<unsigned char>(b));
    // Bytes a code page leaves undefined stand for the control character of
    // the same number, as the platform's conversion gives them.
    if (c == 0 && b >= 0x80) c = b;
    if (c == 0) {
      runEnded = true;
      continue;
    }
    // ASCII bytes that map to themselves are already right in the base encoding. Bytes from 0x80
    // up are always named, even where they agree with it.
    if (b < 0x80 && c == b) {
      runEnded = true;
      continue;
    }
    // Only the first byte of a run writes its code, as the names after it take the following
    // codes. Code page 1252 gives 128, uni20AC, uni0081 and so on up to 0xFF in a single run.
    if (runEnded) out.add(integer(std::int32_t(b)));
    char glyph[16];
    std::snprintf(glyph, sizeof glyph, "uni%04X", unsigned(c));
    out.add(name(glyph));
    runEnded = false;
  }
  iconv_close(cd);
  return out;
}

OutputBuffer Encoding::write() const {
  Dictionary d(false);
  d.add("Type", name("Encoding"));
  d.add("BaseEncoding", name("WinAnsiEncoding"));
  d.add("Differences", differences(codePage_));
  return framed(d.write());
}

bool Encoding::equals(const PDFObject* o) const {
  const auto* e = dynamic_cast<const Encoding*>(o);
  return e && (e == this || e->codePage_ == codePage_);
}

// ---- simple TrueType font ----

void TrueTypeFont::setBaseFont(const char* n) {
  // Null is tested first, so it raises the same error as an empty name.
  if (!n || !*n) throw std::domain_error("base_font cannot be empty string");
  baseFont_ = n;
}

OutputBuffer TrueTypeFont::write() const {
  Dictionary d(false);
  d.add("Type", name("Font"));
  d.add("Subtype", name("TrueType"));
  std::string base = withoutSpaces(baseFont_);
  if (bold_ && italic_)
    base += ",BoldItalic";
  else if (bold_)
    base += ",Bold";
  else if (italic_)
    base += ",Italic";
  d.add("BaseFont", Name(false, base));
  Array widths(false);
  // The first width belongs to firstChar_ and the rest follow code by code, so PDF expects
  // lastChar_ - firstChar_ + 1 of them.
  for (const float w : widths_) widths.add(real(w));
  d.add("Widths", widths);
  d.add("FirstChar", integer(firstChar_));
  d.add("LastChar", integer(lastChar_));
  d.add("FontDescriptor", descriptor_);
  if (encoding_.objectNumber() > 0)
    d.add("Encoding", encoding_);
  else
    d.add("Encoding", name("WinAnsiEncoding"));
  if (toUnicode_.objectNumber() > 0) d.add("ToUnicode", toUnicode_);
  return framed(d.write());
}

bool TrueTypeFont::equals(const PDFObject* o) const {
  const auto* f = dynamic_cast<const TrueTypeFont*>(o);
  return f && f->baseFont_ == baseFont_ && f->bold_ == bold_ && f->italic_ == italic_ &&
         f->firstChar_ == firstChar_ && f->lastChar_ == lastChar_ && f->descriptor_.equals(&descriptor_) &&
         f->encoding_.equals(&encoding_) && f->toUnicode_.equals(&toUnicode_) && f->widths_ == widths_;
}

// ---- composite font ----

OutputBuffer CidFont::write() const {
  Dictionary d(false);
  d.add("Type", name("Font"));
  d.add("Subtype", name(type_ == 0 ? "CIDFontType0" : "CIDFontType2"));
  // Written as given, spaces included, unlike the simple font's name.
  d.add("BaseFont", Name(false, baseFont_));
  Dictionary info(false);
  info.add("Registry", LiteralString(false, "Adobe"));
  info.add("Ordering", LiteralString(false, "Identity"));
  info.add("Supplement", integer(0));
  d.add("CIDSystemInfo", info);
  d.add("FontDescriptor", descriptor_);
  // W: runs of consecutive glyph ids, each "first [w1 w2 ...]".
  Array w(false);
  // The map is sorted, so runs fall out in one pass: widths 500, 600 and 250 for codes 3, 4 and 7
  // give [3 [500 600] 7 [250]]. The inner loop takes at least one entry each time, which moves the
  // outer one on.
  for (auto it = widths_.begin(); it != widths_.end();) {
    const std::uint32_t first = it->first;
    Array run(false);
    std::uint32_t expect = first;
    while (it != widths_.end() && it->first == expect) {
      run.add(real(it->second));
      ++it, ++expect;
    }
    w.add(integer(std::int32_t(first)));
    w.add(run);
  }
  d.add("W", w);
  // CIDToGIDMap applies to TrueType glyphs only; a CFF program finds its glyphs by itself.
  if (type_ != 0) {
    if (cidToGid_.objectNumber() > 0) d.add("CIDToGIDMap", cidToGid_);
    else d.add("CIDToGIDMap", name("Identity"));
  }
  return framed(d.write());
}

OutputBuffer Type0Font::write() const {
  Dictionary d(false);
  d.add("Type", name("Font"));
  d.add("Subtype", name("Type0"));
  d.add("BaseFont", Name(false, baseFont_));
  // Identity-H reads two bytes per character and uses the value as the CID, so shown text must
  // consist of two-byte codes.
  d.add("Encoding", name("Identity-H"));
  // PDF wants an array here even though it holds exactly one font.
  Array descendants(false);
  descendants.add(descendant_);
  d.add("DescendantFonts", descendants);
  if (toUnicode_.objectNumber() > 0) d.add("ToUnicode", toUnicode_);
  return framed(d.write());
}

std::string buildToUnicodeCMap(const std::map<std::uint32_t, std::u32string>& map) {
  // The code space declares two-byte codes, which is why codes above 0xFFFF are dropped below
  // along with empty texts.
  std::string s =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // At most 100 entries per block.
  std::vector<std::pair<std::uint32_t, const std::u32string*>> entries;
  for (const auto& [code, text] : map)
    if (!text.empty() && code <= 0xFFFF) entries.emplace_back(code, &text);
  // 250 entries make blocks of 100, 100 and 50, each opened by its own count; an empty map writes
  // no block.
  for (std::size_t i = 0; i < entries.size(); i += 100) {
    const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
    s += std::to_string(n) + " beginbfchar\n";
    for (std::size_t k = i; k < i + n; ++k) {
      char code[8];
      std::snprintf(code, sizeof code, "<%04X>", unsigned(entries[k].first));
      s += code;
      s += " <";
      // One code may stand for several characters: a ligature of f and i at code 3 is written as
      // <0003> <00660069>, so extraction yields both letters.
      for (const char32_t c : *entries[k].second) appendUtf16Hex(s, c);
      s += ">\n";
    }
    s += "endbfchar\n";
  }
  s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return s;
}

}  // namespace Folarium
