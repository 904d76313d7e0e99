#pragma once
// Reads the text form of a queue (as VectorQueueWriter writes it) and
// appends its commands to a target queue.
#include <istream>
#include <string>

#include "Penrune/VectorQueue.h"

namespace Penrune {

class VectorQueueReader {
 public:
  // Lines longer than this are refused.
  static constexpr std::size_t kMaxLineLength = 1 << 24;
  // Queues nested deeper than this are refused.
  static constexpr int kMaxDepth = 512;

  explicit VectorQueueReader(VectorQueue* target) : m_target(target) {}

  // 2 when the stream is not good on entry; 1 at the first line that names
  // no known command, whose parameters the command rejects, that is too
  // long or nests too deep (the commands of earlier lines stay in the
  // target); 0 when the stream was read to its end.
  int read(std::istream& in);
  // The number and the reason of the line that ended the last read with 1.
  int errorLine() const { return m_errorLine; }
  const std::string& errorText() const { return m_errorText; }

  // The steps of a line: its depth (leading tabs), the command name (up to
  // the first blank) and the parameter text (the rest, from that blank).
  static void parseLine(const std::string& line, std::string& name, int& depth, std::string& params);
  // Pairs of key and value separated by single blanks; a later key
  // replaces an earlier one, pairs with an empty key or value are dropped;
  // the value of "text" runs to the end of the line, less the one blank the
  // writer puts after every value.
  static void paramStrToMap(const std::string& params, ParamMap& out);

 private:
  int fail(int line, std::string text);

  VectorQueue* m_target;
  int m_errorLine = 0;
  std::string m_errorText;
};

}  // namespace Penrune
