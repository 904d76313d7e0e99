#pragma once
// Everything the wizard needs to produce its result: the source and how to
// read it, the assignment of source columns to event fields, and the
// category text. Its readers give rows of text cells (for timeline and
// project sources the first row holds the column titles, "id:name"); the
// result is the XML event file the main program imports: line 1 the
// escaped source path, then one "<Entry>" element per row with one child
// element per assigned field, in the byte order of the fields' names.
//
// The result file is created new (O_EXCL, mode 0600) at the path the main
// program names, and removed again when it cannot be written whole, so a
// result file that exists is complete. A source that cannot be read makes
// the writing fail with the reason. The map file (the assignment) is
// replaced only once the new one is written.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Gathermere/core/SourceKinds.h"

namespace gathermere {

// A failure's reason; ok when there is none.
struct JobOutcome {
  bool ok = true;
  std::string message;

  static JobOutcome Failed(std::string message) { return JobOutcome{false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

class CImportJob {
 public:
  using Row = std::vector<std::string>;
  // Takes each row read; false stops the reading.
  using RowSink = std::function<bool(Row& row)>;
  // Field name -> the source columns that fill it, in order.
  using FieldMap = std::map<std::string, std::vector<int>>;

  // The column that stands for the category text.
  static constexpr int kCategoryColumn = -1;
  static constexpr long kAllRows = -1;
  static constexpr long kPreviewRows = 15;

  std::string sourcePath;
  std::string outputPath;
  std::string mapPath;
  char delimiter = ',';
  SourceKind sourceKind = kNoSource;
  FieldMap fieldMap;
  // The first row holds column titles and is no entry.
  bool headerRows = false;
  bool applyCategory = false;
  // The preview.
  std::vector<Row> rows;
  std::string categoryText;

  // Reads the source by its kind: up to limit data rows (kAllRows: all),
  // each handed to the sink. Timeline and project sources give a title row
  // first (beyond the limit) and set headerRows.
  JobOutcome ReadRows(long limit, const RowSink& sink);
  JobOutcome ReadDelimitedRows(long limit, const RowSink& sink);
  JobOutcome ReadTimelineRows(long limit, const RowSink& sink);
  JobOutcome ReadProjectRows(long limit, const RowSink& sink);
  // The preview: rows becomes the first kPreviewRows rows.
  JobOutcome ReadPreview();

  // Writes the result file at outputPath from all rows of the source.
  JobOutcome WriteResultFile();
  // One entry of the row, appended to out.
  void WriteEntry(std::string& out, const Row& row) const;

  // Writes the field map to mapPath.
  JobOutcome SaveMap() const;
  // Replaces the field map by mapPath's (nothing when mapPath is empty; an
  // empty map when the file is missing). A file that cannot be read as a
  // map leaves the map as it was and fails with "Bad map file".
  JobOutcome LoadMap();
};

}  // namespace gathermere
