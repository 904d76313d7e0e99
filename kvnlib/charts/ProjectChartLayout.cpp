// The project chart's layout: columns and header, the axis beside the
// table, one row and one bar per event, fitted column widths, the today
// line, grid and section lines, title, legend and footer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "Penrune/ConvertPix.h"
#include "kvnlib/charts/CProjectChart.h"
#include "kvnlib/charts/CEventArrayMetrics.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/axis/DateDensityMap.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/BIGTIME.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGGridRowCellLayout.h"
#include "kvnlib/objects/CGGridRowDateTexts.h"
#include "kvnlib/objects/CGProjectEvent.h"

namespace {

constexpr double kProjectUnplaced = 280.0;  // a stored size this large is not placed
constexpr double kProjectGap = 0.075;

LOGFONTA ProjectFont(int points, int weight) {
  LOGFONTA f{};
  std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", "Arial");
  f.lfHeight = points;
  f.lfWeight = weight;
  return f;
}

bool ProjectDrawsAsMilestone(const CGEVENT& bar) { return bar.IsMilestone() || bar.CanBeMilestone(); }

// The width a cell's content needs: its text and the box's padding.
double ProjectCellContentWidth(const CGAnnotation& cell) {
  if (cell.Text().GetExpandedText().empty()) return 0;
  const CTRect<double> pad = cell.Node().GetInnerTextPadding();
  return pad.left + pad.right + cell.Text().Width();
}

void MoveProjectBox(CGAnnotation& box, double x, double y) {
  const double dx = x - box.left, dy = y - box.top;
  box.OffsetRect(dx, dy);
  box.Node().OffsetRect(dx, dy);
  box.Text().OffsetRect(dx, dy);
}

// Wraps a title or footer into its box and makes the box at least as high
// as the text with the box's padding above and below it; the text is
// placed by the box's alignment. (Wrapped in a box without height, the
// text would start at the box's top instead of below its padding, and the
// box would come out the top padding short: the text then runs out of it
// and its clip cuts the letters' feet.)
void WrapProjectBox(CGAnnotation& box) {
  const double height = box.Height();
  const CTRect<double> pad = box.Node().GetInnerTextPadding();
  box.SetSize(box.Width(), pad.top + pad.bottom, false);
  const CTRect<double> wrapped = box.WrapText();
  box.SetSize(box.Width(), std::max(height, wrapped.bottom - box.top), false);
  box.updateShape();
}

}  // namespace

// ---------------------------------------------------------------- defaults

void CProjectChart::SetColumnDefaults(bool withId) {
  if (m_columns.empty()) {
    std::vector<std::uint32_t> ids;
    if (withId && IdField() != nullptr) ids.push_back(IdField()->Uid());
    for (std::uint32_t id : {4u, GGridColumn::kStartId, GGridColumn::kEndId}) ids.push_back(id);
    for (std::uint32_t id : ids) m_columns.emplace_back(id, std::string(), 0, 1, 0);
  }
  const CEventRecordDesc* schema = GetEventArray() != nullptr ? &GetEventArray()->Schema() : nullptr;
  for (GGridColumn& c : m_columns) {
    if (c.autoWidth) c.width = GetMaxColumnWidth();
    const CEventFieldDesc* field = schema != nullptr ? (*schema)[c.id] : nullptr;
    c.title = field != nullptr ? field->GetName() : std::string();
  }
}

namespace {

// Fill-if-unset look of a table row: Arial of the size and weight, black
// text aligned left, a white box with a black outline; always a plain box
// with the given pen.
void FillProjectRowLook(GridRowLook& look, int points, int weight, const CPenStyle& pen) {
  if (look.text.GetFont() == nullptr) {
    const LOGFONTA font = ProjectFont(points, weight);
    look.text.SetFont(&font);
    look.text.SetAlignment(DIR_LEFT);
  }
  const unsigned long black = 0;
  if (look.text.GetColor() == nullptr) look.text.SetColor(&black);
  if (look.node.GetFill() == nullptr) {
    look.node.SetFgColor(&black);
    const CFillStyle white(0xFFFFFFu);
    look.node.SetFill(&white);
  }
  look.node.SetFgStyle(&pen);
  look.node.SetNodeType(NODE_TYPE(3));
}

}  // namespace

int CProjectChart::FirstRowFontHeight(int fallback) {
  if (BrosLength() > 0)
    if (CGProjectEvent* first = Bros(0))
      if (const tagLOGFONTA* f = first->row().Look().text.GetFont()) return static_cast<int>(f->lfHeight * 1.25);
  return fallback;
}

void CProjectChart::SetGridHeaderDefaults() {
  FillProjectRowLook(m_table.HeaderRow().Look(), FirstRowFontHeight(12), 700, CPenStyle(5, 0));
  m_table.HeaderRow().SetAsHeader(true);
}

void CProjectChart::SetGridRowDefaults() {
  // The body cells draw no outline: the table draws the column and row
  // lines itself, once.
  FillProjectRowLook(m_table.BodyRow().Look(), FirstRowFontHeight(10), 400, CPenStyle(5, 0));
  // Without a format of its own the chart shows the library's.
  if (m_table.BodyRow().GetDateFormat().empty())
    m_table.BodyRow().SetDateFormat(GetBrosDateTimeFormat().empty() ? GetDllDateTimeFormat(true)
                                                                    : GetBrosDateTimeFormat());
}

void CProjectChart::SetEventDefaults() {
  SetGridRowDefaults();
  // Categories without a colour take one, and events without a
  // coloured look their category's style, before the event defaults.
  RefreshCategoryColors(nullptr, true, true);
  SetCategoryDefaults(&GetTheme());
  SetEventsDefaultStyles(&GetTheme());
  std::vector<CGProjectEvent*> events;
  GetProjectEvents(events);
  // The most used task and milestone shapes (ties to the lower number).
  std::map<int, int> taskShapes, milestoneShapes;
  for (CGProjectEvent* e : events)
    if (const NODE_TYPE* shape = e->bar().Node().GetNodeType()) {
      const int s = static_cast<int>(*shape);
      if (ProjectDrawsAsMilestone(e->bar()) && s >= 10 && s <= 14) ++milestoneShapes[s];
      if (!ProjectDrawsAsMilestone(e->bar()) && s >= 1 && s <= 8) ++taskShapes[s];
    }
  auto mostUsed = [](const std::map<int, int>& counts, int fallback) {
    int best = fallback, n = 0;
    for (const auto& [shape, count] : counts)
      if (count > n) best = shape, n = count;
    return best;
  };
  const NODE_TYPE milestone = NODE_TYPE(mostUsed(milestoneShapes, static_cast<int>(NODE_DIAMOND)));
  const NODE_TYPE task = NODE_TYPE(mostUsed(taskShapes, static_cast<int>(NODE_BOX)));
  const CGGridRow& body = m_table.BodyRow();
  // Each category's fill looked up once: the table keeps the fills where
  // they are while this loop adds to it, and a second lookup of a name
  // answers what the first made.
  std::unordered_map<std::string, const CFillStyle*> categoryFills;
  for (CGProjectEvent* e : events) {
    CGEVENT& bar = e->bar();
    CDeviceNode& node = bar.Node();
    const bool isMilestone = ProjectDrawsAsMilestone(bar);
    const NODE_TYPE* shape = node.GetNodeType();
    if (shape == nullptr || CDeviceNodeProperties::IsMilestoneType(*shape) != isMilestone)
      node.SetNodeType(isMilestone ? milestone : task);
    // The engine's defaults give the outline whatever is still unset.
    CReportEngine::SetEventDefaults(*e, milestone, task);
    if (node.GetFill() == nullptr && bar.GetEvent() != nullptr) {
      auto [at, added] = categoryFills.try_emplace(bar.GetEvent()->Get(9), nullptr);
      if (added) at->second = CategoryFillOrDefault(at->first);
      if (const CFillStyle* fill = at->second) node.SetFill(fill);
    }
    e->row().ShareLook(body);
    e->row().SetDateFormat(body.GetDateFormat());
    bar.Caption().SetFont(body.Look().text.GetFont());
    bar.Caption().SetText("");
  }
}

// ---------------------------------------------------------------- header and axis

double CProjectChart::ShuffleGridHeader() {
  CGGridRow& header = m_table.HeaderRow();
  const bool hadCells = header.annotations().Length() > 0;
  const double oldBottom = hadCells ? header.bounds().bottom : 0;
  const double x = hadCells ? header.bounds().left : m_title.left;
  header.Build(m_columns);
  std::vector<std::uint32_t> ids;
  for (const GGridColumn& c : m_columns) ids.push_back(c.id);
  header.SetIds(std::move(ids));
  header.SetSortId(m_sortId);
  header.SetSortOrder(m_sortOrder);
  const CTRect<double> b = header.bounds();
  const double top = m_title.isVisible() ? m_title.bottom : GetWorkingRect().top;
  header.Offset(x - b.left, top - b.top);
  return hadCells ? oldBottom : header.bounds().bottom;
}

void CProjectChart::InitializeAxis() {
  m_axis.SetRect(0, 0, 0, 0);
  m_axis.GetMinorTic().SetVisibility(false);
  m_axis.GetMajorTic().SetVisibility(true);
  const CTRect<double> working = GetWorkingRect();
  m_axis.SetLength(ComputeTimescaleTargetWidth(working.Width()));
  const CTRect<double> grid = GetGridBounds();
  m_axis.SetTopLeft(CTPoint<double>(grid.right, m_title.isVisible() ? m_title.bottom : working.top));
}

void CProjectChart::ShuffleAxis() {
  m_axis.GetBodyNode().SetNodeType(NODE_TYPE(3));
  m_axis.RebuildTicAndLabelInformation();
  const CTRect<double> grid = GetGridBounds();
  const double top = m_title.isVisible() ? m_title.bottom : GetWorkingRect().top;
  m_axis.SetTopLeft(CTPoint<double>(grid.right, top));
  m_axis.ShuffleZones();
  const double header = m_table.HeaderRow().Height();
  m_axis.bottom = m_axis.top + std::max(header, m_axis.GetWidth());
}

void CProjectChart::MatchAxisGridHeaderHeight() {
  CGGridRow& header = m_table.HeaderRow();
  const double h = std::max(header.Height(), m_axis.Height());
  m_axis.bottom = m_axis.top + h;
  header.SetHeight(h);
  for (CGAnnotation& cell : header.annotations()) cell.Node().bottom = cell.bottom;
}

void CProjectChart::FitAxisToView(double left) {
  tagBIGDATETIME start, end;
  GetDataDateRange(start, end, true, true);
  const double working = GetWorkingRect().Width();
  const double length = ComputeTimescaleTargetWidth(working);
  m_axis.SetTopLeft(CTPoint<double>(left, m_axis.top));
  LayoutTimeline(m_axis, start, end, left, length, m_axis.MaxTargetLength(length, GetOuterMargins(), true),
                 m_axis.GetAutomaticTimescale(), GetAutomaticTimescaleBreaks(), true, false, IsUserStartDate(),
                 IsUserEndDate(), false);
  m_axis2.CopyTimescale(m_axis);
}

void CProjectChart::Expand(double inches) {
  FullJournalOperation([&] {
    tagBIGDATETIME start, end;
    GetDataDateRange(start, end, true, true);
    const double length = m_axis.MaxTargetLength(m_axis.GetLength() + inches, GetOuterMargins(), false);
    LayoutTimeline(m_axis, start, end, m_axis.IsVertical() ? m_axis.top : m_axis.left, length, length,
                   m_axis.GetAutomaticTimescale(), GetAutomaticTimescaleBreaks(), true, true, IsUserStartDate(),
                   IsUserEndDate(), false);
    m_axis2.CopyTimescale(m_axis);
    ShuffleAxis();
    ShuffleEvents(false, false);
    ShuffleTodayLine();
    ShuffleGridLines();
    ShuffleSectionLines();
    UpdateChartRect(false);
  });
  ResetVectorCache();
}

void CProjectChart::AutoBreak() {
  FullJournalOperation([&] {
    std::map<CChartObject*, TimescaleSpan> spans;
    GetPlacedChartObjectTimespans(spans);
    const CTRect<double> oldAxis = m_axis.bounds();
    tagBIGDATETIME start, end;
    GetDataDateRange(start, end, true, true);
    if (CEventArrayMetrics* metrics = GetMetrics(true))
      if (std::unique_ptr<DateDensityMap> map = BuildDensityMap(*metrics, start, end))
        m_axis.AutoBreak(*map, true);
    m_axis2.CopyTimescale(m_axis);
    ShuffleAxis();
    RedistributeChartObjects(oldAxis, m_axis.bounds(), spans, false);
    ShuffleEvents(false, false);
    ShuffleTodayLine();
    ShuffleGridLines();
    ShuffleSectionLines();
    UpdateChartRect(false);
  });
  ResetVectorCache();
}

// ---------------------------------------------------------------- rows and bars

void CProjectChart::ShuffleEvents(bool sort, bool withId) {
  tagBIGDATETIME us, ue;
  m_axis.GetUnitRange(&us, &ue);
  const DATETIME_UNIT_TYPES unit = m_axis.GetPrimaryUnitType();
  // Relative dates count from the first whole tic when the axis rounds its
  // start back to one, else from the axis's start.
  const int rounding = m_axis.get_rounding_algorithm();
  const tagBIGDATETIME reference = m_axis.TicToDate(rounding == 2 || rounding == 3 ? 1.0 : 0.0);
  if (sort) {
    const CEventFieldDesc* id = IdField();
    SortEvents(withId && id != nullptr ? id->Uid() : GGridColumn::kStartId, 1);
  }
  UpdateVerticalLayoutOrdinals();
  const CGGridRow& header = m_table.HeaderRow();
  const double left = header.bounds().left;
  double y = header.bounds().bottom;
  const double minWidth = GetMinEventWidth();
  const int resolution = std::max(static_cast<int>(m_axis.GetMaxUnitResolution()), static_cast<int>(DTU_MINUTES));
  long n = 1;
  kvn::objects::CellLineHeights lineHeights;
  // Within a layout the second build of the rows takes the texts the first
  // made when what they follow from is the same.
  LayoutRowTexts& kept = m_layoutTexts;
  const bool relative = GetRelativeEvents();
  std::vector<std::uint32_t> ids;
  ids.reserve(m_columns.size());
  for (const GGridColumn& c : m_columns) ids.push_back(c.id);
  // Relative dates count in the axis's unit from its reference; the others
  // show down to the finest unit.
  const bool sameDates = relative ? kept.reference == reference && kept.unit == static_cast<int>(unit)
                                  : kept.resolution == resolution;
  const bool reuse = kept.active && kept.filled && kept.relative == relative && sameDates && kept.ids == ids;
  const bool keep = kept.active && !reuse;
  if (keep) {
    kept.filled = true;
    kept.relative = relative;
    kept.reference = reference;
    kept.unit = static_cast<int>(unit);
    kept.resolution = resolution;
    kept.ids = ids;
    kept.format = m_table.BodyRow().GetDateFormat();
    kept.rows.clear();
    kept.texts.clear();
  }
  // Many tasks share their dates: each distinct one is formatted once.
  kvn::objects::RowDateTexts dates;
  // The rows share the body row's look, unchanged while they are built:
  // its form in their cells is made once.
  const GridCellLook cellLook(std::as_const(m_table.BodyRow()).Look());
  CTRect<double> section;
  bool sectionKnown = false;
  std::size_t index = 0;
  for (CGBaseEvent* gev : m_rowEvents) {
    auto* e = dynamic_cast<CGProjectEvent*>(gev);
    if (e == nullptr || e->GetEvent() == nullptr) continue;
    CGEVENT& bar = e->bar();
    CGGridRow& row = e->row();
    const long number = n++;
    const std::size_t at = index++;
    if (reuse && at < kept.rows.size() && kept.rows[at].event == e && kept.rows[at].number == number &&
        row.GetDateFormat() == kept.format) {
      row.BuildFromTexts(m_columns, std::span<const std::string>(kept.texts).subspan(at * ids.size(), ids.size()),
                         &cellLook);
    } else {
      std::vector<std::string> texts =
          row.Texts(m_columns, *e->GetEvent(), number, relative, &reference, unit, resolution, &dates);
      row.BuildFromTexts(m_columns, texts, &cellLook);
      if (keep) {
        const bool same = row.GetDateFormat() == kept.format;
        kept.rows.push_back({same ? e : nullptr, number});
        for (std::string& text : texts) kept.texts.push_back(same ? std::move(text) : std::string());
      }
    }
    const double cell = row.Height();
    row.SetHeight(cell + kRowPadding);
    for (CGAnnotation& c : row.annotations()) c.Node().bottom = c.bottom;
    const CTRect<double> rb = row.bounds();
    row.Offset(left - rb.left, y - rb.top);
    // The bar is as high as a line of the row's text.
    const double height = std::max(row.LineHeight(lineHeights), row.GetLineHeight());
    const bool milestone = ProjectDrawsAsMilestone(bar);
    CDeviceNode& node = bar.Node();
    const double top = y + 0.5 * kRowPadding;
    node.top = top;
    node.bottom = top + height;
    bar.HorizontallyPlaceNode(m_axis, us, ue, milestone ? height : minWidth, milestone);
    if (milestone) {
      const double c = 0.5 * (node.left + node.right);
      node.left = c - 0.5 * height;
      node.right = c + 0.5 * height;
    }
    bar.Caption().SetRect(node.left, node.top, node.left, node.top);
    // The event's attachment icons beside its bar, within the bar area.
    if (GetShowAttachments()) {
      bar.LoadEventAttachmentIcons();
      // The bar area ends at the table's last row: only that row's build
      // moves it.
      if (!sectionKnown || gev == m_rowEvents.back()) {
        section = GetEventSectionBounds();
        sectionKnown = true;
      }
      bar.AdjustIcons(section);
    } else {
      bar.UnloadEventAttachmentIcons();
    }
    y += row.bounds().Height();
  }
}

// ---------------------------------------------------------------- column widths

bool CProjectChart::MinimizeColumnWidth(std::uint32_t id, bool useMinimum) {
  const auto at = std::find_if(m_columns.begin(), m_columns.end(), [id](const GGridColumn& c) { return c.id == id; });
  if (at == m_columns.end()) return false;
  const std::size_t index = static_cast<std::size_t>(at - m_columns.begin());
  const double minimum = GetMinColumnWidth();
  double widest = 0;
  const ARRAY<CGAnnotation>& header = m_table.HeaderRow().annotations();
  if (static_cast<int>(index) < header.Length()) {
    double w = ProjectCellContentWidth(header[static_cast<int>(index)]);
    if (useMinimum && w <= minimum) w = minimum;
    if (w >= minimum) return false;
    widest = w;
  }
  for (CGBaseEvent* gev : m_rowEvents) {
    auto* e = dynamic_cast<CGProjectEvent*>(gev);
    if (e == nullptr || static_cast<int>(index) >= e->row().annotations().Length()) continue;
    const double w = ProjectCellContentWidth(e->row().annotations()[static_cast<int>(index)]);
    if (w >= minimum) return false;
    widest = std::max(widest, w);
  }
  // Every cell is narrower than the minimum: numbers take their widest
  // text, any other column the minimum.
  const CEventFieldDesc* idField = IdField();
  const bool numbers = id == GGridColumn::kRowNumberId || id == 16 || (idField != nullptr && id == idField->Uid());
  at->width = numbers ? widest : minimum;
  return true;
}

void CProjectChart::MinimizeColumnWidths(bool first) {
  std::vector<std::uint32_t> ids;
  for (const GGridColumn& c : m_columns)
    if (c.autoWidth) ids.push_back(c.id);
  std::sort(ids.begin(), ids.end());
  bool changed = false;
  for (std::uint32_t id : ids) changed = MinimizeColumnWidth(id, false) || changed;
  if (!changed) return;
  const double tableRight = GetGridBounds().left + GetGridWidth();
  if (tableRight != m_axis.left) {
    if (first)
      FitAxisToView(tableRight);
    else
      m_axis.Offset(tableRight - m_axis.left, 0);
  }
  ShuffleGridHeader();
  ShuffleAxis();
  MatchAxisGridHeaderHeight();
  ShuffleEvents(false, false);
}

// ---------------------------------------------------------------- lines

void CProjectChart::ShuffleTodayLine() {
  // Today from midnight: the line marks the start of the day.
  BIGTIME midnight;
  midnight.Set(0, 0, 0, 0);
  const tagBIGDATETIME today(BIGDATE::Today(), midnight);
  const double x = m_axis.GetPosFromDate(today);
  CDeviceNode& node = GetTodayLine().Node();
  if (!(x >= m_axis.left && x <= m_axis.right)) {
    node.SetRect(m_axis.left, m_axis.bottom, m_axis.left, m_axis.bottom);
    return;
  }
  double top = 0, bottom = 0;
  if (!m_rowEvents.empty()) {
    top = m_rowEvents.front()->bounds().top - kProjectGap;
    bottom = m_rowEvents.back()->bounds().bottom + kProjectGap;
  }
  node.SetRect(x, top, x + 0.02, bottom);
}

void CProjectChart::ShuffleGridLines() {
  m_gridLines.clear();
  if (!*GetGridlines() || m_rowEvents.empty()) return;
  const double bottom = m_rowEvents.back()->bounds().bottom;
  for (const CTicOutputInfo& tic : m_axis.GetTicInfo())
    if (tic.kind == 0) m_gridLines.emplace_back(tic.position, m_axis.bottom, tic.position, bottom);
}

void CProjectChart::ShuffleSectionLines() {
  m_sectionLines.clear();
  const CTRect<double> r = GetEventSectionBounds();
  const double d = 0.5 * m_table.GetTablePen().Width();
  m_cropBox = GCropBox(r.left + d, r.top + d, r.right - d, r.bottom - d);
  if (m_table.HeaderRow().annotations().Length() == 0) return;
  const CPenStyle& pen = m_table.GetTablePen();
  m_sectionLines.emplace_back(r.right, r.top, r.right, r.bottom, pen, 0);
  m_sectionLines.emplace_back(r.left, r.bottom, r.right, r.bottom, pen, 0);
}

// ---------------------------------------------------------------- title, legend, footer

void CProjectChart::ShuffleTitle() {
  if (!m_title.isVisible()) return;
  if (m_title.Text().GetFont() == nullptr) {
    const LOGFONTA font = ProjectFont(16, 700);
    m_title.Text().SetFont(&font);
  }
  SetTitleDefaults(m_title);
  if (!m_title.Text().HasText()) m_title.Text().SetText("Untitled");
  m_title.SetAlignment(DIR_CENTER, DIR_TOP);
  const CTRect<double> working = GetWorkingRect();
  const double oldHeight = m_title.Height();
  if (m_title.Width() <= 0 || m_title.Width() >= kProjectUnplaced)
    m_title.SetRect(working.left, working.top, working.right, working.top + oldHeight);
  WrapProjectBox(m_title);
  if (!m_prevTitleRect.IsRectEmpty() && m_title.Height() != oldHeight)
    VerticallyOffsetLowerChartObjects(m_prevTitleRect.bottom, m_title.Height() - oldHeight, ObjectList{&m_title});
  m_prevTitleRect = m_title.bounds();
}

void CProjectChart::ShuffleLegend() {
  if (!m_legend.isVisible()) return;
  const bool anew = m_legend.Count() == 0 || m_legend.Width() <= 0 || m_legend.Height() <= 0 ||
                    m_legend.Width() >= kProjectUnplaced || m_legend.right >= kProjectUnplaced || m_legend.bottom >= kProjectUnplaced;
  const CTRect<double> working = GetWorkingRect();
  if (anew) {
    const double top = (m_rowEvents.empty() ? working.bottom : m_rowEvents.back()->bounds().bottom) + 0.225;
    m_legend.SetRect(working.left, top, working.right, top);
  }
  m_legend.BuildItems(GetUseableEvents(), [this](cEVENT* ev) -> const CFillStyle* {
    auto* e = dynamic_cast<CGProjectEvent*>(GraphicEvent(*ev));
    return e ? e->bar().Node().GetFill() : nullptr;
  });
  m_legend.ShuffleItems();
  if (m_legend.Count() == 0) {
    m_legend.SetRect(0, 0, 0, 0);
    return;
  }
  if (m_legend.GetCalculatedHeight() > m_legend.Height() || m_legend.Height() >= kProjectUnplaced)
    m_legend.bottom = m_legend.top + std::min(m_legend.GetCalculatedHeight(), kProjectUnplaced);
  // A freshly placed legend spans the working width only to arrange its
  // items in: it then takes the width they need, so that its outline
  // closes round them (else it would run from margin to margin). A placed
  // one only grows.
  if (anew || m_legend.GetCalculatedWidth() + 0.16 > m_legend.Width() || m_legend.Width() >= kProjectUnplaced)
    m_legend.right = m_legend.left + std::min(m_legend.GetCalculatedWidth() + 0.16, kProjectUnplaced);
  if (anew && m_legend.Width() < working.Width()) {
    const double w = m_legend.Width();
    m_legend.left = working.left + 0.5 * (working.Width() - w);
    m_legend.right = m_legend.left + w;
  }
  m_legend.ShuffleItems();
}

void CProjectChart::ShuffleFooter() {
  if (!m_footer.isVisible() || !m_footer.Text().HasText()) {
    m_footer.SetRect(0, 0, 0, 0);
    return;
  }
  if (m_footer.Text().GetFont() == nullptr) {
    const LOGFONTA font = ProjectFont(8, 400);
    m_footer.Text().SetFont(&font);
  }
  SetFooterDefaults(m_footer);
  const CTRect<double> working = GetWorkingRect();
  if (m_footer.Width() <= 0 || m_footer.Width() >= kProjectUnplaced) m_footer.SetRect(working.left, 0, working.right, 0);
  WrapProjectBox(m_footer);
  const CTRect<double> rest = calcBoundingRect(ObjectList{&m_footer});
  MoveProjectBox(m_footer, m_footer.left, rest.bottom + 0.15);
}

// Objects the user placed below the header move with it when it changed
// height; one left lying across the table moves down to the table's foot.
void CProjectChart::FollowHeader(bool first, double oldHeaderBottom) {
  const double bottom = m_table.HeaderRow().bounds().bottom;
  if (first || std::fabs(bottom - oldHeaderBottom) <= 1e-9) return;
  ObjectList lower;
  getVerticallyLowerNonAutomatedChartObjects(oldHeaderBottom, ObjectList{}, lower);
  const CTRect<double> table = GetGridBounds();
  for (CChartObject* o : lower) {
    OffsetChartObject(*o, 0, bottom - oldHeaderBottom);
    const CTRect<double> b = o->bounds();
    if (b.left >= table.left && b.right <= table.right && b.top >= table.top && b.bottom <= table.bottom)
      OffsetChartObject(*o, 0, table.bottom - b.top);
  }
}

// Every object without a complete look of its own takes the default style
// of its kind from the chart's theme; the axis then its remaining defaults.
void CProjectChart::SetThemeDefaults() {
  CTheme& theme = GetTheme();
  auto offer = [&](CChartObject& object, unsigned styleType) {
    SetDefault(object, theme.Pool(styleType).GetDefaultStyle());
  };
  for (auto& box : Annotations()) offer(*box, 2);
  for (auto& picture : Pictures()) offer(*picture, 3);
  offer(m_axis, 4);
  SetAxisDefaults(m_axis);
  offer(m_legend, 5);
  SetLegendDefaults(m_legend);
  offer(m_title, 6);
  offer(m_footer, 7);
  offer(GetBackground(), 8);
  offer(m_table, 12);
}

// ---------------------------------------------------------------- create

class CProjectChart::LayoutTextsScope {
 public:
  explicit LayoutTextsScope(LayoutRowTexts& texts) : m_texts(texts) {
    m_texts = LayoutRowTexts();
    m_texts.active = true;
  }
  ~LayoutTextsScope() { m_texts = LayoutRowTexts(); }
  LayoutTextsScope(const LayoutTextsScope&) = delete;
  LayoutTextsScope& operator=(const LayoutTextsScope&) = delete;

 private:
  LayoutRowTexts& m_texts;
};

std::vector<CProjectChart::ListedPlace> CProjectChart::ListedPlaces() const {
  std::vector<ListedPlace> places(static_cast<std::size_t>(GevLength()));
  for (int i = 0; i < GevLength(); ++i) {
    ListedPlace& p = places[static_cast<std::size_t>(i)];
    p.gev = Gev(i);
    if (p.gev == nullptr) continue;
    p.visible = p.gev->isVisible();
    const CTRect<double> r = p.gev->bounds();
    p.top = r.top;
    p.left = r.left;
  }
  return places;
}

bool CProjectChart::Create(bool) {
  // One layout pass: its refresh of the shown events keeps the list of
  // usable events made at its start when that refresh changes nothing.
  const LayoutPass pass(*this);
  const LayoutTextsScope layoutTexts(m_layoutTexts);
  ResetBrosList();
  const std::vector<ListedPlace> listedAt = ListedPlaces();
  PreGatherMetrics();
  SetThemeDefaults();
  {
    const CPenStyle pen = m_table.GetTablePen();
    if (m_axis.Width() <= 0 || m_axis.GetLength() <= 0) {
      const unsigned long black = 0;
      m_axis.GetBodyNode().SetFgColor(&black);
      m_axis.GetBodyNode().SetFgStyle(&pen);
    }
  }
  tagBIGDATETIME start, end;
  GetDataDateRange(start, end, true, true);
  const bool first = m_firstAxis || IsFirstAxis(start, end);
  bool withId = false;
  if (first && IdField() != nullptr && GetEventArray() != nullptr) {
    const int uid = static_cast<int>(IdField()->Uid());
    for (int i = 0; i < GetEventArray()->Length() && !withId; ++i)
      withId = !(*GetEventArray())[i].Get(uid).empty();
  }
  // The header's font sets the column widths: its defaults come first.
  SetGridHeaderDefaults();
  SetColumnDefaults(withId);
  RestoreSortFromColumns();
  ShuffleTitle();
  if (MetricsChanged()) {
    // The row numbers and ids may have gained a digit: measure them again.
    const CEventFieldDesc* id = IdField();
    for (GGridColumn& c : m_columns)
      if (c.id == GGridColumn::kRowNumberId || (id != nullptr && c.id == id->Uid())) c.autoWidth = true;
  }
  SetGridHeaderDefaults();
  // A header without cells (a chart read back from a file) has no bottom
  // of its own to have moved from: nothing follows it this time.
  const bool headerWasBuilt = m_table.HeaderRow().annotations().Length() > 0;
  const double oldHeaderBottom = ShuffleGridHeader();

  // The axis beside the table.
  const bool rebuild = MetricsChanged() || GetRelativeTimescale() != m_axis.IsRelativeTimescale() ||
                       m_axis.ShouldRebuildAxis(start, end, GetActiveMaxPrecision()) || GetAutomaticTimescaleBreaks();
  if (first) InitializeAxis();
  m_axis.SetRelativeTimescale(GetRelativeTimescale());
  m_axis.set_rounding_algorithm(DetermineTimescaleRoundingAlgorithm(start, end));
  m_axis.SetVisibleZones(GetRelativeTimescale() && GetRelativeEvents() ? 36 : 37);
  if (first && !DoEventsHaveAnyUserEnteredDates()) m_axis.SetZoneFlag(CDeviceAxis::FLAG_OUTER_SILENT, true);
  m_axis.set_can_move_axis(false);
  double length = first ? ComputeTimescaleTargetWidth(GetWorkingRect().Width()) : m_axis.GetLength();
  if (!first && rebuild) length = std::min(length, m_axis.ComputeAxisLengthOnDates(start, end));
  const double maximum = m_axis.MaxTargetLength(length, GetOuterMargins(), first);
  if ((first || rebuild) && m_axis.GetAutomaticTimescale()) {
    m_axis.SetMaxUnitResolution(GetMaxPrecision());
    m_axis.SetMinUnitResolution(DTU_YEARS);
  }
  LayoutTimeline(m_axis, start, end, m_axis.left, length, maximum, m_axis.GetAutomaticTimescale(),
                 GetAutomaticTimescaleBreaks(), first || rebuild, rebuild && !first, IsUserStartDate(),
                 IsUserEndDate(), false);
  m_axis2.CopyTimescale(m_axis);
  ShuffleAxis();
  MatchAxisGridHeaderHeight();

  // What the user placed below the table follows the table's bottom.
  const double oldTableBottom = m_savedTable.bottom;
  ObjectList belowTable;
  if (!first && MetricsChanged() && !m_savedTable.IsRectEmpty())
    getVerticallyLowerNonAutomatedChartObjects(oldTableBottom, ObjectList{}, belowTable);
  // The list's order puts events on the same dates by their places, and
  // only events that show are listed: should one have moved, been shown or
  // hidden since the list was made, it is made again.
  if (ListedPlaces() != listedAt) ResetBrosList();
  RefreshVisibleEvents();
  SetEventDefaults();
  ShuffleEvents(first, withId);
  UpdatePseudoGColumns();
  MinimizeColumnWidths(first);
  if (first) m_title.right = std::max(m_title.right, m_axis.right);
  const CTRect<double> table = GetGridBounds();
  if (!belowTable.empty() && std::fabs(table.bottom - oldTableBottom) > 0.01)
    for (CChartObject* o : belowTable) OffsetChartObject(*o, 0, table.bottom - oldTableBottom);
  m_savedTable = table;
  ShuffleLegend();
  ShuffleTodayLine();
  ShuffleGridLines();
  ShuffleSectionLines();
  FollowHeader(first || !headerWasBuilt, oldHeaderBottom);
  for (auto& box : Annotations()) box->WrapText();
  ShuffleFooter();
  UpdateChartRect(false);
  PostGatherMetrics();
  for (GGridColumn& c : m_columns) c.autoWidth = m_rowEvents.empty();
  m_firstAxis = false;
  ResetVectorCache();
  return true;
}
