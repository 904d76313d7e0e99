#pragma once
// One event as a line of delimited text and back, through the text forms
// of EventStringProxy.
#include <string>

#include "kvnlib/foundation/ARRAY.h"
#include "kvnlib/model/EventStringProxy.h"

class EventDelimitedStringProxy : public EventStringProxy {
 public:
  enum ERROR_CODE : int {
    SUCCESS = 0,
    SPLIT_FAILED = 1,  // the line could not be split into fields
    BAD_DATE = 2,      // a start or end date (or time) did not take its text
  };

  using EventStringProxy::EventStringProxy;

  // Splits the line with the delimiter set (quote handling on) and sets
  // text i on field id i. Every text is set; failures of fields other than
  // the dates are ignored.
  ERROR_CODE fromDelimitedString(const char* line, const ARRAY<int>& ids, const char* delimiters);
  // The texts of the ids (present as a date) joined with the delimiter,
  // quote handling on.
  std::string toDelimitedString(const ARRAY<int>& ids, int delimiter) const;

  // The ids whose text a failed setter makes a bad date: the start and end
  // dates, times and date-times.
  static bool IsDateProperty(int id);
};
