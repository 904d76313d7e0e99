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
#include "Penrune/VectorPolygon.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/axis/AxisTextMeasure.h"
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
    const double n = o.nearEdge(r) + penWidth / 2, f = o.farEdge(r) + pixel;
    QueuePtr q = NewQueue();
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

  CTRect<double> ExtendedBody() const;
  // The outline of the unbroken stretch between two breaks (-1 and the
  // break count stand for the axis ends).
  std::vector<CTPoint<double>> StretchOutline(int previousBreak, int nextBreak) const;
  std::vector<CTPoint<double>> BreakPoints(int index) const;
  QueuePtr Body();
  void Tics(const CTRect<double>& band, double offset, const QueuePtr& q, unsigned long zone, bool mirrored);
  void Labels(unsigned long zone, int placement, const CTRect<double>& band, const QueuePtr& q);
  void Separators(const CTRect<double>& band, const QueuePtr& q);
  QueuePtr RegionLayer();
  QueuePtr InnerTics();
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
  const CDeviceNodePropertiesEx& look = a.GetBodyProperties();
  QueuePtr q = NewQueue();
  const CFillStyle* fill = look.GetFill();
  const bool filled = fill && (fill->GetKind() == CFillStyle::SOLID || fill->GetKind() == CFillStyle::GRADIENT) &&
                      fill->GetColor1() != CFillStyle::kNoColor;
  const bool outlined = HasPen(look.GetFgColor(), look.GetFgStyle());
  const int n = a.timescale().NumBreakSpans();
  for (int i = -1; i < n; ++i) {
    const auto pts = StretchOutline(i, i + 1);
    if (filled) {
      Add(q, std::make_shared<Penrune::SetRGB>(fill->GetColor1()));
      Path(q, pts, true);
      Add(q, std::make_shared<Penrune::Fill>());
      Add(q, std::make_shared<Penrune::ClearPath>());
    }
    if (outlined) {
      Pen(q, look.GetFgColor(), look.GetFgStyle());
      Path(q, pts, true);
      Add(q, std::make_shared<Penrune::Stroke>());
      Add(q, std::make_shared<Penrune::ClearPath>());
    }
  }
  // With inner tics the middle row is set off from the outer rows by border
  // lines across the whole axis.
  if (a.IsInnerTics() && outlined) {
    const CTRect<double>& mid = a.GetZoneRect(CDeviceAxis::ZONE_MIDDLE);
    auto line = [&](double across) {
      Path(q, {o.point(o.start(mid), across), o.point(o.end(mid), across)}, false);
      Pen(q, look.GetFgColor(), look.GetFgStyle());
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

void CDeviceAxisDrawing::TextAt(const QueuePtr& q, const CAxisText& t, double x, double y, double ax, double ay) {
  if (t.text.empty()) return;
  const tagLOGFONTA& f = a.LabelFont(t.greaterFont ? CDeviceAxis::ZONE_MIDDLE : CDeviceAxis::ZONE_OUTER_NEAR);
  Add(q, std::make_shared<Penrune::SetFontFace>(f.lfFaceName));
  Add(q, std::make_shared<Penrune::SetFontHeight>(kvn::axis::LabelPoints(f)));
  Add(q, std::make_shared<Penrune::SetFontWeight>(static_cast<double>(f.lfWeight)));
  Add(q, std::make_shared<Penrune::SetRGB>(a.LabelColor(t.greaterFont)));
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
  const CTRect<double> r = a.GetCaptionRect(start);
  if (a.IsVertical()) {
    // Above the start, below the end; aligned as the rectangle says.
    const double y = start ? r.bottom : r.top;
    TextAt(q, t, r.left, y, 0, start ? 1.0 : 0.0);
  } else {
    TextAt(q, t, start ? r.right : r.left, (r.top + r.bottom) / 2, start ? 1.0 : 0.0, 0.5);
  }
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
  if (a.IsZoneVisible(CDeviceAxis::ZONE_MIDDLE) || a.IsInnerTics()) content->insert(Body(), -1);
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
