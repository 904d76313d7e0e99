#include "kvnlib/objects/CGGridRowCellLayout.h"

#include <cstring>

#include "Penrune/ConvertPix.h"
#include "Penrune/TextInfo.h"
#include "Penrune/TextOut.h"
#include "kvnlib/objects/CGGridRow.h"

namespace kvn::objects {

namespace {

using Penrune::ConvertPix;

// The font the cell's text is measured in: its own, else the chart's
// default (8-point Arial).
LOGFONTA CellFont(const CDeviceTextProperties& text) {
  if (const tagLOGFONTA* font = text.GetFont()) return *font;
  LOGFONTA lf{};
  lf.lfHeight = 8;
  lf.lfWeight = 400;
  std::strncpy(lf.lfFaceName, "Arial", sizeof lf.lfFaceName - 1);
  return lf;
}

// Wraps text into the width of area (inches); answers the lines and the
// used extent in inches.
CellWrap WrapInto(const CDeviceTextProperties& style, const std::string& text, const CTRect<double>& area,
                  CTRect<double>* used, bool breakWords = false) {
  CellWrap wrap;
  Penrune::TextInfo info(CellFont(style));
  kvn::gdi::DeviceContext* dc = info.initializeDC();
  CTRect<double> pixels;
  ConvertPix::InchToPix(area, pixels);
  const double available = pixels.Width();
  TEXTOUT::CLineDescCollection lines;
  if (dc != nullptr)
    TEXTOUT::word_wrap(dc, text.c_str(), static_cast<long>(text.size()), pixels, true, breakWords, &lines, true);
  info.restoreDC();
  for (const TEXTOUT::CLineDesc& line : lines) wrap.lines.push_back({line.First(), line.Last()});
  // Wider by a whole pixel or more: the text does not fit the column.
  wrap.tooWide = pixels.Width() - available >= 1.0;
  if (used) ConvertPix::PixToInch(pixels, *used);
  return wrap;
}

}  // namespace

CellWrap WrapText(const CDeviceTextProperties& style, const std::string& text, CTRect<double>& rect,
                  bool breakWords) {
  CTRect<double> used;
  CellWrap wrap = WrapInto(style, text, rect, &used, breakWords);
  rect.right = rect.left + used.Width();
  rect.bottom = rect.top + used.Height();
  return wrap;
}

CellLayout::CellLayout(CGAnnotation& cell, const GridRowLook& look) : m_cell(cell) {
  CDeviceText& text = cell.Text();
  static_cast<CDeviceTextProperties&>(text) = look.text;
}

void CellLayout::SetWidth(double width) {
  m_cell.right = m_cell.left + width;
  m_cell.Node().right = m_cell.Node().left + width;
}

CellWrap CellLayout::Wrap(const std::string& text, int /*maxLines*/) const {
  return WrapInto(m_cell.Text(), text, m_cell.Node(), nullptr);
}

void CellLayout::Finish(const std::string& text, int /*maxLines*/) {
  CDeviceText& t = m_cell.Text();
  t.SetText(text.c_str());
  CTRect<double> used;
  WrapInto(t, t.GetExpandedText(), m_cell.Node(), &used);
  CDeviceNode& node = m_cell.Node();
  node.bottom = node.top + used.Height();
  static_cast<CTRect<double>&>(t) = CTRect<double>(node.left, node.top, node.left + used.Width(), node.bottom);
  m_cell.bottom = m_cell.top + node.Height();
}

void CellLayout::Offset(CGAnnotation& cell, double dx, double dy) {
  cell.OffsetRect(dx, dy);
  cell.Node().OffsetRect(dx, dy);
  cell.Text().OffsetRect(dx, dy);
}

int CellLayout::LineCount(const CGAnnotation& cell) {
  const CDeviceText& t = cell.Text();
  if (t.GetExpandedText().empty()) return 0;
  return static_cast<int>(WrapInto(t, t.GetExpandedText(), cell.Node(), nullptr).lines.size());
}

double CellLayout::SingleLineHeight(const CGAnnotation& cell) {
  Penrune::TextInfo info(CellFont(cell.Text()));
  TEXTMETRICA metrics{};
  if (!info.GetTextMetricsA(&metrics)) return 0.25;
  return ConvertPix::PixToInch(metrics.tmHeight, Penrune::AXIS_Y);
}

std::shared_ptr<Penrune::VectorQueue> CellLayout::Draw(CGAnnotation&) { return nullptr; }

}  // namespace kvn::objects
