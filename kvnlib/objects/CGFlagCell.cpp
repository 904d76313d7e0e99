#include "kvnlib/objects/CGFlagCell.h"

#include "Penrune/PathCommands.h"
#include "Penrune/VectorQueue.h"

CGFlagCell& CGFlagCell::operator=(const CGFlagCell& other) {
  if (this != &other) {
    m_text = other.m_text;
    m_node = other.m_node;
  }
  return *this;
}

void CGFlagCell::Clear() {
  m_text.Clear();
  m_node.Clear();
}

void CGFlagCell::Show(bool show) {
  m_node.Show(show);
  m_text.Show(show);
}

void CGFlagCell::SetAutoArrange(bool on) {
  m_node.SetAutoArrange(on);
  m_text.SetAutoArrange(on);
}

void CGFlagCell::Offset(const CTPoint<double>& by) {
  m_node.OffsetRect(by.x, by.y);
  m_text.OffsetRect(by.x, by.y);
}

CTRect<double> CGFlagCell::GetBoundingRect() const {
  CTRect<double> r;
  if (m_node.IsVisible()) r = CTRect<double>(m_node.left, m_node.top, m_node.right, m_node.bottom);
  if (m_text.IsVisible()) {
    const CTRect<double> t(m_text.left, m_text.top, m_text.right, m_text.bottom);
    r = r.IsRectEmpty() ? t : r.Union(t);
  }
  return r;
}

bool CGFlagCell::IsTextVisible() const {
  return m_text.IsVisible() && m_text.GetLines().Length() > 0 && !m_text.GetExpandedText().empty();
}

namespace {

// A ClearPath has no values and is never changed in a queue: one serves the
// cells of every flag.
const Penrune::VectorCommandPtr& FlagCellClearPath() {
  static const Penrune::VectorCommandPtr clear = std::make_shared<Penrune::ClearPath>();
  return clear;
}

}  // namespace

void CGFlagCell::asVector(std::shared_ptr<Penrune::VectorQueue>& queue) {
  if (queue) AppendDrawing(*queue);
}

void CGFlagCell::AppendDrawing(Penrune::VectorQueue& queue) {
  // A queue of its own, so that the text's clip ends with the cell. It goes
  // in while empty: the check that an insertion makes no cycle then has
  // nothing to walk.
  auto cell = Penrune::makeCommand<Penrune::VectorQueue>();
  if (queue.insert(cell, -1) < 0) return;
  // The list made once at its exact size (every flag keeps two cells).
  const int box = m_node.PrepareDrawing();
  const std::shared_ptr<Penrune::VectorQueue>* text = IsTextVisible() ? m_text.KeptDrawing() : nullptr;
  cell->reserve(box + (text ? (*text)->num_commands() : 0) + 1);
  m_node.AppendDrawing(*cell);
  if (text) cell->insertChildren(*text, -1);
  cell->insert(FlagCellClearPath(), -1);
}

std::shared_ptr<Penrune::VectorQueue> CGFlagCell::asVector() {
  auto queue = std::make_shared<Penrune::VectorQueue>();
  asVector(queue);
  return queue;
}

bool CGFlagCell::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) {
  return owner.writeMember(m_text, op) && owner.writeMember(m_node, op);
}

bool CGFlagCell::jread(cKVNobject& owner, JOURNAL_OPERATIONS& op) {
  return owner.readMember(m_text, op) && owner.readMember(m_node, op);
}
