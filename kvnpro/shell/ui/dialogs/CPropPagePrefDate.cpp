/*
 * Maps the stored date and time templates to list entries and back by their index in the static
 * tables. Show selects the entries that match the record and remembers its DateFormat; Store turns
 * the selected indexes into templates again. Store depends on that remembered DateFormat to tell a
 * changed day and month order from an untouched one, so Show has to run first.
 */
#include "kvnpro/shell/ui/dialogs/CPropPagePrefDate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/foundation/DateFormat.h"

namespace kvn::ui {

const char* const CPropPagePrefDate::kDateTemplates[16] = {
    "%b( )%d( )%Y( )%e( )%_", "%d(/)%m(/)%Y( )%e( )%_",  "%m(/)%d(/)%Y( )%e( )%_", "%d(/)%m(/)%y( )%e( )%_",
    "%m(/)%d(/)%y( )%e( )%_", "%d(.)%m(.)%y( )%e( )%_",  "%m(.)%d(.)%y( )%e( )%_", "%Y(-)%m(-)%d( )%e( )%_",
    "%y(-)%m(-)%d( )%e( )%_", "%#m(/)%d(/)%y( )%e( )%_", "%d(/)%#m(/)%y( )%e( )%_", "%B( )%d(, )%Y( )%e( )%_",
    "%b( )%d(, )%Y( )%e( )%_", "%d(-)%b(-)%y( )%e( )%_", "%d(-)%B(-)%y( )%e( )%_", "%_",
};
// Runs parallel to kTimeNames: entry i there is the text shown for template i here, so both change
// together.
const char* const CPropPagePrefDate::kTimeTemplates[5] = {"%#I(:)%M( )%p", "%#I(:)%M(:)%S( )%p", "%H(:)%M",
                                                          "%H(:)%M(:)%S", ""};
const char* const CPropPagePrefDate::kTimeNames[5] = {"12:00 PM", "12:00:00 PM", "24:00", "24:00:00", "No Time"};

namespace {

constexpr int kDayMonth = 0, kMonthDay = 1;
constexpr const char* kDayMonthFormat = "%d( )%b( )%Y";
constexpr const char* kMonthDayFormat = "%b( )%d( )%Y";

// The time is passed as zeros, since these templates write only the date. A template that produces
// no text is listed as "No Date", which keeps its entry from being blank.
QString TodayIn(const char* tmpl) {
  const BIGDATE today = BIGDATE::Today();
  char text[256];
  FormatBigDateTime(tmpl, text, sizeof text, today.year, today.month, today.day, 0, 0, 0);
  return text[0] ? QString::fromUtf8(text) : QString("No Date");
}

// Tests only how the format begins: "%b( )%d( )%Y" gives kMonthDay, and "%d( )%b( )%Y", like
// anything else, gives kDayMonth.
int OrderOf(const std::string& dateFormat) { return dateFormat.rfind("%b( ", 0) == 0 ? kMonthDay : kDayMonth; }

}  // namespace

CPropPagePrefDate::CPropPagePrefDate(QWidget* parent) : PreferencePage("Date", QString(), parent) {
  auto* newFiles = new QGroupBox("On New Files", this);
  auto* newForm = new QFormLayout(newFiles);
  // Entries by index into the template tables; the text is what the user sees.
  m_dates = new QComboBox(newFiles);
  // The texts are made once, when the page is built; the index in the data is what Show and Store
  // work with.
  for (int i = 0; i < 16; ++i) m_dates->addItem(TodayIn(kDateTemplates[i]), i);
  newForm->addRow("Display dates as", m_dates);
  m_times = new QComboBox(newFiles);
  for (int i = 0; i < 5; ++i) m_times->addItem(kTimeNames[i], i);
  newForm->addRow("Display time as", m_times);
  m_era = new QComboBox(newFiles);
  m_era->addItem("BC", 0);
  m_era->addItem("BCE", 1);
  newForm->addRow("Show BC as", m_era);
  Body()->addWidget(newFiles);

  auto* entering = new QGroupBox("When Entering Dates", this);
  auto* enterForm = new QFormLayout(entering);
  m_order = new QComboBox(entering);
  m_order->addItem("DD MM", kDayMonth);
  m_order->addItem("MM DD", kMonthDay);
  enterForm->addRow("Interpret month/day order as", m_order);
  m_picker = new QCheckBox("Show Date Picker", entering);
  enterForm->addRow(m_picker);
  Body()->addWidget(entering);
}

void CPropPagePrefDate::Show(const CAppOptions& o) {
  // By template, not by the text of today's date.
  int date = -1;
  // A template that is not in the table leaves -1, which is the data of no entry.
  for (int i = 0; i < 16; ++i)
    if (o.ChartDateFormat == kDateTemplates[i]) date = i;
  SelectByData(m_dates, date);
  int time = -1;
  for (int i = 0; i < 5; ++i)
    if (o.ChartTimeFormat == kTimeTemplates[i]) time = i;
  SelectByData(m_times, time);
  // The stored era word, not always the first entry.
  SelectByData(m_era, o.UseBce ? 1 : 0);
  m_shownDateFormat = o.DateFormat;
  SelectByData(m_order, OrderOf(o.DateFormat));
  m_picker->setChecked(o.ShowDatePicker);
}

void CPropPagePrefDate::Store(CAppOptions& o) const {
  // With no entry selected the record keeps its own template, and the same holds for the time and
  // the era.
  if (const auto v = SelectedData(m_dates)) o.ChartDateFormat = kDateTemplates[*v];
  if (const auto v = SelectedData(m_times)) o.ChartTimeFormat = kTimeTemplates[*v];
  if (const auto v = SelectedData(m_era)) o.UseBce = std::uint8_t(*v);
  const std::optional<int> order = SelectedData(m_order);
  if (!order) {
    o.DateFormat = CAppOptions::DefaultDateFormat();
  } else if (*order == OrderOf(m_shownDateFormat)) {
    // The order shown is unchanged: the stored form stays as it was.
    o.DateFormat = m_shownDateFormat;
  } else {
    o.DateFormat = *order == kMonthDay ? kMonthDayFormat : kDayMonthFormat;
  }
  o.ShowDatePicker = m_picker->isChecked();
}

}  // namespace kvn::ui
