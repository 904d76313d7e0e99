#pragma once
// An image external object: size, colour space, bits per component, decode
// array, an optional soft mask and the packed samples, written as one
// unfiltered stream. Each image constructed takes the next number of a
// process-wide image counter (copies keep theirs); tiling patterns name
// their image by it.
#include <cstdint>
#include <memory>
#include <vector>

#include "Folarium/PDFObject.h"

namespace Folarium {

class XObjectImage : public PDFObject {
 public:
  explicit XObjectImage(bool indirect);
  XObjectImage(const XObjectImage&) = default;
  OutputBuffer write() const override;
  // Images are never shared through equality.
  bool equals(const PDFObject*) const override { return false; }
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<XObjectImage>(*this); }

  void setWidth(std::int32_t w) { width_ = Integer(false, w); }
  void setHeight(std::int32_t h) { height_ = Integer(false, h); }
  void setBitsPerComponent(std::int32_t b) { bits_ = Integer(false, b); }
  void setColorSpace(const std::vector<Name>& names) { colorSpace_ = names; }
  void setDecode(const Array& decode) { decode_ = decode; }
  void setData(const OutputBuffer& data) { data_ = data; }
  void setSoftMask(const IndirectRef& r) { softMask_ = IndirectRef(r.objectNumber(), r.generation()); }
  std::int32_t imageNumber() const { return imageNumber_; }
  std::int32_t width() const { return width_.value(); }
  std::int32_t height() const { return height_.value(); }
  const OutputBuffer& data() const { return data_; }

  static void resetImageNumbers();

 private:
  std::int32_t imageNumber_;
  Integer width_{false, 0}, height_{false, 0};
  std::vector<Name> colorSpace_;
  IndirectRef softMask_{-1, -1};
  Integer bits_{false, 0};
  Array decode_{false};
  OutputBuffer data_;
};

}  // namespace Folarium
