#include "kvnlib/datafile/LookRecordWriteCache.h"

#include <algorithm>

namespace kvn::datafile {

void LookRecordWriteCache::AddShared(const void* look) {
  if (look && !IsShared(look) && m_shared.size() < kMostLooks) m_shared.push_back(look);
}

bool LookRecordWriteCache::IsShared(const void* look) const {
  return std::find(m_shared.begin(), m_shared.end(), look) != m_shared.end();
}

CDataRecord* LookRecordWriteCache::Find(const void* look, int slot) {
  for (Kept& kept : m_kept)
    if (kept.look == look && kept.slot == slot) return kept.record.get();
  return nullptr;
}

CDataRecord* LookRecordWriteCache::Keep(const void* look, int slot, const CDataRecord& filled) {
  if (m_kept.size() >= 4 * kMostLooks) return nullptr;
  m_kept.push_back({look, slot, std::make_unique<CDataRecord>(filled), 0, {}});
  return m_kept.back().record.get();
}

const kvn::records::RecordImageWriter::Image* LookRecordWriteCache::ImageOf(CDataPool& pool, const void* look,
                                                                           int slot) {
  for (Kept& kept : m_kept) {
    if (kept.look != look || kept.slot != slot) continue;
    if (kept.imaged == 0) kept.imaged = pool.MakeImage(*kept.record, kept.image) ? 1 : -1;
    return kept.imaged > 0 ? &kept.image : nullptr;
  }
  return nullptr;
}

}  // namespace kvn::datafile
