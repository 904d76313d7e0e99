#pragma once
// Interning many values read from a file into an attribute pool without a
// linear search per value: a sorted index of the pool's values, in the
// order that decides the pool's equality, stands beside the pool while one
// chain is read. A value found in the index gains a reference on its item;
// any other is appended to the pool without a search (AddNew) and indexed.
//
// The index is valid while nothing else takes items out of the pool, which
// holds for the span of one pool reader.
#include <strings.h>

#include <map>

#include "kvnlib/model/CCategory.h"
#include "kvnlib/styles/CAttributePool.h"
#include "kvnlib/styles/CPools.h"

namespace kvn::datafile {

// A strict order whose equivalence is the pool's equality of T.
template <class T>
struct PoolOrder {
  bool operator()(const T& a, const T& b) const { return a < b; }
};
template <>
struct PoolOrder<CPenStyle> {
  bool operator()(const CPenStyle& a, const CPenStyle& b) const { return a.Compare(b) < 0; }
};
template <>
struct PoolOrder<LOGFONTA> {
  bool operator()(const LOGFONTA& a, const LOGFONTA& b) const { return CPools::CompareFont(a, b) < 0; }
};
template <>
struct PoolOrder<CFillStyle> {
  bool operator()(const CFillStyle& a, const CFillStyle& b) const { return a.Order(b) < 0; }
};
template <>
struct PoolOrder<CShadow> {
  bool operator()(const CShadow& a, const CShadow& b) const { return a.Compare(b) < 0; }
};
template <>
struct PoolOrder<CCategory> {
  // Category names are one entry whatever their letter case.
  bool operator()(const CCategory& a, const CCategory& b) const {
    return strcasecmp(a.GetName().c_str(), b.GetName().c_str()) < 0;
  }
};

// Pool is the attribute pool, or a list that offers its reading and its
// additions (the categories, which tell their change log).
template <class T, class Pool = CAttributePool<T>>
class PoolInterner {
 public:
  explicit PoolInterner(Pool& pool) : m_pool(pool) {
    for (int i = 0; i < pool.Length(); ++i) m_index.emplace(pool[i], i);  // the first of equal items wins
  }

  // The id of the pooled value equal to value, interned when absent.
  CAttributeID<T> Add(const T& value) {
    auto found = m_index.find(value);
    if (found != m_index.end()) {
      const int position = found->second;
      if (position < m_pool.Length() && Same(m_pool[position], value)) return m_pool.GetPermanentID(position);
      m_index.erase(found);  // the pool changed under the index: search it
      return m_pool.Add(value, -1);
    }
    CAttributeID<T> id = m_pool.AddNew(value, -1);
    if (id.IsValid()) m_index.emplace(value, id.Index());
    return id;
  }

 private:
  static bool Same(const T& a, const T& b) { return !PoolOrder<T>()(a, b) && !PoolOrder<T>()(b, a); }

  Pool& m_pool;
  std::map<T, int, PoolOrder<T>> m_index;
};

}  // namespace kvn::datafile
