#pragma once
// The document of the main program: one timeline per process. It owns the
// event list (with its charts, categories and field schema), the grid's
// column map, the default chart options, the find criterion and the backup
// of the file on disk, and tells its listeners what changed through
// numbered notices. Slot 0 of the chart stack is the working copy of the
// chart being shown and edited; the stored chart at the active index gets
// it back before anything needs the stored charts.
//
// No window is needed: the windows drive this class and listen to it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Folarium/PdfPageSettings.h"
#include "kvnlib/datafile/DocumentFileParts.h"
#include "kvnlib/base/ListenerList.h"
#include "kvnlib/foundation/WorkProgress.h"
#include "kvnlib/model/UndoRedoDriver.h"
#include "kvnpro/shell/ChartPublishing.h"
#include "kvnpro/shell/FileArchive.h"

class CAppOptions;
class CReportEngine;
class ImportedList;

namespace kvn::shell {

class EventWizardHost;

// What a listener is told. The hint numbers are the document's update hints.
// Before a chart lays out: a chronology takes the grid's columns, and a
// chart never laid out is initialised at the default chart size with the
// options.
void PrepareEngineLayout(CChartContainer& chart, CKvnOptions& options, const CColumnMap& columns);

struct DocumentChange {
  enum Hint : int {
    NewDocument = 4,
    Opened = 5,
    Saved = 6,
    Imported = 7,
    EventAdded = 8,
    EventChanged = 9,
    EventsDeleted = 11,
    Refresh = 12,  // checks changed, or an undo or redo step was applied
    Clearing = 13,
    ChartAdded = 52,
    ChartRenamed = 53,
    ChartDeleted = 55,
    SlidesChanged = 56,
  };
  Hint hint = Refresh;
  // The events or chart concerned (added, changed, deleted), when known.
  std::vector<long> indices;
  // For an undo or redo step: the records applied, in order.
  std::vector<UndoRedoDriver::Applied> records;
  bool undo = false;
  bool redo = false;
};

// The event grid of the windows keeps a journal record of its own (type
// 19) beside the event list's: which rows showed the events a step added,
// changed or removed, and the grid's columns. The document has it write
// that record within its event steps and hands it the records back on undo
// and redo. Without a grid the records are passed over.
class EventGridJournal {
 public:
  virtual ~EventGridJournal() = default;
  // Just before the event list's record of a step that adds, changes or
  // removes the events marked dirty, in the step's transaction.
  virtual void WriteEventRecord(JOURNAL_OPERATIONS op, std::uint32_t journal) = 0;
  // An undo asked while a cell is being edited cancels the edit instead:
  // true when it did.
  virtual bool CancelEditInsteadOfUndo() = 0;
  // Around the replay of a step: the grid waits (no row is drawn or
  // refreshed), then refreshes its rows and sorts them again by the
  // columns' sort settings.
  virtual void BeforeReplay() = 0;
  virtual UndoRedoDriver::Outcome ReplayRecord(cKVNobject& header, JOURNAL_OPERATIONS op, bool undo) = 0;
  virtual void AfterReplay(bool applied) = 0;
};

class CVelmarDoc {
 public:
  CVelmarDoc();
  ~CVelmarDoc();
  CVelmarDoc(const CVelmarDoc&) = delete;
  CVelmarDoc& operator=(const CVelmarDoc&) = delete;

  using Listeners = ListenerList<const DocumentChange&>;
  Listeners& Changes() { return m_listeners; }
  // The grid whose records go with the event steps (null: none).
  void SetEventGridJournal(EventGridJournal* grid) { m_gridJournal = grid; }
  EventGridJournal* GetEventGridJournal() const { return m_gridJournal; }
  // 2 for the full edition's files (and new documents), 1 for reduced ones.
  int GetFileKind() const { return m_fileKind; }

  // ---- life cycle ----
  bool OnNewDocument();
  // Writes the chart settings, tells the listeners, clears the document
  // and deletes the registered temporary files.
  void DeleteContents();
  void ClearDocumentState();
  void ResetDocument();
  void ReadDocumentChartSettings();
  void WriteDocumentChartSettings();

  // ---- opening (1 success, 0 failure; message holds what to show) ----
  int OnOpenDocument(const std::string& path);
  int OpenTimelineFile(const std::string& path, std::string& message);
  static int GetTimelineFileKind(const std::string& path);
  static bool IsPackedTimelinePath(const std::string& path);
  static int CheckTimelineFileVersion(const std::string& path, std::string& message);

  // ---- saving ----
  // Dispatches on the extension; true when saved: a ".kvnz" packs the
  // current chart alone, a picture name publishes the working chart
  // (PicturePublishing.h); neither renames the document.
  bool OnSaveDocument(const std::string& path);
  // 1 saved, 0 not saved (the reason was shown).
  int SaveNativeFile(const std::string& path);
  // 1 written, 0 failed, negative: the library's status.
  int SaveTimelineFile(const std::string& path, int kind);
  // Writes the stored chart with that unique id alone as a timeline: the
  // events (copied into scratch) shown in it and that one chart. 0 when no
  // chart has the id, -1 when it cannot be isolated, else as
  // SaveTimelineFile. The previous file at path survives a failure.
  int SaveChartAsTimeline(EVENT_ARRAY& scratch, std::int32_t chartId, const std::string& path);

  // ---- event editing (each complete step or inside the caller's transaction) ----
  long AddEvent(const cEVENT& event);
  // Appends the events as one step (one record for them all, one notice
  // naming them); the index of the last, -1 when none was added.
  long AddEvents(const std::vector<cEVENT>& added);
  void DeleteEvents(std::vector<long> indices);
  void DeleteEmptyEvents();
  // One complete undo step when the value's no-journal mark is clear. A
  // change of dates that leaves a chart's axis, or a change of category,
  // also records the charts before and after, so that undoing it gives
  // back the charts as they were (axis and colours included).
  void UpdateEvent(const cEVENT& value, long index, bool notify);
  void ReplaceEvent(const cEVENT& existing, const cEVENT& value);
  void SetAllEventsChecked(EV_USEABLE value);
  void SetSelectedEventsChecked(EV_USEABLE value);
  void RenameColumn(int id, const std::string& name);
  // Starts a transaction on the event list (one undo step for the calls
  // that follow until the next one).
  std::uint32_t BeginTransaction();
  // The undo brackets around a change of the working chart: Begin writes
  // the before-image (the journal number of the new step), End the
  // after-image (0); -1 while a file loads or without a working chart.
  long BeginChartChange();
  long EndChartChange();

  // ---- import and export ----
  // The import as one undo step; columns map the fields of delimited text.
  // True when the file could be read.
  bool ImportEventFile(const std::string& path, const std::vector<int>& columns);
  // What the last import turned away, a few lines (empty when nothing),
  // and why its file could not be opened (empty when it could).
  const std::string& LastImportRejections() const { return m_importRejections; }
  const std::string& LastImportOpenFailure() const { return m_importOpenFailure; }
  // The Import command: the import wizard (EventWizardRun.h), its result
  // imported as one undo step. True when events were read.
  bool OnImport(EventWizardHost& host, const std::string& program = WizardProgramPath());
  static std::string WizardProgramPath();
  // Writes the visible grid columns (except attachments and the shown
  // flag) as delimited text: tab for .txt and .tab, else comma. False with
  // the reason in message.
  bool ExportDelimited(const std::string& path, std::string& message);
  bool HasDatedEvents() const;
  // The Export command's dispatch by extension: ".kvn" a reduced-edition
  // copy, ".kvnz" the current chart packed alone, a picture name the
  // working chart as a picture, anything else delimited text. True when
  // written; otherwise message says why (empty when cancelled).
  bool ExportFile(const std::string& path, std::string& message);
  // Remembers the document's file as the last one used.
  void OnCloseDocument();

  // ---- long work with progress and cancel ----
  // Each may run on a worker thread. It holds the model's lock
  // (kvn::ModelLockGuard) while it reads or changes the document and lets
  // it go while it reads a file into a list of its own or paints, encodes
  // and writes a finished drawing; it never shows a message box (it says
  // what happened in message or error). Cancelled, it leaves no partial
  // file and no half-made document, and says that it was cancelled.
  //
  // Opens as OpenTimelineFile does; a failed or cancelled open leaves an
  // empty document.
  int OpenTimelineFile(const std::string& path, std::string& message, kvn::WorkProgress progress);
  // Writes the document as a timeline file of the kind (1 written, else
  // the library's status, KVN_FILE_CANCELLED when cancelled); the previous
  // file stays as it was unless the whole file was written.
  int SaveTimelineFile(const std::string& path, int kind, kvn::WorkProgress progress, std::string& message);
  // The import as ImportEventFile, the file read without the model's lock;
  // a cancelled import leaves the document and the undo history as they
  // were.
  bool ImportEventFile(const std::string& path, const std::vector<int>& columns, kvn::WorkProgress progress,
                       std::string& message);
  // Publishes stored chart n as PublishChart does.
  bool PublishChart(int n, const std::string& path, std::string& error, kvn::WorkProgress progress);
  // "Package for Sharing" as PackageForSharing, with its messages in
  // message instead of message boxes.
  bool PackageForSharing(int mode, const std::string& target, std::string& message, kvn::WorkProgress progress);

  // ---- undo and redo ----
  bool CanUndo() const;
  bool CanRedo() const;
  bool Undo();
  bool Redo();

  // ---- working chart ----
  CChartContainer* GetActiveChartContainer() const { return m_working; }
  int GetActiveChartIndex() const { return m_activeIndex; }
  void ClearActiveChartIndex() { m_activeIndex = -1; }
  bool ActivateChart(int n);
  bool ActivateChartByName(const std::string& name);
  bool ActivateChartByUniqueId(std::int32_t id);
  // The index of the stored chart with that unique id; -1 when none.
  int FindChartByUniqueId(std::int32_t id) const;
  void LoadWorkingChart();
  void CommitWorkingChart();
  int GetChartCount() const;

  // ---- chart preparation ----
  // Lays stored chart n (0: the working chart) out for display from the
  // preferences and the default chart options; a chart never laid out is
  // initialised at the default chart size first. False for n outside the
  // stack. The working chart and the stack's length stay as they were.
  bool InitializeChart(int n);
  // Commits the working chart, gives every chart a slide and prepares the
  // charts of the kind (5: every kind) from the last down, reporting
  // progress start + span x (done / count) when span is above 0.
  void PrepareCharts(float start, float span, int kind);
  // Every chart whose engine's minimum event width setting differs takes
  // the value; bar timelines are prepared again when any changed.
  void ApplyEnforceMinEventWidth(bool value);

  // ---- chart management (each one undo step of the chart stack) ----
  static constexpr int kMaxChartStack = 99;
  // The index of the new chart, -1 when refused (98 stored charts already).
  // The new chart takes the preferences (legend, grid lines, border,
  // attachments, page grid lines, minimum event width, date format,
  // timescale unit) and is prepared, not activated.
  int AddChart(int kind);
  int DuplicateChart(int n);
  bool DeleteChart(int n);
  // Renames stored chart n (and the working chart when n is active); an
  // empty name or an index outside 1..count-1 is refused.
  bool RenameChart(int n, const std::string& name);
  // Moves a slide (the presentation order); one undo step.
  bool MoveSlide(int from, int to);
  void SetActiveChartZoom(bool fit, float zoom, bool record);
  // The next default name for a chart of the kind ("Bar Chart 1" ...).
  std::string NextChartName(int kind);

  // ---- packages and e-mail ----
  // "Package for Sharing" of the whole file (mode 0): the saved timeline and
  // every attached file that is not a web address, packed into target (a
  // ".kvnz" file). The document must be saved and unmodified. The result is
  // shown as a message (a silent success shows none). True when packed;
  // message gets what was (or would be) shown. Mode 1 packs the current
  // chart alone: a timeline of that chart and the events shown in it (see
  // SaveChartAsTimeline) with their attachments; the document need not be
  // saved.
  bool PackageForSharing(int mode, const std::string& target, bool silent, std::string& message);
  // Opens a new message in the desktop's mail client with the files
  // attached and the note as its text; a failure is shown and answered false.
  static bool SendFilesByMail(const std::vector<std::string>& files, const std::string& note);

  // ---- publishing ----
  // Lays out the working chart and takes its drawing; false when there is
  // no chart or its kind cannot be laid out.
  bool GetWorkingChartDrawing(ChartDrawing& drawing);
  // Publishes the working chart by the path's extension (pictures, ".html",
  // ".pdf"). False with one line in error saying what failed; the line is
  // kKindNotLaidOut when the chart's kind does not lay out.
  static constexpr const char* kKindNotLaidOut = "this kind of chart cannot be laid out";
  bool PublishWorkingChart(const std::string& path, std::string& error);
  // The same for stored chart n, laid out and drawn where it is stored: a
  // batch run that publishes one chart need not copy it into the working
  // slot first (0 is the working chart itself).
  bool PublishChart(int n, const std::string& path, std::string& error);
  // Publishes chart n (0: the working chart) as a PDF document on the
  // document's page settings (filled from the chart's page and the
  // preferences; silent: one page the chart's size without margins, as for
  // e-mail and printing), a vertical chart or chronology laid out for those
  // pages and put back as it was. setup, when given, edits the settings
  // first (the set-up dialog): its non-zero answer ends the publishing and
  // is returned. 0 published; 1 no chart or no PDF writer; else the
  // writer's status (PDF_CANCELLED when the progress's job was cancelled).
  // error says what failed. The model's lock is held while the chart is
  // laid out, not while the pages are written.
  using PdfSetup = std::function<int(PdfPageSettings&)>;
  int PublishPdf(int n, const std::string& path, bool silent, std::string& error, const PdfSetup& setup = {},
                 kvn::WorkProgress progress = {});
  // The page set-up record handed to the PDF writer.
  PdfPageSettings& PdfSettings() { return m_pdfSettings; }
  // Prepares the working chart as InitializeChart does (initialising it at
  // the default size when it never was); its engine, or null when it has
  // none or its kind does not lay out. LayOutChart does so for chart n
  // where it is stored.
  CReportEngine* LayOutWorkingChart();
  CReportEngine* LayOutChart(int n);

  // ---- queries ----
  EVENT_ARRAY& Events() { return m_parts.events; }
  const EVENT_ARRAY& Events() const { return m_parts.events; }
  CColumnMap GetColumnMap() const { return m_parts.columns; }
  CColumnMap& ColumnMap() { return m_parts.columns; }
  CKvnOptions& Options() { return m_parts.options; }
  const std::string& GetPathName() const { return m_pathName; }
  const std::string& GetTitle() const { return m_title; }
  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified) { m_modified = modified; }
  bool PromptForName() const { return m_promptForName; }
  const std::string& GetDocumentFolder() const { return m_documentFolder; }
  FileArchive& Backup() { return m_archive; }
  // Opening copies the file as opened into the temporary folder (Backup());
  // a run that publishes and ends never reads that copy and goes without.
  // Saving over a file copies it first either way.
  void SetBackupOnOpen(bool on) { m_backupOnOpen = on; }
  // A damaged file (read only in part) is opened only when the user says
  // so, and is then saved under a name the user gives; a run without a
  // user to ask (batch publishing) refuses it with the reason.
  void SetAskToOpenDamagedFiles(bool ask) { m_askToOpenDamaged = ask; }
  void SetPathName(const std::string& path);
  std::string GetDescriptionColumnName() const;

 private:
  void Notify(DocumentChange::Hint hint, std::vector<long> indices = {});
  bool StepJournal(bool undo);
  void ResetColumnMap();
  void JournalEventRecord(long index, JOURNAL_OPERATIONS op);
  // False with the reason in message when the file is not taken.
  bool ReadTimelineFile(const std::string& path, const std::string& shownPath, int kind, std::string& message);
  // Adds the events read apart to the document as one undo step.
  bool ApplyImport(ImportedList& imported);
  // InitializeChart's work; the engine (null for a bad index or a chart
  // without one), laidOut telling whether its layout succeeded.
  CReportEngine* PrepareChart(int n, bool& laidOut);
  // Prepares every chart of a just-read file of version 366 or older, each
  // engine marked as an old file's chart while it is.
  void PrepareOldFileCharts();
  int WriteTimelineFile(EVENT_ARRAY& events, const std::string& path, int kind);
  bool ApplySlideMove(int from, int to);
  // The package's work: message and icon say how it ended (nothing is
  // shown). TakeCurrentChartForPackage saves the current chart alone into
  // the temporary folder and collects its attached files.
  bool Package(int mode, const std::string& target, bool silent, std::string& message, unsigned& icon,
               kvn::WorkProgress progress);
  bool TakeCurrentChartForPackage(std::string& mainFile, std::vector<std::string>& files, std::string& message,
                                  unsigned& icon, kvn::WorkProgress progress);
  void ApplyNewChartPreferences(CChartContainer& chart, int kind, const CAppOptions& prefs);

  DocumentFileParts m_parts;
  CChartContainer* m_working = nullptr;
  int m_activeIndex = -1;
  int m_lastNonChronologyIndex = -1;
  std::string m_documentFolder;
  PdfPageSettings m_pdfSettings{};
  FileArchive m_archive;
  bool m_promptForName = false;
  bool m_backupOnOpen = true;
  bool m_askToOpenDamaged = true;
  std::string m_importRejections;
  std::string m_importOpenFailure;
  bool m_suppressChartSettings = false;
  bool m_journaling = true;
  int m_fileKind = 2;
  bool m_opening = false;
  bool m_resetChartNames = false;
  bool m_modified = false;
  std::string m_pathName;
  std::string m_title;
  Listeners m_listeners;
  EventGridJournal* m_gridJournal = nullptr;
  // The progress of the long work under way (reading or writing the
  // timeline file), set for its length by the entry points above.
  kvn::WorkProgress m_work;
};

// Whether the chart uses the event and its dates lie outside the chart's
// axis: the start before the axis start (the axis start itself when the
// user fixed the chart's start), or the end after the axis end (likewise).
bool IsEventOutsideChartRange(const CReportEngine& engine, const cEVENT& event);

}  // namespace kvn::shell
