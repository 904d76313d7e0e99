#include "kvnpro/shell/DelimitedStringIterator.h"

namespace kvn::shell {

namespace {

// A quote opens or closes a quoted field when it starts the text or follows
// a quote or a tab; elsewhere it only closes one.
bool IsQuoteToggle(std::string_view text, std::size_t at, bool inQuotes) {
  if (text[at] != '"') return false;
  if (at == 0 || text[at - 1] == '"' || text[at - 1] == '\t') return true;
  return inQuotes;
}

std::size_t FindFrom(std::string_view text, std::size_t from, std::string_view token) {
  bool inQuotes = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsQuoteToggle(text, i, inQuotes)) {
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes || i < from) continue;
    if (text.compare(i, token.size(), token) == 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t FindOutsideQuotes(std::string_view text, std::string_view token) { return FindFrom(text, 0, token); }

bool DelimitedStringIterator::Begin() {
  const std::size_t tab = FindOutsideQuotes(m_text, "\t");
  m_lineEnd = FindOutsideQuotes(m_text, "\r\n");
  if (tab != std::string_view::npos && m_lineEnd == std::string_view::npos) m_lineEnd = m_text.size();
  m_begun = true;
  return tab != std::string_view::npos || m_lineEnd != std::string_view::npos;
}

void DelimitedStringIterator::ForEachLine(const std::function<void(const std::string& line)>& callback) {
  if (!m_begun && !Begin()) return;
  if (m_lineEnd == std::string_view::npos) return;
  std::size_t start = 0;
  std::size_t end = m_lineEnd;
  while (start < m_text.size()) {
    callback(std::string(m_text.substr(start, end - start)));
    if (end >= m_text.size()) break;
    start = end + 2;
    // The quote state is kept from the start of the text, so a line break
    // inside a quoted field that spans lines is never taken for a line end.
    end = FindFrom(m_text, start, "\r\n");
    if (end == std::string_view::npos) end = m_text.size();
  }
}

}  // namespace kvn::shell
