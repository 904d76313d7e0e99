#include "kvnlib/exchange/EventImporter.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>

#include "kvnlib/foundation/DateParse.h"
#include "kvnlib/foundation/RegularFile.h"
#include "kvnlib/model/EventDelParser.h"
#include "kvnlib/exchange/EventDelimitedStringProxy.h"
#include "kvnlib/exchange/SourceFileView.h"
#include "kvnlib/exchange/SourceLines.h"
#include "kvnlib/model/EventXmlParser.h"
#include "platform/win/Utf8.h"

namespace {

struct Message {
  unsigned id;
  const char* text;
};

// The importer's messages. Texts that open an error entry begin with the
// marker (code 1).
constexpr Message kMessages[] = {
    {13390, "Could not open %s. \n"},
    {13424, "\n\n%llu further rejected rows are not listed."},
    {13425, "\x01Line %llu is longer than the %llu MB a line may hold: reading stopped there.\n"},
    {13391, "\x01There was an error reading from the file.\n"},
    {13392, "Event Number %d\n"},
    {13393, "\x01Insufficient memory.\n"},
    {13395, "Import Results for file %s:\n------------------------"},
    {13396, "Number of events read: %llu\n"},
    {13397, "Number of events accepted: %llu\n"},
    {13398, "Number of events that already existed: %llu\n"},
    {13399, "Number of events rejected: %llu\n"},
    {13400, "\n\nErrors:\n-------"},
    {13401, "Could not load %s"},
    {13402, "\x01The date %lld-%d-%d of event number %d is not a valid date.\n"},
    {13405, "%s.\n"},
    {13403, "\x01Reading stopped after %d events in a row could not be delivered.\n"},
    {13410, "the start \"%s\" could not be read as a date"},
    {13411, "the end \"%s\" could not be read as a date"},
    {13412, "the start is not a valid date"},
    {13413, "the end is not a valid date"},
    {13414, "the start time is not a valid time"},
    {13415, "the end time is not a valid time"},
    {13416, "the dates are not valid (code %d)"},
    {13417, "line %llu"},
    {13418, "entry %llu"},
    {13419, "a value holds a NUL byte (character code 0)"},
    {13420, "the value of \"%s\" holds a NUL byte (character code 0)"},
    {13421, "an element name holds a NUL byte (character code 0)"},
    {13404, "\x01The events would make a timeline file larger than the %llu MB a timeline file can hold: reading "
            "stopped after %llu events.\n"},
    {13422, "\nYears written with a minus were read as years before the common era (\"-100\" and \"Jan 1 -100\" "
            "are 100 BC): %llu values.\n"},
};

// printf into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<std::size_t>(n));
  return out;
}
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = VFormat(format, args);
  va_end(args);
  return out;
}

void WriteText(std::FILE* file, const std::string& text) { std::fwrite(text.data(), 1, text.size(), file); }

// Adds to the list's schema the fields of the other schema it lacks, so
// that copies of events of that schema keep all their values.
void AdoptFields(EVENT_ARRAY& list, const CEventRecordDesc* schema) {
  if (schema == nullptr || schema == &list.Schema()) return;
  for (auto it = schema->Begin(); it != schema->End(); ++it)
    if (list.Schema()[(*it)->Uid()] == nullptr) list.Schema().Add(**it);
}

std::string DateReason(DATE_ERRORS error) {
  switch (error) {
    case DATE_START_INVALID: return EventImporter::loadString(13412);
    case DATE_END_INVALID: return EventImporter::loadString(13413);
    case DATE_START_TIME_INVALID: return EventImporter::loadString(13414);
    case DATE_END_TIME_INVALID: return EventImporter::loadString(13415);
    default: return Format(EventImporter::loadString(13416).c_str(), static_cast<int>(error));
  }
}

bool IsEndProperty(int id) {
  return id == KvnTypes::EVENT_PROP_END_DATE || id == KvnTypes::EVENT_PROP_END_TIME || id == KvnTypes::EVENT_PROP_END;
}

std::string TextReason(int id, const std::string& text) {
  return Format(EventImporter::loadString(IsEndProperty(id) ? 13411 : 13410).c_str(), text.c_str());
}

// A text for the log: NUL bytes shown as "\0".
std::string ShowNul(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\0')
      out += "\\0";
    else
      out += c;
  }
  return out;
}

std::string_view TrimLineEnds(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The line feeds of a text, found a block at a time.
std::uint64_t CountLineFeeds(std::string_view text) {
  std::uint64_t n = 0;
  for (const char* at = text.data(), *end = at + text.size();
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr; ++at)
    ++n;
  return n;
}

// A start or end that writes its year with a minus ("-100", "Jan 1 -100").
bool IsMinusYear(int id, const std::string& value) {
  return EventDelimitedStringProxy::IsDateProperty(id) && kvn::FindMinusYear(value) != std::string::npos;
}

struct SizeLimit {
  EventImporter::StoredSizeFloor floor = nullptr;
  std::uint64_t limit = 0;
};

SizeLimit& StoredSizeLimit() {
  static SizeLimit limit;
  return limit;
}

}  // namespace

// ---------------------------------------------------------------- setup

void EventImporter::SetStoredSizeLimit(StoredSizeFloor floor, std::uint64_t limit) {
  StoredSizeLimit() = SizeLimit{floor, limit};
}

EventImporter::StoredSizeFloor EventImporter::GetStoredSizeFloor() { return StoredSizeLimit().floor; }

std::uint64_t EventImporter::GetStoredSizeLimit() { return StoredSizeLimit().limit; }

bool EventImporter::fitsInDataFile(const cEVENT& event) {
  const SizeLimit& size = StoredSizeLimit();
  if (size.floor == nullptr) return true;
  m_storedFloor += size.floor(event, m_chartsForSize >= 0 ? m_chartsForSize : m_destinationCharts);
  if (m_storedFloor <= size.limit) return true;
  writeMessage(13404, static_cast<unsigned long long>(size.limit >> 20), static_cast<unsigned long long>(m_accepted));
  return false;
}

EventImporter::EventImporter(const char* sourcePath, const char* errorPath)
    : m_sourcePath(sourcePath ? sourcePath : ""),
      m_errorPath(errorPath ? errorPath : ""),
      m_fileType(extensionToFileType(sourcePath)),
      m_displayName(m_sourcePath) {
  // The lists kept for the log belong to no document.
  for (EVENT_ARRAY* kept : {&m_badDates, &m_duplicatesInFile, &m_duplicatesInDestination}) kept->SetJournaled(false);
}

EventImporter::~EventImporter() { closeErrFile(); }

EventImporter::IMPORT_FILE_TYPE EventImporter::extensionToFileType(const char* path) {
  if (path == nullptr) return IMPORT_UNKNOWN;
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  const char* name = std::max(slash ? slash + 1 : path, backslash ? backslash + 1 : path);
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return IMPORT_UNKNOWN;
  for (const char* ext : {".txt", ".csv", ".tab", ".asc"})
    if (strcasecmp(dot, ext) == 0) return IMPORT_DELIMITED;
  if (strcasecmp(dot, ".hst") == 0) return IMPORT_GENEALOGY;
  if (strcasecmp(dot, ".xml") == 0) return IMPORT_XML;
  return IMPORT_UNKNOWN;
}

std::string EventImporter::loadString(unsigned id) {
  for (const Message& m : kMessages)
    if (m.id == id) return m.text;
  return std::string();
}

// ---------------------------------------------------------------- error file

void EventImporter::openErrFile() {
  if (m_errFile != nullptr || m_errorPath.empty()) return;
  m_errFile = std::fopen(m_errorPath.c_str(), "w");
}

void EventImporter::closeErrFile() {
  if (m_errFile == nullptr) return;
  std::fclose(m_errFile);
  m_errFile = nullptr;
}

void EventImporter::writeToErrFile(const char* format, ...) {
  if (m_errFile == nullptr || format == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(m_errFile, format, args);
  va_end(args);
}

void EventImporter::writeMessage(unsigned id, ...) {
  if (m_errFile == nullptr) return;
  const std::string format = loadString(id);
  va_list args;
  va_start(args, id);
  WriteText(m_errFile, VFormat(format.c_str(), args));
  va_end(args);
}

bool EventImporter::isErrFileEmpty() const { return m_errFile == nullptr || std::ftell(m_errFile) == 0; }

void EventImporter::deleteErrFile() {
  if (!m_errorPath.empty()) std::remove(m_errorPath.c_str());
}

bool EventImporter::finishErrFile() {
  const bool empty = isErrFileEmpty();
  closeErrFile();
  if (empty) deleteErrFile();
  return empty;
}

// ---------------------------------------------------------------- import

bool EventImporter::stopAt(double fraction) {
  if (!m_cancelled && m_progress.Report(fraction)) m_cancelled = true;
  return m_cancelled;
}

bool EventImporter::import(const int* ids, int count, EVENT_ARRAY* destination, kvn::WorkProgress progress) {
  m_progress = std::move(progress);
  m_cancelled = false;
  m_destinationCharts = destination ? destination->Charts().Length() : 0;
  // The destination is a list apart: none of its changes belong in the
  // undo journal.
  const bool journaled = destination && destination->IsJournaled();
  if (destination) destination->SetJournaled(false);
  bool read = false;
  switch (m_fileType) {
    case IMPORT_GENEALOGY:
      read = importHST(destination);
      break;
    case IMPORT_XML:
      read = importXML(destination);
      break;
    default:
      read = ids != nullptr && count > 0 && importTSV(ids, count, destination);
      break;
  }
  if (destination) destination->SetJournaled(journaled);
  if (m_cancelled) {
    // Nothing half read is left: neither events nor the error file.
    if (destination) destination->Clear();
    closeErrFile();
    deleteErrFile();
    return false;
  }
  m_progress.Report(1.0);
  return read;
}

bool EventImporter::keepRejected() {
  if (m_badDateRows.size() + m_badTextRows.size() < kRejectedRowsKept) return true;
  ++m_rejectedNotKept;
  return false;
}

void EventImporter::rejectBadDate(const cEVENT& event, const std::string& row, const std::string& reason) {
  ++m_rejected;
  if (!keepRejected()) return;
  AdoptFields(m_badDates, event.GetEventRecordDesc());
  m_badDates.Insert(event, -1);
  m_badDateRows.push_back(Rejected{row, reason});
}

void EventImporter::rejectBadText(const std::string& row, const std::string& reason) {
  ++m_rejected;
  if (!keepRejected()) return;
  m_badTextRows.push_back(Rejected{ShowNul(row), reason});
}

std::FILE* EventImporter::openSource() {
  m_openFailure.clear();
  const int fd = kvn::OpenRegularFileForReading(m_sourcePath, &m_openFailure);
  std::FILE* source = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
  if (fd >= 0 && source == nullptr) {
    m_openFailure = std::strerror(errno);
    ::close(fd);
  }
  if (source == nullptr) {
    if (m_openFailure.empty()) m_openFailure = "cannot be opened";
    writeMessage(13390, m_sourcePath.c_str());
  }
  return source;
}

void EventImporter::noteMinusYear(int id, const std::string& value) {
  if (IsMinusYear(id, value)) ++m_minusYears;
}

void EventImporter::rejectDates(const cEVENT& event, const std::string& row, const std::string& where,
                                DATE_ERRORS error) {
  rejectBadDate(event, row, where + ": " + DateReason(error));
}

bool EventImporter::importTSV(const int* ids, int count, EVENT_ARRAY* destination) {
  if (destination == nullptr) return false;
  destination->Clear();
  cEVENT work(&destination->Schema());
  openErrFile();
  std::FILE* source = openSource();
  if (source == nullptr) {
    closeErrFile();
    return false;
  }
  ARRAY<int> idList(ids, count);
  // The columns that hold a start or an end: only their texts can be years
  // written with a leading minus.
  std::vector<std::size_t> dateColumns;
  for (int i = 0; i < count; ++i)
    if (EventDelimitedStringProxy::IsDateProperty(ids[i])) dateColumns.push_back(static_cast<std::size_t>(i));
  const EventDelParser splitter("\t,", true);
  // A list that sorts its events takes each row from the work event, which
  // reads it from the stream itself. Any other list is filled where its
  // events stay, a row at a time from one buffer over the file: each event
  // is new (nothing to clear) and the row's texts' storage is reused.
  const bool inPlace = !destination->GetCompareFunction();
  SourceLines lines(source);
  const EventDelParser::NextLine nextLine = [&lines](std::string_view& text) { return lines.Next(text); };
  std::vector<std::string> texts;
  // The row's years written with a leading minus, counted while its texts
  // are at hand (the event takes them over), so that the row is not split
  // a second time for them.
  std::uint64_t rowMinusYears = 0;
  auto readRow = [&](cEVENT& event, std::string& record, int* failedId) {
    rowMinusYears = 0;
    if (!inPlace) return event.Import(source, idList, record, failedId);
    try {
      const int got = splitter.readRecord(nextLine, record);
      if (got <= 0) return got < 0 ? IMPORT_READ_ERROR : IMPORT_EOF;
      // Files made on Windows may hold Windows-1252 text.
      if (!kvn::utf8::IsValid(record)) record = kvn::utf8::FromFileText(record);
      // Read as a C string: a NUL byte ends the row (which is turned away).
      if (!splitter.fromDel(record.c_str(), idList, texts)) return IMPORT_NO_FIELDS;
      for (std::size_t i : dateColumns)
        if (i < texts.size() && IsMinusYear(idList[static_cast<int>(i)], texts[i])) ++rowMinusYears;
      // A row without a tab has no text with one.
      return event.SetTexts(idList, texts, failedId, record.find('\t') == std::string::npos);
    } catch (const std::bad_alloc&) {
      return IMPORT_NO_MEMORY;
    }
  };
  std::uint64_t line = 1;
  IMPORT_CODE code = IMPORT_OK;
  std::string record;
  // Progress by the bytes read so far, every thousand rows or so.
  struct stat sourceStat {};
  const double sourceSize = ::fstat(::fileno(source), &sourceStat) == 0 && sourceStat.st_size > 0
                                ? double(sourceStat.st_size)
                                : 1.0;
  std::uint32_t rowsSinceReport = 0;
  // The bytes of the rows read (the stream itself is read ahead in large
  // blocks).
  double consumed = 0;
  while ((inPlace || (!std::feof(source) && !std::ferror(source))) && code != IMPORT_READ_ERROR) {
    if (++rowsSinceReport == 1024) {
      rowsSinceReport = 0;
      if (stopAt(consumed / sourceSize)) break;
    }
    const std::uint64_t startLine = line;
    int failedId = -1;
    // The row is read into the list's next event where it will stay; a
    // list that sorts its events takes it from the work event instead.
    cEVENT* target = inPlace ? destination->BeginAppend() : &work;
    if (target == nullptr) {
      // The list cannot grow.
      writeMessage(13393);
      break;
    }
    if (inPlace) target->TakeIdentity(work);  // the identity the moved events had
    cEVENT& event = *target;
    code = readRow(event, record, &failedId);
    line += 1 + CountLineFeeds(record);
    consumed += double(record.size() + 1);
    // Only a row turned away names its line.
    auto where = [&] { return Format(loadString(13417).c_str(), static_cast<unsigned long long>(startLine)); };
    bool accepted = false;
    // A NUL byte would cut the row short where it stands (the rest of a
    // value and every column after it): the whole row is turned away.
    const bool read = code == IMPORT_OK || code == IMPORT_BAD_DATE || code == IMPORT_NO_FIELDS;
    if (read && record.find('\0') != std::string::npos) {
      ++m_read;
      rejectBadText(record, where() + ": " + loadString(13419));
      if (inPlace) destination->DropAppended();
      continue;
    }
    if (code == IMPORT_OK || code == IMPORT_BAD_DATE) {
      if (inPlace) {
        m_minusYears += rowMinusYears;
      } else if (record.find('-') != std::string::npos) {
        ARRAY<std::string> texts;
        splitter.fromDel(record.c_str(), idList, texts);
        for (int i = 0; i < texts.Length() && i < idList.Length(); ++i) noteMinusYear(idList[i], texts[i]);
      }
    }
    switch (code) {
      case IMPORT_OK:
        ++m_read;
        if (!acceptDates(event, [&] { return record; }, where)) break;
        if (!fitsInDataFile(event)) {
          code = IMPORT_EOF;
          break;
        }
        event.SetImported(true);
        accepted = true;
        ++m_accepted;
        break;
      case IMPORT_BAD_DATE: {
        ++m_read;
        ARRAY<std::string> texts;
        splitter.fromDel(record.c_str(), idList, texts);
        std::string text;
        for (int i = 0; i < texts.Length(); ++i)
          if (idList[i] == failedId) text = texts[i];
        rejectBadDate(event, record, where() + ": " + TextReason(failedId, text));
        break;
      }
      case IMPORT_READ_ERROR:
        ++m_read;
        if (lines.StoppedAtLongLine()) {
          writeMessage(13425, static_cast<unsigned long long>(startLine),
                       static_cast<unsigned long long>(SourceLines::kLongestLine >> 20));
          ++m_rejected;
        } else if (!std::feof(source)) {
          writeMessage(13391);
          ++m_rejected;
        }
        break;
      case IMPORT_NO_MEMORY:
        ++m_read;
        writeMessage(13393);
        break;
      default:  // blank records and the end of the source
        break;
    }
    if (inPlace && accepted)
      destination->EndAppend();
    else if (inPlace)
      destination->DropAppended();
    else if (accepted)
      // The row's texts move into the list; the next row is read into the
      // emptied event.
      destination->InsertInPlace(std::move(work));
    if (code == IMPORT_EOF) break;
  }
  std::fclose(source);
  return finishErrFile();
}

bool EventImporter::importXML(EVENT_ARRAY* destination) {
  if (destination == nullptr) return false;
  destination->Clear();
  openErrFile();
  SourceFileView source;
  bool readFailed = false;
  std::FILE* opened = openSource();
  if (opened == nullptr || !source.Open(::fileno(opened), readFailed)) {
    if (opened != nullptr) std::fclose(opened);
    closeErrFile();
    return false;
  }
  std::fclose(opened);
  if (readFailed) writeMessage(13391);

  std::string_view text = source.Text();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The first line names the source the entries came from, unless the file
  // starts with the entries themselves.
  const std::size_t lineEnd = text.find('\n');
  const std::string_view first = TrimLineEnds(text.substr(0, lineEnd));
  const std::size_t firstMark = first.find_first_not_of(" \t");
  if (firstMark == std::string_view::npos || first[firstMark] != '<') {
    if (!first.empty()) m_displayName = kvn::utf8::FromFileText(first);
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
  }
  // Valid UTF-8 is read where it lies: the file's bytes are not copied.
  std::string converted;
  std::string_view content;
  if (kvn::utf8::IsValid(text)) {
    source.RemovePrefix(static_cast<std::size_t>(text.data() - source.Text().data()));
    source.Truncate(EventXmlParser::stripComments(source.Data(), source.Size()));
    source.Truncate(EventXmlParser::stripWhitespace(source.Data(), source.Size()));
    content = source.Text();
  } else {
    converted = kvn::utf8::FromFileText(text);
    source.Close();
    EventXmlParser::stripComments(converted);
    EventXmlParser::stripWhitespace(converted);
    content = converted;
  }

  // Each entry becomes an event as it is read: the entries' texts are
  // never all held at once beside the events.
  const EventDelParser logLine(kLogSeparator, true);
  cEVENT aside(&destination->Schema());
  bool full = false;
  int r = -1;
  // The row's ids, and its values as read: the event takes the values'
  // strings over, and a row turned away is logged from the copies, whose
  // storage serves row after row.
  ARRAY<int> rowIds;
  std::vector<std::string> asRead;
  // Progress by the entries read of those the text holds (as files write
  // them; entries written otherwise are counted by a typical size).
  std::size_t entries = 0;
  for (std::size_t at = content.find("<Entry>"); at != std::string_view::npos; at = content.find("<Entry>", at + 7))
    ++entries;
  const double entryCount = double(std::max<std::size_t>(entries ? entries : content.size() / 256, 1));
  m_read = static_cast<std::uint64_t>(EventXmlParser::forEachRow(
      content, &destination->Schema(), [&](const int* ids, std::vector<std::string>& values, int count) {
        ++r;
        if (r % 1024 == 0 && stopAt(double(r) / entryCount)) return false;
        // Past the size limit the entries are only counted.
        if (full) return true;
        std::string nulReason;
        for (int i = 0; i < count && nulReason.empty(); ++i) {
          if (ids[i] == EventXmlParser::kNulNamedElement) {
            nulReason = loadString(13421);
          } else if (values[i].find('\0') != std::string::npos) {
            const CEventFieldDesc* field = destination->Schema()[static_cast<std::uint32_t>(ids[i])];
            nulReason = Format(loadString(13420).c_str(), field ? field->GetName().c_str() : "");
          }
        }
        if (!nulReason.empty()) {
          std::string row;
          for (int i = 0; i < count; ++i)
            row += (i ? std::string(1, static_cast<char>(kLogSeparator)) : std::string()) + values[i];
          rejectBadText(row,
                        Format(loadString(13418).c_str(), static_cast<unsigned long long>(r) + 1) + ": " + nulReason);
          return true;
        }
        // Filled where it will stay, unless the list sorts its events.
        cEVENT* target = destination->BeginAppend();
        const bool inPlace = target != nullptr;
        if (!inPlace) {
          aside.Renew(&destination->Schema());
          target = &aside;
        }
        cEVENT& event = *target;
        rowIds.Clear();
        rowIds.Insert(ids, count, 0);
        if (asRead.size() < static_cast<std::size_t>(count)) asRead.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
          noteMinusYear(ids[i], values[i]);
          asRead[static_cast<std::size_t>(i)].assign(values[i]);
        }
        // Every value set, the duration last (the last one given wins) once
        // both dates are known, whatever the order.
        int badId = -1;
        event.SetTexts(rowIds, values, &badId);
        // The text named in the reason is the first value of that date that
        // does not read (the field may be given more than once).
        const std::string* badText = nullptr;
        if (badId >= 0) {
          cEVENT probe(&destination->Schema());
          for (int i = 0; i < count && badText == nullptr; ++i)
            if (ids[i] == badId && !probe.Set(badId, asRead[static_cast<std::size_t>(i)].c_str()))
              badText = &asRead[static_cast<std::size_t>(i)];
        }

        // Only an entry turned away is written out with its place.
        auto row = [&] {
          ARRAY<std::string> valueList(asRead.data(), count);
          std::string text;
          logLine.toDel(rowIds, valueList, text);
          return text;
        };
        auto where = [&] { return Format(loadString(13418).c_str(), static_cast<unsigned long long>(r) + 1); };
        bool accepted = false;
        if (badId >= 0)
          rejectBadDate(event, row(), where() + ": " + TextReason(badId, badText ? *badText : std::string()));
        else if (!acceptDates(event, row, where))
          ;
        else if (!fitsInDataFile(event))
          full = true;
        else
          accepted = true;
        if (inPlace && accepted)
          destination->EndAppend();
        else if (inPlace)
          destination->DropAppended();
        else if (accepted)
          destination->Insert(std::move(aside), -1);
        if (accepted) ++m_accepted;
        return true;
      }));
  return finishErrFile();
}

// ---------------------------------------------------------------- duplicates

void EventImporter::filterDuplicates(EVENT_ARRAY* destination, EVENT_ARRAY* imported) {
  if (destination == nullptr || imported == nullptr) return;
  // The imported list is a list apart; the destination is only read.
  const bool journaled = imported->IsJournaled();
  imported->SetJournaled(false);
  struct Restore {
    EVENT_ARRAY* list;
    bool journaled;
    ~Restore() { list->SetJournaled(journaled); }
  } restore{imported, journaled};
  static const int kExcluded[] = {KvnTypes::EVENT_PROP_SHOWN};
  using Index = std::unordered_multimap<unsigned long, const cEVENT*>;
  auto equalIn = [](const Index& index, unsigned long checksum, const cEVENT& event) {
    auto [from, to] = index.equal_range(checksum);
    for (auto it = from; it != to; ++it)
      if (event.CompareEx(*it->second, kExcluded, 1) == 0 && event.SameFormattedTexts(*it->second)) return true;
    return false;
  };

  Index existing;
  existing.reserve(static_cast<std::size_t>(destination->Length()));
  for (const cEVENT& event : *destination) existing.emplace(event.DuplicateKey(), &event);

  Index walked;
  walked.reserve(static_cast<std::size_t>(imported->Length()));
  std::vector<char> drop(static_cast<std::size_t>(imported->Length()), 0);
  AdoptFields(m_duplicatesInFile, &imported->Schema());
  AdoptFields(m_duplicatesInDestination, &imported->Schema());
  for (int i = imported->Length() - 1; i >= 0; --i) {
    const cEVENT& event = (*imported)[i];
    const unsigned long checksum = event.DuplicateKey();
    EVENT_ARRAY* into = nullptr;
    if (equalIn(walked, checksum, event))
      into = &m_duplicatesInFile;
    else if (equalIn(existing, checksum, event))
      into = &m_duplicatesInDestination;
    if (into == nullptr) {
      walked.emplace(checksum, &event);
      continue;
    }
    into->Insert(event, -1);
    drop[static_cast<std::size_t>(i)] = 1;
    if (m_accepted > 0) --m_accepted;
    ++m_existing;
  }

  // All removals in one pass.
  imported->RemoveMarked(drop);
}

// ---------------------------------------------------------------- log

void EventImporter::writeStatsToLogFile(const char* logPath, const CEventRecordDesc& schema, bool deleteErrorFile) {
  if (logPath == nullptr || *logPath == '\0') return;
  std::FILE* log = std::fopen(logPath, "w");
  if (log == nullptr) return;
  closeErrFile();
  std::FILE* errors = m_errorPath.empty() ? nullptr : std::fopen(m_errorPath.c_str(), "r");

  WriteText(log, Format(loadString(13395).c_str(), m_displayName.c_str()));
  WriteText(log, std::string(m_sourcePath.size() + 1, '-') + "\n");
  WriteText(log, Format(loadString(13396).c_str(), static_cast<unsigned long long>(m_read)));
  WriteText(log, Format(loadString(13397).c_str(), static_cast<unsigned long long>(m_accepted)));
  WriteText(log, Format(loadString(13398).c_str(), static_cast<unsigned long long>(m_existing)));
  WriteText(log, Format(loadString(13399).c_str(), static_cast<unsigned long long>(m_rejected)));
  if (m_minusYears != 0) WriteText(log, Format(loadString(13422).c_str(), static_cast<unsigned long long>(m_minusYears)));

  if (m_rejected != 0 || m_existing != 0) {
    ARRAY<int> ids;
    for (auto it = schema.Begin(); it != schema.End(); ++it) ids.Insert(static_cast<int>((*it)->Uid()), -1);
    WriteText(log, "\n\nRejected for bad date:");
    for (const Rejected& rejected : m_badDateRows) WriteText(log, "\n" + rejected.row + "\n\t" + rejected.reason);
    if (!m_badTextRows.empty()) {
      WriteText(log, "\n\nRejected for a NUL byte:");
      for (const Rejected& rejected : m_badTextRows) WriteText(log, "\n" + rejected.row + "\n\t" + rejected.reason);
    }
    auto writeEvents = [&](const char* heading, const EVENT_ARRAY& events) {
      WriteText(log, heading);
      std::string line;
      for (const cEVENT& event : events) {
        event.GetDelStr(kLogSeparator, ids, line);
        WriteText(log, "\n" + line);
      }
    };
    if (m_rejectedNotKept != 0)
      WriteText(log, Format(loadString(13424).c_str(), static_cast<unsigned long long>(m_rejectedNotKept)));
    writeEvents("\n\nRejected for duplicate in importing file:", m_duplicatesInFile);
    writeEvents("\n\nRejected for duplicate in destination file:", m_duplicatesInDestination);
  }

  if (errors == nullptr) {
    std::fclose(log);
    return;
  }
  WriteText(log, loadString(13400));
  char* buffer = nullptr;
  std::size_t capacity = 0;
  ssize_t got;
  unsigned long long entry = 0;
  while ((got = getline(&buffer, &capacity, errors)) > 0) {
    std::string_view part(buffer, static_cast<std::size_t>(got));
    if (part.back() != '\n') {
      WriteText(log, std::string(part));
    } else if (part.front() == kEntryMarker) {
      WriteText(log, Format("\n%llu\t", ++entry) + std::string(part.substr(1)));
    } else {
      WriteText(log, "\t" + std::string(part));
    }
  }
  std::free(buffer);
  std::fclose(errors);
  std::fclose(log);
  if (deleteErrorFile) deleteErrFile();
}

// ---------------------------------------------------------------- document

bool EventImporter::importIntoDocument(EVENT_ARRAY& document, const int* ids, int count, const char* logPath) {
  // Grown a thousand events at a time: an import is mostly large, and into
  // an empty document this storage becomes the document's.
  EVENT_ARRAY imported(100000, 1000);
  imported.Schema() = document.Schema();
  // The imported events are stored with the document's charts and events.
  m_chartsForSize = document.Charts().Length();
  if (const StoredSizeFloor floor = StoredSizeLimit().floor)
    for (const cEVENT& event : document) m_storedFloor += floor(event, m_chartsForSize);
  const bool read = import(ids, count, &imported);
  if (read) {
    filterDuplicates(&document, &imported);
    for (auto it = imported.Schema().Begin(); it != imported.Schema().End(); ++it)
      if (document.Schema()[(*it)->Uid()] == nullptr) document.Schema().Add(**it);
    if (imported.Length() > 0) {
      const int first = document.Length();
      document.jstartTransaction();
      // The imported list is dropped afterwards: its events move.
      document.TakeEvents(imported);
      for (int i = first; i < document.Length(); ++i) document[i].SetDirty(true);
      document.jwrite(JOURNAL_OPERATIONS::Add);
      for (int i = first; i < document.Length(); ++i) document[i].SetDirty(false);
    }
  }
  if (logPath != nullptr && *logPath != '\0')
    writeStatsToLogFile(logPath, imported.Schema(), true);
  else
    deleteErrFile();
  return read;
}
