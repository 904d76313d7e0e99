#pragma once
// The numbering of the attribute pools for one save. Records refer to a
// pooled value by its position among the records of its pool's chain (its
// file id). The positions are taken once, when the save begins: the pool
// chains are written from that snapshot and every reference is numbered by
// it, so a release during the save that renumbers a pool cannot make a
// reference name the wrong record. Whether any pool changed under the save
// is checked before the file is committed; a save whose numbering no longer
// holds fails.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kvnlib/datafile/PoolInterner.h"
#include "kvnlib/styles/CAttributePool.h"
#include "kvnlib/styles/CPools.h"

namespace kvn::datafile {

template <class T>
class PoolNumbering {
 public:
  // The pool's values in position order; each item is known by the address
  // of its value, which stays put while the item is pooled.
  void Take(const CAttributePool<T>& pool) {
    m_values.clear();
    m_items.clear();
    m_fileIds.clear();
    m_changed = false;
    const int count = pool.Length();
    m_values.reserve(static_cast<std::size_t>(count));
    m_items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const T* item = &pool[i];
      m_values.push_back(*item);
      m_items.push_back(item);
      m_fileIds.emplace(item, i);
    }
  }

  int Count() const { return static_cast<int>(m_values.size()); }
  // The value written as the record of file id i.
  const T& Value(int i) const { return m_values[static_cast<std::size_t>(i)]; }

  // The file id of the value the id names: -1 for an empty id. An id of a
  // value the snapshot does not hold (added since) gives -1 and marks the
  // numbering changed.
  std::int32_t FileId(const CAttributeID<T>& id) { return FileIdOfItem(id.Get()); }
  // The same for the pooled value itself, as the getters of property
  // objects give it (null: -1).
  std::int32_t FileIdOfItem(const T* item) {
    if (!item) return -1;
    auto found = m_fileIds.find(item);
    if (found == m_fileIds.end() || !Same(*item, m_values[static_cast<std::size_t>(found->second)])) {
      m_changed = true;
      return -1;
    }
    return found->second;
  }

  // The pool still holds the snapshot's items, with their values, at their
  // positions, and no reference missed the snapshot.
  bool Holds(const CAttributePool<T>& pool) const {
    if (m_changed || pool.Length() != Count()) return false;
    for (int i = 0; i < Count(); ++i) {
      const T* item = &pool[i];
      if (item != m_items[static_cast<std::size_t>(i)] || !Same(*item, m_values[static_cast<std::size_t>(i)]))
        return false;
    }
    return true;
  }

 private:
  static bool Same(const T& a, const T& b) { return !PoolOrder<T>()(a, b) && !PoolOrder<T>()(b, a); }

  std::vector<T> m_values;
  std::vector<const T*> m_items;
  std::unordered_map<const T*, std::int32_t> m_fileIds;
  bool m_changed = false;
};

// The numbering of all nine pools of one CPools.
struct SaveNumbering {
  void Take(const CPools& pools) {
    colors.Take(pools.colors);
    pens.Take(pools.pens);
    nodeTypes.Take(pools.nodeTypes);
    uints.Take(pools.uints);
    fonts.Take(pools.fonts);
    fills.Take(pools.fills);
    shadows.Take(pools.shadows);
    flagShapes.Take(pools.flagShapes);
    connectorShapes.Take(pools.connectorShapes);
  }
  bool Holds(const CPools& pools) const {
    return colors.Holds(pools.colors) && pens.Holds(pools.pens) && nodeTypes.Holds(pools.nodeTypes) &&
           uints.Holds(pools.uints) && fonts.Holds(pools.fonts) && fills.Holds(pools.fills) &&
           shadows.Holds(pools.shadows) && flagShapes.Holds(pools.flagShapes) &&
           connectorShapes.Holds(pools.connectorShapes);
  }

  PoolNumbering<unsigned long> colors;
  PoolNumbering<CPenStyle> pens;
  PoolNumbering<NODE_TYPE> nodeTypes;
  PoolNumbering<unsigned int> uints;
  PoolNumbering<LOGFONTA> fonts;
  PoolNumbering<CFillStyle> fills;
  PoolNumbering<CShadow> shadows;
  PoolNumbering<CFlagEventShape> flagShapes;
  PoolNumbering<CConnectorShape> connectorShapes;
};

}  // namespace kvn::datafile
