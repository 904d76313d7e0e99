#pragma once
// The chronology list engine (class type 13, chart kind 1): instead of
// placing the events on a date axis it prints them as a table, one row per
// event in the order of a chosen event property, under the title and above
// the footer, in columns chosen from the document's event-grid columns. Rows
// that reach a page's end are split there and continue on the next page.
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/GGridLine.h"
#include "kvnlib/styles/CDeviceTextProperties.h"

class cEVENT;
class CGEVENT;

class CChronology : public CReportEngine {
 public:
  // The property by which rows are ordered unless chosen: the event's
  // position in the event grid.
  static constexpr int kGridPositionProperty = 18;

  CChronology();
  CChronology(const CChronology& other);
  ~CChronology() override = default;
  const char* whoAmI() const override { return "CChronology"; }

  // From another chronology only (null otherwise, nothing copied).
  CReportEngine* Copy(const CReportEngine* source) override;
  // The engine's clear, and no display columns.
  void Clear() override;

  // The initial chart size is the page's inner size when that is wider than
  // size, else size; the display columns are reconciled with the document's
  // columns and the display column map rebuilt; defaults applied and the
  // visible events refreshed. The first size is not used.
  void Init(CKvnOptions* options, const CTSize<double>& unused, const CTSize<double>& size) override;
  // Builds every row from scratch and lays them out under the title, split
  // at page ends when paginate is set; the cached drawing is dropped.
  bool Create(bool paginate) override;
  // A timescale change (dates, relative dates, 24-hour time) lays the list
  // out again.
  void PostRebuildTimescale() override { Create(GetPageGridlines()); }

  // ---- columns ----
  // Replaces the document's event-grid columns.
  void set_columns(const CColumnMap& columns) { m_documentColumns = columns; }
  const CColumnMap& GetDocumentColumns() const { return m_documentColumns; }
  const CColumnMap& GetDisplayColumnMap() const { return m_displayColumnMap; }
  // The chosen property ids in insertion order (what the chart stores).
  const std::vector<int>& GetDisplayColumns() const { return m_displayColumns; }
  void SetDisplayColumns(std::vector<int> ids) { m_displayColumns = std::move(ids); }
  // One undo step each; a negative id or position is ignored, and so is a
  // position past the end (no undo step for a change that changes nothing).
  void addDisplayColumn(int property);
  void removeDisplayColumn(int position);
  // The usual columns: 4, 9, 6, 5, 7, 10, 11, 12, 14, 15 (no undo step).
  void initializeDefaults();

  // ---- order ----
  int GetSortProperty() const { return m_sortProperty; }
  void SetSortProperty(int property) { m_sortProperty = property; }
  bool GetSortAscending() const { return m_sortAscending; }
  void SetSortAscending(bool ascending) { m_sortAscending = ascending; }

  // ---- rows ----
  // Row 0 is the header; every further row shows an event or the rest of a
  // row split at a page end.
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // Row i; null for an index outside the rows.
  const CGGridRow* Row(int i) const;
  // A copy of row i; an empty row for an index outside the rows.
  CGGridRow GetRow(int i) const;
  const std::vector<GGridLine>& GridLines() const { return m_gridLines; }

  // The usable events of this chart that meet the chart's data date range,
  // in their input order.
  void FilterOutHiddenEvents(const ARRAY<cEVENT*>& in, ARRAY<cEVENT*>& out);
  void FilterOutHiddenEvents(const ARRAY<CGEVENT*>& in, ARRAY<CGEVENT*>& out);

  // ---- sizes (inches) ----
  CTSize<double> padding() const;
  double getRowSeperatorHeight() const;
  double getVerticalRowPadding() const;
  double getTitlePadding(const CGAnnotation& title) const;
  double width() const;
  double height() const;
  double ColumnGap() const;
  // The printable area of one page: the padding around the content.
  CTRect<double> page_rect() const;
  // A white page under the drawing, as high as the drawing reaches.
  void addBackground(Penrune::VectorQueue& queue);

  // ---- layout steps ----
  void ApplyDefaultAttributes(CKvnOptions* options);
  void layoutTitle();
  void layoutRows(bool paginate);
  void layoutFooter();
  void ShuffleGridLines();
  // The date-time format the rows show: the engine's, with hours in 24-hour
  // form and without the day-half marks when the engine uses 24-hour time.
  std::string RowDateTimeFormat() const;

  // ---- chart objects ----
  void getBackgroundChartObjects(ObjectList& out) override;
  void getForegroundChartObjects(ObjectList& out) override;
  void backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override;
  void foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override;
  // The rows, in order, into q.
  void addRowVectors(std::shared_ptr<Penrune::VectorQueue>& q);

  // ---- journal ----
  // The engine's payload, then (while the journal is open) the display
  // columns, the sort property and the sort direction.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  void RebuildDisplayColumnMap();
  // The display columns in order of their place in the grid.
  std::vector<const CColumnMapColumn*> OrderedDisplayColumns() const;
  // The widths of the display columns (inches) for the rows' texts: the
  // captions, and the cells of every row, row after row.
  std::vector<double> ColumnWidths(const std::vector<const CColumnMapColumn*>& columns,
                                   const std::vector<std::string>& captions, const std::vector<std::string>& cells) const;
  // Fills row with text boxes, one per display column, of the columns'
  // widths, with the texts (one per column) starting from look (a header's
  // or a body row's: see RowTextLook).
  void MakeRow(const std::vector<double>& widths, const std::string* texts, bool header,
               const CDeviceTextProperties& look, CGGridRow& row) const;
  // The look every cell's text of a header or body row starts from.
  static CDeviceTextProperties RowTextLook(bool header);
  // A row as the layout placed it: its rectangle, and whether it shows the
  // separators above it.
  struct PlacedRow {
    CTRect<double> bounds;
    bool gridline = true;
  };
  // Stacks and splits rows as they are made (see ChronologyLayout.cpp).
  class RowPlacer;
  // The separators above every placed row but the first that shows them.
  void MakeGridLines(const std::vector<PlacedRow>& rows);
  // What UpdateChartRect(true) does, with the rows' rectangles taken from
  // the list the placement kept instead of from every row's cells.
  void UpdateChartRectFromPlacedRows(const std::vector<PlacedRow>& rows);

  std::vector<int> m_displayColumns;
  int m_sortProperty = kGridPositionProperty;
  bool m_sortAscending = true;
  // Rows are held by pointer: a layout moves them into a new list when it
  // splits one, and a row with its cells is costly to copy.
  std::vector<std::unique_ptr<CGGridRow>> m_rows;
  CColumnMap m_displayColumnMap;
  CColumnMap m_documentColumns;
  std::vector<GGridLine> m_gridLines;
};
