// The resource operations of the document builder: validation, sharing of
// equal resources, and naming on the current page.
#include <algorithm>
#include <set>
#include <stdexcept>

#include "Folarium/PdfDocument.h"

namespace Folarium {


namespace {

// Index 0 is RGB, 1 is Pattern and 2 is gray; any other throws. The callers have already checked
// the pointer and the count.
std::vector<Name> colorSpaceNames(const int* indices, std::int32_t count) {
  static const char* kNames[3] = {"DeviceRGB", "Pattern", "DeviceGray"};
  std::vector<Name> out;
  for (std::int32_t i = 0; i < count; ++i) {
    const int k = indices[i];
    if (k < 0 || k > 2) throw std::invalid_argument("unknown colour space");
    out.emplace_back(false, kNames[k]);
  }
  return out;
}

Array realArray(const float* values, std::int32_t count) {
  Array a(false);
  for (std::int32_t i = 0; i < count; ++i) a.add(real(values[i]));
  return a;
}

}  // namespace

// Registers the candidate, or discards it and returns the id of an equal object already there.
// Equality is looked up by the written text, so a candidate must be complete before it comes here;
// changing it afterwards would leave its key stale.
template <class T>
std::int32_t PdfDocument::registerShared(std::unique_ptr<T> candidate, std::map<std::int32_t, PDFObject*>& registry) {
  // The body without the object's own number, prefixed by its registry.
  const OutputBuffer text = candidate->write();
  // The view points into text, which has to live until the key is built.
  const std::string_view v = text.view();
  // The first line carries the object number, which differs between otherwise equal objects. With
  // a first line of "7 0 obj" the newline is at 7 and the body starts at 8; without a newline the
  // whole text counts.
  const std::size_t newline = v.find('\n');
  const std::size_t body = newline == std::string_view::npos ? 0 : newline + 1;
  // The registry's address keeps objects of two kinds with the same text from sharing an id.
  std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(&registry));
  key.push_back(':');
  key.append(v.data() + body, v.size() - body);
  const auto found = shared_.find(key);
  if (found != shared_.end()) {
    // A text match counts only if the id is still in this registry and the objects themselves
    // compare equal. Otherwise the candidate gets its own id, and the emplace below leaves the
    // older entry under the key.
    const auto it = registry.find(found->second);
    if (it != registry.end() && it->second->equals(candidate.get())) return found->second;
  }
  const std::int32_t id = registerNew(std::move(candidate), registry);
  shared_.emplace(std::move(key), id);
  return id;
}

// objects_ owns the object and the registry only points to it, so the pointer is taken before the
// move. All registries draw from one counter, so an id is unique in the document and not just
// within its kind.
std::int32_t PdfDocument::registerNew(std::unique_ptr<PDFObject> object, std::map<std::int32_t, PDFObject*>& registry) {
  const std::int32_t id = nextId_++;
  registry[id] = object.get();
  objects_.push_back(std::move(object));
  return id;
}

// Patterns are kept in two registries, which can be searched one after the other because ids are
// never repeated between them. An unknown id gives null, which nameOnPage() turns into an error.
PDFObject* PdfDocument::lookup(Kind kind, std::int32_t id) const {
  const auto find = [id](const std::map<std::int32_t, PDFObject*>& r) -> PDFObject* {
    const auto it = r.find(id);
    return it == r.end() ? nullptr : it->second;
  };
  switch (kind) {
    case kPatterns:
      if (PDFObject* p = find(shadingPatterns_)) return p;
      return find(tilingPatterns_);
    case kImages:
      return find(images_);
    case kExtGStates:
      return find(extGStates_);
    case kFonts:
      return find(fonts_);
    default:
      return nullptr;
  }
}

// Gives the resource a name on the current page and enters it in that page's resources. Shared
// objects exist once in the document but need a name on each page that uses them, so the add
// functions call this even when they got an existing id back.
void PdfDocument::nameOnPage(std::int32_t id, Kind kind) {
  if (pages_.empty()) throw std::runtime_error("There is no resource to add to.");
  // Pages are counted row by row: row 2, column 1 of a grid with 4 columns is page 9.
  const std::size_t page = std::size_t(row_) * std::size_t(cols_) + std::size_t(col_);
  auto& table = names_[kind][page];
  // A resource keeps its first name on a page, so content already written with that name stays
  // valid.
  if (table.count(id)) return;
  static const char* kPrefix[kKindCount] = {"Pat", "Image", "ExtGState", "Font"};
  static const char* kMissing[kKindCount] = {"No Pattern with that id exists", "No image with that id exists ",
                                             "No ExtGState with that ID exists ", "No TrueTypeFont exists with that id"};
  PDFObject* object = lookup(kind, id);
  if (!object) throw std::runtime_error(kMissing[kind]);
  // Each kind counts separately on each page: with the image counter at 3 the name is Image3 and
  // the next one is Image4. An unknown id has thrown before this, so it uses up no number.
  Name n(false, std::string(kPrefix[kind]) + std::to_string(counters_[kind][page]++));
  const auto ref = object->makeReference();
  Page& p = *pages_[page].page;
  switch (kind) {
    case kPatterns:
      p.addPattern(n, ref.get());
      break;
    case kImages:
      p.addXObject(n, ref.get());
      break;
    case kExtGStates:
      p.addExtGState(n, ref.get());
      break;
    default:
      p.addFont(n, ref.get());
      break;
  }
  table.emplace(id, n);
}

// Looks only at the current page. A resource named on another page throws here until it has been
// named on this one as well.
const Name& PdfDocument::resourceName(std::int32_t id, Kind kind) const {
  if (pages_.empty()) throw std::runtime_error("There are no pages to search");
  const auto& table = names_[kind][std::size_t(row_) * std::size_t(cols_) + std::size_t(col_)];
  const auto it = table.find(id);
  if (it == table.end()) throw std::domain_error("There is no resource with that ID on this page");
  return it->second;
}

// Both end values need the same number of components, since the function runs from C0 to C1
// component by component. The function gets no name on the page: content does not use it directly,
// but through a shading that takes its id.
std::int32_t PdfDocument::addExponentialFunction(float domainMin, float domainMax, std::int32_t n, const float* c0,
                                                 std::int32_t c0Count, const float* c1, std::int32_t c1Count) {
  if (pages_.empty()) throw std::runtime_error("There are no pages to add to.");
  if (n < 1) throw std::invalid_argument("N must be greater than 0");
  if (!c0) throw std::invalid_argument("C0 cannot be NULL!");
  if (!c1) throw std::invalid_argument("C1 cannot be NULL!");
  if (c0Count < 1) throw std::invalid_argument("The length of C0 must be greater than 0");
  if (c1Count < 1) throw std::invalid_argument("The length of C1 must be greater than 0");
  if (c0Count != c1Count) throw std::invalid_argument("The length of C0 and C1 must be equal");
  auto f = std::make_unique<ExponentialFunction>(true);
  f->setC0(realArray(c0, c0Count));
  f->setC1(realArray(c1, c1Count));
  f->setN(n);
  const float domain[2] = {domainMin, domainMax};
  f->setDomain(realArray(domain, 2));
  return registerShared(std::move(f), functions_);
}

// The functions must have been added before. Every id is resolved before the shading is made, so a
// bad one leaves nothing half registered. The shading has no page name of its own;
// addShadingPattern() wraps it in something that can be named.
std::int32_t PdfDocument::addAxialShading(const int* colorSpaces, std::int32_t colorSpaceCount,
                                          const std::int32_t* functions, std::int32_t functionCount, float x0,
                                          float y0, float x1, float y1, float t0, float t1) {
  if (pages_.empty()) throw std::runtime_error("The document's pages have not been set yet.");
  if (!colorSpaces) throw std::invalid_argument("color_spaces cannot be NULL!");
  if (colorSpaceCount < 1) throw std::invalid_argument("There must be atleast one color space!");
  if (!functions) throw std::invalid_argument("functions cannot be NULL!");
  if (functionCount < 1) throw std::invalid_argument("There must be atleast one function!");
  std::vector<const Function*> fs;
  for (std::int32_t i = 0; i < functionCount; ++i) {
    const auto it = functions_.find(functions[i]);
    if (it == functions_.end()) throw std::runtime_error("There is no function with that id!");
    // The cast is unchecked and holds because functions_ is filled only by
    // addExponentialFunction() and addMirroredFunction().
    fs.push_back(static_cast<const Function*>(it->second));
  }
  auto s = std::make_unique<AxialShading>(true);
  s->setColorSpace(colorSpaceNames(colorSpaces, colorSpaceCount));
  s->setFunctions(fs);
  s->setCoords(x0, y0, x1, y1);
  // 0 to 1 is what PDF assumes when no domain is given, so it is left out.
  if (t0 != 0.0f || t1 != 1.0f) s->setDomain(t0, t1);
  return registerShared(std::move(s), axialShadings_);
}

// Refers to the base function instead of copying it. The result goes into the same registry, so
// its id can be passed to addAxialShading() like that of a plain function. The range must hold at
// least one step: 0 to 3 is accepted, 2 to 2 is not.
std::int32_t PdfDocument::addMirroredFunction(std::int32_t functionId, std::int32_t a, std::int32_t b) {
  if (pages_.empty()) throw std::runtime_error("There are no pages to add to.");
  const auto it = functions_.find(functionId);
  if (it == functions_.end()) throw std::runtime_error("There is no function with that id!");
  if (!(a < b)) throw std::invalid_argument("the range of a mirrored function must not be empty");
  auto f = std::make_unique<StitchingFunction>(true);
  f->setMirrored(*it->second->makeReference(), a, b);
  return registerShared(std::move(f), functions_);
}

// The same shading gives the same pattern id each time. On a later page the call makes no new
// object and only adds the name there.
std::int32_t PdfDocument::addShadingPattern(std::int32_t shadingId) {
  if (pages_.empty()) throw std::runtime_error("There are no pages to add to.");
  const auto it = axialShadings_.find(shadingId);
  if (it == axialShadings_.end()) throw std::range_error("Shading object does not exist in axial_shadings_");
  auto p = std::make_unique<ShadingPattern>(true);
  p->setShading(*static_cast<const AxialShading*>(it->second));
  const std::int32_t id = registerShared(std::move(p), shadingPatterns_);
  nameOnPage(id, kPatterns);
  return id;
}

// Makes a new pattern on each call, even for equal arguments, and names it on the current page.
// The image must already be in the document, but it needs no name on this page, as the pattern
// holds it itself.
std::int32_t PdfDocument::addTilingPattern(float cellWidth, float cellHeight, float offsetX, float offsetY,
                                           float shownWidth, float shownHeight, std::int32_t imageId) {
  if (pages_.empty()) throw std::runtime_error("There is no page to append to!");
  if (cellWidth <= 0) throw std::invalid_argument("Image width cannot be <= 0.0");
  if (cellHeight <= 0) throw std::invalid_argument("Image height cannot be <= 0.0");
  if (shownWidth <= 0) throw std::invalid_argument("Width of the dest rect cannot be <= 0.0");
  if (shownHeight <= 0) throw std::invalid_argument("Height of the dest rech cannot be <= 0.0");
  const auto it = images_.find(imageId);
  if (it == images_.end()) throw std::runtime_error("There is no XObjectImage with the given id");
  auto p = std::make_unique<TilingPattern>(true);
  // Paint type 1 takes the colours from the cell itself, not from the colour in force. Tiling type
  // 2 keeps the cell undistorted and lets the spacing give way slightly.
  p->setPaintType(1);
  p->setTilingType(2);
  // Whole units, never 0 (a cell of no size is no pattern).
  const auto whole = [](float v) { return std::max<std::int32_t>(1, std::int32_t(v)); };
  // Fractions are cut off, so 12.9 becomes 12, and 0.4 is raised to 1. The offsets keep their
  // fractions.
  p->setCellWidth(whole(cellWidth));
  p->setCellHeight(whole(cellHeight));
  p->setOffsetX(offsetX);
  p->setOffsetY(offsetY);
  p->setShownWidth(whole(shownWidth));
  p->setShownHeight(whole(shownHeight));
  p->setImage(*static_cast<const XObjectImage*>(it->second));
  const std::int32_t id = registerNew(std::move(p), tilingPatterns_);
  nameOnPage(id, kPatterns);
  return id;
}

// Adds an image and, if alpha is given, a soft mask with its own number of rows and columns.
// Images are not compared with earlier ones: adding the same samples twice stores them twice, so a
// caller that repeats an image should keep its id.
std::int32_t PdfDocument::addImage(const std::vector<std::uint8_t>& samples, std::int32_t rows,
                                   std::int32_t bytesPerRow, std::int32_t components, const int* colorSpaces,
                                   std::int32_t colorSpaceCount, std::int32_t bitsPerComponent, const float* decode,
                                   std::int32_t decodeCount, const std::vector<std::uint8_t>* alpha,
                                   std::int32_t alphaRows, std::int32_t alphaBytesPerRow) {
  if (pages_.empty()) throw std::runtime_error("There is no page to add to.");
  if (samples.empty()) throw std::invalid_argument("image_data cannot be NULL!");
  if (rows < 1) throw std::invalid_argument("image_data_rows cannot be < 1");
  if (bytesPerRow < 1) throw std::invalid_argument("image_data_cols connot be < 1");
  if (components < 1) throw std::invalid_argument("components_per_pixel cannot be < 1");
  if (!colorSpaces) throw std::invalid_argument("color_spaces cannot be NULL!");
  if (colorSpaceCount < 1) throw std::invalid_argument("There must be atleast 1 color space");
  if (bitsPerComponent < 1) throw std::invalid_argument("There must be atleast 1 bit per component");
  if (!decode) throw std::invalid_argument("decode cannot be NULL!");
  if (decodeCount < 2) throw std::invalid_argument("decode must have a length of atleast 2!");
  if (alpha) {
    if (alphaRows < 1) throw std::invalid_argument("alpha_values is defined but row count is < 1");
    if (alphaBytesPerRow < 1) throw std::invalid_argument("alpha_values is defined but col count is < 1");
  }
  // The products are formed in size_t, since 70000 rows of 70000 bytes would not fit 32 bits.
  // Longer data is accepted and the surplus is not stored.
  if (samples.size() < std::size_t(rows) * std::size_t(bytesPerRow) ||
      (alpha && alpha->size() < std::size_t(alphaRows) * std::size_t(alphaBytesPerRow)))
    throw std::invalid_argument("image data is shorter than its rows");
  auto mask = std::make_unique<XObjectImage>(true);
  auto image = std::make_unique<XObjectImage>(true);
  if (alpha) {
    OutputBuffer data;
    data.append(alpha->data(), std::size_t(alphaRows) * std::size_t(alphaBytesPerRow));
    mask->setData(data);
    const float maskDecode[2] = {0.0f, 1.0f};
    mask->setDecode(realArray(maskDecode, 2));
    // One gray byte per pixel, which is why the bytes in an alpha row are also the width of the
    // mask.
    mask->setColorSpace({Name(false, "DeviceGray")});
    mask->setBitsPerComponent(8);
    mask->setHeight(alphaRows);
    mask->setWidth(alphaBytesPerRow);
  }
  OutputBuffer data;
  if (!data.append(samples.data(), std::size_t(rows) * std::size_t(bytesPerRow)))
    throw std::runtime_error("Memory allocation failed!");
  image->setData(data);
  image->setDecode(realArray(decode, decodeCount));
  image->setColorSpace(colorSpaceNames(colorSpaces, colorSpaceCount));
  image->setBitsPerComponent(bitsPerComponent);
  image->setHeight(rows);
  // A row of 300 bytes with three one-byte components is 100 pixels wide.
  image->setWidth(bytesPerRow / components);
  if (alpha) {
    // The reference is taken while mask still holds the object, as the move on the next line
    // empties it. The mask is owned by the document but enters no registry, so it has no id to
    // look up.
    image->setSoftMask(*mask->makeReference());
    objects_.push_back(std::move(mask));
  }
  const std::int32_t id = registerNew(std::move(image), images_);
  nameOnPage(id, kImages);
  return id;
}

// One state sets both strokes and fills, and 0 and 1 are themselves allowed. Using 0.5 on two
// pages gives one object with a name on each.
std::int32_t PdfDocument::addAlphaExtGState(float alpha) {
  if (pages_.empty()) throw std::runtime_error("There is no page to add to!");
  if (alpha > 1) throw std::invalid_argument("alpha cannot be greater than 1.0");
  if (alpha < 0) throw std::invalid_argument("alpha cannot be less than 0.0");
  auto g = std::make_unique<ExtGState>(true);
  g->setStrokeAlpha(alpha);
  g->setFillAlpha(alpha);
  const std::int32_t id = registerShared(std::move(g), extGStates_);
  nameOnPage(id, kExtGStates);
  return id;
}

// Takes exactly nine flags in the order of kBits. The descriptor is not named on a page; its id is
// meant for addTrueTypeFont().
std::int32_t PdfDocument::addFontDescriptor(const char* fontName, const std::vector<bool>& flags, float x0, float y0,
                                            float x1, float y1) {
  if (pages_.empty()) throw std::runtime_error("Pages have not been set.");
  if (flags.size() < 9) throw std::invalid_argument("There are not enough flags");
  if (flags.size() > 9) throw std::invalid_argument("There are too many flags");
  // Exactly one of the two has to be set: both and neither are refused alike.
  if (flags[2] == flags[4]) throw std::invalid_argument("Symbolic and NonSymbolic flags can not be equal");
  if (!fontName) throw std::invalid_argument("font_name cannot be NULL");
  if (!*fontName) throw std::invalid_argument("font_name cannot be empty string");
  // The values skip 16, which PDF leaves unassigned, so position 4 stands for 32. Flags 0 and 4
  // together give 33, and flags 2 and 5 give 68.
  static constexpr std::int32_t kBits[9] = {1, 2, 4, 8, 32, 64, 65536, 131072, 262144};
  std::int32_t word = 0;
  for (int i = 0; i < 9; ++i)
    if (flags[std::size_t(i)]) word |= kBits[i];
  auto d = std::make_unique<FontDescriptor>();
  d->setFontName(fontName);
  d->setFontBBox(x0, y0, x1, y1);
  d->setFlags(word);
  return registerShared(std::move(d), fontDescriptors_);
}

// Fonts with the same code page share one encoding object, whose id goes to addTrueTypeFont().
std::int32_t PdfDocument::addEncoding(std::uint32_t codePage) {
  if (pages_.empty()) throw std::runtime_error("Pages have not been set.");
  if (codePage == 0) throw std::invalid_argument("codepage cannot be NULL");
  auto e = std::make_unique<Encoding>();
  e->setCodePage(codePage);
  return registerShared(std::move(e), encodings_);
}

// Builds a simple font from parts added earlier. The descriptor is required, while an id of 0
// leaves out the encoding or the Unicode map. An equal font is shared, and it is named on the
// current page either way.
std::int32_t PdfDocument::addTrueTypeFont(bool bold, bool italic, const char* baseName,
                                          const std::vector<float>& widths, std::int32_t firstChar,
                                          std::int32_t lastChar, std::int32_t descriptorId, std::int32_t encodingId,
                                          std::int32_t toUnicodeId) {
  if (pages_.empty()) throw std::runtime_error("There is no page to add to.");
  if (!baseName) throw std::invalid_argument("base_name cannot be NULL!");
  if (!*baseName) throw std::invalid_argument("base_name cannot be the empty string!");
  // There must be one width per code, both ends included: 32 to 255 takes 224. The sum is done in
  // 64 bits so that extreme codes cannot overflow it.
  if (std::int64_t(widths.size()) != std::int64_t(lastChar) - firstChar + 1)
    throw std::domain_error("char_widths has incorrect number of elements");
  const auto d = fontDescriptors_.find(descriptorId);
  if (d == fontDescriptors_.end()) throw std::runtime_error("id does not belong to a valid Font Descriptor");
  const auto e = encodings_.find(encodingId);
  // For id 0 the iterator may be at the end, so it is followed below only when the id is not 0.
  // The same goes for the Unicode map.
  if (encodingId != 0 && e == encodings_.end()) throw std::runtime_error("id does not belond to valid Encoding");
  const auto t = toUnicodes_.find(toUnicodeId);
  if (toUnicodeId != 0 && t == toUnicodes_.end()) throw std::runtime_error("id does not belond to valid UnicodeCMap");
  auto f = std::make_unique<TrueTypeFont>(true);
  f->setBold(bold);
  f->setItalic(italic);
  f->setBaseFont(baseName);
  f->setWidths(widths);
  f->setFirstChar(firstChar);
  f->setLastChar(lastChar);
  f->setFontDescriptor(*d->second->makeReference());
  if (encodingId != 0) f->setEncoding(*e->second->makeReference());
  if (toUnicodeId != 0) f->setToUnicode(*t->second->makeReference());
  const std::int32_t id = registerShared(std::move(f), fonts_);
  nameOnPage(id, kFonts);
  return id;
}

// Sets up the objects of an embedded font while they are still empty. Glyphs are gathered through
// codeFor() as text is written, and finishFonts() fills the objects once the set of glyphs is
// known. Only the outer font gets an id.
std::int32_t PdfDocument::addEmbeddedFont(const std::shared_ptr<const EmbeddedFace>& face) {
  if (pages_.empty()) throw std::runtime_error("There is no page to add to.");
  if (!face) throw std::invalid_argument("face cannot be NULL");
  // A face counts as the same if it is the same object or has the same path and index, so a face
  // loaded twice is embedded once.
  for (const auto& [id, f] : embedded_)
    if (f->face == face || (f->face->path == face->path && f->face->index == face->index)) {
      nameOnPage(id, kFonts);
      return id;
    }
  auto e = std::make_unique<EmbeddedFont>();
  e->face = face;
  // A subset is named with a tag of six capital letters that differs per
  // font of the document.
  std::string tag;
  // The number of fonts so far is written in base 26 with A as zero: the first font gets AAAAAA,
  // the second AAAAAB and the 28th AAAABB.
  for (std::int32_t n = std::int32_t(embedded_.size()), i = 0; i < 6; ++i, n /= 26) tag.insert(tag.begin(), char('A' + n % 26));
  e->baseName = tag + "+" + face->postscriptName;
  auto font = std::make_unique<Type0Font>();
  auto cid = std::make_unique<CidFont>();
  auto descriptor = std::make_unique<FontDescriptor>();
  auto file = std::make_unique<Stream>(true);
  auto toUnicode = std::make_unique<Stream>(true);
  // These pointers do not own. They are taken before the objects move into objects_, and
  // finishFonts() reaches the objects through them.
  e->font = font.get();
  e->cidFont = cid.get();
  e->descriptor = descriptor.get();
  e->fontFile = file.get();
  e->toUnicode = toUnicode.get();
  objects_.push_back(std::move(file));
  objects_.push_back(std::move(descriptor));
  // Only a font that hands out its own codes needs a table from code to glyph. Code 0 is given to
  // glyph 0 beforehand, so the first real glyph gets code 1.
  if (e->ownCodes()) {
    auto map = std::make_unique<Stream>(true);
    e->cidToGid = map.get();
    objects_.push_back(std::move(map));
    e->glyphOfCode.emplace(0, 0);
    e->codeOfGlyph.emplace(0, 0);
  }
  objects_.push_back(std::move(cid));
  objects_.push_back(std::move(toUnicode));
  const std::int32_t id = registerNew(std::move(font), fonts_);
  embedded_.emplace(id, std::move(e));
  nameOnPage(id, kFonts);
  return id;
}

// Records the text a glyph stands for, giving the glyph a code if it has none. The first text
// recorded for a code stays; later ones are ignored.
void PdfDocument::mapGlyph(std::int32_t fontId, std::uint32_t glyph, const std::u32string& text) {
  const auto it = embedded_.find(fontId);
  if (it == embedded_.end()) throw std::runtime_error("That id does not belong to an existing font");
  it->second->unicode.emplace(it->second->codeFor(glyph), text);
}

// Returns the code that content uses for a glyph, and notes the glyph for the subset. A glyph
// keeps its code for the whole document, so text already written stays valid.
std::uint16_t PdfDocument::EmbeddedFont::codeFor(std::uint32_t glyph) {
  const auto known = codeOfGlyph.find(glyph);
  if (known != codeOfGlyph.end()) return known->second;
  std::uint16_t code = 0;
  // Without own codes the code is fixed by the face: the glyph's CID in a CID-keyed face, or 0 if
  // it has none, and otherwise the glyph number itself, held at 65535.
  if (!ownCodes()) {
    if (face->cidKeyed) code = glyph < face->cids.size() ? face->cids[glyph] : 0;
    else code = std::uint16_t(std::min<std::uint32_t>(glyph, 0xFFFF));
  } else if (glyph != 0) {
    // Every code taken: the glyph shows as the missing glyph.
    if (glyphOfCode.size() >= 0x10000) return 0;
    // Codes are handed out without gaps, so the number of entries is also the next free code.
    code = std::uint16_t(glyphOfCode.size());
  }
  codeOfGlyph.emplace(glyph, code);
  // If several glyphs come to the same code, such as 0, the first one stays as the code's glyph.
  glyphOfCode.emplace(code, glyph);
  return code;
}

// Fills the objects that addEmbeddedFont() left empty. It has to run after the last glyph got its
// code, because a glyph asked for later would be in neither the subset nor the widths.
void PdfDocument::finishFonts() {
  for (auto& [id, e] : embedded_) {
    const EmbeddedFace& face = *e->face;
    // Turns font units into the thousandths of an em that PDF uses: with 2048 units per em, an
    // advance of 1024 becomes 500.
    const double k = 1000.0 / face.unitsPerEm;
    std::vector<std::uint32_t> glyphs;
    glyphs.reserve(e->glyphOfCode.size());
    for (const auto& [code, glyph] : e->glyphOfCode) glyphs.push_back(glyph);
    // The subset is asked for with its glyphs in rising order, each one once.
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    const FontSubset subset = SubsetFontFile(face, glyphs, face.outlinesInCff && !face.cidKeyed);
    // CFF outlines keyed by CID are embedded as their bare CFF table, in
    // which every reader looks glyphs up by CID; other CFF outlines stay in
    // their OpenType file.
    const bool bareCff = face.cidKeyed && !subset.cff.empty();
    const std::string& program = bareCff ? subset.cff : subset.bytes;
    OutputBuffer bytes;
    bytes.appendString(program);
    Dictionary fileDict(false);
    fileDict.add("Length", integer(std::int32_t(bytes.length())));
    // CFF data has to name its format in Subtype, while TrueType data gives its unpacked length in
    // Length1 instead.
    if (bareCff) fileDict.add("Subtype", name("CIDFontType0C"));
    else if (face.outlinesInCff) fileDict.add("Subtype", name("OpenType"));
    else fileDict.add("Length1", integer(std::int32_t(bytes.length())));
    e->fontFile->setDictionary(fileDict);
    e->fontFile->setData(bytes);

    std::int32_t flags = 4;  // symbolic: the glyphs are addressed by id
    if (face.fixedPitch) flags |= 1;
    if (face.serif) flags |= 2;
    // A slanted angle is enough to set the italic bit, even if the face does not call itself
    // italic.
    if (face.italic || face.italicAngle != 0) flags |= 64;
    e->descriptor->setFontName(e->baseName);
    e->descriptor->setFlags(flags);
    e->descriptor->setFontBBox(float(face.bbox[0] * k), float(face.bbox[1] * k), float(face.bbox[2] * k),
                               float(face.bbox[3] * k));
    e->descriptor->setMetrics(face.italicAngle, float(face.ascent * k), float(face.descent * k),
                              float(face.capHeight * k), float(face.stemV));
    // With no font program the descriptor refers to no file, and a reader has to find a substitute
    // by name. The key follows the outlines: FontFile3 for CFF and FontFile2 for TrueType.
    if (!program.empty())
      e->descriptor->setFontFile(*e->fontFile->makeReference(), face.outlinesInCff ? "FontFile3" : "FontFile2");

    std::map<std::uint32_t, float> widths;
    // Widths are listed by code, as that is what the content holds. A glyph beyond the face's
    // advances gets width 0.
    for (const auto& [code, glyph] : e->glyphOfCode)
      widths[code] = float(glyph < face.advances.size() ? face.advances[glyph] * k : 0.0);
    e->cidFont->setBaseFont(e->baseName);
    e->cidFont->setFontDescriptor(*e->descriptor->makeReference());
    e->cidFont->setWidths(std::move(widths));
    // Type 0 is for CFF outlines and type 2 for TrueType ones.
    e->cidFont->setCidFontType(face.outlinesInCff ? 0 : 2);
    if (e->cidToGid) {
      // Two bytes per code, high byte first: the subset's glyph of the
      // code's glyph (the face's own when the face could not be subset).
      std::string map;
      // The codes are in order, so the last entry is the highest one. The table covers every code
      // from 0 up to it: a highest code of 3 makes 8 bytes.
      const std::uint32_t last = e->glyphOfCode.empty() ? 0 : e->glyphOfCode.rbegin()->first;
      map.reserve(2 * (std::size_t(last) + 1));
      for (std::uint32_t code = 0; code <= last; ++code) {
        const auto g = e->glyphOfCode.find(code);
        // A code without a glyph points to glyph 0, as does a glyph that the subset left out.
        std::uint32_t glyph = g == e->glyphOfCode.end() ? 0 : g->second;
        if (!program.empty()) {
          const auto n = subset.newGlyph.find(glyph);
          glyph = n == subset.newGlyph.end() ? 0 : n->second;
        }
        // Glyph 0x0123 is written as the bytes 01 and 23.
        map.push_back(char((glyph >> 8) & 0xFF));
        map.push_back(char(glyph & 0xFF));
      }
      OutputBuffer mapBytes;
      mapBytes.appendString(map);
      Dictionary mapDict(false);
      mapDict.add("Length", integer(std::int32_t(mapBytes.length())));
      e->cidToGid->setDictionary(mapDict);
      e->cidToGid->setData(mapBytes);
      e->cidFont->setCidToGidMap(*e->cidToGid->makeReference());
    }

    OutputBuffer cmap;
    // Lets a reader turn codes back into text for search and copying. Only codes that went through
    // mapGlyph() are in it.
    cmap.appendString(buildToUnicodeCMap(e->unicode));
    Dictionary cmapDict(false);
    cmapDict.add("Length", integer(std::int32_t(cmap.length())));
    e->toUnicode->setDictionary(cmapDict);
    e->toUnicode->setData(cmap);

    // The outer font comes last and ties the parts together: it refers to the CID font, which
    // refers to the descriptor, which refers to the font file.
    e->font->setBaseFont(e->baseName);
    e->font->setDescendant(*e->cidFont->makeReference());
    e->font->setToUnicode(*e->toUnicode->makeReference());
  }
}

}  // namespace Folarium
