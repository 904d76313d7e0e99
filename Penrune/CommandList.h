#pragma once
// The ordered list of a queue's commands: shared command pointers in one
// block, as a vector holds them.
//
// A drawing holds very many queues, nearly all built at a size their
// builder knows. A list's first block, when it is made for a known number
// of commands (reserve, a copy, a run of commands put in at once), comes
// from the command arena at exactly that size: a few instructions instead
// of a heap block with its header, and the list sits by its commands. A
// list that grows after that, or one command at a time from nothing, grows
// on the general heap by doubling, whose outgrown blocks serve the next
// lists; in the arena they would stay as waste until the whole slab is
// free.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "Penrune/SlabArena.h"
#include "Penrune/VectorCommand.h"

namespace Penrune {

class CommandList {
 public:
  using value_type = VectorCommandPtr;
  using iterator = VectorCommandPtr*;
  using const_iterator = const VectorCommandPtr*;
  // A count fits the 31 bits the list keeps, and an int index (queues
  // answer int positions).
  static constexpr std::size_t kMostCommands = 0x7fffffff;
  // The most commands an arena block holds.
  static constexpr std::size_t kArenaMost = SlabArena::kLargestBlock / sizeof(VectorCommandPtr);

  CommandList() noexcept = default;
  CommandList(const CommandList& other);
  // Takes the other's block; the other is left without one.
  CommandList(CommandList&& other) noexcept { swap(other); }
  CommandList& operator=(const CommandList& other);
  CommandList& operator=(CommandList&& other) noexcept {
    CommandList(std::move(other)).swap(*this);
    return *this;
  }
  ~CommandList() {
    clear();
    freeBlock();
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  std::size_t capacity() const { return m_capacity; }
  // True when the block came from the command arena (tests and
  // measurements).
  bool inArena() const { return m_inArena; }

  VectorCommandPtr* data() { return m_data; }
  const VectorCommandPtr* data() const { return m_data; }
  iterator begin() { return m_data; }
  iterator end() { return m_data + m_size; }
  const_iterator begin() const { return m_data; }
  const_iterator end() const { return m_data + m_size; }
  VectorCommandPtr& operator[](std::size_t i) { return m_data[i]; }
  const VectorCommandPtr& operator[](std::size_t i) const { return m_data[i]; }
  VectorCommandPtr& back() { return m_data[m_size - 1]; }

  // Room for count commands in all: a list without a block takes one of
  // exactly that size.
  void reserve(std::size_t count) {
    if (count <= m_capacity) return;
    if (m_capacity == 0 && count <= kArenaMost) {
      // The usual case, kept short: a list without a block has no commands.
      m_data = static_cast<VectorCommandPtr*>(SlabArena::allocate(SlabArena::Commands, count * sizeof(VectorCommandPtr)));
      m_capacity = std::uint32_t(count);
      m_inArena = 1;
      return;
    }
    regrow(count, m_capacity == 0);
  }
  void push_back(const VectorCommandPtr& command) { emplace_back(command); }
  void push_back(VectorCommandPtr&& command) { emplace_back(std::move(command)); }
  void pop_back() {
    --m_size;
    m_data[m_size].~VectorCommandPtr();
  }
  // Puts command before pos and answers where it now is.
  iterator insert(const_iterator pos, const VectorCommandPtr& command) { return insertOne(pos, command); }
  iterator insert(const_iterator pos, VectorCommandPtr&& command) { return insertOne(pos, std::move(command)); }
  // Puts the commands of [first, last) before pos, in their order (a range
  // from outside this list).
  template <class It>
  iterator insert(const_iterator pos, It first, It last);
  iterator erase(const_iterator pos);
  // Lets every command go; the block stays for the next commands.
  void clear() noexcept;
  void swap(CommandList& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    const std::uint32_t capacity = m_capacity, inArena = m_inArena;
    m_capacity = other.m_capacity, m_inArena = other.m_inArena;
    other.m_capacity = capacity, other.m_inArena = inArena;
  }

 private:
  template <class Command>
  void emplace_back(Command&& command) {
    if (m_size == m_capacity) {
      // The command may be one of this list's own: it is taken before the
      // move to a larger block lets the old one go.
      VectorCommandPtr taken(std::forward<Command>(command));
      regrow(grown(1), false);
      new (m_data + m_size) VectorCommandPtr(std::move(taken));
    } else {
      new (m_data + m_size) VectorCommandPtr(std::forward<Command>(command));
    }
    ++m_size;
  }
  template <class Command>
  iterator insertOne(const_iterator pos, Command&& command) {
    const std::size_t at = std::size_t(pos - m_data);
    emplace_back(std::forward<Command>(command));
    rotateIn(at, 1);
    return m_data + at;
  }
  // The capacity after room for more commands is asked: at least twice the
  // present one.
  std::size_t grown(std::size_t more) const {
    if (more > kMostCommands - m_size) tooMany();
    return std::min(kMostCommands, std::max<std::size_t>(m_size + more, 2 * std::size_t(m_capacity)));
  }
  [[noreturn]] static void tooMany();
  // Moves the commands into a block of count (an exact first block may come
  // from the arena); throws std::bad_alloc or std::length_error.
  void regrow(std::size_t count, bool exact);
  // Turns the last n commands into the ones at index at onward.
  void rotateIn(std::size_t at, std::size_t n);
  // Gives the block back (the list holds no commands).
  void freeBlock() noexcept;

  VectorCommandPtr* m_data = nullptr;
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity : 31 = 0;
  std::uint32_t m_inArena : 1 = 0;
};

template <class It>
CommandList::iterator CommandList::insert(const_iterator pos, It first, It last) {
  const std::size_t at = std::size_t(pos - m_data);
  const std::size_t n = std::size_t(std::distance(first, last));
  if (n == 0) return m_data + at;
  if (m_size + n > m_capacity) regrow(m_capacity == 0 ? n : grown(n), m_capacity == 0);
  for (; first != last; ++first) {
    new (m_data + m_size) VectorCommandPtr(*first);
    ++m_size;
  }
  rotateIn(at, n);
  return m_data + at;
}

}  // namespace Penrune
