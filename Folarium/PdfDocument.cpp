/*
 * Builds a PDF in memory page by page and writes it out with its cross-reference table.
 * setPageGrid() starts a document and creates its pages; size, then margins, follow, and
 * selectPage() chooses the page whose content buffer the drawing methods append operators to.
 * Those methods check their arguments before appending and throw on bad input or a failed append.
 * write() adds the catalog, page tree and content streams, tracks the byte offset of each object
 * and ends with the trailer. It moves the page contents out, so a document is written once.
 */
#include "Folarium/PdfDocument.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include "Folarium/CrossReferenceTable.h"

namespace Folarium {

namespace {

// The position in the array is the index callers pass, so the names must keep the order of the
// constants such as kDeviceRGB.
const Name& colorSpaceName(int index) {
  static const Name names[3] = {Name(false, "DeviceRGB"), Name(false, "Pattern"), Name(false, "DeviceGray")};
  if (index < 0 || index > 2) throw std::out_of_range("unknown colour space");
  return names[index];
}

}  // namespace

PdfDocument::PdfDocument() = default;

PdfDocument::~PdfDocument() { reset(); }

// Returns to the state without pages, where drawing throws. The image counter belongs to the class
// and not to this object, so resetting one document restarts the numbering for others too.
void PdfDocument::reset() {
  XObjectImage::resetImageNumbers();
  embedded_.clear();
  shared_.clear();
  objects_.clear();
  for (auto* r : {&shadingPatterns_, &tilingPatterns_, &axialShadings_, &functions_, &images_, &extGStates_, &fonts_,
                  &fontDescriptors_, &encodings_, &toUnicodes_})
    r->clear();
  pages_.clear();
  for (int k = 0; k < kKindCount; ++k) {
    names_[k].clear();
    counters_[k].clear();
  }
  nextId_ = 1;
  rows_ = cols_ = 0;
  width_ = height_ = 0;
  left_ = right_ = top_ = bottom_ = 0;
  row_ = col_ = 0;
}

// Has to be the first call for a document, because reset() also clears the page size and margins.
// Zero rows or columns are accepted but leave no page to draw on.
void PdfDocument::setPageGrid(std::int32_t rows, std::int32_t cols) {
  if (rows < 0) throw std::domain_error("Rows cannot be negative");
  if (cols < 0) throw std::domain_error("Cols cannot be negative");
  reset();
  // Restarted before the first object is made, so lastObjectNumber() in write() counts this
  // document's objects alone.
  PDFObject::resetObjectNumbers();
  // Objects 1 to 3 are placeholders whose places the catalog, the page tree
  // root and the procedure set take when the file is written.
  objects_.push_back(std::make_unique<Dictionary>(true));
  objects_.push_back(std::make_unique<Dictionary>(true));
  objects_.push_back(std::make_unique<Array>(true));
  // The transparency group shared by all pages. write() finds it as objects_[3], so it must stay
  // the fourth object.
  auto group = std::make_unique<Dictionary>(true);
  group->add("S", name("Transparency"));
  group->add("I", Boolean(false, true));
  group->add("CS", colorSpaceName(kDeviceRGB));
  objects_.push_back(std::move(group));
  rows_ = rows;
  cols_ = cols;
  // Pages lie row by row in one array: 2 rows of 3 columns make 6 entries.
  const std::size_t count = std::size_t(rows) * std::size_t(cols);
  pages_.resize(count);
  for (PageEntry& e : pages_) e.page = std::make_unique<Page>();
  // Resource names and their counters are kept per kind and per page.
  for (int k = 0; k < kKindCount; ++k) {
    names_[k].assign(count, {});
    counters_[k].assign(count, 0);
  }
  row_ = col_ = 0;
}

void PdfDocument::setWidth(float w) {
  if (w < 0) throw std::domain_error("Pages cannot have negative width");
  width_ = w;
}

void PdfDocument::setHeight(float h) {
  if (h < 0) throw std::domain_error("Pages cannot have negative height");
  height_ = h;
}

// Needs the page size first: with the width still 0, a margin of 1 is refused. Each margin is
// tested alone. Left and right margins of 5 on a width of 8 pass here, but write() then asks for a
// crop box from 5 to 3, which setCropBox() refuses.
void PdfDocument::setMargins(float left, float top, float right, float bottom) {
  if (left > width_) throw std::logic_error("left margin is greater than page width");
  if (right > width_) throw std::logic_error("right margin is greater than page width");
  if (top > height_) throw std::logic_error("top margin is greater than page height");
  if (bottom > height_) throw std::logic_error("bottom margin is greater than page height");
  left_ = left, top_ = top, right_ = right, bottom_ = bottom;
}

// All checks come before the assignment, so a refused call keeps the earlier selection.
void PdfDocument::selectPage(std::int32_t row, std::int32_t col) {
  if (pages_.empty()) throw std::logic_error("There is no page to select");
  if (row > rows_ - 1) throw std::domain_error("Row is greater than number of rows");
  if (col > cols_ - 1) throw std::domain_error("Col is greater than number of cols");
  if (row < 0) throw std::domain_error("Row cannot be negative");
  if (col < 0) throw std::domain_error("Col cannot be negative");
  row_ = row, col_ = col;
}

// Finds the selected page's buffer: in a grid of 3 columns, row 1 and column 2 give index 5. The
// message is the caller's, so each operator can report a missing page in its own words.
OutputBuffer& PdfDocument::content(const char* noPageMessage) {
  if (rows_ == 0 || cols_ == 0) throw std::runtime_error(noPageMessage);
  return pages_[std::size_t(row_) * std::size_t(cols_) + std::size_t(col_)].content;
}

const OutputBuffer& PdfDocument::currentContent() const {
  if (pages_.empty()) throw std::runtime_error("There is no page to append to.");
  return pages_[std::size_t(row_) * std::size_t(cols_) + std::size_t(col_)].content;
}

// Appends nothing itself. The caller's second argument has already done the appending by the time
// this runs, and a false result becomes an exception here.
void PdfDocument::append(OutputBuffer&, bool ok, const char* memoryMessage) {
  if (!ok) throw std::runtime_error(memoryMessage);
}

namespace {

// Appends numbers separated by spaces, then " op\n".
bool numbersThen(OutputBuffer& b, std::initializer_list<float> values, const char* op) {
  return b.appendNumbersThen(values, op);
}

}  // namespace

void PdfDocument::moveTo(float x, float y) {
  OutputBuffer& b = content("Not page to append to.");
  append(b, numbersThen(b, {x, y}, "m"), "Memory allocation faild");
}

void PdfDocument::lineTo(float x, float y) {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, numbersThen(b, {x, y}, "l"), "Memory allocation failed.");
}

void PdfDocument::curveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, numbersThen(b, {x1, y1, x2, y2, x3, y3}, "c"), "Memory allocation failed.");
}

// Joins the current point to the start of the subpath; painting still needs a separate operator.
void PdfDocument::closePath() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("h\n"), "Memory allocation failed!");
}

void PdfDocument::stroke() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("S\n"), "Could not allocate memory");
}

// Uses the nonzero winding rule, while the even-odd variant below leaves doubly enclosed areas
// empty.
void PdfDocument::fill() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("f\n"), "Memory allocation failed");
}

void PdfDocument::fillEvenOdd() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("f*\n"), "Memory allocation failed");
}

void PdfDocument::endPath() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("n\n"), "Memory allocation failed");
}

// W only marks the path as a clip, and the n after it ends the path without painting, which is
// when the clip takes effect. A clip can only shrink, so getting the old one back takes
// saveState() before and restoreState() after.
void PdfDocument::clip() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("W n\n"), "Memory allocation failed");
}

void PdfDocument::clipEvenOdd() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("W* n\n"), "Memory allocation failed");
}

// Calls are not counted here, so the caller must pair each one with restoreState() on the same
// page.
void PdfDocument::saveState() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("q\n"), "Memory allocation failed");
}

void PdfDocument::restoreState() {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString("Q\n"), "Memory allocation failed");
}

// Zero is allowed and means the thinnest line the output device can draw.
void PdfDocument::setLineWidth(float w) {
  OutputBuffer& b = content("There is no page to append to.");
  if (w < 0) throw std::domain_error("width cannot be negative!");
  append(b, numbersThen(b, {w}, "w"), "Memory allocation failed");
}

void PdfDocument::setLineCap(std::int32_t cap) {
  OutputBuffer& b = content("There is no page to append to.");
  // The && stops at the first failed append, so the operator is not written after a missing
  // operand.
  append(b, b.appendInteger(cap) && b.appendString(" J\n"), "Memory allocation failed");
}

void PdfDocument::setLineJoin(std::int32_t join) {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendInteger(join) && b.appendString(" j\n"), "Memory allocation failed");
}

void PdfDocument::setMiterLimit(float m) {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, numbersThen(b, {m}, "M"), "Memory allocation failed");
}

// The array text must bring its own brackets: "[3 2]" and "0" give "[3 2] 0 d".
void PdfDocument::setDash(const std::string& array, const std::string& phase) {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, b.appendString(array) && b.appendSpace() && b.appendString(phase) && b.appendString(" d\n"),
         "Memory allocation failed");
}

// Sets the stroking colour (RG) and the filling colour (rg) together. Components run from 0 to 1,
// and the range checks come first, so a refused colour leaves the page content as it was.
void PdfDocument::setRGBColor(float r, float g, float bl) {
  OutputBuffer& b = content("There is no page to append to.");
  if (r < 0) throw std::domain_error("Value for r is negative");
  if (g < 0) throw std::domain_error("Value for g is negative");
  if (bl < 0) throw std::domain_error("Value for b is negative");
  if (r > 1) throw std::domain_error("Value for r is greater than 1");
  if (g > 1) throw std::domain_error("Value for g is greater than 1");
  if (bl > 1) throw std::domain_error("Value for b is greater than 1");
  append(b, numbersThen(b, {r, g, bl}, "RG") && numbersThen(b, {r, g, bl}, "rg"), "Memory allocation failed");
}

void PdfDocument::setCMYKColor(float c, float m, float y, float k) {
  OutputBuffer& b = content("There is no page to append to.");
  if (c < 0) throw std::domain_error("c is negative");
  if (m < 0) throw std::domain_error("m is negative");
  if (y < 0) throw std::domain_error("y is negative");
  if (k < 0) throw std::domain_error("k is negative");
  if (c > 1) throw std::domain_error("c is greater than 1");
  if (m > 1) throw std::domain_error("m is greater than 1");
  if (y > 1) throw std::domain_error("y is greater than 1");
  if (k > 1) throw std::domain_error("k is greater than 1");
  // The lower-case operator sets the fill and the upper-case one the stroke.
  append(b, numbersThen(b, {c, m, y, k}, "k") && numbersThen(b, {c, m, y, k}, "K"), "Memory allocation failed");
}

// Both diagonal terms must be positive, so a mirrored matrix (a negative a or d) or a quarter turn
// (both 0) is refused. The matrix multiplies onto the current one and lasts until the state is
// restored.
void PdfDocument::concat(float a, float bb, float c, float d, float e, float f) {
  OutputBuffer& b = content("There is no page to append to.");
  if (a <= 0) throw std::invalid_argument("Width must be greater than 0");
  if (d <= 0) throw std::invalid_argument("Height must be greater than 0");
  append(b, numbersThen(b, {a, bb, c, d, e, f}, "cm"), "Memory allocation failed.");
}

void PdfDocument::setColorSpace(int index) {
  // Raises std::range_error for a missing page, where content() alone would raise
  // std::runtime_error.
  if (rows_ == 0 || cols_ == 0) throw std::range_error("There is no page to append to!");
  OutputBuffer& b = content("There is no page to append to!");
  const std::string n(colorSpaceName(index).write().view());
  // CS selects the space for strokes and cs for fills. The Pattern space must be selected this way
  // before setPattern(), because SCN and scn read their operand according to the current space.
  append(b, b.appendString(n) && b.appendString(" CS\n") && b.appendString(n) && b.appendString(" cs\n"),
         "Memory could not be allocated");
}

void PdfDocument::setPattern(std::int32_t id) {
  OutputBuffer& b = content("There is no page to append to");
  // An id may belong to either kind of pattern. It is checked before a resource name is asked for,
  // so an unknown id gets none.
  if (!shadingPatterns_.count(id) && !tilingPatterns_.count(id))
    throw std::runtime_error("There is no object with that id.");
  const std::string n(resourceName(id, kPatterns).write().view());
  append(b, b.appendString(n) && b.appendString(" SCN\n") && b.appendString(n) && b.appendString(" scn\n"),
         "Memory allocation failed.");
}

// PDF paints an image into the unit square, so its size and place come from a concat() beforehand,
// usually inside a saved state.
void PdfDocument::drawImage(std::int32_t id) {
  OutputBuffer& b = content("There is no page to append to.");
  if (!images_.count(id)) throw std::runtime_error("id does not belong to an image");
  const std::string n(resourceName(id, kImages).write().view());
  append(b, b.appendString(n) && b.appendString(" Do\n"), "Memory allocation failed.");
}

// The settings stay in force until restoreState() or another gs changes them.
void PdfDocument::setExtGState(std::int32_t id) {
  OutputBuffer& b = content("There are no pages to append to.");
  if (!extGStates_.count(id)) throw std::runtime_error("id does not belong to an exisitng ExtGState");
  const std::string n(resourceName(id, kExtGStates).write().view());
  append(b, b.appendString(n) && b.appendString(" gs\n"), "Memory allocation failed.");
}

void PdfDocument::fillRect(float x, float y, float w, float h) {
  OutputBuffer& b = content("There is no page to append to.");
  append(b, numbersThen(b, {x, y, w, h}, "re") && b.appendString("f*\n"), "Memory allocation failed.");
}

// Writes one text object with the string at x, y and, for a positive thickness, a filled bar as
// decoration. Null and empty text are refused before anything is appended.
void PdfDocument::showText(std::int32_t fontId, float size, float x, float y, float decorationWidth, float,
                           float decorationOffset, float decorationThickness, const char* text) {
  OutputBuffer& b = content("There is no page to append to.");
  if (!fonts_.count(fontId)) throw std::runtime_error("That id does not belong to an existing font");
  if (!text) throw std::invalid_argument("line_of_text cannot be NULL");
  if (!*text) throw std::invalid_argument("line_of_text cannot be empty string");
  const std::string n(resourceName(fontId, kFonts).write().view());
  bool ok = b.appendString("BT\n") && b.appendString(n) && b.appendSpace() && numbersThen(b, {size}, "Tf") &&
            numbersThen(b, {x, y}, "Td") && b.appendBuffer(LiteralString(false, text).write()) &&
            b.appendString("Tj\nET\n");
  // The bar follows ET because path operators are not allowed inside a text object. The offset
  // gives its top edge: with y 100, offset -2 and thickness 1 it reaches from 97 up to 98.
  if (ok && decorationThickness > 0)
    ok = numbersThen(b, {x, y + decorationOffset - decorationThickness, decorationWidth, decorationThickness}, "re") &&
         b.appendString("f*\n");
  append(b, ok, "Memory allocation failed.");
}

// Works only for fonts in embedded_, whose face supplies the advances. An empty glyph list writes
// nothing, though the page and the font are still checked first.
void PdfDocument::showGlyphs(std::int32_t fontId, float size, float x, float y, float horizontalScale,
                             const std::vector<ShownGlyph>& glyphs) {
  OutputBuffer& b = content("There is no page to append to.");
  const auto font = embedded_.find(fontId);
  if (font == embedded_.end()) throw std::runtime_error("That id does not belong to an existing font");
  if (glyphs.empty()) return;
  const std::string n(resourceName(fontId, kFonts).write().view());
  bool ok = b.appendString("BT\n") && b.appendString(n) && b.appendSpace() && numbersThen(b, {size}, "Tf");
  if (horizontalScale != 100.0f) ok = ok && numbersThen(b, {horizontalScale}, "Tz");
  ok = ok && numbersThen(b, {x, y}, "Td") && b.appendString("[");
  // Each glyph as a two-byte code; a number between codes moves the next
  // glyph left by that many thousandths of the em, so every glyph lands
  // where the layout put it whatever the font's own advance.
  float pending = 0;
  char hex[8];
  for (const ShownGlyph& g : glyphs) {
    // The font's advance in thousandths of the em: 1024 units of a 2048-unit em give 500. A glyph
    // beyond the table counts as 0.
    const float width = float(g.glyph < font->second->face->advances.size()
                                  ? font->second->face->advances[g.glyph] * 1000.0 / font->second->face->unitsPerEm
                                  : 0.0);
    // TJ subtracts its numbers, so a shift to the right is written as a negative value. With
    // nothing pending, an adjustBefore of 20 writes -20.
    pending -= g.adjustBefore;
    if (pending > 0.0005f || pending < -0.0005f) ok = ok && b.appendReal(pending) && b.appendSpace();
    // The text carries the font's code for the glyph, which need not equal the glyph index.
    const unsigned code = font->second->codeFor(g.glyph);
    static const char kHexDigits[] = "0123456789ABCDEF";
    hex[0] = '<', hex[5] = '>', hex[6] = '\0';
    // Fills the digits from the lowest, at hex[4], back to hex[1]: code 0x01AF becomes <01AF>.
    for (int k = 0; k < 4; ++k) hex[4 - k] = kHexDigits[(code >> (4 * k)) & 0xF];
    ok = ok && b.appendString(hex);
    // After the glyph the font advances by its width; the layout wants
    // the advance (plus the shift of this glyph back out).
    pending = width - g.advance + g.adjustBefore;
  }
  ok = ok && b.appendString("] TJ\nET\n");
  append(b, ok, "Memory allocation failed.");
}

// Codes are two bytes wide, so a font that already uses 0x10000 of them has no room for another.
bool PdfDocument::carriesMissingCharacters(std::int32_t fontId) const {
  const auto font = embedded_.find(fontId);
  return font != embedded_.end() && font->second->ownCodes() && font->second->glyphOfCode.size() < 0x10000;
}

// Puts characters without a glyph into the page as invisible text, so they can still be found and
// copied. Each successful call uses up one code of the font, which stands for the whole string.
// False means that nothing was written and the font is unchanged.
bool PdfDocument::showMissingCharacters(std::int32_t fontId, float size, float x, float y, const std::u32string& text) {
  OutputBuffer& b = content("There is no page to append to.");
  if (text.empty() || !carriesMissingCharacters(fontId)) return false;
  EmbeddedFont& font = *embedded_.at(fontId);
  // The next free code is the number of codes in use, which relies on codes being handed out from
  // 0 without gaps.
  const auto code = std::uint16_t(font.glyphOfCode.size());
  font.glyphOfCode[code] = 0;
  font.unicode[code] = text;
  const std::string n(resourceName(fontId, kFonts).write().view());
  char hex[8];
  // Six characters and the terminator fit the buffer: code 65 gives <0041>.
  std::snprintf(hex, sizeof hex, "<%04X>", unsigned(code));
  // Render mode 3 paints nothing; it is part of the graphics state, so it
  // is set back before the text object ends.
  const bool ok = b.appendString("BT\n") && b.appendString(n) && b.appendSpace() && numbersThen(b, {size}, "Tf") &&
                  b.appendString("3 Tr\n") && numbersThen(b, {x, y}, "Td") && b.appendString(hex) &&
                  b.appendString(" Tj\n0 Tr\nET\n");
  append(b, ok, "Memory allocation failed.");
  return true;
}

// ---- the file ----

void PdfDocument::write(std::ostream& out) {
  if (rows_ == 0 || cols_ == 0) throw std::runtime_error("Pages has not been set.");
  if (!out.good()) throw std::runtime_error("Cannot write; stream is not good().");
  // Done before any byte goes out and before the cross-reference table is sized.
  finishFonts();

  // Counts the bytes written by this call, not the stream's own position, so the offsets in the
  // table hold when the document starts at the beginning of the file.
  std::int64_t offset = 0;
  const auto emit = [&](const OutputBuffer& b) {
    out.write(b.data(), std::streamsize(b.length()));
    offset += std::int64_t(b.length());
  };
  OutputBuffer header;
  header.appendString("%PDF-");
  header.appendString(version_);
  // The comment line of bytes above 127 is the PDF convention for telling transfer tools that the
  // file is binary.
  header.appendString("\n%\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\n");
  emit(header);

  auto pageList = std::make_unique<Array>(true);
  auto root = std::make_unique<Dictionary>(true);
  auto catalog = std::make_unique<Dictionary>(true);
  auto procSet = std::make_unique<Array>(true);
  root->add("Type", name("Pages"));
  // Only a reference is stored, so the page list can be filled later, in the loop below.
  root->add("Kids", *pageList->makeReference());
  // All pages hang directly from one root node, so its count is the full number of pages.
  root->add("Count", integer(std::int32_t(pages_.size())));
  catalog->add("Type", name("Catalog"));
  catalog->add("Pages", *root->makeReference());
  for (const char* n : {"PDF", "Text", "ImageC"}) procSet->add(name(n));
  // The references are taken while the local pointers still own the objects; the moves below leave
  // those pointers null.
  const auto rootRef = root->makeReference();
  const auto procRef = procSet->makeReference();
  const auto groupRef = objects_[3]->makeReference();
  const auto catalogRef = catalog->makeReference();
  objects_[0] = std::move(catalog);
  objects_[1] = std::move(root);
  objects_[2] = std::move(procSet);

  for (PageEntry& e : pages_) {
    Dictionary d(false);
    // The length must be read before the content is moved into the stream.
    d.add("Length", integer(std::int32_t(e.content.length())));
    auto stream = std::make_unique<Stream>(true);
    stream->setDictionary(d);
    // The page's content is written once, from the stream.
    stream->setData(std::move(e.content));
    e.content = OutputBuffer();
    e.page->setContents(*stream->makeReference());
    objects_.push_back(std::move(stream));
    // The media box goes first because setCropBox() checks against it. Margins of 1 on all sides
    // of a 10 by 12 page give a crop box from 1, 1 to 9, 11; without margins no crop box is
    // written.
    e.page->setMediaBox(0, 0, width_, height_);
    if (left_ != 0 || right_ != 0 || top_ != 0 || bottom_ != 0)
      e.page->setCropBox(left_, bottom_, width_ - right_, height_ - top_);
    e.page->setParent(*rootRef);
    // Pages join the list in array order, so the document reads row by row.
    pageList->add(*e.page->makeReference());
    e.page->addResource(name("ProcSet"), procRef.get());
    e.page->setGroup(*groupRef);
  }

  // Sized by the highest object number, so every indirect object must have been made by now.
  CrossReferenceTable xref(PDFObject::lastObjectNumber());
  const auto place = [&](const PDFObject& o) {
    // The offset is recorded before the object is written and then advanced by the count writeTo()
    // returns. A wrong count would misplace every later entry.
    xref.markInUse(offset, o.objectNumber(), o.generation());
    offset += std::int64_t(o.writeTo(out));
  };
  // The page list is not held in objects_, so it is placed on its own. The order of objects in the
  // file is free, since readers find them through the table.
  place(*pageList);
  for (const auto& o : objects_) place(*o);
  for (const PageEntry& e : pages_) place(*e.page);

  // Taken before the table is emitted, because startxref must point at its first byte.
  const std::int64_t xrefOffset = offset;
  Dictionary trailer(false);
  // One more than the highest number, as the table also counts entry 0, the head of the free list.
  trailer.add("Size", integer(PDFObject::lastObjectNumber() + 1));
  trailer.add("Root", *catalogRef);
  emit(xref.write());
  OutputBuffer tail;
  tail.appendString("trailer\n");
  tail.appendBuffer(trailer.write());
  tail.appendString("\nstartxref\n");
  tail.appendString(std::to_string(xrefOffset));
  tail.appendString("\n%%EOF");
  emit(tail);
  // Pushes buffered bytes out now, so a failed write shows in the stream state that
  // PdfConverter::writeStream() tests afterwards.
  out.flush();
}

}  // namespace Folarium
