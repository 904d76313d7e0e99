#include "kvnlib/primitives/TextWrapCache.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

bool TextWrapCache::Key::operator==(const Key& other) const { return Same::Equal(ViewOf(*this), ViewOf(other)); }

TextWrapCache::KeyView TextWrapCache::ViewOf(const Key& key) {
  return KeyView{key.text, &key.font, key.width, key.dpiX, key.dpiY, key.breakWords, key.trimSpaces};
}

TextWrapCache::Key TextWrapCache::Own(const KeyView& view) {
  Key key;
  key.text.assign(view.text);
  key.font = *view.font;
  key.width = view.width;
  key.dpiX = view.dpiX, key.dpiY = view.dpiY;
  key.breakWords = view.breakWords, key.trimSpaces = view.trimSpaces;
  return key;
}

bool TextWrapCache::Same::Equal(const KeyView& a, const KeyView& b) {
  return a.width == b.width && a.dpiX == b.dpiX && a.dpiY == b.dpiY && a.breakWords == b.breakWords &&
         a.trimSpaces == b.trimSpaces && *a.font == *b.font && a.text == b.text;
}

std::size_t TextWrapCache::Hash::operator()(const KeyView& key) const {
  std::size_t h = std::hash<std::string_view>()(key.text);
  auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(std::bit_cast<std::uint64_t>(key.width));
  const LOGFONTA& font = *key.font;
  mix(static_cast<std::uint64_t>(font.lfHeight) * 31 + static_cast<std::uint64_t>(font.lfWeight));
  mix(static_cast<std::uint64_t>(font.lfItalic) | static_cast<std::uint64_t>(font.lfUnderline) << 8);
  mix(std::hash<std::string_view>()(std::string_view(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE))));
  mix(static_cast<std::uint64_t>(key.dpiX) << 32 | static_cast<std::uint32_t>(key.dpiY));
  mix((key.breakWords ? 1u : 0u) | (key.trimSpaces ? 2u : 0u));
  return h;
}

TextWrapCache& TextWrapCache::Instance() {
  // Never destroyed: freeing every remembered wrap one by one at exit only
  // delays the end of the process.
  static TextWrapCache* const cache = new TextWrapCache;
  return *cache;
}

bool TextWrapCache::Find(const Key& key, Wrap& out) const {
  return Visit(key, [&out](const Wrap& wrap) { out = wrap; });
}

void TextWrapCache::TurnIfFull() const {
  if (m_newer.size() < m_limit / 2) return;
  // Clearing keeps the older map's buckets for its next turn as the newer.
  m_older.clear();
  m_older.swap(m_newer);
}

const TextWrapCache::Wrap* TextWrapCache::Locate(const KeyView& key) const {
  if (const auto it = m_newer.find(key); it != m_newer.end()) return &it->second;
  if (m_older.empty()) return nullptr;
  const auto it = m_older.find(key);
  if (it == m_older.end()) return nullptr;
  // The entry itself moves (no copy, no allocation) into the newer
  // generation, which may turn first.
  auto node = m_older.extract(it);
  TurnIfFull();
  return &m_newer.insert(std::move(node)).position->second;
}

void TextWrapCache::Remember(Key key, Wrap wrap) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A wrap already held in the older generation is replaced there, so that
  // a key is never held twice.
  if (!m_older.empty())
    if (const auto it = m_older.find(key); it != m_older.end()) m_older.erase(it);
  // Turning only for a new key (a full newer generation is looked into once
  // per turn): a key held in the newer one is replaced in place.
  if (m_newer.size() >= m_limit / 2 && m_newer.find(key) == m_newer.end()) TurnIfFull();
  m_newer.insert_or_assign(std::move(key), std::move(wrap));
}

void TextWrapCache::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_newer.clear();
  m_older.clear();
}

std::size_t TextWrapCache::Size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_newer.size() + m_older.size();
}

std::size_t TextWrapCache::SetLimit(std::size_t limit) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::size_t before = m_limit;
  m_limit = std::max<std::size_t>(limit, 2);
  // A smaller limit holds at once.
  if (m_newer.size() + m_older.size() > m_limit) {
    m_newer.clear();
    m_older.clear();
  }
  return before;
}
