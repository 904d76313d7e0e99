/*
 * Keeps an area of the plane as a recipe: a start that is everything or nothing, and a list of
 * shapes combined into it in order. The Combine overloads turn an operand into a step, settle
 * infinite and empty operands early, and leave the rest to combineStep. Queries walk the steps to
 * test a point, bound the area, clip a cairo context or paint an alpha mask, recursing where an
 * operand is itself a region. Copied regions share one description, so a change builds a new one
 * and swaps it in; only the cached mask is written in place.
 */
#include "platform/gdiplus/Region.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvn::gdi {

// One operand and how it joins what the earlier steps left. The kind decides which of rect, path
// and region is read; the other two keep their defaults.
struct Region::Step {
  enum Kind { kRect, kPath, kRegion };
  CombineMode mode = CombineMode::Intersect;
  Kind kind = kRect;
  RectF rect;
  std::shared_ptr<const GraphicsPath> path;
  std::shared_ptr<const Data> region;
  Matrix m;  // the operand's coordinates to the region's
};

struct Region::Data {
  // The area before the first step: the whole plane, or nothing.
  bool infiniteBase = true;
  bool knownEmpty = false;
  std::vector<Step> steps;

  // The last mask drawn, with what it was drawn for.
  mutable cairo_surface_t* mask = nullptr;
  // The key of the cached mask: it is reused only when all five values match the request.
  mutable int maskX = 0, maskY = 0, maskWidth = 0, maskHeight = 0;
  mutable Matrix maskOuter;

  Data() = default;
  // The mask stays behind: the copy is about to get other steps or matrices, and two owners would
  // destroy the same surface twice.
  Data(const Data& o) : infiniteBase(o.infiniteBase), knownEmpty(o.knownEmpty), steps(o.steps) {}
  Data& operator=(const Data&) = delete;
  ~Data() {
    if (mask) cairo_surface_destroy(mask);
  }
};

namespace {

void setMatrix(cairo_t* cr, const Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
  cairo_set_matrix(cr, &cm);
}

}  // namespace

namespace {

// A single step of another mode, at any depth, makes the region need a mask, because a cairo clip
// can only shrink.
bool isSimple(const Region::Data& d) {
  if (!d.infiniteBase) return false;
  for (const auto& s : d.steps) {
    if (s.mode != CombineMode::Intersect) return false;
    if (s.kind == Region::Step::kRegion && !isSimple(*s.region)) return false;
  }
  return true;
}

bool stepContains(const Region::Step& s, double x, double y);

// Folds the steps in order over one truth value. With an infinite start, A intersected and B
// excluded, a point in both goes true, true, false.
bool dataContains(const Region::Data& d, double x, double y) {
  bool in = d.infiniteBase;
  for (const auto& s : d.steps) {
    const bool o = stepContains(s, x, y);
    switch (s.mode) {
      case CombineMode::Intersect: in = in && o; break;
      case CombineMode::Union: in = in || o; break;
      case CombineMode::Xor: in = in != o; break;
      case CombineMode::Exclude: in = in && !o; break;
      case CombineMode::Complement: in = o && !in; break;
      case CombineMode::Replace: in = o; break;
    }
  }
  return in;
}

bool stepContains(const Region::Step& s, double x, double y) {
  Matrix inv = s.m;
  // An operand flattened by its matrix holds no point, so a Union or Exclude with it changes
  // nothing.
  if (!inv.Invert()) return false;
  inv.Apply(x, y);
  switch (s.kind) {
    case Region::Step::kRect:
      // Left and top edges belong to the rectangle, right and bottom do not: X 10 and Width 5 hold
      // 10 but not 15, so adjoining rectangles never share a point.
      return x >= s.rect.X && x < s.rect.GetRight() && y >= s.rect.Y && y < s.rect.GetBottom();
    case Region::Step::kRegion:
      return dataContains(*s.region, x, y);
    case Region::Step::kPath: {
      // One per thread: regions are tested on every painting thread.
      thread_local cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
      // The point is already in the path's coordinates, so the context keeps its identity matrix.
      // cairo_in_fill ignores the surface's size, which is why one pixel is enough.
      cairo_t* cr = cairo_create(scratch);
      s.path->AppendTo(cr);
      cairo_set_fill_rule(cr, s.path->GetFillMode() == FillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                                        : CAIRO_FILL_RULE_EVEN_ODD);
      const bool in = cairo_in_fill(cr, x, y);
      cairo_destroy(cr);
      return in;
    }
  }
  return false;
}

// Bounds of a step's operand in region coordinates (false when unbounded).
bool dataBounds(const Region::Data& d, RectF* out);

bool stepBounds(const Region::Step& s, RectF* out) {
  RectF r;
  switch (s.kind) {
    case Region::Step::kRect: r = s.rect; break;
    case Region::Step::kPath: r = s.path->GetBounds(); break;
    case Region::Step::kRegion:
      if (!dataBounds(*s.region, &r)) return false;
      break;
  }
  // All four corners are mapped, since a matrix may turn or mirror the rectangle: with xx = -1, X
  // from 0 to 10 becomes -10 to 0 and the old right edge supplies the new left.
  double xs[4] = {r.X, r.GetRight(), r.X, r.GetRight()}, ys[4] = {r.Y, r.Y, r.GetBottom(), r.GetBottom()};
  double l = 1e300, t = 1e300, rr = -1e300, b = -1e300;
  for (int i = 0; i < 4; ++i) {
    s.m.Apply(xs[i], ys[i]);
    l = std::min(l, xs[i]), rr = std::max(rr, xs[i]);
    t = std::min(t, ys[i]), b = std::max(b, ys[i]);
  }
  *out = RectF(float(l), float(t), float(rr - l), float(b - t));
  return true;
}

RectF unite(const RectF& a, const RectF& b) {
  // An a with neither width nor height adds nothing, else its position would stretch the result. A
  // flat one, such as the bounds of a horizontal line, still counts.
  if (a.Width <= 0 && a.Height <= 0) return b;
  const float l = std::min(a.X, b.X), t = std::min(a.Y, b.Y);
  return RectF(l, t, std::max(a.GetRight(), b.GetRight()) - l, std::max(a.GetBottom(), b.GetBottom()) - t);
}

RectF intersectRect(const RectF& a, const RectF& b) {
  const float l = std::max(a.X, b.X), t = std::max(a.Y, b.Y);
  const float r = std::min(a.GetRight(), b.GetRight()), bt = std::min(a.GetBottom(), b.GetBottom());
  if (r <= l || bt <= t) return RectF();
  return RectF(l, t, r - l, bt - t);
}

// Follows the steps with rectangles alone, so the result may be larger than the region but not
// smaller. When the region is unbounded, out is left untouched.
bool dataBounds(const Region::Data& d, RectF* out) {
  bool bounded = !d.infiniteBase;
  RectF cur;
  for (const auto& s : d.steps) {
    RectF sb;
    const bool sBounded = stepBounds(s, &sb);
    switch (s.mode) {
      case CombineMode::Intersect:
        // Intersecting with a bounded operand bounds even an infinite area; an unbounded operand
        // leaves the bounds as they were.
        if (sBounded) cur = bounded ? intersectRect(cur, sb) : sb, bounded = true;
        break;
      case CombineMode::Union:
      case CombineMode::Xor:
        if (!sBounded) bounded = false;
        else if (bounded) cur = unite(cur, sb);
        break;
      // Taking away cannot enlarge the area, so the old bounds still hold it.
      case CombineMode::Exclude: break;
      case CombineMode::Complement:
      case CombineMode::Replace:
        // What is left of the operand lies within the operand, whatever the area was before.
        bounded = sBounded, cur = sb;
        break;
    }
  }
  if (bounded && out) *out = cur;
  return bounded;
}

// The shape of a rectangle or path step as cr's path, under the matrix,
// with the step's fill rule.
void stepShape(cairo_t* cr, const Region::Step& s, const Matrix& m) {
  setMatrix(cr, m);
  // Drops any path left on the context, which would otherwise be filled or clipped along with this
  // shape.
  cairo_new_path(cr);
  if (s.kind == Region::Step::kRect) {
    cairo_rectangle(cr, s.rect.X, s.rect.Y, s.rect.Width, s.rect.Height);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  } else {
    s.path->AppendTo(cr);
    cairo_set_fill_rule(cr, s.path->GetFillMode() == FillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                                      : CAIRO_FILL_RULE_EVEN_ODD);
  }
}

// Looks at no modes: each step narrows the clip, which is right only for a simple region.
void clipData(cairo_t* cr, const Region::Data& d, const Matrix& outer) {
  for (const auto& s : d.steps) {
    // The step's own matrix applies first, then outer: with a shift by 10 and an outer scale of 2,
    // x = 5 lands on 30.
    const Matrix m = s.m.Then(outer);
    if (s.kind == Region::Step::kRegion) {
      clipData(cr, *s.region, m);
      continue;
    }
    stepShape(cr, s, m);
    cairo_clip(cr);
  }
}

// The operand is the source and the mask so far the destination. IN and OUT also clear the mask
// outside the operand's shape, as Intersect and Complement need. SOURCE would not, but combineStep
// records a Replace as an Intersect on a fresh start.
cairo_operator_t operatorOf(CombineMode mode) {
  switch (mode) {
    case CombineMode::Intersect: return CAIRO_OPERATOR_IN;
    case CombineMode::Union: return CAIRO_OPERATOR_OVER;
    case CombineMode::Xor: return CAIRO_OPERATOR_XOR;
    case CombineMode::Exclude: return CAIRO_OPERATOR_DEST_OUT;
    case CombineMode::Complement: return CAIRO_OPERATOR_OUT;
    case CombineMode::Replace: return CAIRO_OPERATOR_SOURCE;
  }
  return CAIRO_OPERATOR_OVER;
}

// Draws the region into the alpha surface of cr (255 inside, 0 outside).
void renderData(cairo_t* cr, const Region::Data& d, const Matrix& outer) {
  cairo_identity_matrix(cr);
  // SOURCE overwrites the surface, so an alpha of 0 really clears it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, d.infiniteBase ? 1 : 0);
  cairo_paint(cr);
  for (const auto& s : d.steps) {
    const Matrix m = s.m.Then(outer);
    if (s.kind == Region::Step::kRegion) {
      // The nested region is finished on a surface of its own before it is combined; drawn
      // straight onto the mask, its first paint would wipe out the earlier steps.
      cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
      renderData(cr, *s.region, m);
      cairo_pop_group_to_source(cr);
      cairo_identity_matrix(cr);
      cairo_set_operator(cr, operatorOf(s.mode));
      cairo_paint(cr);
      continue;
    }
    stepShape(cr, s, m);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_operator(cr, operatorOf(s.mode));
    cairo_fill(cr);
  }
}

}  // namespace

Region::Region() : d_(std::make_shared<Data>()) {}

// Ends up as the infinite start intersected with one shape, so the region is simple and clips
// without a mask.
Region::Region(const RectF& rect) : Region() { Combine(rect, CombineMode::Replace); }

Region::Region(const GraphicsPath& path) : Region() { Combine(path, CombineMode::Replace); }

Region Region::Empty() {
  Region r;
  r.MakeEmpty();
  return r;
}

void Region::MakeInfinite() { d_ = std::make_shared<Data>(); }

void Region::MakeEmpty() {
  auto d = std::make_shared<Data>();
  d->infiniteBase = false;
  d->knownEmpty = true;
  d_ = std::move(d);
}

// Every recorded step passes through here except those Combine splices in from a simple region.
// Only rectangles are checked for emptiness; a path that encloses nothing is recorded like any
// other.
void Region::combineStep(Step step) {
  const bool operandEmpty = step.kind == Step::kRect && (step.rect.Width <= 0 || step.rect.Height <= 0);
  if (step.mode == CombineMode::Replace) {
    // Just the operand: the infinite start intersected with it.
    if (operandEmpty) return MakeEmpty();
    auto d = std::make_shared<Data>();
    step.mode = CombineMode::Intersect;
    d->steps.push_back(std::move(step));
    d_ = std::move(d);
    return;
  }
  if (operandEmpty) {
    // Nothing to add or take away; an intersection with nothing is empty.
    if (step.mode == CombineMode::Intersect || step.mode == CombineMode::Complement) MakeEmpty();
    return;
  }
  if (IsEmpty()) {
    if (step.mode == CombineMode::Intersect || step.mode == CombineMode::Exclude) return;
    // Nothing combined with the operand is the operand.
    step.mode = CombineMode::Replace;
    // Recurses once at most, since the Replace branch always returns.
    return combineStep(std::move(step));
  }
  // Works on a copy, because other regions, or steps that hold this one as operand, may share the
  // old description.
  auto d = std::make_shared<Data>(*d_);
  d->steps.push_back(std::move(step));
  d_ = std::move(d);
}

void Region::Combine(const RectF& rect, CombineMode mode) {
  Step s;
  s.mode = mode;
  s.kind = Step::kRect;
  s.rect = rect;
  combineStep(std::move(s));
}

void Region::Combine(const GraphicsPath& path, CombineMode mode) {
  Step s;
  s.mode = mode;
  s.kind = Step::kPath;
  // Copies the path, so later edits to the caller's object do not reach the region.
  s.path = std::make_shared<const GraphicsPath>(path);
  combineStep(std::move(s));
}

void Region::Combine(const Region& other, CombineMode mode) {
  if (other.IsInfinite()) {
    switch (mode) {
      case CombineMode::Intersect: return;
      case CombineMode::Union:
      case CombineMode::Replace: MakeInfinite(); return;
      default: break;
    }
  }
  // Must be settled here, as combineStep recognises only empty rectangles. The default covers
  // Intersect, Complement and Replace, which all leave nothing.
  if (other.IsEmpty()) {
    switch (mode) {
      case CombineMode::Union:
      case CombineMode::Xor:
      case CombineMode::Exclude: return;
      default: MakeEmpty(); return;
    }
  }
  if (mode == CombineMode::Intersect && other.IsSimple() && !IsEmpty()) {
    // Intersections of intersections: take the other's steps as they are.
    auto d = std::make_shared<Data>(*d_);
    d->steps.insert(d->steps.end(), other.d_->steps.begin(), other.d_->steps.end());
    d_ = std::move(d);
    return;
  }
  Step s;
  s.mode = mode;
  s.kind = Step::kRegion;
  // Sharing is enough: a later change to the other region gives it a new description and leaves
  // this one as it was.
  s.region = other.d_;
  combineStep(std::move(s));
}

void Region::Transform(const Matrix& m) {
  if (m.IsIdentity() || d_->steps.empty()) return;
  auto d = std::make_shared<Data>(*d_);
  // The operands stay as they are and m is applied after each step's matrix. The copied
  // description starts without a mask, so none drawn for the old place is reused.
  for (auto& s : d->steps) s.m = s.m.Then(m);
  d_ = std::move(d);
}

bool Region::IsInfinite() const { return d_->infiniteBase && d_->steps.empty(); }

bool Region::IsEmpty() const { return d_->knownEmpty || (!d_->infiniteBase && d_->steps.empty()); }

bool Region::IsSimple() const { return isSimple(*d_); }

bool Region::IsRectangular() const {
  if (!IsSimple()) return false;
  for (const auto& s : d_->steps) {
    if (s.kind != Step::kRect) return false;
    // A quarter turn fails this test too, although its result is still upright. An infinite region
    // has no steps and passes.
    if (s.m.xy != 0 || s.m.yx != 0) return false;
  }
  return true;
}

bool Region::IsVisible(PointF p) const { return dataContains(*d_, p.X, p.Y); }

bool Region::GetBounds(RectF* out) const {
  if (IsEmpty()) {
    if (out) *out = RectF();
    return true;
  }
  return dataBounds(*d_, out);
}

// Leaves cr with the matrix and fill rule of the last step, so callers that need their own must
// save or set them again.
void Region::ClipTo(cairo_t* cr, const Matrix& outer) const {
  if (IsEmpty()) {
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    // Clipping to a rectangle without area shuts out all drawing; with no steps to apply, clipData
    // would leave the clip wide open.
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    return;
  }
  clipData(cr, *d_, outer);
  cairo_new_path(cr);
}

// The caller borrows the surface. A call for another area or mapping, on this region or on a copy
// sharing its description, destroys it.
cairo_surface_t* Region::Mask(int x, int y, int width, int height, const Matrix& outer) const {
  const Data& d = *d_;
  if (d.mask && d.maskX == x && d.maskY == y && d.maskWidth == width && d.maskHeight == height &&
      d.maskOuter == outer)
    return d.mask;
  // Cleared before the new surface is tried, so a failure leaves no dangling pointer in the cache.
  if (d.mask) cairo_surface_destroy(d.mask), d.mask = nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(width, 1), std::max(height, 1));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t* cr = cairo_create(s);
  // Shifts device pixel x, y to the mask's corner: with x = 100, device column 130 is drawn in
  // column 30.
  renderData(cr, d, outer.Then(Matrix::Translation(-x, -y)));
  cairo_destroy(cr);
  d.mask = s, d.maskX = x, d.maskY = y, d.maskWidth = width, d.maskHeight = height, d.maskOuter = outer;
  return s;
}

}  // namespace kvn::gdi
