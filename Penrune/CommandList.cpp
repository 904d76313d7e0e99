/*
 * Manages the block behind a list of shared command pointers, building and destroying them by hand
 * in raw memory. m_size counts the pointers that are alive, and m_inArena records which allocator
 * the block must go back to. Growth goes through regrow, apart from the short first-block path in
 * reserve.
 */
#include "Penrune/CommandList.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace Penrune {

CommandList::CommandList(const CommandList& other) {
  if (other.m_size == 0) return;
  regrow(other.m_size, true);
  for (const VectorCommandPtr& c : other) {
    new (m_data + m_size) VectorCommandPtr(c);
    ++m_size;
  }
}

CommandList& CommandList::operator=(const CommandList& other) {
  // The copy is complete before the swap, so a failed allocation leaves this list as it was.
  if (this != &other) CommandList(other).swap(*this);
  return *this;
}

void CommandList::tooMany() { throw std::length_error("too many commands in one queue"); }

void CommandList::regrow(std::size_t count, bool exact) {
  if (count > kMostCommands) tooMany();
  const std::size_t bytes = count * sizeof(VectorCommandPtr);
  const bool inArena = exact && count <= kArenaMost;
  auto* fresh = static_cast<VectorCommandPtr*>(inArena ? SlabArena::allocate(SlabArena::Commands, bytes)
                                                       : ::operator new(bytes));
  for (std::uint32_t i = 0; i < m_size; ++i) {
    new (fresh + i) VectorCommandPtr(std::move(m_data[i]));
    m_data[i].~VectorCommandPtr();
  }
  // freeBlock needs the old m_inArena and resets the block's fields, so the new values are stored
  // only afterwards.
  freeBlock();
  m_data = fresh;
  m_capacity = std::uint32_t(count);
  m_inArena = inArena;
}

void CommandList::rotateIn(std::size_t at, std::size_t n) {
  // With D appended to A B C and at = 1, the rotation gives A D B C. Commands that already belong
  // at the end need no move.
  if (at + n < m_size) std::rotate(m_data + at, m_data + (m_size - n), m_data + m_size);
}

CommandList::iterator CommandList::erase(const_iterator pos) {
  const std::size_t at = std::size_t(pos - m_data);
  // Closing the gap leaves the last slot moved from, and pop_back destroys it.
  std::move(m_data + at + 1, m_data + m_size, m_data + at);
  pop_back();
  return m_data + at;
}

void CommandList::clear() noexcept {
  // First to last, as the commands were put in.
  for (std::uint32_t i = 0; i < m_size; ++i) m_data[i].~VectorCommandPtr();
  m_size = 0;
}

void CommandList::freeBlock() noexcept {
  if (!m_data) return;
  if (m_inArena)
    SlabArena::release(m_data);
  else
    ::operator delete(m_data);
  m_data = nullptr;
  m_capacity = 0;
  m_inArena = 0;
}

}  // namespace Penrune
