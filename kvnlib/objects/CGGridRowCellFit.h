#pragma once
// Cutting a table cell's text to fit its column: the text keeps as many
// characters as fit, followed by "...". The cut always falls between two
// characters of the UTF-8 text, and the longest prefix that fits is found
// by bisection, so a long note costs a few wraps, not one per character.
#include <functional>
#include <string>
#include <vector>

namespace kvn::objects {

// One wrap of a candidate text: the first and last character index
// (inclusive, counted in characters, not bytes) of each line, and whether
// the widest line is wider than the cell's text area.
struct CellWrap {
  struct Line {
    int first = 0;
    int last = 0;
  };
  std::vector<Line> lines;
  bool tooWide = false;
};

using CellWrapper = std::function<CellWrap(const std::string& text)>;

struct CellFit {
  std::string text;  // the text to show
  bool cut = false;  // it ends in "..." added here
  int wraps = 0;     // wraps asked of the wrapper, the first included
};

// Fits text into at most maxLines lines. With k = min(maxLines, lines of
// the whole text) - 1, the candidates keep the characters up to an index
// e of line k, from its last character down to one past its first; the
// longest candidate (with "...") that fits is taken, the shortest when
// none fits. Nothing is cut when the whole text fits, when it wraps into
// no line, or when line k holds a single character.
CellFit FitCellText(const std::string& text, int maxLines, const CellWrapper& wrap);

// The byte offset at which each character of text starts, followed by the
// text's length. Text that is not valid UTF-8 counts one character per
// byte, as the text layout reads such text (Windows-1252).
std::vector<std::size_t> CharacterOffsets(const std::string& text);

}  // namespace kvn::objects
