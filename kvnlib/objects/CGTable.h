#pragma once
// The task table of a chart: the header row, the body template row (the
// look and date format of the event rows) and one column object per
// column. The cells of the body belong to the project-chart events; the
// columns reach across them. The table draws its own grid lines: a frame,
// a line left of every column and, when asked, a line under every row.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/objects/CGGridColumn.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/primitives/ObjectStyleBridge.h"
#include "kvnlib/styles/CPenStyle.h"

namespace Penrune {
class VectorQueue;
}

class CGTable : public CChartObject {
 public:
  // One straight grid line, in inches.
  struct Line {
    double x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
  };

  CGTable();
  CGTable(const CGTable& other) : CGTable() { *this = other; }
  // The rows and the line setting; the columns are views of this table's
  // rows and are rebuilt, never copied; the pen stays.
  CGTable& operator=(const CGTable& other);
  ~CGTable() override = default;

  const char* whoAmI() const override { return "CGTable"; }
  // A table style gives both rows their text and box (without border pens:
  // the table draws the lines) and the row-lines setting; the look as a
  // table style carries the table pen as both boxes' border.
  void SetStyle(const CGBaseObjectStyle* style) override { ObjectStyleBridge::ApplyStyle(*this, style); }
  CGBaseObjectStyle* GetStyle() const override { return ObjectStyleBridge::MakeStyle(*this); }

  CGGridRow& HeaderRow() { return m_header; }
  const CGGridRow& HeaderRow() const { return m_header; }
  CGGridRow& BodyRow() { return m_body; }
  const CGGridRow& BodyRow() const { return m_body; }
  // The column objects by column id, in ascending id order.
  std::map<std::uint32_t, CGGridColumn>& Columns() { return m_columns; }
  bool GetHorizontalLines() const { return m_bHorizontalLines; }
  void SetHorizontalLines(bool on) { m_bHorizontalLines = on; }
  const CPenStyle& GetTablePen() const { return m_pen; }
  void SetTablePen(const CPenStyle& pen) { m_pen = pen; }

  // Makes one column object per column of the chart, under its id, each
  // viewing the chart's columns, this table's header row and the events;
  // columns no longer listed are dropped, and the header row learns the
  // ids. Each column object is made afresh; the entry of a column still
  // listed stays where it was, so a pointer to it stays valid (and sees
  // the new column), while one to a dropped column does not.
  void UpdatePseudoGColumns(std::vector<GGridColumn>& columns, const std::vector<CGBaseEvent*>& events);
  // The first column (by id) whose bounds hold the point (left and top
  // inclusive, right and bottom exclusive); null when none does.
  CGGridColumn* GetColumnFromPoint(const CTPoint<double>& p);

  // Each column's cells, columns by ascending id. out is emptied first.
  void GetBindingObjects(ARRAY<BINDING_OBJ>& out);
  void GetBindingObjects(ARRAY<BINDING_OBJ*>& out);

  // The fill of the body row's cells (body) or of the header's.
  const CFillStyle* GetFillStyle(bool body) override;
  void SetFillStyle(CFillStyle fill, bool body) override;
  // Header font, alignment, colour (1 to 3, 9 to 11), body ones (12 to
  // 14), header fill (37), body fill (36, 38), horizontal lines (54). A
  // change is an undo step of its own unless the table is journaled as a
  // whole at the time.
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;
  // Set while an operation journals the table as a whole (the chart's own
  // undo step), so that property changes write no images of their own.
  void SetInOperation(bool on) { m_inOperation = on; }
  bool IsInOperation() const { return m_inOperation; }

  // The grid lines in drawing order: a line left of each column, the top
  // line, the right edge, then the row lines (every row's bottom with
  // horizontal lines on, else the bottom of the table).
  std::vector<Line> GridLines() const;

  // The header row united with every column.
  CTRect<double> bounds() const override;
  // Moves the header row only; the body rows move with their events.
  void Offset(const double& dx, const double& dy) override { m_header.Offset(dx, dy); }
  void SetSize(const double& w, const double& h, bool relayout) override { m_header.SetSize(w, h, relayout); }
  // Both rows' cells dropped, no columns, horizontal lines on.
  void Clear() override;
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  int CanOffset() override { return 0; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }

  // The header row, each column's cells, then the grid lines.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;

  // The horizontal-lines byte, the header row's record, the body row's.
  // The columns and the pen are not journaled. Reading changes nothing
  // unless the whole record was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  CGGridRow m_header;
  CGGridRow m_body;
  std::map<std::uint32_t, CGGridColumn> m_columns;
  bool m_bHorizontalLines = true;
  CPenStyle m_pen;
  bool m_inOperation = false;
};
