/*
 * Writes an image as a dictionary followed by its sample bytes, and numbers new images from one
 * process-wide counter that can be set back to zero.
 */
#include "Folarium/XObjectImage.h"

#include "Folarium/PageObjects.h"

namespace Folarium {

namespace {
std::int32_t g_nextImageNumber = 0;
}

XObjectImage::XObjectImage(bool indirect) : PDFObject(indirect), imageNumber_(g_nextImageNumber++) {}

void XObjectImage::resetImageNumbers() { g_nextImageNumber = 0; }

OutputBuffer XObjectImage::write() const {
  Dictionary d(false);
  d.add("Type", name("XObject"));
  d.add("Subtype", name("Image"));
  d.add("Width", width_);
  d.add("Height", height_);
  if (colorSpace_.size() == 1) {
    d.add("ColorSpace", colorSpace_[0]);
  } else if (colorSpace_.size() > 1) {
    Array a(false);
    for (const Name& n : colorSpace_) a.add(n);
    d.add("ColorSpace", a);
  }
  d.add("BitsPerComponent", bits_);
  d.add("Decode", decode_);
  // Object number -1 is what the reference starts with and means that there is no mask, so the key
  // is left out altogether.
  if (softMask_.objectNumber() != -1) d.add("SMask", softMask_);
  d.add("Length", integer(std::int32_t(data_.length())));
  Stream s(false);
  s.setDictionary(d);
  s.setData(data_);
  return framed(s.body());
}

}  // namespace Folarium
