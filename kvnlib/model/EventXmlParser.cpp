#include "kvnlib/model/EventXmlParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/base/TextCompare.h"

namespace {

// Longer "names" are not names: the walk stops there rather than search
// the rest of the text for an overlong closing tag.
constexpr std::size_t kMaxNameLength = 1024;

// The first id of the user range.
constexpr std::uint32_t kFirstUserId = KvnTypes::EVENT_PROP_FIRST_USER;
// The largest field id that an int property id can name.
constexpr std::uint32_t kLargestId = static_cast<std::uint32_t>(std::numeric_limits<int>::max());

// The ASCII white space of every locale without a call; other bytes as the
// locale classes them.
bool IsSpace(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x80) return u == ' ' || (u >= '\t' && u <= '\r');
  return std::isspace(u) != 0;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string DecodeTrim(std::string_view text) {
  // Without an ampersand there is nothing to decode.
  if (text.find('&') == std::string_view::npos) return std::string(Trim(text));
  return std::string(Trim(EventXmlParser::decodeEntities(text)));
}

std::string ClosingTag(std::string_view name) {
  std::string tag;
  tag.reserve(name.size() + 3);
  tag += "</";
  tag += name;
  tag += '>';
  return tag;
}

// The field id named by an id-prefix name ("__ id=\"21\""), or -1 when the
// rest after the prefix is not a decimal number followed by the closing
// double quote, or the number is beyond the ids an int can carry.
long long IdOfPrefixedName(std::string_view name) {
  std::string_view rest = name.substr(EventXmlParser::kIdPrefixLength);
  std::size_t digits = 0;
  unsigned long long value = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
    value = value * 10 + static_cast<unsigned>(rest[digits] - '0');
    if (value > kLargestId) return -1;
    ++digits;
  }
  if (digits == 0 || digits + 1 != rest.size() || rest[digits] != '"') return -1;
  return static_cast<long long>(value);
}

const CEventFieldDesc* FindByName(const CEventRecordDesc& schema, const std::string& name, bool ignoreCase) {
  const CEventFieldDesc* field = schema[name.c_str()];
  if (field != nullptr || !ignoreCase) return field;
  for (auto it = schema.Begin(); it != schema.End(); ++it)
    if (kvn::styles::CompareNoCase((*it)->GetName(), name) == 0) return *it;
  return nullptr;
}

// A new field of that name and id; false when it cannot be made.
bool AddField(CEventRecordDesc& schema, const char* name, std::uint32_t id) {
  std::unique_ptr<CEventFieldDesc> field(CEventFieldDesc::Create(name, id));
  return field && schema.Add(*field) && schema[id] != nullptr;
}

// The id for a new named field: the next user id, raised above every id
// the schema already holds, so that it can never alias an existing field.
long long NextFreeId(const CEventRecordDesc& schema) {
  unsigned long long id = CEventFieldDesc::get_NextUid();
  if (schema.Count() > 0) {
    auto last = schema.End();
    --last;
    unsigned long long largest = (*last)->Uid();
    if (largest + 1 > id) id = largest + 1;
  }
  if (id < kFirstUserId) id = kFirstUserId;
  return id > kLargestId ? -1 : static_cast<long long>(id);
}

// The field id an element name stands for, or -1 when the element is to be
// skipped. Only ids already in the schema or in the user range are taken
// from id-prefix names: the built-in ids have fixed meanings a file must
// not be able to create.
int ResolveName(const std::string& name, CEventRecordDesc& schema, EventXmlParser::Resolve& resolve) {
  if (name.empty()) return -1;
  if (EventXmlParser::equalsNoCase(name, EventXmlParser::kIgnoreColumn) ||
      EventXmlParser::equalsNoCase(name, EventXmlParser::kSelectField))
    return -1;
  const bool mayAdd = resolve.addFields && resolve.added < EventXmlParser::kMaxNewFields;
  if (name.size() >= EventXmlParser::kIdPrefixLength &&
      EventXmlParser::equalsNoCase(std::string_view(name).substr(0, EventXmlParser::kIdPrefixLength),
                                   EventXmlParser::kIdPrefix)) {
    long long id = IdOfPrefixedName(name);
    if (id <= 0) return -1;
    const auto uid = static_cast<std::uint32_t>(id);
    if (schema[uid] != nullptr) return static_cast<int>(uid);
    if (uid < kFirstUserId || !mayAdd || !AddField(schema, "", uid)) return -1;
    ++resolve.added;
    return static_cast<int>(uid);
  }
  if (const CEventFieldDesc* field = FindByName(schema, name, resolve.ignoreCase))
    return field->Uid() > kLargestId ? -1 : static_cast<int>(field->Uid());
  if (!mayAdd) return -1;
  long long id = NextFreeId(schema);
  if (id < 0) return -1;
  const auto uid = static_cast<std::uint32_t>(id);
  if (!AddField(schema, name.c_str(), uid)) return -1;
  CEventFieldDesc::reset_NextUid(uid);
  ++resolve.added;
  return static_cast<int>(uid);
}

// The field elements of an entry's body; false when it holds no element.
bool ReadBody(std::string_view body, CEventRecordDesc& schema, EventXmlParser::Resolve& resolve, ARRAY<int>& ids,
              ARRAY<std::string>& values) {
  std::string first;
  if (!EventXmlParser::getNextFieldName(body, first)) return false;
  std::size_t pos = 0;
  EventXmlParser::Element element;
  while (EventXmlParser::walkElement(body, pos, element)) {
    const std::string name = DecodeTrim(element.name);
    const int id = name.find('\0') != std::string::npos ? EventXmlParser::kNulNamedElement
                                                         : ResolveName(name, schema, resolve);
    if (id == -1) continue;
    ids.Insert(id, -1);
    values.Insert(DecodeTrim(element.value), -1);
  }
  return true;
}

// Repeated searches for one pattern from positions that never decrease:
// each part of the text is searched once, however often the caller asks.
class ForwardFinder {
 public:
  ForwardFinder(std::string_view text, std::string_view what) : m_text(text), m_what(what) {}
  std::size_t From(std::size_t from) {
    if (m_searched && (m_found == std::string_view::npos || m_found >= from)) return m_found;
    m_searched = true;
    m_found = EventXmlParser::findNoCase(m_text, m_what, from);
    return m_found;
  }

 private:
  std::string_view m_text;
  std::string_view m_what;
  bool m_searched = false;
  std::size_t m_found = std::string_view::npos;
};

}  // namespace

// ---------------------------------------------------------------- text

bool EventXmlParser::equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::size_t EventXmlParser::findNoCase(std::string_view text, std::string_view what, std::size_t from) {
  if (what.empty()) return from <= text.size() ? from : std::string_view::npos;
  if (from >= text.size() || what.size() > text.size() - from) return std::string_view::npos;
  const char first = LowerAscii(what[0]);
  const std::size_t last = text.size() - what.size();
  if (first == UpperAscii(first)) {
    // A first character without case (a tag's "<"): jump from one to the next.
    for (std::size_t i = text.find(first, from); i != std::string_view::npos && i <= last; i = text.find(first, i + 1))
      if (equalsNoCase(text.substr(i + 1, what.size() - 1), what.substr(1))) return i;
    return std::string_view::npos;
  }
  for (std::size_t i = from; i <= last; ++i) {
    if (LowerAscii(text[i]) != first) continue;
    if (equalsNoCase(text.substr(i + 1, what.size() - 1), what.substr(1))) return i;
  }
  return std::string_view::npos;
}

void EventXmlParser::stripComments(std::string& text) {
  std::string out;
  std::size_t kept = 0;
  for (;;) {
    std::size_t start = text.find("<!--", kept);
    if (start == std::string::npos) break;
    std::size_t end = text.find("-->", start + 1);
    // Without an end no later comment can have one either.
    if (end == std::string::npos) break;
    out.append(text, kept, start - kept);
    kept = end + 3;
  }
  if (kept == 0) return;
  out.append(text, kept, std::string::npos);
  text.swap(out);
}

void EventXmlParser::stripWhitespace(std::string& text) {
  std::string_view trimmed = Trim(text);
  std::string out;
  out.reserve(trimmed.size());
  std::size_t i = 0;
  while (i < trimmed.size()) {
    if (!IsSpace(trimmed[i])) {
      const std::size_t runStart = i;
      while (i < trimmed.size() && !IsSpace(trimmed[i])) ++i;
      out.append(trimmed, runStart, i - runStart);
      continue;
    }
    std::size_t runEnd = i;
    while (runEnd < trimmed.size() && IsSpace(trimmed[runEnd])) ++runEnd;
    const bool betweenTags = i > 0 && trimmed[i - 1] == '>' && runEnd < trimmed.size() && trimmed[runEnd] == '<';
    if (!betweenTags) out.append(trimmed, i, runEnd - i);
    i = runEnd;
  }
  text.swap(out);
}

void EventXmlParser::uppercaseEntities(std::string& text) {
  bool inTag = false;
  for (char& c : text) {
    if (c == '<') inTag = true;
    if (inTag) c = UpperAscii(c);
    if (c == '>') inTag = false;
  }
}

bool EventXmlParser::getNextFieldName(std::string_view text, std::string& name) {
  std::size_t lt = text.find('<');
  if (lt == std::string_view::npos) return false;
  std::size_t gt = text.find('>', lt + 1);
  if (gt == std::string_view::npos) return false;
  name.assign(text.substr(lt + 1, gt - lt - 1));
  return true;
}

bool EventXmlParser::getXmlChunk(std::string_view text, std::string_view name, std::string& value,
                                 std::string_view& rest) {
  value.clear();
  rest = std::string_view();
  std::string opening = "<" + std::string(name) + ">";
  std::size_t open = findNoCase(text, opening, 0);
  if (open == std::string_view::npos) return false;
  std::string closing = ClosingTag(name);
  std::size_t start = open + opening.size();
  std::size_t close = findNoCase(text, closing, start);
  if (close == std::string_view::npos) return false;
  value.assign(text.substr(start, close - start));
  rest = text.substr(close + closing.size());
  return true;
}

std::string EventXmlParser::encodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string EventXmlParser::decodeEntities(std::string_view text) {
  static constexpr struct {
    std::string_view entity;
    char c;
  } kEntities[] = {{"&quot;", '"'}, {"&apos;", '\''}, {"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}};
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // The text up to the next ampersand is taken at once.
    const std::size_t amp = std::min(text.find('&', i), text.size());
    out.append(text, i, amp - i);
    i = amp;
    if (i >= text.size()) break;
    if (text[i] == '&') {
      bool decoded = false;
      for (const auto& e : kEntities) {
        if (text.compare(i, e.entity.size(), e.entity) == 0) {
          out += e.c;
          i += e.entity.size();
          decoded = true;
          break;
        }
      }
      if (decoded) continue;
    }
    out += text[i++];
  }
  return out;
}

bool EventXmlParser::walkElement(std::string_view text, std::size_t& pos, Element& element) {
  std::size_t p = pos;
  for (;;) {
    std::size_t lt = text.find('<', p);
    if (lt == std::string_view::npos) return false;
    std::size_t gt = text.find('>', lt + 1);
    if (gt == std::string_view::npos) return false;
    std::string_view name = text.substr(lt + 1, gt - lt - 1);
    if (name.empty() || name[0] == '/' || name[0] == '!' || name[0] == '?') {
      p = gt + 1;
      continue;
    }
    if (name.size() > kMaxNameLength) return false;
    const std::string closing = ClosingTag(name);
    std::size_t close = findNoCase(text, closing, gt + 1);
    if (close == std::string_view::npos) return false;
    element.name = name;
    element.value = text.substr(gt + 1, close - gt - 1);
    pos = close + closing.size();
    return true;
  }
}

// ---------------------------------------------------------------- entries

bool EventXmlParser::readEntry(std::string_view text, CEventRecordDesc* schema, Resolve& resolve, ARRAY<int>& ids,
                               ARRAY<std::string>& values) {
  ids.Clear();
  values.Clear();
  if (schema == nullptr) return false;
  std::size_t lt = text.find('<');
  if (lt == std::string_view::npos) return false;
  std::size_t gt = text.find('>', lt + 1);
  if (gt == std::string_view::npos) return false;
  std::string_view name = text.substr(lt + 1, gt - lt - 1);
  std::string_view body = text;
  if (equalsNoCase(name, "Entry")) {
    std::size_t close = findNoCase(text, ClosingTag(name), gt + 1);
    if (close == std::string_view::npos) return false;
    body = text.substr(gt + 1, close - gt - 1);
  }
  if (ReadBody(body, *schema, resolve, ids, values)) return true;
  ids.Clear();
  values.Clear();
  return false;
}

bool EventXmlParser::fromXML(std::string_view text, CEventRecordDesc* schema, ARRAY<int>& ids,
                             ARRAY<std::string>& values) {
  Resolve resolve;
  return readEntry(text, schema, resolve, ids, values);
}

bool EventXmlParser::fromXML(std::string_view text, CEventRecordDesc* schema, ARRAY<ARRAY<int>>& idRows,
                             ARRAY<ARRAY<std::string>>& valueRows) {
  idRows.destroy();
  valueRows.destroy();
  forEachEntry(text, schema, [&](ARRAY<int>& ids, ARRAY<std::string>& values) {
    const int row = idRows.InsertNULL(-1, 1);
    const int valueRow = valueRows.InsertNULL(-1, 1);
    if (row < 0 || valueRow < 0) return false;
    idRows[row] = std::move(ids);
    valueRows[valueRow] = std::move(values);
    return true;
  });
  return true;
}

int EventXmlParser::forEachEntry(std::string_view text, CEventRecordDesc* schema,
                                 const std::function<bool(ARRAY<int>&, ARRAY<std::string>&)>& entry) {
  if (schema == nullptr) return 0;
  static constexpr std::string_view kOpen = "<entry>";
  static constexpr std::string_view kClose = "</entry>";
  ForwardFinder opens(text, kOpen);
  ForwardFinder closes(text, kClose);
  Resolve resolve;
  std::size_t pos = 0;
  int rows = 0;
  ARRAY<int> ids;
  ARRAY<std::string> values;
  for (;;) {
    std::size_t open = opens.From(pos);
    if (open == std::string_view::npos) break;
    std::size_t start = open + kOpen.size();
    std::size_t close = closes.From(start);
    if (close == std::string_view::npos) break;
    std::size_t next = opens.From(start);
    if (next != std::string_view::npos && next < close) {
      // This entry has no closing tag of its own.
      pos = next;
      continue;
    }
    ids.Clear();
    values.Clear();
    if (ReadBody(text.substr(start, close - start), *schema, resolve, ids, values)) {
      ++rows;
      if (!entry(ids, values)) break;
    }
    pos = close + kClose.size();
  }
  return rows;
}

bool EventXmlParser::toXML(const CEventRecordDesc* schema, const ARRAY<int>& ids, const ARRAY<std::string>& values,
                           std::string& out) {
  if (schema == nullptr) return false;
  out = "<Entry>";
  const int n = std::min(ids.Length(), values.Length());
  for (int i = 0; i < n; ++i) {
    if (ids[i] < 0) continue;
    const CEventFieldDesc* field = (*schema)[static_cast<std::uint32_t>(ids[i])];
    if (field == nullptr) continue;
    std::string name = field->GetName();
    name = name.empty() ? std::string(kIdPrefix) + std::to_string(ids[i]) + '"' : encodeEntities(name);
    out += '<';
    out += name;
    out += '>';
    out += encodeEntities(values[i]);
    out += ClosingTag(name);
  }
  out += "</Entry>";
  return true;
}

bool EventXmlParser::toEvent(std::string_view text, cEVENT* event) {
  if (event == nullptr) return false;
  ARRAY<int> ids;
  ARRAY<std::string> values;
  if (!fromXML(text, event->GetEventRecordDesc(), ids, values)) return false;
  for (int i = 0; i < ids.Length() && i < values.Length(); ++i) event->Set(ids[i], values[i].c_str());
  return true;
}

bool EventXmlParser::toAttachment(std::string_view text, CAttachment* attachment) {
  if (attachment == nullptr) return false;
  std::string first;
  if (!getNextFieldName(text, first)) return false;
  std::size_t pos = 0;
  Element element;
  while (walkElement(text, pos, element)) {
    const std::string value = decodeEntities(element.value);
    if (equalsNoCase(element.name, "Type"))
      attachment->SetDocType(CGDocList::StringToDocType(value.c_str()));
    else if (equalsNoCase(element.name, "Nickname"))
      attachment->SetNickname(value.c_str());
    else if (equalsNoCase(element.name, "Path"))
      attachment->SetPath(value.c_str());
  }
  if (!attachment->Path().empty() && attachment->Nickname().empty()) attachment->SetNickname(attachment->Path().c_str());
  return true;
}
