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

bool EventDelParser::IsQuoteToggleInSet(std::string_view line, std::size_t pos, bool quoted) const {
  if (pos >= line.size() || line[pos] != '"') return false;
  if (pos == 0 || quoted) return true;
  const char before = line[pos - 1];
  return before == '"' || m_delimiters.find(before) != std::string::npos;
}

char EventDelParser::isDelimeter(const char* c) const {
  if (c == nullptr || *c == '\0') return 0;
  return m_delimiters.find(*c) != std::string::npos ? *c : 0;
}

char EventDelParser::FuzzyDetectDelimiter(std::string_view line) const {
  for (char candidate : m_delimiters) {
    // A candidate the line does not hold at all cannot be its delimiter:
    // its quoting is not walked.
    if (line.find(candidate) == std::string_view::npos) continue;
    bool quoted = false;
    // Only a double quote can toggle: the text between two quotes is
    // searched at once.
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t quote = line.find('"', i);
      const std::size_t end = quote == std::string_view::npos ? line.size() : quote;
      if (!quoted && line.substr(i, end - i).find(candidate) != std::string_view::npos) return candidate;
      if (quote == std::string_view::npos) break;
      if (IsQuoteToggleInSet(line, quote, quoted))
        quoted = !quoted;
      else if (!quoted && line[quote] == candidate)
        return candidate;
      i = quote + 1;
    }
  }
  return 0;
}

void EventDelParser::trimTrailingCharacters(std::string& text, const char* set) {
  while (!text.empty() && std::strchr(set, text.back()) != nullptr && text.back() != '\0') text.pop_back();
}

int EventDelParser::chopUpLine(std::string& line, std::vector<std::string>& fields, int maximum) const {
  return chopUpLine(std::string_view(line), fields, maximum);
}

int EventDelParser::chopUpLine(std::string_view line, std::vector<std::string>& fields, int maximum) const {
  while (!line.empty() && std::strchr("\n\v\f\r ", line.back()) != nullptr && line.back() != '\0')
    line.remove_suffix(1);
  // Most lines hold no double quote: nothing can toggle, so the delimiter
  // is the first candidate found anywhere and every one of its places ends
  // a field.
  char delimiter = 0;
  std::size_t used;
  if (line.find('"') == std::string_view::npos) {
    for (char candidate : m_delimiters) {
      if (line.find(candidate) != std::string_view::npos) {
        delimiter = candidate;
        break;
      }
    }
    used = splitPlain(line, delimiter, fields);
  } else {
    delimiter = FuzzyDetectDelimiter(line);
    used = splitQuoted(line, delimiter, fields);
  }
  fields.resize(used);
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

std::size_t EventDelParser::splitPlain(std::string_view line, char delimiter, std::vector<std::string>& fields) {
  // The vector's strings are reused: their storage serves the next line.
  std::size_t used = 0;
  for (std::size_t at = 0;;) {
    const std::size_t stop = delimiter != 0 ? line.find(delimiter, at) : std::string_view::npos;
    if (used == fields.size()) fields.emplace_back();
    fields[used++].assign(line.substr(at, stop == std::string_view::npos ? std::string_view::npos : stop - at));
    if (stop == std::string_view::npos) return used;
    at = stop + 1;
  }
}

std::size_t EventDelParser::splitQuoted(std::string_view line, char delimiter, std::vector<std::string>& fields) const {
  // The vector's strings are reused: their storage serves the next line.
  std::size_t used = 0;
  auto next = [&]() -> std::string& {
    if (used == fields.size()) fields.emplace_back();
    std::string& field = fields[used++];
    field.clear();
    return field;
  };
  std::string* field = &next();
  bool quoted = false;
  std::size_t i = 0;
  // The next double quote, found again only once passed.
  std::size_t nextQuote = line.find('"');
  while (i < line.size()) {
    // A run of ordinary characters (up to a quote or the delimiter) is taken
    // at once.
    if (nextQuote != std::string_view::npos && nextQuote < i) nextQuote = line.find('"', i);
    std::size_t run = nextQuote == std::string_view::npos ? line.size() : nextQuote;
    if (delimiter != 0 && run > i) {
      const void* at = std::memchr(line.data() + i, delimiter, run - i);
      if (at != nullptr) run = static_cast<std::size_t>(static_cast<const char*>(at) - line.data());
    }
    if (run > i) {
      field->append(line.data() + i, run - i);
      i = run;
      continue;
    }
    const char c = line[i];
    if (m_quotes && IsQuoteToggle(line, i, delimiter, quoted)) {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        // A doubled quote inside quotes: one quote, still quoted.
        *field += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    if (delimiter != 0 && c == delimiter && !(m_quotes && quoted)) {
      field = &next();
      ++i;
      continue;
    }
    *field += c;
    ++i;
  }
  return used;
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
  std::vector<std::string> fields;
  if (!fromDel(line, ids, fields)) return false;
  for (std::string& text : fields) texts.Insert(std::move(text), -1);
  return true;
}

bool EventDelParser::fromDel(const char* line, const ARRAY<int>& ids, std::vector<std::string>& texts) const {
  if (line == nullptr || ids.Length() == 0) {
    texts.clear();
    return false;
  }
  try {
    chopUpLine(std::string_view(line), texts, ids.Length());
  } catch (const std::bad_alloc&) {
    texts.clear();
    return false;
  }
  bool anyText = false;
  for (const std::string& text : texts) anyText = anyText || !text.empty();
  if (!anyText) {
    texts.clear();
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
  thread_local LineBuffer buffer;
  return readRecord(
      [&](std::string_view& line) {
        const ssize_t got = getline(&buffer.data, &buffer.capacity, stream);
        if (got < 0) return std::ferror(stream) ? -1 : 0;
        line = std::string_view(buffer.data, static_cast<std::size_t>(got));
        return 1;
      },
      record);
}

int EventDelParser::readRecord(const NextLine& next, std::string& record) const {
  record.clear();
  // One walk per candidate, carried from line to line.
  struct Walk {
    char delimiter;
    bool quoted = false;  // under the candidate alone: where the split will see quotes
    bool quotedInSet = false;  // under the whole set: where the candidate is looked for
    bool found = false;
  };
  // Kept across records: most lines fit the storage of the one before.
  thread_local std::vector<Walk> walks;
  walks.clear();
  for (char c : m_delimiters) walks.push_back(Walk{c});
  if (walks.empty()) walks.push_back(Walk{'\0'});
  bool any = false;
  std::string_view line;
  for (;;) {
    const int got = next(line);
    if (got < 0) return -1;
    if (got == 0) break;
    any = true;
    const std::size_t from = record.size();
    record.append(line);
    if (!m_quotes) break;
    // Between two quotes the quoting cannot change: each stretch is
    // searched for the delimiter at once, and only while it matters.
    const std::string_view added = std::string_view(record).substr(from);
    // Without a double quote no walk's quoting changes: a record that is
    // not inside quotes ends here whichever delimiter the line uses.
    if (added.find('"') == std::string_view::npos) {
      bool open = false;
      for (const Walk& walk : walks) open = open || walk.quoted;
      if (!open) break;
    }
    for (Walk& walk : walks) {
      for (std::size_t i = 0; i < added.size();) {
        const std::size_t quote = added.find('"', i);
        const std::size_t end = quote == std::string_view::npos ? added.size() : quote;
        if (!walk.found && !walk.quotedInSet &&
            added.substr(i, end - i).find(walk.delimiter) != std::string_view::npos)
          walk.found = true;
        if (quote == std::string_view::npos) break;
        if (IsQuoteToggle(record, from + quote, walk.delimiter, walk.quoted)) walk.quoted = !walk.quoted;
        if (IsQuoteToggleInSet(record, from + quote, walk.quotedInSet))
          walk.quotedInSet = !walk.quotedInSet;
        else if (!walk.quotedInSet && added[quote] == walk.delimiter)
          walk.found = true;
        i = quote + 1;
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
