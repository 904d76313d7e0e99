/*
 * Gathers cells that lie in separate rows, one in the header and one per project event, and lets
 * them be found, measured, restyled and drawn together. Each lookup checks the column index, then
 * the event's type, then the length of that row, and gives null or skips the event when a check
 * fails. ForEachEventCell applies this to the whole event list and feeds both the binding lists
 * and the drawing. Changes go elsewhere: a width to the chart's column list, a style to the header
 * row. Attach, or the constructor that calls it, must come before anything useful is returned.
 */
#include "kvnlib/objects/CGGridColumn.h"

#include "Penrune/SlabArena.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGGridRowCellLayout.h"
#include "kvnlib/objects/CGProjectEvent.h"

CGGridColumn::CGGridColumn(std::vector<GGridColumn>* columns, CGGridRow* header,
                           const std::vector<CGBaseEvent*>* events, int index)
    : CChartObject(KvnTypes::KVN_GRID_COLUMN) {
  Attach(columns, header, events, index);
}

// Copies the pointers and not what they point at, so both objects view the same column. The copy
// constructor relies on this too.
CGGridColumn& CGGridColumn::operator=(const CGGridColumn& other) {
  if (&other == this) return *this;
  CChartObject::operator=(other);
  m_pColumns = other.m_pColumns;
  m_pHeader = other.m_pHeader;
  m_pEvents = other.m_pEvents;
  m_nIndex = other.m_nIndex;
  return *this;
}

void CGGridColumn::Attach(std::vector<GGridColumn>* columns, CGGridRow* header,
                          const std::vector<CGBaseEvent*>* events, int index) {
  m_pColumns = columns;
  m_pHeader = header;
  m_pEvents = events;
  m_nIndex = index;
}

bool CGGridColumn::IndexValid() const {
  if (m_nIndex < 0) return false;
  // Of three columns, index 2 passes and 3 does not. Without a column list any index from 0 up
  // passes, and CellOf limits it by the row's own length.
  return m_pColumns == nullptr || m_nIndex < static_cast<int>(m_pColumns->size());
}

std::optional<std::uint32_t> CGGridColumn::get_id() const {
  // IndexValid would not do here, because it accepts a missing column list, which has no id to
  // give.
  if (m_pColumns == nullptr || m_nIndex < 0 || m_nIndex >= static_cast<int>(m_pColumns->size())) return std::nullopt;
  return (*m_pColumns)[static_cast<std::size_t>(m_nIndex)].id;
}

int CGGridColumn::size() const { return m_pEvents ? static_cast<int>(m_pEvents->size()) : 0; }

namespace {

CGAnnotation* CellOf(CGGridRow& row, int index) {
  // Points into the row's own array, so the result must not be kept across changes to that row.
  return index >= 0 && index < row.annotations().Length() ? &row.annotations()[index] : nullptr;
}

CGProjectEvent* AsProjectEvent(CGBaseEvent* event) {
  // The type is checked before the cast, as a static_cast to the wrong class would not be noticed.
  return event && event->getType() == KvnTypes::KVN_PROJECT_EVENT ? static_cast<CGProjectEvent*>(event) : nullptr;
}

}  // namespace

CGAnnotation* CGGridColumn::HeaderCell() const {
  return m_pHeader && IndexValid() ? CellOf(*m_pHeader, m_nIndex) : nullptr;
}

// i counts events of every type: with a project event on either side of another kind, size is 3
// and index 1 gives null. Without a header row even the events' cells are refused, although
// ForEachEventCell does not need one.
CGAnnotation* CGGridColumn::operator[](int i) const {
  if (m_pHeader == nullptr || !IndexValid()) return nullptr;
  if (i == -1) return HeaderCell();
  if (i < 0 || i >= size()) return nullptr;
  CGProjectEvent* project = AsProjectEvent((*m_pEvents)[static_cast<std::size_t>(i)]);
  return project ? CellOf(project->row(), m_nIndex) : nullptr;
}

template <class F>
void CGGridColumn::ForEachEventCell(F f) const {
  if (m_pEvents == nullptr || !IndexValid()) return;
  for (CGBaseEvent* event : *m_pEvents)
    if (CGProjectEvent* project = AsProjectEvent(event))
      if (CGAnnotation* cell = CellOf(project->row(), m_nIndex)) f(*cell);
}

void CGGridColumn::AppendEventBindingObjects(ARRAY<BINDING_OBJ>& out) const {
  ForEachEventCell([&out](CGAnnotation& cell) { out.Insert(static_cast<const BINDING_OBJ&>(cell), -1); });
}

void CGGridColumn::AppendEventBindingObjects(ARRAY<BINDING_OBJ*>& out) const {
  ForEachEventCell([&out](CGAnnotation& cell) { out.Insert(static_cast<BINDING_OBJ*>(&cell), -1); });
}

void CGGridColumn::GetBindingObjects(ARRAY<BINDING_OBJ>& out) const {
  out.destroy();
  if (CGAnnotation* header = HeaderCell()) out.Insert(static_cast<const BINDING_OBJ&>(*header), -1);
  AppendEventBindingObjects(out);
}

void CGGridColumn::GetBindingObjects(ARRAY<BINDING_OBJ*>& out) const {
  out.destroy();
  if (CGAnnotation* header = HeaderCell()) out.Insert(static_cast<BINDING_OBJ*>(header), -1);
  AppendEventBindingObjects(out);
}

CTRect<double> CGGridColumn::bounds() const {
  const CGAnnotation* header = HeaderCell();
  if (header == nullptr) return CTRect<double>();
  CTRect<double> r = header->bounds();
  // Only the last event is looked at, which relies on the list being in display order. A header
  // from 0 to 0.3 and a last row ending at 2.0 give 0 to 2.0; left and right stay the header's.
  if (m_pEvents && !m_pEvents->empty())
    if (CGProjectEvent* last = AsProjectEvent(m_pEvents->back())) r.bottom = last->row().bounds().bottom;
  return r;
}

void CGGridColumn::SetSize(const double& width, const double&, bool) {
  if (m_pColumns == nullptr || !IndexValid()) return;
  (*m_pColumns)[static_cast<std::size_t>(m_nIndex)].width = width;
}

std::shared_ptr<Penrune::VectorQueue> CGGridColumn::asVector() {
  // No events gives null, but events without a visible cell here give a queue drawn from an empty
  // list, so callers must expect both.
  if (m_pEvents == nullptr || m_pEvents->empty()) return nullptr;
  auto queue = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  std::vector<CGAnnotation*> cells;
  cells.reserve(m_pEvents->size());
  ForEachEventCell([&cells](CGAnnotation& cell) {
    if (cell.isVisible()) cells.push_back(&cell);
  });
  kvn::objects::CellLayout::DrawColumn(cells, *queue);
  return queue;
}

// The answer describes the whole header row, not this column's cell. Types outside these four give
// an empty property.
PropertyType CGGridColumn::GetProperty(PROPERTY_TYPE type) {
  if (m_pHeader == nullptr) return {};
  switch (type) {
    case PROP_TEXT_FONT:
    case PROP_TEXT_ALIGNMENT:
    case PROP_TEXT_COLOR:
    case PROP_FILL: return m_pHeader->GetProperty(type);
    default: return {};
  }
}

// Unlike GetProperty, this passes on any type, and the change goes to the header row that the
// other columns share.
void CGGridColumn::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  if (m_pHeader) m_pHeader->SetProperty(type, std::move(value));
}

const CFillStyle* CGGridColumn::GetFillStyle(bool second) {
  return m_pHeader ? m_pHeader->GetFillStyle(second) : nullptr;
}

void CGGridColumn::SetFillStyle(CFillStyle fill, bool second) {
  if (m_pHeader) m_pHeader->SetFillStyle(std::move(fill), second);
}
