#pragma once
// The id map of one pooled attribute kind while a data file is read:
// element k is the permanent id of the value whose record was the k-th of
// its pool's chain in the file. Records refer to pooled values by that
// position (the file id); Get turns a file id back into an id. The map
// holds one reference on every item it names until destroy.
#include <cstdint>
#include <vector>

#include "kvnlib/styles/CAttributePool.h"

template <class T>
class CIDMap {
 public:
  CIDMap() = default;
  CIDMap(const CIDMap&) = delete;
  CIDMap& operator=(const CIDMap&) = delete;
  virtual ~CIDMap() { destroy(); }

  // A copy of the id at the file id (one more reference), or an empty id
  // for a file id outside the map (-1 included).
  CAttributeID<T> Get(std::int64_t fileId) const {
    if (fileId < 0 || fileId >= static_cast<std::int64_t>(m_ids.size())) return {};
    return m_ids[static_cast<std::size_t>(fileId)];
  }
  CAttributeID<T> Lookup(std::int64_t fileId) const { return Get(fileId); }

  // Appends a copy of the id (its file id is the map's length before).
  void Append(const CAttributeID<T>& id) { m_ids.push_back(id); }

  // Releases every id and empties the map.
  virtual void destroy() {
    for (auto it = m_ids.rbegin(); it != m_ids.rend(); ++it) it->Release();
    m_ids.clear();
  }

  int Length() const { return static_cast<int>(m_ids.size()); }
  const CAttributeID<T>& operator[](int fileId) const { return m_ids[static_cast<std::size_t>(fileId)]; }

 private:
  std::vector<CAttributeID<T>> m_ids;
};
