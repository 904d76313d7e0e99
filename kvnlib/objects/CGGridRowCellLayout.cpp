#include "kvnlib/objects/CGGridRowCellLayout.h"

#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/CGGridRow.h"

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

std::shared_ptr<Penrune::VectorQueue> CellLayout::Draw(CGAnnotation& cell) {
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  cell.Node().asVector(queue, cell.Text().GetLines().Length());
  queue->bounds();
  if (cell.Text().HasText()) queue->insert(cell.Text().asVector(false), -1);
  queue->bounds();
  return queue;
}

}  // namespace kvn::objects
