#pragma once
// Value types and enumerations of the drawing layer. Coordinates are floats
// in the units of the graphics object that uses them (device pixels unless a
// mapping says otherwise); colours are 32-bit ARGB words, 0xAARRGGBB.
#include <cstdint>

#include "platform/win/WinTypes.h"

namespace kvn::gdi {

struct PointF {
  float X = 0;
  float Y = 0;
  PointF() = default;
  PointF(float x, float y) : X(x), Y(y) {}
  bool operator==(const PointF&) const = default;
};

struct RectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  RectF() = default;
  RectF(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}
  float GetRight() const { return X + Width; }
  float GetBottom() const { return Y + Height; }
  bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
};

// An ARGB colour word with the channel accessors of the drawing layer.
class Color {
 public:
  Color() = default;
  explicit Color(std::uint32_t argb) : argb_(argb) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b)
      : argb_((std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b) {}
  Color(BYTE r, BYTE g, BYTE b) : Color(255, r, g, b) {}

  std::uint32_t GetValue() const { return argb_; }
  BYTE GetA() const { return BYTE(argb_ >> 24); }
  BYTE GetR() const { return BYTE(argb_ >> 16); }
  BYTE GetG() const { return BYTE(argb_ >> 8); }
  BYTE GetB() const { return BYTE(argb_); }
  // An opaque colour from a Windows colour value (red in the low byte).
  static Color FromCOLORREF(COLORREF c) { return Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  bool operator==(const Color&) const = default;

 private:
  std::uint32_t argb_ = 0;
};

// An affine map: x' = xx·x + xy·y + x0, y' = yx·x + yy·y + y0.
struct Matrix {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

  static Matrix Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static Matrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  bool IsIdentity() const { return xx == 1 && yx == 0 && xy == 0 && yy == 1 && x0 == 0 && y0 == 0; }
  // This map followed by next.
  Matrix Then(const Matrix& next) const {
    return {next.xx * xx + next.xy * yx, next.yx * xx + next.yy * yx,
            next.xx * xy + next.xy * yy, next.yx * xy + next.yy * yy,
            next.xx * x0 + next.xy * y0 + next.x0, next.yx * x0 + next.yy * y0 + next.y0};
  }
  // The inverse map; false (and this unchanged) when the map is singular.
  bool Invert() {
    const double det = xx * yy - xy * yx;
    if (det == 0 || det != det) return false;
    const Matrix m = *this;
    xx = m.yy / det, xy = -m.xy / det, yx = -m.yx / det, yy = m.xx / det;
    x0 = -(xx * m.x0 + xy * m.y0);
    y0 = -(yx * m.x0 + yy * m.y0);
    return true;
  }
  void Apply(double& x, double& y) const {
    const double nx = xx * x + xy * y + x0;
    y = yx * x + yy * y + y0;
    x = nx;
  }
  bool operator==(const Matrix&) const = default;
};

enum class Status { Ok = 0, GenericError, InvalidParameter, OutOfMemory, NotImplemented, Win32Error };

enum class FillMode { Alternate = 0, Winding = 1 };

// How a region or clip is combined with a new shape.
enum class CombineMode { Replace = 0, Intersect = 1, Union = 2, Xor = 3, Exclude = 4, Complement = 5 };

enum class SmoothingMode { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, AntiAlias = 4 };

enum class DashStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

enum class LineCap { Flat = 0, Square = 1, Round = 2 };

enum class LineJoin { Miter = 0, Bevel = 1, Round = 2, MiterClipped = 3 };

enum class WrapMode { Tile = 0, TileFlipX = 1, TileFlipY = 2, TileFlipXY = 3, Clamp = 4 };

enum class InterpolationMode { Default = 0, LowQuality = 1, HighQuality = 2, Bilinear = 3, Bicubic = 4,
                               NearestNeighbor = 5, HighQualityBilinear = 6, HighQualityBicubic = 7 };

enum class CompositingMode { SourceOver = 0, SourceCopy = 1 };

enum class CompositingQuality { Default = 0, HighSpeed = 1, HighQuality = 2, GammaCorrected = 3, AssumeLinear = 4 };

enum class PixelOffsetMode { Default = 0, HighSpeed = 1, HighQuality = 2, None = 3, Half = 4 };

}  // namespace kvn::gdi
