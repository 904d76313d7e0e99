#include "kvnlib/objects/CGGridRow.h"

CTRect<double> CGGridRow::bounds() const {
  if (m_cells.Length() == 0) return CTRect<double>();
  CTRect<double> all = m_cells[0].bounds();
  for (int i = 1; i < m_cells.Length(); ++i) all = all.Union(m_cells[i].bounds());
  return all;
}

void CGGridRow::SetVisible(bool show) {
  for (CGAnnotation& cell : m_cells) cell.SetVisible(show);
}
