#pragma once
// The File Locations page: the folders for timelines, pictures and
// published documents, each typed or chosen with "Browse".
#include "kvnpro/shell/ui/dialogs/OptionsDialog.h"
#include "kvnpro/shell/ui/dialogs/PreferencePage.h"

class QLineEdit;
class QPushButton;

namespace kvn::ui {

class CPropPagePrefPaths : public PreferencePage {
 public:
  // A null chooser uses the standard folder dialog.
  explicit CPropPagePrefPaths(FolderChooser chooseFolder, QWidget* parent = nullptr);

  void Show(const CAppOptions& options) override;
  void Store(CAppOptions& options) const override;

  QLineEdit* TimelineFolder() const { return m_edit[0]; }
  QLineEdit* PictureFolder() const { return m_edit[1]; }
  QLineEdit* PublishFolder() const { return m_edit[2]; }
  QPushButton* BrowseButton(int row) const { return m_browse[row]; }

 private:
  void Browse(int row);

  FolderChooser m_choose;
  QLineEdit* m_edit[3] = {};
  QPushButton* m_browse[3] = {};
};

}  // namespace kvn::ui
