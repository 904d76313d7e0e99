/*
 * Drives the queue's own walk, stopping at each Text and gathering the commands passed on the way
 * into one reused item.
 */
#include "Penrune/VectorTextIterator.h"

namespace Penrune {

VectorTextIterator::VectorTextIteration* VectorTextIterator::advance(VectorCommandPtr c) {
  while (c) {
    if (auto text = std::dynamic_pointer_cast<Text>(c)) {
      m_item.text = std::move(text);
      return &m_item;
    }
    m_item.commands.insert(c);
    c = m_queue->iteratorNext();
  }
  // Drops the last text, so current() answers null after the end.
  m_item.text.reset();
  return nullptr;
}

VectorTextIterator::VectorTextIteration* VectorTextIterator::first() {
  m_item.text.reset();
  m_item.commands.clear();
  if (!m_queue) return nullptr;
  return advance(m_queue->iteratorFirst());
}

// Keeps the commands gathered so far, unlike first(), so settings met before an earlier text still
// accompany this one.
VectorTextIterator::VectorTextIteration* VectorTextIterator::next() {
  if (!m_queue) return nullptr;
  return advance(m_queue->iteratorNext());
}

VectorTextIterator::VectorTextIteration* VectorTextIterator::current() {
  return !m_queue || m_queue->iteratorFinished() || !m_item.text ? nullptr : &m_item;
}

bool VectorTextIterator::isFinished() const { return !m_queue || m_queue->iteratorFinished(); }

}  // namespace Penrune
