#include "kvnlib/objects/CConnector.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/axis/OrientedRectAccessors.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/ConnectorMarkTurn.h"

namespace {

constexpr double kHalfPi = 1.570796325;
constexpr double kDefaultRadius = 16.0 / 72.0;
constexpr std::uint32_t kNullPen = CPenStyle::NULL_PEN;

// Arrow directions (edge bits).
constexpr int kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

template <class Command, class... Args>
void Add(Penrune::VectorQueue& queue, Args&&... args) {
  queue.insert(Penrune::makeCommand<Command>(std::forward<Args>(args)...), -1);
}

bool Usable(const CPenStyle* pen) { return pen != nullptr && pen->Style() != kNullPen; }

thread_local bool connectorPlainMarkTurn = false;

// The points' lists of segments let go (a build replacing them, a hand-over
// leaving the builder without them), for the next builds to write their
// points into: a chart builds every flag's connector more than once, and
// each build would otherwise make a list for each of its segments. A few
// at most are kept per thread.
constexpr std::size_t kSpareConnectorSegmentsKept = 32;
thread_local std::vector<CConnector::Segment> spareConnectorSegments;

// Empties segments, keeping their lists for reuse while there is room.
void LetConnectorSegmentsGo(std::vector<CConnector::Segment>& segments) {
  std::vector<CConnector::Segment>& spare = spareConnectorSegments;
  for (CConnector::Segment& s : segments) {
    if (spare.size() >= kSpareConnectorSegmentsKept) break;
    if (s.capacity() >= 2) spare.push_back(std::move(s));
  }
  segments.clear();
}

// A segment from p to q, in a list let go before when there is one.
CConnector::Segment NewConnectorSegment(const CTPoint<double>& p, const CTPoint<double>& q) {
  std::vector<CConnector::Segment>& spare = spareConnectorSegments;
  if (spare.empty()) return CConnector::Segment{p, q};
  CConnector::Segment s = std::move(spare.back());
  spare.pop_back();
  s.assign({p, q});
  return s;
}

}  // namespace

ConnectorPlainMarkTurn::ConnectorPlainMarkTurn() : m_previous(connectorPlainMarkTurn) { connectorPlainMarkTurn = true; }

ConnectorPlainMarkTurn::~ConnectorPlainMarkTurn() { connectorPlainMarkTurn = m_previous; }

CConnector::CConnector(double radius)
    : CChartObject(KvnTypes::KVN_CONNECTOR), m_arcRadius(radius > 0 ? radius : kDefaultRadius) {}

CConnector::CConnector(const CConnector& other)
    : CConnectorProperties(other), CChartObject(KvnTypes::KVN_CONNECTOR), m_arcRadius(other.m_arcRadius) {
  CopyGeometry(other);
}

CConnector& CConnector::operator=(const CConnector& other) {
  if (this == &other) return *this;
  CConnectorProperties::operator=(other);
  m_arcRadius = other.m_arcRadius;
  CopyGeometry(other);
  return *this;
}

CConnector& CConnector::operator=(const CConnectorProperties& properties) {
  CConnectorProperties::operator=(properties);
  return *this;
}

void CConnector::TakeBuilt(CConnector& built) {
  if (this == &built) return;
  CConnectorProperties::operator=(built);
  m_arcRadius = built.m_arcRadius;
  // Each segment's points trade places, and the list of segments of each
  // side keeps its own room, so that neither a first hand-over nor the
  // next build makes the list anew; the points' lists the builder gets in
  // the trade serve the next builds.
  m_segments.resize(built.m_segments.size());
  for (std::size_t i = 0; i < m_segments.size(); ++i) m_segments[i].swap(built.m_segments[i]);
  LetConnectorSegmentsGo(built.m_segments);
  CopyPlacement(built);
}

void CConnector::CopyGeometry(const CConnector& other) {
  m_segments = other.m_segments;
  CopyPlacement(other);
}

void CConnector::CopyPlacement(const CConnector& other) {
  m_bounds = other.m_bounds;
  m_firstMark = other.m_firstMark;
  m_secondMark = other.m_secondMark;
  m_junction = other.m_junction;
  m_beforeAxis = other.m_beforeAxis;
  m_vertical = other.m_vertical;
  m_clippedStart = other.m_clippedStart;
  m_clippedEnd = other.m_clippedEnd;
  m_showRange = other.m_showRange;
}

void CConnector::Clear() {
  m_segments.clear();
  CConnectorProperties::Clear();
  m_bounds = CTRect<double>();
  m_firstMark.reset();
  m_secondMark.reset();
  m_junction.reset();
  m_beforeAxis = m_vertical = m_clippedStart = m_clippedEnd = false;
  m_showRange = true;
}

// ---------------------------------------------------------------- look

std::uint32_t CConnector::GetOuterGdiPenStyle() const {
  const CPenStyle* outer = GetOuterPenStyle();
  return outer ? outer->Style() : kNullPen;
}

std::uint32_t CConnector::GetInnerGdiPenStyle() const {
  const CPenStyle* inner = GetInnerPenStyle();
  return inner && inner->StoredWidth() != 0 ? inner->Style() : kNullPen;
}

double CConnector::GetInnerPenWidth() const {
  const CPenStyle* inner = GetInnerPenStyle();
  return Usable(inner) ? inner->StoredWidth() : 0.0;
}

double CConnector::GetOuterPenWidth() const {
  const CPenStyle* outer = GetOuterPenStyle();
  return Usable(outer) ? 2 * outer->StoredWidth() + GetInnerPenWidth() : 0.0;
}

namespace {
std::uint32_t OpaqueArgb(const unsigned long* colorref) {
  if (colorref == nullptr) return 0xFFFFFFFFu;
  const std::uint32_t c = static_cast<std::uint32_t>(*colorref);
  const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
// Back to the 0x00BBGGRR form the colour commands take.
unsigned long ArgbToColorref(std::uint32_t argb) {
  const std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r | (g << 8) | (b << 16);
}

// The paint commands of one pen. Every line and mark of a connector ends
// with them, and so do the connectors of most flags: those that nothing
// ever changes in a drawing (style, colour, fill, stroke, clear) are made
// once per pen and shared instead of made again for each line and mark of
// 100,000 flags. The width is made for each use: scaling a drawing in
// place scales its widths, and a command must not sit twice in a drawing
// that is moved or scaled. The last pens' commands stay made, from the
// general heap so that they hold no slab of a drawing's.
struct ConnectorPaint {
  std::uint32_t colour = 0, style = 0;
  Penrune::VectorCommandPtr setStyle, setColour, fill, stroke, clear;

  void Add(Penrune::VectorQueue& queue, double width, bool filled) const {
    queue.insert(Penrune::makeCommand<Penrune::SetLineWidth>(width), -1);
    queue.insert(setStyle, -1);
    queue.insert(setColour, -1);
    if (filled) queue.insert(fill, -1);
    queue.insert(stroke, -1);
    queue.insert(clear, -1);
  }
};

const ConnectorPaint& PaintOf(std::uint32_t colour, std::uint32_t style) {
  // A connector draws with two pens (outer and inner): a few are kept.
  thread_local ConnectorPaint kept[4];
  thread_local std::size_t next = 0;
  for (const ConnectorPaint& p : kept)
    if (p.setStyle && p.colour == colour && p.style == style) return p;
  ConnectorPaint& p = kept[next];
  next = (next + 1) % std::size(kept);
  p.colour = colour, p.style = style;
  p.setStyle = std::make_shared<Penrune::SetLineStyle>(static_cast<double>(style));
  p.setColour = std::make_shared<Penrune::SetRGB>(ArgbToColorref(colour));
  p.fill = std::make_shared<Penrune::Fill>();
  p.stroke = std::make_shared<Penrune::Stroke>();
  p.clear = std::make_shared<Penrune::ClearPath>();
  return p;
}
}  // namespace

std::uint32_t CConnector::GetOuterGdiPenColor() const { return OpaqueArgb(GetOuterPenColor()); }
std::uint32_t CConnector::GetInnerGdiPenColor() const { return OpaqueArgb(GetInnerPenColor()); }

bool CConnector::isRoundedCorners() const {
  const CConnectorShape* shape = GetShape();
  return shape != nullptr && !shape->IsSquareCorners();
}

double CConnector::arcRadius() const {
  if (m_firstMark && m_secondMark) return std::min(m_arcRadius, std::fabs(m_firstMark->x - m_secondMark->x) / 4);
  return m_arcRadius;
}

double CConnector::GetMiterLength(const CConnectorShape& shape, const CPenStyle& pen) {
  const double width = shape.GetSize().cx, length = shape.GetSize().cy;
  // A mark without width (or with a size that is not a number) has no
  // barbs to miter: the ratio below would divide by zero.
  if (!(width > 0) || !std::isfinite(width) || !std::isfinite(length)) return 0.0;
  const double miter = pen.StoredWidth() / std::sin(kHalfPi - std::atan(length / (width * 0.5)));
  return std::isfinite(miter) ? miter : 0.0;
}

double CConnector::GetPrimaryVerticalLinePosition() const {
  if (!m_firstMark) return 0;
  if (!m_secondMark) return m_firstMark->x;
  return (m_firstMark->x + m_secondMark->x) / 2;
}

// ---------------------------------------------------------------- building

void CConnector::Build(const CTPoint<double>& start, const CTPoint<double>& rangeStart,
                       const CTPoint<double>& rangeEnd, double alongMin, double alongMax, bool vertical, double gap,
                       bool keepGap) {
  const OrientedRectAccessors e(vertical);
  LetConnectorSegmentsGo(m_segments);
  m_junction.reset();
  const CConnectorShape* shape = GetShape();
  const CPenStyle* outer = GetOuterPenStyle();
  const CPenStyle* inner = GetInnerPenStyle();
  if (shape == nullptr || (outer == nullptr && inner == nullptr)) {
    AsRect(m_bounds);
    return;
  }

  CTPoint<double> E = start, A = rangeStart, B = rangeEnd;
  m_clippedStart = m_clippedEnd = false;
  auto clip = [&](CTPoint<double>& p) {
    if (e.along(p) - alongMax > kClipTolerance) {
      e.setAlong(p, alongMax);
      m_clippedEnd = true;
    } else if (alongMin - e.along(p) > kClipTolerance) {
      e.setAlong(p, alongMin);
      m_clippedStart = true;
    }
  };
  clip(A);
  clip(B);

  // A barbed mark's pen miter reaches past its tip: pull the tips back.
  double g = 0;
  if (shape->GetOffset() != 0) {
    if (Usable(outer) && outer->StoredWidth() > 0) g = GetMiterLength(*shape, *outer);
    else if (Usable(inner) && inner->StoredWidth() > 0) g = GetMiterLength(*shape, *inner);
  }
  if (m_beforeAxis) g = -g;
  e.moveAcross(A, g);
  e.moveAcross(B, g);

  if (keepGap) {
    if (m_beforeAxis && e.across(start) > e.across(rangeStart) - gap) e.setAcross(E, e.across(A) - gap);
    else if (!m_beforeAxis && e.across(start) < e.across(rangeStart) + gap) e.setAcross(E, e.across(A) + gap);
  }

  auto add = [&](const CTPoint<double>& p, const CTPoint<double>& q) {
    m_segments.push_back(NewConnectorSegment(p, q));
  };
  if (E.x != start.x || E.y != start.y) add(start, E);
  const double mid = e.along(A) + (e.along(B) - e.along(A)) * 0.5;
  const CTPoint<double> R = e.point(mid, e.across(E));
  add(E, R);

  const bool narrow = std::fabs(e.along(B) - e.along(A)) <= shape->GetSize().cx;
  if (narrow && (m_clippedStart || m_clippedEnd)) {
    // The date lies off the axis: a run toward it ending in a mark that
    // points along the axis.
    m_firstMark = R;
    m_secondMark.reset();
    AsRect(m_bounds);
    return;
  }

  const double L = shape->GetSize().cy, O = shape->GetOffset();
  const double I = m_beforeAxis ? e.across(E) + 0.9 * (e.across(A) - e.across(E) - 2 * (L + O))
                                : e.across(E) - 0.9 * (e.across(E) - e.across(A) - 2 * (L + O));
  const CTPoint<double> N = e.point(mid, I);
  add(R, N);

  if (narrow) {
    const CTPoint<double> T = e.point(mid, e.across(A));
    add(N, T);
    m_firstMark = T;
    m_secondMark.reset();
  } else {
    const CTPoint<double> U = e.point(e.along(B), I);
    add(N, U);
    if (m_clippedEnd) {
      m_firstMark = U;
    } else {
      const CTPoint<double> b = e.point(e.along(B), e.across(B));
      add(U, b);
      m_firstMark = b;
    }
    m_junction = N;
    const CTPoint<double> V = e.point(e.along(A), I);
    add(N, V);
    if (m_clippedStart) {
      m_secondMark = V;
    } else {
      const CTPoint<double> a = e.point(e.along(A), e.across(A));
      add(V, a);
      m_secondMark = a;
    }
  }
  AsRect(m_bounds);
}

void CConnector::PrepareForAxis(const CDeviceAxis& axis, const CGFlagEvent& event) {
  const OrientedRectAccessors e(axis.IsVertical());
  m_beforeAxis = e.nearEdge(event.GetBoundingRect()) < e.nearEdge(axis.bounds());
  m_vertical = axis.IsVertical();
}

void CConnector::Build(const CDeviceAxis& axis, const CGFlagEvent& event, bool intoAxis) {
  PrepareForAxis(axis, event);
  if (event.GetEvent() == nullptr) {  // a detached flag has no dates to stand on
    m_segments.clear();
    m_firstMark.reset();
    m_secondMark.reset();
    m_junction.reset();
    AsRect(m_bounds);
    return;
  }
  const OrientedRectAccessors e(m_vertical);
  const CTRect<double> axisRect = axis.bounds();
  const CTPoint<double> S = event.Body().GetBoundingRect().CenterPoint();

  tagBIGDATETIME d1, d2;
  event.GetDateRange(d1, d2);
  const bool pointEvent = d1 == d2;
  d1 = d1.GetEarliest();
  if (!pointEvent) d2 = d2.GetLatest();

  CTPoint<double> A, B;
  e.setAlong(A, axis.GetPosFromDate(d1));
  e.setAlong(B, pointEvent || !m_showRange ? e.along(A) : axis.GetPosFromDate(d2));

  const double inner = GetInnerPenStyle() ? GetInnerPenStyle()->StoredWidth() : 0.0;
  const double outer = Usable(GetOuterPenStyle()) ? GetOuterPenStyle()->StoredWidth() : 0.0;
  const double m = intoAxis ? -4 * inner : 2 * (inner + outer);
  const double level = m_beforeAxis ? e.nearEdge(axisRect) - m : e.farEdge(axisRect) + m;
  e.setAcross(A, level);
  e.setAcross(B, level);
  Build(S, A, B, e.start(axisRect), e.end(axisRect), m_vertical, 0.5, true);
}

void CConnector::BuildNonDate(const CDeviceAxis& axis, const CGFlagEvent& event) {
  PrepareForAxis(axis, event);
  const OrientedRectAccessors e(m_vertical);
  const CTRect<double> axisRect = axis.bounds();
  CTRect<double> H = event.Head().GetBoundingRect();
  const CFlagEventShape* shape = event.GetShape();
  if (shape != nullptr && shape->IsBodyInHead()) H.bottom = event.Body().GetBoundingRect().top;
  const CTPoint<double> S = H.CenterPoint();

  const double w = GetInnerPenStyle() ? GetInnerPenStyle()->StoredWidth() : 0.0;
  CTPoint<double> A;
  e.setAlong(A, e.along(S));
  e.setAcross(A, m_beforeAxis ? e.nearEdge(axisRect) + 4 * w : e.farEdge(axisRect) - 4 * w);
  Build(S, A, A, e.start(axisRect), e.end(axisRect), m_vertical, 0.5, true);
}

void CConnector::Offset(const double& dx, const double& dy) {
  for (Segment& s : m_segments)
    for (CTPoint<double>& p : s) p.Offset(dx, dy);
  for (std::optional<CTPoint<double>>* p : {&m_firstMark, &m_secondMark, &m_junction})
    if (*p) (*p)->Offset(dx, dy);
  m_bounds.OffsetRect(dx, dy);
}

void CConnector::AsRect(CTRect<double>& r) const {
  bool any = false;
  for (const Segment& s : m_segments)
    for (const CTPoint<double>& p : s) {
      if (!any) {
        r.SetRect(p.x, p.y, p.x, p.y);
        any = true;
      } else {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
      }
    }
  if (!any) {
    r.SetRect(0, 0, 0, 0);
    return;
  }
  if (Usable(GetOuterPenStyle())) {
    const double w = GetOuterPenStyle()->StoredWidth();
    r.SetRect(r.left - w, r.top - w, r.right + w, r.bottom + w);
  }
  if (const CPenStyle* inner = GetInnerPenStyle()) {
    const double w = inner->StoredWidth();
    r.SetRect(r.left - w, r.top - w, r.right + w, r.bottom + w);
  }
}

// ---------------------------------------------------------------- drawing

std::shared_ptr<Penrune::VectorQueue> CConnector::asVector() {
  auto queue = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  AppendDrawing(*queue);
  return queue;
}

void CConnector::AppendDrawing(Penrune::VectorQueue& queue) const {
  const double outerWidth = GetOuterPenWidth(), innerWidth = GetInnerPenWidth();
  const std::uint32_t outerStyle = GetOuterGdiPenStyle(), innerStyle = GetInnerGdiPenStyle();
  // Each line drawn adds a queue per polyline and one per mark: a queue of
  // the connector's own gets its list once at that size (at most), not
  // grown one queue at a time.
  const int perLine = PolylineCount() + (GetShape() != nullptr ? (m_firstMark ? 1 : 0) + (m_secondMark ? 1 : 0) : 0);
  const int lines =
      (outerWidth < 0 || outerStyle == kNullPen ? 0 : 1) + (innerWidth < 0 || innerStyle == kNullPen ? 0 : 1);
  if (queue.isEmpty() && lines > 0 && perLine > 0) queue.reserve(lines * perLine);
  buildVector(queue, outerWidth, GetOuterGdiPenColor(), outerStyle);
  buildVector(queue, innerWidth, GetInnerGdiPenColor(), innerStyle);
}

int CConnector::PolylineCount() const {
  // As buildConnectorPath splits the segments.
  int count = 0;
  const CTPoint<double>* end = nullptr;
  auto same = [](const CTPoint<double>& a, const CTPoint<double>& b) { return a.x == b.x && a.y == b.y; };
  for (const Segment& s : m_segments) {
    if (s.empty()) continue;
    if (end == nullptr || !same(s.front(), *end) || (m_junction && same(s.front(), *m_junction))) ++count;
    end = &s.back();
  }
  return count;
}

void CConnector::buildVector(Penrune::VectorQueue& queue, double width, std::uint32_t colour,
                             std::uint32_t style) const {
  if (width < 0 || style == kNullPen) return;
  buildConnectorPath(queue, width, colour, style);
  BuildArrows(queue, width, colour, style);
}

void CConnector::buildConnectorPath(Penrune::VectorQueue& queue, double width, std::uint32_t colour,
                                    std::uint32_t style) const {
  // Segments that meet join into one polyline, except at the junction, so
  // that the bracket's T is never rounded. Each polyline is drawn as soon
  // as it ends, from one list of points.
  // The points are gathered in a list the thread keeps: every flag's
  // connector is drawn as two lines, and a list made for each would be two
  // more blocks made and freed per flag.
  thread_local std::vector<CTPoint<double>> gathered;
  std::vector<CTPoint<double>>& current = gathered;
  current.clear();
  const auto draw = [&] {
    // A path needs an even number of points (pairs of segment ends).
    const std::size_t n = current.size();
    if (n == 0 || n % 2 != 0) return;
    auto child = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
    // In while empty: the check that the insertion makes no cycle has
    // nothing to walk.
    queue.insert(child, -1);
    // The path (one command per segment, or per point with rounded
    // corners), then the five of the stroke: the list made at its size.
    child->reserve(static_cast<int>((isRoundedCorners() && n >= 3 ? n : 1 + n / 2) + 5));
    addPath(*child, current);
    PaintOf(colour, style).Add(*child, width, false);
  };
  auto same = [](const CTPoint<double>& a, const CTPoint<double>& b) { return a.x == b.x && a.y == b.y; };
  for (const Segment& s : m_segments) {
    if (s.empty()) continue;
    if (!current.empty() && (!same(s.front(), current.back()) || (m_junction && same(s.front(), *m_junction)))) {
      draw();
      current.clear();
    }
    current.insert(current.end(), s.begin(), s.end());
  }
  draw();
}

bool CConnector::addPath(Penrune::VectorQueue& queue, const std::vector<CTPoint<double>>& p) const {
  const std::size_t n = p.size();
  if (n == 0 || n % 2 != 0) return false;
  if (!isRoundedCorners() || n < 3) {
    Add<Penrune::MoveTo>(queue, p[0]);
    for (std::size_t i = 1; i < n; i += 2) Add<Penrune::LineTo>(queue, p[i]);
    return true;
  }
  // Each inner vertex is cut back by r along both of its segments and the
  // two cut points are joined by a curve pulled to the vertex.
  const double r = arcRadius();
  const CTRect<double>& K = m_bounds;
  std::vector<CTPoint<double>> Q(n);
  Q[0] = p[0];
  for (std::size_t i = 1; i < n; ++i) {
    CTPoint<double> q = p[i];
    if (i == n - 1) {
      // the last point stays
    } else if (i % 2 == 1) {
      const CTPoint<double>& prev = Q[i - 1];
      if (prev.y == p[i].y) q.x += prev.x < q.x ? -r : r;
      if (prev.x == q.x) q.y += prev.y < q.y ? -r : r;
      const bool moved = q.x != p[i].x || q.y != p[i].y;
      if (moved && ((p[i].y > p[i - 1].y && prev.y > q.y) || (p[i - 1].y > p[i].y && q.y > prev.y))) q.y = prev.y;
    } else {
      const CTPoint<double>& next = p[i + 1];
      if (p[i].y == next.y) q.x += q.x < next.x ? r : -r;
      if (q.x == next.x) q.y += q.y < next.y ? r : -r;
    }
    if (q.y > K.bottom) q.y = K.bottom;
    else if (q.y < K.top) q.y = K.top;
    if (q.x > K.right) q.x = K.right;
    else if (q.x < K.left) q.x = K.left;
    Q[i] = q;
  }
  Add<Penrune::MoveTo>(queue, Q[0]);
  for (std::size_t i = 1; i < n; ++i) {
    if (i % 2 == 1) Add<Penrune::LineTo>(queue, Q[i]);
    else Add<Penrune::CurveTo>(queue, p[i], p[i], Q[i]);
  }
  return true;
}

int CConnector::getArrowDirection(const CTPoint<double>&, bool first) const {
  const int toAxis = m_beforeAxis ? (m_vertical ? kRight : kDown) : (m_vertical ? kLeft : kUp);
  const int later = m_vertical ? kDown : kRight;
  const int earlier = m_vertical ? kUp : kLeft;
  if (first) {
    if (m_clippedEnd) return later;
    if (m_clippedStart && !m_secondMark) return earlier;
    return toAxis;
  }
  if (m_clippedStart) return earlier;
  if (m_clippedEnd && !m_firstMark) return later;
  return toAxis;
}

void CConnector::BuildArrows(Penrune::VectorQueue& queue, double width, std::uint32_t colour,
                             std::uint32_t style) const {
  BuildArrow(queue, m_firstMark, true, width, colour, style);
  BuildArrow(queue, m_secondMark, false, width, colour, style);
}

void CConnector::BuildArrow(Penrune::VectorQueue& queue, const std::optional<CTPoint<double>>& point, bool first,
                            double width, std::uint32_t colour, std::uint32_t style) const {
  const CConnectorShape* shape = GetShape();
  if (!point || shape == nullptr) return;
  const int direction = getArrowDirection(*point, first);
  const double x = point->x, y = point->y;
  const double w = shape->GetSize().cx, l = shape->GetSize().cy, o = shape->GetOffset();

  // The mark is drawn pointing down (+y) with its tip on the point, turned
  // to its direction about the point. Each point is turned as it is made,
  // by the very sums (and the snap to 0.0001) of a path command's turn,
  // instead of turning the finished queue: that gathers and scatters the
  // points through lists made for each mark of every flag.
  double angle = 0;
  switch (direction) {
    case kUp: angle = 3.14159265; break;
    case kLeft: angle = -kHalfPi; break;
    case kRight: angle = kHalfPi; break;
    default: break;
  }
  const double ca = std::cos(angle), sa = std::sin(angle), na = -std::sin(angle);
  const double tx = x - Penrune::VectorPathCommand::snap(ca * x + sa * y);
  const double ty = y - Penrune::VectorPathCommand::snap(na * x + ca * y);
  const bool plain = connectorPlainMarkTurn;
  auto P = [&](double px, double py) {
    if (angle == 0 || plain) return CTPoint<double>(px, py);
    return CTPoint<double>(Penrune::VectorPathCommand::snap(ca * px + sa * py + tx),
                           Penrune::VectorPathCommand::snap(na * px + ca * py + ty));
  };
  auto mark = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  // In while empty, as the lines are.
  queue.insert(mark, -1);
  // The outline's commands (five, three for an open arrow, none for the
  // marks without outline) and five of paint, six when filled: the list is
  // made once at its size for every mark of every flag.
  const int stdShape = shape->GetStdShape();
  int outline = shape->IsFilled() ? 5 : 3;
  if (stdShape >= 7 && stdShape <= 10) outline = 5;
  if (stdShape == 11 || stdShape == 12) outline = 0;
  mark->reserve(outline + 5 + (shape->IsFilled() ? 1 : 0));
  switch (stdShape) {
    case 7:
    case 8: {
      const double c = 4.0 / 3.0 * (std::sqrt(2.0) - 1) * w / 2;
      Add<Penrune::MoveTo>(*mark, P(x, y - l));
      Add<Penrune::CurveTo>(*mark, P(x + c, y - l), P(x + w / 2, y - l / 2 - c), P(x + w / 2, y - l / 2));
      Add<Penrune::CurveTo>(*mark, P(x + w / 2, y - l / 2 + c), P(x + c, y), P(x, y));
      Add<Penrune::CurveTo>(*mark, P(x - c, y), P(x - w / 2, y - l / 2 + c), P(x - w / 2, y - l / 2));
      Add<Penrune::CurveTo>(*mark, P(x - w / 2, y - l / 2 - c), P(x - c, y - l), P(x, y - l));
      break;
    }
    case 9:
    case 10:
      Add<Penrune::MoveTo>(*mark, P(x - w / 2, y - l));
      Add<Penrune::LineTo>(*mark, P(x + w / 2, y - l));
      Add<Penrune::LineTo>(*mark, P(x + w / 2, y));
      Add<Penrune::LineTo>(*mark, P(x - w / 2, y));
      Add<Penrune::LineTo>(*mark, P(x - w / 2, y - l));
      break;
    case 11:
    case 12:
      break;
    default: {
      const double b = y - l;
      if (shape->IsFilled()) {
        Add<Penrune::MoveTo>(*mark, P(x, b));
        Add<Penrune::LineTo>(*mark, P(x + w / 2, b - o));
        Add<Penrune::LineTo>(*mark, P(x, y));
        Add<Penrune::LineTo>(*mark, P(x - w / 2, b - o));
        Add<Penrune::LineTo>(*mark, P(x, b));
      } else {
        Add<Penrune::MoveTo>(*mark, P(x + w / 2, b - o));
        Add<Penrune::LineTo>(*mark, P(x, y));
        Add<Penrune::LineTo>(*mark, P(x - w / 2, b - o));
      }
    }
  }
  if (plain && angle != 0) mark->rotateAt(angle, *point);
  // A queue's path ends with its playback, so the mark is painted inside
  // its own queue, after the turn.
  PaintOf(colour, style).Add(*mark, width, shape->IsFilled());
}

// ---------------------------------------------------------------- journal

bool CConnector::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = writeBool(m_showRange) && writeBool(m_beforeAxis) && writeBool(m_vertical) &&
            writeBool(m_clippedStart) && writeBool(m_clippedEnd) &&
            writeI32(static_cast<std::int32_t>(m_segments.size()));
  for (std::size_t i = 0; ok && i < m_segments.size(); ++i) {
    ok = writeI32(static_cast<std::int32_t>(m_segments[i].size()));
    for (std::size_t j = 0; ok && j < m_segments[i].size(); ++j)
      ok = writeF64(m_segments[i][j].x) && writeF64(m_segments[i][j].y);
  }
  ok = ok && CConnectorProperties::jwrite(*this, op);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CConnector::jread(JOURNAL_OPERATIONS& op) {
  bool showRange = true, before = false, vertical = false, clippedStart = false, clippedEnd = false;
  std::int32_t count = 0;
  if (!readBool(showRange) || !readBool(before) || !readBool(vertical) || !readBool(clippedStart) ||
      !readBool(clippedEnd) || !readI32(count))
    return false;
  // Each segment takes at least its 4-byte point count.
  if (count < 0 || static_cast<std::uint64_t>(count) > RemainingPayload() / 4) return false;
  std::vector<Segment> segments(static_cast<std::size_t>(count));
  for (Segment& s : segments) {
    std::int32_t points = 0;
    if (!readI32(points) || points < 0 || static_cast<std::uint64_t>(points) > RemainingPayload() / 16) return false;
    s.resize(static_cast<std::size_t>(points));
    for (CTPoint<double>& p : s) {
      if (!readF64(p.x) || !readF64(p.y) || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
  }
  CConnectorProperties properties(*this);
  if (!properties.jread(*this, op) || !endRead()) return false;
  CConnectorProperties::operator=(properties);
  m_showRange = showRange;
  m_beforeAxis = before;
  m_vertical = vertical;
  m_clippedStart = clippedStart;
  m_clippedEnd = clippedEnd;
  m_segments = std::move(segments);
  AsRect(m_bounds);
  return true;
}
