#include "kvnlib/primitives/TextWrapCache.h"

#include <bit>
#include <cstring>
#include <functional>

bool TextWrapCache::Key::operator==(const Key& other) const {
  return width == other.width && dpiX == other.dpiX && dpiY == other.dpiY && breakWords == other.breakWords &&
         trimSpaces == other.trimSpaces && font == other.font && text == other.text;
}

std::size_t TextWrapCache::Hash::operator()(const Key& key) const {
  std::size_t h = std::hash<std::string>()(key.text);
  auto mix = [&h](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(std::bit_cast<std::uint64_t>(key.width));
  mix(static_cast<std::uint64_t>(key.font.lfHeight) * 31 + static_cast<std::uint64_t>(key.font.lfWeight));
  mix(static_cast<std::uint64_t>(key.font.lfItalic) | static_cast<std::uint64_t>(key.font.lfUnderline) << 8);
  mix(std::hash<std::string>()(std::string(key.font.lfFaceName, strnlen(key.font.lfFaceName, LF_FACESIZE))));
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
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_wraps.find(key);
  if (it == m_wraps.end()) return false;
  out = it->second;
  return true;
}

void TextWrapCache::Remember(Key key, Wrap wrap) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_wraps.size() >= kLimit) m_wraps.clear();
  m_wraps.insert_or_assign(std::move(key), std::move(wrap));
}

void TextWrapCache::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_wraps.clear();
}

std::size_t TextWrapCache::Size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_wraps.size();
}
