#pragma once
// The project chart engine (class type 57, chart kind 3): a task table on
// the left (one row per event under a header, in columns such as ID,
// Event, Start and End) and the tasks' bars and milestones on a date axis
// on the right, each bar level with its row, with date grid lines, the
// frame of the bar area (which clips the bars) and the today line.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/objects/CGTable.h"
#include "kvnlib/objects/GCropBox.h"
#include "kvnlib/objects/GGridLine.h"

class CEventFieldDesc;
class CGProjectEvent;

class CProjectChart : public CReportEngine {
 public:
  // Row height = cell height + kRowPadding; a bar's top lies half of it
  // below its row's top.
  static constexpr double kRowPadding = 0.15;

  CProjectChart();
  CProjectChart(const CProjectChart& other);
  ~CProjectChart() override = default;
  const char* whoAmI() const override { return "CProjectChart"; }

  // From another project chart only (null otherwise, nothing copied).
  CReportEngine* Copy(const CReportEngine* source) override;
  // The engine's clear; no columns, lines or table cells.
  void Clear() override;
  // Options, the chart size a, the wider of a and b as the view size,
  // initialised; the outer margins are reset when all are 0.
  void Init(CKvnOptions* options, const CTSize<double>& a, const CTSize<double>& b) override;
  // Lays the chart out: columns, header, axis, rows and bars, fitted
  // columns, today line, grid and section lines, title, legend, footer.
  bool Create(bool pageGridlines = true) override;
  void PostRebuildTimescale() override;
  // Lengthens the timescale by inches (within the axis's longest length)
  // and places the bars on it again, as one undo step.
  void Expand(double inches) override;
  // Breaks the timescale over the long gaps between the events' dates and
  // places everything on it again, as one undo step.
  void AutoBreak() override;

  // ---- columns ----
  std::vector<GGridColumn>& columns() { return m_columns; }
  const std::vector<GGridColumn>& columns() const { return m_columns; }
  CGTable& GetTable() { return m_table; }
  std::map<std::uint32_t, CGGridColumn>& gcolumns() { return m_table.Columns(); }
  // One undo step each. AddColumn does nothing for an id already shown;
  // RemoveColumn answers false for an id not shown; SetColumnWidth does
  // nothing for an index no column has.
  void AddColumn(std::uint32_t id, int position);
  bool RemoveColumn(std::uint32_t id);
  // Moves column from so that it ends at index to (clamped); no layout.
  void MoveColumn(int from, int to);
  void SetColumnWidth(int index, double width);
  bool IsRowNumberVisible() const;
  void ShowRowNumber(bool show);
  bool IsShowingHorizontalTableLines() const { return m_table.GetHorizontalLines(); }
  void ShowHorizontalTableLines(bool show);
  bool IsTableShown() const { return m_tableShown; }
  void SetTableShown(bool on) { m_tableShown = on; }

  // ---- sorting ----
  std::uint32_t GetSortId() const { return m_sortId; }
  int GetSortOrder() const { return m_sortOrder; }
  // Both mirror the sort into the header row and the columns (the sorted
  // column's sortOrder, every other 0), in either order of the calls; id 0
  // drops the sort.
  void SetSortId(std::uint32_t id);
  void SetSortOrder(int order);
  // Orders the rows by the field id (order −1 descending, else ascending)
  // and marks the column's header.
  void SortEvents(std::uint32_t id, int order);
  // The next vertical layout drops the sort when it changes the order.
  void CheckLayoutOrdinals() { m_checkOrdinals = true; }
  void UpdateVerticalLayoutOrdinals();
  // The events in row order.
  const std::vector<CGBaseEvent*>& GetOrderedEvents() const { return m_rowEvents; }
  CGProjectEvent* Bros(int i);

  // ---- sizes (inches) ----
  double GetMinColumnWidth() const;
  double GetMaxColumnWidth() const;
  double GetMinEventWidth() const;
  double GetGridWidth() const;
  CTRect<double> GetGridBounds() const;
  CTRect<double> TableBounds() const override { return m_table.bounds(); }
  double ComputeTimescaleTargetWidth(double available) const;
  CTRect<double> GetEventSectionBounds() const;
  CPenStyle GetCurrentTablePenStyle() const;
  const CTRect<double>& GetSavedTableRect() const { return m_savedTable; }
  void SetSavedTableRect(const CTRect<double>& r) { m_savedTable = r; }

  // ---- parts ----
  const std::vector<GGridLine>& GridLines() const { return m_gridLines; }
  const std::vector<GGridLine>& SectionLines() const { return m_sectionLines; }
  const GCropBox& CropBox() const { return m_cropBox; }

  // ---- layout steps ----
  void SetColumnDefaults(bool withId);
  void SetGridHeaderDefaults();
  void SetGridRowDefaults();
  void SetEventDefaults();
  double ShuffleGridHeader();
  void FollowHeader(bool first, double oldHeaderBottom);
  void SetThemeDefaults();
  void InitializeAxis();
  void ShuffleAxis();
  void MatchAxisGridHeaderHeight();
  void ShuffleEvents(bool sort, bool withId);
  bool MinimizeColumnWidth(std::uint32_t id, bool useMinimum);
  void MinimizeColumnWidths(bool first);
  void ShuffleTodayLine();
  void ShuffleGridLines();
  void ShuffleSectionLines();
  void ShuffleTitle();
  void ShuffleLegend();
  void ShuffleFooter();

  // ---- chart objects ----
  // Whether the next layout is a first one (chooses the timescale afresh);
  // a chart read from a file whose axis was built says no.
  bool IsFirstLayout() const { return m_firstAxis; }
  void SetFirstLayout(bool first) { m_firstAxis = first; }
  void getForegroundChartObjects(ObjectList& out) override;
  // Everything but the pictures, the text boxes and the legend is placed
  // by the layout; those three are where the user put them.
  void getVerticallyAutomatedChartObjects(ObjectList& out) override;
  void backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override;
  void foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) override;

  // ---- journal ----
  // The columns, the table, the engine's payload, the table-shown flag and
  // the saved table rectangle.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  // The change as one undo step that keeps the objects beside the table
  // on their dates while the table's width changes.
  void TableEdit(const std::function<void()>& change);
  // Rebuilds header, rows and column objects after a column change.
  void RebuildTable();
  void UpdatePseudoGColumns();
  // Without a sort id of its own (a chart read back, or an undone column
  // edit), the chart takes the sort its columns still mark.
  void RestoreSortFromColumns();
  void GetProjectEvents(std::vector<CGProjectEvent*>& out);
  const CEventFieldDesc* IdField() const;
  void FitAxisToView(double left);
  // The first row's font height × 1.25 (points), else fallback.
  int FirstRowFontHeight(int fallback);

  // The rows' texts as one layout (Create) first made them, for the
  // layout's second build of the rows at the fitted column widths: the
  // events do not change within a layout, so a row whose number, date
  // format, columns and date reference are the same shows the same texts.
  struct LayoutRowTexts {
    bool active = false;  // within Create
    bool filled = false;  // rows and texts below hold a build's texts
    bool relative = false;
    tagBIGDATETIME reference;
    int unit = 0;
    int resolution = 0;
    std::vector<std::uint32_t> ids;
    std::string format;
    struct Row {
      const CGBaseEvent* event = nullptr;  // null: the row's texts are not kept
      long number = 0;
    };
    std::vector<Row> rows;
    std::vector<std::string> texts;  // ids.size() per row
  };
  // Keeps the rows' texts for the rest of a layout.
  class LayoutTextsScope;

  // An event's graphic as the order of the usable-event list reads it: the
  // object, whether it shows, and its top-left corner (events on the same
  // dates go by place).
  struct ListedPlace {
    const CGBaseEvent* gev = nullptr;
    bool visible = false;
    double top = 0, left = 0;
    bool operator==(const ListedPlace&) const = default;
  };
  // Every event's, in the document's order.
  std::vector<ListedPlace> ListedPlaces() const;

  std::vector<GGridColumn> m_columns;
  LayoutRowTexts m_layoutTexts;
  std::vector<GGridLine> m_gridLines;
  std::vector<GGridLine> m_sectionLines;
  GCropBox m_cropBox;
  CGTable m_table;
  bool m_tableShown = true;
  std::uint32_t m_sortId = 0;
  int m_sortOrder = 0;
  CTRect<double> m_savedTable;
  bool m_checkOrdinals = false;
  bool m_firstAxis = true;
  std::vector<CGBaseEvent*> m_rowEvents;
};
