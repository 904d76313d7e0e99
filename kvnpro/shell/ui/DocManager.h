#pragma once
// The program's Open and Save dialogs (QFileDialog) with its file-type
// filters, default extension and starting folder, and the open/save file
// chooser that other dialogs use. Names and paths have no length limit;
// filter patterns match names in any letter case ("*.kvn4" takes
// "Rome.KVN4"), as they do on the systems the files come from.
//
// Every dialog runs through one replaceable runner, so that tests can
// look at the dialog as it would open and answer it without a user.
#include <QFileDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvn::shell {

struct FileFilter {
  std::string name;     // shown: "KVN Pro v4 Files (*.kvn4)"
  std::string pattern;  // "*.kvn4;*.kvn3" (";" between patterns)
};

// The filter as QFileDialog takes it: the shown name, then the patterns
// written so that they match in any letter case.
QString QtFileFilter(const FileFilter& filter);
// "*.kvn4" as "*.[kK][vV][nN]4".
std::string AnyCasePattern(const std::string& pattern);
// The filters of the Open and Save dialogs.
std::vector<FileFilter> OpenTimelineFilters();
std::vector<FileFilter> SaveTimelineFilters();
// The filters of event files to import.
std::vector<FileFilter> ImportFilters();

// Runs a dialog: true when the user chose. The default runner is exec().
using FileDialogRunner = std::function<bool(QFileDialog&)>;
void SetFileDialogRunner(FileDialogRunner runner);
bool RunFileDialog(QFileDialog& dialog);

// The dialog of the document manager, before it runs.
std::unique_ptr<QFileDialog> MakePromptDialog(const std::string& fileName, const std::string& title, bool open,
                                              const std::vector<FileFilter>& filters, const std::string& defaultExtension,
                                              QWidget* owner);

class CDocManagerEx {
 public:
  // The Open or Save dialog of the program. fileName is in and out: a
  // folder ending in "/" starts the dialog there; a new document's name
  // ("Untitled...") proposes only its folder. True when a file was chosen.
  static bool DoPromptFileName(std::string& fileName, const std::string& title, bool open, QWidget* owner);
};

// The File Open prompt: starts in path's folder, else in the timelines
// folder of the preferences. True with the chosen file in path.
bool PromptForTimelineFile(std::string& path, QWidget* owner);
// The choice of an event file to import, in the same folder.
bool PromptForImportFile(std::string& path, QWidget* owner);

// The open/save file chooser of the dialogs. Filters are written
// "Name|pattern|Name|pattern|" (the last "|" may be doubled).
class CFileChooser {
 public:
  static constexpr unsigned kAllowMultiSelect = 0x200;
  static constexpr unsigned kHideReadOnly = 0x4;

  void SetFilter(const std::string& filter);
  void SetTitle(const std::string& title) { m_title = title; }
  void SetDefExt(const std::string& extension) { m_defExt = extension; }
  void SetInitialDir(const std::string& folder) { m_initialDir = folder; }
  // The proposed name: the path's name part (with the default extension
  // when it has none); none clears it.
  void SetFileName(const std::string* path);
  void SetHideReadOnly() { m_flags |= kHideReadOnly; }
  void SetFlags(unsigned flags) { m_flags |= flags; }

  // True when the user chose; a cancelled dialog leaves the previous
  // results as they were.
  bool DoOpen(QWidget* owner);
  bool DoSave(QWidget* owner);

  // The chosen paths in order; none at the end.
  bool GetFirstPathName(std::string& path);
  bool GetNextPathName(std::string& path);
  const std::vector<std::string>& Chosen() const { return m_chosen; }
  const std::string& ResultFolder() const { return m_folder; }
  const std::vector<FileFilter>& Filters() const { return m_filters; }

 private:
  bool Run(bool open, QWidget* owner);

  std::vector<FileFilter> m_filters;
  std::string m_title;
  std::string m_defExt;
  std::string m_initialDir;
  std::string m_fileName;
  unsigned m_flags = 0;
  std::vector<std::string> m_chosen;
  std::string m_folder;
  std::size_t m_next = 0;
};

}  // namespace kvn::shell
