#include "kvnpro/shell/CVelmarDoc.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include "kvnlib/foundation/CReadWriteException.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/exchange/ImportReport.h"
#include "kvnlib/foundation/RegularFile.h"
#include "kvnlib/exchange/ImportedList.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/CPreferencesBundle.h"
#include "kvnpro/shell/ChartSettingsFile.h"
#include "kvnpro/shell/ChartThemes.h"
#include "kvnpro/shell/ChartUndoRecords.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/FileBeside.h"
#include "kvnpro/shell/PackageExtractor.h"
#include "kvnpro/shell/PicturePublishing.h"
#include "kvnpro/shell/ProductServices.h"
#include "kvnpro/shell/SlideMoveRecord.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

constexpr std::uint32_t kCurrentFileVersion = 408;
// Files up to this version have their charts prepared as they are opened.
constexpr std::uint32_t kLastOldChartVersion = 366;
constexpr std::uint32_t kFirstRefusedVersion = 409;

std::string Extension(const std::string& path) {
  const std::string name = GetFileNameFromPath(path);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool ExtensionIs(const std::string& path, const char* ext) { return ::strcasecmp(Extension(path).c_str(), ext) == 0; }

bool IsPictureExtension(const std::string& path) {
  for (const char* ext : {".jpg", ".png", ".bmp", ".gif", ".tif"}) {
    if (ExtensionIs(path, ext)) return true;
  }
  return false;
}

std::string WithExtension(const std::string& path, const std::string& ext) {
  const std::string ownExt = Extension(path);
  return path.substr(0, path.size() - ownExt.size()) + "." + ext;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

int ShowError(const std::string& text) {
  return kvn::ShowMessageBox(text, GetApplicationName(), MB_OK | MB_ICONERROR);
}

}  // namespace

CVelmarDoc::CVelmarDoc() {
  {
    cKVNobjectDisableJournal quiet;
    RegisterTodayFunction();
    BuildDefaultChartOptions(m_parts.options, CAppOptions::DefaultFooterText());
    ReadDocumentChartSettings();
  }
}

CVelmarDoc::~CVelmarDoc() {
  ClearDocumentState();
  m_archive.Clear();
}

void CVelmarDoc::Notify(DocumentChange::Hint hint, std::vector<long> indices) {
  DocumentChange change;
  change.hint = hint;
  change.indices = std::move(indices);
  m_listeners.Notify(change);
}

// ---- life cycle ----

void CVelmarDoc::ClearDocumentState() {
  cKVNobject::ResetStack();
  m_parts.options.Reset();
  m_parts.events.Clear();
  m_parts.events.BuildDefaultRecordDesc();
  CEventFieldDesc::reset_NextUid(0);
  m_working = nullptr;
  m_activeIndex = 0;
  m_lastNonChronologyIndex = 0;
  m_fileKind = 2;
  m_archive.Clear();
}

void CVelmarDoc::ResetDocument() {
  ClearDocumentState();
  CAppOptions prefs;
  prefs.ReadAll(GetSettingsIniPath());
  prefs.ApplyDateSettings();
  m_parts.columns.m_strDateTimeFormat = prefs.DateTimeFormat();
  RegisterTodayFunction();
  m_parts.events.Categories().Init();
  BuildDefaultChartOptions(m_parts.options, CAppOptions::DefaultFooterText());
  m_working = m_parts.events.Charts().Add(KvnTypes::KVN_RT_FLAG_CHART, -1);
  m_activeIndex = -1;
  m_lastNonChronologyIndex = -1;
  ReadDocumentChartSettings();
  m_parts.options.ReqStartDate.Clear();
  m_parts.options.ReqEndDate.Clear();
  m_parts.options.ShowHeaderText = 1;
  m_parts.options.ShowFooterText = 1;
  ResetColumnMap();
  m_modified = false;
}

void CVelmarDoc::ResetColumnMap() { InitDefaultColumnMap(m_parts.columns, m_fileKind); }

void CVelmarDoc::ReadDocumentChartSettings() {
  cKVNobjectDisableJournal quiet;
  if (!m_suppressChartSettings) ChartSettingsFile(GetSettingsIniPath()).Read(m_parts.options);
  cEVENT::SetPreferDurationOverDate(CAppOptions::ReadPreferDurationOverDate(GetSettingsIniPath()));
}

void CVelmarDoc::WriteDocumentChartSettings() {
  cKVNobjectDisableJournal quiet;
  ChartSettingsFile(GetSettingsIniPath()).Write(m_parts.options);
}

bool CVelmarDoc::OnNewDocument() {
  cKVNobjectDisableJournal quiet;
  Notify(DocumentChange::Clearing);
  m_pathName.clear();
  m_fileKind = 2;
  m_resetChartNames = true;
  m_journaling = false;
  ResetDocument();
  // The new document's charts are laid out when one is shown or published,
  // as an opened file's are: a program started to open or import a file
  // would otherwise lay out the empty charts it is about to replace.
  ActivateChart(1);
  m_pathName = AbsolutePath("Untitled.kvn4");
  m_title = "[Untitled.kvn4]";
  m_documentFolder = m_pathName;
  m_promptForName = true;
  Notify(DocumentChange::NewDocument);
  m_journaling = true;
  return true;
}

void CVelmarDoc::DeleteContents() {
  WriteDocumentChartSettings();
  Notify(DocumentChange::Clearing);
  ClearDocumentState();
  DeleteRegisteredTempFiles();
}

void CVelmarDoc::SetPathName(const std::string& path) {
  m_pathName = AbsolutePath(path);
  m_title = "[" + GetFileNameFromPath(m_pathName) + "]";
  if (FileExists(m_pathName) && ::access(m_pathName.c_str(), W_OK) != 0) m_title += " (Read Only)";
}

std::string CVelmarDoc::GetDescriptionColumnName() const {
  auto it = m_parts.columns.find(4);
  return it == m_parts.columns.end() ? std::string() : it->second.m_strName;
}

// ---- opening ----

bool CVelmarDoc::IsPackedTimelinePath(const std::string& path) { return ExtensionIs(path, ".kvnz"); }

int CVelmarDoc::GetTimelineFileKind(const std::string& path) {
  if (IsValidKVNBFile(path.c_str())) return 1;
  if (IsValidKVNPFile(path.c_str())) return 2;
  return 0;
}

int CVelmarDoc::CheckTimelineFileVersion(const std::string& path, std::string& message) {
  DATAFILE_HEADER_INFO header{};
  if (GetTimelineFileKind(path) != 0 && GetKvnFileVersion(path.c_str(), 2, &header)) {
    if (header.formatVersion < kFirstRefusedVersion) return 1;
    kvn::ShowMessageBox(
        "This file was created with a newer version of Kavelin Pro and cannot be opened with this older version of "
        "Kavelin.\n\nTo open this file you must install the latest version of Kavelin Pro.",
        GetApplicationName(), MB_OK | MB_ICONWARNING);
    message = path + ": created with a newer version of the program";
    return 0;
  }
  message = path + ": Not a valid Kavelin file.";
  return 0;
}

int CVelmarDoc::OnOpenDocument(const std::string& path) {
  const std::string ini = GetSettingsIniPath();
  const bool openLast = CAppOptions::ReadOpenLastUsedFile(ini);
  // A program that dies while opening must not reopen the same file at its next start.
  CAppOptions::WriteOpenLastUsedFile(ini, false);
  std::string message;
  const int result = OpenTimelineFile(path, message);
  CAppOptions::WriteOpenLastUsedFile(ini, openLast);
  if (result != 1 && !message.empty()) ShowError(message);
  if (result == 1) m_resetChartNames = true;
  return result;
}

int CVelmarDoc::OpenTimelineFile(const std::string& path, std::string& message) {
  cKVNobjectDisableJournal quiet;
  struct OpeningFlag {
    bool& flag;
    explicit OpeningFlag(bool& f) : flag(f) { flag = true; }
    ~OpeningFlag() { flag = false; }
  } opening(m_opening);

  Notify(DocumentChange::Clearing);
  // Only a file that ends is opened: a pipe or a device is refused before
  // anything waits on it.
  if (const std::string why = kvn::WhyNotReadable(path); !why.empty()) {
    message = path + ": " + why;
    return 0;
  }
  DeleteContents();
  // A packed timeline is unpacked into the temporary folder first; its main
  // file is read in its place.
  std::string readPath = path;
  if (IsPackedTimelinePath(path)) {
    std::vector<std::string> files;
    std::string reason;
    if (!ExtractPackage(path, files, kExtractAll, &reason)) {
      message = path + ": Not a valid Kavelin file." + (reason.empty() ? "" : " " + reason);
      return 0;
    }
    readPath = files.front();
  }
  if (!CheckTimelineFileVersion(readPath, message)) {
    // The user knows the package, not the file unpacked from it.
    if (readPath != path && message.compare(0, readPath.size(), readPath) == 0) message.replace(0, readPath.size(), path);
    return 0;
  }
  m_journaling = false;
  ResetDocument();
  m_journaling = false;
  m_promptForName = false;
  const int kind = GetTimelineFileKind(readPath);
  if (kind == 0) {
    message = path + ": Not a valid Kavelin file.";
    return 0;
  }
  m_archive.Clear();
  if (m_backupOnOpen && !m_archive.Backup(readPath)) {
    message = m_archive.GetErrorText();
    return 0;
  }
  if (!ReadTimelineFile(readPath, path, kind, message)) {
    // Nothing half read stays (a damaged or cancelled read): the document
    // is a new, empty one.
    ResetDocument();
    m_journaling = true;
    return 0;
  }
  m_fileKind = 2;
  // The working chart is the first chart until the caller activates another.
  m_working = m_parts.events.Charts().Length() > 0 ? &m_parts.events.Charts()[0] : nullptr;
  m_activeIndex = -1;
  // Charts are not laid out here but when one is activated or published:
  // a timeline of many events with several charts would otherwise lay out
  // every chart to show or publish one. Charts of files of version 366 or
  // older are the exception: they are prepared once here, marked as such
  // while they are, since their engines complete what those files lacked.
  DATAFILE_HEADER_INFO header{};
  if (GetKvnFileVersion(readPath.c_str(), kind, &header) && header.formatVersion <= kLastOldChartVersion)
    PrepareOldFileCharts();
  m_modified = false;
  SetPathName(path);
  m_documentFolder = readPath;
  Notify(DocumentChange::Opened);
  WriteLastUsedFile(m_pathName);
  cKVNobject::ResetStack();
  m_journaling = true;
  return 1;
}

void CVelmarDoc::PrepareOldFileCharts() {
  CChartStack& charts = m_parts.events.Charts();
  auto mark = [&charts](bool on) {
    for (int i = 0; i < charts.Length(); ++i)
      if (CReportEngine* engine = charts[i].GetActiveChart()) engine->SetOldFileChart(on);
  };
  mark(true);
  PrepareCharts(0.8f, 0.05f, 5);
  mark(false);
}

bool CVelmarDoc::ReadTimelineFile(const std::string& path, const std::string& shownPath, int kind,
                                  std::string& message) {
  DATAFILE_INFO& info = m_parts.info;
  DEVMODEA* printer = info.printerSettings;
  info.printerSettings = nullptr;  // the program does not take printer settings from files
  info.addChronology = 1;
  info.convertDurations = 0;
  const int status = ReadKVNFileWithProgress(path.c_str(), kind, &info, m_work);
  info.printerSettings = printer;
  if (status != 0) {
    char reason[1024] = {};
    GetKvnLibLastError(reason, sizeof reason);
    message = shownPath + ": " + (reason[0] ? reason : "the file could not be read");
  }
  if (status == KVN_FILE_DAMAGED && m_askToOpenDamaged) {
    // What could be read is in the document: the user decides whether to
    // keep it, and it is never saved over the damaged file unasked.
    const int answer = kvn::ShowMessageBox(
        message + "\n\nOpen what could be read? It will be saved under a new name; the damaged file stays as it is.",
        GetApplicationName(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer != IDYES) {
      message.clear();  // the user has read why
      return false;
    }
    m_promptForName = true;
  } else if (status != 0) {
    return false;
  }
  // Files of older versions gain the Duration column right after End.
  CColumnMap& columns = m_parts.columns;
  if (columns.find(16) == columns.end()) {
    auto end = columns.find(15);
    if (end != columns.end()) {
      const int at = end->second.m_nColumn + 1;
      for (auto& [id, column] : columns) {
        if (column.m_nColumn >= at) ++column.m_nColumn;
      }
      CColumnMapColumn duration = end->second;
      duration.m_nProperty = 16;
      duration.m_strName = "Duration";
      duration.m_nColumn = at;
      columns[16] = duration;
    }
  }
  // Faces that are not installed are substituted when drawing, never in
  // the document, so that saving keeps the faces the author chose.
  return true;
}

// ---- saving ----

bool CVelmarDoc::OnSaveDocument(const std::string& path) {
  // Saved only when written: a package or picture that failed was shown
  // as such and is not a save.
  if (IsPackedTimelinePath(path)) {
    // The current chart alone, packed with the files its events attach.
    std::string message;
    return PackageForSharing(1, path, false, message);
  }
  if (IsPictureExtension(path)) return PublishPicture(*this, path) == 1;
  return SaveNativeFile(path) == 1;
}

int CVelmarDoc::SaveNativeFile(const std::string& path) {
  // The file checked for an older format is the one that will be written.
  const std::string target = WithExtension(path, "kvn4");
  const bool existed = FileExists(target);
  if (existed && GetTimelineFileKind(target) != 0) {
    DATAFILE_HEADER_INFO header{};
    const std::uint32_t version = GetKvnFileVersion(target.c_str(), 2, &header) ? header.formatVersion : 0;
    if (version < kCurrentFileVersion) {
      const int answer = kvn::ShowMessageBox(
          "This version of Kavelin Pro uses an updated file format to accomodate new features in the product.\n\nIf "
          "you save this timeline with the same file name, then you will no longer be able to open the file with "
          "older versions of Kavelin.\n\nIf you wish to retain your older file, then it is recommended that you "
          "FIRST save this timeline with a new file name.\n\nDo you wish to continue?",
          GetApplicationName(), MB_YESNO | MB_ICONWARNING);
      if (answer != IDYES) return 0;
    }
  }
  if (existed && !m_archive.Backup(target)) {
    ShowError(m_archive.GetErrorText());
    return 0;
  }
  const int result = SaveTimelineFile(target, 2);
  if (result == 1) {
    if (!m_archive.Backup(target)) ShowError(m_archive.GetErrorText());
    m_modified = false;
    m_promptForName = false;
    m_parts.events.ClearImported();
    SetPathName(target);
    m_documentFolder = m_pathName;
    Notify(DocumentChange::Saved);
    WriteLastUsedFile(m_pathName);
    return 1;
  }
  if (result == KVN_FILE_CANCELLED) {
    // Nothing was written over the file: there is nothing to restore.
    ShowError("Saving " + target + " was cancelled; the file is as it was.");
    return 0;
  }
  {
    // What failed, as the library tells it (a full disk, a folder that may
    // not be written).
    char reason[512] = {};
    GetKvnLibLastError(reason, sizeof reason);
    ShowError("Unable to Save File " + target + "." + (reason[0] ? std::string(" ") + reason : std::string()));
  }
  if (result != -13 && existed && m_archive.GetOriginalPath() == target && !m_archive.Restore()) {
    ShowError(m_archive.GetErrorText());
  }
  return 0;
}

int CVelmarDoc::SaveTimelineFile(const std::string& path, int kind) {
  Notify(DocumentChange::Clearing);
  ReportProgress(0);
  PrepareCharts(0, 0.2f, 5);
  return WriteTimelineFile(m_parts.events, path, kind);
}

int CVelmarDoc::SaveChartAsTimeline(EVENT_ARRAY& scratch, std::int32_t chartId, const std::string& path) {
  cKVNobjectDisableJournal quiet;
  const CChartStack& charts = m_parts.events.Charts();
  int found = -1;
  for (int i = 1; i < charts.Length() && found < 0; ++i) {
    if (charts[i].GetUniqueId() == chartId) found = i;
  }
  if (found < 0) return 0;
  scratch.Schema() = m_parts.events.Schema();
  scratch.copy(m_parts.events);
  CChartStack& kept = scratch.Charts();
  for (int i = kept.Length() - 1; i >= 1; --i) {
    if (i != found) kept.Remove(i);
  }
  if (kept.Length() != 2) return -1;
  // The events the chart does not show go; kept in order, in one pass.
  std::vector<long> hidden;
  for (long i = scratch.Length() - 1; i >= 0; --i) {
    if ((scratch[static_cast<int>(i)].GetUseable(1) & 1) == 0) hidden.push_back(i);
  }
  for (long i : hidden) scratch.Remove(i);
  return WriteTimelineFile(scratch, path, 2);
}

int CVelmarDoc::WriteTimelineFile(EVENT_ARRAY& events, const std::string& path, int kind) {
  DATAFILE_INFO& info = m_parts.info;
  std::memset(&info.header, 0, sizeof info.header);
  std::memset(info.reservedA, 0, sizeof info.reservedA);
  std::memset(info.reservedB, 0, sizeof info.reservedB);
  const std::string writer = GetApplicationName();
  std::strncpy(info.header.writerName, writer.c_str(), sizeof info.header.writerName - 1);
  long major = 0, minor = 0, build = 0;
  GetProductVersion(major, minor, build);
  info.header.writerNumbers[0] = static_cast<std::int32_t>(major);
  info.header.writerNumbers[1] = static_cast<std::int32_t>(minor);
  info.header.writerNumbers[2] = static_cast<std::int32_t>(build);
  m_parts.printer = DEVMODEA{};
  m_parts.printer.dmSize = sizeof(DEVMODEA);
  info.events = &events;
  const int status = WriteKVNFileWithProgress(path.c_str(), kind, &info, m_work);
  info.events = &m_parts.events;
  if (status == 0) return 1;
  return status < 0 ? status : 0;
}

// ---- working chart ----

int CVelmarDoc::GetChartCount() const { return m_parts.events.Charts().Length(); }

bool CVelmarDoc::ActivateChart(int n) {
  CChartStack& charts = m_parts.events.Charts();
  if (n > 0 && n < charts.Length()) {
    CommitWorkingChart();
    charts[0] = charts[n];
    charts[0].SetUniqueId(charts[n].GetUniqueId());
    m_working = &charts[0];
    m_activeIndex = n;
    cKVNobject::SetWorkingChartIndex(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n));
    return true;
  }
  m_activeIndex = -1;
  return false;
}

bool CVelmarDoc::ActivateChartByName(const std::string& name) {
  const int index = m_parts.events.Charts().IndexOf(name.c_str());
  return index > 0 && ActivateChart(index);
}

bool CVelmarDoc::ActivateChartByUniqueId(std::int32_t id) {
  const int index = FindChartByUniqueId(id);
  if (index > 0) return ActivateChart(index);
  m_activeIndex = -1;
  return false;
}

int CVelmarDoc::FindChartByUniqueId(std::int32_t id) const {
  const CChartStack& charts = m_parts.events.Charts();
  for (int i = 1; i < charts.Length(); ++i) {
    if (charts[i].GetUniqueId() == id) return i;
  }
  return -1;
}

void CVelmarDoc::LoadWorkingChart() {
  CChartStack& charts = m_parts.events.Charts();
  if (m_activeIndex > 0 && m_activeIndex < charts.Length()) charts[0] = charts[m_activeIndex];
}

void CVelmarDoc::CommitWorkingChart() {
  CChartStack& charts = m_parts.events.Charts();
  if (m_activeIndex > 0 && m_activeIndex < charts.Length()) charts[m_activeIndex] = charts[0];
}

// ---- chart management ----

namespace {

// Clears every chart's marks, its engine's own included (the engine keeps
// that one after a chart-stack record), so that the next record carries
// only the charts marked for it.
void ClearChartMarks(CChartStack& charts) {
  charts.setAllChartsDirty(false);
  for (int i = 0; i < charts.Length(); ++i) {
    if (CReportEngine* engine = charts[i].GetActiveChart()) engine->SetDirty(false);
  }
}

int g_chartNameCounters[5] = {1, 1, 1, 1, 1};

void ApplySlidePreferences(CChartSlide& slide, int kind, const CAppOptions& prefs) {
  slide.SetShown(prefs.ChartPresent != 0);
  slide.SetHighlight(prefs.ChartHighlight);
  slide.SetStepMode(prefs.ChartStep ? 2 : 3);
  const bool noFit = kind == KvnTypes::KVN_RT_CHRONOLOGY || kind == KvnTypes::KVN_RT_VERTICAL_CHART;
  slide.SetFitToHeight(noFit ? false : prefs.ChartToHeight != 0);
  slide.SetEventPopup(prefs.ShowExtraEventInfo != 0);
  slide.SetStepOrder(kind == KvnTypes::KVN_RT_PROJECT_CHART ? 3 : prefs.EventStepOrder);
}
}  // namespace

std::string CVelmarDoc::NextChartName(int kind) {
  static const char* const prefixes[] = {"Bar ", "Chronology ", "Flag ", "Gantt ", "Vertical "};
  if (kind < 0 || kind > 4) kind = 0;
  if (m_resetChartNames) {
    for (int& c : g_chartNameCounters) c = 1;
    m_resetChartNames = false;
  }
  for (;;) {
    const std::string name = std::string(prefixes[kind]) + "Chart " + std::to_string(g_chartNameCounters[kind]++);
    if (!m_parts.events.Charts().Find(name.c_str())) return name;
  }
}

int CVelmarDoc::AddChart(int kind) {
  CChartStack& charts = m_parts.events.Charts();
  CChartContainer* added = nullptr;
  {
    cKVNobjectDisableJournal quiet;
    CommitWorkingChart();
    if (charts.Length() >= kMaxChartStack) {
      kvn::ShowMessageBox("Maximum number of Bookmarks has been reached.", GetApplicationName(), MB_OK);
      return -1;
    }
    const int previous = m_activeIndex;
    added = charts.Add(kind, -1);
    if (!added) return -1;
    // The default theme's styles, and the category fills it holds for the
    // category colours below.
    CategoryFills themeFills;
    CReportEngine* engine = added->GetActiveChart();
    if (engine) {
      if (std::unique_ptr<CTheme> theme = LoadDefaultThemeForChart(engine, &themeFills)) {
        engine->GetTheme() = *theme;
        if (kind == KvnTypes::KVN_RT_PROJECT_CHART) engine->GetTheme().SquareOffTimescales();
      }
    }
    CAppOptions prefs;
    prefs.ReadAll(GetSettingsIniPath());
    const int index = charts.Length() - 1;
    EVENT_ARRAY& events = m_parts.events;
    for (int i = 0; i < events.Length(); ++i) {
      const EV_USEABLE useable = previous > 0 && prefs.CreateChartWith != 0 ? events[i].GetUseable(previous)
                                                                            : EV_IS_USEABLE;
      events[i].SetUseable(index, useable);
    }
    // A new flag chart is marked as one (the engine only keeps the mark).
    if (engine && kind == KvnTypes::KVN_RT_FLAG_CHART) engine->SetAddedFlagChart(true);
    added->SetName(NextChartName(kind).c_str());
    ApplyNewChartPreferences(*added, kind, prefs);
    if (engine) {
      // The chart's category colours start from the document's categories.
      std::vector<std::string> fills;
      for (const auto& entry : engine->CategoryFills()) fills.push_back(entry.first);
      for (const std::string& name : fills) engine->RemoveCategoryFill(name);
      engine->RefreshCategories(m_parts.events.Categories());
      engine->RefreshCategoryColors(&themeFills, false, false);
    }
    if (CChartSlide* slide = charts.InsertSlide(added, -1)) ApplySlidePreferences(*slide, kind, prefs);
    m_modified = true;
    const bool journaling = m_journaling;
    m_journaling = false;
    InitializeChart(index);
    m_journaling = journaling;
  }
  const int index = charts.Length() - 1;
  charts.jstartTransaction();
  CChartSlide* slide = charts.GetSlide(charts.GetSlideIndex(added));
  // Only the new chart goes into the record: no other chart's marks may
  // bring it along.
  ClearChartMarks(charts);
  added->SetDirty(true);
  if (slide) slide->SetDirty(true);
  charts.jwrite(JOURNAL_OPERATIONS::Add);
  added->SetDirty(false);
  if (slide) slide->SetDirty(false);
  Notify(DocumentChange::ChartAdded, {index});
  return index;
}

int CVelmarDoc::DuplicateChart(int n) {
  CChartStack& charts = m_parts.events.Charts();
  if (n < 1 || n >= charts.Length()) return -1;
  if (charts.Length() >= kMaxChartStack) {
    kvn::ShowMessageBox("Maximum number of Bookmarks has been reached.", GetApplicationName(), MB_OK);
    return -1;
  }
  CChartContainer* copy = nullptr;
  CChartSlide* slide = nullptr;
  {
    cKVNobjectDisableJournal quiet;
    CommitWorkingChart();
    const std::string name = "Copy of " + charts[n].GetName();
    copy = charts.Add(charts[n].GetChartType(), -1);
    if (!copy) return -1;
    const int index = charts.Length() - 1;
    *copy = charts[n];
    copy->SetName(name.c_str());
    EVENT_ARRAY& events = m_parts.events;
    for (int i = 0; i < events.Length(); ++i) events[i].SetUseable(index, events[i].GetUseable(n));
    const int sourceSlide = charts.GetSlideIndex(&charts[n]);
    slide = charts.InsertSlide(copy, sourceSlide < 0 ? -1 : sourceSlide + 1);
    if (slide && sourceSlide >= 0) {
      const CChartSlide* from = charts.GetSlide(sourceSlide);
      slide->SetShown(from->IsShown());
      slide->SetHighlight(from->GetHighlight());
      slide->SetStepMode(from->GetStepMode());
      slide->SetFitToHeight(from->GetFitToHeight());
    }
  }
  if (m_journaling) {
    charts.jstartTransaction();
    ClearChartMarks(charts);
    copy->SetDirty(true);
    if (slide) slide->SetDirty(true);
    charts.jwrite(JOURNAL_OPERATIONS::Add);
    copy->SetDirty(false);
    if (slide) slide->SetDirty(false);
  }
  m_modified = true;
  const int index = charts.Length() - 1;
  InitializeChart(index);
  return index;
}

bool CVelmarDoc::DeleteChart(int n) {
  CChartStack& charts = m_parts.events.Charts();
  if (n < 1 || n >= charts.Length()) return false;
  if (m_journaling) {
    charts.jstartTransaction();
    CChartSlide* slide = charts.GetSlide(charts.GetSlideIndex(&charts[n]));
    if (!slide) return false;
    ClearChartMarks(charts);
    charts[n].SetDirty(true);
    slide->SetDirty(true);
    cKVNobject::SetWorkingChartIndex(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n));
    charts.jwrite(JOURNAL_OPERATIONS::Delete);
    charts[n].SetDirty(false);
    slide->SetDirty(false);
  }
  {
    cKVNobjectDisableJournal quiet;
    charts.Remove(n);
  }
  if (m_activeIndex == n) m_activeIndex = -1;
  if (m_activeIndex > n) --m_activeIndex;
  m_modified = true;
  Notify(DocumentChange::ChartDeleted, {n});
  return true;
}

bool CVelmarDoc::MoveSlide(int from, int to) {
  CChartStack& charts = m_parts.events.Charts();
  const int count = charts.GetSlideCount();
  if (from == to || from < 0 || from >= count || to < 0 || to > count) return false;
  SlideMoveRecord record;
  if (m_journaling) {
    record.setJournal(charts.jstartTransaction());
    record.WriteMove(JOURNAL_OPERATIONS::ChangeBefore, from, from);
  }
  if (!charts.MoveSlide(from, to)) return false;
  if (m_journaling) record.WriteMove(JOURNAL_OPERATIONS::ChangeAfter, from, to);
  m_modified = true;
  Notify(DocumentChange::SlidesChanged);
  return true;
}

bool CVelmarDoc::ApplySlideMove(int from, int to) {
  CChartStack& charts = m_parts.events.Charts();
  const int count = charts.GetSlideCount();
  // A record names slides of the stack it was written for; one that names
  // others (a damaged journal) moves nothing.
  // A move to the count went to the end: taking it back starts there.
  if (from == count && count > 0) from = count - 1;
  if (from < 0 || from >= count || to < 0 || to > count) return false;
  return from == to || charts.MoveSlide(from, to);
}

bool CVelmarDoc::RenameChart(int n, const std::string& name) {
  CChartStack& charts = m_parts.events.Charts();
  if (n < 1 || n >= charts.Length() || name.empty()) return false;
  if (charts[n].GetName() == name) return true;
  const bool active = n == m_activeIndex && m_working != nullptr;
  if (m_journaling) {
    charts.jstartTransaction();
    ClearChartMarks(charts);
    charts[n].SetDirty(true);
    cKVNobject::SetWorkingChartIndex(static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n));
    charts.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  charts[n].SetName(name.c_str());
  if (active) m_working->SetName(name.c_str());
  if (m_journaling) {
    charts.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    charts[n].SetDirty(false);
  }
  m_modified = true;
  Notify(DocumentChange::ChartRenamed, {n});
  return true;
}

void CVelmarDoc::SetActiveChartZoom(bool fit, float zoom, bool record) {
  CChartStack& charts = m_parts.events.Charts();
  if (m_activeIndex <= 0 || m_activeIndex >= charts.Length() || !m_working) return;
  CChartContainer& stored = charts[m_activeIndex];
  const bool changed = m_working->getFitToWindow() != fit || m_working->getZoom() != zoom;
  if (changed && record) {
    charts.jstartTransaction();
    ClearChartMarks(charts);
    m_working->SetDirty(true);
    stored.SetDirty(true);
    charts.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  }
  stored.setFitToWindow(fit);
  m_working->setFitToWindow(fit);
  if (!fit) {
    stored.setZoom(zoom);
    m_working->setZoom(zoom);
  }
  if (changed && record) {
    charts.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    m_working->SetDirty(false);
    charts[0].SetDirty(true);
    m_modified = true;
  }
}

// ---- event editing ----

std::uint32_t CVelmarDoc::BeginTransaction() { return m_parts.events.jstartTransaction(); }

long CVelmarDoc::BeginChartChange() {
  CReportEngine* engine = m_working ? m_working->GetActiveChart() : nullptr;
  if (!m_journaling || !engine) return -1;
  EVENT_ARRAY& events = m_parts.events;
  const std::uint32_t journal = events.jstartTransaction();
  engine->setJournal(journal);
  if (events.IsAnyDirty()) events.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  engine->jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  return static_cast<long>(journal);
}

long CVelmarDoc::EndChartChange() {
  CReportEngine* engine = m_working ? m_working->GetActiveChart() : nullptr;
  if (!m_journaling || !engine) return -1;
  EVENT_ARRAY& events = m_parts.events;
  engine->setJournal(events.getJournal());
  if (events.IsAnyDirty()) events.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  engine->jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  if (CReportEngine* bar = m_working->GetBarChart()) {
    bar->ClearDirty();
  } else if (CReportEngine* flag = m_working->GetFlagChart()) {
    flag->ClearDirty();
  }
  return 0;
}

void CVelmarDoc::JournalEventRecord(long index, JOURNAL_OPERATIONS op) {
  EVENT_ARRAY& events = m_parts.events;
  events[static_cast<int>(index)].SetDirty(true);
  if (m_gridJournal) m_gridJournal->WriteEventRecord(op, events.getJournal());
  events.jwrite(op);
}

long CVelmarDoc::AddEvent(const cEVENT& event) {
  EVENT_ARRAY& events = m_parts.events;
  const long index = events.Insert(event, -1);
  if (index < 0) return index;
  cEVENT& added = events[static_cast<int>(index)];
  for (int chart = 0; chart < events.Charts().Length(); ++chart) added.SetUseable(chart, EV_IS_USEABLE);
  added.SetAutoArrange(true, 0);
  if (!event.IsJournalingSuppressed()) JournalEventRecord(index, JOURNAL_OPERATIONS::Add);
  added.SetDirty(false);
  Notify(DocumentChange::EventAdded, {index});
  m_modified = true;
  return index;
}

long CVelmarDoc::AddEvents(const std::vector<cEVENT>& added) {
  EVENT_ARRAY& events = m_parts.events;
  std::vector<long> indices;
  indices.reserve(added.size());
  for (const cEVENT& event : added) {
    const long index = events.Insert(event, -1);
    if (index < 0) break;
    cEVENT& stored = events[static_cast<int>(index)];
    for (int chart = 0; chart < events.Charts().Length(); ++chart) stored.SetUseable(chart, EV_IS_USEABLE);
    stored.SetAutoArrange(true, 0);
    indices.push_back(index);
  }
  if (indices.empty()) return -1;
  // One record of every added event: the list is walked once, not once
  // per event.
  if (!added.front().IsJournalingSuppressed()) {
    for (long i : indices) events[static_cast<int>(i)].SetDirty(true);
    if (m_gridJournal) m_gridJournal->WriteEventRecord(JOURNAL_OPERATIONS::Add, events.getJournal());
    events.jwrite(JOURNAL_OPERATIONS::Add);
    for (long i : indices) events[static_cast<int>(i)].SetDirty(false);
  }
  Notify(DocumentChange::EventAdded, indices);
  m_modified = true;
  return indices.back();
}

void CVelmarDoc::DeleteEvents(std::vector<long> indices) {
  EVENT_ARRAY& events = m_parts.events;
  std::sort(indices.begin(), indices.end(), std::greater<long>());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  indices.erase(std::remove_if(indices.begin(), indices.end(),
                               [&](long i) { return i < 0 || i >= events.Length(); }),
                indices.end());
  if (indices.empty()) return;
  if (!events[static_cast<int>(indices.front())].IsJournalingSuppressed()) {
    for (long i : indices) events[static_cast<int>(i)].SetDirty(true);
    if (m_gridJournal) m_gridJournal->WriteEventRecord(JOURNAL_OPERATIONS::Delete, events.getJournal());
    events.jwrite(JOURNAL_OPERATIONS::Delete);
    for (long i : indices) events[static_cast<int>(i)].SetDirty(false);
  }
  for (long i : indices) events.Remove(i);
  Notify(DocumentChange::EventsDeleted, indices);
  m_modified = true;
}

void CVelmarDoc::DeleteEmptyEvents() {
  std::vector<long> empty;
  for (int i = 0; i < m_parts.events.Length(); ++i) {
    if (m_parts.events[i].IsEmpty()) empty.push_back(i);
  }
  DeleteEvents(std::move(empty));
}

void CVelmarDoc::UpdateEvent(const cEVENT& value, long index, bool notify) {
  EVENT_ARRAY& events = m_parts.events;
  if (index < 0 || index >= events.Length()) return;
  cEVENT& stored = events[static_cast<int>(index)];
  const bool datesChanged = value.start_date() != stored.start_date() || value.end_date() != stored.end_date();
  const std::string category = value.GetCategory().GetName();
  const bool categoryChanged = value.GetCategory() != stored.GetCategory();
  const std::string previousCategory = stored.GetCategory().GetName();
  if (!category.empty() && !events.GetCategoryID(category.c_str()).IsValid()) events.AddCategory(category.c_str());
  const bool journal = !value.IsJournalingSuppressed();
  CChartStack& charts = events.Charts();
  bool chartsAffected = false;
  if (journal) {
    JournalEventRecord(index, JOURNAL_OPERATIONS::ChangeBefore);
    if (datesChanged) {
      // A chart whose axis the new dates leave will lay out afresh: its
      // present image goes into the step.
      for (int i = 0; i < charts.Length(); ++i) {
        CReportEngine* engine = charts[i].GetActiveChart();
        if (!engine || !IsEventOutsideChartRange(*engine, value)) continue;
        charts[i].setAllDirty();
        charts[i].SetDirty(true);
        chartsAffected = true;
      }
    }
    if (chartsAffected || categoryChanged) {
      charts.setJournal(events.getJournal());
      charts.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
    }
  }
  stored.copyEventData(value);
  if (categoryChanged) {
    // Each chart's table follows the categories, and the event takes its
    // new category's colour unless it was recoloured by hand.
    for (int i = 0; i < charts.Length(); ++i) {
      CReportEngine* engine = charts[i].GetActiveChart();
      if (!engine) continue;
      engine->setJournal(events.getJournal());
      engine->RefreshCategories(events.Categories());
      if (engine->GetID() != KvnTypes::KVN_RT_CHRONOLOGY) engine->ResetCategoryFill(&stored, previousCategory);
    }
  }
  stored.ResetUseabilityFlags();
  if (journal) {
    stored.SetDirty(true);
    if (m_gridJournal) m_gridJournal->WriteEventRecord(JOURNAL_OPERATIONS::ChangeAfter, events.getJournal());
    events.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
    if (chartsAffected || categoryChanged) charts.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  }
  if (notify) Notify(DocumentChange::EventChanged, {index});
  if (journal) {
    events.ClearDirty();
    if (chartsAffected || categoryChanged) charts.setAllChartsDirty(false);
  }
  m_modified = true;
}

bool IsEventOutsideChartRange(const CReportEngine& engine, const cEVENT& event) {
  if (engine.GetUseable(event) == EV_NOT_USEABLE) return false;
  const tagBIGDATETIME axisStart = engine.GetMainAxis().GetStartDate();
  const tagBIGDATETIME axisEnd = engine.GetMainAxis().GetEndDate();
  const tagBIGDATETIME start = engine.IsUserStartDate() ? axisStart : event.start_date();
  const tagBIGDATETIME end = engine.IsUserEndDate() ? axisEnd : event.end_date();
  return start < axisStart || end > axisEnd;
}

void CVelmarDoc::ReplaceEvent(const cEVENT& existing, const cEVENT& value) {
  for (int i = 0; i < m_parts.events.Length(); ++i) {
    if (&m_parts.events[i] == &existing) {
      UpdateEvent(value, i, false);
      return;
    }
  }
}

void CVelmarDoc::SetAllEventsChecked(EV_USEABLE value) {
  EVENT_ARRAY& events = m_parts.events;
  if (events.Length() == 0) return;
  events.jstartTransaction();
  events.SetAllDirty(true);
  events.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  events.SetAllChecked(value);
  events.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  events.ClearDirty();
  InitializeChart(0);
  Notify(DocumentChange::Refresh);
  m_modified = true;
}

void CVelmarDoc::SetSelectedEventsChecked(EV_USEABLE value) {
  EVENT_ARRAY& events = m_parts.events;
  if (events.Length() == 0) return;
  events.jstartTransaction();
  events.SetSelectedDirty();
  events.jwrite(JOURNAL_OPERATIONS::ChangeBefore);
  events.SetCheckedBySelection(value);
  events.jwrite(JOURNAL_OPERATIONS::ChangeAfter);
  events.ClearDirty();
  InitializeChart(0);
  Notify(DocumentChange::Refresh);
  m_modified = true;
}

void CVelmarDoc::RenameColumn(int id, const std::string& name) {
  auto it = m_parts.columns.find(id);
  if (it != m_parts.columns.end()) it->second.m_strName = name;
  if (CEventFieldDesc* field = m_parts.events.Schema()[static_cast<std::uint32_t>(id)]) {
    m_parts.events.Schema().UpdateName(field, name.c_str());
  }
}

bool CVelmarDoc::HasDatedEvents() const {
  for (int i = 0; i < m_parts.events.Length(); ++i) {
    const cEVENT& e = m_parts.events[i];
    if (!e.user_start_date().IsWhollyEmpty() || !e.user_end_date().IsWhollyEmpty()) return true;
  }
  return false;
}

// ---- import and export ----

bool CVelmarDoc::ImportEventFile(const std::string& path, const std::vector<int>& columns) {
  ImportedList imported(path, GetImportErrorsPath());
  imported.TakeFields(m_parts.events.Schema());
  imported.Read(columns);
  return ApplyImport(imported);
}

bool CVelmarDoc::ApplyImport(ImportedList& imported) {
  EVENT_ARRAY& events = m_parts.events;
  events.jstartTransaction();
  EVENT_ARRAY& scratch = imported.Events();
  EventImporter& importer = imported.Importer();
  const bool read = imported.WasRead();
  // The imported list is no part of the document: nothing it does belongs
  // in the undo step (it is not journaled).
  importer.filterDuplicates(&events, &scratch);
  // Fields the document lacks become fields and visible grid columns.
  int nextColumn = 0;
  for (const auto& [id, column] : m_parts.columns) {
    if (column.m_nColumn != CColumnMapColumn::kNoPlace) nextColumn = std::max(nextColumn, column.m_nColumn + 1);
  }
  for (auto it = scratch.Schema().Begin(); it != scratch.Schema().End(); ++it) {
    const std::uint32_t uid = (*it)->Uid();
    if (events.Schema()[uid] == nullptr) {
      events.Schema().Add(**it);
      CColumnMapColumn& column = m_parts.columns[static_cast<int>(uid)];
      column.m_nProperty = static_cast<int>(uid);
      column.m_strName = (*it)->GetName();
      column.m_nColumn = nextColumn++;
      column.m_bShown = 1;
      column.m_bSizable = 1;
      column.m_fScreenFraction = 0.1f;
    } else if (!scratch.IsEmpty(static_cast<int>(uid))) {
      auto shown = m_parts.columns.find(static_cast<int>(uid));
      if (shown != m_parts.columns.end() && !shown->second.isVisible() && uid != 19) {
        shown->second.m_bShown = 1;
        if (shown->second.m_nColumn == CColumnMapColumn::kNoPlace) shown->second.m_nColumn = nextColumn++;
      }
    }
  }
  // One record for the whole import keeps it one undo step and linear. The
  // imported events move into the document rather than being copied; their
  // graphic events are fresh, so they are shown and arranged automatically
  // without being made before a chart asks for them.
  const long first = events.Length();
  events.TakeEvents(scratch);
  std::vector<long> added;
  added.reserve(static_cast<std::size_t>(events.Length() - first));
  for (long index = first; index < events.Length(); ++index) {
    cEVENT& event = events[static_cast<int>(index)];
    for (int chart = 0; chart < events.Charts().Length(); ++chart) event.SetUseable(chart, EV_IS_USEABLE);
    event.SetImported(true);
    added.push_back(index);
  }
  if (!added.empty()) {
    // Marked only now: the category records written while the events went
    // in must not list events that the addition record brings.
    for (long i : added) events[static_cast<int>(i)].SetDirty(true);
    events.jwrite(JOURNAL_OPERATIONS::Add);
    for (long i = first; i < events.Length(); ++i) events[static_cast<int>(i)].SetDirty(false);
  }
  importer.writeStatsToLogFile(GetImportLogPath().c_str(), scratch.Schema(), true);
  m_importRejections = DescribeRejections(importer);
  m_importOpenFailure = importer.openFailure();
  Notify(DocumentChange::Imported, std::move(added));
  m_modified = true;
  return read;
}

bool CVelmarDoc::ExportDelimited(const std::string& path, std::string& message) {
  std::vector<const CColumnMapColumn*> shown;
  for (const auto& [id, column] : m_parts.columns) {
    if (column.isVisible() && id != 13 && id != 8) shown.push_back(&column);
  }
  std::sort(shown.begin(), shown.end(), [](const CColumnMapColumn* a, const CColumnMapColumn* b) { return *a < *b; });
  if (shown.empty()) {
    message = path + ": no columns to export";
    return false;
  }
  std::vector<int> ids;
  for (const CColumnMapColumn* c : shown) ids.push_back(c->m_nProperty);
  const bool tab = ExtensionIs(path, ".txt") || ExtensionIs(path, ".tab");
  const int delimiter = tab ? '\t' : ',';
  try {
    const EVENT_ARRAY& events = m_parts.events;
    ReplaceFileBeside(path, [&](std::FILE* file) {
      int code = 0;
      if (events.Length() > 0) {
        code = events[0].ExportFieldNames(file, delimiter, ids.data(), static_cast<int>(ids.size()));
        for (int i = 0; code == 0 && i < events.Length(); ++i) {
          code = events[i].Export(file, delimiter, ids.data(), static_cast<int>(ids.size()));
        }
      }
      if (code != 0 && errno == 0) errno = EIO;
      return code == 0 && !std::ferror(file);
    });
  } catch (const CReadWriteException& e) {
    message = path + ": " + e.GetMessage();
    return false;
  }
  return true;
}

bool CVelmarDoc::ExportFile(const std::string& path, std::string& message) {
  if (ExtensionIs(path, ".kvn")) {
    const int result = SaveTimelineFile(path, 1);
    if (result != 1) {
      char reason[512] = {};
      GetKvnLibLastError(reason, sizeof reason);
      message = path + ": " + (reason[0] ? reason : "the file could not be written");
    }
    return result == 1;
  }
  if (IsPackedTimelinePath(path)) return PackageForSharing(1, path, false, message);
  if (IsPictureExtension(path)) return PublishPicture(*this, path, &message) == 1;
  return ExportDelimited(path, message);
}

void CVelmarDoc::OnCloseDocument() {
  cKVNobjectDisableJournal quiet;
  if (FileExists(m_pathName) && !FolderExists(m_pathName)) WriteLastUsedFile(m_pathName);
}

// ---- undo and redo ----

bool CVelmarDoc::CanUndo() const { return cKVNobject::canUndo(); }
bool CVelmarDoc::CanRedo() const { return cKVNobject::canRedo(); }

namespace {

// Type-14 records carry default chart settings for the document's options.
UndoRedoDriver::Handler BundleHandler(CKvnOptions& options, bool undo) {
  return [&options, undo](cKVNobject& header, JOURNAL_OPERATIONS op) {
    CPreferencesBundle bundle;
    bundle.transfer(header);
    JOURNAL_OPERATIONS recorded = op;
    if (!bundle.jread(recorded)) return UndoRedoDriver::Outcome::Failed;
    // op arrives inverted for undo: the record's own half is the other one.
    const JOURNAL_OPERATIONS written = undo ? UndoRedoDriver::Invert(op) : op;
    if (bundle.target == CPreferencesBundle::kDocumentOptions &&
        written == (undo ? JOURNAL_OPERATIONS::ChangeBefore : JOURNAL_OPERATIONS::ChangeAfter)) {
      bundle.ApplyToOptions(options);
    }
    return UndoRedoDriver::Outcome::Consumed;
  };
}

}  // namespace

bool CVelmarDoc::Undo() { return StepJournal(true); }

bool CVelmarDoc::Redo() { return StepJournal(false); }

bool CVelmarDoc::StepJournal(bool undo) {
  if (undo && m_gridJournal && m_gridJournal->CancelEditInsteadOfUndo()) return false;
  UndoRedoDriver driver(m_parts.events, &m_parts.columns, &m_parts.options);
  if (m_gridJournal) {
    driver.SetHandler(KvnTypes::KVN_EVENT_GRID, [this, undo](cKVNobject& header, JOURNAL_OPERATIONS op) {
      return m_gridJournal->ReplayRecord(header, op, undo);
    });
    m_gridJournal->BeforeReplay();
  }
  driver.SetHandler(KvnTypes::KVN_PREFERENCES_BUNDLE, BundleHandler(m_parts.options, undo));
  // Records of the chart engines go to the working chart's engine.
  for (std::uint16_t type : {KvnTypes::KVN_TIMELINE, KvnTypes::KVN_CHRONOLOGY, KvnTypes::KVN_FLAG_CHART,
                             KvnTypes::KVN_PROJECT_CHART, KvnTypes::KVN_VERTICAL_CHART}) {
    driver.SetHandler(type, [this, type](cKVNobject& header, JOURNAL_OPERATIONS op) {
      CReportEngine* engine = m_working ? m_working->GetActiveChart() : nullptr;
      if (!engine || engine->getType() != type) {
        return header.backupOverHeader() ? UndoRedoDriver::Outcome::PassedAtStart : UndoRedoDriver::Outcome::Failed;
      }
      engine->transfer(header);
      return engine->jread(op) ? UndoRedoDriver::Outcome::Consumed : UndoRedoDriver::Outcome::Failed;
    });
  }
  AddChartObjectHandlers(driver, [this] { return m_working; });
  // Slide moves of the presentation order.
  driver.SetHandler(KvnTypes::KVN_CHART_LIST, [this](cKVNobject& header, JOURNAL_OPERATIONS op) {
    SlideMoveRecord record([this](int from, int to) { return ApplySlideMove(from, to); });
    record.transfer(header);
    return record.jread(op) ? UndoRedoDriver::Outcome::Consumed : UndoRedoDriver::Outcome::Failed;
  });
  const bool stepped = undo ? driver.Undo() : driver.Redo();
  if (m_gridJournal) {
    cKVNobjectDisableJournal quiet;
    m_gridJournal->AfterReplay(stepped);
  }
  if (!stepped) return false;
  DocumentChange change;
  change.hint = DocumentChange::Refresh;
  change.undo = undo;
  change.redo = !undo;
  change.records = driver.LastApplied();
  bool reload = false;
  for (const auto& r : change.records) {
    if (r.type != KvnTypes::KVN_CHART_STACK) continue;
    if (r.op == JOURNAL_OPERATIONS::Add || r.op == JOURNAL_OPERATIONS::Delete) {
      m_activeIndex = -1;
      reload = false;
    } else if (m_activeIndex > 0) {
      reload = true;
    }
  }
  // A stored chart changed back (renamed, zoomed): the working copy of the
  // active chart follows, or committing it would bring the change back.
  if (reload) LoadWorkingChart();
  m_modified = true;
  m_listeners.Notify(change);
  return true;
}

}  // namespace kvn::shell
