// The columns of the event grid (record type 41, header field 307): one
// record per column in ascending property id. Widths are stored as ratios
// of the column map's reference width.
#include <climits>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/model/CColumnMap.h"

using namespace kvn::datafile;

namespace {

// Saves the event grid's column map as a chain of records and rebuilds it on load. Writing refills
// one working record for every column and puts the first record's offset in the header. Reading
// fills the map from the chain, then adapts it: some properties are copied, dropped or given fixed
// flags, and property 19 is added if absent. The map's reference width must be set before either
// call, since without one the widths pass through unconverted.
constexpr std::uint16_t kColumnType = 41;
constexpr std::uint32_t kColumnHead = 307;

// Takes the column out of the map; with closeGap, a visible column's place
// is closed by moving every later placed column up by one.
void RemoveColumn(CColumnMap& columns, int property, bool closeGap) {
  auto found = columns.find(property);
  if (found == columns.end()) return;
  if (closeGap && found->second.m_bShown) {
    // With the removed column at place 2, columns at 3 and 5 move to 2 and 4. A negative place
    // leaves no gap to close.
    const std::int32_t place = found->second.m_nColumn;
    if (place >= 0)
      for (auto& [id, column] : columns)
        if (column.m_nColumn > place) --column.m_nColumn;
  }
  columns.erase(found);
}

// A copy of the column of one property under another property id.
void CopyColumn(CColumnMap& columns, int from, int to) {
  // If the source is absent, the target still gets a default-made column. A column already under
  // the target id is replaced.
  CColumnMapColumn copy;
  if (auto found = columns.find(from); found != columns.end()) copy = found->second;
  // The id must match the new key, because WriteColumnMap stores the id held in the column, not
  // the key.
  copy.m_nProperty = to;
  columns[to] = copy;
}

}  // namespace

int CKVNDataFile::WriteColumnMap(const CColumnMap& columns) {
  CDataRecord* header = GetHeaderRecord();
  CDataRecord* record = GetWorkingRecord(kColumnType);
  if (!header || !record) return -1;
  // An empty map or a failed first write leaves 0 here, which ReadColumnMap takes as no chain.
  SetNumber<std::uint32_t>(*header, kColumnHead, 0);
  record->ResetLinks();
  bool first = true;
  for (const auto& [property, column] : columns) {
    SetNumber<std::int32_t>(*record, 296, column.m_nProperty);
    SetText(*record, 297, column.m_strName);
    SetNumber<std::int32_t>(*record, 298, column.m_nColumn);
    SetNumber<bool>(*record, 299, column.m_bGridFlag1 != 0);
    SetNumber<float>(*record, 300, column.m_fScreenFraction);
    SetNumber<float>(*record, 301, columns.m_nReferenceWidth >= 1
                                       ? column.convert_col_width_to_ratio(columns.m_nReferenceWidth)
                                       : column.m_fWidth);
    SetNumber<bool>(*record, 302, column.m_bSizable != 0);
    SetNumber<bool>(*record, 303, column.m_bGridFlag2 != 0);
    SetNumber<bool>(*record, 304, column.m_bShown != 0);
    SetNumber<bool>(*record, 305, column.m_bGridFlag3 != 0);
    SetNumber<bool>(*record, 306, column.m_bMultiLine != 0);
    SetNumber<std::int32_t>(*record, 606, column.m_nSortOrder);
    SetNumber<std::int32_t>(*record, 750, column.m_nAfter);
    std::uint32_t offset = 0;
    const int result = first ? m_pool->WriteFirst(record, &offset) : m_pool->WriteNext(record);
    if (result != 0) return result;
    if (first) SetNumber<std::uint32_t>(*header, kColumnHead, offset);
    first = false;
  }
  return 0;
}

int CKVNDataFile::ReadColumnMap(CColumnMap& columns) {
  CDataRecord* header = GetHeaderRecord();
  const std::uint32_t version = GetFileVersion();
  if (!m_pool || !header || version < 338) return 0;
  const std::uint32_t head = GetNumber<std::uint32_t>(*header, kColumnHead, kNoChain);
  // Without a chain the adjustments below still run on whatever the map already holds. Columns
  // read replace those with the same id; the others stay.
  if (head != 0 && head != kNoChain)
    m_pool->ForEachInChain(head, kColumnType, [&](CDataRecord& r) {
      CColumnMapColumn column;
      column.m_nProperty = GetNumber<std::int32_t>(r, 296, -1);
      column.m_strName = GetText(r, 297);
      column.m_nColumn = GetStoredNumber<std::int32_t>(r, 298, CColumnMapColumn::kNoPlace);
      column.m_bGridFlag1 = GetNumber<bool>(r, 299, false);
      column.m_fScreenFraction = FiniteOr(GetNumber<float>(r, 300, 0.0f), 0.0f);
      column.m_fWidth = FiniteOr(GetNumber<float>(r, 301, 0.0f), 0.0f);
      // The width field holds the stored ratio until this conversion, whose result is checked
      // again for being finite.
      if (columns.m_nReferenceWidth > 0)
        column.m_fWidth = FiniteOr(column.convert_col_ratio_to_width(columns.m_nReferenceWidth), 0.0f);
      column.m_bSizable = GetNumber<bool>(r, 302, false);
      column.m_bGridFlag2 = GetNumber<bool>(r, 303, false);
      column.m_bShown = GetNumber<bool>(r, 304, false);
      column.m_bGridFlag3 = GetNumber<bool>(r, 305, false);
      column.m_bMultiLine = GetNumber<bool>(r, 306, false);
      if (version >= 364) column.m_nSortOrder = GetNumber<std::int32_t>(r, 606, -1);
      column.m_nAfter = version >= 395 ? GetNumber<std::int32_t>(r, 750, -1) : -1;
      columns[column.m_nProperty] = column;
      return true;
    });

  // Older files keep the start and end in the date columns 0 and 2.
  if (version < 368) {
    // Must come before the removals below, which erase the sources.
    CopyColumn(columns, 0, 14);
    CopyColumn(columns, 2, 15);
  }
  // The gaps stay open because in older files the copies hold the same places: closing place 1
  // would move the column at 2 onto the copy at 1.
  RemoveColumn(columns, 0, false);
  RemoveColumn(columns, 2, false);
  // Shown columns 1 and 3 at places 1 and 3, with another at 4: the first removal gives 2 and 3,
  // the second then closes place 2 and the last column ends at 2.
  RemoveColumn(columns, 1, true);
  RemoveColumn(columns, 3, true);
  for (int property : {10, 11, 12})
    if (auto found = columns.find(property); found != columns.end() && !found->second.isVisible())
      columns.erase(found);
  // A map without property 19 gets it as a hidden column with no place.
  if (columns.find(19) == columns.end()) {
    CColumnMapColumn id;
    id.m_nProperty = 19;
    id.m_strName = "ID";
    id.m_nColumn = CColumnMapColumn::kNoPlace;
    id.m_bGridFlag1 = 0;
    id.m_fScreenFraction = static_cast<float>(80.0 / CColumnMap::kideal_screen_width);
    id.m_fWidth = 0;
    id.m_bSizable = 1;
    id.m_bGridFlag2 = 1;
    id.m_bShown = 0;
    id.m_bGridFlag3 = 1;
    id.m_bMultiLine = 0;
    id.m_nSortOrder = -1;
    id.m_nAfter = -1;
    columns[19] = id;
  }
  // These two flags are forced off for property 13, whatever its record says.
  if (auto found = columns.find(13); found != columns.end()) {
    found->second.m_bSizable = 0;
    found->second.m_bGridFlag2 = 0;
  }
  return 0;
}
