#include "kvnlib/foundation/LabelTemplate.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/win/Utf8.h"

namespace {

// Condition, then- and else-texts are taken up to this many bytes, and a
// condition expands into a buffer of one byte more.
constexpr std::size_t kPartLimit = 1023;
constexpr int kConditionBuffer = 1024;
// Conditional parts nested deeper than this output nothing, so that a hostile
// template cannot exhaust the stack.
constexpr int kMaxDepth = 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a number as atol does (leading white space, an optional sign, decimal
// digits; nothing readable is 0), saturating instead of overflowing.
long long ReadNumber(std::string_view s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long n = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    if (n < 1'000'000'000'000LL) n = n * 10 + (s[i] - '0');
  }
  return negative ? -n : n;
}

// A part of the template taken up to kPartLimit bytes, not splitting a character.
std::string_view Limited(std::string_view s) { return s.substr(0, kvn::utf8::CutPoint(s, kPartLimit)); }

// Length of the character at s[i]: the whole UTF-8 sequence when its
// continuation bytes are there, else the single byte.
std::size_t CharAt(std::string_view s, std::size_t i) {
  const std::size_t n = kvn::utf8::CharLength(static_cast<unsigned char>(s[i]));
  if (i + n > s.size()) return 1;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// Status of one conditional part; the expansion ignores it (a failed part
// simply outputs nothing) but it tells why.
enum ConditionalStatus {
  kDone = 0,
  kNotConditional = 1,
  kUnclosed = 2,
  kNoComma = 5,
  kOneComma = 6,
  kTooDeep = 7,
};

class Expander {
 public:
  explicit Expander(const ARRAY<FIELDPTR>& fields) : m_fields(fields) {}

  // Expands templ into out (size bytes, zero-filled first). Ordinary bytes may
  // fill positions up to size - 2; field texts and escaped characters stop one
  // byte earlier, and a conditional part gets the size - 2 - p bytes after the
  // output so far as a buffer of its own.
  void Expand(std::string_view templ, char* out, int size, int depth) const {
    if (!out || size < 1) return;
    std::memset(out, 0, static_cast<std::size_t>(size));
    const std::size_t last = static_cast<std::size_t>(size) - 1;  // the terminator's place
    std::size_t p = 0;
    std::size_t i = 0;
    while (i < templ.size() && p < last) {
      const char c = templ[i];
      const std::size_t room = last - 1 - p;  // for fields, escapes and conditional parts
      if (c == '\\' && i + 1 < templ.size() && std::strchr("%?(),", templ[i + 1]) && templ[i + 1] != '\0') {
        if (room >= 1) out[p++] = templ[i + 1];
        i += 2;
      } else if (c == '%') {
        ++i;
        if (i == templ.size()) break;
        const long long n = ReadNumber(templ, i);
        if (n >= 0 && n < m_fields.Length()) {
          const FIELDPTR& f = m_fields[static_cast<int>(n)];
          const std::string_view text(f.start, static_cast<std::size_t>(f.length));
          const std::size_t k = kvn::utf8::CutPoint(text, room);
          std::memcpy(out + p, text.data(), k);
          p += k;
        }
        while (i < templ.size() && IsDigit(templ[i])) ++i;
      } else if (c == '?' && i + 1 < templ.size() && templ[i + 1] == '(') {
        const std::size_t close = ClosingParenthesis(templ, i + 2);
        if (close == std::string_view::npos) break;  // swallows the rest, outputs nothing
        if (room >= 1) {
          Conditional(templ.substr(i, close + 1 - i), out + p, static_cast<int>(room), depth + 1);
          p += std::strlen(out + p);
        }
        i = close + 1;
      } else {
        const std::size_t n = CharAt(templ, i);
        if (p + n > last) break;  // a character that does not fit ends the label
        std::memcpy(out + p, templ.data() + i, n);
        p += n;
        i += n;
      }
    }
  }

  // Evaluates '?(condition,then,else)' into out (size bytes).
  int Conditional(std::string_view part, char* out, int size, int depth) const {
    if (depth > kMaxDepth) return kTooDeep;
    if (part.size() < 2 || part[0] != '?' || part[1] != '(') return kNotConditional;
    if (part.size() < 3 || part.back() != ')' || part[part.size() - 2] == '\\') return kUnclosed;
    const std::string_view inner = part.substr(2, part.size() - 3);

    std::size_t commas[2];
    int found = 0;
    int nesting = 0;
    for (std::size_t i = 0; i < inner.size() && found < 2;) {
      const char c = inner[i];
      if (c == '\\' && i + 1 < inner.size() && (inner[i + 1] == ',' || inner[i + 1] == '?')) {
        i += 2;
      } else if (c == '?' && i + 1 < inner.size() && inner[i + 1] == '(') {
        ++nesting;
        i += 2;
      } else {
        if (c == ')' && nesting > 0) --nesting;
        if (c == ',' && nesting == 0) commas[found++] = i;
        ++i;
      }
    }
    if (found == 0) return kNoComma;
    if (found == 1) return kOneComma;

    const std::string_view condition = inner.substr(0, commas[0]);
    const std::string_view thenPart = inner.substr(commas[0] + 1, commas[1] - commas[0] - 1);
    const std::string_view elsePart = inner.substr(commas[1] + 1);

    std::string expanded(static_cast<std::size_t>(kConditionBuffer), '\0');
    Expand(Limited(condition), expanded.data(), kConditionBuffer, depth);
    const bool holds = Holds(std::string_view(expanded.c_str()));
    Expand(Limited(holds ? thenPart : elsePart), out, size, depth);
    return kDone;
  }

 private:
  // Position of the ")" that closes a conditional part whose text starts at
  // from (just after its "?("), or npos.
  static std::size_t ClosingParenthesis(std::string_view t, std::size_t from) {
    int nesting = 1;
    for (std::size_t i = from; i < t.size();) {
      const char c = t[i];
      if (c == '\\' && i + 1 < t.size() && (t[i + 1] == ')' || t[i + 1] == '?')) {
        i += 2;
      } else if (c == '?' && i + 1 < t.size() && t[i + 1] == '(') {
        ++nesting;
        i += 2;
      } else {
        if (c == ')' && --nesting == 0) return i;
        ++i;
      }
    }
    return std::string_view::npos;
  }

  // Operands joined by & and |, combined left to right; an operand is true
  // when it is not empty. A backslash makes the next byte operand text. An
  // operator at the very end combines with an empty operand, so that a
  // condition like '%0&%1' with an empty last field is false.
  static bool Holds(std::string_view s) {
    bool result = false;
    bool operandEmpty = true;
    char pending = 0;  // operator in front of the current operand; 0 for the first
    auto close = [&]() {
      const bool value = !operandEmpty;
      if (pending == 0)
        result = value;
      else if (pending == '&')
        result = result && value;
      else
        result = result || value;
    };
    for (std::size_t i = 0; i < s.size();) {
      const char c = s[i];
      if (c == '\\') {
        operandEmpty = false;
        i += 2;
      } else if (c == '&' || c == '|') {
        close();
        pending = c;
        operandEmpty = true;
        ++i;
      } else {
        operandEmpty = false;
        ++i;
      }
    }
    close();
    return result;
  }

  const ARRAY<FIELDPTR>& m_fields;
};

}  // namespace

void SplitLabelFields(const char* value, const char* separator, ARRAY<FIELDPTR>& fields) {
  fields.destroy();
  if (!value || !separator || !*separator) return;
  const std::string_view text(value);
  const std::string_view sep(separator);
  std::size_t at = text.find(sep);
  while (at != std::string_view::npos) {
    const std::size_t start = at + sep.size();
    if (start >= text.size()) break;  // a separator at the very end opens no field
    at = text.find(sep, start);
    const std::size_t end = at == std::string_view::npos ? text.size() : at;
    FIELDPTR field;
    field.start = value + start;
    field.length = static_cast<std::int32_t>(std::min<std::size_t>(end - start, INT32_MAX));
    if (fields.Insert(field, -1) < 0) return;
  }
}

int ExpandLabelFields(const ARRAY<FIELDPTR>& fields, const char* templ, char* out, int size) {
  if (!templ) return 0;
  Expander(fields).Expand(templ, out, size, 0);
  return 1;
}

int ExpandLabelTemplate(const char* value, const char* separator, const char* templ, char* out, int size) {
  if (!templ) return 0;
  ARRAY<FIELDPTR> fields(nullptr, 0, 16, false);
  SplitLabelFields(value, separator, fields);
  return ExpandLabelFields(fields, templ, out, size);
}
