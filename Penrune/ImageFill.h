#pragma once
// Image fills: a raster image painted into the bounding box of the canvas's
// current path, clipped by the canvas's clip. ImageFill paints it once
// (never smaller than its image size, optionally keeping its shape);
// TiledImageFill repeats it across the box horizontally, vertically or
// both.
//
// A fill holds its image as a private copy of the encoded bytes, decoded on
// first use, or as a copy of a bitmap. The image is not part of the text
// form: a fill read from text paints nothing until it is given one.
#include <cstdint>
#include <memory>

#include "Penrune/VectorCommand.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"
#include "platform/gdiplus/ImageStream.h"

namespace Penrune {

class ImageFill : public VectorOutputCommand, public VectorScalableCommand {
 public:
  ImageFill() = default;
  // From encoded bytes (copied), decoded later.
  ImageFill(const void* bytes, std::size_t length, const CTRect<double>& rect, const CTSize<double>& size,
            bool keepAspect);
  // From a bitmap (copied).
  ImageFill(const kvn::gdi::Bitmap& bitmap, const CTRect<double>& rect, const CTSize<double>& size, bool keepAspect);
  ~ImageFill() override;
  ImageFill(const ImageFill&) = delete;
  ImageFill& operator=(const ImageFill&) = delete;

  // 0 when painted or nothing is visible; -1 without an image.
  int applyToCanvas(VectorCanvas* canvas) override;
  // A deep copy: the bytes shared with a stream of its own, the bitmap
  // copied.
  VectorCommandPtr copy() const override;
  std::string commandNameAsStr() const override { return "ImageFill"; }
  // "left", "top", "right", "bottom", "width", "height", "bicubic",
  // "maintain_aspect".
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  VectorScalableCommand* asScalable() override { return this; }

  // Keeps a private copy of the encoded bytes as the image to decode (any
  // image held before is dropped); false when they cannot be kept.
  bool create_image_stream(const void* bytes, std::size_t length);
  void set_bicubic(bool on) { m_bicubic = on; }
  void set_white_level_hint(std::uint8_t level) { m_whiteLevel = level; }

  // The decoded image, without decoding; and decoding when needed.
  const kvn::gdi::Bitmap* image() const { return m_image.get(); }
  virtual const kvn::gdi::Bitmap* getLoadedImage();
  virtual CTSize<double>& getSize() { return m_size; }
  const CTRect<double>& rect() const { return m_rect; }
  bool isBicubic() const { return m_bicubic; }
  bool keepsAspect() const { return m_keepAspect; }
  std::uint8_t whiteLevelHint() const { return m_whiteLevel; }

  // Multiplies the image size; the rectangle stays.
  void scale(double sx, double sy) override;

 protected:
  virtual void copy(const ImageFill& from);
  void free_image_stream();
  bool loadImage();
  void unloadImage();
  // The whole image (pixels) and the fill's rectangle in device pixels;
  // false without an image.
  bool getRectangles(CRect& source, CRect& target);
  // Paints the image once into the path's box.
  int paintOnce(VectorCanvas* canvas);
  // Reads the eight common pairs (count already checked).
  int readCommon(const ParamMap& params, CTRect<double>& rect, CTSize<double>& size, bool& bicubic,
                 bool& keepAspect) const;
  void writeCommon(ParamList& out) const;

  std::uint8_t m_whiteLevel = 0;
  CTRect<double> m_rect;
  CTSize<double> m_size;
  std::unique_ptr<kvn::gdi::ImageStream> m_stream;
  std::unique_ptr<kvn::gdi::Bitmap> m_image;
  bool m_loaded = false;
  bool m_bicubic = false;
  bool m_keepAspect = false;
};

class TiledImageFill : public ImageFill {
 public:
  TiledImageFill() = default;
  TiledImageFill(const void* bytes, std::size_t length, const CTRect<double>& rect, const CTSize<double>& size,
                 bool tileHorizontally, bool tileVertically, bool keepAspect);
  TiledImageFill(const kvn::gdi::Bitmap& bitmap, const CTRect<double>& rect, const CTSize<double>& size,
                 bool tileHorizontally, bool tileVertically, bool keepAspect);
  ~TiledImageFill() override;

  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override;
  std::string commandNameAsStr() const override { return "TiledImageFill"; }
  // The eight pairs of ImageFill, then "tile_vertically",
  // "tile_horizontally".
  void paramsAsStr(ParamList& out) const override;
  int paramsFromStr(const ParamMap& params) override;
  // Also multiplies the tile size.
  void scale(double sx, double sy) override;

  virtual bool isTiledVertically() const { return m_tileVertically; }
  virtual bool isTiledHorizontally() const { return m_tileHorizontally; }
  double tileScaleX() const { return m_tileScaleX; }
  double tileScaleY() const { return m_tileScaleY; }

 protected:
  void copy(const ImageFill& from) override;

 private:
  bool m_tileVertically = true;
  bool m_tileHorizontally = true;
  double m_tileScaleX = 1.0;
  double m_tileScaleY = 1.0;
};

}  // namespace Penrune
