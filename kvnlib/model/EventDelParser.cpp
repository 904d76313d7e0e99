#include "kvnlib/model/EventDelParser.h"

#include <sys/types.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "kvnlib/base/KvnTypes.h"

namespace {

// The delimiters readers try, in this order; a written text that holds one
// of them is quoted so that it reads back as one field.
constexpr std::string_view kReadDelimiters = "\t,";

// Frees a buffer of getline.
struct LineBuffer {
  char* data = nullptr;
  std::size_t capacity = 0;
  ~LineBuffer() { std::free(data); }
};

}  // namespace

EventDelParser::EventDelParser(const char* delimiters, bool quotes)
    : m_delimiters(delimiters ? delimiters : ""), m_quotes(quotes) {}

EventDelParser::EventDelParser(int delimiter, bool quotes)
    : m_delimiters(1, static_cast<char>(delimiter)), m_quotes(quotes) {}

bool EventDelParser::IsQuoteToggle(std::string_view line, std::size_t pos, char delimiter, bool quoted) {
  if (pos >= line.size() || line[pos] != '"') return false;
  if (pos == 0 || quoted) return true;
  const char before = line[pos - 1];
  return before == '"' || before == delimiter;
}

char EventDelParser::isDelimeter(const char* c) const {
  if (c == nullptr || *c == '\0') return 0;
  return m_delimiters.find(*c) != std::string::npos ? *c : 0;
}

char EventDelParser::FuzzyDetectDelimiter(std::string_view line) const {
  for (char candidate : m_delimiters) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (IsQuoteToggle(line, i, candidate, quoted))
        quoted = !quoted;
      else if (!quoted && line[i] == candidate)
        return candidate;
    }
  }
  return 0;
}

void EventDelParser::trimTrailingCharacters(std::string& text, const char* set) {
  while (!text.empty() && std::strchr(set, text.back()) != nullptr && text.back() != '\0') text.pop_back();
}

int EventDelParser::chopUpLine(std::string& line, std::vector<std::string>& fields, int maximum) const {
  trimTrailingCharacters(line, "\n\v\f\r ");
  fields.clear();
  const char delimiter = FuzzyDetectDelimiter(line);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (m_quotes && IsQuoteToggle(line, i, delimiter, quoted)) {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        // A doubled quote inside quotes: one quote, still quoted.
        field += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    if (delimiter != 0 && c == delimiter && !(m_quotes && quoted)) {
      fields.push_back(std::move(field));
      field.clear();
      continue;
    }
    field += c;
  }
  fields.push_back(std::move(field));
  if (maximum > 0 && fields.size() > static_cast<std::size_t>(maximum)) {
    std::string& last = fields[static_cast<std::size_t>(maximum) - 1];
    for (std::size_t k = static_cast<std::size_t>(maximum); k < fields.size(); ++k) {
      last += delimiter;
      last += fields[k];
    }
    fields.resize(static_cast<std::size_t>(maximum));
  }
  return static_cast<int>(fields.size());
}

int EventDelParser::countTokens(const char* line) const {
  try {
    std::string work(line ? line : "");
    std::vector<std::string> fields;
    return chopUpLine(work, fields, -1);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

bool EventDelParser::fromDel(const char* line, const ARRAY<int>& ids, ARRAY<std::string>& texts) const {
  texts.Clear();
  if (line == nullptr || ids.Length() == 0) return false;
  std::vector<std::string> fields;
  try {
    std::string work(line);
    chopUpLine(work, fields, ids.Length());
  } catch (const std::bad_alloc&) {
    return false;
  }
  bool anyText = false;
  for (int i = 0; i < ids.Length() && static_cast<std::size_t>(i) < fields.size(); ++i) {
    anyText = anyText || !fields[static_cast<std::size_t>(i)].empty();
    texts.Insert(std::move(fields[static_cast<std::size_t>(i)]), -1);
  }
  if (!anyText) {
    texts.Clear();
    return false;
  }
  if (!m_quotes) {
    // Without quote handling the quotes of quoted texts are still in the
    // texts; when every text of two or more characters is quoted, they go.
    bool allQuoted = true;
    for (const std::string& t : texts)
      if (t.size() >= 2 && (t.front() != '"' || t.back() != '"')) allQuoted = false;
    if (allQuoted)
      for (std::string& t : texts)
        if (t.size() >= 2) t = t.substr(1, t.size() - 2);
  }
  return true;
}

bool EventDelParser::toDel(const ARRAY<int>& ids, const ARRAY<std::string>& texts, std::string& line) const {
  const char separator = m_delimiters.empty() ? '\t' : m_delimiters[0];
  line.clear();
  const int n = std::min(ids.Length(), texts.Length());
  for (int i = 0; i < n; ++i) {
    if (ids[i] == KvnTypes::EVENT_PROP_SHOWN || ids[i] == KvnTypes::EVENT_PROP_ATTACHMENTS) continue;
    const std::string& text = texts[i];
    bool needsQuotes = text.find_first_of("\r\n") != std::string::npos || text.find(separator) != std::string::npos;
    // Readers try tab and comma whatever the separator: a text holding
    // either must be quoted to stay one field.
    if (m_quotes) needsQuotes = needsQuotes || text.find_first_of(kReadDelimiters) != std::string::npos;
    if (!needsQuotes && !m_quotes) {
      line += text;
    } else {
      needsQuotes = needsQuotes || text.find('"') != std::string::npos;
      if (needsQuotes) line += '"';
      for (char c : text) {
        if (c == '"') line += '"';
        line += c;
      }
      if (needsQuotes) line += '"';
    }
    if (i < ids.Length() - 1) line += separator;
  }
  return true;
}

int EventDelParser::readRecord(std::FILE* stream, std::string& record) const {
  record.clear();
  if (stream == nullptr) return -1;
  // One walk per candidate, carried from line to line.
  struct Walk {
    char delimiter;
    bool quoted = false;
    bool found = false;
  };
  std::vector<Walk> walks;
  for (char c : m_delimiters) walks.push_back(Walk{c});
  if (walks.empty()) walks.push_back(Walk{'\0'});
  LineBuffer buffer;
  bool any = false;
  for (;;) {
    const ssize_t got = getline(&buffer.data, &buffer.capacity, stream);
    if (got < 0) {
      if (std::ferror(stream)) return -1;
      break;
    }
    any = true;
    const std::size_t from = record.size();
    record.append(buffer.data, static_cast<std::size_t>(got));
    if (!m_quotes) break;
    for (Walk& walk : walks) {
      for (std::size_t i = from; i < record.size(); ++i) {
        if (IsQuoteToggle(record, i, walk.delimiter, walk.quoted))
          walk.quoted = !walk.quoted;
        else if (!walk.quoted && record[i] == walk.delimiter)
          walk.found = true;
      }
    }
    const Walk* effective = &walks.front();
    for (const Walk& walk : walks) {
      if (walk.found) {
        effective = &walk;
        break;
      }
    }
    if (!effective->quoted) break;
  }
  if (!any) return 0;
  if (!record.empty() && record.back() == '\n') record.pop_back();
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return 1;
}
