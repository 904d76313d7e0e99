#pragma once
// The widths of a chronology's columns: each column's share of the content
// width follows its width in the event grid, and a column too narrow for
// the longest word it shows (its caption's or a cell's) takes the room that
// word needs from the columns wider than their own longest word, so that
// words are broken in the middle only where the columns together cannot
// hold every longest word.
#include <string>
#include <vector>

#include "platform/win/LogFont.h"

namespace kvn::charts {

// shares: each column's share of the width (any scale, not negative; all 0
// for equal shares); header[i]: the caption of column i (in headerFont);
// cells: the texts of every row, row after row, one per column (in
// cellFont). available: the width the columns share (inches); margin: what
// a cell's wrap leaves unused of its width. Answers each column's width.
std::vector<double> ChronologyColumnWidths(const std::vector<double>& shares, const std::vector<std::string>& header,
                                           const std::vector<std::string>& cells, const LOGFONTA& headerFont,
                                           const LOGFONTA& cellFont, double available, double margin);

}  // namespace kvn::charts
