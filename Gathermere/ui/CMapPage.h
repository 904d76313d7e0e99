#pragma once
// The wizard's one page: the user picks the source, sees a preview of its
// first rows as a grid of columns with a field box above each, chooses the
// event field each column fills (or "IGNORE THIS COLUMN"), may save and
// load that choice as a map file and apply one category text to every
// event; Import hands the assignment to the job.
#include <QWizardPage>

#include <string>
#include <vector>

#include "Gathermere/core/CImportJob.h"
#include "Gathermere/core/ColumnAssignment.h"
#include "Gathermere/core/WizardCommandLine.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace gathermere {

class CImageButton;
class CKvnScrollWnd;

class CMapPage : public QWizardPage {
 public:
  // Placement of the grid's contents, in pixels.
  static constexpr int kColumnWidth = 211;
  static constexpr int kRowHeight = 31;

  CMapPage(CImportJob& job, QWidget* parent = nullptr);

  void SetFieldTable(const FieldTable& fields);

  // What Browse does once a file is chosen: the file becomes the source,
  // read by its kind; delimited text waits for Comma or Tab unless its
  // extension tells the delimiter.
  void SelectSource(const QString& path);
  // Comma and Tab: the delimiter, and a fresh preview.
  void ChooseDelimiter(char delimiter);
  // Save Map and Load Map once a file is chosen.
  void SaveMapTo(const QString& path);
  void LoadMapFrom(const QString& path);

  // Import: the assignment goes to the job; false keeps the page open.
  bool validatePage() override;
  // Import is offered only while the controls are on.
  bool isComplete() const override { return m_switchedOn; }

  // ---- for the sheet and for tests ----
  bool IsSwitchedOn() const { return m_switchedOn; }
  const std::vector<QComboBox*>& FieldBoxes() const { return m_boxes; }
  // The preview cell's text (as shown, without its margin), or "".
  QString CellText(int column, int row) const;
  CKvnScrollWnd* Grid() const { return m_grid; }
  QRadioButton* CommaButton() const { return m_comma; }
  QRadioButton* TabButton() const { return m_tab; }
  QCheckBox* HeaderBox() const { return m_header; }
  QCheckBox* CategoryBox() const { return m_applyCategory; }
  QLineEdit* CategoryEdit() const { return m_category; }
  QLineEdit* PathEdit() const { return m_path; }
  CImageButton* SaveMapButton() const { return m_saveMap; }
  CImageButton* LoadMapButton() const { return m_loadMap; }

 private:
  void Browse();
  void BrowseSaveMap();
  void BrowseLoadMap();
  // Reads the preview and builds the grid; false (with the reason shown)
  // when the source cannot be read.
  bool BuildGrid();
  void ClearGrid();
  void SwitchControls(bool on);
  // The columns as shown: each field box's text and its cells' texts.
  std::vector<MappedColumn> ShownColumns() const;
  void ShowMessage(const std::string& text, unsigned type) const;
  QString MapFolder() const;

  CImportJob& m_job;
  FieldTable m_fields;
  bool m_switchedOn = false;

  QLineEdit* m_path;
  CImageButton* m_browse;
  QLabel* m_delimitedBy;
  QRadioButton* m_comma;
  QRadioButton* m_tab;
  QLabel* m_mapFields;
  QLabel* m_mapText;
  CImageButton* m_loadMap;
  CImageButton* m_saveMap;
  QCheckBox* m_header;
  QCheckBox* m_applyCategory;
  QLineEdit* m_category;
  CKvnScrollWnd* m_grid;
  std::vector<QComboBox*> m_boxes;
  std::vector<std::vector<QWidget*>> m_cells;
  std::vector<std::vector<QString>> m_cellTexts;
};

}  // namespace gathermere
