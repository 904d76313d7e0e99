// The axis drawn into a vector queue: the body of the middle label row with
// its zig-zag break gaps, the tic rows, the inner tics, the label rows with
// the separators of the outer row, and the two end captions.
#include <algorithm>
#include <cmath>

#include "Penrune/ColorCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorPolygon.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/AxisTextMeasure.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/axis/OrientedRectAccessors.h"
#include "kvnlib/primitives/CDeviceText.h"

using Penrune::VectorQueue;
using QueuePtr = std::shared_ptr<VectorQueue>;
using AxisPathCommands = std::vector<Penrune::VectorCommandPtr>;

// The drawing of one axis, kept apart from the model it reads.
class CDeviceAxisDrawing {
 public:
  explicit CDeviceAxisDrawing(CDeviceAxis& axis) : a(axis), o(axis.IsVertical()) {}

  QueuePtr Draw();
  void ShadowHulls(std::vector<QueuePtr>& out);
  QueuePtr Hull() { return LabelBackground(); }
  // The body's outline over the middle row, drawn in by a pen of the given
  // width at the start, end and near side and one pixel out at the far side.
  QueuePtr SimpleHull(double penWidth) const {
    const CTRect<double> r = a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE);
    const double pixel = 1.0 / 96;
    const CTRect<double> in = o.rect(o.start(r) + penWidth, o.nearEdge(r) + penWidth / 2, o.end(r) - penWidth,
                                     o.farEdge(r) + pixel);
    if (QueuePtr shape = ShapeAlong(in)) return shape;
    QueuePtr q = NewQueue();
    const double s = o.start(in), e = o.end(in), n = o.nearEdge(in), f = o.farEdge(in);
    Path(q, {o.point(s, n), o.point(e, n), o.point(e, f), o.point(s, f)}, true);
    return q;
  }

 private:
  static QueuePtr NewQueue() { return std::make_shared<VectorQueue>(); }
  static void Add(const QueuePtr& q, Penrune::VectorCommandPtr c) { q->insert(c, -1); }
  // The pen of a look: its colour, width and style; false (nothing added)
  // when the look has no pen, no colour or a pen that draws nothing.
  static bool Pen(const QueuePtr& q, const unsigned long* color, const CPenStyle* pen) {
    if (!color || !pen || !(pen->Width() > 0)) return false;
    Pen(q, static_cast<COLORREF>(*color), pen->Width(), pen->Style());
    return true;
  }
  static bool HasPen(const unsigned long* color, const CPenStyle* pen) { return color && pen && pen->Width() > 0; }
  static void Pen(const QueuePtr& q, COLORREF color, double width, std::uint32_t style) {
    Add(q, std::make_shared<Penrune::SetRGB>(color));
    Add(q, std::make_shared<Penrune::SetLineWidth>(width));
    Add(q, std::make_shared<Penrune::SetLineStyle>(static_cast<double>(style)));
  }
  static void Path(const QueuePtr& q, const std::vector<CTPoint<double>>& pts, bool close) {
    if (pts.empty()) return;
    Add(q, std::make_shared<Penrune::MoveTo>(pts.front()));
    for (std::size_t i = 1; i < pts.size(); ++i) Add(q, std::make_shared<Penrune::LineTo>(pts[i]));
    if (close) Add(q, std::make_shared<Penrune::ClosePath>());
  }
  static CTPoint<double> EndPoint(const Penrune::VectorCommandPtr& c);

  // The rectangle of the body as drawn: the middle row, reaching over the
  // tic and outer rows with inner tics, one pixel longer across and half a
  // pixel along, so that no seam shows between the body and its neighbours.
  CTRect<double> ExtendedBody() const;
  CDeviceNode ExtendedNode() const;
  // The outline of the body's shape for r (null without a node type), built
  // lengthwise as on a horizontal axis and laid along the axis, so that on
  // either axis it starts at the start end on the far side.
  QueuePtr ShapeAlong(const CTRect<double>& r) const;
  // The two ends of the body's outline: from its start to where it first
  // reaches the near edge, and from where it last leaves the near edge to
  // where it next reaches the far edge. False for a shape that does not
  // run that way (the ends are then square).
  bool BuildCaps();
  // The outline of the unbroken stretch between two breaks (-1 and the
  // break count stand for the axis ends), closed.
  QueuePtr StretchOutline(int previousBreak, int nextBreak) const;
  std::vector<CTPoint<double>> BreakPoints(int index) const;
  void BreakEdges(int index, const QueuePtr& q) const;
  QueuePtr LabelBackground();
  void Tics(const CTRect<double>& band, double offset, const QueuePtr& q, unsigned long zone, bool mirrored);
  void Labels(unsigned long zone, int placement, const CTRect<double>& band, const QueuePtr& q);
  void Separators(const CTRect<double>& band, const QueuePtr& q);
  QueuePtr RegionLayer();
  QueuePtr InnerTics();
  void Caption(const CAxisText& t, bool start, const QueuePtr& q);
  // One text in its rectangle, through a device text in its own queue (the
  // text's clip ends with it).
  void TextIn(const QueuePtr& q, const CAxisText& t, const CTRect<double>& r, int alignment);

  CDeviceAxis& a;
  OrientedRectAccessors o;
  bool m_capsBuilt = false, m_hasCaps = false;
  AxisPathCommands m_startCap, m_endCap;
  CDeviceText m_text;
};

CTPoint<double> CDeviceAxisDrawing::EndPoint(const Penrune::VectorCommandPtr& c) {
  Penrune::VectorPathCommand* p = c ? c->asPathCommand() : nullptr;
  if (!p) return {};
  Penrune::PointArray pts;
  p->getPoints(pts);
  return pts.Length() > 0 ? pts[pts.Length() - 1] : CTPoint<double>();
}

CTRect<double> CDeviceAxisDrawing::ExtendedBody() const {
  CTRect<double> r = a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE);
  double nearEdge = o.nearEdge(r), farEdge = o.farEdge(r);
  if (a.IsInnerTics()) {
    if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_NEAR) || a.IsZoneVisible(CDeviceAxis::ZONE_TICS_NEAR))
      nearEdge = std::min(o.nearEdge(a.GetZoneRect(CDeviceAxis::ZONE_OUTER_NEAR)),
                          o.nearEdge(a.GetZoneRect(CDeviceAxis::ZONE_TICS_NEAR)));
    if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_FAR) || a.IsZoneVisible(CDeviceAxis::ZONE_TICS_FAR))
      farEdge = std::max(o.farEdge(a.GetZoneRect(CDeviceAxis::ZONE_OUTER_FAR)),
                         o.farEdge(a.GetZoneRect(CDeviceAxis::ZONE_TICS_FAR)));
  }
  const double pixel = 1.0 / 96;
  return o.rect(o.start(r), nearEdge, o.end(r) + pixel / 2, farEdge + pixel);
}

CDeviceNode CDeviceAxisDrawing::ExtendedNode() const {
  CDeviceNode node(a.GetBodyNode());
  node.Show(true);  // whether the body shows is the zones' choice
  const CTRect<double> r = ExtendedBody();
  // The node strokes its border inside its right and bottom edges but
  // centred on its left and top ones, where the stretch outline would cut
  // half of it away: those two edges move in by half the pen.
  const CPenStyle* pen = node.GetFgStyle();
  const double half = pen && pen->Width() > 0 ? pen->Width() / 2 : 0;
  node.left = r.left + half, node.top = r.top + half, node.right = r.right, node.bottom = r.bottom;
  return node;
}

QueuePtr CDeviceAxisDrawing::ShapeAlong(const CTRect<double>& r) const {
  const CDeviceNode& node = a.GetBodyNode();
  const NODE_TYPE* type = node.GetNodeType();
  if (!type || *type == NODE_NONE) return nullptr;
  QueuePtr path = NewQueue();
  node.BuildPath(CTRect<double>(0, 0, o.extent(r), o.extentAcross(r)), path, PEN_ROUND_NONE, 0);
  // Lengthwise, x runs along the axis and y across it from the near edge.
  for (int i = 0; i < path->num_commands(); ++i) {
    Penrune::VectorPathCommand* p = path->command(i) ? path->command(i)->asPathCommand() : nullptr;
    if (!p) continue;
    Penrune::PointArray pts;
    p->getPoints(pts);
    for (int k = 0; k < pts.Length(); ++k) pts[k] = o.point(o.start(r) + pts[k].x, o.nearEdge(r) + pts[k].y);
    p->setPoints(pts);
  }
  return path->isEmpty() ? nullptr : path;
}

bool CDeviceAxisDrawing::BuildCaps() {
  if (m_capsBuilt) return m_hasCaps;
  m_capsBuilt = true;
  const CTRect<double> body = ExtendedBody();
  const QueuePtr path = ShapeAlong(body);
  if (!path) return false;
  const int n = path->num_commands();
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(o.farEdge(body)));
  auto reaches = [&](int i, double edge) { return std::fabs(o.across(EndPoint(path->command(i))) - edge) <= tolerance; };
  int firstNear = -1, lastNear = -1;
  for (int i = 0; i < n; ++i) {
    if (!reaches(i, o.nearEdge(body))) continue;
    if (firstNear < 0) firstNear = i;
    lastNear = i;
  }
  int farAfter = -1;
  for (int i = lastNear + 1; lastNear >= 0 && i < n; ++i) {
    if (reaches(i, o.farEdge(body))) {
      farAfter = i;
      break;
    }
  }
  // The start cap must begin with the path's MoveTo and both caps must be
  // apart, or the shape is not one this outline can be cut from.
  if (firstNear < 1 || farAfter < 0 || lastNear <= firstNear || !path->command(0) ||
      path->command(0)->commandNameAsStr() != "MoveTo")
    return false;
  for (int i = 0; i <= firstNear; ++i) m_startCap.push_back(path->command(i));
  for (int i = lastNear; i <= farAfter; ++i) m_endCap.push_back(path->command(i));
  m_hasCaps = true;
  return true;
}

std::vector<CTPoint<double>> CDeviceAxisDrawing::BreakPoints(int index) const {
  const auto& spans = a.timescale().BreakSpans();
  std::vector<CTPoint<double>> pts;
  if (index < 0 || index >= static_cast<int>(spans.size())) return pts;
  const Timescale& b = spans[static_cast<std::size_t>(index)];
  const CTRect<double> body = ExtendedBody();
  const double width = b.EndPosition() - b.StartPosition();
  CBreak::BuildPolyPoints(o.rect(b.StartPosition(), o.nearEdge(body), b.StartPosition() + width, o.farEdge(body)),
                          std::min(width, 0.1), 0, pts, a.IsVertical());
  return pts;
}

QueuePtr CDeviceAxisDrawing::StretchOutline(int previousBreak, int nextBreak) const {
  const CTRect<double> body = ExtendedBody();
  const CPenStyle* pen = a.GetBodyProperties().GetFgStyle();
  // The outline reaches past the break edges by the border's width, so that
  // the border drawn along the body's edge is not cut short there.
  const double w = pen && pen->Width() > 0 ? pen->Width() : 0;
  QueuePtr q = NewQueue();
  std::vector<CTPoint<double>> pts;
  const auto prev = BreakPoints(previousBreak), next = BreakPoints(nextBreak);
  if (prev.size() == 9) {
    for (int i : {7, 6, 5, 4}) pts.push_back(prev[static_cast<std::size_t>(i)]);
    o.moveAcross(pts[0], w);
    o.moveAcross(pts[3], -w);
    Path(q, pts, false);
  } else if (m_hasCaps) {
    for (const auto& c : m_startCap) Add(q, c->copy());
  } else {
    Path(q, {o.point(o.start(body), o.farEdge(body)), o.point(o.start(body), o.nearEdge(body))}, false);
  }
  if (next.size() == 9) {
    pts.clear();
    for (int i : {3, 2, 1, 0}) pts.push_back(next[static_cast<std::size_t>(i)]);
    o.moveAcross(pts[0], -w);
    o.moveAcross(pts[3], w);
    for (const auto& p : pts) Add(q, std::make_shared<Penrune::LineTo>(p));
  } else if (m_hasCaps) {
    for (const auto& c : m_endCap) Add(q, c->copy());
  } else {
    for (const auto& p : {o.point(o.end(body), o.nearEdge(body)), o.point(o.end(body), o.farEdge(body))})
      Add(q, std::make_shared<Penrune::LineTo>(p));
  }
  Add(q, std::make_shared<Penrune::ClosePath>());
  return q;
}

// The zig-zag edges of a break, each stroked on its own in the body's border.
void CDeviceAxisDrawing::BreakEdges(int index, const QueuePtr& q) const {
  const CDeviceNodePropertiesEx& look = a.GetBodyProperties();
  const auto pts = BreakPoints(index);
  if (pts.size() != 9 || !HasPen(look.GetFgColor(), look.GetFgStyle())) return;
  for (std::size_t first : {std::size_t{0}, std::size_t{4}}) {
    Path(q, {pts[first], pts[first + 1], pts[first + 2], pts[first + 3]}, false);
    Pen(q, look.GetFgColor(), look.GetFgStyle());
    Add(q, std::make_shared<Penrune::Stroke>());
    Add(q, std::make_shared<Penrune::ClearPath>());
  }
}

// The body as its node draws it (fill of any kind, picture, bevel and
// border), cut to the unbroken stretches, then the break edges.
QueuePtr CDeviceAxisDrawing::LabelBackground() {
  BuildCaps();
  const CDeviceNodePropertiesEx& look = a.GetBodyProperties();
  QueuePtr body = NewQueue();
  const int n = a.timescale().NumBreakSpans();
  for (int i = -1; i < n; ++i) body->insertChildren(StretchOutline(i, i + 1), -1);
  Add(body, std::make_shared<Penrune::Clip>(1));
  CDeviceNode node = ExtendedNode();
  if (QueuePtr drawn = node.asVectorUncached(0)) body->insertChildren(drawn, -1);
  // With inner tics the middle row is set off from the outer rows by border
  // lines across the whole axis.
  if (a.IsInnerTics() && HasPen(look.GetFgColor(), look.GetFgStyle())) {
    const CTRect<double>& mid = a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE);
    auto line = [&](double across) {
      Path(body, {o.point(o.start(mid), across), o.point(o.end(mid), across)}, false);
      Pen(body, look.GetFgColor(), look.GetFgStyle());
      Add(body, std::make_shared<Penrune::Stroke>());
      Add(body, std::make_shared<Penrune::ClearPath>());
    };
    if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_NEAR) || a.IsZoneVisible(CDeviceAxis::ZONE_TICS_NEAR))
      line(o.nearEdge(mid));
    if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_FAR) || a.IsZoneVisible(CDeviceAxis::ZONE_TICS_FAR))
      line(o.farEdge(mid));
  }
  QueuePtr q = NewQueue();
  q->insert(body, -1);
  for (int i = 0; i < n; ++i) BreakEdges(i, q);
  return q;
}

void CDeviceAxisDrawing::Tics(const CTRect<double>& band, double offset, const QueuePtr& q, unsigned long zone,
                              bool mirrored) {
  const CTicMarkProperties& major = a.Tics(CDeviceAxis::TIC_MAJOR);
  const CTicMarkProperties& minor = a.Tics(CDeviceAxis::TIC_MINOR);
  const bool majorOk = HasPen(major.GetFGColor(), major.GetPenStyle());
  const bool minorOk = HasPen(minor.GetFGColor(), minor.GetPenStyle());
  if (!majorOk && !minorOk) return;
  double b = o.extentAcross(band);
  double hMinor = a.minorTicHeight() - 1.0 / 36, hMajor = a.majorTicHeight() - 1.0 / 36;
  if (zone == CDeviceAxis::ZONE_INNER_TICS) hMinor = hMajor = b;
  // A mirrored band measures from its near edge, growing away from the
  // middle row.
  const double edge = mirrored ? o.nearEdge(band) : o.farEdge(band);
  if (mirrored) hMinor = -hMinor, hMajor = -hMajor, offset = -offset;
  const auto& info = a.GetTicInfo();
  if (info.empty()) return;
  QueuePtr qMinor = NewQueue(), qMajor = NewQueue();
  if (minorOk) Pen(qMinor, minor.GetFGColor(), minor.GetPenStyle());
  if (majorOk) Pen(qMajor, major.GetFGColor(), major.GetPenStyle());
  bool anyMinor = false, anyMajor = false;
  for (const CTicOutputInfo& t : info) {
    const bool isMinor = t.kind == 1;
    if (isMinor && (!minor.GetVisibility() || !minorOk)) continue;
    if (!isMinor && !majorOk) continue;
    const double h = isMinor ? hMinor : hMajor;
    const auto A = o.point(t.position, edge + offset), B = o.point(t.position, edge - h);
    Path(isMinor ? qMinor : qMajor, {A, B, A}, false);
    (isMinor ? anyMinor : anyMajor) = true;
  }
  for (const auto& [sub, any] : {std::pair{qMinor, anyMinor}, std::pair{qMajor, anyMajor}}) {
    if (!any) continue;
    Add(sub, std::make_shared<Penrune::Stroke>());
    Add(sub, std::make_shared<Penrune::ClearPath>());
    q->insert(sub, -1);
  }
}

void CDeviceAxisDrawing::TextIn(const QueuePtr& q, const CAxisText& t, const CTRect<double>& r, int alignment) {
  if (t.text.empty()) return;
  tagLOGFONTA font = a.LabelFont(t.greaterFont ? CDeviceAxis::ZONE_MIDDLE : CDeviceAxis::ZONE_OUTER_NEAR);
  font.lfHeight = static_cast<LONG>(std::lround(kvn::axis::LabelPoints(font)));
  m_text.SetFont(&font);
  m_text.SetColor(a.LabelColor(t.greaterFont));
  m_text.SetAlignment(static_cast<DIRECTION>(alignment));
  m_text.SetText(t.text.c_str());
  // One line as wide as it needs (the axis has measured it to fit), set in
  // the label's own rectangle.
  const CTRect<double> unbounded(0, 0, 1e4, 1e4);
  m_text.PrepareRect(&unbounded, 0);
  m_text = r;
  q->insert(m_text.asVector(), -1);
}

void CDeviceAxisDrawing::Labels(unsigned long zone, int placement, const CTRect<double>& band, const QueuePtr& q) {
  const double start = o.start(band);
  for (const CAxisText& t : a.getLabels(zone)) {
    // Across the band a text sits at the far side (placement 2) or in the
    // middle; across a vertical axis its extent is the text's width.
    const double across = placement == 2 ? o.farEdge(band) - t.Height() / 2 : o.centreAcross(band);
    const CTRect<double> r =
        o.rect(start + t.left, across - t.Height() / 2, start + t.right, across + t.Height() / 2);
    TextIn(q, t, r, a.IsVertical() ? DIR_CENTER : t.alignment);
  }
}

void CDeviceAxisDrawing::Separators(const CTRect<double>& band, const QueuePtr& q) {
  const auto& labels = a.GetMinorLabels();
  const CTicMarkProperties& major = a.Tics(CDeviceAxis::TIC_MAJOR);
  if (labels.empty() || !HasPen(major.GetFGColor(), major.GetPenStyle())) return;
  QueuePtr sub = NewQueue();
  Pen(sub, major.GetFGColor(), major.GetPenStyle());
  for (std::size_t i = 1; i < labels.size(); ++i) {
    const double at = o.start(band) + labels[i].position - a.GetMinLabelPad();
    Path(sub, {o.point(at, o.farEdge(band)), o.point(at, o.nearEdge(band))}, false);
    Add(sub, std::make_shared<Penrune::Stroke>());
    Add(sub, std::make_shared<Penrune::ClearPath>());
  }
  q->insert(sub, -1);
}

void CDeviceAxisDrawing::Caption(const CAxisText& t, bool start, const QueuePtr& q) {
  // Beside a horizontal axis the start caption ends at the axis and the end
  // caption begins there; above and below a vertical one both keep to the
  // side their rectangle is aligned with.
  const int alignment = a.IsVertical() ? DIR_LEFT : (start ? DIR_RIGHT : DIR_LEFT);
  TextIn(q, t, a.GetCaptionRect(start), alignment);
}

// The tic rows, drawn where the body is not: a tic that reaches into the
// middle row stops at the body's outline.
QueuePtr CDeviceAxisDrawing::RegionLayer() {
  QueuePtr region = NewQueue();
  if (a.IsZoneVisible(CDeviceAxis::ZONE_MIDDLE) || a.IsInnerTics()) {
    QueuePtr hull = SimpleHull(0), outline;
    if (!Penrune::findPolygonUnion(*hull, outline) || !outline) outline = hull;
    region->insertChildren(outline, -1);
    Add(region, std::make_shared<Penrune::Clip>(4));
  }
  // Tic rows, the lower one mirrored so its tics grow away from the middle row.
  const double h = o.extentAcross(a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE));
  QueuePtr tics = NewQueue();
  if (a.IsZoneVisible(CDeviceAxis::ZONE_TICS_NEAR))
    Tics(a.GetZoneRect(CDeviceAxis::ZONE_TICS_NEAR), h / 2, tics, CDeviceAxis::ZONE_TICS_NEAR, false);
  if (a.IsZoneVisible(CDeviceAxis::ZONE_TICS_FAR))
    Tics(a.GetZoneRect(CDeviceAxis::ZONE_TICS_FAR), h / 2, tics, CDeviceAxis::ZONE_TICS_FAR, true);
  region->insert(tics, -1);
  return region;
}

// Inner tics stay inside the body's outline, drawn in by the major tic pen.
QueuePtr CDeviceAxisDrawing::InnerTics() {
  QueuePtr inner = NewQueue();
  QueuePtr hull = SimpleHull(CDeviceAxis::PenWidth(a.GetMajorTic()));
  inner->insertChildren(hull, -1);
  Add(inner, std::make_shared<Penrune::Clip>(1));
  Tics(ExtendedBody(), 0, inner, CDeviceAxis::ZONE_INNER_TICS, false);
  return inner;
}

QueuePtr CDeviceAxisDrawing::Draw() {
  QueuePtr content = NewQueue();
  content->insert(RegionLayer(), -1);
  if (a.IsZoneVisible(CDeviceAxis::ZONE_MIDDLE) || a.IsInnerTics()) content->insert(LabelBackground(), -1);
  if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_NEAR)) {
    if (!a.IsOuterSilent.Get()) Labels(CDeviceAxis::ZONE_OUTER_NEAR, 2, a.GetZoneRect(CDeviceAxis::ZONE_OUTER_NEAR), content);
    if (a.IsInnerTics() && !a.IsSilent.Get()) Separators(a.GetZoneRect(CDeviceAxis::ZONE_OUTER_NEAR), content);
  }
  if (a.IsZoneVisible(CDeviceAxis::ZONE_MIDDLE) && !a.IsSilent.Get()) {
    Labels(CDeviceAxis::ZONE_MIDDLE, 16, a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE), content);
    if (a.IsInnerTics()) content->insert(InnerTics(), -1);
  }
  if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_FAR) && !a.IsOuterSilent.Get())
    Labels(CDeviceAxis::ZONE_OUTER_FAR, 1, a.GetZoneRect(CDeviceAxis::ZONE_OUTER_FAR), content);

  QueuePtr result = NewQueue();
  if (!a.IsOuterSilent.Get()) {
    if (a.IsZoneVisible(CDeviceAxis::ZONE_START_CAPTION) && !a.GetStartCaption().text.empty())
      Caption(a.GetStartCaption(), true, result);
    if (a.IsZoneVisible(CDeviceAxis::ZONE_END_CAPTION) && !a.GetEndCaption().text.empty())
      Caption(a.GetEndCaption(), false, result);
  }
  result->insert(content, -1);
  return result;
}

void CDeviceAxisDrawing::ShadowHulls(std::vector<QueuePtr>& out) {
  BuildCaps();
  const int n = a.timescale().NumBreakSpans();
  for (int i = -1; i < n; ++i) out.push_back(StretchOutline(i, i + 1));
}

// ---- the axis's side ----

bool CDeviceAxis::updateShape() {
  if (!RebuildTicAndLabelInformation()) return false;
  const double width = GetWidth();
  if (IsVertical()) right = left + width;
  else bottom = top + width;
  ShuffleZones();
  UpdateNode(false);
  m_shapeStale = false;
  return true;
}

std::shared_ptr<VectorQueue> CDeviceAxis::asVector() {
  if (!updateShape()) return nullptr;
  return CDeviceAxisDrawing(*this).Draw();
}

CTRect<double> CDeviceAxis::GetCaptionRect(bool start) const {
  const CAxisText& t = start ? m_startCaption : m_endCaption;
  if (t.text.empty()) return {};
  if (IsVertical()) {
    // Texts are horizontal: across a vertical axis a caption's extent is
    // its width, along it its height.
    const double w = t.Height(), h = t.Width();
    const double g = m_startCaption.Width() / 10;
    const bool endShown = IsZoneVisible(ZONE_END_CAPTION) && !m_endCaption.text.empty();
    if (start) {
      const double x = endShown ? left : (left + right - w) / 2;
      return CTRect<double>(x, top - g - h, x + w, top - g);
    }
    const double x = m_captionPlacement ? left : right - w;
    return CTRect<double>(x, bottom + g, x + w, bottom + g + h);
  }
  const CTRect<double>& mid = GetZoneRect(ZONE_MIDDLE);
  const double gap = 0.06, y = (mid.top + mid.bottom) / 2;
  if (start) return CTRect<double>(left - gap - t.Width(), y - t.Height() / 2, left - gap, y + t.Height() / 2);
  return CTRect<double>(right + gap, y - t.Height() / 2, right + gap + t.Width(), y + t.Height() / 2);
}

CTRect<double> CDeviceAxis::extended_bounds() {
  updateShape();
  CTRect<double> r = bounds();
  for (bool start : {true, false}) {
    if (!IsZoneVisible(start ? ZONE_START_CAPTION : ZONE_END_CAPTION)) continue;
    if ((start ? m_startCaption : m_endCaption).text.empty()) continue;
    const CTRect<double> c = GetCaptionRect(start);
    r.left = std::min(r.left, c.left), r.right = std::max(r.right, c.right);
    r.top = std::min(r.top, c.top), r.bottom = std::max(r.bottom, c.bottom);
  }
  return r;
}

void CDeviceAxis::getHull(std::shared_ptr<VectorQueue>& out) {
  out.reset();
  if (!updateShape() || !(IsZoneVisible(ZONE_MIDDLE) || IsInnerTics())) return;
  out = CDeviceAxisDrawing(*this).Hull();
}

void CDeviceAxis::getSimpleHull(std::shared_ptr<VectorQueue>& out, double penWidth) {
  out.reset();
  if (!updateShape() || !(IsZoneVisible(ZONE_MIDDLE) || IsInnerTics())) return;
  out = CDeviceAxisDrawing(*this).SimpleHull(penWidth);
}

void CDeviceAxis::buildShadowHulls(std::vector<std::shared_ptr<VectorQueue>>& out) {
  if (!updateShape()) return;
  CDeviceAxisDrawing(*this).ShadowHulls(out);
}
