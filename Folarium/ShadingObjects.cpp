/*
 * Builds the PDF dictionaries and streams for gradient functions, shadings, patterns and alpha
 * settings, and copies and compares such objects. Each write() gathers its entries and passes the
 * bytes through framed(). A shading pattern names its shading, and a shading its functions, by
 * reference instead of containing them, so the referenced objects have to be written on their own.
 * Copies duplicate the parts an object owns, and equals() tests the class by dynamic_cast before
 * it compares fields.
 */
#include "Folarium/ShadingObjects.h"

#include "Folarium/PageObjects.h"

namespace Folarium {

namespace {

// Order counts: the same names in another sequence are not equal.
bool sameNames(const std::vector<Name>& a, const std::vector<Name>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].text() != b[i].text()) return false;
  return true;
}

// One name is written bare and several as an array; with none the key is left out altogether.
void addNameOrArray(Dictionary& d, const char* key, const std::vector<Name>& names) {
  if (names.size() == 1) {
    d.add(key, names[0]);
  } else if (names.size() > 1) {
    Array a(false);
    for (const Name& n : names) a.add(n);
    d.add(key, a);
  }
}

}  // namespace

// Holds the part of the comparison that the derived functions share; they call it and then compare
// their own fields. A null argument fails the cast and gives false.
bool Function::equals(const PDFObject* o) const {
  const auto* f = dynamic_cast<const Function*>(o);
  return f && f->type_.equals(&type_) && f->domain_.equals(&domain_);
}

// The exponent is held through a pointer and may be an Integer or a Real, so the copy rebuilds
// whichever it finds. With neither, n_ stays null and write() falls back to 1.
ExponentialFunction::ExponentialFunction(const ExponentialFunction& o) : Function(o), c0_(o.c0_), c1_(o.c1_) {
  if (const auto* i = dynamic_cast<const Integer*>(o.n_.get()))
    n_ = std::make_unique<Integer>(false, i->value());
  else if (const auto* r = dynamic_cast<const Real*>(o.n_.get()))
    n_ = std::make_unique<Real>(false, r->value());
}

OutputBuffer ExponentialFunction::write() const {
  Dictionary d(false);
  d.add("FunctionType", type_);
  d.add("Domain", domain_);
  // The casts give both branches a common type. An exponent of 1 blends linearly from C0 to C1.
  d.add("N", n_ ? static_cast<const PDFObject&>(*n_) : static_cast<const PDFObject&>(integer(1)));
  d.add("C0", c0_);
  d.add("C1", c1_);
  return framed(d.write());
}

bool ExponentialFunction::equals(const PDFObject* o) const {
  const auto* f = dynamic_cast<const ExponentialFunction*>(o);
  if (!f || !Function::equals(o) || !f->c0_.equals(&c0_) || !f->c1_.equals(&c1_)) return false;
  // Two missing exponents match, but a missing one does not match an explicit 1, although both are
  // written as 1.
  if (!n_ || !f->n_) return !n_ && !f->n_;
  return n_->equals(f->n_.get());
}

bool Shading::equals(const PDFObject* o) const {
  const auto* s = dynamic_cast<const Shading*>(o);
  return s && s->type_.equals(&type_) && sameNames(s->colorSpace_, colorSpace_) &&
         s->antiAlias_.equals(&antiAlias_);
}

// Null functions are copied as null, so count and positions stay the same, which equals() depends
// on when it compares index by index.
AxialShading::AxialShading(const AxialShading& o) : Shading(o), coords_(o.coords_) {
  for (const auto& f : o.functions_) functions_.push_back(f ? f->clone() : nullptr);
  if (o.domain_) domain_ = std::make_unique<Array>(*o.domain_);
}

void AxialShading::setDomain(float t0, float t1) {
  domain_ = std::make_unique<Array>(false);
  domain_->add(real(t0));
  domain_->add(real(t1));
}

// Repeats one function over each unit interval from a to b, running it backwards in the odd
// intervals so that neighbours meet at the same value. For a = -1 and b = 2 the domain is -1 to 2,
// the function is listed three times, the bounds are 0 and 1, and the encoding is 1 0, 0 1, 1 0. b
// must be greater than a, as otherwise no function is added.
void StitchingFunction::setMirrored(const IndirectRef& function, std::int32_t a, std::int32_t b) {
  domain_ = Array(false);
  domain_.add(real(float(a)));
  domain_.add(real(float(b)));
  functions_ = Array(false);
  bounds_ = Array(false);
  encode_ = Array(false);
  for (std::int32_t k = a; k < b; ++k) {
    functions_.add(function);
    // Only the inner joins are bounds, since the outer ends are in the domain; this gives one
    // bound fewer than functions, as the format requires.
    if (k > a) bounds_.add(real(float(k)));
    // Comparing with 0 also works for negative k: -1 % 2 is -1 in C++, so interval -1 counts as
    // odd.
    const bool forwards = k % 2 == 0;
    encode_.add(integer(forwards ? 0 : 1));
    encode_.add(integer(forwards ? 1 : 0));
  }
}

OutputBuffer StitchingFunction::write() const {
  Dictionary d(false);
  d.add("FunctionType", type_);
  d.add("Domain", domain_);
  d.add("Functions", functions_);
  d.add("Bounds", bounds_);
  d.add("Encode", encode_);
  return framed(d.write());
}

bool StitchingFunction::equals(const PDFObject* o) const {
  const auto* f = dynamic_cast<const StitchingFunction*>(o);
  return f && Function::equals(o) && f->functions_.equals(&functions_) && f->bounds_.equals(&bounds_) &&
         f->encode_.equals(&encode_);
}

void AxialShading::setCoords(float x0, float y0, float x1, float y1) {
  coords_ = Array(false);
  for (const float v : {x0, y0, x1, y1}) coords_.add(real(v));
}

// The functions are cloned, so the shading owns its list and the caller keeps its own objects.
void AxialShading::setFunctions(const std::vector<const Function*>& functions) {
  functions_.clear();
  for (const Function* f : functions) functions_.push_back(f ? f->clone() : nullptr);
}

OutputBuffer AxialShading::write() const {
  Dictionary d(false);
  d.add("ShadingType", type_);
  addNameOrArray(d, "ColorSpace", colorSpace_);
  d.add("AntiAlias", antiAlias_);
  d.add("Coords", coords_);
  // Without this entry a PDF reader takes the domain as 0 to 1.
  if (domain_) d.add("Domain", *domain_);
  // A single function is written as a plain reference and several as an array. Null functions, and
  // those that yield no reference, are passed over.
  if (functions_.size() == 1) {
    if (functions_[0])
      if (auto r = functions_[0]->makeReference()) d.add("Function", *r);
  } else if (functions_.size() > 1) {
    Array a(false);
    for (const auto& f : functions_)
      if (f)
        if (auto r = f->makeReference()) a.add(*r);
    d.add("Function", a);
  }
  return framed(d.write());
}

bool AxialShading::equals(const PDFObject* o) const {
  const auto* s = dynamic_cast<const AxialShading*>(o);
  if (!s || !Shading::equals(o) || !s->coords_.equals(&coords_) || s->functions_.size() != functions_.size())
    return false;
  // The domain is optional: either both shadings have one and they match, or both have none.
  if (bool(domain_) != bool(s->domain_) || (domain_ && !domain_->equals(s->domain_.get()))) return false;
  for (std::size_t i = 0; i < functions_.size(); ++i) {
    const auto& a = functions_[i];
    const auto& b = s->functions_[i];
    // A missing function matches only another missing one at the same position.
    if (!a || !b) {
      if (a || b) return false;
    } else if (!a->equals(b.get())) {
      return false;
    }
  }
  return true;
}

Pattern::Pattern(const Pattern& o) : PDFObject(o), patternType_(o.patternType_), typeName_(o.typeName_) {
  if (o.matrix_) matrix_ = std::make_unique<Array>(*o.matrix_);
}

// The matrix counts too: a pattern with one never equals a pattern without.
bool Pattern::equals(const PDFObject* o) const {
  const auto* p = dynamic_cast<const Pattern*>(o);
  if (!p || !p->typeName_.equals(&typeName_) || !p->patternType_.equals(&patternType_)) return false;
  if (!matrix_ || !p->matrix_) return !matrix_ && !p->matrix_;
  return matrix_->equals(p->matrix_.get());
}

// The copy gets its own shading, so the two patterns share no part that one could change under the
// other.
ShadingPattern::ShadingPattern(const ShadingPattern& o) : Pattern(o) {
  if (o.shading_) shading_ = std::make_unique<AxialShading>(*o.shading_);
}

OutputBuffer ShadingPattern::write() const {
  Dictionary d(false);
  d.add("Type", typeName_);
  d.add("PatternType", patternType_);
  if (shading_)
    if (auto r = shading_->makeReference()) d.add("Shading", *r);
  return framed(d.write());
}

bool ShadingPattern::equals(const PDFObject* o) const {
  const auto* p = dynamic_cast<const ShadingPattern*>(o);
  if (!p || !Pattern::equals(o)) return false;
  if (!shading_ || !p->shading_) return !shading_ && !p->shading_;
  return shading_->equals(p->shading_.get());
}

TilingPattern::TilingPattern(const TilingPattern& o)
    : Pattern(o),
      paintType_(o.paintType_),
      tilingType_(o.tilingType_),
      cellHeight_(o.cellHeight_),
      cellWidth_(o.cellWidth_),
      shownHeight_(o.shownHeight_),
      shownWidth_(o.shownWidth_),
      offsetX_(o.offsetX_),
      offsetY_(o.offsetY_) {
  if (o.image_) image_ = std::make_unique<XObjectImage>(*o.image_);
}

// Writes a stream whose content paints the image once over a cell of cellWidth_ by cellHeight_,
// while the dictionary tells how the cell repeats. The steps equal the cell's size, so tiles abut
// without gaps.
OutputBuffer TilingPattern::write() const {
  const std::int32_t imageNumber = image_ ? image_->imageNumber() : 0;
  // The same name has to appear in the content and in the resources, or the reader cannot find the
  // image.
  const std::string imageName = "Image" + std::to_string(imageNumber);
  OutputBuffer content;
  content.appendString("q\n");
  // An image fills the unit square, so this matrix stretches it to the whole cell; q and Q keep
  // the change local.
  content.appendInteger(cellWidth_);
  content.appendString(" 0 0 ");
  content.appendInteger(cellHeight_);
  content.appendString(" 0 0 cm\n/");
  content.appendString(imageName);
  content.appendString(" Do\nQ\n");

  Array bbox(false);
  for (const std::int32_t v : {0, 0, cellWidth_, cellHeight_}) bbox.add(integer(v));
  Dictionary images(false);
  if (image_)
    if (auto r = image_->makeReference()) images.add(imageName, *r);
  Dictionary resources(false);
  resources.add("XObject", images);
  Array matrix(false);
  // Scales a cell to the size it is shown at: a cell 200 wide shown 50 wide gives 0.25. A cell
  // without width gives 0 instead of a division by zero, and the height is treated likewise.
  matrix.add(real(cellWidth_ ? float(double(shownWidth_) / cellWidth_) : 0.0f));
  matrix.add(integer(0));
  matrix.add(integer(0));
  matrix.add(real(cellHeight_ ? float(double(shownHeight_) / cellHeight_) : 0.0f));
  matrix.add(offsetX_);
  matrix.add(offsetY_);

  Dictionary d(false);
  // Taken once the content is complete, since anything appended later would make the length wrong.
  d.add("Length", integer(std::int32_t(content.length())));
  d.add("Type", typeName_);
  d.add("PatternType", patternType_);
  d.add("PaintType", paintType_);
  d.add("TilingType", tilingType_);
  d.add("BBox", bbox);
  d.add("XStep", integer(cellWidth_));
  d.add("YStep", integer(cellHeight_));
  d.add("Resources", resources);
  d.add("Matrix", matrix);
  Stream s(false);
  s.setDictionary(d);
  s.setData(content);
  return framed(s.body());
}

// An alpha that was not set is written as 1, fully opaque. The keys differ only in case: CA is for
// strokes and ca for fills.
OutputBuffer ExtGState::write() const {
  Dictionary d(false);
  d.add("Type", name("ExtGState"));
  d.add("CA", real(strokeAlpha_.value_or(1.0f)));
  d.add("ca", real(fillAlpha_.value_or(1.0f)));
  return framed(d.write());
}

// Compares the optional values themselves, so an unset alpha differs from one set to 1 even though
// both are written alike.
bool ExtGState::equals(const PDFObject* o) const {
  const auto* g = dynamic_cast<const ExtGState*>(o);
  return g && g->strokeAlpha_ == strokeAlpha_ && g->fillAlpha_ == fillAlpha_;
}

}  // namespace Folarium
