/*
 * Holds grid columns in a map keyed by property number and answers where a property shows and how
 * wide its column is. A column's place is m_nColumn, with kNoPlace for none, while m_nAfter names
 * the property it follows; GetWhere and GetAfter walk these links in opposite directions. Saving
 * nests one record per column inside the map's own. The key itself is not written and jread
 * rebuilds it from m_nProperty, so a column must be stored under its own m_nProperty to survive a
 * save and load.
 */
#include "kvnlib/model/CColumnMap.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <set>

#include "kvnlib/foundation/DateTemplates.h"

// ---------------------------------------------------------------- column

CColumnMapColumn::CColumnMapColumn() : cKVNobject(KvnTypes::KVN_COLUMN_MAP_COLUMN, true) {}

CColumnMapColumn::CColumnMapColumn(const CColumnMapColumn& other) : cKVNobject() { *this = other; }

// The copy constructor relies on this operator, so a new member must be added here, and to jwrite
// and jread if it is to be saved.
CColumnMapColumn& CColumnMapColumn::operator=(const CColumnMapColumn& other) {
  if (&other == this) return *this;
  cKVNobject::operator=(other);
  m_nProperty = other.m_nProperty;
  m_nAfter = other.m_nAfter;
  m_strName = other.m_strName;
  m_nColumn = other.m_nColumn;
  m_bGridFlag1 = other.m_bGridFlag1;
  m_fScreenFraction = other.m_fScreenFraction;
  m_fWidth = other.m_fWidth;
  m_bSizable = other.m_bSizable;
  m_bGridFlag2 = other.m_bGridFlag2;
  m_bShown = other.m_bShown;
  m_bGridFlag3 = other.m_bGridFlag3;
  m_bMultiLine = other.m_bMultiLine;
  m_nSortOrder = other.m_nSortOrder;
  return *this;
}

bool CColumnMapColumn::isDateColumn() const {
  switch (m_nProperty) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 14:
    case 15:
      return true;
    default:
      return false;
  }
}

// Depends on the caption, so renaming the column changes the answer, whereas isDateColumn goes by
// property number.
bool CColumnMapColumn::isNumericColumn() const { return strcasecmp(m_strName.c_str(), "id") == 0; }

void CColumnMapColumn::flipOrder() {
  if (m_nSortOrder == 1)
    m_nSortOrder = 2;
  else if (m_nSortOrder == 2)
    m_nSortOrder = 1;
}

float CColumnMapColumn::compute_width(float available) {
  float w = m_fWidth;
  // A width of 0 or less leaves the choice to the fraction: 0.25 with 2000 available gives 0.25 *
  // 1600 = 400, with 800 available 200.
  if (w <= 0.0f) w = static_cast<float>(m_fScreenFraction * std::min<double>(available, CColumnMap::kideal_screen_width));
  return w < available ? w : available;
}

float CColumnMapColumn::convert_col_width_to_ratio(int total) const {
  // A width below 2 already is a fraction and passes unchanged: 150 of 1000 becomes 0.15, and 0.15
  // stays 0.15. The test on total also prevents a division by zero.
  if (total <= 0 || m_fWidth < 2.0f) return m_fWidth;
  return m_fWidth / static_cast<float>(total);
}

float CColumnMapColumn::convert_col_ratio_to_width(int total) const {
  if (total <= 0 || m_fWidth >= 2.0f) return m_fWidth;
  return static_cast<float>(total) * m_fWidth;
}

bool CColumnMapColumn::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  // The order of the fields is the record's layout and must match jread; the chain stops at the
  // first write that fails.
  bool ok = writeString(m_strName) && writeI32(m_nProperty) && writeI32(m_nColumn) && writeU8(m_bGridFlag1) &&
            writeF32(m_fScreenFraction) && writeF32(m_fWidth) && writeU8(m_bSizable) && writeU8(m_bGridFlag2) &&
            writeU8(m_bShown) && writeU8(m_bGridFlag3) && writeU8(m_bMultiLine) && writeI32(m_nSortOrder) &&
            writeI32(m_nAfter);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CColumnMapColumn::jread(JOURNAL_OPERATIONS& op) {
  std::uint16_t type = 0;
  if (!startRead(op, type)) return false;
  CColumnMapColumn read;  // filled whole before anything is taken over
  bool ok = readString(read.m_strName) && readI32(read.m_nProperty) && readI32(read.m_nColumn) &&
            readU8(read.m_bGridFlag1) && readF32(read.m_fScreenFraction) && readF32(read.m_fWidth) &&
            readU8(read.m_bSizable) && readU8(read.m_bGridFlag2) && readU8(read.m_bShown) &&
            readU8(read.m_bGridFlag3) && readU8(read.m_bMultiLine) && readI32(read.m_nSortOrder) &&
            readI32(read.m_nAfter);
  if (!ok || !endRead()) return false;
  // Members are taken over one by one because operator= would also copy the temporary's journal
  // state over this column's.
  m_strName = std::move(read.m_strName);
  m_nProperty = read.m_nProperty;
  m_nColumn = read.m_nColumn;
  m_bGridFlag1 = read.m_bGridFlag1;
  m_fScreenFraction = read.m_fScreenFraction;
  m_fWidth = read.m_fWidth;
  m_bSizable = read.m_bSizable;
  m_bGridFlag2 = read.m_bGridFlag2;
  m_bShown = read.m_bShown;
  m_bGridFlag3 = read.m_bGridFlag3;
  m_bMultiLine = read.m_bMultiLine;
  m_nSortOrder = read.m_nSortOrder;
  m_nAfter = read.m_nAfter;
  return true;
}

// ---------------------------------------------------------------- map

CColumnMap::CColumnMap() { init(); }

CColumnMap::CColumnMap(const CColumnMap& other) : std::map<int, CColumnMapColumn>(), cKVNobject() {
  // The assignment leaves out the reference width, so init must give the copy its starting value
  // of 0.
  init();
  *this = other;
}

void CColumnMap::init() {
  m_nSortProperty = -1;
  m_nSortColumn = 0;
  m_nReserved = 0;
  m_nReferenceWidth = 0;
  m_bNumericSort = 0;
  m_strDateTimeFormat = GetDllDateTimeFormat(true);
}

const CColumnMap& CColumnMap::operator=(const CColumnMap& other) {
  m_bNumericSort = other.m_bNumericSort;
  m_nSortProperty = other.m_nSortProperty;
  m_nSortColumn = other.m_nSortColumn;
  m_nReserved = other.m_nReserved;
  m_strDateTimeFormat = other.m_strDateTimeFormat;
  if (&other != this) std::map<int, CColumnMapColumn>::operator=(other);
  return *this;
}

// A column that exists without a place gives kNoPlace, not -1.
int CColumnMap::GetColNumFromProperty(int property) const {
  auto it = find(property);
  return it == end() ? -1 : it->second.m_nColumn;
}

int CColumnMap::GetPropertyFromColNum(int place) const {
  for (const auto& [property, column] : *this)
    if (column.m_nColumn == place) return property;
  return -1;
}

// Walks back along m_nAfter: if 5 is hidden and follows 3, which shows at place 2, the answer for
// 5 is 2. The visited set ends a loop such as 5 after 3 after 5, and a link to a property without
// a column, such as -1 usually is, ends the walk with -1.
int CColumnMap::GetWhere(int property) const {
  std::set<int> visited{property};
  int current = property;
  for (;;) {
    auto it = find(current);
    if (it == end()) return -1;
    if (it->second.isVisible()) return it->second.m_nColumn;
    int next = it->second.m_nAfter;
    if (!visited.insert(next).second) return -1;
    current = next;
  }
}

// Searches forward for the column whose m_nAfter is the current property: if 4 follows 7 and 9
// follows 4, GetAfter(7) returns 9. When several columns follow the same one, the lowest property
// is taken. A property of 0 or less is returned at once.
int CColumnMap::GetAfter(int property) const {
  std::set<int> visited{property};
  int x = property;
  while (x > 0) {
    auto follower = std::find_if(begin(), end(), [x](const auto& entry) { return entry.second.m_nAfter == x; });
    if (follower == end()) break;
    if (!visited.insert(follower->first).second) return -1;
    x = follower->first;
  }
  return x;
}

// Tests the shown flag alone, so a shown column without a place is counted although isVisible is
// false for it.
int CColumnMap::num_visible() const {
  int n = 0;
  for (const auto& entry : *this)
    if (entry.second.m_bShown) ++n;
  return n;
}

float CColumnMap::compute_visible_width() const {
  float sum = 0.0f;
  for (const auto& entry : *this)
    if (entry.second.m_bShown) sum += entry.second.m_fWidth;
  return sum;
}

// With from 3 and delta 1, places 2, 3 and 5 become 2, 4 and 6, which frees place 3.
void CColumnMap::rreindex(int from, int delta) {
  for (auto& entry : *this) {
    CColumnMapColumn& column = entry.second;
    if (column.m_nColumn == CColumnMapColumn::kNoPlace && from != CColumnMapColumn::kNoPlace) continue;
    if (column.m_nColumn >= from) column.m_nColumn += delta;
  }
}

void CColumnMap::flatten(std::vector<CColumnMapColumn>& out) const {
  out.clear();
  out.reserve(size());
  for (const auto& entry : *this) out.push_back(entry.second);
  // The sort is not stable, so captions that differ only in case come out in no fixed order.
  std::sort(out.begin(), out.end(), [](const CColumnMapColumn& a, const CColumnMapColumn& b) {
    return strcasecmp(a.m_strName.c_str(), b.m_strName.c_str()) < 0;
  });
}

bool CColumnMap::IsEqual(CColumnMap other) const {
  // Keys are unique, so equal sizes plus finding every own property in other prove that both maps
  // have the same keys.
  if (size() != other.size()) return false;
  for (const auto& [property, column] : *this) {
    auto it = other.find(property);
    if (it == other.end() || it->second.m_strName != column.m_strName || it->second.m_bShown != column.m_bShown)
      return false;
  }
  return true;
}

bool CColumnMap::CompareOrder(CColumnMap other) const {
  if (size() != other.size()) return false;
  for (const auto& [property, column] : *this) {
    auto it = other.find(property);
    int place = it == other.end() ? CColumnMapColumn::kNoPlace : it->second.m_nColumn;
    if (place != column.m_nColumn) return false;
  }
  return true;
}

bool CColumnMap::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  bool ok = writeU8(m_bNumericSort) && writeI32(m_nSortProperty) && writeI32(m_nSortColumn) &&
            writeI32(m_nReserved) && writeI32(static_cast<std::int32_t>(size()));
  for (auto it = begin(); ok && it != end(); ++it) {
    it->second.setJournal(getJournal());
    ok = it->second.jwrite(op);
  }
  ok = ok && writeString(m_strDateTimeFormat);
  if (!ok) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CColumnMap::jread(JOURNAL_OPERATIONS& op) {
  // The header is read with a copy, so op still holds the caller's value for each column below.
  JOURNAL_OPERATIONS recordOp = op;
  std::uint16_t type = 0;
  if (!startRead(recordOp, type)) return false;
  std::uint8_t numericSort = 0;
  std::int32_t sortProperty = 0, sortColumn = 0, reserved = 0, count = 0;
  if (!readU8(numericSort) || !readI32(sortProperty) || !readI32(sortColumn) || !readI32(reserved) ||
      !readI32(count))
    return false;
  // A column record takes at least 30 + 40 bytes: a larger count is corrupt.
  if (count < 0 || static_cast<std::uint64_t>(count) > RemainingPayload() / 70) return false;
  // The count was checked against the payload before this allocation: 700 bytes left admit at most
  // 10 columns.
  std::vector<CColumnMapColumn> columns(static_cast<std::size_t>(count));
  for (CColumnMapColumn& column : columns) {
    column.setJournal(getJournal());
    JOURNAL_OPERATIONS columnOp = op;
    if (!column.jread(columnOp)) return false;
  }
  std::string dateTimeFormat;
  if (!readString(dateTimeFormat) || !endRead()) return false;

  // Everything has been read by now, so a failure above leaves the old columns and settings
  // intact. If two records carry the same property, the later one wins.
  clear();
  m_bNumericSort = numericSort;
  m_nSortProperty = sortProperty;
  m_nSortColumn = sortColumn;
  m_nReserved = reserved;
  for (CColumnMapColumn& column : columns) (*this)[column.m_nProperty] = column;
  m_strDateTimeFormat = std::move(dateTimeFormat);
  return true;
}
