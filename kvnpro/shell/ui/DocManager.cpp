/*
 * Builds the Open, Save and Import file dialogs and turns the user's answer into paths. The prompt
 * functions and the file chooser work out a starting name and hand it to one builder, which sets
 * mode, filters, suffix and start position. The dialog then goes through a shared runner, either a
 * replacement that was set beforehand or exec(), and the callers read the selection from the
 * dialog afterwards. A trailing "/" on the starting name is the signal, shared by these steps,
 * that it is a folder without a proposed file name.
 */
#include "kvnpro/shell/ui/DocManager.h"

#include <QApplication>

#include <algorithm>
#include <cctype>

#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/CAppOptions.h"

namespace kvn::shell {

namespace {

// Function-local, so the slot is constructed on first use whatever the order of static
// initialisation. An empty function means that no replacement is set.
FileDialogRunner& DialogRunnerSlot() {
  static FileDialogRunner runner;
  return runner;
}

// Splits at ";", trims spaces and drops empty pieces: "*.a; *.b;" gives "*.a" and "*.b".
std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> list;
  std::size_t start = 0;
  while (start <= patterns.size()) {
    const std::size_t end = patterns.find(';', start);
    std::string p = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // For a piece of blanks alone the search yields npos, so this erases the whole piece; the next
    // line then computes npos + 1 = 0 and erases nothing more.
    p.erase(0, p.find_first_not_of(' '));
    p.erase(p.find_last_not_of(' ') + 1);
    if (!p.empty()) list.push_back(p);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return list;
}

// The extension a filter writes ("kvn4" of "*.kvn4"), empty for a wildcard.
std::string FilterExtension(const FileFilter& filter) {
  // The first pattern decides: "*.kvn4;*.kvn3" gives "kvn4", while "*.*" leaves "*" after the cut
  // and so gives the empty string.
  const std::vector<std::string> patterns = SplitPatterns(filter.pattern);
  if (patterns.empty() || patterns[0].rfind("*.", 0) != 0) return {};
  const std::string ext = patterns[0].substr(2);
  return ext.find_first_of("*?[") == std::string::npos ? ext : std::string();
}

// The whole title has to match, in any letter case: "UNTITLED" does, "untitled2" does not.
bool IsUntitledName(const std::string& path) {
  std::string title = GetFileTitleFromPath(path);
  std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return title == "untitled";
}

}  // namespace

// Each letter becomes a two-letter set and other characters pass through, so "*.jpg" turns into
// "*.[jJ][pP][gG]". "*.*" becomes "*" because as a glob it would demand a dot and hide files
// without an extension.
std::string AnyCasePattern(const std::string& pattern) {
  if (pattern == "*.*") return "*";
  std::string out;
  for (char c : pattern) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      out += '[';
      out += char(std::tolower(u));
      out += char(std::toupper(u));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

// Qt reads the globs from the last parentheses, separated by spaces, so the shown name may hold
// parentheses of its own.
QString QtFileFilter(const FileFilter& filter) {
  std::string patterns;
  for (const std::string& p : SplitPatterns(filter.pattern)) patterns += (patterns.empty() ? "" : " ") + AnyCasePattern(p);
  return QString::fromStdString(filter.name + " (" + patterns + ")");
}

std::vector<FileFilter> OpenTimelineFilters() {
  return {{"KVN Files (*.kvn4, *.kvn3, *.kvnp, *.kvnz, *.kvn)", "*.kvn4;*.kvn3;*.kvnp;*.kvnz;*.kvn"},
          {"KVN Pro v4 Files (*.kvn4)", "*.kvn4"},
          {"KVN Pro v3 Files (*.kvn3)", "*.kvn3"},
          {"KVN Pro Files (*.kvn4, *.kvn3, *.kvnp)", "*.kvn4;*.kvn3;*.kvnp"},
          {"KVN Package Files (*.kvnz)", "*.kvnz"},
          {"KVN Student Files (*.kvn)", "*.kvn"},
          {"All Files (*.*)", "*.*"}};
}

// The timeline format stands first, which is the type a save dialog starts with; it agrees with
// the "kvn4" suffix that DoPromptFileName passes.
std::vector<FileFilter> SaveTimelineFilters() {
  return {{"KVN Pro v4 File (*.kvn4)", "*.kvn4"},       {"JPEG (*.jpg)", "*.jpg"},
          {"Portable Network Graphic (*.png)", "*.png"}, {"Bitmap (*.bmp)", "*.bmp"},
          {"GIF (*.gif)", "*.gif"},                      {"TIF (*.tif)", "*.tif"},
          {"KVN Viewer File (*.kvnz)", "*.kvnz"}};
}

std::vector<FileFilter> ImportFilters() {
  return {{"Event Files (*.csv, *.txt, *.tab, *.asc, *.xml)", "*.csv;*.txt;*.tab;*.asc;*.xml"},
          {"Delimited Text (*.csv, *.txt, *.tab, *.asc)", "*.csv;*.txt;*.tab;*.asc"},
          {"XML Event Files (*.xml)", "*.xml"},
          {"All Files (*.*)", "*.*"}};
}

// Passing an empty runner brings back exec().
void SetFileDialogRunner(FileDialogRunner runner) { DialogRunnerSlot() = std::move(runner); }

// A replacement runner must leave its choice in the dialog, since callers take the paths from
// selectedFiles() after a true result.
bool RunFileDialog(QFileDialog& dialog) {
  if (DialogRunnerSlot()) return DialogRunnerSlot()(dialog);
  return dialog.exec() == QDialog::Accepted;
}

// The caller owns the returned dialog and may still adjust it before running it, as
// CFileChooser::Run does for multiple selection.
std::unique_ptr<QFileDialog> MakePromptDialog(const std::string& fileName, const std::string& title, bool open,
                                              const std::vector<FileFilter>& filters, const std::string& defaultExtension,
                                              QWidget* owner) {
  auto dialog = std::make_unique<QFileDialog>(owner, QString::fromStdString(title));
  dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The filter's shown name already lists its extensions.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  QStringList list;
  for (const FileFilter& f : filters) list << QtFileFilter(f);
  dialog->setNameFilters(list);
  if (!defaultExtension.empty()) dialog->setDefaultSuffix(QString::fromStdString(defaultExtension));
  if (!open) {
    // A name typed without an extension takes the chosen type's.
    QFileDialog* d = dialog.get();
    // The lambda outlives this function, so it copies the filters and the list, whose entries
    // share the same index. With the dialog as context object the connection ends with it, which
    // keeps the raw pointer valid. A wildcard type leaves the previous suffix in place.
    QObject::connect(d, &QFileDialog::filterSelected, d, [d, filters, list](const QString& chosen) {
      const qsizetype i = list.indexOf(chosen);
      if (i < 0) return;
      const std::string ext = FilterExtension(filters[std::size_t(i)]);
      if (!ext.empty()) d->setDefaultSuffix(QString::fromStdString(ext));
    });
  }
  // "/maps/" sets just the directory; "/maps/Rome.kvn4" sets the directory and also proposes
  // "Rome.kvn4". An empty name leaves Qt's own starting place.
  const bool folderOnly = !fileName.empty() && fileName.back() == '/';
  if (folderOnly) {
    dialog->setDirectory(QString::fromStdString(fileName));
  } else if (!fileName.empty()) {
    const std::string folder = GetFolderFromPath(fileName);
    if (!folder.empty()) dialog->setDirectory(QString::fromStdString(folder));
    dialog->selectFile(QString::fromStdString(GetFileNameFromPath(fileName)));
  }
  return dialog;
}

// Works on a copy, so fileName keeps its value when the dialog is cancelled.
bool CDocManagerEx::DoPromptFileName(std::string& fileName, const std::string& title, bool open, QWidget* owner) {
  std::string name = fileName;
  // A list of patterns handed in for a name ("*.kvn4;*.kvn3") is cut to
  // the first; a real file name is never cut.
  if (const std::size_t cut = name.find(";*."); cut != std::string::npos && name.substr(0, cut).find('*') != std::string::npos)
    name.erase(cut);
  // A new document proposes only its folder.
  if (!name.empty() && name.back() != '/' && IsUntitledName(name)) {
    // The "/" is restored so that MakePromptDialog takes the rest as a folder and not as a file
    // name to propose. A bare "Untitled" without a folder may leave the name empty.
    name = GetFolderFromPath(name);
    if (!name.empty() && name.back() != '/') name += '/';
  }
  if (!owner) owner = QApplication::activeWindow();
  const std::vector<FileFilter> filters = open ? OpenTimelineFilters() : SaveTimelineFilters();
  std::unique_ptr<QFileDialog> dialog = MakePromptDialog(name, title, open, filters, open ? "" : "kvn4", owner);
  if (!RunFileDialog(*dialog)) return false;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName = chosen.front().toStdString();
  return true;
}

namespace {

// An empty result stays empty, because adding "/" to it would start the dialog at the file system
// root.
std::string StartFolder(const std::string& path) {
  std::string folder = path.empty() ? CAppOptions::ReadTimelineFolder() : path;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

bool PromptForTimelineFile(std::string& path, QWidget* owner) {
  std::string name = StartFolder(path);
  if (!CDocManagerEx::DoPromptFileName(name, "Open", true, owner)) return false;
  path = name;
  return true;
}

// Goes to MakePromptDialog directly because DoPromptFileName would put up the timeline filters.
// The path is written after a choice was made.
bool PromptForImportFile(std::string& path, QWidget* owner) {
  std::unique_ptr<QFileDialog> dialog =
      MakePromptDialog(StartFolder(path), "Import", true, ImportFilters(), "", owner ? owner : QApplication::activeWindow());
  if (!RunFileDialog(*dialog) || dialog->selectedFiles().isEmpty()) return false;
  path = dialog->selectedFiles().front().toStdString();
  return true;
}

// ---- the file chooser ----

void CFileChooser::SetFilter(const std::string& filter) {
  m_filters.clear();
  std::vector<std::string> parts;
  std::size_t start = 0;
  // "A|*.a|B|*.b||" yields five parts, the last one empty. The pairing loop below needs two parts
  // per filter, so it stops after B and ignores the odd one.
  while (start < filter.size()) {
    const std::size_t bar = filter.find('|', start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (!parts[i].empty() && !parts[i + 1].empty()) m_filters.push_back({parts[i], parts[i + 1]});
  }
}

// Uses the default extension as it is at this moment, so SetDefExt has to come first. With "kvn4",
// "Rome" becomes "Rome.kvn4"; "Rome.v2" already has a dot and stays.
void CFileChooser::SetFileName(const std::string* path) {
  if (!path) {
    m_fileName.clear();
    return;
  }
  m_fileName = GetFileNameFromPath(*path);
  if (!m_defExt.empty() && !m_fileName.empty() && m_fileName.find('.') == std::string::npos) m_fileName += "." + m_defExt;
}

// With no proposed name the start ends in "/" and opens as a folder; with no initial folder it is
// the bare name.
bool CFileChooser::Run(bool open, QWidget* owner) {
  std::string start = m_initialDir;
  if (!start.empty() && start.back() != '/') start += '/';
  start += m_fileName;
  std::unique_ptr<QFileDialog> dialog = MakePromptDialog(start, m_title.empty() ? (open ? "Open" : "Save As") : m_title,
                                                         open, m_filters, open ? "" : m_defExt, owner);
  // Replaces the single-file mode set by MakePromptDialog; a save dialog ignores the flag.
  if (open && (m_flags & kAllowMultiSelect)) dialog->setFileMode(QFileDialog::ExistingFiles);
  if (m_flags & kHideReadOnly) dialog->setOption(QFileDialog::ReadOnly, false);
  if (!RunFileDialog(*dialog)) return false;
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return false;
  // The old results are dropped here, after both early returns, and the list is known not to be
  // empty, which front() below relies on.
  m_chosen.clear();
  for (const QString& c : chosen) m_chosen.push_back(c.toStdString());
  m_folder = GetFolderFromPath(m_chosen.front());
  // Lets a caller start with GetNextPathName without calling GetFirstPathName before it.
  m_next = 0;
  return true;
}

bool CFileChooser::DoOpen(QWidget* owner) { return Run(true, owner); }
bool CFileChooser::DoSave(QWidget* owner) { return Run(false, owner); }

bool CFileChooser::GetFirstPathName(std::string& path) {
  m_next = 0;
  return GetNextPathName(path);
}

// At the end of the list it returns false and leaves path untouched; GetFirstPathName rewinds for
// another pass.
bool CFileChooser::GetNextPathName(std::string& path) {
  if (m_next >= m_chosen.size()) return false;
  path = m_chosen[m_next++];
  return !path.empty();
}

}  // namespace kvn::shell
