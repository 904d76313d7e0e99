#pragma once
// Conversions between inches (chart geometry), points (1/72 inch, font
// sizes) and screen pixels. The screen resolution is read once, when the
// library is loaded, from the shared desktop device context; every
// conversion to or from pixels uses it, whatever device is drawn on later.
// A resolution reported as 0 counts as 96 pixels per inch. Safe on any
// thread: each reads the screen through its own desktop context, and the
// first reading is kept for all.
#include "kvnlib/foundation/CTRect.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {

// 0 horizontal (x), any other value vertical (y).
enum _AXIS : int { AXIS_X = 0, AXIS_Y = 1 };

class ConvertPix {
 public:
  // Reads the resolutions from the desktop device context unless they are
  // already known.
  static void InitDC();

  // Whole pixels are truncated toward zero (and held within the range of
  // long; for points, sizes and rectangles within ±2^30); the other forms
  // keep the fraction.
  static long InchToPix(double inches, _AXIS axis);
  static void InchToPix(_AXIS axis, double inches, double& out);
  static double PixToInch(double pixels, _AXIS axis);
  static void PixToInch(_AXIS axis, double pixels, double& out);
  static long PointToPix(double points, _AXIS axis);
  static void PointToPix(_AXIS axis, double points, double& out);
  static double PixToPoint(double pixels, _AXIS axis);
  static void PixToPoint(_AXIS axis, double pixels, double& out);
  static double PointToInch(double points) { return points / 72.0; }
  static double InchToPoint(double inches) { return inches * 72.0; }

  static CPoint InchToPix(const CTPoint<double>& p);
  static CPoint InchToPix(const CTPoint<double>* p) { return InchToPix(*p); }
  static CSize InchToPix(const CTSize<double>& s);
  static CSize InchToPix(const CTSize<double>* s) { return InchToPix(*s); }
  static void InchToPix(const CTPoint<double>& p, CTPoint<double>& out);
  static void InchToPix(const CTSize<double>& s, CTSize<double>& out);
  // Each edge converted exactly, then truncated with a margin of 0.001 pixel
  // that absorbs floating error just below a whole pixel.
  static CRect InchToPix(const CTRect<double>& r);
  static CRect InchToPix(const CTRect<double>* r) { return InchToPix(*r); }
  static void InchToPix(const CTRect<double>& r, CTRect<double>& out);
  // As the integer rectangle, but rounded down and kept as doubles.
  static CTRect<double> InchToDPix(const CTRect<double>& r);

  static CTPoint<double> PixToInch(const CPoint& p);
  static CTPoint<double> PixToInch(const CPoint* p) { return PixToInch(*p); }
  static CTSize<double> PixToInch(const CSize& s);
  static CTSize<double> PixToInch(const CSize* s) { return PixToInch(*s); }
  static void PixToInch(const CTPoint<double>& p, CTPoint<double>& out);
  static void PixToInch(const CTSize<double>& s, CTSize<double>& out);
  static CTRect<double> PixToInch(const CRect& r);
  static CTRect<double> PixToInch(const CRect* r) { return PixToInch(*r); }
  static void PixToInch(const CTRect<double>& r, CTRect<double>& out);

  static CTSize<double> PixelAsInches();
  static CSize InchAsPixels();
  static int ScreenDpiX();
  static int ScreenDpiY();

 private:
  static double resolution(_AXIS axis);
};

}  // namespace Penrune
