#pragma once
// The line that ties a flag to its date on the timescale: from the flag,
// across to the place of the date and on to the axis; for an event that
// spans a range (and with range display on) it opens into a bracket whose
// two legs stand on the axis at the range's start and end. The ends on the
// axis carry the end mark of the connector's shape; a range end beyond the
// visible axis ends in a mark that points along the axis, off the chart.
// The line is drawn twice, a wide outer line under a narrow inner one, so
// that the outer pen forms a border on each side of the inner line.
//
// Geometry is kept as an ordered list of two-point segments; consecutive
// segments that meet are drawn as one polyline, with the corners rounded
// unless the end shape asks for square corners. Along and across: along
// runs with time (x on a horizontal axis, y on a vertical one), across is
// the other coordinate.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/styles/CConnectorProperties.h"

namespace Penrune {
class VectorQueue;
}
class CDeviceAxis;
class CGFlagEvent;

class CConnector : public CConnectorProperties, public CChartObject {
 public:
  // One piece of the line: its points in drawing order (two for a segment
  // made by Build).
  using Segment = std::vector<CTPoint<double>>;

  // Values kept out of the way of rounding: limits within this distance of
  // a range end do not clip it.
  static constexpr double kClipTolerance = 0.01;

  // An empty connector: no properties, no segments, show-range on. A radius
  // of 0 or less means 16 points.
  explicit CConnector(double radius = 0);
  // Copies properties, geometry and flags; the journal identity stays.
  CConnector(const CConnector& other);
  CConnector& operator=(const CConnector& other);
  // The same as assigning built, except that built's segments are moved
  // here instead of copied and built is left without segments (its look,
  // marks, bounds and flags stay): for a connector built only to be handed
  // over.
  void TakeBuilt(CConnector& built);
  // Replaces the properties only.
  CConnector& operator=(const CConnectorProperties& properties);
  ~CConnector() override = default;

  // ---- building ----
  // The path from start to the range [rangeStart, rangeEnd] on the mark
  // level, the range ends held to [alongMin, alongMax] (with a tolerance of
  // kClipTolerance). With keepGap the start keeps at least gap across from
  // the mark level. Nothing is built without an end shape or without a pen.
  void Build(const CTPoint<double>& start, const CTPoint<double>& rangeStart, const CTPoint<double>& rangeEnd,
             double alongMin, double alongMax, bool vertical, double gap, bool keepGap);
  // The connector of a flag against the axis: from the centre of the body
  // to the event's date (or range). The mark tips stop short of the axis
  // edge by twice the pen widths, or with intoAxis reach four inner widths
  // into it.
  void Build(const CDeviceAxis& axis, const CGFlagEvent& event, bool intoAxis);
  // A straight connector from the flag's head down to the axis at the
  // flag's own along position, for flags placed without a date.
  void BuildNonDate(const CDeviceAxis& axis, const CGFlagEvent& event);
  // A build has placed the first mark.
  bool isBuilt() const { return m_firstMark.has_value(); }
  // The x of the mark (the mean of both marks' x for a bracket); 0 before
  // a build.
  double GetPrimaryVerticalLinePosition() const;
  const CTRect<double>& AsRect() const { return m_bounds; }

  void SetShowConnectorRange(bool on) { m_showRange = on; }
  bool GetShowConnectorRange() const { return m_showRange; }
  bool IsBeforeAxis() const { return m_beforeAxis; }
  // Which side of the mark level the line starts on (set by the builds
  // from an axis; a style preview sets it itself).
  void SetBeforeAxis(bool on) { m_beforeAxis = on; }
  bool IsVertical() const { return m_vertical; }
  bool IsClippedAtStart() const { return m_clippedStart; }
  bool IsClippedAtEnd() const { return m_clippedEnd; }
  double GetArcRadius() const { return m_arcRadius; }
  const std::optional<CTPoint<double>>& FirstMark() const { return m_firstMark; }
  const std::optional<CTPoint<double>>& SecondMark() const { return m_secondMark; }
  const std::optional<CTPoint<double>>& Junction() const { return m_junction; }

  // The segments in drawing order; the flag chart's placement reads them.
  std::vector<Segment> m_segments;

  // ---- chart object ----
  const char* whoAmI() const override { return "CConnector"; }
  // A connector style, or the connector of a flag style; the look as a
  // connector style (new, owned by the caller).
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }
  CTRect<double> bounds() const override { return m_bounds; }
  // Moves every point and the bounds.
  void Offset(const double& dx, const double& dy) override;
  // Empties the geometry, releases the properties and clears the flags;
  // show-range back on, the radius kept.
  void Clear() override;
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  int CanOffset() override { return 12; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return true; }
  // Outer line, then inner line, each followed by its end marks.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  // The same commands appended to queue (a chart's queue for the connector).
  void AppendDrawing(Penrune::VectorQueue& queue) const;
  // Outer pen width and style, outer colour, the inner line, the end shape
  // and range display (the inner colour too, though not announced).
  bool HasProperty(PROPERTY_TYPE type) override;
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;

  // ---- look ----
  // 5 (no line) without an outer pen.
  std::uint32_t GetOuterGdiPenStyle() const;
  // 5 without an inner pen or with an inner pen of width 0.
  std::uint32_t GetInnerGdiPenStyle() const;
  // 0 without an inner pen or with a null inner pen.
  double GetInnerPenWidth() const;
  // The width of the border stroke: twice the outer width plus the inner
  // width; 0 without an outer pen or with a null one.
  double GetOuterPenWidth() const;
  // Opaque ARGB; opaque white for a colour not set.
  std::uint32_t GetOuterGdiPenColor() const;
  std::uint32_t GetInnerGdiPenColor() const;
  // An end shape is set and asks for rounded corners.
  bool isRoundedCorners() const;
  // The corner radius: the radius, held to a quarter of the distance
  // between the two marks' x when there are two.
  double arcRadius() const;
  // How far a pen's miter reaches past a barbed mark's tip: the pen width
  // over the cosine of the tip's half angle; zero for a shape without
  // width, which has no tip angle.
  static double GetMiterLength(const CConnectorShape& shape, const CPenStyle& pen);

  // ---- journal ----
  // Flags, segments, then the properties, in the connector's own record.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  // The payload and trailer of a record whose header the caller read;
  // nothing changes unless all of it was read.
  bool jread(JOURNAL_OPERATIONS& op) override;

 protected:
  // DIRECTION bits: 1 up, 2 down, 4 left, 8 right.
  int getArrowDirection(const CTPoint<double>& point, bool first) const;
  void BuildArrow(Penrune::VectorQueue& queue, const std::optional<CTPoint<double>>& point, bool first,
                  double width, std::uint32_t colour, std::uint32_t style) const;
  void BuildArrows(Penrune::VectorQueue& queue, double width, std::uint32_t colour, std::uint32_t style) const;
  void buildVector(Penrune::VectorQueue& queue, double width, std::uint32_t colour, std::uint32_t style) const;
  void buildConnectorPath(Penrune::VectorQueue& queue, double width, std::uint32_t colour,
                          std::uint32_t style) const;
  // The polyline (2k points: ends once, inner vertices twice) as a path;
  // false (nothing added) for no point or an odd number of points.
  bool addPath(Penrune::VectorQueue& queue, const std::vector<CTPoint<double>>& polyline) const;
  // The bounds of every point, grown by the pen widths; all zero without
  // points.
  void AsRect(CTRect<double>& r) const;

 private:
  // The polylines the segments are drawn as (an odd one, which is not
  // drawn, counted too).
  int PolylineCount() const;
  void CopyGeometry(const CConnector& other);
  // Everything of the geometry but the segments.
  void CopyPlacement(const CConnector& other);
  // Shared by the two axis forms: edges, before-axis and vertical flags.
  void PrepareForAxis(const CDeviceAxis& axis, const CGFlagEvent& event);

  CTRect<double> m_bounds;
  double m_arcRadius;
  std::optional<CTPoint<double>> m_firstMark;   // the range's end, or the only mark
  std::optional<CTPoint<double>> m_secondMark;  // the range's start
  std::optional<CTPoint<double>> m_junction;    // where a bracket splits
  bool m_beforeAxis = false;
  bool m_vertical = false;
  bool m_clippedStart = false;
  bool m_clippedEnd = false;
  bool m_showRange = true;
};
