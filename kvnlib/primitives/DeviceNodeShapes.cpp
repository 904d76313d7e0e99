/*
 * Turns a node type and a rectangle in inches into outline commands, and holds the helpers that
 * adjust the rectangle for a pen and map types between bars and milestones. A type is matched to a
 * shape class by one of two parallel switches, and the shape's AppendPath then works out its
 * corner points and appends them in drawing order. Shapes keep no state between outlines beyond
 * the radii and angles set when they are made. Y grows downwards throughout, so top is the smaller
 * value.
 */
#include "kvnlib/primitives/DeviceNodeShapes.h"

#include <algorithm>
#include <cmath>

#include "Penrune/ConvertPix.h"
#include "Penrune/PathCommands.h"
#include "Penrune/VectorPolygon.h"
#include "Penrune/VectorQueue.h"

using Penrune::ConvertPix;
using Point = CTPoint<double>;

namespace {

// The three constants come from the same rounded pi. A 90 degree side therefore has a lean of 0,
// within floating point rounding, when its angle is taken from kHalfPi; giving only one of them
// more digits would tilt upright sides slightly.
constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.570796325;
constexpr double kDegree = 0.017453292500000002;

// The index -1 appends, so the order of the calls is the order of the outline.
void Move(std::shared_ptr<Penrune::VectorQueue>& q, double x, double y) {
  q->insert(Penrune::makeCommand<Penrune::MoveTo>(x, y), -1);
}
void Line(std::shared_ptr<Penrune::VectorQueue>& q, double x, double y) {
  q->insert(Penrune::makeCommand<Penrune::LineTo>(x, y), -1);
}
void Move(std::shared_ptr<Penrune::VectorQueue>& q, const Point& p) { Move(q, p.x, p.y); }
void Line(std::shared_ptr<Penrune::VectorQueue>& q, const Point& p) { Line(q, p.x, p.y); }
void Curve(std::shared_ptr<Penrune::VectorQueue>& q, const Point& c1, const Point& c2, const Point& end) {
  q->insert(Penrune::makeCommand<Penrune::CurveTo>(c1, c2, end), -1);
}

// Takes pixels and returns inches; the two functions after it go the other way. All use the
// horizontal resolution, also for distances that are later applied vertically.
double PixelsX(double pixels) { return ConvertPix::PixToInch(pixels, Penrune::AXIS_X); }
double WholePixelsX(double inches) { return static_cast<double>(ConvertPix::InchToPix(inches, Penrune::AXIS_X)); }
double RoundedPixelsX(double inches) {
  double pixels = 0;
  ConvertPix::InchToPix(Penrune::AXIS_X, inches, pixels);
  return std::round(pixels);
}

// The rounded corner from S (on the edge A-S) to E (on the edge E-F): both
// control points start at the corner X where the edges meet and are pulled
// half the radius along the edges that run straight.
void CornerCurve(std::shared_ptr<Penrune::VectorQueue>& q, const Point& a, const Point& s, const Point& e,
                 const Point& f, double radius) {
  Point x = s;
  // Where the two edges do not meet, S stands in for the corner.
  if (!Penrune::intersect(a, s, e, f, x)) x = s;
  const double h = radius * 0.5;
  Point c1 = x, c2 = x;
  // S lies straight below the corner, within 0.01 inch, when the side it ends is upright; the
  // first control point then moves down that side by half the radius. On a leaning side it stays
  // at the corner.
  if (std::fabs(s.x - x.x) <= 0.01) {
    c1.y = x.y + h;
    if (std::fabs(e.y - c1.y) <= 0.01) c2.x = x.x + h;
  }
  // S level with the corner means the curve leaves the top edge, as at the right corner of a
  // beveled box, so the first control point moves back to the left.
  if (std::fabs(s.y - x.y) <= 0.01) {
    c1.x = x.x - h;
    if (std::fabs(e.x - c1.x) <= 0.01) c2.y = x.y + h;
  }
  Curve(q, c1, c2, e);
}

}  // namespace

CTRect<double> ApplyPenRounding(const CTRect<double>& rect, PEN_ROUNDING_MODE mode, double w) {
  CTRect<double> r = rect;
  // A positive c moves all four sides inwards, a negative one outwards. For a pen of 3 pixels the
  // floor mode shrinks by 1 pixel, the ceiling mode by 2 and the half pixel mode by 1.5;
  // PEN_ROUND_HALF skips the conversion and uses the width in inches as given.
  const double px = WholePixelsX(w);
  double c = 0;
  switch (mode) {
    case PEN_ROUND_HALF_FLOOR: c = PixelsX(std::floor(px * 0.5)); break;
    case PEN_ROUND_HALF_CEIL: c = PixelsX(std::ceil(px * 0.5)); break;
    case PEN_ROUND_HALF: c = w * 0.5; break;
    case PEN_ROUND_GROW_CEIL: c = -PixelsX(std::ceil(px * 0.5)); break;
    case PEN_ROUND_GROW_HALF: c = -PixelsX(px * 0.5); break;
    case PEN_ROUND_HALF_PIXELS: c = PixelsX(px * 0.5); break;
    case PEN_ROUND_UP_LEFT: {
      // This mode and the next return early because they do not move the four sides evenly: here
      // the rectangle is shifted with its size unchanged, there only the right and bottom sides
      // move.
      const double m = w < 0.004 ? w : w * 0.5;
      r.left -= m, r.top -= m, r.right -= m, r.bottom -= m;
      return r;
    }
    case PEN_ROUND_INSIDE:
      r.right -= w, r.bottom -= w;
      return r;
    case PEN_ROUND_GROW: c = -w; break;
    default: return r;
  }
  r.left += c, r.top += c, r.right -= c, r.bottom -= c;
  return r;
}

int MilestoneNodeTypeFromBarNodeType(int type) {
  // Indexed by bar types 0 to 8: type 4 becomes 14, type 5 becomes 10. Types 9 to 17 pass through
  // unchanged, and the range test must come first to keep the index inside the table.
  static constexpr int kMilestone[9] = {14, 10, 10, 10, 14, 10, 10, 10, 14};
  if (type < 0 || type > 17) return NODE_DOWN_TRIANGLE;
  return type <= 8 ? kMilestone[type] : type;
}

int BarNodeTypeFromNodeType(int type) {
  // Indexed by type minus 9, so 9 becomes 18, 10 becomes 3, 11 becomes 4 and 12 to 17 become 0.
  // Types 0 to 8 are returned as they are.
  static constexpr int kBar[9] = {18, 3, 4, 0, 0, 0, 0, 0, 0};
  if (type < 0 || type > 17) return NODE_ROUNDED7;
  return type <= 8 ? type : kBar[type - 9];
}

namespace DeviceNodeShapes {

DeviceNodeShape* CreateNodeShape(NODE_TYPE type) {
  // AppendNodeShapePath repeats this mapping for shapes on the stack; a type added or changed here
  // must be changed there too, or the two give different outlines.
  switch (type) {
    case NODE_TRAIL_ARROW: return new DeviceNodeShapeTrailArrow;
    case NODE_DOUBLE_ARROW: return new DeviceNodeShapeDblArrow;
    case NODE_BOX:
    case NODE_MILESTONE_BOX: return new DeviceNodeShapeBox;
    case NODE_ROUNDED7:
    case NODE_MILESTONE_ROUNDED7: return new DeviceNodeShapeRounded7;
    case NODE_BEVEL_60_90: return new DeviceNodeShapeBB_LB60R00_RB90R00;
    case NODE_BEVEL_90_75_ROUND7: return new DeviceNodeShapeBB_LB90R07_RB75R07;
    case NODE_BEVEL_90_90_ROUND14: return new DeviceNodeShapeBB_LB90R07_RB90R07;
    case NODE_ROUNDED14: return new DeviceNodeShapeRounded14;
    case NODE_SQUARE: return new DeviceNodeShapeSquare;
    case NODE_DOWN_TRIANGLE: return new DeviceNodeShapeDownTriangle;
    case NODE_UP_TRIANGLE: return new DeviceNodeShapeUpTriangle;
    case NODE_STAR: return new DeviceNodeShapeStar;
    case NODE_DIAMOND: return new DeviceNodeShapeDiamond;
    case NODE_CIRCLE: return new DeviceNodeShapeCircle;
    case NODE_TODAY_LINE: return new DeviceNodeShapeTodayLine;
    default: return nullptr;
  }
}

namespace {

template <class Shape>
bool AppendPathOfShape(const CTRect<double>& rect, std::shared_ptr<Penrune::VectorQueue>& queue) {
  // The shape is built anew for each outline, so radii given in pixels are converted to inches at
  // that moment. The constant true lets the switch return the call directly.
  Shape shape;
  shape.AppendPath(rect, queue);
  return true;
}

}  // namespace

bool AppendNodeShapePath(NODE_TYPE type, const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  switch (type) {
    case NODE_TRAIL_ARROW: return AppendPathOfShape<DeviceNodeShapeTrailArrow>(r, q);
    case NODE_DOUBLE_ARROW: return AppendPathOfShape<DeviceNodeShapeDblArrow>(r, q);
    case NODE_BOX:
    case NODE_MILESTONE_BOX: return AppendPathOfShape<DeviceNodeShapeBox>(r, q);
    case NODE_ROUNDED7:
    case NODE_MILESTONE_ROUNDED7: return AppendPathOfShape<DeviceNodeShapeRounded7>(r, q);
    case NODE_BEVEL_60_90: return AppendPathOfShape<DeviceNodeShapeBB_LB60R00_RB90R00>(r, q);
    case NODE_BEVEL_90_75_ROUND7: return AppendPathOfShape<DeviceNodeShapeBB_LB90R07_RB75R07>(r, q);
    case NODE_BEVEL_90_90_ROUND14: return AppendPathOfShape<DeviceNodeShapeBB_LB90R07_RB90R07>(r, q);
    case NODE_ROUNDED14: return AppendPathOfShape<DeviceNodeShapeRounded14>(r, q);
    case NODE_SQUARE: return AppendPathOfShape<DeviceNodeShapeSquare>(r, q);
    case NODE_DOWN_TRIANGLE: return AppendPathOfShape<DeviceNodeShapeDownTriangle>(r, q);
    case NODE_UP_TRIANGLE: return AppendPathOfShape<DeviceNodeShapeUpTriangle>(r, q);
    case NODE_STAR: return AppendPathOfShape<DeviceNodeShapeStar>(r, q);
    case NODE_DIAMOND: return AppendPathOfShape<DeviceNodeShapeDiamond>(r, q);
    case NODE_CIRCLE: return AppendPathOfShape<DeviceNodeShapeCircle>(r, q);
    case NODE_TODAY_LINE: return AppendPathOfShape<DeviceNodeShapeTodayLine>(r, q);
    default: return false;
  }
}

void DeviceNodeShapeBox::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  // Starts at the bottom left and runs clockwise as seen on the screen.
  Move(q, r.left, r.bottom);
  Line(q, r.left, r.top);
  Line(q, r.right, r.top);
  Line(q, r.right, r.bottom);
  Line(q, r.left, r.bottom);
}

void DeviceNodeShapeTodayLine::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  Move(q, r.left, r.top);
  Line(q, r.left, r.bottom);
  Line(q, r.right, r.bottom);
  Line(q, r.right, r.top);
  Line(q, r.left, r.top);
}

// The pixel radius is fixed in inches here; a shape that is kept does not follow a later change of
// resolution.
DeviceNodeShapeRounded7::DeviceNodeShapeRounded7() : DeviceNodeShapeRounded(PixelsX(7)) {}
DeviceNodeShapeRounded14::DeviceNodeShapeRounded14() : DeviceNodeShapeRounded(PixelsX(14)) {}

void DeviceNodeShapeRounded::AppendPath(const CTRect<double>& rc, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
  // With a radius of 0.07 in a box 1 by 0.1, r is held to 0.05: the straight parts of the left and
  // right sides shrink to nothing and the ends become round. Without the limit the curves would
  // overlap.
  const double r = std::min(m_radius, std::min(R - L, B - T) * 0.5);
  // Each control point lies on an edge, halfway between the corner and the point where the curve
  // meets that edge.
  const double e = r * 0.5;
  Move(q, L + r, B);
  Curve(q, {L + e, B}, {L, B - e}, {L, B - r});
  Line(q, L, T + r);
  Curve(q, {L, T + e}, {L + e, T}, {L + r, T});
  Line(q, R - r, T);
  Curve(q, {R - e, T}, {R, T + e}, {R, T + r});
  Line(q, R, B - r);
  Curve(q, {R, B - e}, {R - e, B}, {R - r, B});
  // This line is the bottom edge and also closes the outline.
  Line(q, L + r, B);
}

void DeviceNodeShapeTrailArrow::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = r.left, T = r.top, R = r.right, B = r.bottom, H = B - T;
  // The sizes follow the height alone. For a height of 7, the shaft runs from 3 to 4 below the top
  // (a = 3), and the head is d = 4.95 high, starts k = 1.02 below the top and is m = 2.47 long. As
  // the head is half as long as it is high, its tip is a right angle.
  const double c = H * 0.5, d = std::sqrt(2 * c * c), m = d * 0.5, a = H / 7 * 3, k = (H - d) * 0.5;
  Move(q, L, T + a);
  Line(q, R - m, T + a);
  Line(q, R - m, T + k);
  Line(q, R, T + c);
  Line(q, R - m, B - k);
  Line(q, R - m, B - a);
  Line(q, L, B - a);
  Line(q, L, T + a);
}

void DeviceNodeShapeDblArrow::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = r.left, T = r.top, R = r.right, B = r.bottom, H = B - T;
  // The same measures as the trail arrow, with a head at each end. The heads need a width of 2m,
  // about 0.71 of the height, to stay clear of each other.
  const double c = H * 0.5, d = std::sqrt(2 * c * c), m = d * 0.5, a = H / 7 * 3, k = (H - d) * 0.5;
  Move(q, L + m, T + a);
  Line(q, R - m, T + a);
  Line(q, R - m, T + k);
  Line(q, R, T + c);
  Line(q, R - m, B - k);
  Line(q, R - m, B - a);
  Line(q, L + m, B - a);
  Line(q, L + m, B - k);
  Line(q, L, B - c);
  Line(q, L + m, T + k);
  Line(q, L + m, T + a);
}

void DeviceNodeShapeSquare::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  // The right side of the rectangle is not used: the height gives both dimensions, and the shape
  // sits at the left edge.
  const double L = r.left, T = r.top, H = r.bottom - r.top;
  Move(q, L, T);
  Line(q, L + H, T);
  Line(q, L + H, T + H);
  Line(q, L, T + H);
  Line(q, L, T);
}

void DeviceNodeShapeDownTriangle::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = r.left, T = r.top, H = r.bottom - r.top;
  Move(q, L, T);
  Line(q, L + H, T);
  Line(q, L + H / 2, T + H);
  Line(q, L, T);
}

void DeviceNodeShapeUpTriangle::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = r.left, B = r.bottom, H = r.bottom - r.top;
  Move(q, L, B);
  Line(q, L + H, B);
  Line(q, L + H / 2, B - H);
  Line(q, L, B);
}

void DeviceNodeShapeDiamond::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = r.left, T = r.top, b = (r.bottom - r.top) / 2;
  Move(q, L + b, T);
  Line(q, L + 2 * b, T + b);
  Line(q, L + b, T + 2 * b);
  Line(q, L, T + b);
  Line(q, L + b, T);
}

void DeviceNodeShapeCircle::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = r.left, T = r.top, b = (r.bottom - r.top) / 2;
  Move(q, L + 2 * b, T + b);
  // The step at 0 degrees repeats the starting point, and the one at 360 closes the polygon, so
  // the loop must include its upper bound.
  for (int degrees = 0; degrees <= 360; degrees += 12) {
    const double a = degrees * kDegree;
    Line(q, L + b + std::cos(a) * b, T + b + std::sin(a) * b);
  }
}

void DeviceNodeShapeStar::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = r.left, T = r.top, H = r.bottom - r.top;
  // The angle is 18 degrees in radians, half the angle of a star's tip. Each long line from tip to
  // tip has length H, and the inner corners divide it at 1/phi2 and 1/phi, about 0.382 and 0.618
  // of its length.
  const double s = std::sin(0.314159265), k = std::cos(0.314159265);
  const double phi = 1.618, phi2 = 2.6179240000000004;
  // The star is only k * H high, about 0.951 H, so y0 centres it vertically. For H = 100 the top
  // tip lies 2.4 below T, and p2 lies 50 right of the centre, on the edge of the square.
  const double cx = L + H / 2, y0 = T + (H - k * H) * 0.5;
  const double u = s * H, v = k * H;
  const Point p0{cx, y0};
  const Point p1{cx + u / phi2, y0 + v / phi2};
  const Point p2{p1.x + H / phi2, p1.y};
  const Point p3{cx + u / phi, y0 + v / phi};
  const Point p4{cx + u, y0 + v};
  // The lowest inner corner, by Pythagoras: it is H / phi from the side tip p2 and H / 2 away from
  // it horizontally. For H = 100 that is 36.3 below the side tips.
  const Point q5{cx, y0 + v / phi2 + std::sqrt((H / phi) * (H / phi) - (H / 2) * (H / 2))};
  const Point q4{cx - u, y0 + v};
  const Point q3{cx - u / phi, y0 + v / phi};
  const Point q2{cx - u / phi2 - H / phi2, y0 + v / phi2};
  const Point q1{cx - u / phi2, y0 + v / phi2};
  Move(q, p0);
  for (const Point& p : {p1, p2, p3, p4, q5, q4, q3, q2, q1, p0}) Line(q, p);
}

DeviceNodeShapeBB_LB60R00_RB90R00::DeviceNodeShapeBB_LB60R00_RB90R00() : DeviceNodeShapeBeveledBox(60, 0, 90, 0) {}
DeviceNodeShapeBB_LB90R07_RB75R07::DeviceNodeShapeBB_LB90R07_RB75R07()
    : DeviceNodeShapeBeveledBox(90, PixelsX(7), 75, PixelsX(7)) {}
// Named for its 7-pixel sibling but drawn with 14-pixel corners.
DeviceNodeShapeBB_LB90R07_RB90R07::DeviceNodeShapeBB_LB90R07_RB90R07()
    : DeviceNodeShapeBeveledBox(90, PixelsX(14), 90, PixelsX(14)) {}

void DeviceNodeShapeBeveledBox::AppendPath(const CTRect<double>& r, std::shared_ptr<Penrune::VectorQueue>& q) {
  const double L = r.left, T = r.top, R = r.right, B = r.bottom, W = R - L, H = B - T;
  // Rounding to a whole number of pixels and back keeps the radius on the pixel grid.
  const double rl = PixelsX(RoundedPixelsX(m_leftRadius));
  const double rr = PixelsX(RoundedPixelsX(m_rightRadius));
  const double al = m_leftAngle * kPi / 180, ar = m_rightAngle * kPi / 180;
  const double bl = kHalfPi - al, br = kHalfPi - ar;
  // Limits the radius by the width: W / 4 for an upright side, W / 3 for one at 60 degrees.
  const double gl = std::min(rl, W / (4 - 2 * std::sin(bl)));
  const double gr = std::min(rr, W / (4 - 2 * std::sin(br)));
  const double M = L + W / 2;
  const Point p0{L, B}, p5{R, B};
  // The corner is an arc of radius gl touching side and top: p1 is where it leaves the side, p2
  // where it reaches the top. An upright side gives p2 = L + gl and p1 = T + gl down the left
  // edge; 60 degrees without a radius puts both at L + 0.577 H. The angles must not be 0, since
  // tan and sin are divisors, and M keeps each side within its half.
  const Point p2{std::min(M, L + (H - gl) / std::tan(al) + gl / std::sin(al)), T};
  const Point p1{std::min(M, p2.x - std::cos(bl) * gl), T + gl - std::sin(bl) * gl};
  const Point p3{std::max(M, R - ((H - gr) / std::tan(ar) + gr / std::sin(ar))), T};
  // An upright right side takes R itself, so it stays on the edge even when p3 has been held at
  // the middle.
  const Point p4{std::max(M, m_rightAngle == 90 ? R : p3.x + std::cos(br) * gr), T + gr - std::sin(br) * gr};
  Move(q, p0);
  Line(q, p1);
  // There is a flat top only while p2 is left of p3. When both sides are held at the middle, or
  // the width is 0, the corners are left out and straight lines along the top join the sides.
  if (p3.x > p2.x) {
    if (gl > 0) CornerCurve(q, p0, p1, p2, p3, gl);
    Line(q, p3);
    if (gr > 0) CornerCurve(q, p2, p3, p4, p5, gr);
  } else {
    Line(q, p1.x, T);
    Line(q, p4.x, T);
  }
  Line(q, p5);
  Line(q, p0);
}

}  // namespace DeviceNodeShapes
