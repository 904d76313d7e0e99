/*
 * Turns the chosen source into either a short preview or the finished result file. Both paths go
 * through ReadRows, which picks the reader by sourceKind, and both take the rows one at a time
 * through a sink that can end the reading by returning false. The preview collects rows in memory,
 * while the result path turns each row into XML text with WriteEntry and writes that text out in
 * blocks. The source, outputPath and fieldMap must be set before the result is written.
 */
#include "Gathermere/core/CImportJob.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Gathermere/core/XmlEventText.h"

namespace gathermere {

JobOutcome CImportJob::ReadRows(long limit, const RowSink& sink) {
  switch (sourceKind) {
    case kDelimitedSource: return ReadDelimitedRows(limit, sink);
    case kTimelineSource: return ReadTimelineRows(limit, sink);
    case kProjectSource: return ReadProjectRows(limit, sink);
    default: return JobOutcome::Failed("no source file was chosen");
  }
}

JobOutcome CImportJob::ReadPreview() {
  // rows is emptied first and filled only on success, so a failed read leaves no preview, not even
  // the rows read before the failure.
  rows.clear();
  std::vector<Row> read;
  JobOutcome outcome = ReadRows(kPreviewRows, [&read](Row& row) {
    read.push_back(std::move(row));
    return true;
  });
  if (outcome) rows = std::move(read);
  return outcome;
}

void CImportJob::WriteEntry(std::string& out, const Row& row) const {
  out += "<Entry>\n";
  for (const auto& [name, columns] : fieldMap) {
    if (name.empty()) continue;
    const std::string element = EscapeXmlText(name);
    out += '\t';
    out += '<';
    out += element;
    out += '>';
    bool any = false;
    for (int column : columns) {
      // Empty cells add nothing, not even a separator.
      const std::size_t mark = out.size();
      // Cells "a", "" and "b" give "a b": the blank put before the empty cell is cut off again at
      // mark.
      if (any) out += ' ';
      const std::size_t start = out.size();
      if (column == kCategoryColumn)
        AppendEscapedXmlText(out, categoryText);
      else if (column >= 0 && static_cast<std::size_t>(column) < row.size())
        AppendEscapedXmlText(out, row[static_cast<std::size_t>(column)]);
      if (out.size() == start)
        out.resize(mark);
      else
        any = true;
    }
    out += "</";
    out += element;
    out += ">\n";
  }
  out += "</Entry>\n";
}

JobOutcome CImportJob::WriteResultFile() {
  if (outputPath.empty()) return JobOutcome::Failed("no result file was named");
  const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return JobOutcome::Failed(outputPath + ": the result file cannot be created: " + std::strerror(errno));
  std::FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) {
    // close and unlink may change errno, so the reason is kept first.
    const int error = errno;
    ::close(fd);
    ::unlink(outputPath.c_str());
    return JobOutcome::Failed(outputPath + ": " + std::strerror(error));
  }
  // A result that is not whole is not left behind: the main program would
  // import it.
  auto fail = [&](std::string message) {
    std::fclose(file);
    ::unlink(outputPath.c_str());
    return JobOutcome::Failed(std::move(message));
  };
  std::string text = EscapeXmlText(sourcePath);
  text += '\n';
  bool writeFailed = false;
  bool first = true;
  JobOutcome read = ReadRows(kAllRows, [&](Row& row) {
    // headerRows is looked at here, not before the read, because the timeline and project readers
    // set it themselves before they hand over the title row.
    if (first && headerRows) {
      first = false;
      return true;
    }
    first = false;
    WriteEntry(text, row);
    if (text.size() >= (std::size_t{1} << 20)) {
      writeFailed = std::fwrite(text.data(), 1, text.size(), file) != text.size();
      text.clear();
    }
    return !writeFailed;
  });
  if (!writeFailed && !text.empty()) writeFailed = std::fwrite(text.data(), 1, text.size(), file) != text.size();
  // Tested before read, since a reader stopped by its sink still reports success.
  if (writeFailed || std::fflush(file) != 0 || std::ferror(file))
    return fail(outputPath + ": the result file cannot be written: " + std::strerror(errno));
  if (!read) return fail(read.message);
  // fclose gives up the stream even when it fails, so fail, which would close it again, cannot be
  // used here.
  if (std::fclose(file) != 0) {
    const int error = errno;
    ::unlink(outputPath.c_str());
    return JobOutcome::Failed(outputPath + ": the result file cannot be written: " + std::strerror(error));
  }
  return {};
}

}  // namespace gathermere
