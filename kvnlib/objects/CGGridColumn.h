#pragma once
// One column of a chart's task table as a chart object the user selects
// and sizes sideways: a view across the header row's cell and the cell of
// every project-chart event shown, at one column index. It owns nothing:
// it points at the chart's column list, the table's header row and the
// chart's list of graphic events, and is valid only while they live. The
// table makes its columns afresh whenever the chart's columns or events
// change; every access checks the index against what it points at, so a
// column whose list shrank answers nothing rather than reading past it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/base/BINDING_OBJ.h"
#include "kvnlib/model/CChartObject.h"

class CGAnnotation;
class CGBaseEvent;
class CGGridRow;
struct GGridColumn;
namespace Penrune {
class VectorQueue;
}

class CGGridColumn : public CChartObject {
 public:
  // No header, no columns, no events, index -1.
  CGGridColumn() : CChartObject(KvnTypes::KVN_GRID_COLUMN) {}
  CGGridColumn(std::vector<GGridColumn>* columns, CGGridRow* header, const std::vector<CGBaseEvent*>* events,
               int index);
  CGGridColumn(const CGGridColumn& other) : CChartObject(KvnTypes::KVN_GRID_COLUMN) { *this = other; }
  CGGridColumn& operator=(const CGGridColumn& other);
  ~CGGridColumn() override = default;

  const char* whoAmI() const override { return "CGGridColumn"; }

  // The chart's columns (may be null: then only the rows bound the index),
  // the header row, the chart's graphic events in display order, and the
  // column's index in all of them.
  void Attach(std::vector<GGridColumn>* columns, CGGridRow* header, const std::vector<CGBaseEvent*>* events,
              int index);
  void Attach(CGGridRow* header, const std::vector<CGBaseEvent*>* events, int index) {
    Attach(nullptr, header, events, index);
  }

  // The field id of the column; none when the index lies outside the
  // chart's columns.
  std::optional<std::uint32_t> get_id() const;
  int col_index() const { return m_nIndex; }
  int GetIndex() const { return m_nIndex; }
  CGGridRow* GetHeader() const { return m_pHeader; }
  // The number of events; 0 without an event list.
  int size() const;
  // -1: the header's cell; 0..size-1: the cell of event i when it is a
  // project-chart event with a cell at the index; else null.
  CGAnnotation* operator[](int i) const;

  // The rectangles of the column's cells: the header's, then each project
  // event's (events without a cell at the index are passed over). Nothing
  // when the index lies outside the chart's columns. out is emptied first.
  void GetBindingObjects(ARRAY<BINDING_OBJ>& out) const;
  void GetBindingObjects(ARRAY<BINDING_OBJ*>& out) const;
  // Appends the rectangles of the events' cells only.
  void AppendEventBindingObjects(ARRAY<BINDING_OBJ>& out) const;
  void AppendEventBindingObjects(ARRAY<BINDING_OBJ*>& out) const;

  // The header cell, reaching down to the bottom of the last event's row
  // when that event is a project-chart event; all zero when the index is
  // outside the columns or the header has no cell there.
  CTRect<double> bounds() const override;
  // The column's width becomes width (height and the flag are not used).
  void SetSize(const double& width, const double& height, bool flag) override;
  // Nothing: a column moves only by the chart reordering its columns.
  void Offset(const double&, const double&) override {}
  // The queues of the column's visible body cells; null without events.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  // The header row's look: font, alignment, colour (1, 2, 3) and fill (36).
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;
  const CFillStyle* GetFillStyle(bool second) override;
  void SetFillStyle(CFillStyle fill, bool second) override;

  void Clear() override {}
  bool isVisible() const override { return true; }
  void SetVisible(bool) override {}
  // Sideways only.
  int CanOffset() override { return 12; }
  int CanSize() override { return 12; }
  bool MaintainAspect() override { return false; }
  // A column is derived from the chart and never journaled.
  bool jwrite(JOURNAL_OPERATIONS) override { return false; }
  bool jread(JOURNAL_OPERATIONS&) override { return false; }

 private:
  // The index names a column of the chart (or there is no column list).
  bool IndexValid() const;
  CGAnnotation* HeaderCell() const;
  template <class F>
  void ForEachEventCell(F f) const;

  std::vector<GGridColumn>* m_pColumns = nullptr;
  CGGridRow* m_pHeader = nullptr;
  const std::vector<CGBaseEvent*>* m_pEvents = nullptr;
  int m_nIndex = -1;
};
