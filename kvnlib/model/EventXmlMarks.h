#pragma once
// Where the tags of one entry's body stand: every "<" and ">" from the
// body's start up to the first "<" that opens an entry's own tag
// ("</Entry>" or "<Entry>", without regard to ASCII case), found in one
// pass over the bytes. Reading the body's elements then steps from mark to
// mark instead of searching the text again for each tag.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

class EventXmlMarks {
 public:
  // What ended the scan.
  enum class End { Closing, Opening, Text };

  // Where the byte c first stands in text from `from` on, npos when
  // absent: string_view's find, sixteen bytes at a time inline, for the
  // short distances between tags.
  static std::size_t Find(std::string_view text, std::size_t from, char c);

  // At most this many marks are kept per scan, so that a hostile body of
  // nothing but tags cannot make them outgrow the text many times over.
  static constexpr std::size_t kMaxMarks = 4096;

  // Scans text from `from` on, replacing the marks of the last scan. `at`
  // is where the entry tag that ended the scan stands (the text's size
  // when the text ended first).
  End Scan(std::string_view text, std::size_t from, std::size_t& at);
  // False when the body held more marks than are kept: the scan still found
  // its end, but the marks are not all there.
  bool Complete() const { return m_complete; }

  // The positions of every "<" (entry tags excepted) and every ">" before
  // where the scan ended, in order.
  std::span<const std::size_t> Opens() const { return {m_opens.data(), m_openCount}; }
  std::span<const std::size_t> Closes() const { return {m_closes.data(), m_closeCount}; }
  // False only when no "&" stands before where the scan ended.
  bool MayHoldEntity() const { return m_ampersand; }

 private:
  // Whether the "<" at lt opens an entry tag (end then set).
  static bool IsEntryTag(std::string_view text, std::size_t lt, End& end);

  // Room for kMaxMarks of each kind, made on the first scan; the counts
  // together never pass kMaxMarks.
  std::vector<std::size_t> m_opens;
  std::vector<std::size_t> m_closes;
  std::size_t m_openCount = 0;
  std::size_t m_closeCount = 0;
  bool m_ampersand = false;
  bool m_complete = true;
};
