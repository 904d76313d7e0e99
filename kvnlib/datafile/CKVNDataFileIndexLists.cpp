// Short lists of integers anchored in their owner's record: chains of
// index-list records (record type 16), one int32 per record.
#include <algorithm>

#include "kvnlib/datafile/CKVNDataFile.h"
#include "kvnlib/datafile/RecordFields.h"

using namespace kvn::datafile;

namespace {

// Saves and loads short integer lists as chains of single-number records, identified by the offset
// of the first one. Pointer lists are first turned into positions within a reference list, and
// both kinds of list are written through WriteIntList. The two readers treat offset 0 as no list
// and apply their own version limit.
constexpr std::uint16_t kIndexListType = 16;
constexpr std::uint32_t kValue = 123;
constexpr std::uint32_t kFirstIndexListVersion = 276;
constexpr std::uint32_t kFirstColumnListVersion = 284;

}  // namespace

// One working record is refilled for each value. An empty list writes nothing and leaves offset as
// the caller set it, so set it to 0 beforehand.
int CKVNDataFile::WriteIntList(const std::vector<std::int32_t>& list, std::uint32_t& offset) {
  CDataRecord* record = GetWorkingRecord(kIndexListType);
  if (!record) return -1;
  record->ResetLinks();
  bool first = true;
  for (std::int32_t value : list) {
    SetNumber<std::int32_t>(*record, kValue, value);
    const int result = first ? m_pool->WriteFirst(record, &offset) : m_pool->WriteNext(record);
    if (result != 0) return result;
    first = false;
  }
  return 0;
}

// Elements match by address. With reference A, B, C and sublist C, X, A, the stored values are 2,
// -1, 0, and ReadIndexPositions returns 2, 0.
int CKVNDataFile::WriteIndexList(const std::vector<const void*>& reference, const std::vector<const void*>& sublist,
                                 std::uint32_t& offset) {
  std::vector<std::int32_t> positions;
  positions.reserve(sublist.size());
  for (const void* element : sublist) {
    auto found = std::find(reference.begin(), reference.end(), element);
    positions.push_back(found == reference.end() ? -1 : static_cast<std::int32_t>(found - reference.begin()));
  }
  return WriteIntList(positions, offset);
}

std::vector<std::size_t> CKVNDataFile::ReadIndexPositions(std::size_t referenceLength, std::uint32_t offset) {
  std::vector<std::size_t> positions;
  if (!m_pool || GetFileVersion() < kFirstIndexListVersion || offset == 0) return positions;
  m_pool->ForEachInChain(offset, kIndexListType, [&](CDataRecord& record) {
    const std::int32_t p = GetNumber<std::int32_t>(record, kValue, -1);
    // Drops the -1 of an unmatched element and any position past the reference list.
    if (p >= 0 && static_cast<std::size_t>(p) < referenceLength) positions.push_back(static_cast<std::size_t>(p));
    return true;
  });
  return positions;
}

int CKVNDataFile::ReadColumnList(std::vector<std::int32_t>& target, bool unique, std::uint32_t offset) {
  target.clear();
  if (!m_pool || GetFileVersion() < kFirstColumnListVersion || offset == 0) return 0;
  m_pool->ForEachInChain(offset, kIndexListType, [&](CDataRecord& record) {
    std::int32_t v = GetNumber<std::int32_t>(record, kValue, -1);
    // Remapping must come before the duplicate test: stored 0, 1, 2 gives 14, 15 when unique is
    // set, otherwise 14, 14, 15.
    if (v == 0 || v == 1) v = 14;
    if (v == 2 || v == 3) v = 15;
    if (!unique || std::find(target.begin(), target.end(), v) == target.end()) target.push_back(v);
    return true;
  });
  return 0;
}
