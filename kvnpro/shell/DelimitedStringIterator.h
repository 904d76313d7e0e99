#pragma once
// Walks the lines of a text whose fields are separated by tabs and whose
// lines end in carriage return and line feed, honouring double quotes (a
// quoted field may hold tabs and line breaks), and hands each line to a
// callback. Used for text pasted into the event grid.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kvn::shell {

// The first position of token outside quotes, or npos.
std::size_t FindOutsideQuotes(std::string_view text, std::string_view token);

class DelimitedStringIterator {
 public:
  explicit DelimitedStringIterator(std::string_view text) : m_text(text) {}
  virtual ~DelimitedStringIterator() = default;

  // True when the text holds a tab or a line break outside quotes.
  bool Begin();
  // Calls the callback once per line (without its line break).
  void ForEachLine(const std::function<void(const std::string& line)>& callback);

 private:
  std::string_view m_text;
  std::size_t m_lineEnd = 0;
  bool m_begun = false;
};

}  // namespace kvn::shell
