#pragma once
// One row of table cells: text boxes, left to right, one per column. A row
// is built either as a header (each cell shows its column's title) or as
// the row of one event (each cell shows the event's value of its column's
// field), with every cell's text cut to fit its column. The project chart
// keeps one row inside every project-chart event and two in its table (the
// header and the body template); the chronology builds its list from rows.
// Rows are rebuilt by every layout, never edited.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Penrune/SlabArena.h"
#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/CChartObject.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/styles/CDeviceNodeProperties.h"
#include "kvnlib/styles/CDeviceTextProperties.h"
#include "kvnlib/styles/CGAnnotationProperties.h"

class cEVENT;
struct tagBIGDATETIME;
namespace kvn::objects {
class CellLineHeights;
class CellTextRun;
class RowDateTexts;
}
namespace Penrune {
class VectorQueue;
}

// The look of a row's cells: the text, the box and the text box's shadow
// (the parts of a text box's property set, journaled in that set's order).
struct GridRowLook {
  CDeviceTextProperties text;
  CDeviceNodePropertiesEx node;
  CGAnnotationProperties annotation;

  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  // Changes nothing unless every part was read.
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
};

// A row look as the cells built from it carry it: the text aligned left,
// the box a plain one. A row built again compares its cells with it; made
// once for the many rows that share one look, it spares each row making
// it again. It stands for the look only while that look is unchanged.
struct GridCellLook {
  explicit GridCellLook(const GridRowLook& look);
  const GridRowLook* from;
  CDeviceTextProperties text;
  CDeviceNodePropertiesEx node;
};

// A column of a table as the chart lists it, in display order.
struct GGridColumn {
  // The pseudo field id of the row-number column.
  static constexpr std::uint32_t kRowNumberId = 17;
  static constexpr std::uint32_t kStartId = 14;
  static constexpr std::uint32_t kEndId = 15;

  GGridColumn() = default;
  GGridColumn(std::uint32_t id, std::string title, double width, int maxLines, int sortOrder)
      : id(id), title(std::move(title)), width(width), maxLines(maxLines), sortOrder(sortOrder) {}

  // Builds one cell of this column from text: the row's look, a plain box
  // as wide as the column, the text cut to at most maxLines lines (ending
  // in "...") and the box as high as the text.
  void BuildCell(const std::string& text, const GridRowLook& look, CGAnnotation& cell) const;

  std::uint32_t id = 0;     // field id shown
  std::string title;        // header text
  double width = 0;         // inches
  int maxLines = 1;         // at least 1
  int sortOrder = 0;        // 0, or the chart's sort direction (1, -1)
  bool autoWidth = true;    // the width is still to be fitted
};

// Rows made one by one (a list's rows, one per event) come from the chart
// objects' arena.
class CGGridRow : public CChartObject, public Penrune::SlabAllocated<Penrune::SlabArena::ChartObjects> {
 public:
  CGGridRow();
  CGGridRow(const CGGridRow& other) : CChartObject(KvnTypes::KVN_GRID_ROW) { *this = other; }
  CGGridRow& operator=(const CGGridRow& other);
  ~CGGridRow() override = default;

  const char* whoAmI() const override { return "CGGridRow"; }
  // Every cell takes the style; the first cell's look as a style (none
  // without cells). The row's own look changes only through its
  // properties.
  void SetStyle(const CGBaseObjectStyle* style) override;
  CGBaseObjectStyle* GetStyle() const override;

  // ---- building ----
  // A header row: each cell shows its column's title. Neighbouring cells
  // overlap by the border pen's width so that their borders coincide.
  void Build(const std::vector<GGridColumn>& columns);
  // The row of one event: the row number for the row-number column, the
  // start and end dates (relative to reference in unit, or as dates in
  // the row's date format; no end for an event without duration), else
  // the field's text. twentyFourHour is the program's time setting, which
  // the date library already holds; resolution is the finest unit shown.
  void Build(const std::vector<GGridColumn>& columns, const cEVENT& event, long rowNumber, bool relative,
             const tagBIGDATETIME* reference, int unit, bool twentyFourHour, int resolution);
  // The two halves of that: the texts the event's row shows, one per
  // column, before they are cut to fit; and the row built from such texts.
  // With dates, the date texts are taken from (and kept in) it.
  std::vector<std::string> Texts(const std::vector<GGridColumn>& columns, const cEVENT& event, long rowNumber,
                                 bool relative, const tagBIGDATETIME* reference, int unit, int resolution,
                                 kvn::objects::RowDateTexts* dates = nullptr) const;
  // texts holds one text per column (a column without one shows none).
  // cellLook, when made from this row's look, is the look its cells are
  // compared with.
  void BuildFromTexts(const std::vector<GGridColumn>& columns, std::span<const std::string> texts,
                      const GridCellLook* cellLook = nullptr) {
    BuildCells(columns, texts, cellLook);
  }

  // ---- cells ----
  ARRAY<CGAnnotation>& annotations() { return m_cells; }
  const ARRAY<CGAnnotation>& annotations() const { return m_cells; }
  void set_annotations(const ARRAY<CGAnnotation>& cells) { m_cells = cells; }
  // The look is shared between rows until one of them changes it: every
  // row of a table takes its body row's look at every layout.
  GridRowLook& Look();
  const GridRowLook& Look() const { return *m_look; }
  // Takes other's look (shared until either changes it).
  void ShareLook(const CGGridRow& other) { m_look = other.m_look; }
  const std::string& GetDateFormat() const { return m_dateFormat; }
  void SetDateFormat(std::string format) { m_dateFormat = std::move(format); }

  // The column id of each cell.
  void SetIds(std::vector<std::uint32_t> ids) { m_ids = std::move(ids); }
  const std::vector<std::uint32_t>& GetIds() const { return m_ids; }
  void SetSortId(std::uint32_t id) { m_sortId = id; }
  std::uint32_t GetSortId() const { return m_sortId; }
  void SetSortOrder(int order) { m_sortOrder = order; }
  int GetSortOrder() const { return m_sortOrder; }
  void SetAsHeader(bool on) { m_isHeader = on; }
  void SetAsChronologyHeader(bool on) { m_isChronologyHeader = on; }
  bool IsHeader() const { return m_isHeader || m_isChronologyHeader; }
  void SetShowGridline(bool on) { m_showGridline = on; }
  bool ShowGridline() const { return m_showGridline; }

  // ---- geometry ----
  // The first cell's height; 0 without cells.
  double Height() const;
  // Every cell's bottom becomes its top + h.
  void SetHeight(double h);
  // The single-line height of the first cell with a wrapped line; 0 when
  // none has one.
  double LineHeight() const;
  // The same, with the fonts' measures kept in heights across rows.
  double LineHeight(kvn::objects::CellLineHeights& heights) const;
  // The font height of the row's look in inches; 0 without a font or for
  // a negative height.
  double GetLineHeight() const;
  // Moves the row sideways (downwards) so that its bounding rectangle
  // meets the edge as CTRect's alignment would place it.
  void HorzAlignEdgeTo(double left, double right, int edge, int targetEdge);
  void HorzAlignEdgeTo(const CTRect<double>& r, int edge, int targetEdge);
  void VertAlignEdgeTo(double top, double bottom, int edge, int targetEdge);
  void VertAlignEdgeTo(const CTRect<double>& r, int edge, int targetEdge);
  // The cell at x: -1 without cells or left of the first cell, else the
  // last cell whose left edge is at or left of x (a cell's left edge
  // belongs to it). Never the cell count: callers index with it.
  int WhichColumn(double x) const;
  int WhichColumn(const CTPoint<double>& p) const { return WhichColumn(p.x); }
  // No cell shows any text.
  bool IsEmpty() const;
  // Breaks the row at limit for a page break: with the room left above
  // limit (rounded down to two device pixels) larger than the row, first is
  // the whole row and second cleared; else first holds the cells' upper
  // parts and second their lower parts, moved up to top.
  void SplitVertically(double limit, double top, CGGridRow& first, CGGridRow& second) const;

  // The rectangle of the sort mark of a header cell for order (1 an upward
  // triangle, -1 a downward one); empty when there is no room for it.
  static CTRect<double> SortMarkRect(const CGAnnotation& cell, int order);

  // ---- chart object ----
  // The union of the cells; all zero without cells.
  CTRect<double> bounds() const override;
  void Offset(const double& dx, const double& dy) override;
  // Drops every cell; look and ids stay.
  void Clear() override { m_cells.Clear(); }
  bool isVisible() const override { return true; }
  void SetVisible(bool show) override;
  // A row is neither moved nor sized by the user.
  int CanOffset() override { return 0; }
  int CanSize() override { return 0; }
  bool MaintainAspect() override { return false; }

  // The fill of every cell's box.
  const CFillStyle* GetFillStyle(bool) override { return &Look().node.GetFillEx(); }
  void SetFillStyle(CFillStyle fill, bool) override { Look().node.SetFill(&fill); }
  // Font (1, 9, 12), alignment (2, 11, 14), text colour (3, 10, 13) and
  // box fill (36, 37, 38) of the cells' look; a built row shows them from
  // its next build.
  PropertyType GetProperty(PROPERTY_TYPE type) override;
  void SetProperty(PROPERTY_TYPE type, PropertyType value) override;

  // The cells in order (those with an area), then the sort mark of a
  // sorted header.
  std::shared_ptr<Penrune::VectorQueue> asVector() override;
  // A list's row (the chronology's: not a table header, no cell boxes)
  // adds its texts (those of cells with an area) to run, as asVector draws
  // them, so that many rows can share the run's blocks; any other row adds
  // nothing and answers false (it draws itself).
  bool AddTextsTo(kvn::objects::CellTextRun& run);

  // The number of cells, each cell's record, then the look. Reading
  // replaces the cells: a row read back holds exactly the cells written,
  // and changes nothing unless the whole record was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  void BuildCells(const std::vector<GGridColumn>& columns, std::span<const std::string> texts,
                  const GridCellLook* cellLook = nullptr);
  // Everything operator= copies but the cells.
  void AssignAllButCells(const CGGridRow& other);

  std::shared_ptr<GridRowLook> m_look;  // never null
  std::string m_dateFormat;
  ARRAY<CGAnnotation> m_cells;
  bool m_isHeader = false;
  bool m_isChronologyHeader = false;
  std::vector<std::uint32_t> m_ids;
  std::uint32_t m_sortId = 0;
  int m_sortOrder = 0;
  bool m_showGridline = true;
};
