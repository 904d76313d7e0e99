/*
 * Lets the user pick a source file, shows its first rows in a grid and has each column matched to
 * a field. SelectSource() records the file in the job and, once any delimiter is known,
 * BuildGrid() reads the preview and makes one field box per column; its result decides whether the
 * mapping controls are on. The boxes' texts are the mapping: ShownColumns() gathers them for both
 * saving a map and validatePage(), which hands the final choices to the job. The page only refers
 * to the job, which must outlive it.
 */
#include "Gathermere/ui/CMapPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>

#include <algorithm>

#include "Gathermere/core/WizardStrings.h"
#include "Gathermere/ui/CImageButton.h"
#include "Gathermere/ui/CKvnScrollWnd.h"
#include "platform/project/ProjectApplication.h"
#include "platform/win/MessageBoxService.h"

namespace gathermere {

namespace {

const QColor kPageText(75, 75, 75);
const QColor kCheckText(143, 143, 143);

QFont PixelFont(const QFont& base, int pixels) {
  QFont font = base;
  font.setPixelSize(pixels);
  return font;
}

// Kinds of widget draw their text with different palette roles, so all three are set and one call
// serves labels, line edits and check boxes alike.
void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::Text, colour);
  palette.setColor(QPalette::ButtonText, colour);
  widget->setPalette(palette);
}

QLabel* PageLabel(QWidget* parent, const char* text, const QFont& font, QRect where) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setGeometry(where);
  SetTextColour(label, kPageText);
  return label;
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Shows the text in the field box: as its item when it is one.
void ShowFieldText(QComboBox* box, const QString& text) {
  // An empty or unknown text gives -1, which clears the selection and the edit line; the text must
  // therefore be put in after the index is set.
  const int item = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly);
  box->setCurrentIndex(item);
  if (item < 0) box->setEditText(text);
}

}  // namespace

CMapPage::CMapPage(CImportJob& job, QWidget* parent) : QWizardPage(parent), m_job(job) {
  setWindowTitle(QString::fromUtf8(kPageCaption));
  setFixedSize(680, 576);
  const QFont base = font();
  const QFont large = PixelFont(base, 24);
  const QFont medium = PixelFont(base, 18);
  const QFont small = PixelFont(base, 16);

  PageLabel(this, "Select a File for Import", large, QRect(10, 6, 400, 32));
  m_path = new QLineEdit(this);
  m_path->setFont(medium);
  m_path->setGeometry(10, 44, 564, 30);
  SetTextColour(m_path, kPageText);
  m_browse = new CImageButton("Browse", CImageButton::Face::Command, this);
  m_browse->move(584, 44);
  PageLabel(this, "Acceptable file types:", small, QRect(10, 80, 660, 20));
  PageLabel(this, "Text Files (txt, csv), MS Project (mpp, xml), Kavelin (kvn4, kvn3, kvnp, kvn)", small,
            QRect(10, 100, 660, 20));

  m_delimitedBy = PageLabel(this, "Delimited by", medium, QRect(10, 128, 120, 26));
  m_comma = new QRadioButton("Comma", this);
  m_tab = new QRadioButton("Tab", this);
  // The group makes the two buttons exclude each other, and SelectSource() reaches it through
  // group() to clear them both.
  auto* delimiters = new QButtonGroup(this);
  int x = 136;
  for (QRadioButton* radio : {m_comma, m_tab}) {
    radio->setFont(medium);
    radio->setGeometry(x, 128, 100, 26);
    SetTextColour(radio, kPageText);
    delimiters->addButton(radio);
    x += 106;
  }

  m_mapFields = PageLabel(this, "Map Fields", large, QRect(10, 158, 300, 32));
  m_mapText = PageLabel(this, "Match the columns in the selected file to the Kavelin fields.", medium,
                        QRect(10, 190, 468, 44));
  m_mapText->setWordWrap(true);
  m_loadMap = new CImageButton("Load Map", CImageButton::Face::Command, this);
  m_loadMap->move(490, 198);
  m_saveMap = new CImageButton("Save Map", CImageButton::Face::Command, this);
  m_saveMap->move(584, 198);

  // From the left edge to Save Map's right edge, from 10 to 290 pixels
  // below it.
  m_grid = new CKvnScrollWnd(this);
  m_grid->setGeometry(0, 238, 670, 280);

  m_header = new QCheckBox("My file contains a header", this);
  m_header->setGeometry(10, 522, 300, 24);
  m_applyCategory = new QCheckBox("Apply this category to imported events", this);
  for (QCheckBox* box : {m_header, m_applyCategory}) {
    box->setFont(medium);
    SetTextColour(box, kCheckText);
  }
  m_applyCategory->setGeometry(10, 548, 372, 24);
  m_category = new QLineEdit(QString::fromUtf8(kEnterCategoryName), this);
  m_category->setFont(medium);
  m_category->setGeometry(384, 546, 286, 28);
  SetTextColour(m_category, kPageText);

  connect(m_browse, &QAbstractButton::clicked, this, [this] { Browse(); });
  connect(m_saveMap, &QAbstractButton::clicked, this, [this] { BrowseSaveMap(); });
  connect(m_loadMap, &QAbstractButton::clicked, this, [this] { BrowseLoadMap(); });
  connect(m_comma, &QAbstractButton::clicked, this, [this] { ChooseDelimiter(','); });
  connect(m_tab, &QAbstractButton::clicked, this, [this] { ChooseDelimiter('\t'); });
  // Enabling comes before the focus, since a disabled widget cannot take it. The box can be
  // checked while the controls are off, so both conditions count here as they do in
  // SwitchControls().
  connect(m_applyCategory, &QAbstractButton::toggled, this, [this](bool checked) {
    m_category->setEnabled(checked && m_switchedOn);
    if (checked) {
      m_category->setFocus();
      m_category->selectAll();
    }
  });

  // These three stay out of SwitchControls(): the delimiter has to be chosen before there is a
  // grid, while the other controls are still off.
  for (QWidget* w : std::initializer_list<QWidget*>{m_delimitedBy, m_comma, m_tab}) w->setEnabled(false);
  SwitchControls(false);
}

// Boxes already in the grid keep their items; the new table fills them at the next BuildGrid().
void CMapPage::SetFieldTable(const FieldTable& fields) { m_fields = fields; }

// Gives the text without the two leading blanks its label has, or an empty string outside the
// grid.
QString CMapPage::CellText(int column, int row) const {
  if (column < 0 || static_cast<std::size_t>(column) >= m_cellTexts.size()) return {};
  const auto& cells = m_cellTexts[static_cast<std::size_t>(column)];
  if (row < 0 || static_cast<std::size_t>(row) >= cells.size()) return {};
  return cells[static_cast<std::size_t>(row)];
}

void CMapPage::ShowMessage(const std::string& text, unsigned type) const {
  kvn::ShowMessageBox(text, kWizardCaption, type);
}

QString CMapPage::MapFolder() const {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return folder.isEmpty() ? QDir::homePath() : folder;
}

void CMapPage::Browse() {
  // Each extension stands in lower and upper case for file systems and dialogs that tell them
  // apart.
  const QString filter =
      "All Import Files (*.txt *.csv *.mpp *.xml *.kvn4 *.kvn3 *.kvnp *.kvn *.TXT *.CSV *.MPP *.XML *.KVN4 *.KVN3 "
      "*.KVNP *.KVN);;Text Files (*.txt *.csv *.TXT *.CSV);;MS Project Files (*.mpp *.xml *.MPP *.XML);;"
      "Kavelin (*.kvn4 *.kvn3 *.kvnp *.kvn *.KVN4 *.KVN3 *.KVNP *.KVN)";
  const QString path = QFileDialog::getOpenFileName(this, QString(), MapFolder(), filter);
  if (!path.isEmpty()) SelectSource(path);
}

void CMapPage::SelectSource(const QString& path) {
  const SourceKind kind = SourceKindForPath(path.toStdString());
  // Checked before anything changes, so a refused file leaves the earlier source, its grid and its
  // mapping as they were.
  if (kind == kProjectSource && kvn::project::ProjectProgramVersion() < 12) {
    ShowMessage(kNeedProjectProgram, MB_ICONERROR);
    return;
  }
  ClearGrid();
  SwitchControls(false);
  m_path->setText(path);
  m_job.sourcePath = path.toStdString();
  m_job.sourceKind = kind;
  m_job.headerRows = false;
  m_job.rows.clear();
  // The delimiter is for delimited text only; for it, a new file waits for
  // a fresh choice unless its extension tells.
  const bool delimited = kind == kDelimitedSource;
  for (QWidget* w : std::initializer_list<QWidget*>{m_delimitedBy, m_comma, m_tab}) w->setEnabled(delimited);
  // An exclusive group does not let its checked button be unchecked, so exclusiveness is lifted
  // while both are cleared.
  m_comma->group()->setExclusive(false);
  m_comma->setChecked(false);
  m_tab->setChecked(false);
  m_comma->group()->setExclusive(true);
  if (delimited) {
    if (IsCommaSeparatedPath(m_job.sourcePath)) {
      m_comma->setChecked(true);
      // The buttons are connected to clicked, which setChecked() does not emit, so the choice is
      // passed on by hand.
      ChooseDelimiter(',');
    }
    // Without a choice the grid stays empty and the controls off until Comma or Tab is clicked.
    return;
  }
  SwitchControls(BuildGrid());
}

// Reads the preview again with the new delimiter. The boxes are made anew, so fields already
// picked in them are lost.
void CMapPage::ChooseDelimiter(char delimiter) {
  m_job.delimiter = delimiter;
  SwitchControls(BuildGrid());
}

// Deleting a box or a cell also takes it out of its parent, and a cell takes its label along. The
// lists are emptied at once so that no deleted widget stays in them.
void CMapPage::ClearGrid() {
  for (QComboBox* box : m_boxes) delete box;
  for (auto& column : m_cells)
    for (QWidget* cell : column) delete cell;
  m_boxes.clear();
  m_cells.clear();
  m_cellTexts.clear();
  m_grid->SetContentSize(0, 0);
}

// The old grid goes first, so a failed read leaves it empty and returns false. A file that reads
// well but has no rows still returns true, with no columns.
bool CMapPage::BuildGrid() {
  ClearGrid();
  const JobOutcome read = m_job.ReadPreview();
  if (!read) {
    ShowMessage(read.message, MB_ICONERROR);
    return false;
  }
  // Taken after ReadPreview(), so that flag and rows both reflect the job as the read left it.
  const bool header = m_job.headerRows;
  const std::vector<CImportJob::Row>& rows = m_job.rows;
  // The first row sets the number of columns. If it has 3 cells, a later row of 2 shows an empty
  // third cell, and one of 5 shows only its first 3.
  const std::size_t columns = rows.empty() ? 0 : rows[0].size();
  const std::size_t shownRows = std::min<std::size_t>(rows.size(), CImportJob::kPreviewRows);
  const QFont small = PixelFont(font(), 16);
  for (std::size_t c = 0; c < columns; ++c) {
    const int x = kColumnWidth * static_cast<int>(c);
    auto* box = new QComboBox(m_grid->Strip());
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setFont(small);
    box->setGeometry(x + 5, 6, 200, 26);
    // The ids are stored as item data, but the mapping is collected from the shown text, so text
    // typed by hand counts too.
    box->addItem(QString::fromUtf8(kIgnoreColumn), -1);
    for (const auto& [id, name] : m_fields.names) box->addItem(FromUtf8(name), id);
    box->setMaxVisibleItems(std::max(10, box->count()));
    // With a header, the column's title in row 0 proposes the field; otherwise the box asks for a
    // choice.
    ShowFieldText(box, header ? FromUtf8(ProposedFieldText(m_job.sourceKind, rows[0][c], m_fields))
                              : QString::fromUtf8(kSelectField));
    box->show();
    m_boxes.push_back(box);

    std::vector<QWidget*> cells;
    std::vector<QString> texts;
    for (std::size_t r = 0; r < shownRows; ++r) {
      const std::string read = c < rows[r].size() ? rows[r][c] : std::string();
      const QString text = FromUtf8(r == 0 && header ? ShownTitleText(m_job.sourceKind, read) : read);
      // Rows 0, 2, 4 ... on white.
      auto* cell =
          new GroundWidget(r % 2 == 0 ? QColor(255, 255, 255) : QColor(236, 236, 236), m_grid->Body());
      // Each cell is one pixel smaller than its place both ways, so the window's ground shows
      // through as grid lines.
      cell->setGeometry(x + 1, kRowHeight * static_cast<int>(r), kColumnWidth - 1, kRowHeight - 1);
      auto* label = new QLabel(cell);
      label->setTextFormat(Qt::PlainText);
      label->setText("  " + text);
      label->setFrameShape(QFrame::Box);
      label->setGeometry(0, 0, kColumnWidth - 1, kRowHeight - 1);
      SetTextColour(label, kPageText);
      // A child added to a parent that is already visible stays hidden until it is shown.
      cell->show();
      cells.push_back(cell);
      texts.push_back(text);
    }
    m_cells.push_back(std::move(cells));
    m_cellTexts.push_back(std::move(texts));
  }
  m_grid->SetContentSize(kColumnWidth * static_cast<int>(columns), kRowHeight * static_cast<int>(shownRows));
  return true;
}

// Turns on what needs a grid. The header box also needs delimited text, and the category line a
// checked box. The signal comes last because it makes QWizard ask again whether the page is
// complete, which should see the new state.
void CMapPage::SwitchControls(bool on) {
  m_switchedOn = on;
  for (QWidget* w : std::initializer_list<QWidget*>{m_mapFields, m_mapText, m_applyCategory, m_saveMap, m_loadMap})
    w->setEnabled(on);
  m_header->setEnabled(on && m_job.sourceKind == kDelimitedSource);
  m_category->setEnabled(on && m_applyCategory->isChecked());
  m_grid->SetSwitchedOn(on);
  Q_EMIT completeChanged();
}

// Box c and text list c belong to the same column: BuildGrid() adds to both lists together and
// ClearGrid() empties both.
std::vector<MappedColumn> CMapPage::ShownColumns() const {
  std::vector<MappedColumn> columns;
  for (std::size_t c = 0; c < m_boxes.size(); ++c) {
    MappedColumn column;
    column.text = m_boxes[c]->currentText().toStdString();
    for (const QString& text : m_cellTexts[c]) column.cells.push_back(text.toStdString());
    columns.push_back(std::move(column));
  }
  return columns;
}

// The wizard calls this on Import and stays open on false. The job is written only after both
// checks, so a missing mapping or a No to the duration question leaves it as it was.
bool CMapPage::validatePage() {
  CImportJob::FieldMap assignment = CollectAssignment(ShownColumns(), m_fields, m_applyCategory->isChecked());
  if (assignment.empty()) {
    ShowMessage(kNeedOneMappedColumn, MB_ICONERROR);
    return false;
  }
  if (AsksAboutDuration(assignment, m_fields) &&
      kvn::ShowMessageBox(kAskDurationRecalculated, kWizardCaption, MB_YESNO | MB_ICONWARNING) == IDNO)
    return false;
  m_job.fieldMap = std::move(assignment);
  m_job.headerRows = m_header->isChecked();
  m_job.applyCategory = m_applyCategory->isChecked();
  m_job.categoryText = m_category->text().toStdString();
  return true;
}

void CMapPage::BrowseSaveMap() {
  // Only the last extension is dropped: plan.v2.csv suggests plan.v2.map.
  const QString name = QFileInfo(m_path->text()).completeBaseName() + ".map";
  QString path = QFileDialog::getSaveFileName(this, "Browse", QDir(MapFolder()).filePath(name),
                                              "Kavelin Map (*.map)");
  if (path.isEmpty()) return;
  // Adds the extension only to a name that has none: plan becomes plan.map, while plan.txt stays
  // as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += ".map";
  SaveMapTo(path);
}

// Saves the boxes as they stand, without the checks of validatePage(). The job's field map is
// overwritten on the way, even if the save then fails.
void CMapPage::SaveMapTo(const QString& path) {
  m_job.fieldMap = CollectAssignment(ShownColumns(), m_fields, m_applyCategory->isChecked());
  m_job.mapPath = path.toStdString();
  const JobOutcome saved = m_job.SaveMap();
  if (!saved) ShowMessage(saved.message, MB_ICONERROR);
}

void CMapPage::BrowseLoadMap() {
  const QString path = QFileDialog::getOpenFileName(this, QString(), MapFolder(), "Kavelin Map (*.map)");
  if (!path.isEmpty()) LoadMapFrom(path);
}

// On failure the boxes keep their texts, though the job already holds the new path. On success the
// boxes show the loaded map, and a later save or Import collects the mapping from them again.
void CMapPage::LoadMapFrom(const QString& path) {
  m_job.mapPath = path.toStdString();
  const JobOutcome loaded = m_job.LoadMap();
  if (!loaded) {
    ShowMessage(loaded.message, MB_ICONERROR);
    return;
  }
  // All boxes are emptied first, as the map names only the columns it assigns; the others would
  // otherwise keep their earlier fields.
  for (QComboBox* box : m_boxes) ShowFieldText(box, QString());
  // Columns the grid does not have, and the category text, show nowhere.
  for (const auto& [name, columns] : m_job.fieldMap)
    for (int column : columns)
      if (column >= 0 && static_cast<std::size_t>(column) < m_boxes.size())
        ShowFieldText(m_boxes[static_cast<std::size_t>(column)], FromUtf8(name));
}

}  // namespace gathermere
