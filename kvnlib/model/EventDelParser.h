#pragma once
// Events as lines of delimited text: field texts in the order of a list of
// field ids, separated by a delimiter, with double quotes around texts that
// need them (a doubled double quote inside quotes stands for one).
//
// Reading detects which of the candidate delimiters a line uses: the first
// candidate, in the set's order, that occurs outside quotes anywhere in the
// line. A double quote opens or closes a quoted part only where it starts
// the line or a field, follows another double quote, or stands inside a
// quoted part (IsQuoteToggle); anywhere else it is an ordinary character,
// so that a field such as 12" ruler does not swallow the delimiters after
// it. While the delimiter is not known yet, a field may start after any
// candidate (IsQuoteToggleInSet): a comma-delimited line a,"x<tab>y" holds
// no tab outside quotes. Once it is known, splitting and the test for a
// record that continues on the next line follow the delimiter's own rule.
// A line may hold any number of fields.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kvnlib/foundation/ARRAY.h"

class EventDelParser {
 public:
  // The candidate delimiters (the first one is written) and whether quotes
  // are handled.
  EventDelParser(const char* delimiters, bool quotes);
  // A single delimiter character.
  EventDelParser(int delimiter, bool quotes);
  EventDelParser(const EventDelParser&) = default;
  EventDelParser& operator=(const EventDelParser&) = default;
  virtual ~EventDelParser() = default;

  // The number of fields of the line; -1 when no working copy can be made.
  int countTokens(const char* line) const;
  // Field text i for field id i, while the line has fields. With fewer ids
  // than fields the last id keeps the rest of the line, delimiters and all.
  // False (texts empty) when no text was taken or every text is empty.
  bool fromDel(const char* line, const ARRAY<int>& ids, ARRAY<std::string>& texts) const;
  // The same into a vector whose strings' storage is reused from call to
  // call (a reader of many lines keeps one).
  bool fromDel(const char* line, const ARRAY<int>& ids, std::vector<std::string>& texts) const;
  // Joins the texts of the ids with the first delimiter; the shown flag (8)
  // and the attachments (13) are left out. With quote handling a text is
  // quoted when it holds a double quote, a line break, a tab, a comma or
  // the delimiter, its double quotes doubled. True.
  bool toDel(const ARRAY<int>& ids, const ARRAY<std::string>& texts, std::string& line) const;

  // Reads one record: a line, joined with the lines that follow while a
  // quoted part is open at its end. The line end of the last line is not
  // kept; those inside quotes are. 1 when a record was read, 0 at the end
  // of the stream, -1 on a stream error.
  int readRecord(std::FILE* stream, std::string& record) const;
  // The same from any source of lines: each call gives the next line with
  // its line feed (the last one may lack it), the view good until the next
  // call; 1 for a line, 0 at the end, -1 on an error.
  using NextLine = std::function<int(std::string_view& line)>;
  int readRecord(const NextLine& next, std::string& record) const;

  // The character at pos is a double quote that opens or closes a quoted
  // part under the candidate delimiter.
  static bool IsQuoteToggle(std::string_view line, std::size_t pos, char delimiter, bool quoted);

  const std::string& delimiters() const { return m_delimiters; }
  bool quotes() const { return m_quotes; }

 protected:
  // Splits the line (trailing line ends and spaces removed first) into
  // fields; a maximum above 0 makes the field at the maximum keep the rest
  // of the line. Returns the number of fields.
  int chopUpLine(std::string& line, std::vector<std::string>& fields, int maximum) const;
  int chopUpLine(std::string_view line, std::vector<std::string>& fields, int maximum) const;
  // The fields of a line (line ends already removed) under its delimiter
  // (0: one field), into the first strings of fields, whose storage is
  // reused; returns how many. splitPlain is for a line without any double
  // quote and cuts at every delimiter; splitQuoted follows the quoting rule
  // and gives the same for such a line.
  static std::size_t splitPlain(std::string_view line, char delimiter, std::vector<std::string>& fields);
  std::size_t splitQuoted(std::string_view line, char delimiter, std::vector<std::string>& fields) const;
  // The delimiter the line uses, or 0 when no candidate occurs outside
  // quotes.
  char FuzzyDetectDelimiter(std::string_view line) const;
  // The character when it is a candidate delimiter, else 0.
  char isDelimeter(const char* c) const;
  // IsQuoteToggle for a line whose delimiter is not known yet: a quote
  // after any candidate delimiter may open a field.
  bool IsQuoteToggleInSet(std::string_view line, std::size_t pos, bool quoted) const;

 private:
  static void trimTrailingCharacters(std::string& text, const char* set);

  std::string m_delimiters;
  bool m_quotes;
};
