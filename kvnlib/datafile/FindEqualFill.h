#pragma once
// The search of the fill pool for a fill equal to a given one. Fills are
// compared member by member through the pool's order, never as raw bytes
// (a fill's padding and the unused tail of its picture path carry no
// meaning).
#include <cstdint>

#include "kvnlib/styles/CAttributePool.h"
#include "kvnlib/styles/CFillStyle.h"

// The index cell of the first pooled fill equal to fill, or null.
inline const std::int32_t* FindEqual(const CAttributePool<CFillStyle>& pool, const CFillStyle& fill) {
  return pool.Seek(fill);
}
