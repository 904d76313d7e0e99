#pragma once
// Geometry values: rectangles, points and sizes, in inches for chart layout
// (or device pixels where a caller says so). Coordinates grow to the right
// and downward, so top is the smaller y. A rectangle need not be normalized:
// width (right - left) and height (bottom - top) may be negative, and no
// operation normalizes unless it says so.
//
// The plain structures (TRECT, TPOINT, TSIZE) hold only the fields and are
// what is passed where a bare rectangle is wanted; the C-types derive from
// them and add operations only.

#include <algorithm>
#include <cmath>
#include <utility>

#include "kvnlib/foundation/ARRAY.h"

// Edge and alignment bits. As an alignment, 1 and 2 act vertically, 4 and 8
// horizontally, and 16 (centre) on whichever axis is being aligned.
enum DIRECTION : int {
  DIR_NONE = 0,
  DIR_TOP = 1,
  DIR_BOTTOM = 2,
  DIR_LEFT = 4,
  DIR_RIGHT = 8,
  DIR_CENTER = 16,
};

template <class T>
struct TPOINT {
  T x{};
  T y{};
};

template <class T>
struct TSIZE {
  T cx{};
  T cy{};
};

template <class T>
struct TRECT {
  T left{};
  T top{};
  T right{};
  T bottom{};
};

template <class T>
class CTSize : public TSIZE<T> {
 public:
  CTSize() = default;
  CTSize(T cx, T cy) : TSIZE<T>{cx, cy} {}
  CTSize(const TSIZE<T>& s) : TSIZE<T>(s) {}
  explicit CTSize(const TPOINT<T>& p) : TSIZE<T>{p.x, p.y} {}

  friend bool operator==(const CTSize& a, const CTSize& b) { return a.cx == b.cx && a.cy == b.cy; }
  CTSize& operator+=(const TSIZE<T>& s) {
    this->cx += s.cx;
    this->cy += s.cy;
    return *this;
  }
  CTSize& operator-=(const TSIZE<T>& s) {
    this->cx -= s.cx;
    this->cy -= s.cy;
    return *this;
  }
  CTSize operator+(const TSIZE<T>& s) const { return CTSize(this->cx + s.cx, this->cy + s.cy); }
  CTSize operator-(const TSIZE<T>& s) const { return CTSize(this->cx - s.cx, this->cy - s.cy); }
  CTSize operator-() const { return CTSize(-this->cx, -this->cy); }
};

template <class T>
class CTPoint : public TPOINT<T> {
 public:
  CTPoint() = default;
  CTPoint(T x, T y) : TPOINT<T>{x, y} {}
  CTPoint(const TPOINT<T>& p) : TPOINT<T>(p) {}
  explicit CTPoint(const TSIZE<T>& s) : TPOINT<T>{s.cx, s.cy} {}

  // Points compare by exact equality of both coordinates.
  friend bool operator==(const CTPoint& a, const CTPoint& b) { return a.x == b.x && a.y == b.y; }

  void Offset(T dx, T dy) {
    this->x += dx;
    this->y += dy;
  }
  void Offset(const TPOINT<T>& p) { Offset(p.x, p.y); }
  void Offset(const TSIZE<T>& s) { Offset(s.cx, s.cy); }
  CTPoint& operator+=(const TPOINT<T>& p) {
    Offset(p.x, p.y);
    return *this;
  }
  CTPoint& operator+=(const TSIZE<T>& s) {
    Offset(s.cx, s.cy);
    return *this;
  }
  CTPoint& operator-=(const TPOINT<T>& p) {
    Offset(-p.x, -p.y);
    return *this;
  }
  CTPoint& operator-=(const TSIZE<T>& s) {
    Offset(-s.cx, -s.cy);
    return *this;
  }
  CTPoint operator+(const TPOINT<T>& p) const { return CTPoint(this->x + p.x, this->y + p.y); }
  CTPoint operator+(const TSIZE<T>& s) const { return CTPoint(this->x + s.cx, this->y + s.cy); }
  CTPoint operator-(const TSIZE<T>& s) const { return CTPoint(this->x - s.cx, this->y - s.cy); }
  // The distance from q to this point.
  CTSize<T> operator-(const TPOINT<T>& q) const { return CTSize<T>(this->x - q.x, this->y - q.y); }
  CTPoint operator-() const { return CTPoint(-this->x, -this->y); }

  // Appends count points evenly spaced on the straight line from this point
  // (not included) to target (the last point). Nothing when count <= 0.
  void LinearPlot(TPOINT<T> target, long count, ARRAY<CTPoint<T>>& out) const {
    if (count <= 0) return;
    const T x0 = this->x, y0 = this->y;
    const T dx = target.x - x0, dy = target.y - y0;
    const T n = static_cast<T>(count);
    if (dx != 0) {  // also when dx is not a number
      const T slope = dy / dx;
      for (long i = 1; i <= count; ++i) {
        const T x = x0 + (dx / n) * static_cast<T>(i);
        out.Insert(CTPoint(x, y0 - x0 * slope + slope * x), -1);
      }
    } else {
      for (long i = 1; i <= count; ++i) out.Insert(CTPoint(x0, y0 + (dy / n) * static_cast<T>(i)), -1);
    }
  }
};

template <class T>
class CTRect : public TRECT<T> {
 public:
  // ---- construction and assignment -----------------------------------------
  CTRect() = default;
  CTRect(T left, T top, T right, T bottom) : TRECT<T>{left, top, right, bottom} {}
  CTRect(const TRECT<T>& r) : TRECT<T>(r) {}
  explicit CTRect(const TRECT<T>* r) {
    if (r) CopyRect(r);
  }
  CTRect(const TPOINT<T>& p, const TSIZE<T>& s) : TRECT<T>{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  CTRect(const TPOINT<T>& p, const TPOINT<T>& q) : TRECT<T>{p.x, p.y, q.x, q.y} {}

  CTRect& operator=(const TRECT<T>& r) {
    CopyRect(&r);
    return *this;
  }
  void CopyRect(const TRECT<T>* r) {
    if (!r) return;
    this->left = r->left;
    this->top = r->top;
    this->right = r->right;
    this->bottom = r->bottom;
  }
  void SetRect(T left, T top, T right, T bottom) {
    this->left = left;
    this->top = top;
    this->right = right;
    this->bottom = bottom;
  }
  void SetRect(const TPOINT<T>& topLeft, const TPOINT<T>& bottomRight) {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }
  void SetRectEmpty() { SetRect(T{}, T{}, T{}, T{}); }
  const CTRect& SetSize(const TSIZE<T>& s) { return SetSize(s.cx, s.cy); }
  const CTRect& SetSize(T width, T height) {
    this->right = this->left + width;
    this->bottom = this->top + height;
    return *this;
  }
  CTRect& SetWidth(T width) {
    this->right = this->left + width;
    return *this;
  }
  CTRect& SetHeight(T height) {
    this->bottom = this->top + height;
    return *this;
  }

  // ---- queries ---------------------------------------------------------------
  T Width() const { return this->right - this->left; }
  T Height() const { return this->bottom - this->top; }
  CTSize<T> Size() const { return CTSize<T>(Width(), Height()); }
  T Area() const { return Height() * Width(); }
  CTPoint<T> CenterPoint() const {
    return CTPoint<T>(this->left + Width() * T(0.5), this->top + Height() * T(0.5));
  }
  CTPoint<T> TopLeft() const { return CTPoint<T>(this->left, this->top); }
  CTPoint<T> TopRight() const { return CTPoint<T>(this->right, this->top); }
  CTPoint<T> BottomLeft() const { return CTPoint<T>(this->left, this->bottom); }
  CTPoint<T> BottomRight() const { return CTPoint<T>(this->right, this->bottom); }
  CTPoint<T> CenterLeft() const { return CTPoint<T>(this->left, this->top + Height() * T(0.5)); }

  // Empty only when both the width and the height are zero or negative: a
  // line of zero width and positive height is not empty.
  int IsRectEmpty() const { return this->left >= this->right && this->top >= this->bottom; }
  int IsRectNull() const {
    return this->left == T{} && this->top == T{} && this->right == T{} && this->bottom == T{};
  }
  // Left and top edges inclusive, right and bottom exclusive.
  int PtInRect(const TPOINT<T>& p) const {
    return p.x >= this->left && p.x < this->right && p.y >= this->top && p.y < this->bottom;
  }

  // All four coordinates equal (a coordinate that is not a number is unequal
  // to everything). The != operator is its negation.
  int EqualRect(const TRECT<T>* r) const { return r && *this == CTRect(*r); }
  friend bool operator==(const CTRect& a, const CTRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }

  // ---- moving and sizing -------------------------------------------------------
  CTRect& OffsetRect(T dx, T dy) {
    this->left += dx;
    this->right += dx;
    this->top += dy;
    this->bottom += dy;
    return *this;
  }
  CTRect& OffsetRect(const TSIZE<T>& s) { return OffsetRect(s.cx, s.cy); }
  CTRect& OffsetRect(const TPOINT<T>& p) { return OffsetRect(p.x, p.y); }
  CTRect& operator+=(const TSIZE<T>& s) { return OffsetRect(s.cx, s.cy); }
  CTRect& operator+=(const TPOINT<T>& p) { return OffsetRect(p.x, p.y); }
  CTRect& operator-=(const TSIZE<T>& s) { return OffsetRect(-s.cx, -s.cy); }
  CTRect& operator-=(const TPOINT<T>& p) { return OffsetRect(-p.x, -p.y); }
  CTRect operator+(const TSIZE<T>& s) const { return CTRect(*this).OffsetRect(s); }
  CTRect operator+(const TPOINT<T>& p) const { return CTRect(*this).OffsetRect(p); }
  CTRect operator-(const TSIZE<T>& s) const { return CTRect(*this) -= s; }
  CTRect operator-(const TPOINT<T>& p) const { return CTRect(*this) -= p; }

  // Moves every edge outward by its amount.
  CTRect& InflateRect(T left, T top, T right, T bottom) {
    this->left -= left;
    this->top -= top;
    this->right += right;
    this->bottom += bottom;
    return *this;
  }
  CTRect& InflateRect(T x, T y) { return InflateRect(x, y, x, y); }
  CTRect& InflateRect(const TSIZE<T>& s) { return InflateRect(s.cx, s.cy, s.cx, s.cy); }
  CTRect& InflateRect(const TRECT<T>* m) { return m ? InflateRect(m->left, m->top, m->right, m->bottom) : *this; }
  // Moves every edge inward by its amount.
  CTRect& DeflateRect(T left, T top, T right, T bottom) { return InflateRect(-left, -top, -right, -bottom); }
  CTRect& DeflateRect(T x, T y) { return DeflateRect(x, y, x, y); }
  CTRect& DeflateRect(const TSIZE<T>& s) { return DeflateRect(s.cx, s.cy, s.cx, s.cy); }
  CTRect& DeflateRect(const TRECT<T>* m) { return m ? DeflateRect(m->left, m->top, m->right, m->bottom) : *this; }
  CTRect& operator+=(const TRECT<T>* m) { return InflateRect(m); }
  CTRect& operator-=(const TRECT<T>* m) { return DeflateRect(m); }
  CTRect operator+(const TRECT<T>* m) const { return CTRect(*this).InflateRect(m); }
  CTRect operator-(const TRECT<T>* m) const { return CTRect(*this).DeflateRect(m); }

  // Keeps left and top; scales the width and the height.
  CTRect& ScaleRect(T sx, T sy) {
    const T w = Width(), h = Height();
    this->right = this->left + w * sx;
    this->bottom = this->top + h * sy;
    return *this;
  }
  [[nodiscard]] CTRect Scale(T sx, T sy) const { return CTRect(*this).ScaleRect(sx, sy); }

  void NormalizeRect() {
    if (this->left > this->right) std::swap(this->left, this->right);
    if (this->top > this->bottom) std::swap(this->top, this->bottom);
  }
  [[nodiscard]] CTRect AbsSize() const {
    CTRect r(*this);
    r.NormalizeRect();
    return r;
  }
  void SwapLeftRight() { SwapLeftRight(this); }
  static void SwapLeftRight(TRECT<T>* r) {
    if (r) std::swap(r->left, r->right);
  }
  void SwapTopBottom() { std::swap(this->top, this->bottom); }
  [[nodiscard]] CTRect FlipHorizontally() const { return CTRect(this->right, this->top, this->left, this->bottom); }
  [[nodiscard]] CTRect FlipVertically() const { return CTRect(this->left, this->bottom, this->right, this->top); }

  // ---- overlap and containment ---------------------------------------------------
  // Rectangles that touch count as intersecting.
  int Intersects(const CTRect& r) const {
    return !(r.top > this->bottom || this->top > r.bottom || r.left > this->right || this->left > r.right);
  }
  // Overlap larger than tol on both axes.
  int IntersectsImprecise(const CTRect& r, double tol) const {
    return this->bottom - r.top > tol && r.bottom - this->top > tol && this->right - r.left > tol &&
           r.right - this->left > tol;
  }
  // All four coordinates of r within this rectangle's closed ranges.
  int InRect(const CTRect& r) const {
    return this->left <= r.left && r.left <= this->right && this->left <= r.right && r.right <= this->right &&
           this->top <= r.top && r.top <= this->bottom && this->top <= r.bottom && r.bottom <= this->bottom;
  }
  // This rectangle lies within r, edges included.
  int IsInside(const CTRect& r) const { return r.InRect(*this); }

  // Whether this rectangle's width fits into r's, or exceeds it by less than tol.
  bool CanFitInsideWidth(const CTRect& r, const double& tol) const { return FitsWithin(r.Width() - Width(), tol); }
  bool CanFitInsideHeight(const CTRect& r, const double& tol) const {
    return FitsWithin(r.Height() - Height(), tol);
  }
  bool CanFitInside(const CTRect& r, const double& tol) const {
    return CanFitInsideWidth(r, tol) && CanFitInsideHeight(r, tol);
  }

  // The common part; all zero when the rectangles do not meet. Touching
  // rectangles give a rectangle of zero width or height.
  [[nodiscard]] CTRect Intersect(const CTRect& r) const {
    if (this->bottom >= r.top && this->top <= r.bottom && this->right >= r.left && this->left <= r.right)
      return CTRect(std::max(this->left, r.left), std::max(this->top, r.top), std::min(this->right, r.right),
                    std::min(this->bottom, r.bottom));
    return CTRect();
  }
  // The smallest rectangle holding both (empty rectangles included as they are).
  [[nodiscard]] CTRect Union(const CTRect& r) const {
    return CTRect(std::min(this->left, r.left), std::min(this->top, r.top), std::max(this->right, r.right),
                  std::max(this->bottom, r.bottom));
  }
  // This becomes the intersection of a and b; nonzero when it is not empty.
  int IntersectRect(const TRECT<T>* a, const TRECT<T>* b) {
    if (!a || !b) return 0;
    *this = CTRect(*a).Intersect(CTRect(*b));
    return !IsRectEmpty();
  }
  // This becomes the union of a and b; nonzero when it is empty (note the
  // sense, opposite to IntersectRect's).
  int UnionRect(const TRECT<T>* a, const TRECT<T>* b) {
    if (!a || !b) return IsRectEmpty();
    *this = CTRect(*a).Union(CTRect(*b));
    return IsRectEmpty();
  }
  CTRect& operator&=(const TRECT<T>& r) { return *this = Intersect(CTRect(r)); }
  CTRect& operator|=(const TRECT<T>& r) { return *this = Union(CTRect(r)); }
  CTRect operator&(const TRECT<T>& r) const { return Intersect(CTRect(r)); }
  CTRect operator|(const TRECT<T>& r) const { return Union(CTRect(r)); }

  // ---- alignment -------------------------------------------------------------------
  // Moves the rectangle sideways so that its reference point (own: 4 left
  // edge, else 8 right edge, else 16 centre, else left edge) lands on the
  // target point of [lo, hi] (target: 4 lo, else 8 hi, else 16 the middle;
  // none of these: no move). Top and bottom are kept.
  CTRect& HorzAlignEdgeTo(const double& lo, const double& hi, int own, int target) {
    T to;
    if (!TargetPoint(lo, hi, target, DIR_LEFT, DIR_RIGHT, to)) return *this;
    PlaceSpan(this->left, this->right, to, own, DIR_LEFT, DIR_RIGHT);
    return *this;
  }
  // The same vertically with 1 (top), 2 (bottom) and 16 (centre).
  CTRect& VertAlignEdgeTo(const double& lo, const double& hi, int own, int target) {
    T to;
    if (!TargetPoint(lo, hi, target, DIR_TOP, DIR_BOTTOM, to)) return *this;
    PlaceSpan(this->top, this->bottom, to, own, DIR_TOP, DIR_BOTTOM);
    return *this;
  }
  CTRect& HorzAlignTo(const CTRect& r, int flags) { return HorzAlignEdgeTo(r.left, r.right, flags, flags); }
  CTRect& VertAlignTo(const CTRect& r, int flags) { return VertAlignEdgeTo(r.top, r.bottom, flags, flags); }
  CTRect& AlignTo(const CTRect& r, int flags) {
    HorzAlignTo(r, flags);
    return VertAlignTo(r, flags);
  }

  // Places the rectangle beside [lo, hi]: 4 just to its left, else 8 just to
  // its right, else 16 centred on it, else nowhere.
  CTRect& HorzMoveToEdge(const double& lo, const double& hi, int dir) {
    if (dir & DIR_LEFT) return HorzAlignEdgeTo(lo, hi, DIR_RIGHT, DIR_LEFT);
    if (dir & DIR_RIGHT) return HorzAlignEdgeTo(lo, hi, DIR_LEFT, DIR_RIGHT);
    if (dir & DIR_CENTER) return HorzAlignEdgeTo(lo, hi, DIR_CENTER, DIR_CENTER);
    return *this;
  }
  // 1 just above, else 2 just below, else 16 centred, else nowhere.
  CTRect& VertMoveToEdge(const double& lo, const double& hi, int dir) {
    if (dir & DIR_TOP) return VertAlignEdgeTo(lo, hi, DIR_BOTTOM, DIR_TOP);
    if (dir & DIR_BOTTOM) return VertAlignEdgeTo(lo, hi, DIR_TOP, DIR_BOTTOM);
    if (dir & DIR_CENTER) return VertAlignEdgeTo(lo, hi, DIR_CENTER, DIR_CENTER);
    return *this;
  }
  CTRect& HorzMoveToEdge(const CTRect& r, int dir) { return HorzMoveToEdge(r.left, r.right, dir); }
  CTRect& VertMoveToEdge(const CTRect& r, int dir) { return VertMoveToEdge(r.top, r.bottom, dir); }
  CTRect& MoveTo(const CTRect& r, int dir) {
    HorzMoveToEdge(r, dir);
    return VertMoveToEdge(r, dir);
  }

  // Places the rectangle beside r (place, as MoveTo), makes the edges named by
  // align coincide with r's (left with left, centre with centre, ...), then
  // moves it by offset.
  CTRect& MoveAlignOffset(const CTRect& r, int place, int align, const CTSize<double>& offset) {
    MoveTo(r, place);
    HorzAlignEdgeTo(r.left, r.right, align, align);
    VertAlignEdgeTo(r.top, r.bottom, align, align);
    return OffsetRect(static_cast<T>(offset.cx), static_cast<T>(offset.cy));
  }

 private:
  static bool FitsWithin(T d, const double& tol) { return d > 0 || std::fabs(d) < tol; }

  static bool TargetPoint(const double& lo, const double& hi, int target, int loBit, int hiBit, T& to) {
    if (target & loBit)
      to = static_cast<T>(lo);
    else if (target & hiBit)
      to = static_cast<T>(hi);
    else if (target & DIR_CENTER)
      to = static_cast<T>(lo + (hi - lo) * 0.5);
    else
      return false;
    return true;
  }

  // Moves the span [a, b] (its extent kept) so that its reference edge lands
  // exactly on to.
  static void PlaceSpan(T& a, T& b, T to, int own, int loBit, int hiBit) {
    const T extent = b - a;
    if (own & loBit) {
      a = to;
      b = to + extent;
    } else if (own & hiBit) {
      b = to;
      a = to - extent;
    } else if (own & DIR_CENTER) {
      a = to - extent * T(0.5);
      b = a + extent;
    } else {
      a = to;
      b = to + extent;
    }
  }
};
