/*
 * Selects events by words and dates. scanEvents works on a copy of the criterion whose missing
 * start or end date is filled in from the other, splits the search text and the field terms into
 * words once, then tests each event against the free text, the field terms and the dates in turn.
 * The match mode finally decides whether matching or non-matching positions are appended to the
 * result. The word lists are views into strings, so those strings must stay alive and unchanged
 * during the scan.
 */
#include "kvnlib/model/CCriterion.h"

#include <string_view>
#include <vector>

#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/base/TextCompare.h"

namespace {

constexpr int kSearchWords = 20;
constexpr int kTextWords = 2000;
constexpr int kTextFields[] = {KvnTypes::EVENT_PROP_TITLE, KvnTypes::EVENT_PROP_PLACE, KvnTypes::EVENT_PROP_NOTES,
                               KvnTypes::EVENT_PROP_SOURCE, KvnTypes::EVENT_PROP_CATEGORY};

// Apostrophes and hyphens split words too, so O'Brien gives O and Brien. Bytes above 127 belong to
// words, which keeps multi-byte UTF-8 letters whole.
bool IsDelimiter(unsigned char c) {
  return c == ' ' || c == '\t' || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
         (c >= 123 && c <= 126);
}

// At most limit words of the text; the views point into it.
std::vector<std::string_view> Words(std::string_view text, int limit) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size() && static_cast<int>(words.size()) < limit) {
    while (i < text.size() && IsDelimiter(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsDelimiter(static_cast<unsigned char>(text[i]))) ++i;
    // Delimiters at the end of the text leave nothing after them, and this test keeps that empty
    // word out.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool BeginsWith(std::string_view word, std::string_view prefix) {
  return word.size() >= prefix.size() && kvn::styles::CompareNoCase(word.substr(0, prefix.size()), prefix) == 0;
}

// Order does not matter, only beginnings do: the search "yo new" matches "New York", while "ork"
// does not. One text word may satisfy several search words.
bool WordsMatch(const std::vector<std::string_view>& searchWords, const std::string& text) {
  if (searchWords.empty()) return true;
  const std::vector<std::string_view> words = Words(text, kTextWords);
  if (words.empty()) return false;
  for (std::string_view w : searchWords) {
    bool found = false;
    for (std::string_view t : words)
      if (BeginsWith(t, w)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

bool NoDates(const CFuzzyDateTime& v) { return !v.HasDate(); }

// The event's span meets the criterion's range (touching counts).
bool DatesMeet(const cEVENT& c, const cEVENT& event) {
  // A criterion without a start excludes nothing, but once it has one, an event without a start
  // cannot match.
  if (c.user_start_date().IsWhollyEmpty()) return true;
  if (event.user_start_date().IsWhollyEmpty()) return false;
  const CFuzzyDateTime& es = event.user_start_date();
  // A missing end is replaced by the start, so the event becomes a span of its start alone. An
  // event from 3 to 5 May then meets a range from 5 to 8 May, since only a strict gap on either
  // side rejects it.
  const CFuzzyDateTime& ee = NoDates(event.user_end_date()) ? es : event.user_end_date();
  const CFuzzyDateTime& cs = c.user_start_date();
  const CFuzzyDateTime& ce = NoDates(c.user_end_date()) ? cs : c.user_end_date();
  if (ee.GetInterpretedHigh() < cs.GetInterpretedLow()) return false;
  if (es.GetInterpretedLow() > ce.GetInterpretedHigh()) return false;
  return true;
}

bool SameStart(const cEVENT& c, const cEVENT& event) {
  const CFuzzyDateTime& a = c.user_start_date();
  const CFuzzyDateTime& b = event.user_start_date();
  // Without a time in the criterion only the date parts are compared, so 3 May also finds an event
  // on 3 May at 14:00.
  if (!a.HasTime()) return static_cast<const CFuzzyDate&>(a) == static_cast<const CFuzzyDate&>(b);
  return a == b;
}

bool SameEnd(const cEVENT& c, const cEVENT& event) {
  const CFuzzyDateTime& a = c.user_end_date();
  const CFuzzyDateTime& b = event.user_end_date();
  if (!a.HasTime()) return static_cast<const CFuzzyDate&>(a) == static_cast<const CFuzzyDate&>(b);
  // Reached only when the criterion's end has a time: an event whose end has no date is then
  // compared by time alone.
  if (b.GetLow().IsEmpty()) return a.GetLowTime() == b.GetLowTime();
  return a == b;
}

// The criterion's own dates completed from one another.
void CompleteDates(CCriterion& c, const CCriterion& criterion) {
  const CFuzzyDateTime& start = criterion.user_start_date();
  const CFuzzyDateTime& end = criterion.user_end_date();
  // A single date becomes both ends of the range, so a start of 3 May alone searches 3 May to 3
  // May. Values are read from criterion and set on c, so setting one date cannot disturb the
  // source of the other.
  if (!start.HasDate() && end.HasDate()) {
    c.set_end_date(end, true);
    c.set_start_date(end, true);
  } else if (start.HasDate()) {
    c.set_start_date(start, true);
    if (!end.HasDate()) c.set_end_date(start, true);
  }
}

}  // namespace

namespace kvn::search {

bool WordsMatch(const std::string& search, const std::string& text) {
  // The leading :: is needed because the plain name would find this function itself, which does
  // not take a word list.
  return ::WordsMatch(Words(search, kSearchWords), text);
}

}  // namespace kvn::search

CCriterion::CCriterion(CEventRecordDesc* schema) : cEVENT(schema) {}

CCriterion::CCriterion(const CCriterion& other) : cEVENT(other) {
  m_nDateMode = other.m_nDateMode;
  m_strSearchText = other.m_strSearchText;
  m_nScope = other.m_nScope;
  m_nMatchMode = other.m_nMatchMode;
  m_nOptions = other.m_nOptions;
}

CCriterion& CCriterion::operator=(const CCriterion& other) {
  if (&other == this) return *this;
  cEVENT::operator=(other);
  m_nDateMode = other.m_nDateMode;
  m_strSearchText = other.m_strSearchText;
  m_nScope = other.m_nScope;
  m_nMatchMode = other.m_nMatchMode;
  m_nOptions = other.m_nOptions;
  return *this;
}

void CCriterion::trimBlanks(std::string& text) {
  const char* blanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  // For "  ab " the first kept index is 2 and the last 3, giving a length of 3 - 2 + 1 = 2.
  text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool CCriterion::isEmpty() const { return m_strSearchText.empty() && cEVENT::IsEmpty(); }

bool CCriterion::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  if (!IsJournalOpen()) return true;
  // The fields go straight into the owner's open record, so their order must match jread.
  if (!writeI32(m_nDateMode) || !writeString(m_strSearchText)) return false;
  return writeI32(m_nScope) && writeI32(m_nMatchMode) && writeI32(m_nOptions);
}

bool CCriterion::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  std::int32_t mode = 0, scope = 0, match = 0, options = 0;
  std::string text;
  if (!readI32(mode) || !readCString(text) || !readI32(scope) || !readI32(match) || !readI32(options)) return false;
  // Assigned only after all five reads succeed, so a failed read leaves the settings as they were.
  m_nDateMode = mode;
  m_strSearchText = std::move(text);
  m_nScope = scope;
  m_nMatchMode = match;
  m_nOptions = options;
  return true;
}

bool scanEvents(const ARRAY<const cEVENT*>& events, const CCriterion& criterion, ARRAY<int>& found) {
  CCriterion c(criterion);
  CompleteDates(c, criterion);
  const std::vector<std::string_view> searchWords = Words(c.m_strSearchText, kSearchWords);
  // Owns the field texts that termWords points into, so it must not be changed after the split.
  std::string terms[std::size(kTextFields)];
  for (std::size_t f = 0; f < std::size(kTextFields); ++f) terms[f] = c.Get(kTextFields[f], 0);
  std::vector<std::string_view> termWords[std::size(kTextFields)];
  for (std::size_t f = 0; f < std::size(kTextFields); ++f) termWords[f] = Words(terms[f], kSearchWords);
  const bool hasDates = !c.user_start_date().GetLow().IsEmpty() || !c.user_end_date().GetLow().IsEmpty();

  for (int p = 0; p < events.Length(); ++p) {
    const cEVENT* event = events[p];
    if (event == nullptr) continue;
    // Skipped events are never reported, not even when the non-matching ones are wanted.
    if (c.m_nScope == CCriterion::SCOPE_SELECTED && !event->IsSelected()) continue;
    bool match = true;
    if (!c.m_strSearchText.empty()) {
      match = false;
      // All search words must occur in the same field: "paris 1900" fails if the title has only
      // Paris and the notes only 1900.
      for (int id : kTextFields)
        if (WordsMatch(searchWords, event->Get(id, 0))) {
          match = true;
          break;
        }
    }
    // Unlike the free text, each non-empty term is tested against its own field, and all of them
    // must match.
    for (std::size_t f = 0; match && f < std::size(kTextFields); ++f)
      if (!terms[f].empty()) match = WordsMatch(termWords[f], event->Get(kTextFields[f], 0));
    if (match && hasDates) {
      switch (c.m_nDateMode) {
        case CCriterion::DATES_MEET:
          match = DatesMeet(c, *event);
          break;
        case CCriterion::SAME_START:
          match = SameStart(c, *event);
          break;
        case CCriterion::SAME_END:
          match = SameEnd(c, *event);
          break;
        default:
          break;
      }
    }
    if ((c.m_nMatchMode == CCriterion::MATCHING && match) || (c.m_nMatchMode == CCriterion::NOT_MATCHING && !match))
      found.Insert(p, -1);
  }
  return true;
}

bool scanEvents(const EVENT_ARRAY& list, const CCriterion& criterion, ARRAY<int>& found) {
  ARRAY<const cEVENT*> events;
  list.AsConstPointers(events);
  return scanEvents(events, criterion, found);
}

ARRAY<int> IntersectingEvents(const ARRAY<const cEVENT*>& events, const CFuzzyDateTime& from,
                              const CFuzzyDateTime& to) {
  ARRAY<int> found(nullptr, 0, 0, true);
  // Null entries are passed over but still count, so the positions remain valid indexes into
  // events.
  for (int p = 0; p < events.Length(); ++p)
    if (events[p] && events[p]->Intersects(from, to, true)) found.Insert(p, -1);
  return found;
}
