/*
 * Paints shapes, gradients and bitmaps on device contexts and makes, converts, loads and saves the
 * bitmaps involved. FillPath, DrawPath and the shape calls built on them get a short-lived
 * Graphics from prepared(), which sets the page scale and then the clip, so nothing set on it
 * outlasts the call. A missing brush or pen is read from the context first, and drawing stops
 * there if the context has none to offer. The only state kept here is the process-wide quality
 * switch; saved clips live on the context itself, so SelectClippingRegion and
 * RestoreClippingRegion must be called in pairs. Failures come back as false, 0, null or a status.
 */
#include "Penrune/CGdiPlus.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>

#include "Penrune/PixelOverlap.h"
#include "platform/gdiplus/DesktopDC.h"
#include "platform/gdiplus/ImageCodecs.h"

namespace Penrune {

using namespace kvn::gdi;

namespace {

// Atomic, so one thread may flip the switch while another paints; it is read afresh by each
// operation that asks highQuality().
std::atomic<bool> g_paintQualityHigh{false};

RectF toRectF(const CRect& r) { return RectF(float(r.left), float(r.top), float(r.Width()), float(r.Height())); }

// A null context is accepted and leaves the decision to the switch alone. A print preview counts
// as screen output here, although IsPrinting() may be true for it.
bool highQuality(DeviceContext* dc) { return g_paintQualityHigh || (dc && dc->IsPrinting() && !dc->IsPreview()); }

// A graphics object on the context, prepared and clipped to the rectangle.
std::unique_ptr<Graphics> prepared(DeviceContext* dc, const CRect* clip) {
  // Callers rely on this test for their own null check: a null result covers both a missing
  // context and one without a surface.
  if (!dc || !dc->Surface()) return nullptr;
  auto g = std::make_unique<Graphics>(*dc);
  // Prep comes before the clip so that the clip rectangle is applied under the same page scale as
  // the drawing that follows.
  CGdiPlus::Prep(dc, *g);
  if (clip) g->IntersectClip(toRectF(*clip));
  return g;
}

}  // namespace

bool CGdiPlus::Startup() { return true; }

void CGdiPlus::Shutdown() {}

void CGdiPlus::SetGDIPaintQualityHigh(bool on) { g_paintQualityHigh = on; }

bool CGdiPlus::GetGDIPaintQualityHigh() { return g_paintQualityHigh; }

void CGdiPlus::Prep(DeviceContext* dc, Graphics& g) {
  if (dc && !dc->IsPreview()) g.SetPageScale(1.0f);
}

void CGdiPlus::BuildRectanglePath(GraphicsPath& path, const CRect& r) { path.AddRectangle(toRectF(r)); }

void CGdiPlus::BuildRoundedRectanglePath(GraphicsPath& path, const CRect& r, int radius) {
  // Integer halves keep the corners on whole units: a 30 by 11 rectangle with radius 8 gets min(8,
  // 5, 15) = 5. A negative radius becomes 0 and so ends as a plain rectangle.
  const int limit = std::min({radius, r.Height() / 2, r.Width() / 2});
  BuildRoundedRectanglePath(path, toRectF(r), float(std::max(0, limit)));
}

void CGdiPlus::BuildRoundedRectanglePath(GraphicsPath& path, const RectF& r, float radius) {
  radius = std::min({radius, r.Height / 2, r.Width / 2});
  // Written as a negated comparison so that a NaN radius also takes the plain rectangle, along
  // with zero and negative ones.
  if (!(radius > 0)) {
    path.AddRectangle(r);
    return;
  }
  // Each arc is a quarter of a d by d circle set into a corner. They must be added in this order,
  // top-left, top-right, bottom-right, bottom-left, because each one starts on the side where the
  // previous one ended; closing the figure supplies the left side.
  const float d = radius * 2;
  path.StartFigure();
  path.AddArc(RectF(r.X, r.Y, d, d), 180, 90);
  path.AddArc(RectF(r.GetRight() - d, r.Y, d, d), 270, 90);
  path.AddArc(RectF(r.GetRight() - d, r.GetBottom() - d, d, d), 0, 90);
  path.AddArc(RectF(r.X, r.GetBottom() - d, d, d), 90, 90);
  path.CloseFigure();
}

bool CGdiPlus::FillPath(DeviceContext* dc, const GraphicsPath& path, const CRect* clip, const Brush* brush) {
  // Declared outside the if because brush may point at it until the fill at the end of the method.
  SolidBrush own(Color(0));
  if (!brush) {
    if (!GetBrushFromDC(dc, own)) return false;
    brush = &own;
  }
  auto g = prepared(dc, clip);
  if (!g) return false;
  if (highQuality(dc)) g->SetSmoothingMode(SmoothingMode::HighQuality);
  return g->FillPath(*brush, path) == Status::Ok;
}

bool CGdiPlus::DrawPath(DeviceContext* dc, const GraphicsPath& path, const CRect* clip, const Pen* pen) {
  // Must outlive the if block, since pen may point at it when the path is drawn.
  Pen own;
  if (!pen) {
    if (!GetPenFromDC(dc, own)) return false;
    pen = &own;
  }
  auto g = prepared(dc, clip);
  if (!g) return false;
  if (highQuality(dc)) g->SetSmoothingMode(SmoothingMode::HighQuality);
  return g->DrawPath(*pen, path) == Status::Ok;
}

// Works on the caller's Graphics, so the clip is saved and put back even when the fill fails. The
// status returned is that of the fill, not of restoring the clip.
Status CGdiPlus::FillPath(const GraphicsPath& path, const Brush& brush, Graphics& g, const RectF* clip) {
  if (!clip) return g.FillPath(brush, path);
  const Region saved = g.GetClip();
  g.IntersectClip(*clip);
  const Status s = g.FillPath(brush, path);
  g.SetClip(saved);
  return s;
}

// Same save, intersect and restore sequence as the fill above; the caller's existing clip still
// applies, as the rectangle only narrows it.
Status CGdiPlus::DrawPath(const GraphicsPath& path, const Pen& pen, Graphics& g, const RectF* clip) {
  if (!clip) return g.DrawPath(pen, path);
  const Region saved = g.GetClip();
  g.IntersectClip(*clip);
  const Status s = g.DrawPath(pen, path);
  g.SetClip(saved);
  return s;
}

Status CGdiPlus::FillRegion(const Region& region, const Brush& brush, Graphics& g) {
  return g.FillRegion(brush, region);
}

bool CGdiPlus::FillRectangle(DeviceContext* dc, const CRect& r, const CRect* clip, const Brush& brush) {
  auto g = prepared(dc, clip);
  return g && g->FillRectangle(brush, toRectF(r)) == Status::Ok;
}

bool CGdiPlus::FillEllipse(DeviceContext* dc, const CRect& r, const CRect* clip, const Brush& brush) {
  auto g = prepared(dc, clip);
  if (!g) return false;
  if (highQuality(dc)) g->SetSmoothingMode(SmoothingMode::HighQuality);
  return g->FillEllipse(brush, toRectF(r)) == Status::Ok;
}

bool CGdiPlus::DrawRect(DeviceContext* dc, const CRect& r, const CRect* clip) {
  GraphicsPath path;
  BuildRectanglePath(path, r);
  return DrawPath(dc, path, clip, nullptr);
}

// Passing a null pen makes DrawPath take the context's pen, so a null pen there draws nothing and
// returns false.
bool CGdiPlus::DrawRoundedRect(DeviceContext* dc, const CRect& r, const CRect* clip, int radius) {
  GraphicsPath path;
  BuildRoundedRectanglePath(path, r, radius);
  return DrawPath(dc, path, clip, nullptr);
}

void CGdiPlus::DrawLine(DeviceContext* dc, int x1, int y1, int x2, int y2) {
  Pen pen;
  // Also rejects a null context, which is why dc is used below without a test of its own.
  if (!GetPenFromDC(dc, pen)) return;
  auto g = prepared(dc, nullptr);
  if (!g) return;
  // At half scale a vertical line on an even unit would fall between two
  // device pixels: move it onto the next one.
  const CSize vp = dc->GetViewportExt(), win = dc->GetWindowExt();
  // The test on win.cx guards the division. With a window extent of 200 and a viewport extent of
  // 100, a line at x = 10 moves to 11, while one at 11 stays put.
  if (x1 == x2 && x1 % 2 == 0 && dc->GetMapMode() != MapMode::Text && win.cx != 0 &&
      double(vp.cx) / win.cx == 0.5) {
    ++x1, ++x2;
  }
  const PointF a{float(x1), float(y1)}, b{float(x2), float(y2)};
  // The underlay must be drawn first, at the same width, so that the background colour shows only
  // in the gaps of the dashes.
  if (pen.GetDashStyle() != DashStyle::Solid && dc->GetBkColor() != kInvalidColor) {
    Pen under(Color::FromCOLORREF(dc->GetBkColor()), pen.GetWidth());
    g->DrawLine(under, a, b);
  }
  g->DrawLine(pen, a, b);
}

void CGdiPlus::PaintBubble(DeviceContext* dc, const CRect& r, COLORREF color) {
  GraphicsPath path;
  path.AddEllipse(toRectF(r));
  // The brush is shaped by the same ellipse that is filled, so the rim colour falls on its edge.
  // For a 40 by 20 rectangle at (0, 0) the white point is at (10, 5).
  auto brush = CreateRadialGradientBrush(path, RGB(255, 255, 255), color,
                                         PointF(r.left + r.Width() / 4.0f, r.top + r.Height() / 4.0f));
  auto g = prepared(dc, nullptr);
  if (!g || !brush) return;
  g->SetSmoothingMode(SmoothingMode::AntiAlias);
  g->FillPath(*brush, path);
}

// p1 and p2 are used as given, even when the rectangle is shifted by the outer corner, so they
// must already be in the coordinates of the shifted rectangle. Filling only the visible part does
// not change the shading, because the brush is positioned by these points and not by the filled
// area.
void CGdiPlus::Gradient(DeviceContext* dc, const CRect& rect, const CRect* outer, CPoint p1, CPoint p2, COLORREF c1,
                        COLORREF c2) {
  if (!dc) return;
  CRect r = rect;
  CRect limit;
  if (outer) {
    // With the outer corner at (100, 50), a rectangle starting at (120, 60) moves to (20, 10), and
    // the limit starts at (0, 0).
    r.OffsetRect(-outer->left, -outer->top);
    limit = CRect(0, 0, outer->Width(), outer->Height());
    CRect meet;
    // Tested before the limit grows, so a rectangle wholly outside the outer one is dropped even
    // if it lies within the added margin.
    if (!meet.IntersectRect(limit, r)) return;
  } else {
    RECT box;
    if (dc->GetClipBox(&box) == RegionKind::Null) return;
    limit = box;
  }
  limit.InflateRect(dc->LogPixelsX(), dc->LogPixelsY());
  CRect visible;
  if (!visible.IntersectRect(r, limit)) return;
  auto brush = CreateLinearBrush(c1, c2, PointF(float(p1.x), float(p1.y)), PointF(float(p2.x), float(p2.y)));
  auto g = prepared(dc, nullptr);
  if (!g || !brush) return;
  g->FillRectangle(*brush, toRectF(visible));
}

std::unique_ptr<SolidBrush> CGdiPlus::CreateSolidBrush(COLORREF c) {
  return std::make_unique<SolidBrush>(Color::FromCOLORREF(c));
}

std::unique_ptr<LinearGradientBrush> CGdiPlus::CreateLinearBrush(COLORREF c1, COLORREF c2, PointF p1, PointF p2) {
  // Points from x 0 to 100 become -1 and 101; a vertical run from y 50 up to 10 becomes 51 and 9.
  // Identical points count as vertical with sign 1, which leaves a length of 2 instead of a
  // gradient without direction. A slanted gradient is lengthened in x only.
  const bool vertical = p1.X == p2.X;
  const float sign = vertical ? (p2.Y >= p1.Y ? 1.0f : -1.0f) : (p2.X >= p1.X ? 1.0f : -1.0f);
  if (vertical) p1.Y -= sign, p2.Y += sign;
  else p1.X -= sign, p2.X += sign;
  auto b = std::make_unique<LinearGradientBrush>(p1, p2, Color::FromCOLORREF(c1), Color::FromCOLORREF(c2));
  b->SetWrapMode(WrapMode::TileFlipX);
  return b;
}

std::unique_ptr<PathGradientBrush> CGdiPlus::CreateRadialGradientBrush(const GraphicsPath& path, COLORREF centre,
                                                                       COLORREF rim, PointF centrePoint) {
  auto b = std::make_unique<PathGradientBrush>(path);
  b->SetCenterPoint(centrePoint);
  b->SetCenterColor(Color::FromCOLORREF(centre));
  const Color surround = Color::FromCOLORREF(rim);
  // The count is passed by address, so it needs a variable; one colour serves the whole rim.
  int n = 1;
  b->SetSurroundColors(&surround, &n);
  return b;
}

DashStyle CGdiPlus::PenStyleToDashStyle(int penStyle) {
  switch (penStyle) {
    case 1: return DashStyle::Dash;
    case 2: return DashStyle::Dot;
    case 3: return DashStyle::DashDot;
    case 4: return DashStyle::DashDotDot;
    default: return DashStyle::Solid;
  }
}

// Leaves the caller's pen unchanged when it returns false. The style is passed on as its integer
// value, so the values of PenStyle have to match the cases of PenStyleToDashStyle.
bool CGdiPlus::GetPenFromDC(DeviceContext* dc, Pen& pen) {
  if (!dc || dc->GetPen().style == PenStyle::Null) return false;
  const LogPen& p = dc->GetPen();
  pen.SetColor(Color::FromCOLORREF(p.color));
  pen.SetWidth(float(p.width));
  pen.SetDashStyle(PenStyleToDashStyle(int(p.style)));
  return true;
}

bool CGdiPlus::GetBrushFromDC(DeviceContext* dc, SolidBrush& brush) {
  if (!dc || dc->GetBrush().hollow) return false;
  brush.SetColor(Color::FromCOLORREF(dc->GetBrush().color));
  return true;
}

// Every call with a non-null context pushes one entry, whatever the combination yields, so each
// needs its own RestoreClippingRegion. The entry is pushed before the clip changes and holds no
// region when the context had none.
RegionKind CGdiPlus::SelectClippingRegion(DeviceContext* dc, const Region& region, ClipCombine mode) {
  if (!dc) return RegionKind::Error;
  Graphics g(*dc);
  Prep(dc, g);
  DeviceContext::SavedClip saved;
  Region current;
  if (dc->GetClipRgn(&current) == 1) saved.region = current;
  saved.result = int(dc->GetClipBox(nullptr));
  dc->SavedClips().push_back(std::move(saved));
  // The caller's region is left alone: a copy is taken to device coordinates, using the transform
  // that Prep has settled.
  Region device = region;
  device.Transform(g.WorldToDevice());
  return dc->ExtSelectClipRgn(&device, mode);
}

RegionKind CGdiPlus::SelectClippingRegion(DeviceContext* dc, const GraphicsPath& path, ClipCombine mode) {
  return SelectClippingRegion(dc, Region(path), mode);
}

void CGdiPlus::RestoreClippingRegion(DeviceContext* dc) {
  if (!dc || dc->SavedClips().empty()) return;
  DeviceContext::SavedClip saved = std::move(dc->SavedClips().back());
  // Popped before the result is checked, so that pairs stay balanced even when the saved state was
  // an error and the current clip is left as it is.
  dc->SavedClips().pop_back();
  if (saved.result == int(RegionKind::Error)) return;
  dc->SelectClipRgn(saved.region ? &*saved.region : nullptr);
}

// The source must not be the bitmap that target owns, because CreateArgbDib releases target before
// the pixels are copied. A size larger than the source leaves a transparent margin; a smaller one
// cuts the picture off.
int CGdiPlus::CopyARGBDIB(DeviceContext*, const Bitmap& source, std::unique_ptr<Bitmap>& target, CSize size) {
  if (size.cx == 0 || size.cy == 0) size = CSize(source.GetWidth(), source.GetHeight());
  if (!CreateArgbDib(target, size)) return 0;
  Graphics g(*target);
  // Copies the alpha bytes as they are instead of blending the picture into the transparent
  // target.
  g.SetCompositingMode(CompositingMode::SourceCopy);
  g.DrawImage(source, RectF(0, 0, float(source.GetWidth()), float(source.GetHeight())),
              RectF(0, 0, float(source.GetWidth()), float(source.GetHeight())));
  return 1;
}

int CGdiPlus::PaintDIB(DeviceContext* dc, const Bitmap& bitmap, const CRect& target, const CRect* source) {
  auto g = prepared(dc, nullptr);
  if (!g || !bitmap.Surface()) return 0;
  const CRect src = source ? *source : CRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight());
  g->SetInterpolationMode(InterpolationMode::HighQualityBicubic);
  g->SetSmoothingMode(SmoothingMode::HighQuality);
  return g->DrawImage(bitmap, toRectF(target), toRectF(src)) == Status::Ok ? 1 : 0;
}

int CGdiPlus::PaintDIBQuick(DeviceContext* dc, const Bitmap& bitmap, const CRect& target, CRect source) {
  if (dc) dc->StretchBitmap(target, bitmap, source, false);
  return 1;
}

std::unique_ptr<DeviceContext> CGdiPlus::CreateBitmapDC(Bitmap& bitmap) {
  DeviceContext* desktop = getDesktopDC();
  // The resolution is read before the desktop context is released; 96 stands in when there is
  // none.
  const int dx = desktop ? desktop->LogPixelsX() : 96, dy = desktop ? desktop->LogPixelsY() : 96;
  releaseDesktopDC();
  return std::make_unique<DeviceContext>(&bitmap, dx, dy);
}

std::size_t CGdiPlus::GetBitmapSize(const Bitmap& bitmap) {
  // Both factors are widened first, so the product is computed in size_t and not in int.
  return std::size_t(bitmap.Stride()) * std::size_t(bitmap.GetHeight());
}

std::unique_ptr<Bitmap> CGdiPlus::ResizeClone(const Bitmap& image, int width, int height) {
  if (!image.Surface()) return nullptr;
  // One zero side replaces both sides. A 300 by 150 picture at 192 dots per inch on a 96 screen
  // becomes 150 by 75; a picture without a resolution takes the screen's and keeps its pixel size.
  if (width == 0 || height == 0) {
    DeviceContext* desktop = getDesktopDC();
    const double sx = desktop ? desktop->LogPixelsX() : 96, sy = desktop ? desktop->LogPixelsY() : 96;
    releaseDesktopDC();
    const double rx = image.GetHorizontalResolution() > 0 ? image.GetHorizontalResolution() : sx;
    const double ry = image.GetVerticalResolution() > 0 ? image.GetVerticalResolution() : sy;
    width = int(sx / rx * image.GetWidth());
    height = int(sy / ry * image.GetHeight());
  }
  auto out = std::make_unique<Bitmap>(width, height, image.GetPixelFormat());
  if (out->GetLastStatus() != Status::Ok) return nullptr;
  Graphics g(*out);
  g.SetInterpolationMode(InterpolationMode::HighQualityBicubic);
  g.SetCompositingMode(CompositingMode::SourceCopy);
  g.DrawImage(image, RectF(0, 0, float(width), float(height)),
              RectF(0, 0, float(image.GetWidth()), float(image.GetHeight())));
  return out;
}

// Takes ownership of the stream, which is destroyed on return whether or not decoding succeeds.
std::unique_ptr<Bitmap> CGdiPlus::LoadFileFromStream(std::unique_ptr<ImageStream> stream, const ImageLimits& limits,
                                                     ImageError* error) {
  if (!stream) {
    if (error) *error = ImageError::Io;
    return nullptr;
  }
  return DecodeImage(*stream, limits, error);
}

// Scans each row for runs of wanted pixels and adds one rectangle per run, then turns the path
// into a region. Pixels are read as four bytes each, so the bitmap must be a 32-bit one. Without a
// context the region stays in the coordinates of r.
std::unique_ptr<Region> CGdiPlus::CreateTransparentRegion(DeviceContext* dc, const CRect& r, const Bitmap& bitmap,
                                                          COLORREF key, bool match, bool bottomUp) {
  const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  if (!bitmap.Surface() || w <= 0 || h <= 0) return nullptr;
  const double sx = double(r.Width()) / w, sy = double(r.Height()) / h;
  const std::uint8_t* bits = bitmap.Bits();
  // A COLORREF holds red in its low byte, while the pixel value has blue there, so the key is
  // repacked: RGB(255, 0, 128) becomes 0xFF0080.
  const std::uint32_t keyRgb = (std::uint32_t(GetRValue(key)) << 16) | (std::uint32_t(GetGValue(key)) << 8) |
                               GetBValue(key);
  GraphicsPath path(FillMode::Winding);
  for (int row = 0; row < h; ++row) {
    // Only the row that is read is swapped, not the place where its rectangles go: with three
    // rows, row 0 reads stored row 2 but is still placed at the top.
    const int stored = bottomUp ? h - 1 - row : row;
    const std::uint8_t* line = bits + std::size_t(stored) * bitmap.Stride();
    int x = 0;
    while (x < w) {
      auto hit = [&](int i) {
        std::uint32_t v;
        std::memcpy(&v, line + std::size_t(i) * 4, 4);
        // The mask drops the fourth byte, so alpha plays no part in the match.
        return ((v & 0xFFFFFFu) == keyRgb) == match;
      };
      if (!hit(x)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && hit(x)) ++x;
      // For a bitmap 4 pixels wide on a rectangle of width 8 at left 10, sx is 2, and a run over
      // pixels 1 and 2 gives x = 12 and width 4.
      path.AddRectangle(RectF(float(r.left + start * sx), float(r.top + row * sy), float((x - start) * sx),
                              float(sy)));
    }
  }
  auto region = std::make_unique<Region>();
  // Emptied explicitly, since a newly made region in GDI+ covers everything and not nothing.
  if (path.IsEmpty()) region->MakeEmpty();
  else *region = Region(path);
  if (dc) region->Transform(dc->LogicalToDevice());
  return region;
}

void CGdiPlus::IncIntensity(Bitmap& bitmap, CPoint p1, CPoint p2, int delta) {
  std::uint8_t* bits = bitmap.Bits();
  if (!bits) return;
  // The corners may come in any order and lie outside the bitmap. If nothing overlaps, the low
  // bound exceeds the high one and the loops do not run.
  const int l = std::max(0, std::min(p1.x, p2.x)), r = std::min(bitmap.GetWidth() - 1, std::max(p1.x, p2.x));
  const int t = std::max(0, std::min(p1.y, p2.y)), b = std::min(bitmap.GetHeight() - 1, std::max(p1.y, p2.y));
  for (int y = t; y <= b; ++y) {
    for (int x = l; x <= r; ++x) {
      const Color c = bitmap.GetPixel(x, y);
      // Added in int and clamped before narrowing, so 250 + 20 gives 255 and 10 - 20 gives 0
      // instead of wrapping round.
      auto add = [delta](BYTE v) { return BYTE(std::clamp(int(v) + delta, 0, 255)); };
      bitmap.SetPixel(x, y, Color(255, add(c.GetR()), add(c.GetG()), add(c.GetB())));
    }
  }
}

void CGdiPlus::IncIntensity(DeviceContext* dc, CPoint p1, CPoint p2, int delta) {
  if (!dc || !dc->GetBitmap()) return;
  POINT pts[2] = {p1, p2};
  // The points arrive in logical units, while the bitmap overload counts pixels.
  dc->LPtoDP(pts, 2);
  IncIntensity(*dc->GetBitmap(), CPoint(pts[0].x, pts[0].y), CPoint(pts[1].x, pts[1].y), delta);
}

// Drops one leading dot and lowers the case, so ".JPG" gives image/jpeg. The spellings jpeg and
// tiff give the same types as jpg and tif.
std::string CGdiPlus::MimeTypeOf(const std::string& extension) {
  std::string e = extension;
  if (!e.empty() && e[0] == '.') e.erase(0, 1);
  // The cast is needed because tolower is undefined for negative char values.
  for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (e == "gif") return "image/gif";
  if (e == "jpg" || e == "jpeg") return "image/jpeg";
  if (e == "png") return "image/png";
  if (e == "bmp") return "image/bmp";
  if (e == "tif" || e == "tiff") return "image/tiff";
  return "";
}

bool CGdiPlus::SaveImage(const Bitmap& image, const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "a.b/picture" has no extension and is
  // refused.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  // Encoding finishes in memory before the file is touched, so an unknown format or a failed
  // encoding writes nothing.
  auto bytes = SaveImageToMemory(image, path.substr(dot + 1));
  return bytes && WriteFileAtomically(path, *bytes);
}

std::unique_ptr<std::vector<std::uint8_t>> CGdiPlus::SaveImageToMemory(const Bitmap& image,
                                                                       const std::string& format) {
  const std::string mime = MimeTypeOf(format);
  if (mime.empty()) return nullptr;
  EncoderParameters params;
  if (mime == "image/jpeg") params.quality = 100;
  auto out = std::make_unique<std::vector<std::uint8_t>>();
  if (!EncodeImage(image, mime, params, *out)) return nullptr;
  return out;
}

// The caller's bitmap is released at once but filled only when the new one is complete, so after a
// failure it is empty and not stale.
bool CreateDib32(DeviceContext* dc, std::unique_ptr<Bitmap>& bitmap, int cx, int cy) {
  bitmap.reset();
  auto b = std::make_unique<Bitmap>(cx, cy, PixelFormat::RGB32);
  if (b->GetLastStatus() != Status::Ok) return false;
  // The desktop context is borrowed only when the caller gives none, and only then released.
  DeviceContext* desktop = dc ? nullptr : getDesktopDC();
  DeviceContext* ref = dc ? dc : desktop;
  if (ref) b->SetResolution(float(ref->LogPixelsX()), float(ref->LogPixelsY()));
  if (desktop) releaseDesktopDC();
  bitmap = std::move(b);
  return true;
}

bool CreateArgbDib(std::unique_ptr<Bitmap>& bitmap, CSize size) {
  bitmap.reset();
  auto b = std::make_unique<Bitmap>(size.cx, size.cy, PixelFormat::ARGB32);
  if (b->GetLastStatus() != Status::Ok) return false;
  bitmap = std::move(b);
  return true;
}

void BlendDib(Bitmap& target, const Bitmap& source, CPoint offset, int weight) {
  if (!target.Bits() || !source.Bits()) return;
  ForEachOverlappingPixel(source, target, offset, [weight](const std::uint8_t* s, std::uint8_t* d) {
    // With weight 128, a target byte 100 and source 200 give 100 + (12800 >> 8) = 150. Weights
    // from 0 to 256 keep the result between the two bytes, and 256 yields the source exactly.
    for (int k = 0; k < 3; ++k) d[k] = std::uint8_t(d[k] + ((weight * (int(s[k]) - int(d[k]))) >> 8));
  });
  // The pixels were changed directly through their bytes, so the bitmap has to be told.
  target.MarkDirty();
}

// Blends with a temporary white bitmap made on each call. The shift rounds down, so repeated fades
// can stop short of white: at weight 64 a byte of 252 stays, as 64 * 3 >> 8 is 0.
void FadeDibToWhite(Bitmap& target, CSize size, int weight) {
  std::unique_ptr<Bitmap> white;
  if (!CreateDib32(nullptr, white, size.cx, size.cy)) return;
  white->Clear(Color(255, 255, 255));
  BlendDib(target, *white, CPoint(0, 0), weight);
}

}  // namespace Penrune
