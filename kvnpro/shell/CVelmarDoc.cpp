#include "kvnpro/shell/CVelmarDoc.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include "kvnlib/base/ModelLock.h"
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
#include "kvnpro/shell/DefaultThemes.h"
#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/FileBeside.h"
#include "kvnpro/shell/PackageExtractor.h"
#include "kvnpro/shell/PicturePublishing.h"
#include "kvnpro/shell/ProductServices.h"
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

CVelmarDoc::CVelmarDoc() : m_prefs(std::make_unique<CAppOptions>()), m_defaultThemes(std::make_unique<DefaultThemes>()) {
  {
    cKVNobjectDisableJournal quiet;
    RegisterTodayFunction();
    BuildDefaultChartOptions(m_parts.options, CAppOptions::DefaultFooterText());
    ReadDocumentChartSettings();
  }
  // Everything the model changes is told through the document's notices.
  m_parts.events.SetChangeLog(&m_log);
}

CVelmarDoc::~CVelmarDoc() {
  m_parts.events.SetChangeLog(nullptr);
  ClearDocumentState();
  m_archive.Clear();
}

// ---- life cycle ----

void CVelmarDoc::ClearDocumentState() {
  kvn::ModelLockGuard lock;
  cKVNobject::ResetStack();
  cKVNobject::SetWorkingChartIndex(0, 0);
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
  // The preferences are read here, for the whole life of the document's
  // content, not again at every layout (ReloadPreferences reads them anew).
  m_prefs->ReadAll(GetSettingsIniPath());
  m_defaultThemes->Forget();
  ++m_preparation;
  const CAppOptions& prefs = *m_prefs;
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
  ApplyPreferences();
  ResetColumnMap();
  m_modified = false;
  m_log.Clear();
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
  kvn::ModelLockGuard lock;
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
  kvn::ModelLockGuard lock;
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
  kvn::ModelLockGuard lock;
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
  kvn::ModelLockGuard lock;
  Notify(DocumentChange::Clearing);
  ReportProgress(0);
  // Every chart is written from its stored place.
  StoredChartsScope stored(*this);
  PrepareCharts(0, 0.2f, 5);
  return WriteTimelineFile(m_parts.events, path, kind);
}

int CVelmarDoc::WriteTimelineFileAsItStands(const std::string& path) {
  kvn::ModelLockGuard lock;
  StoredChartsScope stored(*this);
  return WriteTimelineFile(m_parts.events, path, 2);
}

int CVelmarDoc::SaveChartAsTimeline(EVENT_ARRAY& scratch, std::int32_t chartId, const std::string& path) {
  kvn::ModelLockGuard lock;
  cKVNobjectDisableJournal quiet;
  StoredChartsScope stored(*this);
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

// ---- import and export ----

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

}  // namespace kvn::shell
