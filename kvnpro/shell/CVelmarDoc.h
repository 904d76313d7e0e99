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
#include "kvnlib/themes/CTheme.h"
#include "kvnlib/themes/ThemeApplication.h"
#include "kvnlib/base/ListenerList.h"
#include "kvnlib/foundation/WorkProgress.h"
#include "kvnlib/model/ModelChanges.h"
#include "kvnlib/model/UndoRedoDriver.h"
#include "kvnpro/shell/ChartPublishing.h"
#include "kvnpro/shell/FileArchive.h"

class CAppOptions;
class CChartObject;
class CChronology;
class CGAnnotation;
class CGFlagChart;
class CGImage;
class CGTimeLine;
class CGVerticalChart;
class CProjectChart;
class CReportEngine;
class CChartSlide;
class ImportedList;

namespace kvn::shell {

class EventWizardHost;

// What a listener is told. The hint numbers are the document's update hints.
// Before a chart lays out: a chronology takes the grid's columns, and a
// chart never laid out is initialised at the default chart size with the
// options.
void PrepareEngineLayout(CChartContainer& chart, CKvnOptions& options, const CColumnMap& columns);

// A chart's drawing and page settings, taken from the model for writing a
// PDF document apart from it.
struct PreparedPdf {
  std::shared_ptr<Penrune::VectorQueue> chart;
  PdfPageSettings settings{};
};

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
    // The program's own hints, for the edits the numbered ones leave out.
    FieldsChanged = 70,
    CategoriesChanged = 71,
    ChartSettingsChanged = 72,
    ChartObjectsChanged = 73,
    ThemeApplied = 74,
    ActiveChartChanged = 75,
    EventsChanged = 76,
  };
  Hint hint = Refresh;
  // The events or chart concerned (added, changed, deleted), when known.
  std::vector<long> indices;
  // What changed, in the order it changed (see kvn::model::ModelChangeLog):
  // rows inserted, removed and changed with their fields, fields, columns,
  // categories, charts added, removed, renamed, a chart's settings and
  // objects, the active chart, slides. Chart 0 is the working chart.
  std::vector<kvn::model::ModelChange> changes;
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
  // removes the events at rows (their indices in the list; also marked
  // dirty), in the step's transaction.
  virtual void WriteEventRecord(JOURNAL_OPERATIONS op, std::uint32_t journal, const std::vector<long>& rows) = 0;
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
  // The document written as it stands, every chart as last laid out (none
  // is prepared first, nobody is told): an exact image of the model, for
  // comparing documents. The same results as SaveTimelineFile.
  int WriteTimelineFileAsItStands(const std::string& path);
  // Writes the stored chart with that unique id alone as a timeline: the
  // events (copied into scratch) shown in it and that one chart. 0 when no
  // chart has the id, -1 when it cannot be isolated, else as
  // SaveTimelineFile. The previous file at path survives a failure.
  int SaveChartAsTimeline(EVENT_ARRAY& scratch, std::int32_t chartId, const std::string& path);

  // ---- requests ----
  // Every edit the document offers is a request: one call per user action
  // that takes the model's lock, writes its undo records as one step (a
  // request made of other requests is still one step), checks every
  // journal write, and on any failure puts the model back as it was and
  // leaves the journal untouched (false, and nothing is told). A request
  // that changed something marks the document modified, leaves the charts
  // to be laid out once (LayOutIfNeeded) and tells the listeners exactly
  // once what changed. Without an open journal the edits are made without
  // undo records.

  // Several requests as one: one undo step, one notice. False (everything
  // put back) when actions answers false or one of its requests fails.
  [[nodiscard]] bool Batch(const std::function<bool()>& actions);
  // The same for a caller whose actions end where its scope ends (the
  // event grid's commands, which write records of their own in the step).
  class StepScope {
   public:
    explicit StepScope(CVelmarDoc& doc) : m_doc(doc) { m_doc.OpenRequest(DocumentChange::Refresh); }
    ~StepScope() { (void)m_doc.CloseRequest(true); }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

   private:
    CVelmarDoc& m_doc;
  };

  // ---- events ----
  // The index of the new event (appended), -1 when it could not be added.
  [[nodiscard]] long AddEvent(const cEVENT& event);
  // A paste: the events appended in order.
  [[nodiscard]] bool AddEvents(const std::vector<cEVENT>& events);
  // Indices outside the list are ignored; false when none was valid.
  [[nodiscard]] bool DeleteEvents(std::vector<long> indices);
  [[nodiscard]] bool DeleteEmptyEvents();
  // The stored event takes the value's data. A change of dates that leaves
  // a chart's axis, or a change of category, also records what those
  // charts' next layout takes over from them, so that undoing it lays the
  // charts out as they were. notify picks the hint (EventChanged, else
  // EventsChanged); the change is told either way. False for an index
  // outside the list.
  [[nodiscard]] bool UpdateEvent(const cEVENT& value, long index, bool notify = true);
  [[nodiscard]] bool ReplaceEvent(const cEVENT& existing, const cEVENT& value);
  // One field of one event set from its text, as a grid cell edit does.
  [[nodiscard]] bool SetEventField(long index, int field, const std::string& text);
  [[nodiscard]] bool SetAllEventsChecked(EV_USEABLE value);
  [[nodiscard]] bool SetSelectedEventsChecked(EV_USEABLE value);

  // ---- fields and columns ----
  // The column's caption and the field's name.
  [[nodiscard]] bool RenameColumn(int id, const std::string& name);
  // A new user field with a visible column after the last one; its id, 0
  // when it could not be added (an empty name or one a field has).
  [[nodiscard]] std::uint32_t AddField(const std::string& name);
  // A user field (id 256 or above), its column and every event's value of it.
  [[nodiscard]] bool RemoveField(std::uint32_t id);
  // The grid's columns take the map's places, widths, visibility and sort
  // settings (as the grid changes them).
  [[nodiscard]] bool SetColumns(const CColumnMap& columns);

  // ---- categories ----
  [[nodiscard]] bool AddCategory(const std::string& name);
  // The category, the events that name it and its colour in every chart.
  [[nodiscard]] bool RenameCategory(const std::string& from, const std::string& to);
  [[nodiscard]] bool DeleteCategory(const std::string& name);

  // ---- the working chart's settings and objects ----
  // change edits the working chart's settings (border, grid lines, dates,
  // date format, timescale...; false: nothing to do). The step holds the
  // chart's settings, axes and placed objects, not its graphic events.
  using ChartEdit = std::function<bool(CReportEngine&)>;
  [[nodiscard]] bool EditChartSettings(const ChartEdit& change);
  // change moves or restyles the listed objects of the working chart (the
  // title, a text box, a flag...); the step holds those objects and the
  // notice names them.
  [[nodiscard]] bool EditChartObjects(const std::vector<CChartObject*>& objects, const ChartEdit& change);
  // A text box added to the working chart; its index, -1 when refused.
  [[nodiscard]] int AddChartTextBox(const CGAnnotation& box);
  // Pictures and text boxes of the working chart deleted, one step.
  [[nodiscard]] bool DeleteChartPictures(const std::vector<CGImage*>& pictures);
  [[nodiscard]] bool DeleteChartTextBoxes(const std::vector<CGAnnotation*>& boxes);
  // A theme applied to the working chart (its styles and category colours).
  [[nodiscard]] bool ApplyTheme(const CTheme& theme, const kvn::themes::CategoryStatistics* usage = nullptr,
                                const CategoryFills* fills = nullptr, bool refreshColours = true);
  // The theme file or package at path applied to the working chart; false
  // when it cannot be read (the reason was shown).
  [[nodiscard]] bool ApplyThemeFile(const std::string& path);

  // The undo brackets around a change of the working chart made by hand
  // (a mouse drag in a chart view): Begin opens a request and writes the
  // chart's before-image (the journal number of the new step), End the
  // after-image, closes the request and tells the listeners (0). -1 while
  // a file loads, without a working chart, or when the step failed (put
  // back). EditChartObjects is the same in one call.
  long BeginChartChange();
  long EndChartChange();

  // ---- import and export ----
  // The import as one undo step; columns map the fields of delimited text.
  // True when the file could be read.
  [[nodiscard]] bool ImportEventFile(const std::string& path, const std::vector<int>& columns);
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
  // Each replays one step and tells the listeners what it changed, in the
  // same terms as the edit did. A record made for another chart than the
  // active one makes that chart active first.
  [[nodiscard]] bool Undo();
  [[nodiscard]] bool Redo();

  // ---- working chart ----
  // Slot 0 of the chart stack shows the active chart: the stored chart is
  // lent to it (CChartContainer::LendTo), not copied, and comes back when
  // another chart is activated or the stored charts are needed (saving,
  // publishing a stored chart, chart management). While it is lent, the
  // stored chart answers its name, id and kind but offers no engine: use
  // the working chart (or ChartAt).
  CChartContainer* GetActiveChartContainer() const { return m_working; }
  int GetActiveChartIndex() const { return m_activeIndex; }
  // The active chart comes back to its place; none is active then.
  void ClearActiveChartIndex();
  // The view the next steps are recorded as made in: 0 the events tab,
  // else the active chart's. Undo and redo bring that view forward, so the
  // user sees what they change.
  void SetCurrentViewIndex(int view);
  // Makes stored chart n (0 < n < count) the working chart and tells the
  // listeners; false (no chart active then) for any other n.
  bool ActivateChart(int n);
  bool ActivateChartByName(const std::string& name);
  bool ActivateChartByUniqueId(std::int32_t id);
  // The index of the stored chart with that unique id; -1 when none.
  int FindChartByUniqueId(std::int32_t id) const;
  // The container holding chart n's content: the working chart for the
  // active index, else the stored chart (null outside the stack).
  CChartContainer* ChartAt(int n);
  // A stored copy of the active chart is laid in the working slot again.
  void LoadWorkingChart();
  // The active chart's stored place gets the working content back and the
  // working slot keeps a copy of it (a whole copy: stored charts are
  // needed rarely, and then through the document's own steps, which lend
  // and take back without copying).
  void CommitWorkingChart();
  int GetChartCount() const;
  // The active engine and the engine by kind (null when the working chart
  // is of another kind or there is none), the active chart's styles.
  CReportEngine* GetActiveReportEngine() const;
  CReportEngine* GetActiveChart() const { return GetActiveReportEngine(); }
  CGTimeLine* GetBarChart() const;
  CGFlagChart* GetFlagChart() const;
  CGVerticalChart* GetVerticalChart() const;
  CProjectChart* GetProjectChart() const;
  CChronology* GetChronology() const;
  CTheme* GetActiveChartStyles() const;
  // The active chart's slide and its index (-1 / null without one); the
  // chart the first slide shows when above 0, else 1.
  int GetActiveSlideIndex() const;
  CChartSlide* GetActiveSlide();
  int GetFirstSlideChartIndex() const;
  // The active index becomes the last non-chronology index when the
  // working chart is not a chronology.
  void RememberNonChronologyChart();
  int GetLastNonChronologyIndex() const { return m_lastNonChronologyIndex; }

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
  // the value (one request); they lay out again when next shown.
  [[nodiscard]] bool ApplyEnforceMinEventWidth(bool value);

  // ---- laying out ----
  // Lays the working chart out when a change since its last layout asks
  // for it: the windows call this once per turn of their event loop, so
  // that many notices lead to one layout. The engine (laid out or not
  // needed), null without a working chart or when its kind does not lay out.
  CReportEngine* LayOutIfNeeded();
  bool IsLayoutPending() const;
  // Counts up with every change a chart's drawing may show.
  std::uint64_t ChartChangeCount() const { return m_changeCount; }
  // Counts up with every layout of any chart.
  std::uint64_t LayoutCount() const { return m_layoutCount; }
  // Reads the program preferences and the default theme again (the
  // options dialog or a theme command changed them); every chart is
  // prepared afresh at its next layout.
  void ReloadPreferences();

  // ---- chart management (each one undo step of the chart stack) ----
  static constexpr int kMaxChartStack = 99;
  // The index of the new chart, -1 when refused (98 stored charts already).
  // The new chart takes the preferences (legend, grid lines, border,
  // attachments, page grid lines, minimum event width, date format,
  // timescale unit) and is prepared, not activated.
  [[nodiscard]] int AddChart(int kind);
  [[nodiscard]] int DuplicateChart(int n);
  [[nodiscard]] bool DeleteChart(int n);
  // Renames stored chart n (and the working chart when n is active); an
  // empty name or an index outside 1..count-1 is refused.
  [[nodiscard]] bool RenameChart(int n, const std::string& name);
  // Moves a slide (the presentation order); one undo step.
  [[nodiscard]] bool MoveSlide(int from, int to);
  // change edits slide n's settings (shown, highlight, steps...).
  [[nodiscard]] bool EditSlide(int n, const std::function<bool(CChartSlide&)>& change);
  // The zoom of the active chart (a mapping of its view: nothing is laid
  // out or drawn again); with record, one undo step.
  [[nodiscard]] bool SetActiveChartZoom(bool fit, float zoom, bool record);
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
  // PublishPdf in its two halves: the drawing and page settings taken from
  // the model (on the thread that owns the windows, which read the working
  // chart without the lock), then the pages written from them alone, on
  // any thread, while the document is edited and laid out again.
  int PreparePdf(int n, bool silent, std::string& error, const PdfSetup& setup, PreparedPdf& prepared);
  static int WritePreparedPdf(const PreparedPdf& prepared, const std::string& path, std::string& error,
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
  void SetDocumentFolder(const std::string& folder) { m_documentFolder = folder; }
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
  friend class StoredChartsScope;
  // Tells the listeners; what the change log gathered goes with it.
  void Notify(DocumentChange::Hint hint, std::vector<long> indices = {});
  bool StepJournal(bool undo);
  void ResetColumnMap();

  // ---- requests ----
  bool Request(DocumentChange::Hint hint, const std::function<bool()>& body);
  void OpenRequest(DocumentChange::Hint hint);
  bool CloseRequest(bool ok);
  // Undoes what a failed request changed (its held records), without a word.
  void RollBackRequest();
  // What changes told to the listeners mean for the charts' next layout.
  void ChangesMade(const std::vector<kvn::model::ModelChange>& changes);
  // The handlers of the journal's record types that the document applies.
  void ConfigureDriver(UndoRedoDriver& driver, bool undo);
  // Makes the chart a record was written for the working chart again, as
  // it was when the record was written.
  void FollowRecordChart(std::uint16_t type, JOURNAL_OPERATIONS op);
  // A journal write that counts as done when no journal is open.
  static bool Journaled(bool written);
  // The event records of these rows (before or after image).
  bool JournalRows(const std::vector<long>& rows, JOURNAL_OPERATIONS op);
  bool UpdateEventBody(const cEVENT& value, long index);
  bool ChangeCharts(const std::function<bool()>& change, std::vector<ChartEngine*> engines);

  // ---- working chart ----
  // Gives the active chart back to its place (none is active then); its
  // index, -1 when none was lent.
  int TakeBackWorkingChart(bool tell = true);
  // Lends chart n to the working slot (none must be lent).
  void LendToWorkingSlot(int n, bool tell = true);

  // ---- laying out ----
  void ApplyPreferences();
  // False with the reason in message when the file is not taken.
  bool ReadTimelineFile(const std::string& path, const std::string& shownPath, int kind, std::string& message);
  // Adds the events read apart to the document as one undo step.
  bool ApplyImport(ImportedList& imported);
  // InitializeChart's work; the engine (null for a bad index or a chart
  // without one), laidOut telling whether its layout succeeded.
  // afresh: the theme and defaults are taken again even when the chart was
  // prepared since the preferences were last read.
  CReportEngine* PrepareChart(int n, bool& laidOut, bool afresh);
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
  EventGridJournal* m_gridJournal = nullptr;
  bool m_opening = false;
  bool m_resetChartNames = false;
  bool m_modified = false;
  std::string m_pathName;
  std::string m_title;
  Listeners m_listeners;
  // The progress of the long work under way (reading or writing the
  // timeline file), set for its length by the entry points above.
  kvn::WorkProgress m_work;

  // What the model reports while a request or an undo step runs.
  kvn::model::ModelChangeLog m_log;
  int m_requestDepth = 0;
  bool m_requestFailed = false;
  bool m_modifiedBeforeRequest = false;
  DocumentChange::Hint m_requestHint = DocumentChange::Refresh;
  std::vector<long> m_requestIndices;
  // The bracket of BeginChartChange / EndChartChange is open.
  bool m_chartChangeOpen = false;
  // Set while journal records are replayed (undo, redo, a rollback).
  int m_replaying = 0;

  // The preferences the charts are prepared from, read once and again on
  // ReloadPreferences, and the default themes by chart kind.
  std::unique_ptr<CAppOptions> m_prefs;
  std::unique_ptr<class DefaultThemes> m_defaultThemes;
  // Charts prepared since the preferences were read carry this number.
  unsigned m_preparation = 1;
  // Counts the changes a chart's layout depends on; a chart laid out since
  // the last one carries the count.
  std::uint64_t m_changeCount = 1;
  std::uint64_t m_layoutCount = 0;
  // The layouts counted when the open chart change began; whether the
  // change closing now laid its chart out.
  std::uint64_t m_layoutsAtChartChange = 0;
  bool m_chartChangeLaidOut = false;
};

// Takes the active chart back to its stored place for the scope (saving,
// chart management, publishing a stored chart need every chart where it
// is) and lends it to the working slot again at the end.
class StoredChartsScope {
 public:
  explicit StoredChartsScope(CVelmarDoc& doc);
  ~StoredChartsScope();
  StoredChartsScope(const StoredChartsScope&) = delete;
  StoredChartsScope& operator=(const StoredChartsScope&) = delete;

 private:
  CVelmarDoc& m_doc;
  int m_index;
  bool m_lent = false;
  std::int32_t m_id = -1;
};

// Whether the chart uses the event and its dates lie outside the chart's
// axis: the start before the axis start (the axis start itself when the
// user fixed the chart's start), or the end after the axis end (likewise).
bool IsEventOutsideChartRange(const CReportEngine& engine, const cEVENT& event);

}  // namespace kvn::shell
