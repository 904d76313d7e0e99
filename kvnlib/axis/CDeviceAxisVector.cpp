// The axis drawn into a vector queue: the body of the middle label row with
// its zig-zag break gaps, the tic rows, the inner tics, the label rows with
// the separators of the outer row, and the two end captions.
#include <algorithm>
#include <cmath>

#include "Penrune/ColorCommands.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/CDeviceAxis.h"
#include "kvnlib/axis/OrientedRectAccessors.h"

using Penrune::VectorQueue;
using QueuePtr = std::shared_ptr<VectorQueue>;

// The drawing of one axis, kept apart from the model it reads.
class CDeviceAxisDrawing {
 public:
  explicit CDeviceAxisDrawing(CDeviceAxis& axis) : a(axis), o(axis.IsVertical()) {}

  QueuePtr Draw();
  void ShadowHulls(std::vector<QueuePtr>& out);
  QueuePtr Hull() { return Body(); }
  QueuePtr SimpleHull(double penWidth) const {
    CTRect<double> r = a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE);
    const double pixel = 1.0 / 96;
    const double s = o.start(r) + penWidth, e = o.end(r) - penWidth;
    const double n = o.nearEdge(r) + penWidth / 2, f = o.farEdge(r) + (penWidth > 0 ? pixel : 0);
    QueuePtr q = NewQueue();
    Path(q, {o.point(s, n), o.point(e, n), o.point(e, f), o.point(s, f)}, true);
    return q;
  }

 private:
  static QueuePtr NewQueue() { return std::make_shared<VectorQueue>(); }
  static void Add(const QueuePtr& q, Penrune::VectorCommandPtr c) { q->insert(c, -1); }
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

  CTRect<double> ExtendedBody() const;
  // The outline of the unbroken stretch between two breaks (-1 and the
  // break count stand for the axis ends).
  std::vector<CTPoint<double>> StretchOutline(int previousBreak, int nextBreak) const;
  std::vector<CTPoint<double>> BreakPoints(int index) const;
  QueuePtr Body();
  void Tics(const CTRect<double>& band, double offset, const QueuePtr& q, unsigned long zone, bool mirrored);
  void Labels(unsigned long zone, int placement, const CTRect<double>& band, const QueuePtr& q);
  void Separators(const CTRect<double>& band, const QueuePtr& q);
  void Caption(const CAxisText& t, bool start, const QueuePtr& q);
  void TextAt(const QueuePtr& q, const CAxisText& t, double x, double y, double ax, double ay);

  CDeviceAxis& a;
  OrientedRectAccessors o;
};

CTRect<double> CDeviceAxisDrawing::ExtendedBody() const {
  CTRect<double> r = a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE);
  if (a.IsInnerTics()) {
    double nearEdge = o.nearEdge(r), farEdge = o.farEdge(r);
    if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_NEAR) || a.IsZoneVisible(CDeviceAxis::ZONE_TICS_NEAR))
      nearEdge = std::min(o.nearEdge(a.GetZoneRect(CDeviceAxis::ZONE_OUTER_NEAR)),
                          o.nearEdge(a.GetZoneRect(CDeviceAxis::ZONE_TICS_NEAR)));
    if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_FAR) || a.IsZoneVisible(CDeviceAxis::ZONE_TICS_FAR))
      farEdge = std::max(o.farEdge(a.GetZoneRect(CDeviceAxis::ZONE_OUTER_FAR)),
                         o.farEdge(a.GetZoneRect(CDeviceAxis::ZONE_TICS_FAR)));
    r = o.rect(o.start(r), nearEdge, o.end(r), farEdge);
  }
  return r;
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

std::vector<CTPoint<double>> CDeviceAxisDrawing::StretchOutline(int previousBreak, int nextBreak) const {
  const CTRect<double> body = ExtendedBody();
  std::vector<CTPoint<double>> pts;
  const auto prev = BreakPoints(previousBreak), next = BreakPoints(nextBreak);
  if (prev.size() == 9) {
    for (int i : {7, 6, 5, 4}) pts.push_back(prev[static_cast<std::size_t>(i)]);
  } else {
    pts.push_back(o.point(o.start(body), o.farEdge(body)));
    pts.push_back(o.point(o.start(body), o.nearEdge(body)));
  }
  if (next.size() == 9) {
    for (int i : {3, 2, 1, 0}) pts.push_back(next[static_cast<std::size_t>(i)]);
  } else {
    pts.push_back(o.point(o.end(body), o.nearEdge(body)));
    pts.push_back(o.point(o.end(body), o.farEdge(body)));
  }
  return pts;
}

QueuePtr CDeviceAxisDrawing::Body() {
  const AxisLook& look = a.GetLook();
  QueuePtr q = NewQueue();
  if (look.bodyNodeType == 0) return q;
  const int n = a.timescale().NumBreakSpans();
  for (int i = -1; i < n; ++i) {
    const auto pts = StretchOutline(i, i + 1);
    if (look.bodyFill != CLR_NONE_VALUE) {
      Add(q, std::make_shared<Penrune::SetRGB>(look.bodyFill));
      Path(q, pts, true);
      Add(q, std::make_shared<Penrune::Fill>());
      Add(q, std::make_shared<Penrune::ClearPath>());
    }
    if (look.bodyLine != CLR_NONE_VALUE && look.bodyPenWidth > 0) {
      Pen(q, look.bodyLine, look.bodyPenWidth, 0);
      Path(q, pts, true);
      Add(q, std::make_shared<Penrune::Stroke>());
      Add(q, std::make_shared<Penrune::ClearPath>());
    }
  }
  // With inner tics the middle row is set off from the outer rows by border
  // lines across the whole axis.
  if (a.IsInnerTics() && look.bodyLine != CLR_NONE_VALUE && look.bodyPenWidth > 0) {
    const CTRect<double>& mid = a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE);
    auto line = [&](double across) {
      Path(q, {o.point(o.start(mid), across), o.point(o.end(mid), across)}, false);
      Pen(q, look.bodyLine, look.bodyPenWidth, 0);
      Add(q, std::make_shared<Penrune::Stroke>());
      Add(q, std::make_shared<Penrune::ClearPath>());
    };
    if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_NEAR) || a.IsZoneVisible(CDeviceAxis::ZONE_TICS_NEAR))
      line(o.nearEdge(mid));
    if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_FAR) || a.IsZoneVisible(CDeviceAxis::ZONE_TICS_FAR))
      line(o.farEdge(mid));
  }
  return q;
}

void CDeviceAxisDrawing::Tics(const CTRect<double>& band, double offset, const QueuePtr& q, unsigned long zone,
                              bool mirrored) {
  const AxisTicLook& major = a.Tics(CDeviceAxis::TIC_MAJOR);
  const AxisTicLook& minor = a.Tics(CDeviceAxis::TIC_MINOR);
  const bool majorOk = major.penWidth > 0 && major.color != CLR_NONE_VALUE;
  const bool minorOk = minor.penWidth > 0 && minor.color != CLR_NONE_VALUE;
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
  Pen(qMinor, minor.color, minor.penWidth, minor.penStyle);
  Pen(qMajor, major.color, major.penWidth, major.penStyle);
  bool anyMinor = false, anyMajor = false;
  for (const CTicOutputInfo& t : info) {
    const bool isMinor = t.kind == 1;
    if (isMinor && (!minor.visible || !minorOk)) continue;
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

void CDeviceAxisDrawing::TextAt(const QueuePtr& q, const CAxisText& t, double x, double y, double ax, double ay) {
  if (t.text.empty()) return;
  const AxisFontLook& f = t.greaterFont ? a.GetLook().greaterFont : a.GetLook().lesserFont;
  Add(q, std::make_shared<Penrune::SetFontFace>(f.face));
  Add(q, std::make_shared<Penrune::SetFontHeight>(f.points));
  Add(q, std::make_shared<Penrune::SetFontWeight>(static_cast<double>(f.weight)));
  Add(q, std::make_shared<Penrune::SetRGB>(f.color));
  Add(q, std::make_shared<Penrune::MoveTo>(CTPoint<double>(x, y)));
  auto text = std::make_shared<Penrune::Text>(L" ", CTPoint<double>(ax, ay));
  text->setText(t.text.c_str());
  Add(q, text);
  Add(q, std::make_shared<Penrune::ClearPath>());
}

void CDeviceAxisDrawing::Labels(unsigned long zone, int placement, const CTRect<double>& band, const QueuePtr& q) {
  const double start = o.start(band);
  for (const CAxisText& t : a.getLabels(zone)) {
    double along, ax;
    if (t.alignment & 8) along = start + t.right, ax = 1;
    else if (t.alignment & 4) along = start + t.left, ax = 0;
    else along = start + (t.left + t.right) / 2, ax = 0.5;
    const double across = placement == 2 ? o.farEdge(band) - t.Height() / 2 : o.centreAcross(band);
    const auto p = o.point(along, across);
    // Across a vertical axis a text is centred on its band and hangs from
    // its position along the axis.
    if (a.IsVertical()) TextAt(q, t, p.x, start + t.left, 0.5, 0);
    else TextAt(q, t, p.x, p.y, ax, 0.5);
  }
}

void CDeviceAxisDrawing::Separators(const CTRect<double>& band, const QueuePtr& q) {
  const auto& labels = a.GetMinorLabels();
  const AxisTicLook& major = a.Tics(CDeviceAxis::TIC_MAJOR);
  if (labels.empty() || !(major.penWidth > 0) || major.color == CLR_NONE_VALUE) return;
  QueuePtr sub = NewQueue();
  Pen(sub, major.color, major.penWidth, major.penStyle);
  for (std::size_t i = 1; i < labels.size(); ++i) {
    const double at = o.start(band) + labels[i].position - a.GetMinLabelPad();
    Path(sub, {o.point(at, o.farEdge(band)), o.point(at, o.nearEdge(band))}, false);
    Add(sub, std::make_shared<Penrune::Stroke>());
    Add(sub, std::make_shared<Penrune::ClearPath>());
  }
  q->insert(sub, -1);
}

// Captions sit beyond the axis ends, across the middle row: the start
// caption ends a little before the axis start, the end caption begins a
// little after its end.
void CDeviceAxisDrawing::Caption(const CAxisText& t, bool start, const QueuePtr& q) {
  const CTRect<double>& mid = a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE);
  const double gap = 0.06;
  if (a.IsVertical()) {
    const double x = mid.left + (mid.right - mid.left) / 2;
    TextAt(q, t, x, start ? a.top - gap : a.bottom + gap, 0.5, start ? 1.0 : 0.0);
  } else {
    const double y = mid.top + (mid.bottom - mid.top) / 2;
    TextAt(q, t, start ? a.left - gap : a.right + gap, y, start ? 1.0 : 0.0, 0.5);
  }
}

QueuePtr CDeviceAxisDrawing::Draw() {
  QueuePtr content = NewQueue();
  // Tic rows, the lower one mirrored so its tics grow away from the middle row.
  const double h = o.extentAcross(a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE));
  QueuePtr tics = NewQueue();
  if (a.IsZoneVisible(CDeviceAxis::ZONE_TICS_NEAR))
    Tics(a.GetZoneRect(CDeviceAxis::ZONE_TICS_NEAR), h / 2, tics, CDeviceAxis::ZONE_TICS_NEAR, false);
  if (a.IsZoneVisible(CDeviceAxis::ZONE_TICS_FAR))
    Tics(a.GetZoneRect(CDeviceAxis::ZONE_TICS_FAR), h / 2, tics, CDeviceAxis::ZONE_TICS_FAR, true);
  content->insert(tics, -1);
  if (a.IsZoneVisible(CDeviceAxis::ZONE_MIDDLE) || a.IsInnerTics()) content->insert(Body(), -1);
  if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_NEAR)) {
    if (!a.IsOuterSilent()) Labels(CDeviceAxis::ZONE_OUTER_NEAR, 2, a.GetZoneRect(CDeviceAxis::ZONE_OUTER_NEAR), content);
    if (a.IsInnerTics() && !a.IsSilent()) Separators(a.GetZoneRect(CDeviceAxis::ZONE_OUTER_NEAR), content);
  }
  if (a.IsZoneVisible(CDeviceAxis::ZONE_MIDDLE) && !a.IsSilent()) {
    Labels(CDeviceAxis::ZONE_MIDDLE, 16, a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE), content);
    if (a.IsInnerTics()) {
      QueuePtr inner = NewQueue();
      Tics(ExtendedBody(), 0, inner, CDeviceAxis::ZONE_INNER_TICS, false);
      content->insert(inner, -1);
    }
  }
  if (a.IsZoneVisible(CDeviceAxis::ZONE_OUTER_FAR) && !a.IsOuterSilent())
    Labels(CDeviceAxis::ZONE_OUTER_FAR, 1, a.GetZoneRect(CDeviceAxis::ZONE_OUTER_FAR), content);

  QueuePtr result = NewQueue();
  if (!a.IsOuterSilent()) {
    if (a.IsZoneVisible(CDeviceAxis::ZONE_START_CAPTION) && !a.GetStartCaption().text.empty())
      Caption(a.GetStartCaption(), true, result);
    if (a.IsZoneVisible(CDeviceAxis::ZONE_END_CAPTION) && !a.GetEndCaption().text.empty())
      Caption(a.GetEndCaption(), false, result);
  }
  result->insert(content, -1);
  return result;
}

void CDeviceAxisDrawing::ShadowHulls(std::vector<QueuePtr>& out) {
  const int n = a.timescale().NumBreakSpans();
  for (int i = -1; i < n; ++i) {
    QueuePtr q = NewQueue();
    Path(q, StretchOutline(i, i + 1), true);
    out.push_back(q);
  }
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

CTRect<double> CDeviceAxis::extended_bounds() {
  updateShape();
  CTRect<double> r = bounds();
  const double gap = 0.06;
  if (IsZoneVisible(ZONE_START_CAPTION) && !m_startCaption.text.empty()) {
    if (IsVertical()) r.top -= m_startCaption.Height() + gap;
    else r.left -= m_startCaption.Width() + gap;
  }
  if (IsZoneVisible(ZONE_END_CAPTION) && !m_endCaption.text.empty()) {
    if (IsVertical()) r.bottom += m_endCaption.Height() + gap;
    else r.right += m_endCaption.Width() + gap;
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
