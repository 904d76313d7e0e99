/*
 * Turns streams, pages and page tree nodes into PDF text. A page gathers its boxes, references and
 * resource dictionaries through setters, and write() puts them into one temporary dictionary. A
 * stream can be built whole in memory or sent straight to an output, and both ways have to yield
 * the same bytes.
 */
#include "Folarium/PageObjects.h"

#include <stdexcept>

namespace Folarium {

OutputBuffer Stream::body() const {
  OutputBuffer b;
  b.appendBuffer(dictionary_.write());
  b.appendString("\nstream\n");
  b.appendBuffer(data_);
  b.appendString("\nendstream");
  return b;
}

OutputBuffer Stream::write() const { return framed(body()); }

// Sends the data straight from data_ instead of copying it into a framed buffer. The returned byte
// count lets PdfDocument::write() work out where the next object starts, so it must match what was
// written.
std::size_t Stream::writeTo(std::ostream& out) const {
  OutputBuffer head, tail;
  writeObjectHeader(head);
  head.appendBuffer(dictionary_.write());
  head.appendString("\nstream\n");
  tail.appendString("\nendstream");
  writeObjectFooter(tail);
  // The casts give the list a single element type, since data_ is const here and the other two
  // buffers are not.
  for (const OutputBuffer* b : {static_cast<const OutputBuffer*>(&head), &data_, static_cast<const OutputBuffer*>(&tail)})
    out.write(b->data(), std::streamsize(b->length()));
  return head.length() + data_.length() + tail.length();
}

// Compares content only, not object numbers; a null or another kind of object gives false.
bool Stream::equals(const PDFObject* o) const {
  const auto* s = dynamic_cast<const Stream*>(o);
  return s && s->dictionary_.equals(&dictionary_) && s->data_.equals(data_);
}

Page::Page() : PDFObject(true) {}

// The references sit in unique_ptrs, so each is copied by hand; a field added to Page must be
// added here too.
Page::Page(const Page& o)
    : PDFObject(o),
      media_(o.media_),
      hasCrop_(o.hasCrop_),
      crop_(o.crop_),
      resources_(o.resources_),
      patterns_(o.patterns_),
      xobjects_(o.xobjects_),
      extGStates_(o.extGStates_),
      fonts_(o.fonts_) {
  if (o.parent_) parent_ = std::make_unique<IndirectRef>(*o.parent_);
  if (o.contents_) contents_ = std::make_unique<IndirectRef>(*o.contents_);
  if (o.group_) group_ = std::make_unique<IndirectRef>(*o.group_);
}

void Page::setMediaBox(float xmin, float ymin, float xmax, float ymax) {
  if (xmin > xmax) throw std::logic_error("xmax cannot be less than xmin");
  if (ymin > ymax) throw std::logic_error("ymax cannot be less than ymin");
  // The order differs from crop_: both x values come first, then both y values.
  media_ = {xmin, xmax, ymin, ymax};
}

void Page::setCropBox(float xmin, float ymin, float xmax, float ymax) {
  // The negated test refuses NaN as well. The media box must be set first, because its initial -1
  // values would refuse every box.
  if (!(xmin < xmax)) throw std::logic_error("Width cannot be less than or equal to 0");
  if (!(ymin < ymax)) throw std::logic_error("Height cannot be less than or equal to 0");
  if (xmin < media_[0]) throw std::domain_error("CropBox xmin cannot be less than MediaBox xmin");
  if (xmax > media_[1]) throw std::domain_error("CropBox xmax cannot be greater than MediaBox xmax");
  if (ymin < media_[2]) throw std::domain_error("CropBox ymin cannot be less than MediaBox ymin");
  if (ymax > media_[3]) throw std::domain_error("CropBox ymax cannot be greater than MediaBox ymax");
  crop_ = {xmin, ymin, xmax, ymax};
  hasCrop_ = true;
}

OutputBuffer Page::write() const {
  Dictionary d(false);
  d.add("Type", name("Page"));
  if (parent_) d.add("Parent", *parent_);
  Array media(false);
  // Reorders media_ into the corner order PDF expects: a stored 0, 612, 0, 792 is written as 0 0
  // 612 792.
  for (const float v : {media_[0], media_[2], media_[1], media_[3]}) media.add(real(v));
  d.add("MediaBox", media);
  if (hasCrop_) {
    Array crop(false);
    for (const float v : crop_) crop.add(real(v));
    d.add("CropBox", crop);
  }
  if (contents_) d.add("Contents", *contents_);
  if (group_) d.add("Group", *group_);
  // Works on a copy, so writing leaves resources_ as it was and can be repeated.
  Dictionary resources(resources_);
  resources.add("Pattern", patterns_);
  resources.add("XObject", xobjects_);
  resources.add("ExtGState", extGStates_);
  resources.add("Font", fonts_);
  d.add("Resources", resources);
  return framed(d.write());
}

bool PageTreeNode::equals(const PDFObject* o) const {
  const auto* n = dynamic_cast<const PageTreeNode*>(o);
  return n && n->dictionary_.equals(&dictionary_);
}

}  // namespace Folarium
