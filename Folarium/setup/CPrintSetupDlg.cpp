/*
 * Edits the page settings in a working copy, m_values, and hands them to applyPdfPageSettings only
 * from accept. Lengths in m_values are inches whatever unit is on show; ShowLength and ReadLength
 * convert at the text fields. Changes to the controls lead to Refresh, which has the chart
 * measured again with the current values and then rewrites the output lines. Typed text is taken
 * in two ways: TakeTypedMargins quietly skips what it cannot use, while ValidateCustomSize and
 * ValidateMargins refuse it with a message.
 */
#include "Folarium/setup/CPrintSetupDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Penrune/Paginate.h"
#include "platform/win/MessageBoxService.h"

namespace Folarium {

const char* const CPrintSetupDlg::kCustomSizeMessage =
    "PDF page height and width must be between 0\" and 200\"(0cm-508cm)\n";
const char* const CPrintSetupDlg::kMarginsNotNumbers = "Margins must be numbers.";
const char* const CPrintSetupDlg::kMarginsNegative = "Margins must be positive numbers.";
const char* const CPrintSetupDlg::kMarginWidth = "Margin must be smaller than the page width";
const char* const CPrintSetupDlg::kMarginHeight = "Margin must be smaller than the page height";
const char* const CPrintSetupDlg::kMarginsTogetherWidth =
    "The left and right margins together must be smaller than the page width";
const char* const CPrintSetupDlg::kMarginsTogetherHeight =
    "The top and bottom margins together must be smaller than the page height";
const char* const CPrintSetupDlg::kErrorCaption = "Print Setup - Error";

namespace {

// The limit itself is allowed: 200 passes, 200.01 does not.
constexpr double kMaxCustomInches = 200.0;
// The numbers index m_margin and the local margin arrays, so those must all keep the order left,
// top, right, bottom.
enum MarginSide { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

// One re-measure at a time in the process: the callback lays the chart out
// and must not start another from inside.
bool g_remeasuring = false;

// A sheet of paper drawn for the orientation choice.
QPixmap OrientationPicture(bool landscape) {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // Edges on half pixels let the pen of width 1 cover whole pixels: a line at 2.5 fills 2 to 3 and
  // stays sharp under antialiasing.
  const QRectF sheet = landscape ? QRectF(2.5, 7.5, 27, 19) : QRectF(7.5, 2.5, 19, 27);
  const qreal fold = 6;
  QPolygonF outline;
  outline << sheet.topLeft() << QPointF(sheet.right() - fold, sheet.top()) << QPointF(sheet.right(), sheet.top() + fold)
          << sheet.bottomRight() << sheet.bottomLeft();
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawPolygon(outline);
  p.drawPolyline(QPolygonF() << QPointF(sheet.right() - fold, sheet.top())
                             << QPointF(sheet.right() - fold, sheet.top() + fold)
                             << QPointF(sheet.right(), sheet.top() + fold));
  // Lines of text across the sheet.
  p.setPen(QPen(QColor(70, 110, 180), 1.5));
  // The upright sheet gets five lines (11.5, 15, 18.5, 22 and 25.5, below the limit 27.5), the
  // wide one three (16.5, 20 and 23.5, below 24.5).
  for (qreal y = sheet.top() + fold + 3; y < sheet.bottom() - 2; y += 3.5)
    p.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
  return picture;
}

QLineEdit* LengthEdit(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setMaximumWidth(80);
  return edit;
}

}  // namespace

CPrintSetupDlg::CPrintSetupDlg(PdfPageSettings& record, Form form, QWidget* parent)
    : QDialog(parent), m_record(record), m_locale(QLocale()) {
  // Group separators are neither shown nor accepted: "1,5" is no number
  // where the decimal point is a point.
  m_locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  m_values.Load(record, true);
  // The order counts: ShowValues needs the controls and the filled paper list, and Refresh reads
  // the fit and centre boxes back into m_values, so it must come after ShowValues has set them.
  BuildControls(form);
  FillPaperList();
  ShowValues();
  Refresh(true);
}

void CPrintSetupDlg::BuildControls(Form form) {
  setWindowTitle(form == Form::PageLayout ? "Page Layout" : "PDF Setup");
  auto* grid = new QGridLayout;

  auto* orientation = new QGroupBox("Orientation", this);
  auto* orientationLayout = new QHBoxLayout(orientation);
  m_orientationPicture = new QLabel(orientation);
  m_orientationPicture->setFixedSize(32, 32);
  m_portrait = new QRadioButton("&Portrait", orientation);
  m_landscape = new QRadioButton("&Landscape", orientation);
  auto* radios = new QVBoxLayout;
  radios->addWidget(m_portrait);
  radios->addWidget(m_landscape);
  orientationLayout->addWidget(m_orientationPicture);
  orientationLayout->addLayout(radios);
  orientationLayout->addStretch();
  grid->addWidget(orientation, 0, 0);

  auto* paper = new QGroupBox("Paper", this);
  auto* paperLayout = new QHBoxLayout(paper);
  paperLayout->addWidget(new QLabel("Size", paper));
  m_paper = new QComboBox(paper);
  m_paper->setMaxVisibleItems(12);
  m_paper->setMinimumContentsLength(20);
  paperLayout->addWidget(m_paper, 1);
  grid->addWidget(paper, 0, 1, 1, 2);

  auto* margins = new QGroupBox("Margins", this);
  auto* marginLayout = new QGridLayout(margins);
  const char* marginNames[] = {"Left:", "Top:", "Right:", "Bottom:"};
  for (int side = 0; side < 4; ++side) {
    m_margin[side] = LengthEdit(margins);
    auto* label = new QLabel(marginNames[side], margins);
    label->setBuddy(m_margin[side]);
    // Labels take rows 0 and 2, with each field in the row below its label. Right is side 2, so
    // its label goes to row 2, column 0, and its field to row 3.
    const int row = side / 2 * 2, col = side % 2;
    marginLayout->addWidget(label, row, col);
    marginLayout->addWidget(m_margin[side], row + 1, col);
  }
  grid->addWidget(margins, 1, 0);

  auto* custom = new QGroupBox("Custom Page Size", this);
  auto* customLayout = new QGridLayout(custom);
  m_customWidth = LengthEdit(custom);
  m_customHeight = LengthEdit(custom);
  customLayout->addWidget(new QLabel("Width:", custom), 0, 0);
  customLayout->addWidget(m_customWidth, 0, 1);
  customLayout->addWidget(new QLabel("Height:", custom), 1, 0);
  customLayout->addWidget(m_customHeight, 1, 1);
  grid->addWidget(custom, 1, 1);

  auto* units = new QGroupBox("Units", this);
  auto* unitLayout = new QVBoxLayout(units);
  m_inchButton = new QRadioButton("&in", units);
  m_cmButton = new QRadioButton("&cm", units);
  unitLayout->addWidget(m_inchButton);
  unitLayout->addWidget(m_cmButton);
  unitLayout->addStretch();
  grid->addWidget(units, 1, 2);

  m_layoutGroup = new QGroupBox("Layout", this);
  auto* layoutLayout = new QVBoxLayout(m_layoutGroup);
  m_fit = new QCheckBox("Fit chart to single page", m_layoutGroup);
  m_centre = new QCheckBox("Center chart", m_layoutGroup);
  layoutLayout->addWidget(m_fit);
  layoutLayout->addWidget(m_centre);
  grid->addWidget(m_layoutGroup, 2, 0);

  m_outputGroup = new QGroupBox("Output Information", this);
  auto* outputLayout = new QGridLayout(m_outputGroup);
  m_dimensions = new QLabel(m_outputGroup);
  m_pages = new QLabel(m_outputGroup);
  m_dimensions->setTextFormat(Qt::PlainText);
  m_pages->setTextFormat(Qt::PlainText);
  outputLayout->addWidget(new QLabel("Chart dimensions:", m_outputGroup), 0, 0);
  outputLayout->addWidget(m_dimensions, 0, 1);
  outputLayout->addWidget(new QLabel("Number of pages:", m_outputGroup), 1, 0);
  outputLayout->addWidget(m_pages, 1, 1);
  outputLayout->setColumnStretch(1, 1);
  grid->addWidget(m_outputGroup, 2, 1, 1, 2);

  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  m_cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  m_ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPrintSetupDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPrintSetupDlg::reject);

  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addWidget(buttons);
  // The dialog keeps the size of what it shows: hiding the two lower groups
  // makes it lower and brings the buttons up.
  main->setSizeConstraint(QLayout::SetFixedSize);

  // Both groups are built for either form and merely hidden, because ShowValues and Refresh use
  // their boxes and labels without asking which form is shown.
  const bool full = form == Form::PrintSetup;
  m_layoutGroup->setVisible(full);
  m_outputGroup->setVisible(full);

  // The buttons and boxes report through clicked, which setChecked does not emit, so showing
  // values starts none of these handlers. The combo box's currentIndexChanged does fire on changes
  // made by code, which is why its signals are blocked while it is filled or set.
  connect(m_portrait, &QRadioButton::clicked, this, [this] { SetOrientation(false); });
  connect(m_landscape, &QRadioButton::clicked, this, [this] { SetOrientation(true); });
  connect(m_inchButton, &QRadioButton::clicked, this, [this] { SetUnit(true); });
  connect(m_cmButton, &QRadioButton::clicked, this, [this] { SetUnit(false); });
  connect(m_fit, &QCheckBox::clicked, this, [this] { Refresh(true); });
  connect(m_centre, &QCheckBox::clicked, this, [this] { Refresh(true); });
  connect(m_paper, &QComboBox::currentIndexChanged, this, &CPrintSetupDlg::PaperChanged);
  for (QLineEdit* edit : m_margin) {
    connect(edit, &QLineEdit::editingFinished, this, [this] {
      TakeTypedMargins();
      Refresh(true);
    });
  }
  for (QLineEdit* edit : {m_customWidth, m_customHeight}) {
    connect(edit, &QLineEdit::editingFinished, this, [this] {
      // editingFinished also comes when a field loses the focus, as it can when a message box
      // opens. The flag keeps such a signal from starting a second check during the first.
      if (m_checking || m_customWidth->isReadOnly()) return;
      ValidateCustomSize();
      Refresh(true);
    });
  }
}

void CPrintSetupDlg::FillPaperList() {
  std::vector<int> rows(static_cast<std::size_t>(paperSizesCount()));
  for (int i = 0; i < paperSizesCount(); ++i) rows[std::size_t(i)] = i;
  // The list is sorted by name; each item carries its row of the table.
  std::stable_sort(rows.begin(), rows.end(), [](int a, int b) {
    return QString::compare(paperSizes()[a].name, paperSizes()[b].name, Qt::CaseInsensitive) < 0;
  });
  // A combo box selects the first item added to it when it was empty. Unblocked, that would run
  // PaperChanged and replace the loaded paper before ShowValues could show it.
  const QSignalBlocker quiet(m_paper);
  // Positions in the list differ from rows of the table, so findData and itemData must be used to
  // go from one to the other.
  for (int row : rows) m_paper->addItem(paperSizes()[row].name, row);
}

void CPrintSetupDlg::ShowLength(QLineEdit* edit, double inches) const {
  const double shown = m_values.inches ? inches : inches * kCentimetresPerInch;
  // The field holds only two decimals, so a length read back may differ from the one stored: a
  // third of an inch is shown as 0.33 and comes back as 0.33.
  edit->setText(m_locale.toString(double(float(shown)), 'f', 2));
}

// Gives the typed length in inches, or nothing when the text is empty, not a number or not finite.
// Sign and range are left to the caller, as margins and page sizes have different limits.
std::optional<double> CPrintSetupDlg::ReadLength(const QLineEdit* edit) const {
  bool ok = false;
  const double value = m_locale.toDouble(edit->text().trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return m_values.inches ? value : value * kInchesPerCentimetre;
}

void CPrintSetupDlg::ShowValues() {
  const QSignalBlocker b1(m_paper), b2(m_portrait), b3(m_landscape), b4(m_inchButton), b5(m_cmButton), b6(m_fit),
      b7(m_centre);
  m_portrait->setChecked(!m_values.landscape);
  m_landscape->setChecked(m_values.landscape);
  m_orientationPicture->setPixmap(OrientationPicture(m_values.landscape));
  // When no item carries the paper's row, findData gives -1 and the box is left without a
  // selection.
  m_paper->setCurrentIndex(m_paper->findData(m_values.paperIndex));
  m_inchButton->setChecked(m_values.inches);
  m_cmButton->setChecked(!m_values.inches);
  const double margins[] = {m_values.leftMargin, m_values.topMargin, m_values.rightMargin, m_values.bottomMargin};
  for (int side = 0; side < 4; ++side) ShowLength(m_margin[side], margins[side]);
  m_fit->setChecked(m_values.fit);
  m_centre->setChecked(m_values.centre);
  SetCustomSizeEditable(m_values.CustomRowOrNone());
}

// Besides opening or closing the fields, this may change m_values: opening them with no custom
// size set fills one in.
void CPrintSetupDlg::SetCustomSizeEditable(bool editable) {
  m_customWidth->setReadOnly(!editable);
  m_customHeight->setReadOnly(!editable);
  // The zeros are only shown. The custom size in m_values is left alone here, so it can be shown
  // again when the custom row is chosen.
  if (!editable) {
    // A paper of the table has its own size.
    ShowLength(m_customWidth, 0);
    ShowLength(m_customHeight, 0);
    return;
  }
  // Both sides must be unset; a size with one side given is kept. A chart of 10 × 8 with margins
  // of 0.5 all round gives a page of 11 × 9.
  if (m_values.customWidth <= 0 && m_values.customHeight <= 0) {
    // A fresh custom page holds the chart exactly.
    m_values.customWidth = m_values.chartWidth + m_values.leftMargin + m_values.rightMargin;
    m_values.customHeight = m_values.chartHeight + m_values.topMargin + m_values.bottomMargin;
  }
  ShowLength(m_customWidth, m_values.customWidth);
  ShowLength(m_customHeight, m_values.customHeight);
}

void CPrintSetupDlg::SetOrientation(bool landscape) {
  m_values.landscape = landscape;
  const QSignalBlocker b1(m_portrait), b2(m_landscape);
  m_portrait->setChecked(!landscape);
  m_landscape->setChecked(landscape);
  m_orientationPicture->setPixmap(OrientationPicture(landscape));
  Refresh(true);
}

void CPrintSetupDlg::SetUnit(bool inches) {
  // A click on the button already chosen also arrives here and has nothing to convert.
  if (inches == m_values.inches) return;
  // What was typed counts in the unit it was typed in.
  TakeTypedMargins();
  m_values.inches = inches;
  Refresh(true);
  // Refresh rewrites the fields only if a re-measure took place and succeeded. Without one they
  // would still show the numbers of the old unit.
  const double margins[] = {m_values.leftMargin, m_values.topMargin, m_values.rightMargin, m_values.bottomMargin};
  for (int side = 0; side < 4; ++side) ShowLength(m_margin[side], margins[side]);
  if (m_values.CustomRowOrNone()) {
    ShowLength(m_customWidth, m_values.customWidth);
    ShowLength(m_customHeight, m_values.customHeight);
  }
}

void CPrintSetupDlg::PaperChanged(int comboIndex) {
  // No selection counts as a custom page: the size fields open, and no re-measure is started.
  if (comboIndex < 0) {
    m_values.paperIndex = -1;
    SetCustomSizeEditable(true);
    return;
  }
  m_values.paperIndex = m_paper->itemData(comboIndex).toInt();
  // This precedes Refresh because it may fill in the custom size that the re-measure is then
  // given.
  SetCustomSizeEditable(m_values.CustomRowOrNone());
  Refresh(true);
}

// Takes each usable entry into m_values and keeps the former value for the others, without a
// message. A margin may be 0, a page side may not. Margins are not compared with the page here;
// that is left to ValidateMargins.
void CPrintSetupDlg::TakeTypedMargins() {
  double* margins[] = {&m_values.leftMargin, &m_values.topMargin, &m_values.rightMargin, &m_values.bottomMargin};
  for (int side = 0; side < 4; ++side) {
    const std::optional<double> v = ReadLength(m_margin[side]);
    if (v && *v >= 0) *margins[side] = *v;
  }
  if (!m_customWidth->isReadOnly()) {
    const std::optional<double> w = ReadLength(m_customWidth), h = ReadLength(m_customHeight);
    if (w && *w > 0 && *w <= kMaxCustomInches) m_values.customWidth = *w;
    if (h && *h > 0 && *h <= kMaxCustomInches) m_values.customHeight = *h;
  }
}

void CPrintSetupDlg::Fail(QLineEdit* edit, const char* message) {
  kvn::ShowMessageBox(message, kErrorCaption, MB_OK);
  // The focus is set once the message call has returned, and with the whole text selected the next
  // key typed replaces the refused entry.
  edit->setFocus();
  edit->selectAll();
}

// Checks the typed custom size and stores it, stopping at the first bad field. A good height is
// already stored when the width is refused. For a paper of the table there is nothing to check, as
// its fields merely show 0.
bool CPrintSetupDlg::ValidateCustomSize() {
  if (!m_values.CustomRowOrNone()) return true;
  // The former value is put back at the end instead of false, because accept calls this with the
  // flag already set and needs it to stay so.
  const bool guard = m_checking;
  m_checking = true;
  bool ok = true;
  // Height first, then width; a page needs a size above 0.
  for (auto [edit, value] : {std::pair{m_customHeight, &m_values.customHeight}, std::pair{m_customWidth, &m_values.customWidth}}) {
    const std::optional<double> v = ReadLength(edit);
    if (!v || !(*v > 0) || *v > kMaxCustomInches) {
      Fail(edit, kCustomSizeMessage);
      ok = false;
      break;
    }
    *value = *v;
  }
  m_checking = guard;
  return ok;
}

// Stores the four margins only after all have passed, so a refusal leaves m_values as it was. With
// a custom page the size must have been validated first, since the margins are measured against
// the stored one.
bool CPrintSetupDlg::ValidateMargins() {
  double width = 0, height = 0;
  m_values.PageSize(m_values.customWidth, m_values.customHeight, width, height);
  double read[4] = {};
  const auto refuse = [this](int side, const char* message) {
    Fail(m_margin[side], message);
    return false;
  };
  // Left and top come before right and bottom because the second of each pair is checked against
  // the first one read.
  for (int side : {kLeft, kTop, kRight, kBottom}) {
    const std::optional<double> v = ReadLength(m_margin[side]);
    if (!v) return refuse(side, kMarginsNotNumbers);
    if (*v < 0) return refuse(side, kMarginsNegative);
    read[side] = *v;
    const bool across = side == kLeft || side == kRight;
    // A margin must first fit by itself. On a page 8.5 wide, left 5 and right 4 both pass this
    // test, but their sum of 9 does not fit, and the right field is the one refused.
    if (!(*v < (across ? width : height))) return refuse(side, across ? kMarginWidth : kMarginHeight);
    // The margins of a page together leave room for the chart.
    if (side == kRight && !(read[kLeft] + *v < width)) return refuse(side, kMarginsTogetherWidth);
    if (side == kBottom && !(read[kTop] + *v < height)) return refuse(side, kMarginsTogetherHeight);
  }
  m_values.leftMargin = read[kLeft];
  m_values.topMargin = read[kTop];
  m_values.rightMargin = read[kRight];
  m_values.bottomMargin = read[kBottom];
  return true;
}

// The flag is held throughout, so that neither a second OK nor a field losing its focus to a
// message starts another check meanwhile.
void CPrintSetupDlg::accept() {
  if (m_checking) return;
  m_checking = true;
  m_values.fit = m_fit->isChecked();
  m_values.centre = m_centre->isChecked();
  // The margins are looked at only once the size is good, so the user gets one message at a time.
  bool ok = ValidateCustomSize() && ValidateMargins();
  if (ok) {
    // Measuring comes before Store, so the edited record includes whatever the callback changed.
    Refresh(true);
    // Starting from m_record keeps its values in whatever Store does not write.
    PdfPageSettings edited = m_record;
    m_values.Store(edited);
    // The writer's own check has the last word.
    if (applyPdfPageSettings(&m_record, &edited) != PDF_OK) {
      kvn::ShowMessageBox(kCustomSizeMessage, kErrorCaption, MB_OK);
      ok = false;
    }
  }
  m_checking = false;
  if (ok) QDialog::accept();
}

// Rewrites the output lines, after a new measurement if asked. The two boxes are read first
// because the callback gets their state through m_values. A call made while a measurement is
// running skips the measuring and updates only the text.
void CPrintSetupDlg::Refresh(bool remeasure) {
  if (remeasure) {
    m_values.fit = m_fit->isChecked();
    m_values.centre = m_centre->isChecked();
    if (!g_remeasuring) {
      g_remeasuring = true;
      RemeasureChart();
      g_remeasuring = false;
    }
  }
  m_dimensions->setText(ChartDimensionsText());
  m_pages->setText(PageCountText());
}

void CPrintSetupDlg::RemeasureChart() {
  if (!m_values.remeasure) return;
  // The callback works on a scratch record, and its results count only once Load takes them over;
  // after an exception m_values is unchanged.
  PdfPageSettings probe{};
  m_values.Store(probe);
  try {
    m_values.remeasure(&probe, m_values.remeasureContext);
  } catch (...) {
    return;  // the chart keeps the size it had
  }
  m_values.Load(probe, false);
  // This overwrites all the fields, so typed text must be in m_values before a re-measure or it is
  // lost. The margin handlers therefore call TakeTypedMargins before Refresh.
  ShowValues();
}

QString CPrintSetupDlg::ChartDimensionsText() const {
  double w = m_values.chartWidth, h = m_values.chartHeight;
  if (m_values.fit) {
    double pw = 0, ph = 0;
    m_values.PrintableSize(pw, ph);
    if (w > 0 && h > 0 && pw > 0 && ph > 0) {
      // The smaller ratio makes both sides fit and keeps the proportions: a 20 × 10 chart on a
      // printable 10 × 8 gets min(0.5, 0.8) = 0.5 and is shown as 10 × 5. A smaller chart is
      // enlarged by the same rule. The test above keeps zero sizes out of the divisions.
      const double s = std::min(pw / w, ph / h);
      w *= s;
      h *= s;
    }
  }
  if (!m_values.inches) {
    w *= kCentimetresPerInch;
    h *= kCentimetresPerInch;
  }
  return m_locale.toString(w, 'f', 2) + " x " + m_locale.toString(h, 'f', 2) + (m_values.inches ? " inches" : " cm");
}

QString CPrintSetupDlg::PageCountText() const {
  if (m_values.fit) return "1 page";
  double pw = 0, ph = 0;
  m_values.PrintableSize(pw, ph);
  // The count uses the unscaled chart, as a fitted one has already returned. Both directions are
  // named as soon as either needs two pages, so one across and three down reads "1 x 3 pages";
  // lower counts, zero included, read "1 page".
  const CTSize<int> count =
      Penrune::Paginate::pageCount(CTRect<double>(0, 0, m_values.chartWidth, m_values.chartHeight),
                                   CTRect<double>(0, 0, m_values.headerWidth, m_values.headerHeight),
                                   CTSize<double>(pw, ph));
  if (count.cx >= 2 || count.cy >= 2) return QString("%1 x %2 pages").arg(count.cx).arg(count.cy);
  return "1 page";
}

}  // namespace Folarium
