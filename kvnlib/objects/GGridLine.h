#pragma once
// A straight line between two points with its own colour, width and line
// style: the date gridlines, table and section lines and page lines that
// the chart engines place and draw. Rebuilt on every layout, so it writes
// nothing to the undo journal.
#include <memory>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/styles/CPenStyle.h"
#include "platform/win/WinTypes.h"

namespace Penrune {
class VectorQueue;
}

class GGridLine : public CChartObject {
 public:
  static constexpr COLORREF kDefaultColor = 0xC0C0C0;
  static constexpr double kDefaultStyle = 1.0;  // dashed

  // Both points at (0, 0), light grey, one screen pixel wide, dashed.
  GGridLine();
  GGridLine(double x1, double y1, double x2, double y2);
  // Width and style from the pen; black.
  GGridLine(double x1, double y1, double x2, double y2, const CPenStyle& pen);
  GGridLine(double x1, double y1, double x2, double y2, const CPenStyle& pen, COLORREF color);
  GGridLine(const CTPoint<double>& start, const CTPoint<double>& end);
  GGridLine(const GGridLine& other);
  // The points, colour, width and style; not the journal identity.
  GGridLine& operator=(const GGridLine& other);
  ~GGridLine() override = default;

  void setWidth(double width) { m_width = width; }
  void setLineStyle(double style) { m_style = style; }
  void setColor(COLORREF color) { m_color = color; }
  void setColor(int r, int g, int b);
  double getWidth() const { return m_width; }
  double getLineStyle() const { return m_style; }
  COLORREF getColor() const { return m_color; }
  CTPoint<double> start() const { return CTPoint<double>(m_x1, m_y1); }
  CTPoint<double> end() const { return CTPoint<double>(m_x2, m_y2); }

  // MoveTo, LineTo, line style, line width, colour, Stroke.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  // The same commands, added to q; with sharedLook the line style, the
  // colour and the stroke are the drawings' shared commands (they hold
  // nothing that a change of the drawing alters).
  void AddTo(Penrune::VectorQueue& q, bool sharedLook = false) const;

  // ---- chart object ----
  bool jwrite(JOURNAL_OPERATIONS) override { return false; }
  bool jread(JOURNAL_OPERATIONS&) override { return false; }
  // Widened by half the line's width to each side, never in height.
  CTRect<double> bounds() const override;
  void Offset(const double& dx, const double& dy) override;
  // A line that is not horizontal gets the length along y, a horizontal
  // one along x; w becomes the line's width.
  void SetSize(const double& w, const double& h, bool rewrap) override;
  void Clear() override;
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  int CanOffset() override { return 0; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }

 private:
  double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
  COLORREF m_color = kDefaultColor;
  double m_width = 0;
  double m_style = kDefaultStyle;
};

// Many lines drawn one after another, each as its own drawing draws it, in
// nested queues of up to kLinesPerBlock lines (a page leaves out whole
// blocks by their bounds) instead of one queue per line. The last block
// goes into the target at Flush or at the end of the run.
class GridLineRun {
 public:
  static constexpr int kLinesPerBlock = 64;

  explicit GridLineRun(Penrune::VectorQueue& target) : m_target(target) {}
  ~GridLineRun() { Flush(); }
  GridLineRun(const GridLineRun&) = delete;
  GridLineRun& operator=(const GridLineRun&) = delete;

  void Add(const GGridLine& line);
  void Flush();

 private:
  Penrune::VectorQueue& m_target;
  std::shared_ptr<Penrune::VectorQueue> m_block;
  int m_count = 0;
};
