#pragma once
// An ordered list of callbacks keyed by a 64-bit number handed out in
// ascending order. Notifying calls them in key order (order of
// registration). Built for many listeners (one per event of a document):
// registration appends, removal marks the entry and compacts the list once
// half of it is dead, so both stay cheap for 100,000 listeners.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

template <class... Args>
class ListenerList {
 public:
  using Callback = std::function<void(Args...)>;

  std::int64_t Connect(Callback callback) {
    std::int64_t key = m_nextKey++;
    m_entries.push_back({key, std::move(callback)});
    ++m_live;
    return key;
  }

  void Disconnect(std::int64_t key) {
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, std::int64_t k) { return e.key < k; });
    if (it == m_entries.end() || it->key != key || !it->callback) return;
    it->callback = nullptr;
    --m_live;
    if (m_notifying == 0 && m_live * 2 < m_entries.size()) Compact();
  }

  // Calls every listener registered before the call; listeners may connect
  // and disconnect meanwhile.
  void Notify(Args... args) {
    ++m_notifying;
    std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n && i < m_entries.size(); ++i) {
      if (m_entries[i].callback) {
        Callback call = m_entries[i].callback;  // the entry may go while it runs
        call(args...);
      }
    }
    if (--m_notifying == 0 && m_live * 2 < m_entries.size()) Compact();
  }

  std::size_t Count() const { return m_live; }
  std::int64_t NextKey() const { return m_nextKey; }

 private:
  struct Entry {
    std::int64_t key;
    Callback callback;
  };

  void Compact() {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.callback; }),
                    m_entries.end());
  }

  std::vector<Entry> m_entries;
  std::size_t m_live = 0;
  std::int64_t m_nextKey = 0;
  int m_notifying = 0;
};
