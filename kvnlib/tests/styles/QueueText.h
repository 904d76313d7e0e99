#pragma once
// The text form of a queue, one command a line.
#include <sstream>
#include <string>

#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueWriter.h"

namespace styles_test {

inline std::string TextOf(Penrune::VectorQueue& queue) {
  std::ostringstream out;
  Penrune::VectorQueueWriter writer;
  writer.init(&queue);
  writer.write(out);
  return out.str();
}

}  // namespace styles_test
