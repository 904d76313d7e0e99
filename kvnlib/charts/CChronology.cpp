#include "kvnlib/charts/CChronology.h"

#include <algorithm>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGGridRowCellLayout.h"
#include "kvnlib/primitives/CGImage.h"

namespace {

// A stored list of display columns longer than this is not a chronology's.
constexpr std::uint32_t kMaxChronologyColumns = 4096;

// The columns the grid shows when the document hands none over (a chart
// published from an event list alone): its usual visible fields, with the
// schema's names.
CColumnMap DefaultDocumentColumns(const CEventRecordDesc& schema) {
  static const struct {
    int field;
    float share;
  } kShown[] = {{4, 470}, {14, 150}, {15, 150}, {9, 260}, {6, 470}};
  CColumnMap map;
  int place = 0;
  for (const auto& shown : kShown) {
    const CEventFieldDesc* field = schema[static_cast<std::uint32_t>(shown.field)];
    if (field == nullptr) continue;
    CColumnMapColumn c;
    c.m_nProperty = shown.field;
    c.m_strName = field->Name();
    c.m_nColumn = place++;
    c.m_bShown = 1;
    c.m_fScreenFraction = shown.share / static_cast<float>(CColumnMap::kideal_screen_width);
    map[shown.field] = c;
  }
  return map;
}

}  // namespace

// ---------------------------------------------------------------- life

CChronology::CChronology() : CReportEngine(KvnTypes::KVN_CHRONOLOGY, nullptr, KvnTypes::KVN_RT_CHRONOLOGY) {}

CChronology::CChronology(const CChronology& other) : CReportEngine(other) { CChronology::Copy(&other); }

CReportEngine* CChronology::Copy(const CReportEngine* source) {
  const auto* chron = dynamic_cast<const CChronology*>(source);
  if (chron == nullptr) return nullptr;
  if (chron == this) return this;
  CReportEngine::Copy(source);
  m_rows.clear();
  m_rows.reserve(chron->m_rows.size());
  for (const auto& row : chron->m_rows) m_rows.push_back(std::make_unique<CGGridRow>(*row));
  m_displayColumns = chron->m_displayColumns;
  m_displayColumnMap = chron->m_displayColumnMap;
  m_documentColumns = chron->m_documentColumns;
  m_gridLines = chron->m_gridLines;
  m_sortProperty = chron->m_sortProperty;
  m_sortAscending = chron->m_sortAscending;
  return this;
}

void CChronology::Clear() {
  CReportEngine::Clear();
  m_displayColumns.clear();
}

void CChronology::Init(CKvnOptions* options, const CTSize<double>&, const CTSize<double>& size) {
  const CTSize<double> inner = GetPage().inner_page_size();
  SetInitialChartSize(inner.cx > size.cx ? inner : size);

  if (m_documentColumns.empty() && GetEventArray() != nullptr)
    m_documentColumns = DefaultDocumentColumns(GetEventArray()->Schema());
  // Columns the grid no longer has are dropped; with none left, the grid's
  // visible columns are shown.
  for (int i = static_cast<int>(m_displayColumns.size()) - 1; i >= 0; --i)
    if (m_documentColumns.find(m_displayColumns[static_cast<std::size_t>(i)]) == m_documentColumns.end())
      m_displayColumns.erase(m_displayColumns.begin() + i);
  if (m_displayColumns.empty())
    for (const auto& [property, column] : m_documentColumns)
      if (column.isVisible()) m_displayColumns.push_back(property);
  RebuildDisplayColumnMap();
  ApplyDefaultAttributes(options);
  RefreshVisibleEvents();
}

void CChronology::RebuildDisplayColumnMap() {
  m_displayColumnMap.clear();
  for (const auto& [property, column] : m_documentColumns) {
    // The grid's own marker columns and the row number never show here.
    if (property == 8 || property == 13 || property == 17) continue;
    if (column.m_strName.empty() && !column.isVisible()) continue;
    if (std::find(m_displayColumns.begin(), m_displayColumns.end(), property) != m_displayColumns.end())
      m_displayColumnMap[property] = column;
  }
  // A column hidden in the grid but chosen here shows right after the
  // column it follows there.
  for (auto& [property, column] : m_displayColumnMap) {
    if (column.isVisible()) continue;
    column.m_bShown = 1;
    int p = m_displayColumnMap.GetWhere(column.m_nAfter);
    if (p < 0) p = m_documentColumns.GetWhere(column.m_nAfter);
    p = std::max(p, -1);
    m_displayColumnMap.rreindex(p + 1, 1);
    column.m_nColumn = p + 1;
    column.m_nAfter = -1;
  }
}

std::vector<const CColumnMapColumn*> CChronology::OrderedDisplayColumns() const {
  std::vector<const CColumnMapColumn*> out;
  for (const auto& entry : m_displayColumnMap)
    if (entry.second.isVisible()) out.push_back(&entry.second);
  std::stable_sort(out.begin(), out.end(),
                   [](const CColumnMapColumn* a, const CColumnMapColumn* b) { return a->m_nColumn < b->m_nColumn; });
  return out;
}

// ---------------------------------------------------------------- columns

void CChronology::addDisplayColumn(int property) {
  if (property < 0) return;
  simple_journal_type_set([&] { m_displayColumns.push_back(property); });
}

void CChronology::removeDisplayColumn(int position) {
  if (position < 0 || position >= static_cast<int>(m_displayColumns.size())) return;
  simple_journal_type_set([&] { m_displayColumns.erase(m_displayColumns.begin() + position); });
}

void CChronology::initializeDefaults() {
  for (int id : {4, 9, 6, 5, 7, 10, 11, 12, 14, 15}) m_displayColumns.push_back(id);
}

const CGGridRow* CChronology::Row(int i) const {
  if (i < 0 || i >= RowCount()) return nullptr;
  return m_rows[static_cast<std::size_t>(i)].get();
}

CGGridRow CChronology::GetRow(int i) const {
  const CGGridRow* row = Row(i);
  return row ? *row : CGGridRow();
}

// ---------------------------------------------------------------- filter

namespace {

template <class T>
const cEVENT* ChronologyEventOf(const T* item);
template <>
const cEVENT* ChronologyEventOf(const cEVENT* item) {
  return item;
}
template <>
const cEVENT* ChronologyEventOf(const CGEVENT* item) {
  return item ? item->GetEvent() : nullptr;
}

template <class T>
void FilterChronologyHidden(CChronology& chart, int chartIndex, const ARRAY<T*>& in, ARRAY<T*>& out) {
  CFuzzyDateTime start, end;
  chart.GetDataDateRange(start, end, true);
  // One pass keeps the survivors in order (removing one at a time from
  // the array would move the rest each time).
  ARRAY<T*> kept;
  for (int i = 0; i < in.Length(); ++i) {
    const cEVENT* ev = ChronologyEventOf<T>(in[i]);
    if (ev != nullptr && ev->IsUseable(chartIndex) && ev->Intersects(start, end, true)) kept.Insert(in[i], -1);
  }
  out = std::move(kept);
}

}  // namespace

void CChronology::FilterOutHiddenEvents(const ARRAY<cEVENT*>& in, ARRAY<cEVENT*>& out) {
  FilterChronologyHidden(*this, GetViewIndex(), in, out);
}

void CChronology::FilterOutHiddenEvents(const ARRAY<CGEVENT*>& in, ARRAY<CGEVENT*>& out) {
  FilterChronologyHidden(*this, GetViewIndex(), in, out);
}

// ---------------------------------------------------------------- sizes

CTSize<double> CChronology::padding() const {
  const CTSize<double> pixel = Penrune::ConvertPix::PixelAsInches();
  return CTSize<double>(8 * pixel.cx, 8 * pixel.cy);
}

double CChronology::getRowSeperatorHeight() const { return 2 * Penrune::ConvertPix::PixelAsInches().cy; }

double CChronology::getVerticalRowPadding() const { return 9 * getRowSeperatorHeight(); }

double CChronology::getTitlePadding(const CGAnnotation& title) const {
  return getVerticalRowPadding() + 0.5 * title.Height();
}

double CChronology::width() const { return GetPage().inner_page_size().cx - 2 * padding().cx; }

double CChronology::height() const { return GetPage().inner_page_size().cy - 2 * padding().cy; }

double CChronology::ColumnGap() const {
  // The default cell font's height in device pixels, three quarters of it.
  const long dpi = std::max<long>(1, Penrune::ConvertPix::InchAsPixels().cy);
  const double pixels = static_cast<double>(10 * 72 / dpi) * 0.75;
  return static_cast<float>(pixels * Penrune::ConvertPix::PixelAsInches().cx);
}

CTRect<double> CChronology::page_rect() const {
  const CTSize<double> pad = padding();
  return CTRect<double>(pad.cx, pad.cy, width() + pad.cx, height() + pad.cy);
}

void CChronology::addBackground(Penrune::VectorQueue& queue) {
  const CTRect<double> drawn = queue.bounds();
  CGBackground& background = GetBackground();
  background.set_dest_rect(CTRect<double>(0, 0, GetPage().inner_page_size().cx, drawn.bottom + padding().cy));
  background.SetFillStyle(CFillStyle(0xFFFFFFu), false);
  if (auto white = background.asVector()) queue.insert(white, 0);
}

// ---------------------------------------------------------------- drawing

void CChronology::getBackgroundChartObjects(ObjectList& out) {
  out.push_back(&GetBackground());
  for (GGridLine& line : m_gridLines) out.push_back(&line);
}

void CChronology::getForegroundChartObjects(ObjectList& out) {
  if (m_title.isVisible()) out.push_back(&m_title);
  if (m_footer.isVisible()) out.push_back(&m_footer);
  for (auto& picture : Pictures())
    if (picture->isVisible()) out.push_back(picture.get());
  for (auto& box : Annotations())
    if (box->isVisible()) out.push_back(box.get());
  for (auto& row : m_rows) out.push_back(row.get());
}

void CChronology::backgroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) {
  ObjectList background;
  getBackgroundChartObjects(background);
  // The separators come last in the list; they are drawn below in blocks.
  background.resize(background.size() - std::min(background.size(), m_gridLines.size()));
  addChartObjectVectors(background, q);
  if (m_gridLines.empty()) return;
  // As the engine draws a run of objects of one kind (no shadows for
  // lines), the lines sharing blocks instead of a queue each.
  q->insert(std::make_shared<Penrune::VectorQueue>(), -1);
  auto drawings = std::make_shared<Penrune::VectorQueue>();
  q->insert(drawings, -1);
  GridLineRun run(*drawings);
  for (const GGridLine& line : m_gridLines) run.Add(line);
  run.Flush();
}

void CChronology::foregroundAsVector(std::shared_ptr<Penrune::VectorQueue>& q) {
  ObjectList foreground;
  getForegroundChartObjects(foreground);
  // The rows come last in the list; they are drawn below as one run.
  foreground.resize(foreground.size() - std::min(foreground.size(), m_rows.size()));
  addChartObjectVectors(foreground, q);
  addRowVectors(q);
  if (GetBorder()) q->insert(BorderAsVector(), -1);
}

void CChronology::addRowVectors(std::shared_ptr<Penrune::VectorQueue>& q) {
  if (m_rows.empty()) return;
  // As the engine draws a run of objects of one kind (their shadows under
  // them), except that the texts of neighbouring rows share blocks: one
  // colour and font for as long as they last, instead of three queues,
  // the look and the extent of every row.
  auto shadows = std::make_shared<Penrune::VectorQueue>();
  auto drawings = std::make_shared<Penrune::VectorQueue>();
  q->insert(shadows, -1);
  q->insert(drawings, -1);
  kvn::objects::CellTextRun texts(*drawings);
  for (auto& row : m_rows) {
    if (!row->isVisible()) continue;
    if (!row->AddTextsTo(texts)) {
      texts.Flush();
      addChartObjectVector(*row, drawings);
    }
    addShadowVector(*row, row->getShadow(), shadows);
  }
  texts.Flush();
}

// ---------------------------------------------------------------- journal

bool CChronology::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = SubJournalWrite(op);
  if (ok && IsJournalOpen()) {
    ok = writeU32(static_cast<std::uint32_t>(m_displayColumns.size()));
    for (std::size_t i = 0; ok && i < m_displayColumns.size(); ++i) ok = writeI32(m_displayColumns[i]);
    ok = ok && writeI32(m_sortProperty) && writeU8(m_sortAscending ? 1 : 0);
  }
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CChronology::jread(JOURNAL_OPERATIONS& op) {
  if (!SubJournalRead(op)) return false;
  std::uint32_t count = 0;
  if (!readU32(count) || count > kMaxChronologyColumns) return false;
  std::vector<int> columns;
  columns.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t id = 0;
    if (!readI32(id)) return false;
    columns.push_back(id);
  }
  std::int32_t sortProperty = 0;
  std::uint8_t ascending = 0;
  if (!readI32(sortProperty) || !readU8(ascending) || !endRead()) return false;
  m_displayColumns = std::move(columns);
  m_sortProperty = sortProperty;
  m_sortAscending = ascending != 0;
  ResetVectorCache();
  return true;
}
