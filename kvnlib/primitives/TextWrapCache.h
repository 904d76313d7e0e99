#pragma once
// Wrapped texts, remembered by what decides the wrap: the text, the font,
// the width to wrap into (device pixels), the resolution and the breaking
// rules. A chart lays its captions out again on every layout, mostly
// unchanged; a remembered wrap answers without measuring anything.
// Process-wide and thread-safe; it forgets everything when it grows past
// its limit.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Penrune/LineDesc.h"
#include "platform/win/WinTypes.h"

class TextWrapCache {
 public:
  // The wrap of a text into a rectangle whose left and top are 0: the
  // lines, and how far right and down the laid-out text reaches.
  struct Wrap {
    std::vector<TEXTOUT::CLineDesc> lines;
    double right = 0, bottom = 0;
  };
  struct Key {
    std::string text;
    LOGFONTA font{};
    double width = 0;
    int dpiX = 0, dpiY = 0;
    bool breakWords = false, trimSpaces = false;
    bool operator==(const Key& other) const;
  };

  static TextWrapCache& Instance();

  // Copies the remembered wrap of key into out; false when there is none.
  bool Find(const Key& key, Wrap& out) const;
  // Hands the remembered wrap of key to use (under the cache's lock, so
  // use must not call the cache) without copying it; false when there is
  // none.
  template <class Use>
  bool Visit(const Key& key, Use&& use) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_wraps.find(key);
    if (it == m_wraps.end()) return false;
    use(it->second);
    return true;
  }
  void Remember(Key key, Wrap wrap);
  void Clear();
  std::size_t Size() const;

  static constexpr std::size_t kLimit = 1 << 18;

 private:
  struct Hash {
    std::size_t operator()(const Key& key) const;
  };
  mutable std::mutex m_mutex;
  std::unordered_map<Key, Wrap, Hash> m_wraps;
};
