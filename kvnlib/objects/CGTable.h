#pragma once
// The task table of a chart: the header row, the body template row (the
// look and date format of the event rows) and one column object per
// column. The cells of the body belong to the project-chart events; the
// columns reach across them. Layout and drawing come with the table work.
#include <cstdint>
#include <map>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/objects/CGGridColumn.h"
#include "kvnlib/objects/CGGridRow.h"

class CGTable : public CChartObject {
 public:
  CGTable() : CChartObject(KvnTypes::KVN_TABLE) {}
  CGTable(const CGTable& other) : CChartObject(KvnTypes::KVN_TABLE) { *this = other; }
  // The rows and the line setting; the columns are views of this table's
  // rows and are rebuilt, never copied.
  CGTable& operator=(const CGTable& other);
  ~CGTable() override = default;

  const char* whoAmI() const override { return "CGTable"; }

  CGGridRow& HeaderRow() { return m_header; }
  CGGridRow& BodyRow() { return m_body; }
  // The column objects by column id, in ascending id order.
  std::map<std::uint32_t, CGGridColumn>& Columns() { return m_columns; }
  bool GetHorizontalLines() const { return m_bHorizontalLines; }
  void SetHorizontalLines(bool on) { m_bHorizontalLines = on; }

  // The rectangles of every cell: the header row's, then each column's
  // event cells in column order. out is emptied first.
  void GetBindingObjects(ARRAY<BINDING_OBJ>& out);
  void GetBindingObjects(ARRAY<BINDING_OBJ*>& out);

  // The header row united with every column.
  CTRect<double> bounds() const override;
  // Both rows' cells dropped, no columns, horizontal lines on.
  void Clear() override;
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  int CanOffset() override { return 0; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }

 private:
  CGGridRow m_header;
  CGGridRow m_body;
  std::map<std::uint32_t, CGGridColumn> m_columns;
  bool m_bHorizontalLines = true;
};
