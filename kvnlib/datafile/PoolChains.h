#pragma once
// Writing and reading the chains that hold one record per pooled value (or
// per list entry) and start at a header field; shared by every pool of the
// data file.
#include <cstdint>
#include <type_traits>

#include "kvnlib/datafile/CIDMap.h"
#include "kvnlib/datafile/PoolInterner.h"
#include "kvnlib/datafile/RecordFields.h"
#include "kvnlib/records/CDataPool.h"

namespace kvn::datafile {

// Writes count records of the working record's type, each filled by
// fill(record, i), and puts the first one's offset into the header field
// (left as it is when count is 0: some pools store 0 for "no chain", others
// leave the field unset, and their callers set it accordingly). The retired
// word 42, where the type still has it, is 0. Stops at the first failed
// write and returns its result; a fill that answers false stops it with -1.
template <class Fill>
int WriteChain(CDataPool& pool, CDataRecord& header, CDataRecord& record, std::uint32_t headField, int count,
               Fill&& fill) {
  constexpr std::uint32_t kRetiredWord = 42;
  record.ResetLinks();
  if (record.GetField(kRetiredWord)) SetNumber<std::uint16_t>(record, kRetiredWord, 0);
  for (int i = 0; i < count; ++i) {
    if constexpr (std::is_same_v<decltype(fill(record, i)), bool>) {
      if (!fill(record, i)) return -1;
    } else {
      fill(record, i);
    }
    std::uint32_t offset = 0;
    const int result = i == 0 ? pool.WriteFirst(&record, &offset) : pool.WriteNext(&record);
    if (result != 0) return result;
    if (i == 0) SetNumber<std::uint32_t>(header, headField, offset);
  }
  return 0;
}

// Reads the pool chain that starts at the header field into the pool,
// interning each value(record), and appends each value's id to the map, so
// that file ids (chain positions) translate to pool ids.
template <class T, class Build>
void ReadPoolChain(CDataPool& pool, CDataRecord* header, std::uint32_t headField, std::uint16_t type,
                   CAttributePool<T>& target, CIDMap<T>& map, Build&& value) {
  if (!header) return;
  const std::uint32_t head = GetNumber<std::uint32_t>(*header, headField, kNoChain);
  if (head == kNoChain || head == 0) return;
  PoolInterner<T> interner(target);
  pool.ForEachInChain(head, type, [&](CDataRecord& record) {
    CAttributeID<T> id = interner.Add(value(record));
    map.Append(id);
    return true;
  });
}

}  // namespace kvn::datafile
