#include "kvnlib/objects/CGGridRowCellLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Penrune/SlabArena.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/SharedPaintCommands.h"
#include "Penrune/TextCommand.h"
#include "Penrune/TextInfo.h"
#include "Penrune/TextOut.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/primitives/CDeviceNode.h"

namespace kvn::objects {

CellLayout::CellLayout(CGAnnotation& cell, const GridRowLook& look) : m_cell(cell) {
  cell.Text() = look.text;
  cell.Node() = look.node;
  cell.Node().SetNodeType(NODE_TYPE(3));
}

void CellLayout::SetWidth(double width) {
  m_cell.right = m_cell.left + width;
  m_cell.Node().SetRect(m_cell.left, m_cell.top, m_cell.right, m_cell.bottom);
}

CellWrap CellLayout::Wrap(const std::string& text) const {
  CDeviceText& t = m_cell.Text();
  t.SetText(text.c_str());
  t.WrapToNode(m_cell.Node(), 0, false);
  m_wrapped = text;
  CellWrap wrap;
  for (const TEXTOUT::CLineDesc& line : t.GetLines()) wrap.lines.push_back({line.First(), line.Last()});
  wrap.tooWide = t.Width() > m_cell.Node().GetInnerTextArea().Width();
  return wrap;
}

void CellLayout::Finish(const std::string& text) {
  CDeviceText& t = m_cell.Text();
  CDeviceNode& node = m_cell.Node();
  // The text last tried is most often the one kept: it is wrapped already.
  if (!m_wrapped || *m_wrapped != text) {
    t.SetText(text.c_str());
    t.WrapToNode(node, 0, false);
  }
  node.SetHeightToDevTextHeight(t, 1, 0);
  t.SetAlignment(DIR_LEFT);
  t.OffsetRect(node.GetInnerTextArea().left - t.left, 0);
  m_cell.bottom = m_cell.top + node.Height();
}

namespace {

// Room a single line keeps to its text area's edge beyond which wrapping
// it again in a wider or narrower area gives the same line and the same
// rectangle (a wrap keeps the area's own right edge when the two are
// nearly as wide).
constexpr double kCellRewidthRoom = 0.03;

}  // namespace

bool CellLayout::Rewidth(CGAnnotation& cell, const std::string& text, const CDeviceTextProperties& text_look,
                         const CDeviceNodePropertiesEx& node_look, DIRECTION alignment, double width) {
  CDeviceText& t = cell.Text();
  CDeviceNode& node = cell.Node();
  if (t.GetLines().Length() != 1 || t.GetExpandedText() != text || t.GetText() != text) return false;
  if (!(static_cast<const CDeviceTextProperties&>(t) == text_look) ||
      !(static_cast<const CDeviceNodePropertiesEx&>(node) == node_look))
    return false;
  const double line = t.Width();
  const double before = node.GetInnerTextArea().Width();
  const CTRect<double> pad = node.GetInnerTextPadding();
  const double after = width - pad.left - pad.right;
  if (!(before - line > kCellRewidthRoom) || !(after - line > kCellRewidthRoom)) return false;
  // As a fresh cell of this width: at the origin (the text where it lay
  // in the cell), its box as high as its text, the text at the text area's
  // left edge.
  Offset(cell, -cell.left, -cell.top);
  cell.right = cell.left + width;
  node.SetRect(cell.left, cell.top, cell.right, cell.top);
  if (std::abs(node.GetInnerTextArea().Width() - after) > 1e-9) return false;
  cell.SetAlignment(alignment, DIR_CENTER);
  node.SetHeightToDevTextHeight(t, 1, 0);
  t.OffsetRect(node.GetInnerTextArea().left - t.left, 0);
  cell.bottom = cell.top + node.Height();
  return true;
}

void CellLayout::Offset(CGAnnotation& cell, double dx, double dy) {
  cell.OffsetRect(dx, dy);
  cell.Node().OffsetRect(dx, dy);
  cell.Text().OffsetRect(dx, dy);
}

namespace {

// A box with neither fill nor visible outline draws nothing.
bool CellBoxIsEmpty(const CDeviceNode& node) {
  const CFillStyle* fill = node.GetFill();
  const CPenStyle* pen = node.GetFgStyle();
  return (fill == nullptr || fill->GetKind() == CFillStyle::NONE) && (pen == nullptr || !(pen->Width() > 0));
}

}  // namespace

bool CellLayout::DrawsTextsOnly(ARRAY<CGAnnotation>& cells) {
  for (const CGAnnotation& cell : cells)
    if (!CellBoxIsEmpty(cell.Node())) return false;
  return true;
}

std::shared_ptr<Penrune::VectorQueue> CellLayout::Draw(CGAnnotation& cell) {
  auto queue = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  // Rows of a list without cell boxes (the chronology's) spend nothing on them.
  if (!CellBoxIsEmpty(cell.Node())) cell.Node().asVector(queue, cell.Text().GetLines().Length());
  queue->bounds();
  if (cell.Text().HasText()) queue->insert(cell.Text().asVector(false), -1);
  queue->bounds();
  return queue;
}

namespace {

// A plain box filled with one colour and drawn without an outline: what a
// run of such boxes draws is the fill of their union.
bool CellIsPlainFill(CGAnnotation& cell) {
  CDeviceNode& node = cell.Node();
  const NODE_TYPE* type = node.GetNodeType();
  const CFillStyle* fill = node.GetFill();
  const CPenStyle* pen = node.GetFgStyle();
  return type && *type == NODE_BOX && fill && fill->GetKind() == CFillStyle::SOLID && fill->GetBevel() == 0 &&
         !node.IsMirrored() && (pen == nullptr || !(pen->Width() > 0)) && node.IsVisible();
}

bool CellContinuesFill(CGAnnotation& previous, CGAnnotation& cell) {
  const CDeviceNode& a = previous.Node();
  const CDeviceNode& b = cell.Node();
  return a.left == b.left && a.right == b.right && std::abs(b.top - a.bottom) < 1e-9 &&
         a.GetFill()->GetColor1() == b.GetFill()->GetColor1();
}

}  // namespace

// ---------------------------------------------------------------- text runs

std::wstring CellTextWide(const std::string& text) {
  // Read as the text layer reads a C string: up to its first NUL.
  const std::size_t length = std::strlen(text.c_str());
  for (std::size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return TEXTOUT::Char2WChar(text.c_str(), -1);
  // Plain ASCII: each byte is its own character.
  return std::wstring(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

CellTextChars::CellTextChars(const std::string& text) {
  // Read as the text layer reads a C string: up to its first NUL.
  const std::size_t length = std::strlen(text.c_str());
  for (std::size_t i = 0; i < length; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) {
      m_wide = TEXTOUT::Char2WChar(text.c_str(), -1);
      return;
    }
  m_narrow = text.c_str();
  m_length = length;
}

void CellTextChars::Assign(std::wstring& out, std::size_t first, std::size_t count) const {
  if (m_narrow == nullptr) {
    out.assign(m_wide, first, count);
    return;
  }
  // Plain ASCII: each byte is its own character.
  out.resize(count);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(m_narrow[first + i]));
}

CellTextRun::CellTextRun(Penrune::VectorQueue& target) : m_target(target) {}

CellTextRun::~CellTextRun() { Flush(); }

namespace {

// Whether every line of the text (of line height h) lies well inside the
// clip that the text draws itself with (its rectangle grown by a line
// height sideways and a quarter of one above and below), where that clip
// cuts nothing.
bool CellTextWithinItsBox(const CDeviceText& t, double h) {
  if (t.GetLines().Length() * h > t.Height() + h / 8) return false;
  for (const TEXTOUT::CLineDesc& line : t.GetLines())
    if (Penrune::ConvertPix::PixToInch(line.Width(), Penrune::AXIS_X) > t.Width() + h / 2) return false;
  return true;
}

double CellTextAlignedOffset(int alignment, double room, double w) {
  if (alignment & DIR_LEFT) return 0;
  if (alignment & DIR_RIGHT) return room - w;
  if (alignment & DIR_CENTER) return (room - w) / 2;
  return 0;
}

}  // namespace

double CellLineHeights::Of(const CDeviceText& t) {
  // The text's own answer, with its font's measure made once per font:
  // the taller of the font's height and the text's tallest line.
  const tagLOGFONTA* font = t.GetFont();
  if (font == nullptr) return t.LineHeight();
  if (!m_measured || std::memcmp(font, &m_measuredFont, sizeof m_measuredFont) != 0) {
    Penrune::TextInfo info(*font);
    TEXTMETRICA metrics{};
    if (!info.GetTextMetricsA(&metrics)) return t.LineHeight();
    m_measured = true;
    m_measuredFont = *font;
    m_fontLineHeight = Penrune::ConvertPix::PixToInch(static_cast<double>(metrics.tmHeight), Penrune::AXIS_Y);
  }
  return std::max(m_fontLineHeight, Penrune::ConvertPix::PixToInch(t.GetLines().GetMaxHeight(), Penrune::AXIS_Y));
}

void CellTextRun::SetLook(const CDeviceText& t) {
  const unsigned long* colour = t.GetAltColor() ? t.GetAltColor() : t.CDeviceTextProperties::GetColor();
  const tagLOGFONTA* font = t.GetFont();
  const bool sameColour = m_hasColour == (colour != nullptr) && (colour == nullptr || *colour == m_colour);
  const bool sameFont = m_hasFont == (font != nullptr) && (font == nullptr || std::memcmp(font, &m_font, sizeof m_font) == 0);
  if (m_lookSet && sameColour && sameFont) return;
  // As the text draws them itself: the colour, then every font field.
  if (colour) Lay(Penrune::SharedPaintCommands::colour(*colour));
  if (font) {
    const std::string face(font->lfFaceName, strnlen(font->lfFaceName, sizeof(font->lfFaceName)));
    Lay(Penrune::makeCommand<Penrune::SetFontFace>(face.empty() ? "Arial" : face.c_str()));
    Lay(Penrune::makeCommand<Penrune::SetFontEscapement>(static_cast<double>(font->lfEscapement)));
    Lay(Penrune::makeCommand<Penrune::SetFontHeight>(static_cast<double>(font->lfHeight)));
    Lay(Penrune::makeCommand<Penrune::SetFontItalic>(static_cast<double>(font->lfItalic)));
    Lay(Penrune::makeCommand<Penrune::SetFontOrientation>(static_cast<double>(font->lfOrientation)));
    Lay(Penrune::makeCommand<Penrune::SetFontStrikeOut>(static_cast<double>(font->lfStrikeOut)));
    Lay(Penrune::makeCommand<Penrune::SetFontUnderline>(static_cast<double>(font->lfUnderline)));
    Lay(Penrune::makeCommand<Penrune::SetFontWeight>(static_cast<double>(font->lfWeight)));
    Lay(Penrune::makeCommand<Penrune::SetFontWidth>(static_cast<double>(font->lfWidth)));
  }
  m_lookSet = true;
  m_hasColour = colour != nullptr;
  m_colour = colour ? *colour : 0;
  m_hasFont = font != nullptr;
  if (font) m_font = *font;
}

void CellTextRun::Add(CGAnnotation& cell) {
  CDeviceText& t = cell.Text();
  if (!t.HasText()) return;
  if (m_count == 0) m_lookSet = false;
  const double h = m_heights.Of(t);
  const double L = t.left, T = t.top, R = t.right, B = t.bottom;
  // The block's extent is what a text's own clip would cover: pages and
  // tiles leave out whole blocks by it.
  const CTRect<double> extent(L - h, T - h / 4, R + h, B + h / 4);
  m_extent = m_count == 0 ? extent : m_extent.Union(extent);
  if (!CellTextWithinItsBox(t, h)) {
    // A text that overflows its box keeps its own clip.
    Lay(t.asVector(false));
    m_lookSet = false;
  } else {
    SetLook(t);
    const int n = t.GetLines().Length();
    const CellTextChars chars(t.GetExpandedText());
    const double y0 = std::max(T, T + (B - T - n * h) / 2);
    for (int i = 0; i < n; ++i) {
      const TEXTOUT::CLineDesc& line = t.GetLines()[i];
      const int first = std::max(line.First(), 0);
      const int last = std::min(line.Last(), static_cast<int>(chars.size()) - 1);
      if (last < first) continue;
      const double w = Penrune::ConvertPix::PixToInch(line.Width(), Penrune::AXIS_X);
      const double x = L + CellTextAlignedOffset(t.GetAlignment(), R - L, w);
      Lay(Penrune::makeCommand<Penrune::MoveTo>(x, y0 + i * h));
      chars.Assign(m_line, static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
      Lay(Penrune::makeCommand<Penrune::Text>(m_line.c_str()));
    }
    Lay(Penrune::SharedPaintCommands::clearPath());
  }
  if (++m_count >= kCellsPerBlock) Flush();
}

void CellTextRun::Lay(std::shared_ptr<Penrune::VectorCommand> command) {
  if (command) m_pending.push_back(std::move(command));
}

void CellTextRun::Flush() {
  if (m_count > 0) {
    auto block = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
    block->reserve(static_cast<int>(m_pending.size()) + 3);
    // Two moves span the block's extent for its bounds; no path is drawn.
    block->insert(Penrune::makeCommand<Penrune::MoveTo>(m_extent.left, m_extent.top), -1);
    block->insert(Penrune::makeCommand<Penrune::MoveTo>(m_extent.right, m_extent.bottom), -1);
    block->insert(Penrune::SharedPaintCommands::clearPath(), -1);
    for (const auto& command : m_pending) block->insert(command, -1);
    block->bounds();
    m_target.insert(block, -1);
  }
  // The list keeps its room for the next block.
  m_pending.clear();
  m_count = 0;
}

// ---------------------------------------------------------------- columns

void CellLayout::DrawColumn(const std::vector<CGAnnotation*>& cells, Penrune::VectorQueue& queue) {
  std::size_t i = 0;
  while (i < cells.size()) {
    if (!CellIsPlainFill(*cells[i])) {
      if (auto drawn = Draw(*cells[i])) queue.insert(drawn, -1);
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < cells.size() && CellIsPlainFill(*cells[end]) && CellContinuesFill(*cells[end - 1], *cells[end]))
      ++end;
    CDeviceNode box(cells[i]->Node());
    const CDeviceNode& last = cells[end - 1]->Node();
    box.SetRect(box.left, box.top, box.right, last.bottom);
    if (auto fill = box.asVectorUncached()) queue.insert(fill, -1);
    CellTextRun texts(queue);
    for (; i < end; ++i) texts.Add(*cells[i]);
  }
  queue.bounds();
}

}  // namespace kvn::objects
