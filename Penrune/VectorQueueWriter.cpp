/*
 * Prints a queue as indented text by a depth-first walk over a stack of cursor and end pairs, one
 * pair per open queue, instead of recursion. A completed write() leaves the stack empty, so init()
 * has to come before the next one.
 */
#include "Penrune/VectorQueueWriter.h"

#include <string>

namespace Penrune {

int VectorQueueWriter::init(VectorQueue* queue) {
  if (!queue) return 1;
  m_stack.clear();
  m_stack.emplace_back(VectorQueueIterator(queue, 0), VectorQueueIterator(queue, queue->num_commands()));
  return 0;
}

int VectorQueueWriter::write(std::ostream& out) {
  if (!out.good()) return 1;
  std::string indent, line;
  ParamList params;
  while (!m_stack.empty() && out.good()) {
    auto& [cursor, end] = m_stack.back();
    if (cursor == end) {
      // The outermost queue has no indent to give back, as its children stand at depth 0.
      if (!indent.empty()) indent.pop_back();
      m_stack.pop_back();
      continue;
    }
    VectorCommandPtr c = *cursor;
    // Advanced before a nested queue is pushed: growing the stack can move its entries and leave
    // cursor dangling.
    ++cursor;
    if (!c) continue;
    if (VectorQueue* q = c->asQueue()) {
      line = indent + "VectorQueue";
      params.clear();
      q->paramsAsStr(params);
      if (!params.empty()) line += ' ';
      for (const ParamTuple& p : params) line += p.name + ' ' + p.value + ' ';
      out << line << '\n';
      m_stack.emplace_back(VectorQueueIterator(q, 0), VectorQueueIterator(q, q->num_commands()));
      indent += '\t';
      continue;
    }
    line = indent;
    line += c->commandNameAsStr();
    line += ' ';
    params.clear();
    c->paramsAsStr(params);
    for (const ParamTuple& p : params) {
      line += p.name;
      line += ' ';
      line += p.value;
      line += ' ';
    }
    line += '\n';
    out << line;
  }
  m_stack.clear();
  out.flush();
  return out.good() ? 0 : 2;
}

}  // namespace Penrune
