#pragma once
// The bytes of journal records being written and of a request's held
// records. An import's record holds the whole list (hundreds of megabytes
// at 100,000 events), so the buffer grows with realloc: the C library moves
// a large block by remapping its pages, where a vector would copy every
// byte it holds into freshly zeroed pages at each doubling.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace kvn {

class JournalBytes {
 public:
  JournalBytes() = default;
  JournalBytes(const JournalBytes&) = delete;
  JournalBytes& operator=(const JournalBytes&) = delete;
  ~JournalBytes() { std::free(m_data); }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  std::uint8_t* data() { return m_data; }
  const std::uint8_t* data() const { return m_data; }

  // Keeps the memory for the next record.
  void clear() { m_size = 0; }
  // Gives the memory back.
  void release() {
    std::free(m_data);
    m_data = nullptr;
    m_size = m_capacity = 0;
  }
  // Only ever cuts a record short (an abandoned nested record).
  void truncate(std::size_t n) {
    if (n < m_size) m_size = n;
  }
  void append(const void* bytes, std::size_t n) {
    if (n == 0) return;
    if (n > m_capacity - m_size) Grow(n);
    std::memcpy(m_data + m_size, bytes, n);
    m_size += n;
  }
  void append(const JournalBytes& other) { append(other.m_data, other.m_size); }
  void swap(JournalBytes& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
  }

 private:
  void Grow(std::size_t n) {
    if (n > SIZE_MAX / 2 - m_size) throw std::bad_alloc();
    std::size_t want = m_size + n;
    std::size_t capacity = m_capacity < 4096 ? 4096 : m_capacity + m_capacity / 2;
    if (capacity < want) capacity = want;
    void* grown = std::realloc(m_data, capacity);
    if (grown == nullptr) throw std::bad_alloc();
    m_data = static_cast<std::uint8_t*>(grown);
    m_capacity = capacity;
  }

  std::uint8_t* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

}  // namespace kvn
