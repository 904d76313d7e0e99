#include "kvnlib/model/EventXmlParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kvnlib/model/CAttachment.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/EventXmlMarks.h"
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

// False for the bytes that are surely not white space (printable ASCII),
// without a call.
bool MaySpace(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= ' ' || u >= 0x7F;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string ClosingTag(std::string_view name) {
  std::string tag;
  tag.reserve(name.size() + 3);
  tag += "</";
  tag += name;
  tag += '>';
  return tag;
}

// Where "</name>" first stands from a position on (the name without regard
// to ASCII case), without building the tag; npos when absent.
std::size_t FindClosingTag(std::string_view text, std::string_view name, std::size_t from) {
  const std::size_t length = name.size() + 3;
  for (std::size_t i = text.find('<', from); i != std::string_view::npos && length <= text.size() - i;
       i = text.find('<', i + 1)) {
    if (text[i + 1] == '/' && text[i + length - 1] == '>' &&
        EventXmlParser::equalsNoCase(text.substr(i + 2, name.size()), name))
      return i;
  }
  return std::string_view::npos;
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

// The trimmed, decoded text of a raw name or value into out, whose storage
// is reused. The entities decode to no white space and hold none, so
// trimming before decoding gives what trimming afterwards would.
void AssignDecodedTrim(std::string& out, std::string_view raw) {
  const std::string_view text = Trim(raw);
  if (text.find('&') == std::string_view::npos)
    out.assign(text);
  else
    EventXmlParser::decodeEntitiesInto(text, out);
}

// The ids that the element names of one reading resolved to, by their bytes
// as written. Entries name their fields alike and mostly in the same order,
// so the name after the last one found is tried first.
class XmlNameCache {
 public:
  // The id cached for the raw name; false when the name is not cached.
  bool Find(std::string_view raw, int& id) {
    if (m_next < m_names.size() && m_names[m_next].first == raw) {
      id = m_names[m_next++].second;
      return true;
    }
    const auto it = m_index.find(raw);
    if (it == m_index.end()) return false;
    id = m_names[it->second].second;
    m_next = it->second + 1;
    return true;
  }
  void Add(std::string_view raw, int id) {
    const auto [it, added] = m_index.emplace(raw, m_names.size());
    if (!added) return;
    m_names.emplace_back(raw, id);
    m_next = m_names.size();
  }

 private:
  std::vector<std::pair<std::string_view, int>> m_names;
  std::unordered_map<std::string_view, std::size_t> m_index;
  std::size_t m_next = 0;
};

// One element of an entry: its name resolved (through the cache when given,
// name serving as storage) and, unless the name is skipped, its value
// appended to ids and values at count. Without entities the texts are only
// trimmed.
void TakeElement(std::string_view rawName, std::string_view rawValue, bool mayHoldEntity, CEventRecordDesc& schema,
                 EventXmlParser::Resolve& resolve, XmlNameCache* cache, std::string& name, std::vector<int>& ids,
                 std::vector<std::string>& values, std::size_t& count) {
  int id = -1;
  if (cache == nullptr || !cache->Find(rawName, id)) {
    AssignDecodedTrim(name, rawName);
    id = name.find('\0') != std::string::npos ? EventXmlParser::kNulNamedElement : ResolveName(name, schema, resolve);
    // A name that was skipped may still become a field later (it could
    // not be added this time): only resolved names are kept.
    if (cache != nullptr && id != -1) cache->Add(rawName, id);
  }
  if (id == -1) return;
  if (count == values.size()) values.emplace_back();
  if (count == ids.size()) ids.push_back(id);
  ids[count] = id;
  if (mayHoldEntity)
    AssignDecodedTrim(values[count], rawValue);
  else if (!rawValue.empty() && (MaySpace(rawValue.front()) || MaySpace(rawValue.back())))
    values[count].assign(Trim(rawValue));
  else
    values[count].assign(rawValue);
  ++count;
}

// The field elements of an entry's body, appended to ids and values from
// count on (strings of values past count are reused); false when the body
// holds no element. The cache, when given, must serve only this reading
// of one text, whose views it keeps.
bool ReadBodyInto(std::string_view body, CEventRecordDesc& schema, EventXmlParser::Resolve& resolve,
                  XmlNameCache* cache, std::vector<int>& ids, std::vector<std::string>& values, std::size_t& count) {
  if (body.find('<') == std::string_view::npos || body.find('>', body.find('<') + 1) == std::string_view::npos)
    return false;
  std::size_t pos = 0;
  EventXmlParser::Element element;
  std::string name;
  while (EventXmlParser::walkElement(body, pos, element))
    TakeElement(element.name, element.value, true, schema, resolve, cache, name, ids, values, count);
  return true;
}

// Whether the name.size() bytes at at spell the name, without regard to
// ASCII case (equalsNoCase without building a view).
bool SameNameNoCase(const char* at, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (at[i] != name[i] && LowerAscii(at[i]) != LowerAscii(name[i])) return false;
  return true;
}

// The same for the body text[start, end) whose marks a scan from start
// found complete: the walk steps from mark to mark where walkElement
// searches the text, and finds the same elements.
bool ReadMarkedBodyInto(std::string_view text, std::size_t start, std::size_t end, const EventXmlMarks& marks,
                        CEventRecordDesc& schema, EventXmlParser::Resolve& resolve, XmlNameCache* cache,
                        std::string& name, std::vector<int>& ids, std::vector<std::string>& values,
                        std::size_t& count) {
  const std::span<const std::size_t> opens = marks.Opens();
  const std::span<const std::size_t> closes = marks.Closes();
  if (opens.empty() || closes.empty() || closes.back() < opens.front()) return false;
  std::size_t p = start;
  std::size_t li = 0;  // the first "<" not behind p
  std::size_t gi = 0;  // the first ">" after the "<" at li
  for (;;) {
    while (li < opens.size() && opens[li] < p) ++li;
    if (li == opens.size()) break;
    const std::size_t lt = opens[li];
    while (gi < closes.size() && closes[gi] <= lt) ++gi;
    if (gi == closes.size()) break;
    const std::size_t gt = closes[gi];
    // Views made straight from marks that lie inside the text.
    const std::string_view tag(text.data() + lt + 1, gt - lt - 1);
    if (tag.empty() || tag[0] == '/' || tag[0] == '!' || tag[0] == '?') {
      p = gt + 1;
      continue;
    }
    if (tag.size() > kMaxNameLength) break;
    // The element ends at the first "</tag>" after its opening tag.
    const std::size_t length = tag.size() + 3;
    std::size_t k = li + 1;
    while (k < opens.size() && opens[k] <= gt) ++k;
    std::size_t close = std::string_view::npos;
    for (; k < opens.size() && length <= end - opens[k]; ++k) {
      const std::size_t i = opens[k];
      if (text[i + 1] == '/' && text[i + length - 1] == '>' && SameNameNoCase(text.data() + i + 2, tag)) {
        close = i;
        break;
      }
    }
    if (close == std::string_view::npos) break;
    TakeElement(tag, std::string_view(text.data() + gt + 1, close - gt - 1), marks.MayHoldEntity(), schema, resolve,
                cache, name, ids, values, count);
    p = close + length;
    li = k + 1;
  }
  return true;
}

// The same into the lists.
bool ReadBody(std::string_view body, CEventRecordDesc& schema, EventXmlParser::Resolve& resolve, ARRAY<int>& ids,
              ARRAY<std::string>& values) {
  std::vector<int> idRow;
  std::vector<std::string> valueRow;
  std::size_t count = 0;
  if (!ReadBodyInto(body, schema, resolve, nullptr, idRow, valueRow, count)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    ids.Insert(idRow[i], -1);
    values.Insert(valueRow[i], -1);
  }
  return true;
}

// Where "<!--" first stands from a position on, npos when absent: found by
// its "!", which is rare in entries, rather than by its "<", which opens
// every tag.
std::size_t FindCommentOpening(std::string_view text, std::size_t from) {
  for (std::size_t bang = text.find('!', from + 1); bang != std::string_view::npos; bang = text.find('!', bang + 1)) {
    if (text[bang - 1] == '<' && text.compare(bang + 1, 2, "--") == 0) return bang - 1;
  }
  return std::string_view::npos;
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
  // Names are mostly written as they are looked for: a character is folded
  // only where the two differ.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::size_t EventXmlParser::findNoCase(std::string_view text, std::string_view what, std::size_t from) {
  if (what.empty()) return from <= text.size() ? from : std::string_view::npos;
  if (from >= text.size() || what.size() > text.size() - from) return std::string_view::npos;
  const char first = LowerAscii(what[0]);
  const std::size_t last = text.size() - what.size();
  if (first == UpperAscii(first)) {
    // A first character without case (a tag's "<"): jump from one to the next.
    for (std::size_t i = EventXmlMarks::Find(text, from, first); i != std::string_view::npos && i <= last;
         i = EventXmlMarks::Find(text, i + 1, first))
      if (equalsNoCase(text.substr(i + 1, what.size() - 1), what.substr(1))) return i;
    return std::string_view::npos;
  }
  for (std::size_t i = from; i <= last; ++i) {
    if (LowerAscii(text[i]) != first) continue;
    if (equalsNoCase(text.substr(i + 1, what.size() - 1), what.substr(1))) return i;
  }
  return std::string_view::npos;
}

void EventXmlParser::stripComments(std::string& text) { text.resize(stripComments(text.data(), text.size())); }

std::size_t EventXmlParser::stripComments(char* text, std::size_t size) {
  const std::string_view view(text, size);
  std::size_t out = 0;   // the end of what stays, moved left
  std::size_t kept = 0;  // the start of the piece not placed yet
  for (;;) {
    const std::size_t start = FindCommentOpening(view, kept);
    if (start == std::string_view::npos) break;
    const std::size_t end = view.find("-->", start + 1);
    // Without an end no later comment can have one either.
    if (end == std::string_view::npos) break;
    if (out != kept) std::memmove(text + out, text + kept, start - kept);
    out += start - kept;
    kept = end + 3;
  }
  if (out != kept) std::memmove(text + out, text + kept, size - kept);
  return out + (size - kept);
}

void EventXmlParser::stripWhitespace(std::string& text) { text.resize(stripWhitespace(text.data(), text.size())); }

std::size_t EventXmlParser::stripWhitespace(char* data, std::size_t size) {
  std::size_t begin = 0, end = size;
  while (begin < end && IsSpace(data[begin])) ++begin;
  while (end > begin && IsSpace(data[end - 1])) --end;
  // Only a run right after a ">" can go: the text is searched from one
  // ">" to the next and compacted in place, what stays moving left in
  // pieces.
  const std::string_view view(data, end);
  std::size_t out = 0;
  std::size_t kept = begin;  // the start of the piece not copied yet
  for (std::size_t gt = EventXmlMarks::Find(view, begin, '>'); gt != std::string_view::npos;) {
    std::size_t runEnd = gt + 1;
    while (runEnd < end && IsSpace(data[runEnd])) ++runEnd;
    if (runEnd > gt + 1 && runEnd < end && data[runEnd] == '<') {
      if (out != kept) std::memmove(data + out, data + kept, gt + 1 - kept);
      out += gt + 1 - kept;
      kept = runEnd;
    }
    gt = EventXmlMarks::Find(view, std::max(runEnd, gt + 1), '>');
  }
  if (out != kept) std::memmove(data + out, data + kept, end - kept);
  out += end - kept;
  return out;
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
  std::string out;
  decodeEntitiesInto(text, out);
  return out;
}

void EventXmlParser::decodeEntitiesInto(std::string_view text, std::string& out) {
  static constexpr struct {
    std::string_view entity;
    char c;
  } kEntities[] = {{"&quot;", '"'}, {"&apos;", '\''}, {"&gt;", '>'}, {"&lt;", '<'}, {"&amp;", '&'}};
  out.clear();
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
    const std::size_t close = FindClosingTag(text, name, gt + 1);
    if (close == std::string_view::npos) return false;
    element.name = name;
    element.value = text.substr(gt + 1, close - gt - 1);
    pos = close + name.size() + 3;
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
  ARRAY<int> ids;
  ARRAY<std::string> values;
  return forEachRow(text, schema, [&](const int* rowIds, std::vector<std::string>& rowValues, int count) {
    ids.Clear();
    values.Clear();
    for (int i = 0; i < count; ++i) {
      ids.Insert(rowIds[i], -1);
      values.Insert(rowValues[i], -1);
    }
    return entry(ids, values);
  });
}

namespace {

using XmlRowFunction = std::function<bool(const int*, std::vector<std::string>&, int)>;

// Every entry of the text, its body read from the marks of one scan when
// marked, else by the element walk alone.
int ForEachXmlRow(std::string_view text, CEventRecordDesc& schema, const XmlRowFunction& entry, bool marked) {
  // As files write them; found without regard to case.
  static constexpr std::string_view kOpen = "<Entry>";
  static constexpr std::string_view kClose = "</Entry>";
  ForwardFinder opens(text, kOpen);
  ForwardFinder closes(text, kClose);
  EventXmlParser::Resolve resolve;
  XmlNameCache names;
  EventXmlMarks marks;
  std::size_t pos = 0;
  int rows = 0;
  std::vector<int> ids;
  std::vector<std::string> values;
  std::string name;
  for (;;) {
    std::size_t open = opens.From(pos);
    if (open == std::string_view::npos) break;
    std::size_t start = open + kOpen.size();
    // One walk over the tags finds the entry's end or a new entry before it.
    std::size_t close = std::string_view::npos, next = std::string_view::npos;
    if (marked) {
      std::size_t at = 0;
      const EventXmlMarks::End end = marks.Scan(text, start, at);
      if (end == EventXmlMarks::End::Closing) close = at;
      if (end == EventXmlMarks::End::Opening) next = at;
    } else {
      for (std::size_t lt = text.find('<', start); lt != std::string_view::npos; lt = text.find('<', lt + 1)) {
        // Most tags are told apart by the letter after the "<" or "</".
        const char second = lt + 1 < text.size() ? LowerAscii(text[lt + 1]) : '\0';
        const char third = lt + 2 < text.size() ? LowerAscii(text[lt + 2]) : '\0';
        if (second != 'e' && !(second == '/' && third == 'e')) continue;
        if (EventXmlParser::equalsNoCase(text.substr(lt, kClose.size()), kClose)) {
          close = lt;
          break;
        }
        if (EventXmlParser::equalsNoCase(text.substr(lt, kOpen.size()), kOpen)) {
          next = lt;
          break;
        }
      }
    }
    if (close == std::string_view::npos) {
      // This entry has no closing tag of its own; without any closing tag
      // further on, no later entry has one either.
      if (next == std::string_view::npos || closes.From(next) == std::string_view::npos) break;
      pos = next;
      continue;
    }
    std::size_t count = 0;
    const bool read =
        marked && marks.Complete()
            ? ReadMarkedBodyInto(text, start, close, marks, schema, resolve, &names, name, ids, values, count)
            : ReadBodyInto(text.substr(start, close - start), schema, resolve, &names, ids, values, count);
    if (read) {
      ++rows;
      if (!entry(ids.data(), values, static_cast<int>(count))) break;
    }
    pos = close + kClose.size();
  }
  return rows;
}

}  // namespace

int EventXmlParser::forEachRow(std::string_view text, CEventRecordDesc* schema, const XmlRowFunction& entry) {
  return schema == nullptr ? 0 : ForEachXmlRow(text, *schema, entry, true);
}

int EventXmlParser::forEachRowPlain(std::string_view text, CEventRecordDesc* schema, const XmlRowFunction& entry) {
  return schema == nullptr ? 0 : ForEachXmlRow(text, *schema, entry, false);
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
