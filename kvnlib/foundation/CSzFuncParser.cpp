/*
 * Replaces macros in a text by the results of registered functions. Expand cuts out each token
 * from the prefix to the next terminator, the index operator finds its entry by name, and that
 * entry's function receives the whole token, prefix included. Names are kept in descending order
 * without regard to ASCII case, and the binary search depends on it. Unknown names go to the entry
 * with the empty name.
 */
#include "kvnlib/foundation/CSzFuncParser.h"

namespace {

unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Ascending comparison without (ASCII) case.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldCase(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldCase(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

const char* const CSzFuncParser::kStandardPrefix = "@";
const char* const CSzFuncParser::kStandardTerminators = " !@#$%^&*()-_=+|/?{}[];:',.><`~\\\n\"\t";

CSzFuncParser::CSzFuncParser(const char* prefix, const char* terminators)
    : m_entries(nullptr, 0, 0, false), m_prefix(prefix ? prefix : ""), m_terminators(terminators ? terminators : "") {
  // The comparison must be in place before the first entry goes in, and the empty name must exist
  // before LinkDefault looks for it.
  m_entries.SetCompareFunction(&CompareFuncNames);
  AddSzFunction("", &szFunc_PassThrough, nullptr);
  LinkDefault();
}

CSzFuncParser::CSzFuncParser(const CSzFuncParser& other)
    : m_entries(other.m_entries), m_prefix(other.m_prefix), m_terminators(other.m_terminators) {
  // m_default points to an entry of the parser's own table, so it is looked up again here; a
  // copied pointer would refer to the other parser's entry.
  LinkDefault();
}

CSzFuncParser& CSzFuncParser::operator=(const CSzFuncParser& other) {
  if (&other != this) {
    m_entries = other.m_entries;
    m_prefix = other.m_prefix;
    m_terminators = other.m_terminators;
    LinkDefault();
  }
  return *this;
}

CSzFuncParser::~CSzFuncParser() = default;

void CSzFuncParser::LinkDefault() {
  // The empty-name entry is made by the constructor and never removed; should
  // it be missing (a copy that could not allocate), a pass-through of our own
  // stands in.
  static const CSzFuncEntry passThrough(std::string(), &szFunc_PassThrough, nullptr);
  const int i = Lookup("");
  m_default = i >= 0 ? &m_entries[i] : &passThrough;
}

int CSzFuncParser::CompareFuncNames(const void* a, const void* b) {
  // The table hands over pointers to its entry pointers, hence the double indirection.
  const CSzFuncEntry& x = **static_cast<const CSzFuncEntry* const*>(a);
  const CSzFuncEntry& y = **static_cast<const CSzFuncEntry* const*>(b);
  return CompareNoCase(y.Name(), x.Name());  // descending
}

const char* CSzFuncParser::szFunc_PassThrough(const char* token, void*) { return token; }

int CSzFuncParser::Lookup(std::string_view name) const {
  int lo = 0, hi = m_entries.Length() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareNoCase(m_entries[mid].Name(), name);  // descending order
    if (c == 0) return mid;
    // A larger name at mid means the sought one lies further on. In "time", "date", "" the search
    // for "" starts at index 1, finds "date" larger and moves on to index 2.
    if (c > 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

std::int32_t CSzFuncParser::AddSzFunction(const char* name, CSzFuncEntry::Function function, void* user) {
  const std::string_view key(name ? name : "");
  const int found = Lookup(key);
  if (found >= 0) {
    // A name already present, in whatever case, gets the new function instead of a second entry.
    m_entries[found].SetFunction(function, user);
    return found;
  }
  return m_entries.InsertInPlace(CSzFuncEntry(std::string(key), function, user));
}

const CSzFuncEntry& CSzFuncParser::operator[](std::string_view token) const {
  // The length is tested because substr throws when its start lies past the end. Only the prefix's
  // length is used; its characters are not compared.
  if (token.size() < m_prefix.size()) return *m_default;
  const int i = Lookup(token.substr(m_prefix.size()));
  return i >= 0 ? m_entries[i] : *m_default;
}

std::string CSzFuncParser::Expand(std::string_view text) const {
  std::string result;
  result.reserve(text.size());
  std::string token;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // With the prefix "@", the text "a @date b" gives "a ", then the token "@date", then " b" as
    // the tail. The end is at least one past the start, so each round advances.
    const std::size_t start = text.find(m_prefix, pos);
    if (start == std::string_view::npos) break;
    result.append(text, pos, start - pos);
    // The name ends at the first terminator after the prefix's first byte;
    // the terminator is not consumed, so a prefix there starts the next macro.
    std::size_t end = text.find_first_of(m_terminators, start + 1);
    if (end == std::string_view::npos) end = text.size();
    token.assign(text, start, end - start);
    // The token must stay alive during this statement, since the pass-through function returns the
    // very pointer it was given.
    result += (*this)[token].Call(token.c_str());
    pos = end;
  }
  if (pos < text.size()) result.append(text, pos);
  return result;
}
