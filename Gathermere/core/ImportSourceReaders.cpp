// The readers of the three kinds of source.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Gathermere/core/CImportJob.h"
#include "Gathermere/core/DelimitedCells.h"
#include "Gathermere/core/WizardStrings.h"
#include "Taskferry/Taskferry.h"
#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/exchange/FieldTitleText.h"
#include "kvnlib/model/CColumnMap.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "platform/project/ProjectApplication.h"

namespace gathermere {

namespace {

// These two fields are left out of timeline rows even when the grid shows them.
bool IsListedTimelineField(int id) {
  return id != KvnTypes::EVENT_PROP_SHOWN && id != KvnTypes::EVENT_PROP_ATTACHMENTS;
}

// The bridge's handle, released however the reading ends.
struct ProjectHandle {
  int handle = Taskferry::Alloc();
  ~ProjectHandle() {
    // A negative handle means none was allocated, so there is nothing to close or give back.
    // Otherwise the file is closed before its handle is given back.
    if (handle >= 0) {
      Taskferry::CloseFile(handle);
      Taskferry::Dealloc(handle);
      Taskferry::ShowLogFile();
    }
  }
};

// Titles of fields the wizard cannot use: the indicator column and fields
// without a constant.
bool IsUnusableProjectTitle(const std::string& title) {
  // The colon belongs to the comparison, so that only the whole id matches: "-1:" is refused,
  // while a title starting with "-10:" is not.
  return (title.size() > 9 && title.compare(0, 10, "188743885:") == 0) ||
         (title.size() > 2 && title.compare(0, 3, "-1:") == 0);
}

}  // namespace

JobOutcome CImportJob::ReadDelimitedRows(long limit, const RowSink& sink) {
  // Declared before the reader, which uses the same stream, so that the stream is closed only
  // after the reader is gone.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(sourcePath.c_str(), "rb"), &std::fclose);
  if (!file) return JobOutcome::Failed(sourcePath + ": " + std::strerror(errno));
  DelimitedRowReader reader(file.get(), delimiter);
  Row row;
  std::string message;
  // Every row counts towards the limit, a title row too, as this reader cannot tell one from data.
  // It leaves headerRows as the caller set it.
  for (long read = 0; limit < 0 || read < limit; ++read) {
    const int got = reader.Next(row, message);
    if (got < 0) return JobOutcome::Failed(sourcePath + ": " + message);
    if (got == 0) break;
    // A sink that stops the reading is no failure; the outcome stays ok.
    if (!sink(row)) break;
  }
  return {};
}

JobOutcome CImportJob::ReadTimelineRows(long limit, const RowSink& sink) {
  EVENT_ARRAY events(100000, 10);
  CColumnMap columns;
  DATAFILE_INFO info{};
  info.size = sizeof(DATAFILE_INFO);
  info.events = &events;
  info.columnMap = &columns;
  // The reading fills events and columns through the pointers in info, so both must outlive the
  // call.
  const int status = ReadKVNFile(sourcePath.c_str(), 2, &info, nullptr, 0);
  if (status != 0) {
    char reason[512] = {};
    GetKvnLibLastError(reason, sizeof reason);
    if (status == KVN_FILE_TOO_NEW) return JobOutcome::Failed(sourcePath + ": written by a newer version of the program");
    return JobOutcome::Failed(sourcePath + ": not a timeline that can be read" +
                              (reason[0] ? std::string(" (") + reason + ")" : std::string()));
  }
  const CEventRecordDesc& schema = events.Schema();
  // The grid's shown columns in their order, then the schema's other
  // fields; only fields with a name, so that every title has its column.
  auto named = [&schema](int id) {
    // The schema may have no entry for an id. Testing for that here lets the title loop below use
    // the entries' names directly.
    const CEventFieldDesc* field = schema[static_cast<std::uint32_t>(id)];
    return field != nullptr && !field->GetName().empty() && IsListedTimelineField(id);
  };
  std::vector<const CColumnMapColumn*> shown;
  for (const auto& [id, column] : columns)
    if (column.isVisible() && column.m_nColumn >= 0 && !column.m_strName.empty() && named(id)) shown.push_back(&column);
  // Stable, so that columns with the same position keep the order they have in the column map.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const CColumnMapColumn* a, const CColumnMapColumn* b) { return a->m_nColumn < b->m_nColumn; });
  std::vector<int> ids;
  for (const CColumnMapColumn* column : shown) ids.push_back(column->m_nProperty);
  for (auto it = schema.Begin(); it != schema.End(); ++it) {
    const int id = static_cast<int>((*it)->Uid());
    // Shown columns are not listed twice: with 14 and 9 shown and a schema of 4, 9 and 14, the
    // order becomes 14, 9, 4.
    if (named(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  // Set before the first row goes out, because the sink of WriteResultFile reads it when that row
  // arrives.
  headerRows = true;
  Row row;
  for (int id : ids) row.push_back(kvn::FieldTitle(id, schema[static_cast<std::uint32_t>(id)]->GetName()));
  if (!sink(row)) return {};
  // The limit counts events only: a limit of 15 hands over up to 16 rows, the titles among them.
  for (int e = 0; e < events.Length() && (limit < 0 || e < limit); ++e) {
    // The sink may have moved the row's contents away, as ReadPreview does; clear makes the row
    // usable again in either case.
    row.clear();
    for (int id : ids) row.push_back(events[e].Get(id));
    if (!sink(row)) break;
  }
  return {};
}

JobOutcome CImportJob::ReadProjectRows(long limit, const RowSink& sink) {
  // Tested before the handle is made, so that nothing is allocated when the program is missing or
  // too old.
  if (kvn::project::ProjectProgramVersion() < 11) return JobOutcome::Failed(kNeedProjectProgram);
  ProjectHandle project;
  if (project.handle < 0) return JobOutcome::Failed(kNeedProjectProgram);
  headerRows = true;
  if (!Taskferry::OpenFile(project.handle, sourcePath)) {
    const std::string reason = Taskferry::GetLastErrorMessage(project.handle);
    return JobOutcome::Failed(reason.empty() ? sourcePath + ": the project file cannot be read" : reason);
  }
  const long fields = Taskferry::TableFieldCount(project.handle);
  long tasks = Taskferry::TaskCount(project.handle);
  // A negative count reports a failure. The message is fetched while the handle is still open,
  // since project is released only after the returned value is built.
  if (fields < 0 || tasks < 0) return JobOutcome::Failed(Taskferry::GetLastErrorMessage(project.handle));
  // With a limit of 15, a project of 200 tasks gives 15 and one of 8 gives 8; a negative limit
  // leaves the count alone.
  if (limit >= 0) tasks = std::min(tasks, limit);
  Row row;
  std::vector<long> kept;
  for (long f = 0; f < fields; ++f) {
    std::string title = Taskferry::TableFieldTitle(project.handle, f);
    if (title.empty() || IsUnusableProjectTitle(title)) continue;
    row.push_back(std::move(title));
    // kept ties each cell to its table field, so that values stay under their titles. If field 1
    // of 0, 1 and 2 is dropped, kept is {0, 2} and the second cell is read from field 2.
    kept.push_back(f);
  }
  if (!sink(row)) return {};
  for (long t = 0; t < tasks; ++t) {
    row.clear();
    // A value the bridge cannot read is an empty cell.
    for (long f : kept) row.push_back(Taskferry::TaskGet(project.handle, t, f));
    if (!sink(row)) break;
  }
  return {};
}

}  // namespace gathermere
