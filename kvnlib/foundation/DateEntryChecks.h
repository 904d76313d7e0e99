#pragma once
// Checks of the dates, times and durations that users type into the event
// grid and the search and date-range dialogs. A rejected entry is reported
// in a message box through the message-box service (never a dialog of the
// library's own), and the caller decides from the button pressed.
#include <string>

#include "kvnlib/foundation/CFuzzyDate.h"
#include "kvnlib/foundation/DateUnits.h"

// String ids of the messages.
constexpr unsigned IDS_END_DATE_BEFORE_START = 129;
constexpr unsigned IDS_INVALID_DATE_TIME = 143;
constexpr unsigned IDS_END_TIME_BEFORE_START = 205;
constexpr unsigned IDS_INVALID_TIME = 13389;
constexpr unsigned IDS_INVALID_DURATION = 13851;

// The message text of a string id; empty for an unknown id.
std::string GetDateEntryMessage(unsigned id);
// The caption of the message boxes (the application's name).
void SetDateEntryCaption(const std::string& caption);
const std::string& GetDateEntryCaption();

// 0 for code 0 without showing anything; otherwise shows the message of the
// code (3: 129; 8 and 9: 13389; 12: 205; others: 143) with OK and Cancel
// and answers the button pressed.
unsigned ShowDateErrorDialog(DATE_ERRORS code);
// ValidateDateTimeTexts (not required); 0 when valid, else the answer of
// ShowDateErrorDialog.
unsigned VerifyDatesTimes(const char* startText, const char* endText, bool checkOrder);
// CDateTimeDelta::Parse with the localized words; 0 when it succeeds, else
// shows message 13851 with OK, Cancel and Help and answers the button.
unsigned VerifyDuration(const char* text, DATETIME_UNIT_TYPES defaultUnit);

// The controls of a dialog as these checks see them.
class DateEntryDialog {
 public:
  virtual ~DateEntryDialog() = default;
  virtual std::string GetControlText(int controlId) const = 0;
  virtual void EnableControl(int controlId, bool enable) = 0;
};

// The window text (at most 255 bytes) is a valid date.
bool WindowContainsValidDate(const std::string& windowText);
// The control holds a valid date with day, month and year.
bool CanEnableTime(const DateEntryDialog& dialog, int dateControlId);
// Enables each time control exactly when its date control holds a complete
// valid date.
void EnableTime(DateEntryDialog& dialog, int startDateId, int endDateId, int startTimeId, int endTimeId);
