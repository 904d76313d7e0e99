#pragma once
// The timescale options of a chart: its unit (or the automatic choice), the
// kind of labels, and where the timeline starts and ends (the first or last
// event, or a date).
//
//   int RunTimescaleDialog(QWidget* parent, DateRangeChoice& choice);
//
// Shows the choice and, on OK (once both dates typed are valid; the date
// library says what is wrong otherwise), writes the user's choice back.
// Answers 0 for OK and 1 for Cancel (`choice` untouched).
#include "kvnlib/foundation/tagBIGDATETIME.h"

class QWidget;

namespace kvn::ui {

struct DateRangeChoice {
  bool startAutomatic = true;  // start at the first event
  bool endAutomatic = true;    // end at the last event
  tagBIGDATETIME startDate, endDate;
  bool automaticUnit = true;
  int unit = 0;  // DATETIME_UNIT_TYPES
  bool numericLabels = false;
  // Layout: without the unit row (chronologies); the label choice alone
  // (vertical charts).
  bool showUnitRow = true;
  bool labelsOnly = false;
};

int RunTimescaleDialog(QWidget* parent, DateRangeChoice& choice);

}  // namespace kvn::ui
