#pragma once
// The options dialog: the program's preferences (section "APP" of the
// settings file) on up to five pages behind tabs, written back on OK.
//
//   int RunOptionsDialog(QWidget* parent, CAppOptions& options, int pageMask,
//                        const OptionsDialogContext& context = {});
//
// Reads the record from the settings file, shows the pages the mask asks
// for (General, File Locations, Chart, Date, Presentation, in this tab
// order) and, on OK, stores every page into the record and writes the whole
// record; `options` then holds what was written. Keys of pages that are not
// shown are written as they were read. Answers 0 for OK, 1 for Cancel
// (`options` untouched), -1 when the dialog could not be shown (a settings
// file that exists but cannot be read, or a mask without any page), with a
// message and nothing written.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kvnpro/shell/CAppOptions.h"

class QWidget;

namespace kvn::ui {

// Page mask bits.
constexpr int kOptionsPageLocations = 0x01;
constexpr int kOptionsPageChart = 0x02;
constexpr int kOptionsPageGeneral = 0x04;
constexpr int kOptionsPageSpelling = 0x08;  // joins with the spelling page
constexpr int kOptionsPagePresentation = 0x10;
constexpr int kOptionsPageDate = 0x20;
constexpr int kOptionsAllPages = 0x3F;

// One entry of the program's theme list, as the Chart page offers it.
struct ThemeChoice {
  std::string name;  // shown
  std::string path;  // stored as DEFAULT_THEME
  bool isDefault = false;       // the built-in default entry: not offered
  bool recentlyUsed = false;    // a recently used entry: not offered
};

// Asks the user for a folder: the chosen folder, or nothing when cancelled.
using FolderChooser =
    std::function<std::optional<std::string>(QWidget* parent, const std::string& title, const std::string& start)>;

struct OptionsDialogContext {
  std::string iniPath;              // empty: the program's settings file
  std::string caption;              // replaces "Options" when not empty
  std::vector<ThemeChoice> themes;  // the program's theme list
  FolderChooser chooseFolder;       // null: the standard folder dialog
};

int RunOptionsDialog(QWidget* parent, CAppOptions& options, int pageMask, const OptionsDialogContext& context = {});

}  // namespace kvn::ui
