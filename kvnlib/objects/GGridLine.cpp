/*
 * Turns a line's two points, width, style and colour into drawing commands, either as a queue of
 * its own or added to a given one. GridLineRun uses the second way to collect many lines into
 * blocks, which it inserts into its target when they fill up or on Flush.
 */
#include "kvnlib/objects/GGridLine.h"

#include "Penrune/SlabArena.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/SharedPaintCommands.h"
#include "Penrune/VectorQueue.h"

namespace {
double OnePixel() { return Penrune::ConvertPix::PixelAsInches().cx; }
}  // namespace

// Clear supplies the starting look, including the one-pixel width that replaces the member's
// initial 0.
GGridLine::GGridLine() : CChartObject(KvnTypes::KVN_GRID_LINE) { Clear(); }

GGridLine::GGridLine(double x1, double y1, double x2, double y2) : GGridLine() {
  m_x1 = x1, m_y1 = y1, m_x2 = x2, m_y2 = y2;
}

GGridLine::GGridLine(double x1, double y1, double x2, double y2, const CPenStyle& pen)
    : GGridLine(x1, y1, x2, y2, pen, 0) {}

GGridLine::GGridLine(double x1, double y1, double x2, double y2, const CPenStyle& pen, COLORREF color)
    : GGridLine(x1, y1, x2, y2) {
  m_width = pen.StoredWidth();
  m_style = static_cast<double>(pen.Style());
  m_color = color;
}

GGridLine::GGridLine(const CTPoint<double>& start, const CTPoint<double>& end)
    : GGridLine(start.x, start.y, end.x, end.y) {}

GGridLine::GGridLine(const GGridLine& other) : GGridLine() { *this = other; }

GGridLine& GGridLine::operator=(const GGridLine& other) {
  m_x1 = other.m_x1, m_y1 = other.m_y1, m_x2 = other.m_x2, m_y2 = other.m_y2;
  m_color = other.m_color;
  m_width = other.m_width;
  m_style = other.m_style;
  return *this;
}

void GGridLine::setColor(int r, int g, int b) {
  // Red goes in the lowest byte, so (255, 128, 0) becomes 0x0080FF. Each part is cut to eight
  // bits, which makes 256 count as 0.
  m_color = static_cast<COLORREF>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

std::shared_ptr<Penrune::VectorQueue> GGridLine::asVector() {
  auto q = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  // A table draws one of these per row: room for exactly the line's six
  // commands, not a list grown by doubling.
  q->reserve(6);
  AddTo(*q);
  return q;
}

void GGridLine::AddTo(Penrune::VectorQueue& q, bool sharedLook) const {
  q.insert(Penrune::makeCommand<Penrune::MoveTo>(m_x1, m_y1), -1);
  q.insert(Penrune::makeCommand<Penrune::LineTo>(m_x2, m_y2), -1);
  // The points and the width get commands of their own in both branches; only the style, colour
  // and stroke commands can be shared. Stroke stays last because it paints the path with the
  // settings made before it.
  if (sharedLook) {
    q.insert(Penrune::SharedPaintCommands::lineStyle(m_style), -1);
    q.insert(Penrune::makeCommand<Penrune::SetLineWidth>(m_width), -1);
    q.insert(Penrune::SharedPaintCommands::colour(static_cast<unsigned long>(m_color)), -1);
    q.insert(Penrune::SharedPaintCommands::stroke(), -1);
    return;
  }
  q.insert(Penrune::makeCommand<Penrune::SetLineStyle>(m_style), -1);
  q.insert(Penrune::makeCommand<Penrune::SetLineWidth>(m_width), -1);
  q.insert(Penrune::makeCommand<Penrune::SetRGB>(static_cast<unsigned long>(m_color)), -1);
  q.insert(Penrune::makeCommand<Penrune::Stroke>(), -1);
}

void GridLineRun::Add(const GGridLine& line) {
  // A block is created only when a line arrives, so a run without lines adds nothing to the
  // target.
  if (!m_block) {
    m_block = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
    // A block is kept in the chart's drawing: room for exactly its lines'
    // commands (six of the line's own and the path's end), not a list
    // grown by doubling.
    m_block->reserve(7 * kLinesPerBlock);
    m_count = 0;
  }
  line.AddTo(*m_block, true);
  // A line's own queue ends its path; here the next line starts anew.
  m_block->insert(Penrune::SharedPaintCommands::clearPath(), -1);
  // A full block is passed on at once: 130 lines give two blocks of 64, and the remaining 2 wait
  // for Flush.
  if (++m_count >= kLinesPerBlock) Flush();
}

void GridLineRun::Flush() {
  // Without an open block this does nothing, so the destructor may call it again after an explicit
  // Flush. The target is held by reference and must outlive the run.
  if (!m_block) return;
  if (m_count > 0) {
    m_block->bounds();
    m_target.insert(m_block, -1);
  }
  m_block.reset();
  m_count = 0;
}

CTRect<double> GGridLine::bounds() const {
  // A horizontal line from x = 1 to 4 with width 0.02 gives 0.99 to 4.01, with no height.
  return CTRect<double>(m_x1 - m_width / 2, m_y1, m_x2 + m_width / 2, m_y2);
}

void GGridLine::Offset(const double& dx, const double& dy) {
  m_x1 += dx, m_x2 += dx;
  m_y1 += dy, m_y2 += dy;
}

void GGridLine::SetSize(const double& w, const double& h, bool) {
  // The first point stays fixed and h is the length. A line from (1, 1) to (1, 4) with h = 2 then
  // ends at (1, 3), and one from (1, 1) to (4, 1) ends at (3, 1). Equal points count as
  // horizontal.
  if (m_y1 != m_y2)
    m_y2 = m_y1 + h;
  else
    m_x2 = m_x1 + h;
  m_width = w;
}

void GGridLine::Clear() {
  m_x1 = m_y1 = m_x2 = m_y2 = 0;
  // The look is reset along with the points, so a width, style or colour set earlier has to be set
  // again.
  m_color = kDefaultColor;
  m_width = OnePixel();
  m_style = kDefaultStyle;
}
