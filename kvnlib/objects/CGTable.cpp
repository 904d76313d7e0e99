/*
 * Assembles a chart's table from a header row, a body row and a map of column objects, then draws,
 * hit-tests and journals it. Drawing, point lookup and cell collection all walk the column map,
 * which copying and Clear leave empty, so UpdatePseudoGColumns has to run before they yield any
 * columns. A property change is routed to one of the rows or to the row-lines flag, between a
 * before and an after image unless an outer operation already journals the table. asVector depends
 * on the order in which GridLines returns its lines.
 */
#include "kvnlib/objects/CGTable.h"

#include <algorithm>
#include <iterator>


#include "Penrune/SlabArena.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/objects/GGridLine.h"

CGTable::CGTable() : CChartObject(KvnTypes::KVN_TABLE), m_pen(CPenStyle::SOLID, 1.0 / 96.0) {}

CGTable& CGTable::operator=(const CGTable& other) {
  if (&other == this) return *this;
  CChartObject::operator=(other);
  m_header = other.m_header;
  m_body = other.m_body;
  m_bHorizontalLines = other.m_bHorizontalLines;
  // Column objects are built on the address of their own table's header row, so copied ones would
  // go on looking at the other table. The in-operation flag, like the pen, keeps its value.
  m_columns.clear();
  return *this;
}

void CGTable::UpdatePseudoGColumns(std::vector<GGridColumn>& columns, const std::vector<CGBaseEvent*>& events) {
  std::vector<std::uint32_t> ids;
  ids.reserve(columns.size());
  for (const GGridColumn& c : columns) ids.push_back(c.id);
  // The binary search needs sorted ids, while the header row must get them in display order: ids
  // 7, 3, 5 are searched as 3, 5, 7 but handed over as 7, 3, 5.
  std::vector<std::uint32_t> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  // Columns no longer listed go; every other entry is made afresh in
  // place, so that what a holder of one sees is never stale.
  for (auto it = m_columns.begin(); it != m_columns.end();)
    it = std::binary_search(sorted.begin(), sorted.end(), it->first) ? std::next(it) : m_columns.erase(it);
  // The column gets the addresses of both vectors, so they must outlive the map entries. If an id
  // occurs twice, the later position wins.
  for (std::size_t i = 0; i < columns.size(); ++i)
    m_columns.insert_or_assign(columns[i].id, CGGridColumn(&columns, &m_header, &events, static_cast<int>(i)));
  m_header.SetIds(std::move(ids));
}

CGGridColumn* CGTable::GetColumnFromPoint(const CTPoint<double>& p) {
  for (auto& [id, column] : m_columns) {
    const CTRect<double> r = column.bounds();
    // The half-open test gives a shared edge to one column only: with columns spanning 0 to 2 and
    // 2 to 5, x = 2 falls in the second.
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return &column;
  }
  return nullptr;
}

void CGTable::GetBindingObjects(ARRAY<BINDING_OBJ>& out) {
  out.destroy();
  ARRAY<BINDING_OBJ> cells;
  for (auto& [id, column] : m_columns) {
    // One array serves every column, which relies on this call replacing its contents instead of
    // adding to them.
    column.GetBindingObjects(cells);
    for (const BINDING_OBJ& cell : cells) out.Insert(cell, -1);
  }
}

void CGTable::GetBindingObjects(ARRAY<BINDING_OBJ*>& out) {
  out.destroy();
  ARRAY<BINDING_OBJ*> cells;
  for (auto& [id, column] : m_columns) {
    column.GetBindingObjects(cells);
    for (BINDING_OBJ* cell : cells) out.Insert(cell, -1);
  }
}

const CFillStyle* CGTable::GetFillStyle(bool body) { return (body ? m_body : m_header).GetFillStyle(body); }

void CGTable::SetFillStyle(CFillStyle fill, bool body) { (body ? m_body : m_header).SetFillStyle(std::move(fill), body); }

// Unqualified text types read the header, but unqualified PROP_FILL reads the body. The head and
// body fill types are translated to PROP_FILL before they reach a row.
PropertyType CGTable::GetProperty(PROPERTY_TYPE type) {
  switch (type) {
    case PROP_TEXT_FONT:
    case PROP_TEXT_ALIGNMENT:
    case PROP_TEXT_COLOR:
    case PROP_HEAD_TEXT_FONT:
    case PROP_HEAD_TEXT_COLOR:
    case PROP_HEAD_TEXT_ALIGNMENT: return m_header.GetProperty(type);
    case PROP_BODY_TEXT_FONT:
    case PROP_BODY_TEXT_COLOR:
    case PROP_BODY_TEXT_ALIGNMENT: return m_body.GetProperty(type);
    case PROP_HEAD_FILL: return m_header.GetProperty(PROP_FILL);
    case PROP_FILL:
    case PROP_BODY_FILL: return m_body.GetProperty(PROP_FILL);
    case PROP_TABLE_HORIZONTAL_LINES: return PropertyType::Bool(m_bHorizontalLines);
    default: return {};
  }
}

void CGTable::SetProperty(PROPERTY_TYPE type, PropertyType value) {
  // A fill set here never carries the last flag byte of its record.
  if (type == PROP_FILL || type == PROP_HEAD_FILL || type == PROP_BODY_FILL) {
    const tagFILL_STYLE* f = value.AsFill();
    // A value holding no fill leaves here, before any journal image is written.
    if (f == nullptr) return;
    tagFILL_STYLE plain = *f;
    plain.bevel = 0;
    value = PropertyType::FromFill(&plain);
  }
  // This first switch only decides whether a change will happen, so that an unknown type or a
  // value of the wrong kind opens no transaction. Keep it in step with the second switch, whose
  // default sends whatever passed here to the header.
  bool known = true;
  switch (type) {
    case PROP_TEXT_FONT:
    case PROP_TEXT_ALIGNMENT:
    case PROP_TEXT_COLOR:
    case PROP_HEAD_TEXT_FONT:
    case PROP_HEAD_TEXT_COLOR:
    case PROP_HEAD_TEXT_ALIGNMENT:
    case PROP_BODY_TEXT_FONT:
    case PROP_BODY_TEXT_COLOR:
    case PROP_BODY_TEXT_ALIGNMENT:
    case PROP_FILL:
    case PROP_HEAD_FILL:
    case PROP_BODY_FILL: break;
    case PROP_TABLE_HORIZONTAL_LINES: known = value.AsBool() != nullptr; break;
    default: known = false; break;
  }
  if (!known) return;
  const bool own = !m_inOperation;
  if (own) {
    jstartTransaction();
    // The before image has to be written while the rows still hold their old values, and the after
    // image once the change is done.
    jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  switch (type) {
    case PROP_BODY_TEXT_FONT:
    case PROP_BODY_TEXT_COLOR:
    case PROP_BODY_TEXT_ALIGNMENT: m_body.SetProperty(type, value); break;
    case PROP_HEAD_FILL: m_header.SetProperty(PROP_FILL, value); break;
    case PROP_FILL:
    case PROP_BODY_FILL: m_body.SetProperty(PROP_FILL, value); break;
    // The dereference relies on the null check made in the first switch.
    case PROP_TABLE_HORIZONTAL_LINES: m_bHorizontalLines = *value.AsBool(); break;
    default: m_header.SetProperty(type, value); break;
  }
  if (own) jwrite(JOURNAL_OPERATIONS::ChangeAfter);
}

std::vector<CGTable::Line> CGTable::GridLines() const {
  std::vector<Line> lines;
  // Half the pen width pulls each line inward, so that the stroke's outer edge lies on the
  // rectangle's edge. With a pen of 1/96 inch, the line of a column starting at 2 runs at 2 +
  // 1/192.
  const double h = m_pen.Width() * 0.5;
  for (const auto& [id, column] : m_columns) {
    const CTRect<double> r = column.bounds();
    lines.push_back({r.left + h, r.top + h, r.left + h, r.bottom - h});
  }
  const CTRect<double> head = m_header.bounds();
  lines.push_back({head.left + h, head.top + h, head.right - h, head.top + h});
  // Without columns only the header's top line is returned; going on would dereference the end of
  // an empty map.
  if (m_columns.empty()) return lines;

  // The right edge and the row lines follow the rightmost column (the last
  // in display order), whose right edge is the table's.
  const CGGridColumn& last =
      std::max_element(m_columns.begin(), m_columns.end(), [](const auto& a, const auto& b) {
        // The map is ordered by id, not by position. With ids 7, 3, 5 from left to right its last
        // entry is 7, yet the rightmost column is 5.
        return a.second.col_index() < b.second.col_index();
      })->second;
  const CTRect<double> extent = last.bounds();
  lines.push_back({head.right - h, extent.top + h, head.right - h, extent.bottom - h});
  ARRAY<BINDING_OBJ> cells;
  last.GetBindingObjects(cells);
  auto across = [&](double y) { lines.push_back({head.left + h, y - h, head.right - h, y - h}); };
  // With row lines on, the bottom line comes from the last cell, so a table without cells gets
  // none. With them off, the column's bottom is ruled in any case and the last cell's bottom if
  // there is one.
  if (m_bHorizontalLines) {
    for (const BINDING_OBJ& cell : cells) across(cell.bottom);
  } else {
    across(extent.bottom);
    if (cells.Length() > 0) across(cells[cells.Length() - 1].bottom);
  }
  return lines;
}

namespace {

std::shared_ptr<Penrune::VectorQueue> LineQueue(const CGTable::Line& l, const CPenStyle& pen) {
  return GGridLine(l.x1, l.y1, l.x2, l.y2, pen).asVector();
}

}  // namespace

std::shared_ptr<Penrune::VectorQueue> CGTable::asVector() {
  auto queue = Penrune::makeCommand<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  queue->insert(m_header.asVector(), -1);
  const std::vector<Line> lines = GridLines();
  std::size_t next = 0;
  for (auto& [id, column] : m_columns) {
    if (auto cells = column.asVector()) queue->insert(cells, -1);
    queue->insert(LineQueue(lines[next++], m_pen), -1);
  }
  for (; next < lines.size(); ++next) queue->insert(LineQueue(lines[next], m_pen), -1);
  queue->bounds();
  return queue;
}

CTRect<double> CGTable::bounds() const {
  CTRect<double> all = m_header.bounds();
  for (const auto& [id, column] : m_columns) all = all.Union(column.bounds());
  return all;
}

void CGTable::Clear() {
  m_header.Clear();
  m_body.Clear();
  // The pen and the in-operation flag are left as they are.
  m_columns.clear();
  m_bHorizontalLines = true;
}

bool CGTable::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  // jread takes the fields in this same order, so a change here needs the same change there. The
  // first failure skips the remaining writes and abandons the record.
  if (!writeBool(m_bHorizontalLines) || !writeMember(m_header, op) || !writeMember(m_body, op)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CGTable::jread(JOURNAL_OPERATIONS& op) {
  std::uint8_t lines = 0;
  if (!readU8(lines)) return false;
  // The rows are read into copies and assigned only after endRead succeeds. Assigning in place
  // keeps the header's address, which the existing columns hold.
  CGGridRow header(m_header), body(m_body);
  if (!readMember(header, op) || !readMember(body, op) || !endRead()) return false;
  m_bHorizontalLines = lines != 0;
  m_header = header;
  m_body = body;
  return true;
}
