#pragma once
// The offsets of the records a chain walk has met, to refuse a chain that
// turns back on itself. A chain written in one go runs forward through the
// file, so offsets beyond every one met so far are kept in order in a list
// (no allocation per record); only the others (a chain that turns back, as
// damaged or edited files may) go to a hash set. Every operation is
// logarithmic or better in the offsets met.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace kvn::records {

class RecordsMet {
 public:
  // False when the offset was met before.
  [[gnu::always_inline]] bool Insert(std::uint32_t offset) {
    if (m_ascending.empty() || offset > m_ascending.back()) {
      m_ascending.push_back(offset);
      return true;
    }
    return InsertBehind(offset);
  }
  bool Contains(std::uint32_t offset) const {
    if (!m_ascending.empty() && offset <= m_ascending.back() &&
        std::binary_search(m_ascending.begin(), m_ascending.end(), offset))
      return true;
    return !m_others.empty() && m_others.count(offset) != 0;
  }
  std::size_t Count() const { return m_ascending.size() + m_others.size(); }
  // Forgets every offset. The list keeps its storage; a large hash set is
  // given up, since clearing it costs its bucket count on every later call.
  // Every chain walk begins here: the hash set, nearly always untouched,
  // is looked at no further than its size and bucket count.
  void Clear() {
    m_ascending.clear();
    if (m_others.bucket_count() > 1024 || !m_others.empty()) ClearOthers();
  }

 private:
  // An offset not beyond every one met.
  [[gnu::noinline]] bool InsertBehind(std::uint32_t offset) {
    if (std::binary_search(m_ascending.begin(), m_ascending.end(), offset)) return false;
    return m_others.insert(offset).second;
  }
  [[gnu::noinline]] void ClearOthers() {
    if (m_others.bucket_count() > 1024)
      std::unordered_set<std::uint32_t>().swap(m_others);
    else
      m_others.clear();
  }

  std::vector<std::uint32_t> m_ascending;
  std::unordered_set<std::uint32_t> m_others;
};

}  // namespace kvn::records
