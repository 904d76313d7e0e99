#include "kvnlib/objects/CGGridRow.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGGridRowCellFit.h"
#include "kvnlib/objects/CGGridRowCellLayout.h"
#include "kvnlib/objects/CGGridRowDateTexts.h"

// ---------------------------------------------------------------- look

bool GridRowLook::jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const {
  const bool t = text.jwrite(owner, op);
  const bool n = node.jwrite(owner, op);
  const bool a = annotation.jwrite(owner, op);
  return t && n && a;
}

bool GridRowLook::jread(cKVNobject& owner, JOURNAL_OPERATIONS& op) {
  GridRowLook read(*this);
  const bool t = read.text.jread(owner, op);
  const bool n = read.node.jread(owner, op);
  const bool a = read.annotation.jread(owner, op);
  if (!(t && n && a)) return false;
  *this = read;
  return true;
}

GridCellLook::GridCellLook(const GridRowLook& look) : from(&look), text(look.text), node(look.node) {
  text.SetAlignment(DIR_LEFT);
  node.SetNodeType(NODE_TYPE(3));
}

// ---------------------------------------------------------------- column

void GGridColumn::BuildCell(const std::string& text, const GridRowLook& look, CGAnnotation& cell) const {
  kvn::objects::CellLayout layout(cell, look);
  layout.SetWidth(width);
  cell.SetAlignment(look.text.GetAlignment(), DIR_CENTER);
  const kvn::objects::CellFit fit = kvn::objects::FitCellText(
      text, std::max(1, maxLines), [&](const std::string& t) { return layout.Wrap(t); });
  layout.Finish(fit.text);
}

// ---------------------------------------------------------------- row

namespace {

// The look of a row that was given none: shared by all of them.
const std::shared_ptr<GridRowLook>& DefaultGridRowLook() {
  static const auto look = std::make_shared<GridRowLook>();
  return look;
}

}  // namespace

CGGridRow::CGGridRow() : CChartObject(KvnTypes::KVN_GRID_ROW), m_look(DefaultGridRowLook()) {}

GridRowLook& CGGridRow::Look() {
  // Shared with another row (or the default): this row gets its own copy.
  if (m_look.use_count() != 1) m_look = std::make_shared<GridRowLook>(*m_look);
  return *m_look;
}

CGGridRow& CGGridRow::operator=(const CGGridRow& other) {
  if (&other == this) return *this;
  m_cells = other.m_cells;
  AssignAllButCells(other);
  return *this;
}

void CGGridRow::AssignAllButCells(const CGGridRow& other) {
  CChartObject::operator=(other);
  m_look = other.m_look;
  m_dateFormat = other.m_dateFormat;
  m_isHeader = other.m_isHeader;
  m_isChronologyHeader = other.m_isChronologyHeader;
  m_ids = other.m_ids;
  m_sortId = other.m_sortId;
  m_sortOrder = other.m_sortOrder;
  m_showGridline = other.m_showGridline;
}

void CGGridRow::BuildCells(const std::vector<GGridColumn>& columns, std::span<const std::string> texts,
                           const GridCellLook* cellLook) {
  const CPenStyle* pen = m_look->node.GetFgStyle();
  const double overlap = pen ? pen->Width() : 0.0;
  double x = 0;
  const int n = static_cast<int>(columns.size());
  // A row is built for every event at every layout, and a first layout
  // builds every row twice (at the widest columns, then at the fitted
  // ones): the cells of a row built before keep what wrapping would give
  // them again (see CellLayout::Rewidth).
  const bool earlier = m_cells.Length() == n;
  // The cells are compared with the look as they carry it: the one handed
  // in when it was made from this row's look, else one made here.
  std::optional<GridCellLook> ownLook;
  if (cellLook != nullptr && cellLook->from != m_look.get()) cellLook = nullptr;
  // A row without room for cells yet gets a block of fresh boxes, which
  // need no blanking before they are built.
  bool fresh = false;
  if (earlier) {
    if (cellLook == nullptr) cellLook = &ownLook.emplace(*m_look);
  } else {
    // All the cells' room at once, one block, and each cell built in its
    // place.
    m_cells.Clear();
    fresh = m_cells.MemAllocated() == 0;
    if (n > 0 && m_cells.InsertNULL(-1, n) < 0) return;
  }
  for (int i = 0; i < n; ++i) {
    CGAnnotation& cell = m_cells[i];
    const GGridColumn& column = columns[static_cast<std::size_t>(i)];
    static const std::string kNoText;
    const std::string& text = static_cast<std::size_t>(i) < texts.size() ? texts[static_cast<std::size_t>(i)] : kNoText;
    if (!earlier || !kvn::objects::CellLayout::Rewidth(cell, text, cellLook->text, cellLook->node, m_look->text.GetAlignment(),
                                                       column.width)) {
      if (!fresh) cell = CGAnnotation(true, KvnTypes::KVN_ANNOTATION);
      column.BuildCell(text, *m_look, cell);
    }
    kvn::objects::CellLayout::Offset(cell, x, 0);
    x += column.width - overlap;
  }
}

void CGGridRow::Build(const std::vector<GGridColumn>& columns) {
  std::vector<std::string> texts;
  texts.reserve(columns.size());
  for (const GGridColumn& c : columns) texts.push_back(c.title);
  BuildCells(columns, texts);
}

void CGGridRow::Build(const std::vector<GGridColumn>& columns, const cEVENT& event, long rowNumber, bool relative,
                      const tagBIGDATETIME* reference, int unit, bool /*twentyFourHour*/, int resolution) {
  BuildCells(columns, Texts(columns, event, rowNumber, relative, reference, unit, resolution));
}

std::vector<std::string> CGGridRow::Texts(const std::vector<GGridColumn>& columns, const cEVENT& event,
                                          long rowNumber, bool relative, const tagBIGDATETIME* reference, int unit,
                                          int resolution, kvn::objects::RowDateTexts* dates) const {
  auto dateText = [&](const CFuzzyDateTime& date) {
    if (relative && reference != nullptr)
      return date.BuildDisplayString(m_dateFormat.c_str(), false, true, reference, unit);
    return date.BuildDisplayString(m_dateFormat.c_str(), false, false, nullptr, DTU_NONE, false, resolution);
  };
  auto keptDateText = [&](const CFuzzyDateTime& date) {
    if (dates == nullptr) return dateText(date);
    if (const std::string* kept = dates->Find(date, m_dateFormat, relative, reference, unit, resolution))
      return *kept;
    std::string text = dateText(date);
    dates->Keep(date, text);
    return text;
  };
  std::vector<std::string> texts;
  texts.reserve(columns.size());
  for (const GGridColumn& c : columns) {
    switch (c.id) {
      case GGridColumn::kRowNumberId: texts.push_back(std::to_string(rowNumber)); break;
      case GGridColumn::kStartId: texts.push_back(keptDateText(event.user_start_date())); break;
      case GGridColumn::kEndId:
        texts.push_back(event.duration().IsNonZero() ? keptDateText(event.user_end_date()) : std::string());
        break;
      default: texts.push_back(event.Get(static_cast<int>(c.id), 3)); break;
    }
  }
  return texts;
}

double CGGridRow::Height() const { return m_cells.Length() == 0 ? 0.0 : m_cells[0].bounds().Height(); }

void CGGridRow::SetHeight(double h) {
  for (CGAnnotation& cell : m_cells) cell.bottom = cell.top + h;
}

double CGGridRow::LineHeight() const {
  for (const CGAnnotation& cell : m_cells)
    if (cell.Text().GetLines().Length() > 0) return cell.Text().LineHeight();
  return 0.0;
}

double CGGridRow::LineHeight(kvn::objects::CellLineHeights& heights) const {
  for (const CGAnnotation& cell : m_cells)
    if (cell.Text().GetLines().Length() > 0) return heights.Of(cell.Text());
  return 0.0;
}

double CGGridRow::GetLineHeight() const {
  const tagLOGFONTA* font = m_look->text.GetFont();
  if (font == nullptr) return 0.0;
  const double h = Penrune::ConvertPix::PointToInch(font->lfHeight);
  return h < 0 ? 0.0 : h;
}

void CGGridRow::HorzAlignEdgeTo(double left, double right, int edge, int targetEdge) {
  const CTRect<double> was = bounds();
  CTRect<double> moved = was;
  moved.HorzAlignEdgeTo(left, right, edge, targetEdge);
  Offset(moved.left - was.left, 0);
}

void CGGridRow::HorzAlignEdgeTo(const CTRect<double>& r, int edge, int targetEdge) {
  HorzAlignEdgeTo(r.left, r.right, edge, targetEdge);
}

void CGGridRow::VertAlignEdgeTo(double top, double bottom, int edge, int targetEdge) {
  const CTRect<double> was = bounds();
  CTRect<double> moved = was;
  moved.VertAlignEdgeTo(top, bottom, edge, targetEdge);
  Offset(0, moved.top - was.top);
}

void CGGridRow::VertAlignEdgeTo(const CTRect<double>& r, int edge, int targetEdge) {
  VertAlignEdgeTo(r.top, r.bottom, edge, targetEdge);
}

int CGGridRow::WhichColumn(double x) const {
  // Cells run left to right, so the cells whose left edge is at or left of
  // x form a prefix: the answer is its last cell.
  int found = -1;
  for (int i = 0; i < m_cells.Length(); ++i) {
    if (m_cells[i].left > x) break;
    found = i;
  }
  return found;
}

bool CGGridRow::IsEmpty() const {
  for (const CGAnnotation& cell : m_cells)
    if (!cell.Text().GetText().empty()) return false;
  return true;
}

CTRect<double> CGGridRow::bounds() const {
  if (m_cells.Length() == 0) return CTRect<double>();
  CTRect<double> all = m_cells[0].bounds();
  for (int i = 1; i < m_cells.Length(); ++i) all = all.Union(m_cells[i].bounds());
  return all;
}

void CGGridRow::Offset(const double& dx, const double& dy) {
  for (CGAnnotation& cell : m_cells) kvn::objects::CellLayout::Offset(cell, dx, dy);
}

void CGGridRow::SetVisible(bool show) {
  for (CGAnnotation& cell : m_cells) cell.SetVisible(show);
}

PropertyType CGGridRow::GetProperty(PROPERTY_TYPE type) {
  switch (type) {
    case PROP_TEXT_FONT:
    case PROP_HEAD_TEXT_FONT:
    case PROP_BODY_TEXT_FONT: return PropertyType::FromFont(m_look->text.GetFont());
    case PROP_TEXT_ALIGNMENT:
    case PROP_HEAD_TEXT_ALIGNMENT:
    case PROP_BODY_TEXT_ALIGNMENT: return PropertyType::Int(static_cast<std::int32_t>(m_look->text.GetAlignment()));
    case PROP_TEXT_COLOR:
    case PROP_HEAD_TEXT_COLOR:
    case PROP_BODY_TEXT_COLOR: return PropertyType::FromColor(m_look->text.GetColor());
    case PROP_FILL:
    case PROP_HEAD_FILL:
    case PROP_BODY_FILL: {
      const tagFILL_STYLE fill = m_look->node.GetFillEx().Indirect();
      return PropertyType::FromFill(&fill);
    }
    default: return {};
  }
}

void CGGridRow::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  switch (type) {
    case PROP_TEXT_FONT:
    case PROP_HEAD_TEXT_FONT:
    case PROP_BODY_TEXT_FONT: Look().text.SetFont(value.AsFont()); break;
    case PROP_TEXT_ALIGNMENT:
    case PROP_HEAD_TEXT_ALIGNMENT:
    case PROP_BODY_TEXT_ALIGNMENT:
      if (const std::int32_t* a = value.AsInt()) Look().text.SetAlignment(static_cast<DIRECTION>(*a));
      break;
    case PROP_TEXT_COLOR:
    case PROP_HEAD_TEXT_COLOR:
    case PROP_BODY_TEXT_COLOR:
      if (const auto c = value.AsColor()) Look().text.SetColor(&*c);
      break;
    case PROP_FILL:
    case PROP_HEAD_FILL:
    case PROP_BODY_FILL:
      if (const tagFILL_STYLE* f = value.AsFill()) {
        const CFillStyle fill(*f);
        Look().node.SetFill(&fill);
      }
      break;
    default: break;
  }
}

CTRect<double> CGGridRow::SortMarkRect(const CGAnnotation& cell, int order) {
  const CTRect<double> b = cell.bounds();
  CTRect<double> mark;
  mark.left = b.right - 0.2;
  mark.right = mark.left + 0.1;
  mark.bottom = (b.top + b.bottom) * 0.5 + order * 0.05;
  mark.top = mark.bottom - order * 0.1;
  if (!(mark.left > cell.Text().left) || mark.Width() == 0) return CTRect<double>();
  return mark;
}

bool CGGridRow::AddTextsTo(kvn::objects::CellTextRun& run) {
  if (m_isHeader || !kvn::objects::CellLayout::DrawsTextsOnly(m_cells)) return false;
  for (CGAnnotation& cell : m_cells)
    if (cell.bounds().Area() != 0) run.Add(cell);
  return true;
}

std::shared_ptr<Penrune::VectorQueue> CGGridRow::asVector() {
  auto queue = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  {
    // A list's row: texts only, drawn as one run.
    kvn::objects::CellTextRun texts(*queue);
    if (AddTextsTo(texts)) {
      texts.Flush();
      queue->bounds();
      return queue;
    }
  }
  for (int i = 0; i < m_cells.Length(); ++i) {
    CGAnnotation& cell = m_cells[i];
    if (cell.bounds().Area() != 0) {
      if (auto cellQueue = kvn::objects::CellLayout::Draw(cell)) queue->insert(cellQueue, -1);
    }
    const bool sorted = m_isHeader && m_sortOrder != 0 && i < static_cast<int>(m_ids.size()) && m_ids[i] == m_sortId;
    if (!sorted) continue;
    const CTRect<double> mark = SortMarkRect(cell, m_sortOrder);
    if (mark.Width() == 0) continue;
    auto triangle = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
    triangle->insert(Penrune::makeCommand<Penrune::SetARGB>(1, 0, 0, 0), -1);
    triangle->insert(Penrune::makeCommand<Penrune::SetLineStyle>(0), -1);
    triangle->insert(Penrune::makeCommand<Penrune::SetLineWidth>(0.01), -1);
    triangle->insert(Penrune::makeCommand<Penrune::MoveTo>(mark.left, mark.bottom), -1);
    triangle->insert(Penrune::makeCommand<Penrune::LineTo>(mark.right, mark.bottom), -1);
    triangle->insert(Penrune::makeCommand<Penrune::LineTo>(mark.right - mark.Width() * 0.5, mark.top), -1);
    triangle->insert(Penrune::makeCommand<Penrune::LineTo>(mark.left, mark.bottom), -1);
    triangle->insert(Penrune::makeCommand<Penrune::Stroke>(), -1);
    queue->insert(triangle, -1);
  }
  queue->bounds();
  return queue;
}

bool CGGridRow::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = writeI32(m_cells.Length());
  for (int i = 0; ok && i < m_cells.Length(); ++i) ok = writeMember(m_cells[i], op);
  if (!ok || !m_look->jwrite(*this, op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGGridRow::jread(JOURNAL_OPERATIONS& op) {
  std::int32_t count = 0;
  if (!readI32(count) || count < 0) return false;
  // The image holds every cell of the row: reading it into a row that
  // still has cells must not add to them, or an undo would duplicate them.
  ARRAY<CGAnnotation> cells;
  for (std::int32_t i = 0; i < count; ++i) {
    CGAnnotation cell(true, KvnTypes::KVN_ANNOTATION);
    if (!readMember(cell, op)) return false;
    cells.Insert(cell, -1);
  }
  GridRowLook look(*m_look);
  if (!look.jread(*this, op) || !endRead()) return false;
  m_cells = cells;
  m_look = std::make_shared<GridRowLook>(std::move(look));
  return true;
}

void CGGridRow::SetStyle(const CGBaseObjectStyle* style) {
  for (long i = 0; i < m_cells.Length(); ++i) m_cells[i].SetStyle(style);
}

CGBaseObjectStyle* CGGridRow::GetStyle() const { return m_cells.Length() > 0 ? m_cells[0].GetStyle() : nullptr; }

void CGGridRow::SplitVertically(double limit, double top, CGGridRow& first, CGGridRow& second) const {
  // Whole pairs of device pixels, so that the break falls on the same line
  // of pixels on every page.
  const double step = 2 * Penrune::ConvertPix::PixelAsInches().cy;
  double available = std::max(0.0, limit - top);
  if (step > 0) available = std::floor(available / step) * step;
  // The row's height is its tallest cell's: cells of one row wrap to
  // different heights.
  if (available > bounds().Height()) {
    first = *this;
    second = *this;
    second.Clear();
    return;
  }
  const double y = bounds().top + available;
  // Both parts are this row but for their cells, which the cells' splits
  // below write whole: unless a part is this row, its cells start as fresh
  // boxes rather than copies.
  const int n = m_cells.Length();
  for (CGGridRow* part : {&first, &second}) {
    ARRAY<CGAnnotation> cells;
    if (part == this || (n > 0 && cells.InsertNULL(-1, n) < 0)) {
      *part = *this;
      continue;
    }
    part->AssignAllButCells(*this);
    part->m_cells = std::move(cells);
  }
  for (int i = 0; i < m_cells.Length(); ++i) {
    // A text box splits with its text placed relative to its box; a row's
    // cells keep box, node and text where they lie on the page.
    CGAnnotation cell(m_cells[i]);
    cell.Text().OffsetRect(0, -cell.top);
    CGAnnotation& upper = first.m_cells[i];
    CGAnnotation& lower = second.m_cells[i];
    cell.Split(y, upper, lower);
    lower.Offset(0, top - lower.top);
    for (CGAnnotation* part : {&upper, &lower}) {
      part->Text().OffsetRect(0, part->top);
      CDeviceNode& node = part->Node();
      node.SetRect(node.left, part->top, node.right, part->bottom);
    }
  }
}
