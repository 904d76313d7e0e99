/*
 * Keeps a project chart made of a table of columns with the tasks' bars beside it along a time
 * axis. The stored column list is what the table is rebuilt from, and the list of row events gives
 * the order of the rows in the table and of the bars in the drawing. Adding, removing or resizing
 * a column runs inside one wrapper that journals the change and moves the other objects along; the
 * axis is shifted by the change in width before the table is rebuilt. Sorting gives the tasks new
 * tops, which the next vertical layout turns into the row order. The journal reads its fields back
 * in the order they were written.
 */
#include "kvnlib/charts/CProjectChart.h"

#include <algorithm>
#include <utility>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/charts/EventFieldOrder.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/primitives/CGImage.h"

namespace {

// A stored column list longer than this is not a project chart's.
constexpr std::int32_t kMaxProjectColumns = 4096;

double ProjectHeaderFontHeight(const CGTable& table, double fallback) {
  const tagLOGFONTA* font = table.HeaderRow().Look().text.GetFont();
  // A missing font and a height of zero or less both give the fallback, so the widths divided out
  // of this stay positive as long as the fallback is.
  return font != nullptr && font->lfHeight > 0 ? static_cast<double>(font->lfHeight) : fallback;
}

// The kinds whose runs draw shadows under them: bars, the legend, text
// boxes, pictures and the tasks' bars.
bool ProjectRunCastsShadows(int type) {
  switch (type) {
    case KvnTypes::KVN_GEVENT:
    case KvnTypes::KVN_LEGEND:
    case KvnTypes::KVN_ANNOTATION:
    case KvnTypes::KVN_IMAGE:
    case KvnTypes::KVN_PROJECT_EVENT: return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- life

CProjectChart::CProjectChart() : CReportEngine(KvnTypes::KVN_PROJECT_CHART, nullptr, KvnTypes::KVN_RT_PROJECT_CHART) {
  m_axis2.Show(false);
  GetTodayLine().SetVisible(true);
}

// The base is built from the other chart first; Copy then runs the base's own copy and takes over
// the members that belong to this class.
CProjectChart::CProjectChart(const CProjectChart& other) : CReportEngine(other) { CProjectChart::Copy(&other); }

CReportEngine* CProjectChart::Copy(const CReportEngine* source) {
  const auto* project = dynamic_cast<const CProjectChart*>(source);
  // A null source or another kind of chart ends here with nothing changed, and the caller learns
  // it from the null result.
  if (project == nullptr) return nullptr;
  if (project == this) return this;
  CReportEngine::Copy(source);
  m_table = project->m_table;
  m_columns = project->m_columns;
  m_gridLines = project->m_gridLines;
  m_sectionLines = project->m_sectionLines;
  m_cropBox = project->m_cropBox;
  m_tableShown = project->m_tableShown;
  m_sortId = project->m_sortId;
  m_sortOrder = project->m_sortOrder;
  m_savedTable = project->m_savedTable;
  m_firstAxis = project->m_firstAxis;
  // The row list is not copied, because it points at the source's own events. It is made again
  // from this chart's events, and in this order: the ordinals fill the row list, and the table's
  // columns are then built from it.
  RefreshVisibleEvents();
  UpdateVerticalLayoutOrdinals();
  UpdatePseudoGColumns();
  return this;
}

void CProjectChart::Clear() {
  CReportEngine::Clear();
  m_columns.clear();
  m_gridLines.clear();
  m_sectionLines.clear();
  m_table.Clear();
  // These are plain pointers to the chart's events, so the list is emptied together with the rest.
  m_rowEvents.clear();
  m_firstAxis = true;
}

void CProjectChart::Init(CKvnOptions* options, const CTSize<double>& a, const CTSize<double>& b) {
  SetOptionsPointer(options);
  SetSize(a);
  // The page takes the first size, the view the wider of the two, and equal widths take the
  // second. With 8.5 x 11 and 11 x 8.5, the page is 8.5 x 11 and the view 11 x 8.5.
  const CTSize<double> view = a.cx > b.cx ? a : b;
  SetInitialChartSize(view);
  set_view_port(CTRect<double>(0, 0, view.cx, view.cy));
  set_is_initialized(true);
  const CTRect<double>& m = GetOuterMargins();
  // One margin other than zero is enough to count as set and keep all four.
  if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) ResetOuterMargin();
}

void CProjectChart::PostRebuildTimescale() {
  // The axis goes first because the bars are laid out along it; the chart's rectangle is taken
  // once everything stands, and the cached drawing is dropped last.
  ShuffleAxis();
  ShuffleEvents(false, false);
  ShuffleTodayLine();
  UpdateChartRect(false);
  ResetVectorCache();
}

// ---------------------------------------------------------------- events

const CEventFieldDesc* CProjectChart::IdField() const {
  return GetEventArray() != nullptr ? GetEventArray()->Schema().GetIdField() : nullptr;
}

void CProjectChart::GetProjectEvents(std::vector<CGProjectEvent*>& out) {
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  out.clear();
  out.reserve(events.size());
  for (CGBaseEvent* e : events)
    if (auto* p = dynamic_cast<CGProjectEvent*>(e)) out.push_back(p);
}

// Gives null for an event that is not a project event, so the result has to be checked.
CGProjectEvent* CProjectChart::Bros(int i) { return dynamic_cast<CGProjectEvent*>(GetBros(i)); }

void CProjectChart::UpdateVerticalLayoutOrdinals() {
  // Kept for the comparison at the end, which tells whether this pass changed the rows.
  std::vector<CGBaseEvent*> before = m_rowEvents;
  // Rows keep the order of their tops; ties keep the order of the list of
  // usable events, so that a first layout is the same on every run.
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  // Each top measured once (a task's bounds join its row's cells).
  std::vector<std::pair<double, CGBaseEvent*>> tops;
  tops.reserve(events.size());
  for (CGBaseEvent* e : events) tops.emplace_back(e->bounds().top, e);
  std::stable_sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < tops.size(); ++i) {
    // The sorted pairs hold their own pointers, so the list can be overwritten in place while it
    // is walked.
    events[i] = tops[i].second;
    events[i]->SetVerticalLayoutOrder(static_cast<int>(i));
  }
  m_rowEvents.swap(events);
  // When the check was asked for, rows that differ from the previous list no longer follow the
  // sort, and its mark is cleared. The lists are compared entry by entry, so an added or removed
  // task counts as a change too. The request holds for one pass.
  if (m_checkOrdinals && before != m_rowEvents) SetSortId(0);
  m_checkOrdinals = false;
}

void CProjectChart::SetSortId(std::uint32_t id) {
  m_sortId = id;
  // No sort id means no direction either. For any other id the direction already stored is the one
  // passed on, so a caller sets it beforehand.
  if (id == 0) m_sortOrder = 0;
  SetSortOrder(m_sortOrder);
}

void CProjectChart::SetSortOrder(int order) {
  m_sortOrder = order;
  m_table.HeaderRow().SetSortId(m_sortId);
  m_table.HeaderRow().SetSortOrder(m_sortOrder);
  // At most the columns with the sort id carry a mark. Sorted by id 7 with order -1, column 7 gets
  // -1 and the others 0; with sort id 0 all get 0, even a column whose own id is 0.
  for (GGridColumn& c : m_columns) c.sortOrder = m_sortId != 0 && c.id == m_sortId ? m_sortOrder : 0;
}

void CProjectChart::RestoreSortFromColumns() {
  // A sort already known wins over the marks in the columns.
  if (m_sortId != 0) return;
  const auto marked =
      std::find_if(m_columns.begin(), m_columns.end(), [](const GGridColumn& c) { return c.sortOrder != 0; });
  if (marked == m_columns.end()) return;
  // The first marked column decides, and its mark is reduced to a direction: -3 becomes -1 and 2
  // becomes 1. SetSortOrder then clears the marks of the other columns.
  const int order = marked->sortOrder < 0 ? -1 : 1;
  m_sortId = marked->id;
  SetSortOrder(order);
}

void CProjectChart::SortEvents(std::uint32_t id, int order) {
  // Re-sorting by the grid position keeps that order.
  if (id == 0xFFFFFFFFu && m_sortId == 18) id = 18;
  // The row list itself is not touched here. The tasks are sorted apart from it and the one at
  // place i gets the top i, so the third stands at 2.0; these tops are ranks, not positions on the
  // page. Tasks without an event are left out and keep their tops.
  std::vector<CGBaseEvent*> graphic;
  GetGraphicEvents(graphic);
  // Each task beside its event, looked up once.
  std::vector<std::pair<const cEVENT*, CGBaseEvent*>> events;
  events.reserve(graphic.size());
  for (CGBaseEvent* e : graphic)
    if (const cEVENT* ev = e->GetEvent()) events.emplace_back(ev, e);
  // Any order but -1 sorts upwards.
  const bool descending = order == -1;
  kvn::charts::StableSortByEventField(events, static_cast<int>(id), descending,
                                      [](const std::pair<const cEVENT*, CGBaseEvent*>& e) { return e.first; });
  // The next vertical layout turns these tops into the row order.
  for (std::size_t i = 0; i < events.size(); ++i)
    events[i].second->Offset(0, static_cast<double>(i) - events[i].second->bounds().top);
  // Stored before SetSortId, which hands this direction on to the header row and the columns.
  m_sortOrder = descending ? -1 : 1;
  SetSortId(id);
}

// ---------------------------------------------------------------- sizes

double CProjectChart::GetMinColumnWidth() const { return ProjectHeaderFontHeight(m_table, 15) / 7.5; }

// With the fallback height of 15 the narrowest column is 15 / 7.5 = 2 and the widest 15 / 5 = 3;
// the two keep that ratio at any header height.
double CProjectChart::GetMaxColumnWidth() const { return ProjectHeaderFontHeight(m_table, 15) / 5; }

double CProjectChart::GetMinEventWidth() const { return 14 * Penrune::ConvertPix::PixelAsInches().cx; }

double CProjectChart::GetGridWidth() const {
  double w = 0;
  for (const GGridColumn& c : m_columns) w += c.width;
  return w;
}

CTRect<double> CProjectChart::GetGridBounds() const {
  // The column objects are the table's own views; asking for them changes
  // nothing.
  if (!const_cast<CGTable&>(m_table).Columns().empty()) return m_table.bounds();
  // Before the table has column objects there is no height to give: top and bottom are both the
  // title's top, and the width is the sum of the stored column widths.
  const double left = GetOuterMargins().left;
  return CTRect<double>(left, m_title.top, left + GetGridWidth(), m_title.top);
}

double CProjectChart::ComputeTimescaleTargetWidth(double available) const {
  // At least 1 is left for the timescale, however wide the grid: 9 available beside a grid of 3
  // gives 6, but 3.5 gives 1 instead of 0.5.
  return std::max(1.0, available - GetGridWidth());
}

CPenStyle CProjectChart::GetCurrentTablePenStyle() const {
  return m_table.GetHorizontalLines() ? m_table.GetTablePen() : CPenStyle(5, 0);
}

CTRect<double> CProjectChart::GetEventSectionBounds() const {
  const ARRAY<CGAnnotation>& header = m_table.HeaderRow().annotations();
  // The first header cell is read below, so a table without one has an empty section.
  if (header.Length() == 0) return CTRect<double>();
  // Half the pen's width keeps the area inside the table's lines, which are centred on the edges.
  // A pen of 0.02 and a table ending at 3 start the section at 3.01.
  const double d = 0.5 * m_table.GetTablePen().Width();
  const CTRect<double> table = m_table.bounds();
  CTRect<double> r;
  r.left = table.right + d;
  r.top = std::min(m_axis.bottom, header[0].bottom) + d;
  r.right = m_axis.right - d;
  r.bottom = table.bottom - d;
  return r;
}

// ---------------------------------------------------------------- column edits

void CProjectChart::TableEdit(const std::function<void()>& change) {
  // The grid's bounds and the objects' time spans have to be read before the change, since
  // afterwards there is nothing left to measure the move against.
  const CTRect<double> before = GetGridBounds();
  std::map<CChartObject*, TimescaleSpan> spans;
  GetPlacedChartObjectTimespans(spans);
  // Inside a larger journaled operation, or with journaling suppressed, the edit writes no records
  // of its own.
  const bool journal = !IsInFullJournalOperation() && !IsJournalingSuppressed();
  if (journal) {
    jstartTransaction();
    DirtyAllChartObjects(true);
    // The record of the old state has to be written before the change runs, and the one of the new
    // state after the objects have been moved too.
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  change();
  RedistributeChartObjects(before, GetGridBounds(), spans, false);
  UpdateChartRect(false);
  ResetVectorCache();
  if (journal) {
    jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    DirtyAllChartObjects(false);
  }
}

void CProjectChart::RebuildTable() {
  ShuffleGridHeader();
  ShuffleEvents(false, false);
  // Comes last because it reads the row list, which the layout of the events may have reordered.
  UpdatePseudoGColumns();
}

void CProjectChart::UpdatePseudoGColumns() { m_table.UpdatePseudoGColumns(m_columns, m_rowEvents); }

void CProjectChart::AddColumn(std::uint32_t id, int position) {
  for (const GGridColumn& c : m_columns)
    if (c.id == id) return;
  // An id already in the list has returned by now, so a repeated call leaves no journal record.
  TableEdit([&] {
    GGridColumn column(id, std::string(), 0, 1, 0);
    column.autoWidth = true;
    // A negative position or one past the end appends: with three columns, -1 and 5 both give 3.
    const int at = position < 0 || position >= static_cast<int>(m_columns.size()) ? static_cast<int>(m_columns.size())
                                                                                    : position;
    m_columns.insert(m_columns.begin() + at, column);
    SetColumnDefaults(false);
    const double width = m_columns[static_cast<std::size_t>(at)].width;
    // The axis makes room for the new column before the rebuild places the bars.
    m_axis.Offset(width, 0);
    RebuildTable();
    MinimizeColumnWidths(false);
    // The automatic width serves for the first sizing; from here on the new column's width counts
    // as set.
    for (GGridColumn& c : m_columns)
      if (c.id == id) c.autoWidth = false;
  });
}

bool CProjectChart::RemoveColumn(std::uint32_t id) {
  auto it = std::find_if(m_columns.begin(), m_columns.end(), [id](const GGridColumn& c) { return c.id == id; });
  if (it == m_columns.end()) return false;
  const std::size_t at = static_cast<std::size_t>(it - m_columns.begin());
  TableEdit([&] {
    // Read before the column is erased, because the axis moves left by it.
    const double width = m_columns[at].width;
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(at));
    m_axis.Offset(-width, 0);
    RebuildTable();
  });
  return true;
}

void CProjectChart::MoveColumn(int from, int to) {
  if (from < 0 || from >= static_cast<int>(m_columns.size())) return;
  GGridColumn moved = m_columns[static_cast<std::size_t>(from)];
  m_columns.erase(m_columns.begin() + from);
  // The target counts in the list without the moved column. In A B C D, moving 0 to 2 leaves B C D
  // and gives B C A D; a target past the end puts the column last. This changes the list alone,
  // with no journal record and no rebuild.
  to = std::clamp(to, 0, static_cast<int>(m_columns.size()));
  m_columns.insert(m_columns.begin() + to, moved);
}

void CProjectChart::SetColumnWidth(int index, double width) {
  // The table's columns are keyed by id, so the one at this index has to be searched for.
  CGGridColumn* found = nullptr;
  for (auto& [id, column] : m_table.Columns())
    if (column.GetIndex() == index) found = &column;
  if (found == nullptr || index < 0 || index >= static_cast<int>(m_columns.size())) return;
  // The axis moves by the difference from the width as drawn, not from the stored one: 1.2 drawn
  // and 1.5 asked for move it 0.3 to the right. It is measured here because the rebuild may
  // replace the column object.
  const double current = found->bounds().Width();
  TableEdit([&] {
    m_axis.Offset(width - current, 0);
    m_columns[static_cast<std::size_t>(index)].width = width;
    RebuildTable();
  });
}

bool CProjectChart::IsRowNumberVisible() const {
  return std::any_of(m_columns.begin(), m_columns.end(),
                     [](const GGridColumn& c) { return c.id == GGridColumn::kRowNumberId; });
}

void CProjectChart::ShowRowNumber(bool show) {
  if (show == IsRowNumberVisible()) return;
  if (show)
    AddColumn(GGridColumn::kRowNumberId, 0);
  else
    RemoveColumn(GGridColumn::kRowNumberId);
}

void CProjectChart::ShowHorizontalTableLines(bool show) {
  if (show == m_table.GetHorizontalLines()) return;
  const bool journal = !IsInFullJournalOperation() && !IsJournalingSuppressed();
  if (journal) {
    jstartTransaction();
    SetDirty(true);
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  m_table.SetHorizontalLines(show);
  // Taken after the switch, since the pen depends on it. It is then put on the rows and cells of
  // the tasks as well as on the table's body row, which hold pens of their own.
  const CPenStyle pen = GetCurrentTablePenStyle();
  std::vector<CGProjectEvent*> events;
  GetProjectEvents(events);
  for (CGProjectEvent* e : events) {
    e->row().Look().node.SetFgStyle(&pen);
    for (CGAnnotation& cell : e->row().annotations()) cell.Node().SetFgStyle(&pen);
  }
  m_table.BodyRow().Look().node.SetFgStyle(&pen);
  ResetVectorCache();
  if (journal) {
    jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    SetDirty(false);
  }
}

// ---------------------------------------------------------------- drawing

void CProjectChart::getForegroundChartObjects(ObjectList& out) {
  // The order of this list is the order of drawing, so what is pushed later lies over what came
  // before.
  if (*GetGridlines())
    for (GGridLine& line : m_gridLines) out.push_back(&line);
  if (m_title.isVisible()) out.push_back(&m_title);
  if (m_footer.isVisible()) out.push_back(&m_footer);
  if (GetTodayLine().isVisible()) out.push_back(&GetTodayLine());
  if (m_legend.isVisible()) out.push_back(&m_legend);
  if (m_axis.isVisible()) out.push_back(&m_axis);
  if (m_tableShown) out.push_back(&m_table);
  for (auto& picture : Pictures())
    if (picture->isVisible()) out.push_back(picture.get());
  for (auto& box : Annotations())
    if (box->isVisible()) out.push_back(box.get());
  for (GGridLine& line : m_sectionLines) out.push_back(&line);
  // Has to stay directly before the bars: what follows it is clipped to the bar area, and an
  // object pushed after it would be clipped as well.
  out.push_back(&m_cropBox);
  for (CGBaseEvent* e : m_rowEvents)
    if (e->isVisible()) out.push_back(e);
}

void CProjectChart::getVerticallyAutomatedChartObjects(ObjectList& out) {
  getBackgroundChartObjects(out);
  ObjectList foreground;
  getForegroundChartObjects(foreground);
  for (CChartObject* o : foreground)
    if (o != &m_legend && o->getType() != KvnTypes::KVN_ANNOTATION && o->getType() != KvnTypes::KVN_IMAGE)
      out.push_back(o);
  // The title and footer are text boxes, but placed by the layout.
  out.push_back(&m_title);
  // Like the title, it is listed even while hidden, when the foreground list leaves it out.
  out.push_back(&m_footer);
}

void CProjectChart::backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) {
  m_axis.RebuildTicAndLabelInformation();
  ObjectList background;
  getBackgroundChartObjects(background);
  addChartObjectVectors(background, q);
  if (GetBorder()) q->insert(BorderAsVector(), -1);
}

void CProjectChart::foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) {
  ObjectList foreground;
  getForegroundChartObjects(foreground);
  std::vector<std::vector<CChartObject*>> groups;
  groupChartObjectsByType(foreground, 0, static_cast<int>(foreground.size()), groups);
  for (const auto& group : groups) {
    if (group.empty() || group.front() == nullptr) continue;
    // From the crop box on, everything (the bars) is clipped to the bar
    // area: its commands go straight into the chart's queue.
    if (group.front() == &m_cropBox) {
      m_cropBox.AppendTo(*q);
      // The rest of the group is passed over, so the crop box has to be alone in its run.
      continue;
    }
    // Every shadow of a run lies under every object of the run; only the
    // kinds that can cast one are asked.
    const bool casts = ProjectRunCastsShadows(group.front()->getType());
    auto shadows = std::make_shared<Penrune::VectorQueue>();
    auto drawings = std::make_shared<Penrune::VectorQueue>();
    // The run's queues go in while empty: a queue's insertion walks the
    // inserted queue for cycles, and a full run of 100,000 bars is a long
    // walk. Filling them afterwards gives the same drawing.
    q->insert(shadows, -1);
    q->insert(drawings, -1);
    for (CChartObject* o : group) {
      if (o == nullptr) continue;
      addChartObjectVector(*o, drawings);
      if (casts) addShadowVector(*o, o->getShadow(), shadows);
      // Nothing later draws over the table.
      if (o == &m_table) ClipOutRect(drawings->bounds(), drawings);
    }
  }
}

// ---------------------------------------------------------------- journal

bool CProjectChart::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  // The order of these fields is the record's format and has to match jread. The first failure
  // stops the later writes through ok, and the record is then abandoned instead of ended. The sort
  // id is not among the fields written here; the columns' sort marks stand for it.
  bool ok = writeI32(static_cast<std::int32_t>(m_columns.size()));
  for (std::size_t i = 0; ok && i < m_columns.size(); ++i) {
    const GGridColumn& c = m_columns[i];
    ok = writeU32(c.id) && writeF64(c.width) && writeI32(c.maxLines) && writeI32(c.sortOrder) &&
         writeU8(c.autoWidth ? 1 : 0) && writeString(c.title);
  }
  ok = ok && writeMember(m_table, op) && SubJournalWrite(op) && writeU8(m_tableShown ? 1 : 0) &&
       writeF64(m_savedTable.left) && writeF64(m_savedTable.top) && writeF64(m_savedTable.right) &&
       writeF64(m_savedTable.bottom);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CProjectChart::jread(JOURNAL_OPERATIONS& op) {
  std::int32_t count = 0;
  // Checked before the count is used to reserve memory: 4096 columns are accepted, 4097 are not.
  if (!readI32(count) || count < 0 || count > kMaxProjectColumns) return false;
  std::vector<GGridColumn> columns;
  columns.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    GGridColumn c;
    std::uint8_t autoWidth = 0;
    std::int32_t maxLines = 1, sortOrder = 0;
    if (!readU32(c.id) || !readF64(c.width) || !readI32(maxLines) || !readI32(sortOrder) || !readU8(autoWidth) ||
        !readString(c.title))
      return false;
    // A column has at least one line; a stored 0 or -2 becomes 1.
    c.maxLines = std::max(1, maxLines);
    c.sortOrder = sortOrder;
    c.autoWidth = autoWidth != 0;
    columns.push_back(std::move(c));
  }
  // The table is read into a copy, as the columns are into a local list, so a record that fails
  // part way leaves both as they were.
  CGTable table(m_table);
  if (!readMember(table, op) || !SubJournalRead(op)) return false;
  std::uint8_t shown = 1;
  CTRect<double> saved;
  if (!readU8(shown) || !readF64(saved.left) || !readF64(saved.top) || !readF64(saved.right) ||
      !readF64(saved.bottom) || !endRead())
    return false;
  // From here on nothing can fail the read, and the values gathered above replace the chart's own.
  m_columns = std::move(columns);
  m_table = table;
  m_tableShown = shown != 0;
  m_savedTable = saved;
  // Needs the new columns and the new table in place, because it reads the marks of the one and
  // sets the header row of the other.
  RestoreSortFromColumns();
  UpdatePseudoGColumns();
  ResetVectorCache();
  return true;
}
