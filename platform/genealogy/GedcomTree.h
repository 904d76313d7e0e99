#pragma once
// The lines of a GEDCOM file as a tree: every line has a level, an
// optional cross-reference id ("@I1@"), a tag and a value, and owns the
// lines of higher level that follow it. The tree keeps the decoded text and
// points into it; one pass builds it, and every line knows where its
// subtree ends, so walking children never rescans.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kvn::gedcom {

struct GedcomLine {
  int level = 0;
  std::string_view xref;   // without the "@" signs; empty when none
  std::string_view tag;    // upper case
  std::string_view value;  // as written after the tag's delimiter
  std::uint32_t end = 0;   // one past the last line of its subtree
};

class GedcomTree {
 public:
  // The deepest level GEDCOM allows.
  static constexpr int kMaxLevel = 99;

  GedcomTree() = default;
  // The lines point into the tree's own text.
  GedcomTree(const GedcomTree&) = delete;
  GedcomTree& operator=(const GedcomTree&) = delete;

  // Takes UTF-8 text. False, with the reason, when it is not a GEDCOM file
  // (its first line is not the header "0 HEAD"). Lines that cannot be read
  // as level, tag and value are skipped and counted.
  bool Parse(std::string text, std::string& error);

  std::size_t size() const { return m_lines.size(); }
  const GedcomLine& operator[](std::size_t i) const { return m_lines[i]; }
  std::size_t SkippedLines() const { return m_skipped; }

  // The direct children of line i, in order.
  template <class F>
  void ForEachChild(std::size_t i, F&& visit) const {
    for (std::size_t c = i + 1; c < m_lines[i].end; c = m_lines[c].end) visit(c);
  }
  // The first direct child of line i with the tag; size() when none.
  std::size_t Child(std::size_t i, std::string_view tag) const;
  // The line's value with its continuation lines: CONT starts a new line
  // ("\r\n"), CONC continues the same one.
  std::string Text(std::size_t i) const;
  // The level-0 record with the cross-reference id; size() when none. A
  // pointer value ("@N1@") is looked up without its "@" signs.
  std::size_t Record(std::string_view xref) const;

 private:
  std::string m_text;
  std::vector<GedcomLine> m_lines;
  std::unordered_map<std::string_view, std::uint32_t> m_records;
  std::size_t m_skipped = 0;
};

// The cross-reference id a value points to ("@I1@" gives "I1"); empty when
// the value is not a pointer.
std::string_view PointerOf(std::string_view value);

}  // namespace kvn::gedcom
