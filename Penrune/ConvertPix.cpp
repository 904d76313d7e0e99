/*
 * Converts lengths, points, sizes and rectangles between inches, typographic points and screen
 * pixels. The pixel conversions take their factor from resolution, which reads a pair of shared
 * atomics and calls InitDC while the horizontal one is still 0. Forms that return whole pixels
 * truncate and limit the result, while those that write to doubles keep the fraction. InchToDPix
 * stands between them, giving whole numbers as doubles.
 */
#include "Penrune/ConvertPix.h"

#include <atomic>
#include <climits>
#include <cmath>

#include "platform/gdiplus/DesktopDC.h"

namespace Penrune {

namespace {

// Read once from a desktop context (each thread has its own, of the same
// screen) and used by every thread that converts: whichever thread asks
// first stores the pair, the others read it.
std::atomic<int> g_dpiX{0}, g_dpiY{0};

// Only NaN differs from itself, and it becomes 0. The limits are tested before the cast, which is
// undefined out of range. The test is >= because a 64-bit LONG_MAX rounds up to 2^63 as a double,
// which no longer fits.
long truncToLong(double v) {
  if (!(v == v)) return 0;
  if (v >= double(LONG_MAX)) return LONG_MAX;
  if (v <= double(LONG_MIN)) return LONG_MIN;
  return long(v);
}

// Whole pixels of points, sizes and rectangles stay within ±2^30, so that
// their widths, heights and offsets cannot overflow 32 bits.
constexpr double kPixelLimit = double((1 << 30) - 1);

// Edges at both limits, -1073741823 and 1073741823, are 2147483646 apart, which still fits a
// signed 32-bit width.
LONG truncToLONG(double v) {
  if (!(v == v)) return 0;
  if (v >= kPixelLimit) return LONG(kPixelLimit);
  if (v <= -kPixelLimit) return LONG(-kPixelLimit);
  return LONG(v);
}

// The library reads the screen's resolution when it is loaded.
struct LoadTimeInit {
  // Static objects elsewhere may convert before this runs. That works because the atomics are
  // constant-initialised to 0 and resolution then calls InitDC itself.
  LoadTimeInit() { ConvertPix::InitDC(); }
} g_loadTimeInit;

}  // namespace

void ConvertPix::InitDC() {
  if (g_dpiX.load(std::memory_order_acquire) != 0 && g_dpiY.load(std::memory_order_acquire) != 0) return;
  kvn::gdi::DeviceContext* dc = getDesktopDC();
  // A missing context or a resolution that is not positive counts as 96, so 0 is never stored and
  // can go on meaning "not read yet".
  const int x = dc && dc->LogPixelsX() > 0 ? dc->LogPixelsX() : 96;
  const int y = dc && dc->LogPixelsY() > 0 ? dc->LogPixelsY() : 96;
  releaseDesktopDC();
  // Every thread reads the same screen: the first to store wins.
  int none = 0;
  // The vertical value goes in before the horizontal one because resolution checks only the
  // latter: a thread that sees a nonzero g_dpiX must also find g_dpiY set.
  g_dpiY.compare_exchange_strong(none, y, std::memory_order_release);
  // A failed exchange writes the value it found into none. Without this reset the next exchange
  // would compare against, say, 96 and could leave g_dpiX at 0.
  none = 0;
  g_dpiX.compare_exchange_strong(none, x, std::memory_order_release);
}

double ConvertPix::resolution(_AXIS axis) {
  int x = g_dpiX.load(std::memory_order_acquire);
  if (x == 0) {
    InitDC();
    x = g_dpiX.load(std::memory_order_acquire);
  }
  return axis == AXIS_X ? x : g_dpiY.load(std::memory_order_acquire);
}

long ConvertPix::InchToPix(double inches, _AXIS axis) { return truncToLong(inches * resolution(axis)); }
void ConvertPix::InchToPix(_AXIS axis, double inches, double& out) { out = inches * resolution(axis); }
double ConvertPix::PixToInch(double pixels, _AXIS axis) { return pixels * (1.0 / resolution(axis)); }
void ConvertPix::PixToInch(_AXIS axis, double pixels, double& out) { out = PixToInch(pixels, axis); }
// At 96 pixels per inch, 10 points are 10 × 96 / 72 = 13.33 pixels, truncated to 13.
long ConvertPix::PointToPix(double points, _AXIS axis) { return truncToLong(points * (resolution(axis) / 72.0)); }
void ConvertPix::PointToPix(_AXIS axis, double points, double& out) { out = points * (resolution(axis) / 72.0); }
double ConvertPix::PixToPoint(double pixels, _AXIS axis) { return pixels * (72.0 / resolution(axis)); }
void ConvertPix::PixToPoint(_AXIS axis, double pixels, double& out) { out = PixToPoint(pixels, axis); }

CPoint ConvertPix::InchToPix(const CTPoint<double>& p) {
  return CPoint(truncToLONG(p.x * resolution(AXIS_X)), truncToLONG(p.y * resolution(AXIS_Y)));
}

CSize ConvertPix::InchToPix(const CTSize<double>& s) {
  return CSize(truncToLONG(s.cx * resolution(AXIS_X)), truncToLONG(s.cy * resolution(AXIS_Y)));
}

void ConvertPix::InchToPix(const CTPoint<double>& p, CTPoint<double>& out) {
  out = CTPoint<double>(p.x * resolution(AXIS_X), p.y * resolution(AXIS_Y));
}

void ConvertPix::InchToPix(const CTSize<double>& s, CTSize<double>& out) {
  out = CTSize<double>(s.cx * resolution(AXIS_X), s.cy * resolution(AXIS_Y));
}

CRect ConvertPix::InchToPix(const CTRect<double>& r) {
  CTRect<double> d;
  InchToPix(r, d);
  const double l = d.left, t = d.top, rr = d.right, b = d.bottom;
  // The far edges are rebuilt as extent plus near edge, which may differ from the converted edge
  // in the last bits. With the margin, 95.9999999 becomes 96 instead of 95.
  return CRect(truncToLONG(l + 0.001), truncToLONG(t + 0.001), truncToLONG((rr - l) + l + 0.001),
               truncToLONG((b - t) + t + 0.001));
}

void ConvertPix::InchToPix(const CTRect<double>& r, CTRect<double>& out) {
  const double x = resolution(AXIS_X), y = resolution(AXIS_Y);
  // The result is built whole before it is assigned, so r and out may be the same rectangle.
  out = CTRect<double>(r.left * x, r.top * y, r.right * x, r.bottom * y);
}

// Rounding down differs from truncation left of or above the origin: -10.5 gives -11 here but -10
// in the integer rectangle. The pixel limit is not applied either.
CTRect<double> ConvertPix::InchToDPix(const CTRect<double>& r) {
  CTRect<double> d;
  InchToPix(r, d);
  const double l = d.left, t = d.top, rr = d.right, b = d.bottom;
  return CTRect<double>(std::floor(l + 0.001), std::floor(t + 0.001), std::floor((rr - l) + l + 0.001),
                        std::floor((b - t) + t + 0.001));
}

CTPoint<double> ConvertPix::PixToInch(const CPoint& p) {
  return CTPoint<double>(p.x * (1.0 / resolution(AXIS_X)), p.y * (1.0 / resolution(AXIS_Y)));
}

CTSize<double> ConvertPix::PixToInch(const CSize& s) {
  return CTSize<double>(s.cx * (1.0 / resolution(AXIS_X)), s.cy * (1.0 / resolution(AXIS_Y)));
}

void ConvertPix::PixToInch(const CTPoint<double>& p, CTPoint<double>& out) {
  out = CTPoint<double>(p.x * (1.0 / resolution(AXIS_X)), p.y * (1.0 / resolution(AXIS_Y)));
}

void ConvertPix::PixToInch(const CTSize<double>& s, CTSize<double>& out) {
  out = CTSize<double>(s.cx * (1.0 / resolution(AXIS_X)), s.cy * (1.0 / resolution(AXIS_Y)));
}

CTRect<double> ConvertPix::PixToInch(const CRect& r) {
  const double x = 1.0 / resolution(AXIS_X), y = 1.0 / resolution(AXIS_Y);
  return CTRect<double>(r.left * x, r.top * y, r.right * x, r.bottom * y);
}

void ConvertPix::PixToInch(const CTRect<double>& r, CTRect<double>& out) {
  const double x = 1.0 / resolution(AXIS_X), y = 1.0 / resolution(AXIS_Y);
  out = CTRect<double>(r.left * x, r.top * y, r.right * x, r.bottom * y);
}

CTSize<double> ConvertPix::PixelAsInches() {
  // Computed on the first call and kept. It cannot go stale, because InitDC replaces a resolution
  // only while it is 0.
  static const CTSize<double> size(1.0 / resolution(AXIS_X), 1.0 / resolution(AXIS_Y));
  return size;
}

CSize ConvertPix::InchAsPixels() {
  static const CSize size(LONG(resolution(AXIS_X)), LONG(resolution(AXIS_Y)));
  return size;
}

// The resolution is stored as an int, so converting it back from double loses nothing.
int ConvertPix::ScreenDpiX() { return int(resolution(AXIS_X)); }
int ConvertPix::ScreenDpiY() { return int(resolution(AXIS_Y)); }

}  // namespace Penrune
