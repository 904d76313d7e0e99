#pragma once
// Static painting services over the drawing layer: paths, rectangles,
// ellipses and lines with the pen and brush of a device context, bracketing
// of clip regions, bitmap painting and conversion, transparent regions,
// resizing, and saving pictures by file extension.
//
// A painting operation anti-aliases when high-quality painting is switched
// on or the context prints to a printer itself. Colours given as Windows
// colour values become opaque.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/CRect.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/ImageStream.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/Region.h"

namespace Penrune {

class CGdiPlus {
 public:
  virtual ~CGdiPlus() = default;

  // The drawing layer needs no start-up; these keep the library's
  // start-up and shut-down sequence.
  static bool Startup();
  static void Shutdown();
  static void SetGDIPaintQualityHigh(bool on);
  static bool GetGDIPaintQualityHigh();

  // Makes one graphics unit one device pixel (not for a print preview).
  static void Prep(kvn::gdi::DeviceContext* dc, kvn::gdi::Graphics& g);

  static void BuildRectanglePath(kvn::gdi::GraphicsPath& path, const CRect& r);
  // A closed rounded rectangle; the radius is limited to half the width and
  // half the height.
  static void BuildRoundedRectanglePath(kvn::gdi::GraphicsPath& path, const CRect& r, int radius);
  static void BuildRoundedRectanglePath(kvn::gdi::GraphicsPath& path, const kvn::gdi::RectF& r, float radius);

  // Fills or outlines a path on a context clipped to a rectangle, with the
  // given brush or pen, or with those of the context when none is given
  // (nothing for a hollow brush or a null pen).
  static bool FillPath(kvn::gdi::DeviceContext* dc, const kvn::gdi::GraphicsPath& path, const CRect* clip,
                       const kvn::gdi::Brush* brush);
  static bool DrawPath(kvn::gdi::DeviceContext* dc, const kvn::gdi::GraphicsPath& path, const CRect* clip,
                       const kvn::gdi::Pen* pen);
  // Plain fills and outlines on a graphics object, optionally limited to a
  // clip rectangle for the call.
  static kvn::gdi::Status FillPath(const kvn::gdi::GraphicsPath& path, const kvn::gdi::Brush& brush,
                                   kvn::gdi::Graphics& g, const kvn::gdi::RectF* clip = nullptr);
  static kvn::gdi::Status DrawPath(const kvn::gdi::GraphicsPath& path, const kvn::gdi::Pen& pen,
                                   kvn::gdi::Graphics& g, const kvn::gdi::RectF* clip = nullptr);
  static kvn::gdi::Status FillRegion(const kvn::gdi::Region& region, const kvn::gdi::Brush& brush,
                                     kvn::gdi::Graphics& g);
  static bool FillRectangle(kvn::gdi::DeviceContext* dc, const CRect& r, const CRect* clip,
                            const kvn::gdi::Brush& brush);
  static bool FillEllipse(kvn::gdi::DeviceContext* dc, const CRect& r, const CRect* clip,
                          const kvn::gdi::Brush& brush);
  static bool DrawRect(kvn::gdi::DeviceContext* dc, const CRect& r, const CRect* clip);
  static bool DrawRoundedRect(kvn::gdi::DeviceContext* dc, const CRect& r, const CRect* clip, int radius);
  // A line with the context's pen; a dashed pen over a valid background
  // colour first draws a solid line of that colour underneath.
  static void DrawLine(kvn::gdi::DeviceContext* dc, int x1, int y1, int x2, int y2);
  // The ellipse of the rectangle shaded from white (a quarter in from the
  // top-left corner) to the colour at its rim.
  static void PaintBubble(kvn::gdi::DeviceContext* dc, const CRect& r, COLORREF color);
  // A linear gradient over the rectangle (relative to the outer rectangle's
  // corner when one is given), limited to the visible area plus one inch.
  static void Gradient(kvn::gdi::DeviceContext* dc, const CRect& r, const CRect* outer, CPoint p1, CPoint p2,
                       COLORREF c1, COLORREF c2);

  static std::unique_ptr<kvn::gdi::SolidBrush> CreateSolidBrush(COLORREF c);
  // The end points are moved one unit outward along the gradient
  // (vertically when they share x, else horizontally).
  static std::unique_ptr<kvn::gdi::LinearGradientBrush> CreateLinearBrush(COLORREF c1, COLORREF c2,
                                                                          kvn::gdi::PointF p1,
                                                                          kvn::gdi::PointF p2);
  static std::unique_ptr<kvn::gdi::PathGradientBrush> CreateRadialGradientBrush(const kvn::gdi::GraphicsPath& path,
                                                                                COLORREF centre, COLORREF rim,
                                                                                kvn::gdi::PointF centrePoint);
  template <class B>
  static void DestroyBrush(std::unique_ptr<B>& brush) {
    brush.reset();
  }

  // Windows pen style to dash style: 1 dash, 2 dot, 3 dash-dot,
  // 4 dash-dot-dot, anything else solid.
  static kvn::gdi::DashStyle PenStyleToDashStyle(int penStyle);

  // Saves the context's clip on its own stack, then combines the region (in
  // the context's logical coordinates) into it.
  static kvn::gdi::RegionKind SelectClippingRegion(kvn::gdi::DeviceContext* dc, const kvn::gdi::Region& region,
                                                   kvn::gdi::ClipCombine mode);
  static kvn::gdi::RegionKind SelectClippingRegion(kvn::gdi::DeviceContext* dc,
                                                   const kvn::gdi::GraphicsPath& path, kvn::gdi::ClipCombine mode);
  // Puts back the clip saved last; nothing when none is saved.
  static void RestoreClippingRegion(kvn::gdi::DeviceContext* dc);

  // A 32-bit copy of a bitmap (its own size when a side of size is 0),
  // drawn at (0, 0) unscaled into a transparent bitmap; 1.
  static int CopyARGBDIB(kvn::gdi::DeviceContext* dc, const kvn::gdi::Bitmap& source,
                         std::unique_ptr<kvn::gdi::Bitmap>& target, CSize size);
  // Draws the bitmap (or its source part) into the target rectangle,
  // smoothed; 1, or 0 when nothing can be drawn.
  static int PaintDIB(kvn::gdi::DeviceContext* dc, const kvn::gdi::Bitmap& bitmap, const CRect& target,
                      const CRect* source);
  // Stretches the source part onto the target, nearest pixel; 1.
  static int PaintDIBQuick(kvn::gdi::DeviceContext* dc, const kvn::gdi::Bitmap& bitmap, const CRect& target,
                           CRect source);
  // A memory context with the bitmap selected, at the screen's resolution.
  static std::unique_ptr<kvn::gdi::DeviceContext> CreateBitmapDC(kvn::gdi::Bitmap& bitmap);
  // Bytes of pixel data: row stride × height.
  static std::size_t GetBitmapSize(const kvn::gdi::Bitmap& bitmap);
  // A copy scaled to exactly width × height (the picture's natural size on
  // the screen when either is 0), smoothed; null when it cannot be made.
  static std::unique_ptr<kvn::gdi::Bitmap> ResizeClone(const kvn::gdi::Bitmap& image, int width, int height);
  // Decodes a picture (PNG, JPEG, GIF, BMP, TIFF) from the stream's
  // position to its end, within the limits; the stream is consumed. Null
  // when it cannot be decoded, with the reason in error when given.
  static std::unique_ptr<kvn::gdi::Bitmap> LoadFileFromStream(std::unique_ptr<kvn::gdi::ImageStream> stream,
                                                              const kvn::gdi::ImageLimits& limits = {},
                                                              kvn::gdi::ImageError* error = nullptr);
  // The area of the pixels that have (match true) or lack (false) the key
  // colour, scaled from the bitmap onto the rectangle and placed at its
  // corner, in device pixels. bottomUp reads the rows from the last one
  // upward (mirroring the area). Null for an empty bitmap.
  static std::unique_ptr<kvn::gdi::Region> CreateTransparentRegion(kvn::gdi::DeviceContext* dc, const CRect& r,
                                                                   const kvn::gdi::Bitmap& bitmap, COLORREF key,
                                                                   bool match, bool bottomUp);
  // Adds delta to red, green and blue of the pixels from p1 to p2
  // inclusive, each held to 0..255; the pixels become opaque.
  static void IncIntensity(kvn::gdi::Bitmap& bitmap, CPoint p1, CPoint p2, int delta);
  static void IncIntensity(kvn::gdi::DeviceContext* dc, CPoint p1, CPoint p2, int delta);

  // The MIME type of a picture extension or format name (with or without
  // the dot, any case): gif, jpg, png, bmp, tif; empty for any other (the
  // long forms jpeg and tiff included).
  static std::string MimeTypeOf(const std::string& extension);
  // Saves by the path's extension (JPEG at quality 100); false when the
  // extension is unknown, no encoder is installed for it, or writing fails.
  static bool SaveImage(const kvn::gdi::Bitmap& image, const std::string& path);
  // The encoded picture of a format name, or null.
  static std::unique_ptr<std::vector<std::uint8_t>> SaveImageToMemory(const kvn::gdi::Bitmap& image,
                                                                      const std::string& format);

 protected:
  CGdiPlus() = default;
  // The context's pen or brush as drawing-layer objects; false for a null
  // pen or a hollow brush.
  static bool GetPenFromDC(kvn::gdi::DeviceContext* dc, kvn::gdi::Pen& pen);
  static bool GetBrushFromDC(kvn::gdi::DeviceContext* dc, kvn::gdi::SolidBrush& brush);
};

// Off-screen bitmaps of the playback: 32 bits a pixel, every byte 0 (black,
// fourth byte unused), at the context's resolution (the desktop's when
// none is given); false (and bitmap empty) when it cannot be made.
bool CreateDib32(kvn::gdi::DeviceContext* dc, std::unique_ptr<kvn::gdi::Bitmap>& bitmap, int cx, int cy);
// The same with an alpha channel: fully transparent.
bool CreateArgbDib(std::unique_ptr<kvn::gdi::Bitmap>& bitmap, CSize size);
// Moves each colour byte of the target toward the source byte landing on
// it by weight/256 of the distance; the fourth byte is untouched.
void BlendDib(kvn::gdi::Bitmap& target, const kvn::gdi::Bitmap& source, CPoint offset, int weight);
// Moves every colour byte of the target's top-left size toward white.
void FadeDibToWhite(kvn::gdi::Bitmap& target, CSize size, int weight);

}  // namespace Penrune
