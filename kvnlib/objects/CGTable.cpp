#include "kvnlib/objects/CGTable.h"

CGTable& CGTable::operator=(const CGTable& other) {
  if (&other == this) return *this;
  CChartObject::operator=(other);
  m_header = other.m_header;
  m_body = other.m_body;
  m_bHorizontalLines = other.m_bHorizontalLines;
  m_columns.clear();
  return *this;
}

void CGTable::GetBindingObjects(ARRAY<BINDING_OBJ>& out) {
  out.destroy();
  for (CGAnnotation& cell : m_header.annotations()) out.Insert(static_cast<const BINDING_OBJ&>(cell), -1);
  for (auto& [id, column] : m_columns) column.AppendEventBindingObjects(out);
}

void CGTable::GetBindingObjects(ARRAY<BINDING_OBJ*>& out) {
  out.destroy();
  for (CGAnnotation& cell : m_header.annotations()) out.Insert(static_cast<BINDING_OBJ*>(&cell), -1);
  for (auto& [id, column] : m_columns) column.AppendEventBindingObjects(out);
}

CTRect<double> CGTable::bounds() const {
  CTRect<double> all = m_header.bounds();
  for (const auto& [id, column] : m_columns) all = all.Union(column.bounds());
  return all;
}

void CGTable::Clear() {
  m_header.Clear();
  m_body.Clear();
  m_columns.clear();
  m_bHorizontalLines = true;
}
