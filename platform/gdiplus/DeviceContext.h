#pragma once
// A device context: a drawing surface with its resolution, the mapping of
// logical coordinates onto device pixels (window and viewport origins and
// extents), a clip region in device pixels with a stack of saved clips, the
// printing and print-preview flags, and the pen, brush and background colour
// used by the plain device drawing calls (lines, rectangles, ellipses,
// polygons, solid fills and stretched bitmaps).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"
#include "platform/gdiplus/GdiTypes.h"
#include "platform/gdiplus/Region.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kvn::gdi {

class Font;
class Graphics;

// Mapping modes: one logical unit is one device pixel, or the window and
// viewport extents scale (isotropic keeps both axes equal).
enum class MapMode { Text = 1, Isotropic = 7, Anisotropic = 8 };

// What a clip query found.
enum class RegionKind { Error = 0, Null = 1, Simple = 2, Complex = 3 };

// How a new clip region combines with the current one.
enum class ClipCombine { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

struct LogPen {
  PenStyle style = PenStyle::Solid;
  int width = 0;  // logical units; 0 and 1 draw one device pixel
  COLORREF color = 0;
};

struct LogBrush {
  bool hollow = false;
  COLORREF color = RGB(255, 255, 255);
};

// Background colour meaning "none".
constexpr COLORREF kInvalidColor = 0xFFFFFFFFu;

class DeviceContext {
 public:
  // A memory context drawing into a bitmap (not owned; may be null and
  // selected later), at a resolution of dpiX × dpiY pixels per inch.
  explicit DeviceContext(Bitmap* bitmap, int dpiX = 96, int dpiY = 96);
  // A context over any cairo surface of width × height device pixels (a
  // reference is kept).
  DeviceContext(cairo_surface_t* surface, int width, int height, int dpiX, int dpiY);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // Output: the selected bitmap (memory contexts) and the surface.
  Bitmap* SelectBitmap(Bitmap* bitmap);
  Bitmap* GetBitmap() const { return bitmap_; }
  cairo_surface_t* Surface() const;
  int Width() const;
  int Height() const;
  // The pixels of the surface can be read back (a bitmap or image surface).
  bool IsReadable() const;

  // Resolution and page metrics (device pixels). The page metrics default
  // to the surface size.
  int LogPixelsX() const { return dpiX_; }
  int LogPixelsY() const { return dpiY_; }
  void SetLogPixels(int x, int y);
  int HorzRes() const { return horzRes_ >= 0 ? horzRes_ : Width(); }
  int VertRes() const { return vertRes_ >= 0 ? vertRes_ : Height(); }
  int PhysicalWidth() const { return physWidth_ >= 0 ? physWidth_ : HorzRes(); }
  int PhysicalHeight() const { return physHeight_ >= 0 ? physHeight_ : VertRes(); }
  void SetPageMetrics(int horzRes, int vertRes, int physicalWidth, int physicalHeight);

  // Mapping of logical coordinates onto device pixels.
  MapMode GetMapMode() const { return mapMode_; }
  MapMode SetMapMode(MapMode m);
  CPoint GetWindowOrg() const { return windowOrg_; }
  CPoint SetWindowOrg(int x, int y);
  CSize GetWindowExt() const { return windowExt_; }
  CSize SetWindowExt(int cx, int cy);
  CPoint GetViewportOrg() const { return viewportOrg_; }
  CPoint SetViewportOrg(int x, int y);
  CSize GetViewportExt() const { return viewportExt_; }
  CSize SetViewportExt(int cx, int cy);
  Matrix LogicalToDevice() const;
  void LPtoDP(POINT* points, int count) const;
  void LPtoDP(RECT* rect) const;
  void DPtoLP(POINT* points, int count) const;
  void DPtoLP(RECT* rect) const;

  // Clip region, in device pixels (none: the whole surface).
  // The bounding box of the visible area in logical units.
  RegionKind GetClipBox(RECT* logical) const;
  // Replaces the clip with a copy of the region (null removes it).
  RegionKind SelectClipRgn(const Region* deviceRegion);
  RegionKind ExtSelectClipRgn(const Region* deviceRegion, ClipCombine mode);
  // 1 and a copy of the clip when there is one; 0 when there is none.
  int GetClipRgn(Region* out) const;
  const std::optional<Region>& ClipRegion() const { return clip_; }

  // Clips saved by the clip bracketing service of the graphics library:
  // each entry the saved region (none: no clip) and the query's answer.
  struct SavedClip {
    std::optional<Region> region;
    int result = 0;
  };
  std::vector<SavedClip>& SavedClips() { return savedClips_; }

  // The state of the text calls (DeviceText.h): the selected font, the text
  // colour, the background mode (1 transparent, 2 opaque) and the text
  // alignment.
  struct TextState {
    std::shared_ptr<const Font> font;
    COLORREF color = RGB(0, 0, 0);
    int bkMode = 2;
    UINT align = 0;
  };
  TextState& Text() { return text_; }
  const TextState& Text() const { return text_; }

  // Printing: the context prints; a print preview shows printed output on
  // another device (its output and attribute devices differ).
  bool IsPrinting() const { return printing_; }
  void SetPrinting(bool on) { printing_ = on; }
  bool IsPreview() const { return preview_; }
  void SetPreview(bool on) { preview_ = on; }

  // Objects selected for the plain drawing calls.
  LogPen SelectPen(const LogPen& pen);
  const LogPen& GetPen() const { return pen_; }
  LogBrush SelectBrush(const LogBrush& brush);
  const LogBrush& GetBrush() const { return brush_; }
  COLORREF SetBkColor(COLORREF c);
  COLORREF GetBkColor() const { return bkColor_; }

  // Plain drawing in logical coordinates, clipped, without anti-aliasing.
  // Lines leave out their last pixel; rectangles and ellipses cover left to
  // right − 1 and top to bottom − 1, filled with the brush and outlined with
  // the pen.
  CPoint MoveTo(int x, int y);
  bool LineTo(int x, int y);
  CPoint GetCurrentPosition() const { return current_; }
  bool Rectangle(int left, int top, int right, int bottom);
  bool RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  bool Ellipse(int left, int top, int right, int bottom);
  // Fills the polygon with the brush (alternate fill), no outline.
  bool FillPolygon(const POINT* points, int count);
  void FillSolidRect(const RECT& rect, COLORREF color);
  // Copies the source part of a bitmap into the destination rectangle,
  // scaled (nearest pixel, or smoothed when smooth is set).
  bool StretchBitmap(const RECT& dest, const Bitmap& source, const RECT& sourceRect, bool smooth = false);

  // (Drawing of other kinds, such as text, goes through Graphics::Paint,
  // which applies the mapping and every kind of clip.)

  // Deferred opaque boxes. While a batch is open, Graphics lays solid,
  // opaque, unsmoothed horizontal and vertical lines down here as the
  // pixel boxes they cover (already clipped) instead of painting them. Any
  // other painting through Graphics first paints the boxes' parts within
  // the device rectangle it can reach (the rest stays deferred, which keeps
  // the order of everything painted on each pixel); reading the pixels
  // needs FlushBoxes, and the end of the batch paints the rest. Each pixel
  // is written once, with the colour of the last box that covers it: the
  // pixels are those of painting the boxes one by one, at a fraction of the
  // cost where many lines lie on top of each other (a flag chart's poles).
  // Whoever opens a batch must end it before the pixels are used and
  // before the target goes away.
  void BeginBoxBatch();
  void EndBoxBatch();
  bool BatchingBoxes() const { return batching_; }
  // The box [x0, x1) × [y0, y1) in device pixels, in the opaque colour
  // 0xAARRGGBB (alpha 255).
  void AddBox(int x0, int y0, int x1, int y1, std::uint32_t argb);
  // Paints every deferred box.
  void FlushBoxes();
  // Paints the deferred boxes' parts within [x0, x1) × [y0, y1).
  void FlushBoxes(int x0, int y0, int x1, int y1);

 private:
  void strokeLine(cairo_t* cr, double x1, double y1, double x2, double y2) const;
  void outlineShape(cairo_t* cr) const;
  // The logical rectangle in device pixels, normalized.
  CRect deviceRect(int left, int top, int right, int bottom) const;
  // Fills shape(cr, 0) with the brush unless it is hollow, then, when
  // outline is set and the pen draws, strokes shape(cr, 0.5) with it (the
  // outline runs through the centres of the edge pixels).
  void fillAndOutline(Graphics& g, const std::function<void(cairo_t*, double)>& shape, bool outline);

  Bitmap* bitmap_ = nullptr;
  cairo_surface_t* surface_ = nullptr;  // when not drawing into a bitmap
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  int dpiX_ = 96, dpiY_ = 96;
  int horzRes_ = -1, vertRes_ = -1, physWidth_ = -1, physHeight_ = -1;
  MapMode mapMode_ = MapMode::Text;
  CPoint windowOrg_, viewportOrg_;
  CSize windowExt_{1, 1}, viewportExt_{1, 1};
  std::optional<Region> clip_;
  std::vector<SavedClip> savedClips_;
  bool printing_ = false, preview_ = false;
  LogPen pen_;
  LogBrush brush_;
  COLORREF bkColor_ = RGB(255, 255, 255);
  CPoint current_;
  TextState text_;
  struct PendingBox {
    int x0, y0, x1, y1;
    std::uint32_t argb;
    std::uint64_t order;  // the parts of one box share it
    bool alive;
  };
  void indexBox(std::size_t i);
  void paintBoxes(std::vector<PendingBox>& boxes, int x0, int x1);
  std::vector<PendingBox> boxes_;
  std::vector<std::vector<std::uint32_t>> boxColumns_;  // per band of columns: indexes into boxes_
  std::vector<std::uint32_t> boxSeen_;
  std::uint32_t boxStamp_ = 0;
  std::uint64_t boxOrder_ = 0;
  std::size_t deadBoxes_ = 0;
  bool batching_ = false;
};

}  // namespace kvn::gdi
