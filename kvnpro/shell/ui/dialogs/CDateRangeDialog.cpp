/*
 * Lets the user edit one copy of a DateRangeChoice through four drop lists and two date edits. The
 * constructor builds the controls and fills them from m_choice; after that a pick in the start or
 * end list goes through ReadRows and back out through ShowRows, and a pick in the unit or label
 * list through ReadUnitChoice. Typed dates reach m_choice only at such a row change or in
 * ReadBack, so a caller runs ReadBack before taking Choice(). The texts to check come straight
 * from the edits, because an unreadable date leaves no trace in m_choice.
 */
#include "kvnpro/shell/ui/dialogs/CDateRangeDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateFormat.h"
#include "kvnlib/foundation/DateTemplates.h"

namespace kvn::ui {

namespace {

const char* const kUnitEntries[] = {"Auto Scale", "Years", "Quarters", "Months", "Weeks",
                                    "Days",       "Hours", "Minutes",  "Seconds"};

QString DateTimeText(const tagBIGDATETIME& value) {
  char text[256];
  FormatBigDateTime(GetDllDateTimeFormat(true).c_str(), text, sizeof text, value.date.year, value.date.month,
                    value.date.day, value.time.GetHour(), value.time.GetMinute(), value.time.GetSecond());
  return QString::fromUtf8(text);
}

// A typed date that parses, as one value; nothing for an empty or
// unreadable text (the OK check reports those).
std::optional<tagBIGDATETIME> ParsedDate(const QLineEdit* edit) {
  // Blanks alone count as empty, and both failures give nullopt so that ReadRows can keep the date
  // it already has.
  const std::string text = edit->text().trimmed().toStdString();
  if (text.empty()) return std::nullopt;
  CFuzzyDateTime parsed;
  if (!parsed.Parse(text.c_str(), nullptr)) return std::nullopt;
  return parsed.GetLowValue();
}

QLabel* PlainLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

CDateRangeDialog::CDateRangeDialog(const DateRangeChoice& choice, QWidget* parent)
    : afx::CPropertyPageUx("On this Chart", parent), m_choice(choice) {
  m_grid = new QGridLayout;
  m_unitLabel = PlainLabel("SHOW my timescale in", this);
  m_unit = new QComboBox(this);
  for (int i = 0; i < 9; ++i) m_unit->addItem(kUnitEntries[i], i);
  m_usingLabel = PlainLabel("using ", this);
  m_labels = new QComboBox(this);
  m_labels->addItem("Calendar Dates");
  m_labels->addItem("Numeric Labels");
  m_start = new QComboBox(this);
  m_start->addItems({"My First Event", "This Date"});
  m_end = new QComboBox(this);
  m_end->addItems({"My Last Event", "This Date"});
  // Plain edits until the date entry with its drop-down calendar exists.
  m_startEdit = new QLineEdit(this);
  m_endEdit = new QLineEdit(this);
  m_grid->addWidget(PlainLabel("START the timeline on", this), 1, 0);
  m_grid->addWidget(m_start, 1, 1);
  m_grid->addWidget(m_startEdit, 1, 2, 1, 2);
  m_grid->addWidget(PlainLabel("and finish it on", this), 2, 0);
  m_grid->addWidget(m_end, 2, 1);
  m_grid->addWidget(m_endEdit, 2, 2, 1, 2);
  m_grid->setColumnStretch(2, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(m_grid);
  outer->addStretch(1);

  // Units 1 to 8 match the list positions, so unit 3 without automaticUnit selects "Months"; 0, a
  // number outside the list or a set automaticUnit falls back to entry 0, "Auto Scale".
  const bool fixedUnit = m_choice.unit > 0 && m_choice.unit < 9 && !m_choice.automaticUnit;
  m_unit->setCurrentIndex(fixedUnit ? m_choice.unit : 0);
  m_labels->setCurrentIndex(m_choice.numericLabels ? 1 : 0);
  ShowRows();
  ApplyLayout();

  // The lists must be read before the rows are shown: ShowRows sets both lists from m_choice, so
  // the other order would undo the pick just made. Its setCurrentIndex calls do not lead back
  // here, since activated is sent for user picks only.
  const auto rowChanged = [this] {
    ReadRows();
    ShowRows();
  };
  connect(m_start, &QComboBox::activated, this, rowChanged);
  connect(m_end, &QComboBox::activated, this, rowChanged);
  connect(m_unit, &QComboBox::activated, this, [this] { ReadUnitChoice(); });
  connect(m_labels, &QComboBox::activated, this, [this] { ReadUnitChoice(); });
}

void CDateRangeDialog::ShowRows() {
  m_start->setCurrentIndex(m_choice.startAutomatic ? 0 : 1);
  m_startEdit->setVisible(!m_choice.startAutomatic);
  // Rewrites the edit from the stored date, so a typed text that did not parse gives way to the
  // last good date at the next row change.
  if (!m_choice.startAutomatic) m_startEdit->setText(DateTimeText(m_choice.startDate));
  m_end->setCurrentIndex(m_choice.endAutomatic ? 0 : 1);
  m_endEdit->setVisible(!m_choice.endAutomatic);
  if (!m_choice.endAutomatic) m_endEdit->setText(DateTimeText(m_choice.endDate));
}

void CDateRangeDialog::ReadRows() {
  m_choice.startAutomatic = m_start->currentIndex() == 0;
  // An automatic row leaves its stored date alone, so that date is there again when the user goes
  // back to "This Date".
  if (!m_choice.startAutomatic)
    if (const auto d = ParsedDate(m_startEdit)) m_choice.startDate = *d;
  m_choice.endAutomatic = m_end->currentIndex() == 0;
  if (!m_choice.endAutomatic)
    if (const auto d = ParsedDate(m_endEdit)) m_choice.endDate = *d;
}

void CDateRangeDialog::ReadUnitChoice() {
  m_choice.numericLabels = m_labels->currentIndex() == 1;
  // Each entry's data equals its position, so a pick above 0 gives a unit from 1 to 8 with
  // automaticUnit false. Entry 0, or no entry at all, means automatic.
  if (m_unit->currentIndex() > 0) {
    m_choice.unit = m_unit->currentData().toInt();
    m_choice.automaticUnit = m_choice.unit == 0;
  } else {
    m_choice.unit = 0;
    m_choice.automaticUnit = true;
  }
}

void CDateRangeDialog::ReadBack() {
  ReadRows();
  ReadUnitChoice();
}

QString CDateRangeDialog::StartTextToCheck() const {
  return m_start->currentIndex() == 0 ? QString() : m_startEdit->text();
}

QString CDateRangeDialog::EndTextToCheck() const { return m_end->currentIndex() == 0 ? QString() : m_endEdit->text(); }

void CDateRangeDialog::ApplyLayout() {
  const bool unitRow = m_choice.showUnitRow && !m_choice.labelsOnly;
  const bool labelRow = m_choice.showUnitRow;
  m_unitLabel->setText(m_choice.labelsOnly ? "SHOW my timescale using" : "SHOW my timescale in");
  // Taking a widget out of the grid does not delete it, as the page still owns it, and does
  // nothing if it was not in the grid, as on the call from the constructor. The label list needs
  // this because its column depends on the case: 3 beside the unit list, 1 without it.
  m_grid->removeWidget(m_unitLabel);
  m_grid->removeWidget(m_unit);
  m_grid->removeWidget(m_usingLabel);
  m_grid->removeWidget(m_labels);
  if (labelRow || m_choice.labelsOnly) m_grid->addWidget(m_unitLabel, 0, 0);
  if (unitRow) {
    m_grid->addWidget(m_unit, 0, 1);
    m_grid->addWidget(m_usingLabel, 0, 2, Qt::AlignRight);
    m_grid->addWidget(m_labels, 0, 3);
  } else if (labelRow) {
    // The label choice alone takes the unit's place.
    m_grid->addWidget(m_labels, 0, 1);
  }
  m_unitLabel->setVisible(labelRow || m_choice.labelsOnly);
  m_unit->setVisible(unitRow);
  m_usingLabel->setVisible(unitRow);
  m_labels->setVisible(labelRow);
}

}  // namespace kvn::ui
