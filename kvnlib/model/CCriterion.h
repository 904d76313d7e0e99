#pragma once
// What the search looks for: an event whose field texts and dates are the
// search terms, a free search text, and how the match is made. The search
// works on words: every word of a search text must begin some word of the
// searched text, without regard to case.
#include <cstdint>
#include <string>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/cEVENT.h"

class EVENT_ARRAY;

class CCriterion : public cEVENT {
 public:
  // How the criterion's dates are tested.
  enum DATE_MODE : std::int32_t {
    DATES_MEET = 0,  // the event's span meets the criterion's range
    SAME_START = 1,
    SAME_END = 2,
  };
  // Which events are examined: 1 only the selected ones; 0 (and 2, which
  // the search dialog uses to add to the selection) every one.
  enum SCOPE : std::int32_t { SCOPE_ALL = 0, SCOPE_SELECTED = 1, SCOPE_ADD = 2 };
  // 0 lists the matching events, 1 the others; any other value none.
  enum MATCH : std::int32_t { MATCHING = 0, NOT_MATCHING = 1 };

  // An empty event on the schema.
  explicit CCriterion(CEventRecordDesc* schema);
  CCriterion(const CCriterion& other);
  CCriterion& operator=(const CCriterion& other);
  ~CCriterion() override = default;

  // Removes white space at both ends.
  static void trimBlanks(std::string& text);
  // No search text and no term in the event part.
  bool isEmpty() const;

  std::int32_t m_nDateMode = DATES_MEET;
  std::string m_strSearchText;  // searched in title, place, notes, source and category
  std::int32_t m_nScope = SCOPE_ALL;
  std::int32_t m_nMatchMode = MATCHING;
  std::int32_t m_nOptions = 1;  // carried for the search dialog

  // The five settings inside another object's record (no record of their
  // own): date mode, search text, scope, match mode, options. Writing
  // with no journal open writes nothing and succeeds.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
  using cEVENT::jread;
  using cEVENT::jwrite;
};

// Appends to found the positions of the events the criterion selects (by
// its match mode); found is not emptied first. Returns true.
bool scanEvents(const ARRAY<const cEVENT*>& events, const CCriterion& criterion, ARRAY<int>& found);
bool scanEvents(const EVENT_ARRAY& list, const CCriterion& criterion, ARRAY<int>& found);
// The positions, ascending, of the events that touch the range (ends
// included).
ARRAY<int> IntersectingEvents(const ARRAY<const cEVENT*>& events, const CFuzzyDateTime& from, const CFuzzyDateTime& to);

namespace kvn::search {

// Every word of search (at most the first 20) begins some word of text (at
// most its first 2000), without regard to case. Words are split at spaces,
// tabs and ASCII punctuation. A search without words finds everything; a
// text without words nothing else.
bool WordsMatch(const std::string& search, const std::string& text);

}  // namespace kvn::search
