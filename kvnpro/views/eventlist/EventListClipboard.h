#pragma once
// What the event list puts on the clipboard and takes from it, apart from
// the clipboard itself: the selected events as tab-separated text (CR LF
// between rows, as spreadsheets read it) and as the program's own event
// XML; pasted data read as rows of field ids and texts, and those rows laid
// over the selected rows of the grid.
#include <string>
#include <string_view>
#include <vector>

#include "kvnpro/editing/grid/MyCug.h"

class CEventRecordDesc;

namespace kvn::views {

// The clipboard format of the grid's own data (the event XML).
inline constexpr const char* kGridDataMimeType = "application/x-kavelin-grid-data";

struct CopiedEvents {
  std::string text;
  std::string xml;
  int events = 0;
};

struct PastedRows {
  std::vector<std::vector<int>> fields;
  std::vector<std::vector<std::string>> texts;
  long Count() const { return static_cast<long>(fields.size()); }
};

// The rows with selected cells, in selection order, each event with the
// fields of its selected columns.
CopiedEvents CopySelectedEvents(const kvn::editing::MyCug& grid);

// The grid's own data: false when it cannot be read or names fields the
// schema lacks (the plain text is tried then); true with the rows else.
bool ReadGridData(std::string_view xml, const CEventRecordDesc& schema, PastedRows& rows);

// Text with a tab or a line break (CR LF, or LF as Linux programs write):
// one row per line for the target fields, as many as the widest line has
// fields. False when the text has neither, or no target fields.
bool ReadPastedText(std::string_view text, const std::vector<int>& targetFields, PastedRows& rows);

// The fields a pasted text fills: the grid's columns from the current one
// to the last, without the shown flag and the attachments.
std::vector<int> PasteTargetFields(const kvn::editing::MyCug& grid);

// One text for every selected cell of the current row, from the current
// column to the right up to the first cell not selected.
PastedRows SingleValueRow(const kvn::editing::MyCug& grid, const std::string& text);

// The rows laid over the selected rows first..last: repeated as often as
// they fit wholly when that is more than once. No rows give no set.
kvn::editing::GridValueSet FillSelection(const PastedRows& rows, long first, long last);

}  // namespace kvn::views
