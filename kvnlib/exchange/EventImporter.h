#pragma once
// Reads the events of one file into an event list, choosing the reader by
// the file's extension: delimited text (".txt", ".csv", ".tab", ".asc"; one
// event a record, the columns given by a list of field ids), genealogy
// history files (".hst", through the outside reader library, see
// GenealogyLibrary.h) and XML event files (".xml": a first line naming the
// source, then "<Entry>" elements).
//
// While reading it counts the events read, accepted, rejected and already
// existing, keeps the rejected events with the reason for each, and writes
// error messages to an error file. Afterwards it can drop events that
// duplicate each other or the destination's events, and it writes a
// statistics log for the user.
//
// The error file is plain text; an error entry begins with a line whose
// first character is the marker (code 1); lines that continue the entry
// carry none. The statistics log numbers the entries by the marker.
//
// The destination of an import is a list apart from any document, and it
// is not journaled while it is filled (nor are the lists the importer keeps
// for its log); only importIntoDocument's change of the document is
// journaled (as one transaction). The process-wide journal is never
// switched, so a worker may read an import while the document is edited.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kvnlib/foundation/WorkProgress.h"
#include "kvnlib/model/EVENT_ARRAY.h"

class EventImporter {
 public:
  enum IMPORT_FILE_TYPE : int {
    IMPORT_UNKNOWN = 0,
    IMPORT_DELIMITED = 1,
    IMPORT_GENEALOGY = 2,
    IMPORT_XML = 3,
  };
  // The marker that opens an error entry.
  static constexpr char kEntryMarker = '\x01';
  // The separator of the rejected events' lines in the log: not a
  // printable character, so that no text can be mistaken for it.
  static constexpr int kLogSeparator = 2;

  // An event turned away for its dates: its row as read and why.
  struct Rejected {
    std::string row;
    std::string reason;
  };
  // How many rejected rows (and rejected events) are kept for the log; the
  // rest are only counted, so that a file of bad rows cannot fill memory.
  static constexpr std::size_t kRejectedRowsKept = 1000;

  // The file kind follows from the source path's extension; nothing is
  // opened yet. An empty error-file path means no error file.
  EventImporter(const char* sourcePath, const char* errorPath);
  EventImporter(const EventImporter&) = delete;
  EventImporter& operator=(const EventImporter&) = delete;
  // Closes the error file when open (the file stays).
  virtual ~EventImporter();

  // Empties the destination and reads the source into it. The field ids
  // map the columns of a delimited record (required for delimited text).
  // False for a null destination, a source that cannot be opened, an
  // unusable genealogy reader, a delimited import without field ids; else
  // true exactly when nothing was written to the error file. The progress
  // follows the source's bytes (or entries); a cancelled import answers
  // false, leaves the destination empty, removes the error file and says
  // so in cancelled().
  bool import(const int* ids, int count, EVENT_ARRAY* destination, kvn::WorkProgress progress = {});
  bool cancelled() const { return m_cancelled; }
  // Removes from the imported list every event equal (all fields but the
  // shown flag) to a later event of the list or to an event of the
  // destination. Of several equal events of the file the last one stays.
  void filterDuplicates(EVENT_ARRAY* destination, EVENT_ARRAY* imported);
  // Writes the statistics log: the counts, the rejected events with their
  // reasons and the error file's entries. The fields of the schema give
  // the columns of the rejected events' lines.
  void writeStatsToLogFile(const char* logPath, const CEventRecordDesc& schema, bool deleteErrorFile);

  // The whole import of a file into a document: the source is read into a
  // temporary list whose schema is a copy of the document's; when nothing
  // went to the error file, duplicates are filtered against the document
  // and the new fields and events are added to the document as one undo
  // transaction. The log is written (when a path is given) and the error
  // file deleted. True when events were added or there were none to add.
  bool importIntoDocument(EVENT_ARRAY& document, const int* ids, int count, const char* logPath);

  // The bytes an event takes at least in a timeline data file of a
  // document of the given number of charts. The data file's folder, above
  // this one, installs it with the size a data file can hold; an import
  // whose events (with the document's own, for an import into a document)
  // would pass that size stops early, with the reason in the error file,
  // instead of building millions of events that could never be saved.
  using StoredSizeFloor = std::uint64_t (*)(const cEVENT& event, int charts);
  static void SetStoredSizeLimit(StoredSizeFloor floor, std::uint64_t limit);
  static StoredSizeFloor GetStoredSizeFloor();
  static std::uint64_t GetStoredSizeLimit();

  // The kind of a path by its extension (without regard to case).
  static IMPORT_FILE_TYPE extensionToFileType(const char* path);

  IMPORT_FILE_TYPE fileType() const { return m_fileType; }
  const std::string& sourcePath() const { return m_sourcePath; }
  const std::string& errorPath() const { return m_errorPath; }
  const std::string& displayName() const { return m_displayName; }
  std::uint64_t eventsRead() const { return m_read; }
  std::uint64_t eventsAccepted() const { return m_accepted; }
  std::uint64_t eventsRejected() const { return m_rejected; }
  std::uint64_t eventsExisting() const { return m_existing; }
  // The first kRejectedRowsKept events and rows turned away for their
  // dates (with badTextRows, kRejectedRowsKept in all); rejectedNotKept()
  // counts the rows turned away beyond them.
  const EVENT_ARRAY& badDateEvents() const { return m_badDates; }
  const std::vector<Rejected>& badDateRows() const { return m_badDateRows; }
  std::uint64_t rejectedNotKept() const { return m_rejectedNotKept; }
  // Why the source could not be opened (empty when it was).
  const std::string& openFailure() const { return m_openFailure; }
  // The rows turned away because a value or an element name holds a NUL
  // byte (shown as "\0"), which would otherwise cut the value short.
  const std::vector<Rejected>& badTextRows() const { return m_badTextRows; }
  // How many start and end values wrote their year with a leading minus,
  // read as years before the common era ("-100" is 100 BC); the log states
  // the rule when there were any.
  std::uint64_t minusYears() const { return m_minusYears; }
  const EVENT_ARRAY& duplicatesInFile() const { return m_duplicatesInFile; }
  const EVENT_ARRAY& duplicatesInDestination() const { return m_duplicatesInDestination; }

  // The importer's messages by id; empty for an unknown id.
  static std::string loadString(unsigned id);

 protected:
  bool importTSV(const int* ids, int count, EVENT_ARRAY* destination);
  bool importHST(EVENT_ARRAY* destination);
  bool importXML(EVENT_ARRAY* destination);

  void openErrFile();
  void closeErrFile();
  void writeToErrFile(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void writeMessage(unsigned id, ...);
  bool isErrFileEmpty() const;
  void deleteErrFile();
  // The error-file check that ends every import: true when nothing was
  // written; the file is closed, and deleted when empty.
  bool finishErrFile();

  // Validates the event's start against its end; on failure the event is
  // kept as rejected with the reason, and false returned. The row's text
  // and its place are made only then (row and where give them as strings).
  template <class Row, class Where>
  bool acceptDates(const cEVENT& event, const Row& row, const Where& where) {
    const DATE_ERRORS error = event.user_start_date().Validate(event.user_end_date(), false, false);
    if (error == DATE_OK) return true;
    rejectDates(event, row(), where(), error);
    return false;
  }
  void rejectDates(const cEVENT& event, const std::string& row, const std::string& where, DATE_ERRORS error);
  void rejectBadDate(const cEVENT& event, const std::string& row, const std::string& reason);
  void rejectBadText(const std::string& row, const std::string& reason);
  // Whether another rejected row is kept for the log; counts it when not.
  bool keepRejected();
  // Opens the source for reading (a regular file only: a pipe or a device
  // would never end); null, the failure in the error file and the
  // system's reason in openFailure().
  std::FILE* openSource();
  // Adds the event's least stored size to the running total; false (with
  // the reason in the error file) when the total passes the limit.
  bool fitsInDataFile(const cEVENT& event);
  // Counts the value when it is a start or end written with a leading minus.
  void noteMinusYear(int id, const std::string& value);
  // Tells the progress how far the reading has come; true (and
  // m_cancelled) when it should stop.
  bool stopAt(double fraction);

  std::string m_sourcePath;
  std::string m_errorPath;
  std::FILE* m_errFile = nullptr;
  IMPORT_FILE_TYPE m_fileType;
  std::uint64_t m_read = 0;
  std::uint64_t m_accepted = 0;
  std::uint64_t m_rejected = 0;
  std::uint64_t m_existing = 0;
  EVENT_ARRAY m_badDates{100000, 10};
  EVENT_ARRAY m_duplicatesInFile{100000, 10};
  EVENT_ARRAY m_duplicatesInDestination{100000, 10};
  std::vector<Rejected> m_badDateRows;
  std::vector<Rejected> m_badTextRows;
  std::uint64_t m_rejectedNotKept = 0;
  std::string m_openFailure;
  std::uint64_t m_minusYears = 0;
  // The import's progress, and whether it was cancelled.
  kvn::WorkProgress m_progress;
  bool m_cancelled = false;
  // The least stored size of the events so far, and the charts they will
  // be stored with (-1: the destination's).
  std::uint64_t m_storedFloor = 0;
  int m_chartsForSize = -1;
  int m_destinationCharts = 0;
  std::string m_displayName;
};
