#pragma once
// One column of a chart's task table as a chart object the user selects
// and sizes sideways: a view across the header row's cell and the cell of
// every project-chart event shown, at one column index. It owns nothing
// and is valid only while the header row and the events it views live.
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"

class CGBaseEvent;
class CGGridRow;

class CGGridColumn : public CChartObject {
 public:
  // No header, no events, index -1.
  CGGridColumn() : CChartObject(KvnTypes::KVN_GRID_COLUMN) {}
  CGGridColumn(const CGGridColumn& other) : CChartObject(KvnTypes::KVN_GRID_COLUMN) { *this = other; }
  CGGridColumn& operator=(const CGGridColumn& other);
  ~CGGridColumn() override = default;

  const char* whoAmI() const override { return "CGGridColumn"; }

  // The header row, the chart's graphic events in display order, and the
  // column's index in every row.
  void Attach(CGGridRow* header, const std::vector<CGBaseEvent*>* events, int index);
  int GetIndex() const { return m_nIndex; }

  // The rectangles of the column's cells: the header's, then each project
  // event's (events without a cell at the index are passed over). out is
  // emptied first.
  void GetBindingObjects(ARRAY<BINDING_OBJ>& out) const;
  void GetBindingObjects(ARRAY<BINDING_OBJ*>& out) const;
  // Appends the rectangles of the events' cells only.
  void AppendEventBindingObjects(ARRAY<BINDING_OBJ>& out) const;
  void AppendEventBindingObjects(ARRAY<BINDING_OBJ*>& out) const;

  // The union of the cells; all zero without any.
  CTRect<double> bounds() const override;
  void Clear() override {}
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  // Sideways only.
  int CanOffset() override { return 12; }
  int CanSize() override { return 12; }
  bool MaintainAspect() override { return false; }

 private:
  template <class F>
  void ForEachCell(F f, bool header) const;

  CGGridRow* m_pHeader = nullptr;
  const std::vector<CGBaseEvent*>* m_pEvents = nullptr;
  int m_nIndex = -1;
};
