/*
 * Edits three folder paths in three like rows, numbered 0 to 2 for timelines, pictures and
 * published documents. That number ties together the label table, the edits, the buttons and the
 * record fields in Show and Store. Browse passes a row's current text to the folder chooser and
 * puts the answer back into the edit; the record changes only in Store.
 */
#include "kvnpro/shell/ui/dialogs/CPropPagePrefPaths.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kvn::ui {

namespace {

struct FolderRow {
  const char* label;
  const char* browseTitle;
};

constexpr FolderRow kFolderRows[] = {
    {"Timeline files", "Timeline File Folder Browse..."},
    {"Pictures", "Picture Folder Browse..."},
    {"Published Documents (HTML, graphic files, etc.)", "Publish Folder Browse..."},
};

std::optional<std::string> StandardFolderDialog(QWidget* parent, const std::string& title, const std::string& start) {
  const QString chosen = QFileDialog::getExistingDirectory(parent, QString::fromStdString(title),
                                                           QString::fromStdString(start));
  // The Qt dialog returns an empty string on cancel; nullopt lets Browse tell that from a chosen
  // folder.
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace

CPropPagePrefPaths::CPropPagePrefPaths(FolderChooser chooseFolder, QWidget* parent)
    : PreferencePage("File Locations", "Reset to the default file settings?", parent),
      m_choose(chooseFolder ? std::move(chooseFolder) : FolderChooser(StandardFolderDialog)) {
  auto* grid = new QGridLayout;
  for (int row = 0; row < 3; ++row) {
    auto* label = new QLabel(kFolderRows[row].label, this);
    label->setTextFormat(Qt::PlainText);
    m_edit[row] = new QLineEdit(this);
    m_browse[row] = new QPushButton("Browse", this);
    // Push buttons in a dialog are auto-default otherwise, and Enter could then press "Browse"
    // instead of OK.
    m_browse[row]->setAutoDefault(false);
    // Each folder takes two grid rows: folder 1 has its label in row 2 and its edit and button in
    // row 3.
    grid->addWidget(label, row * 2, 0, 1, 2);
    grid->addWidget(m_edit[row], row * 2 + 1, 0);
    grid->addWidget(m_browse[row], row * 2 + 1, 1);
    connect(m_browse[row], &QPushButton::clicked, this, [this, row] { Browse(row); });
  }
  Body()->addLayout(grid);
}

void CPropPagePrefPaths::Browse(int row) {
  const std::optional<std::string> chosen =
      m_choose(this, kFolderRows[row].browseTitle, m_edit[row]->text().toStdString());
  if (chosen) m_edit[row]->setText(QString::fromStdString(*chosen));
}

void CPropPagePrefPaths::Show(const CAppOptions& o) {
  // The order must match kFolderRows and the indexes in Store, or a path would appear under
  // another folder's label.
  const std::string* paths[] = {&o.TimelinePath, &o.PicturePath, &o.PublishPath};
  for (int row = 0; row < 3; ++row) {
    m_edit[row]->setText(QString::fromStdString(*paths[row]));
    m_edit[row]->setCursorPosition(0);  // a long path shows its start
  }
}

void CPropPagePrefPaths::Store(CAppOptions& o) const {
  // The texts are stored as typed, with no trimming and no test that the folder exists.
  o.TimelinePath = m_edit[0]->text().toStdString();
  o.PicturePath = m_edit[1]->text().toStdString();
  o.PublishPath = m_edit[2]->text().toStdString();
}

}  // namespace kvn::ui
