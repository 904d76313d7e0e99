#pragma once
// Functions, shadings, patterns and graphics states: what linear gradients,
// tiled images and transparency become in a file.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Folarium/PDFObject.h"
#include "Folarium/XObjectImage.h"

namespace Folarium {

class Function : public PDFObject {
 public:
  Function(bool indirect, std::int32_t type) : PDFObject(indirect), type_(false, type) {}
  bool equals(const PDFObject* other) const override;
  void setDomain(const Array& domain) { domain_ = domain; }

 protected:
  Integer type_;
  Array domain_{false};
};

class ExponentialFunction : public Function {
 public:
  explicit ExponentialFunction(bool indirect) : Function(indirect, 2) {}
  ExponentialFunction(const ExponentialFunction& o);
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<ExponentialFunction>(*this); }
  void setC0(const Array& a) { c0_ = a; }
  void setC1(const Array& a) { c1_ = a; }
  void setN(std::int32_t n) { n_ = std::make_unique<Integer>(false, n); }

 private:
  Array c0_{false}, c1_{false};
  std::unique_ptr<Numeric> n_;
};

// A function made of one function repeated over [a, b]: each whole step
// runs it forwards or backwards, so a gradient mirrors at its ends.
class StitchingFunction : public Function {
 public:
  explicit StitchingFunction(bool indirect) : Function(indirect, 3) {}
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<StitchingFunction>(*this); }
  // Pieces k = a .. b − 1 of the function, forwards for even k.
  void setMirrored(const IndirectRef& function, std::int32_t a, std::int32_t b);

 private:
  Array functions_{false}, bounds_{false}, encode_{false};
};

class Shading : public PDFObject {
 public:
  Shading(bool indirect, std::int32_t type) : PDFObject(indirect), type_(false, type) {}
  bool equals(const PDFObject* other) const override;
  void setColorSpace(const std::vector<Name>& names) { colorSpace_ = names; }

 protected:
  Integer type_;
  std::vector<Name> colorSpace_;
  Boolean antiAlias_{false, false};
};

class AxialShading : public Shading {
 public:
  explicit AxialShading(bool indirect) : Shading(indirect, 2) {}
  AxialShading(const AxialShading& o);
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<AxialShading>(*this); }
  void setCoords(float x0, float y0, float x1, float y1);
  // Copies of the functions, in order.
  void setFunctions(const std::vector<const Function*>& functions);
  // The parameter range along the axis (Domain); [0 1] when not set.
  void setDomain(float t0, float t1);

 private:
  Array coords_{false};
  std::vector<std::unique_ptr<PDFObject>> functions_;
  std::unique_ptr<Array> domain_;
};

class Pattern : public PDFObject {
 public:
  Pattern(bool indirect, std::int32_t type) : PDFObject(indirect), patternType_(false, type) {}
  Pattern(const Pattern& o);
  bool equals(const PDFObject* other) const override;

 protected:
  Integer patternType_;
  Name typeName_{false, "Pattern"};
  std::unique_ptr<Array> matrix_;
};

class ShadingPattern : public Pattern {
 public:
  explicit ShadingPattern(bool indirect) : Pattern(indirect, 2) {}
  ShadingPattern(const ShadingPattern& o);
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<ShadingPattern>(*this); }
  void setShading(const AxialShading& s) { shading_ = std::make_unique<AxialShading>(s); }

 private:
  std::unique_ptr<AxialShading> shading_;
};

// One image repeated: a cell of cellWidth × cellHeight pattern units
// holding the image, shown at shownWidth × shownHeight on the page from
// the offset.
class TilingPattern : public Pattern {
 public:
  explicit TilingPattern(bool indirect) : Pattern(indirect, 1) {}
  TilingPattern(const TilingPattern& o);
  OutputBuffer write() const override;
  // Tiling patterns are never shared.
  bool equals(const PDFObject*) const override { return false; }
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<TilingPattern>(*this); }

  void setPaintType(std::int32_t v) { paintType_ = Integer(false, v); }
  void setTilingType(std::int32_t v) { tilingType_ = Integer(false, v); }
  void setCellWidth(std::int32_t v) { cellWidth_ = v; }
  void setCellHeight(std::int32_t v) { cellHeight_ = v; }
  void setShownWidth(std::int32_t v) { shownWidth_ = v; }
  void setShownHeight(std::int32_t v) { shownHeight_ = v; }
  // The offset keeps its fraction: a tile grid a fraction of a point away
  // shows as shifted tiles.
  void setOffsetX(float v) { offsetX_ = Real(false, v); }
  void setOffsetY(float v) { offsetY_ = Real(false, v); }
  void setImage(const XObjectImage& image) { image_ = std::make_unique<XObjectImage>(image); }

 private:
  Integer paintType_{false, 0}, tilingType_{false, 0};
  std::int32_t cellHeight_ = 0, cellWidth_ = 0, shownHeight_ = 0, shownWidth_ = 0;
  Real offsetX_{false, 0}, offsetY_{false, 0};
  std::unique_ptr<XObjectImage> image_;
};

class ExtGState : public PDFObject {
 public:
  explicit ExtGState(bool indirect) : PDFObject(indirect) {}
  ExtGState(const ExtGState&) = default;
  OutputBuffer write() const override;
  bool equals(const PDFObject* other) const override;
  std::unique_ptr<PDFObject> clone() const override { return std::make_unique<ExtGState>(*this); }
  void setStrokeAlpha(float a) { strokeAlpha_ = a; }
  void setFillAlpha(float a) { fillAlpha_ = a; }

 private:
  std::optional<float> strokeAlpha_, fillAlpha_;
};

}  // namespace Folarium
