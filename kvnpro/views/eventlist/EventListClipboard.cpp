/*
 * Turns the grid's selection into clipboard text and XML, and turns pasted data into values ready
 * to be written to grid rows. Pasted data is held as PastedRows, whose two vectors run in
 * parallel: fields[i] and texts[i] describe the same row. ReadGridData fills it from event XML,
 * ReadPastedText from delimited lines over the fields that PasteTargetFields gives, and
 * SingleValueRow from one text. FillSelection then gives those rows their grid row numbers. The
 * grid itself is only read here; results go back to the caller.
 */
#include "kvnpro/views/eventlist/EventListClipboard.h"

#include <algorithm>

#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/EventDelParser.h"
#include "kvnlib/model/EventXmlParser.h"
#include "kvnlib/model/cEVENT.h"

namespace kvn::views {

using kvn::editing::GridValueSet;
using kvn::editing::MyCug;

CopiedEvents CopySelectedEvents(const MyCug& grid) {
  CopiedEvents out;
  const int cols = grid.GetNumberCols();
  std::string line;
  for (long row : grid.Selection().Rows()) {
    const cEVENT* event = grid.GetRowEvent(row);
    if (!event) continue;
    ARRAY<int> ids;
    for (int col : grid.Selection().ColumnsInRow(row, cols)) {
      const int field = grid.GetPropertyFromColNum(col);
      if (field >= 0) ids.Insert(field);
    }
    // A row whose selected columns map to no field is dropped whole, so the text, the XML and the
    // count describe the same events.
    if (ids.Length() == 0) continue;
    line.clear();
    event->GetXml(ids, line);
    out.xml += line;
    line.clear();
    event->GetDelStr('\t', ids, line);
    out.text += line;
    out.text += "\r\n";
    ++out.events;
  }
  return out;
}

bool ReadGridData(std::string_view xml, const CEventRecordDesc& schema, PastedRows& rows) {
  rows = {};
  // Read against a copy: names the document lacks are added to the copy
  // only, and tell that the data does not fit this document.
  CEventRecordDesc copy(schema);
  ARRAY<ARRAY<int>> idRows;
  ARRAY<ARRAY<std::string>> valueRows;
  if (!EventXmlParser::fromXML(xml, &copy, idRows, valueRows)) return false;
  if (idRows.Length() > 0 && !schema.HasAll(copy)) return false;
  for (int r = 0; r < idRows.Length() && r < valueRows.Length(); ++r) {
    std::vector<int> fields;
    std::vector<std::string> texts;
    for (int i = 0; i < idRows[r].Length(); ++i) {
      fields.push_back(idRows[r][i]);
      // Missing texts become empty strings, so each field id has a text at its own index.
      texts.push_back(i < valueRows[r].Length() ? valueRows[r][i] : std::string());
    }
    rows.fields.push_back(std::move(fields));
    rows.texts.push_back(std::move(texts));
  }
  return true;
}

bool ReadPastedText(std::string_view text, const std::vector<int>& targetFields, PastedRows& rows) {
  rows = {};
  if (text.find('\t') == std::string_view::npos && text.find('\n') == std::string_view::npos) return false;
  if (targetFields.empty()) return false;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t stop = end;
    // Drops the CR of a CR LF pair: "a\tb\r\nc" gives the lines "a\tb" and "c".
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.emplace_back(text.substr(start, stop - start));
    start = end + 1;
  }
  // A final line break ends the last row; it starts none.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Text made only of line breaks ends here; an empty line between others is still a row.
  if (lines.empty()) return false;
  const EventDelParser parser("\t,", true);
  int widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, parser.countTokens(l.c_str()));
  if (widest <= 0) return false;
  // A widest line of 5 values over 3 target fields keeps 3; one of 2 values keeps 2 and leaves the
  // third field alone.
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(widest), targetFields.size());
  ARRAY<int> ids;
  for (std::size_t i = 0; i < count; ++i) ids.Insert(targetFields[i]);
  const std::vector<int> fields(targetFields.begin(), targetFields.begin() + static_cast<long>(count));
  std::vector<std::string> texts;
  for (const std::string& l : lines) {
    texts.clear();
    parser.fromDel(l.c_str(), ids, texts);
    // Brings each row to the same length as its fields, with empty texts for a shorter line.
    texts.resize(count);
    rows.fields.push_back(fields);
    rows.texts.push_back(texts);
  }
  return true;
}

std::vector<int> PasteTargetFields(const MyCug& grid) {
  std::vector<int> fields;
  for (int col = std::max(0, grid.GetCurrentCol()); col < grid.GetNumberCols(); ++col) {
    const int field = grid.GetPropertyFromColNum(col);
    // A skipped column uses up no pasted value: the next value goes to the next usable column.
    if (field < 0 || field == kvn::editing::kFieldShown || field == kvn::editing::kFieldAttachments) continue;
    fields.push_back(field);
  }
  return fields;
}

PastedRows SingleValueRow(const MyCug& grid, const std::string& text) {
  PastedRows rows;
  const long row = grid.GetCurrentRow();
  std::vector<int> fields;
  for (int col = std::max(0, grid.GetCurrentCol()); col < grid.GetNumberCols(); ++col) {
    // The current column counts even when unselected. With column 2 current and 2, 3 and 5
    // selected, the run covers 2 and 3.
    if (col != grid.GetCurrentCol() && !grid.IsSelected(col, row)) break;
    const int field = grid.GetPropertyFromColNum(col);
    if (field < 0 || field == kvn::editing::kFieldShown || field == kvn::editing::kFieldAttachments) continue;
    fields.push_back(field);
  }
  if (fields.empty()) return rows;
  // Must come before the move below, which empties fields and would lose the count.
  rows.texts.emplace_back(fields.size(), text);
  rows.fields.push_back(std::move(fields));
  return rows;
}

GridValueSet FillSelection(const PastedRows& rows, long first, long last) {
  GridValueSet set;
  const long count = rows.Count();
  if (count == 0) return set;
  // Two pasted rows over selected rows 4 to 8 give 5 / 2 = 2 copies, filling 4 to 7 and leaving 8.
  // Six rows over the same selection give one copy, which runs past the last selected row to 9.
  const long copies = std::max(1L, (last - first + 1) / count);
  long row = first;
  for (long copy = 0; copy < copies; ++copy) {
    for (long i = 0; i < count; ++i)
      set.Add(row++, rows.fields[static_cast<std::size_t>(i)], rows.texts[static_cast<std::size_t>(i)]);
  }
  return set;
}

}  // namespace kvn::views
