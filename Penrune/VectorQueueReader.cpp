/*
 * Rebuilds a tree of queues from tab-indented text, one command a line. Each line is split into
 * depth, name and parameters; a factory makes the command, which then takes its own parameters.
 * The depth, compared with that of the line before, decides which open queues are finished. A
 * nested queue joins its parent only when it is closed, so it is filled before it is inserted.
 */
#include "Penrune/VectorQueueReader.h"

#include <vector>

#include "Penrune/VectorCommandFactory.h"

namespace Penrune {

void VectorQueueReader::parseLine(const std::string& line, std::string& name, int& depth, std::string& params) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == '\t') ++i;
  depth = int(i);
  const std::size_t blank = line.find(' ', i);
  if (blank == std::string::npos) {
    name = line.substr(i);
    params.clear();
  } else {
    name = line.substr(i, blank - i);
    params = line.substr(blank);
  }
}

void VectorQueueReader::paramStrToMap(const std::string& params, ParamMap& out) {
  std::size_t i = 0;
  const std::size_t n = params.size();
  while (i < n) {
    while (i < n && (params[i] == ' ' || params[i] == '\t')) ++i;
    if (i >= n) break;
    std::size_t end = params.find(' ', i);
    if (end == std::string::npos) end = n;
    const std::string key = params.substr(i, end - i);
    i = end + 1;  // the blank after the key
    std::string value;
    if (key == "text") {
      // The value may itself hold blanks, so nothing can follow it on the line: " text a b " gives
      // "a b", with just one trailing blank taken off.
      value = i < n ? params.substr(i) : std::string();
      if (!value.empty() && value.back() == ' ') value.pop_back();
      i = n;
    } else if (i < n) {
      end = params.find(' ', i);
      if (end == std::string::npos) end = n;
      value = params.substr(i, end - i);
      i = end;
    }
    if (!key.empty() && !value.empty()) out[key] = ParamTuple(key, value);
  }
}

int VectorQueueReader::fail(int line, std::string text) {
  m_errorLine = line;
  m_errorText = std::move(text);
  return 1;
}

int VectorQueueReader::read(std::istream& in) {
  m_errorLine = 0;
  m_errorText.clear();
  if (!m_target || !in.good()) return 2;

  // The open nested queues, innermost last; the target is always open.
  std::vector<std::shared_ptr<VectorQueue>> open;
  auto innermost = [&]() -> VectorQueue& { return open.empty() ? *m_target : *open.back(); };
  auto closeOne = [&] {
    if (open.empty()) return;
    // Taken off the stack before the insertion so that innermost() answers the parent; a queue
    // inserted into itself is refused and would be lost.
    std::shared_ptr<VectorQueue> q = std::move(open.back());
    open.pop_back();
    innermost().insert(q, -1);
  };

  int previousDepth = 0;
  bool previousWasQueue = false;
  std::string line, name, paramText;
  int lineNumber = 0;
  while (in.good()) {
    line.clear();
    bool tooLong = false;
    for (int ch; (ch = in.get()) != std::char_traits<char>::eof();) {
      if (ch == '\n') break;
      if (line.size() >= kMaxLineLength) {
        tooLong = true;
        break;
      }
      line += char(ch);
    }
    ++lineNumber;
    if (tooLong) return fail(lineNumber, "line too long");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;

    int depth = 0;
    parseLine(line, name, depth, paramText);
    ParamMap params;
    paramStrToMap(paramText, params);
    VectorCommandPtr command = VectorCommandFactory::make(name);
    if (!command) return fail(lineNumber, "unknown command \"" + name + "\"");
    const int code = command->paramsFromStr(params);
    if (code != 0) return fail(lineNumber, "parameters of " + name + " rejected (" + std::to_string(code) + ")");

    // Each level stepped back closes one queue, and a queue on the previous line that got no
    // commands needs one more. After queues at depths 0 and 1, a command at depth 0 closes 1 + 1,
    // so both. A deeper line closes nothing and lands in the innermost open queue.
    if (depth < previousDepth) {
      for (int k = 0; k < previousDepth - depth; ++k) closeOne();
      if (previousWasQueue) closeOne();
    } else if (depth == previousDepth && previousWasQueue) {
      closeOne();
    }
    if (VectorQueue* q = command->asQueue()) {
      // Tested after the closing above, so only queues still open count: siblings do not add up,
      // and the 512th level is the last accepted.
      if (int(open.size()) >= kMaxDepth) return fail(lineNumber, "queues nested too deep");
      open.push_back(std::static_pointer_cast<VectorQueue>(command));
      (void)q;
      previousWasQueue = true;
    } else {
      innermost().insert(command, -1);
      previousWasQueue = false;
    }
    previousDepth = depth;
  }
  while (!open.empty()) closeOne();
  return 0;
}

}  // namespace Penrune
