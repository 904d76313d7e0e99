#include "kvnlib/objects/CGGridRowCellLayout.h"

#include <cmath>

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
  CellWrap wrap;
  for (const TEXTOUT::CLineDesc& line : t.GetLines()) wrap.lines.push_back({line.First(), line.Last()});
  wrap.tooWide = t.Width() > m_cell.Node().GetInnerTextArea().Width();
  return wrap;
}

void CellLayout::Finish(const std::string& text) {
  CDeviceText& t = m_cell.Text();
  CDeviceNode& node = m_cell.Node();
  t.SetText(text.c_str());
  t.WrapToNode(node, 0, false);
  node.SetHeightToDevTextHeight(t, 1, 0);
  t.SetAlignment(DIR_LEFT);
  t.OffsetRect(node.GetInnerTextArea().left - t.left, 0);
  m_cell.bottom = m_cell.top + node.Height();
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

std::shared_ptr<Penrune::VectorQueue> CellLayout::Draw(CGAnnotation& cell) {
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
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
    for (; i < end; ++i)
      if (cells[i]->Text().HasText()) queue.insert(cells[i]->Text().asVector(false), -1);
  }
  queue.bounds();
}

}  // namespace kvn::objects
