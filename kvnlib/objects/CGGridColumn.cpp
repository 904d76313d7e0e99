#include "kvnlib/objects/CGGridColumn.h"

#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGProjectEvent.h"

CGGridColumn& CGGridColumn::operator=(const CGGridColumn& other) {
  if (&other == this) return *this;
  CChartObject::operator=(other);
  m_pHeader = other.m_pHeader;
  m_pEvents = other.m_pEvents;
  m_nIndex = other.m_nIndex;
  return *this;
}

void CGGridColumn::Attach(CGGridRow* header, const std::vector<CGBaseEvent*>* events, int index) {
  m_pHeader = header;
  m_pEvents = events;
  m_nIndex = index;
}

template <class F>
void CGGridColumn::ForEachCell(F f, bool header) const {
  if (m_nIndex < 0) return;
  auto visit = [&](CGGridRow& row) {
    if (m_nIndex < row.annotations().Length()) f(row.annotations()[m_nIndex]);
  };
  if (header && m_pHeader) visit(*m_pHeader);
  if (m_pEvents == nullptr) return;
  for (CGBaseEvent* event : *m_pEvents)
    if (auto* project = dynamic_cast<CGProjectEvent*>(event)) visit(project->row());
}

void CGGridColumn::AppendEventBindingObjects(ARRAY<BINDING_OBJ>& out) const {
  ForEachCell([&out](CGAnnotation& cell) { out.Insert(static_cast<const BINDING_OBJ&>(cell), -1); }, false);
}

void CGGridColumn::AppendEventBindingObjects(ARRAY<BINDING_OBJ*>& out) const {
  ForEachCell([&out](CGAnnotation& cell) { out.Insert(static_cast<BINDING_OBJ*>(&cell), -1); }, false);
}

void CGGridColumn::GetBindingObjects(ARRAY<BINDING_OBJ>& out) const {
  out.destroy();
  if (m_pHeader && m_nIndex >= 0 && m_nIndex < m_pHeader->annotations().Length())
    out.Insert(static_cast<const BINDING_OBJ&>(m_pHeader->annotations()[m_nIndex]), -1);
  AppendEventBindingObjects(out);
}

void CGGridColumn::GetBindingObjects(ARRAY<BINDING_OBJ*>& out) const {
  out.destroy();
  if (m_pHeader && m_nIndex >= 0 && m_nIndex < m_pHeader->annotations().Length())
    out.Insert(static_cast<BINDING_OBJ*>(&m_pHeader->annotations()[m_nIndex]), -1);
  AppendEventBindingObjects(out);
}

CTRect<double> CGGridColumn::bounds() const {
  CTRect<double> all;
  bool any = false;
  ForEachCell(
      [&](CGAnnotation& cell) {
        all = any ? all.Union(cell.bounds()) : cell.bounds();
        any = true;
      },
      true);
  return all;
}
