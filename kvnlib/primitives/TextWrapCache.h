#pragma once
// Wrapped texts, remembered by what decides the wrap: the text, the font,
// the width to wrap into (device pixels), the resolution and the breaking
// rules. A chart lays its captions out again on every layout, mostly
// unchanged; a remembered wrap answers without measuring anything.
// Process-wide and thread-safe. It holds at most its limit of wraps, in two
// generations: the wraps remembered or found since the last turn, and the
// generation before. A wrap found in the older generation moves into the
// newer; when the newer holds half the limit the older is dropped and the
// newer becomes the older. The wraps used last (at least half the limit)
// therefore always stay, and a layout of more texts than the limit never
// forgets the whole cache at once.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
  // A key that borrows its text and font: a lookup built from the caller's
  // own text allocates nothing. The text and font must outlive the lookup.
  struct KeyView {
    std::string_view text;
    const LOGFONTA* font = nullptr;  // never null
    double width = 0;
    int dpiX = 0, dpiY = 0;
    bool breakWords = false, trimSpaces = false;
  };
  // The key that owns copies of what view borrows.
  static Key Own(const KeyView& view);

  static TextWrapCache& Instance();

  // Copies the remembered wrap of key into out; false when there is none.
  bool Find(const Key& key, Wrap& out) const;
  // Hands the remembered wrap of key to use (under the cache's lock, so
  // use must not call the cache) without copying it; false when there is
  // none.
  template <class Use>
  bool Visit(const Key& key, Use&& use) const {
    return Visit(ViewOf(key), std::forward<Use>(use));
  }
  template <class Use>
  bool Visit(const KeyView& key, Use&& use) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const Wrap* wrap = Locate(key);
    if (wrap == nullptr) return false;
    use(*wrap);
    return true;
  }
  void Remember(Key key, Wrap wrap);
  void Clear();
  std::size_t Size() const;

  static constexpr std::size_t kLimit = 1 << 18;
  // The most wraps held (at least 2); answers the limit before. Tests
  // use a small one.
  std::size_t SetLimit(std::size_t limit);

 private:
  static KeyView ViewOf(const Key& key);
  // Hash and equality answer a key and a view of it alike, so that a map
  // of owned keys is searched with a view.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(const KeyView& key) const;
    std::size_t operator()(const Key& key) const { return (*this)(ViewOf(key)); }
  };
  struct Same {
    using is_transparent = void;
    static bool Equal(const KeyView& a, const KeyView& b);
    bool operator()(const Key& a, const Key& b) const { return Equal(ViewOf(a), ViewOf(b)); }
    bool operator()(const KeyView& a, const Key& b) const { return Equal(a, ViewOf(b)); }
    bool operator()(const Key& a, const KeyView& b) const { return Equal(ViewOf(a), b); }
  };
  using Map = std::unordered_map<Key, Wrap, Hash, Same>;
  // The wrap of key (moved into the newer generation when found in the
  // older), or null. Under the lock.
  const Wrap* Locate(const KeyView& key) const;
  // Drops the older generation when the newer is full and makes the newer
  // the older. Under the lock.
  void TurnIfFull() const;

  mutable std::mutex m_mutex;
  // Finding a wrap moves it between generations: the maps change under
  // the lock, the wraps they answer do not.
  mutable Map m_newer;
  mutable Map m_older;
  std::size_t m_limit = kLimit;
};
