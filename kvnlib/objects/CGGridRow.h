#pragma once
// One row of table cells: text boxes, left to right, one per column. The
// project chart keeps one inside every project-chart event and two in its
// table (the header and the body template). Layout, page splitting and
// drawing come with the table work.
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/objects/CGAnnotation.h"

class CGGridRow : public CChartObject {
 public:
  CGGridRow() : CChartObject(KvnTypes::KVN_GRID_ROW) {}
  CGGridRow(const CGGridRow& other) : CChartObject(KvnTypes::KVN_GRID_ROW) { *this = other; }
  CGGridRow& operator=(const CGGridRow& other) {
    if (&other == this) return *this;
    CChartObject::operator=(other);
    m_cells = other.m_cells;
    return *this;
  }
  ~CGGridRow() override = default;

  const char* whoAmI() const override { return "CGGridRow"; }

  // The cells, left to right.
  ARRAY<CGAnnotation>& annotations() { return m_cells; }
  const ARRAY<CGAnnotation>& annotations() const { return m_cells; }

  // The union of the cells; all zero without cells.
  CTRect<double> bounds() const override;
  // Drops every cell.
  void Clear() override { m_cells.Clear(); }
  bool isVisible() const override { return true; }
  void SetVisible(bool show) override;
  // A row is neither moved nor sized by the user.
  int CanOffset() override { return 0; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }

 private:
  ARRAY<CGAnnotation> m_cells;
};
