/*
 * Cuts GEDCOM text into lines in one pass and links them into a tree without child lists: a stored
 * line carries the index one past its subtree, so a walk hops from sibling to sibling by that
 * index. Parse has to run first; Child, Text and Record then read the arrays it filled. Ids, tags
 * and values are views into the text the tree holds, so they are good only until the next Parse or
 * the tree's end. A lookup that finds nothing answers size().
 */
#include "platform/genealogy/GedcomTree.h"

#include <algorithm>

namespace kvn::gedcom {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One line read as level, id, tag and value; false when it is not one.
bool ReadGedcomLine(std::string_view line, char* writable, GedcomLine& out) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  int level = 0;
  std::size_t digits = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    level = level * 10 + (line[i] - '0');
    // A third digit fails the line, so the level stays at 99 or below and the int cannot overflow:
    // "123 TOO DEEP" fails at its 3.
    if (++digits > 2) return false;
    ++i;
  }
  if (digits == 0 || i >= line.size() || !IsBlank(line[i])) return false;
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::string_view xref;
  if (i < line.size() && line[i] == '@') {
    const std::size_t close = line.find('@', i + 1);
    if (close == std::string_view::npos || close == i + 1) return false;
    xref = line.substr(i + 1, close - i - 1);
    i = close + 1;
    if (i >= line.size() || !IsBlank(line[i])) return false;
    while (i < line.size() && IsBlank(line[i])) ++i;
  }
  const std::size_t tagStart = i;
  // line and writable cover the same bytes, so a capital written through the pointer also shows in
  // the tag view taken below.
  while (i < line.size() && !IsBlank(line[i])) {
    // Tags are written in capitals; a writer that used small letters is
    // read all the same.
    if (writable[i] >= 'a' && writable[i] <= 'z') writable[i] = static_cast<char>(writable[i] - 'a' + 'A');
    ++i;
  }
  if (i == tagStart || i - tagStart > 63) return false;
  out.level = level;
  out.xref = xref;
  out.tag = line.substr(tagStart, i - tagStart);
  // One delimiter is dropped, no more: "CONC  and more" keeps a leading blank, which Text needs
  // when it joins the pieces.
  out.value = i < line.size() ? line.substr(i + 1) : std::string_view();
  return true;
}

}  // namespace

bool GedcomTree::Parse(std::string text, std::string& error) {
  m_text = std::move(text);
  m_lines.clear();
  m_records.clear();
  m_skipped = 0;
  const std::string_view all(m_text);
  // One line a line end, and a record every few lines: room made once.
  const auto ends = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n'));
  m_lines.reserve(ends + 1);
  m_records.reserve(ends / 8 + 1);
  std::vector<std::uint32_t> open;  // the lines whose subtrees are not closed yet
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t stop = all.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) stop = all.size();
    const std::string_view line = all.substr(pos, stop - pos);
    char* writable = m_text.data() + pos;
    // For "\r\n" this steps past the "\r" alone; the "\n" then ends an empty line, which the blank
    // check below passes over without counting it.
    pos = stop + 1;
    std::size_t k = 0;
    while (k < line.size() && IsBlank(line[k])) ++k;
    if (k == line.size()) continue;
    GedcomLine read;
    if (!ReadGedcomLine(line, writable, read) || (m_lines.empty() && read.level != 0)) {
      ++m_skipped;
      continue;
    }
    if (m_lines.empty() && read.tag != "HEAD") break;
    // A level deeper than the line before it by more than one is taken as
    // its child all the same.
    const auto index = static_cast<std::uint32_t>(m_lines.size());
    // Closes the lines that cannot own this one. With levels 0, 1 and 3 open, a new level 1 closes
    // the 3 and the 1 and stays under the 0.
    while (!open.empty() && m_lines[open.back()].level >= read.level) {
      m_lines[open.back()].end = index;
      open.pop_back();
    }
    m_lines.push_back(read);
    open.push_back(index);
    // emplace keeps the first record when an id is used twice.
    if (read.level == 0 && !read.xref.empty()) m_records.emplace(read.xref, index);
  }
  const auto count = static_cast<std::uint32_t>(m_lines.size());
  for (std::uint32_t i : open) m_lines[i].end = count;
  if (m_lines.empty() || m_lines[0].tag != "HEAD") {
    m_lines.clear();
    m_records.clear();
    error = "it is not a GEDCOM file: it does not begin with the header \"0 HEAD\"";
    return false;
  }
  return true;
}

std::size_t GedcomTree::Child(std::size_t i, std::string_view tag) const {
  for (std::size_t c = i + 1; c < m_lines[i].end; c = m_lines[c].end)
    if (m_lines[c].tag == tag) return c;
  return size();
}

std::string GedcomTree::Text(std::size_t i) const {
  std::string out(m_lines[i].value);
  ForEachChild(i, [&](std::size_t c) {
    if (m_lines[c].tag == "CONT") {
      out += "\r\n";
      out += m_lines[c].value;
    } else if (m_lines[c].tag == "CONC") {
      out += m_lines[c].value;
    }
  });
  return out;
}

std::size_t GedcomTree::Record(std::string_view xref) const {
  const auto it = m_records.find(xref);
  return it == m_records.end() ? size() : it->second;
}

std::string_view PointerOf(std::string_view value) {
  while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  // Needs at least one character between the signs; "@#" opens a calendar escape such as
  // "@#DJULIAN@", not a pointer.
  if (value.size() < 3 || value.front() != '@' || value.back() != '@' || value[1] == '#') return {};
  const std::string_view inner = value.substr(1, value.size() - 2);
  return inner.find('@') == std::string_view::npos ? inner : std::string_view();
}

}  // namespace kvn::gedcom
