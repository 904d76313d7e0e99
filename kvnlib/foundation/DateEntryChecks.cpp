/*
 * Judges typed dates, times and durations and, when one is rejected, shows a message box and hands
 * back its answer. VerifyDatesTimes and VerifyDuration leave the parsing to the date library; a
 * failure becomes a string id, and Show joins that id's text with the shared caption. A valid
 * entry gives 0 and no box. The window and control checks at the end only answer or enable,
 * without a message.
 */
#include "kvnlib/foundation/DateEntryChecks.h"

#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateParse.h"
#include "platform/win/MessageBoxService.h"
#include "platform/win/Utf8.h"

namespace {

// The box's Help button (the service answers with OK or Cancel).
constexpr unsigned kMessageBoxHelp = 0x4000;
constexpr std::size_t kMaxWindowText = 255;

// The local static is created on first use, so the caption can be read or set during static
// initialisation. The setter and getter share this one string.
std::string& Caption() {
  static std::string caption = "kvn";
  return caption;
}

unsigned Show(unsigned id, unsigned type) {
  return static_cast<unsigned>(kvn::ShowMessageBox(GetDateEntryMessage(id), GetDateEntryCaption(), type));
}

}  // namespace

std::string GetDateEntryMessage(unsigned id) {
  switch (id) {
    case IDS_END_DATE_BEFORE_START:
      return "End Date cannot be before Start Date.";
    case IDS_INVALID_DATE_TIME:
      return "You must enter a valid date and/or time such as: \n    2015 \n    01/23/15 \n    Jan 23 2015 10:45am \n"
             "    etc. \n\nFor more information and examples of acceptable date/time entry please see Online Help "
             "under the Help tab.";
    case IDS_END_TIME_BEFORE_START:
      return "End Time cannot be before Start Time when the End Date and Start Date are the same.";
    case IDS_INVALID_TIME:
      return "You must enter a valid time. Example 7:23 pm or 19:23";
    case IDS_INVALID_DURATION:
      return "You must enter a valid duration specified in seconds, minutes, hours, days, weeks, months, quarters or "
             "years. Short forms are also allowed. For example 10 yrs, 10yr and 10Y are all valid durations for 10 "
             "years.";
    default:
      return {};
  }
}

void SetDateEntryCaption(const std::string& caption) { Caption() = caption; }

const std::string& GetDateEntryCaption() { return Caption(); }

unsigned ShowDateErrorDialog(DATE_ERRORS code) {
  if (code == DATE_OK) return 0;
  // Codes without a case of their own keep this general message.
  unsigned id = IDS_INVALID_DATE_TIME;
  switch (code) {
    case DATE_END_BEFORE_START: id = IDS_END_DATE_BEFORE_START; break;
    case DATE_START_TIME_INVALID:
    case DATE_END_TIME_INVALID: id = IDS_INVALID_TIME; break;
    case DATE_END_TIME_BEFORE_START_TIME: id = IDS_END_TIME_BEFORE_START; break;
    default: break;
  }
  return Show(id, MB_OKCANCEL | MB_ICONINFORMATION);
}

unsigned VerifyDatesTimes(const char* startText, const char* endText, bool checkOrder) {
  const DATE_ERRORS code = ValidateDateTimeTexts(startText, endText, false, checkOrder);
  return code == DATE_OK ? 0 : ShowDateErrorDialog(code);
}

unsigned VerifyDuration(const char* text, DATETIME_UNIT_TYPES defaultUnit) {
  // Only the success of the parse counts; the parsed value is discarded.
  CDateTimeDelta delta;
  if (delta.Parse(text, defaultUnit, false)) return 0;
  return Show(IDS_INVALID_DURATION, MB_OKCANCEL | kMessageBoxHelp | MB_ICONINFORMATION);
}

bool WindowContainsValidDate(const std::string& windowText) {
  // At most the first 255 bytes are judged; what follows has no effect on the answer.
  const std::string text = windowText.substr(0, kvn::utf8::CutPoint(windowText, kMaxWindowText));
  return IsValidDateText(text.c_str());
}

// A year alone is among the entries the message above calls acceptable, but it lacks day and
// month, so it leaves the time disabled.
bool CanEnableTime(const DateEntryDialog& dialog, int dateControlId) {
  const std::string text = dialog.GetControlText(dateControlId);
  return IsValidDateText(text.c_str()) && IsCompleteDateText(text.c_str());
}

// Each time control is switched on or off from its own date control. Nothing is remembered, so the
// call must be repeated after a date text changes.
void EnableTime(DateEntryDialog& dialog, int startDateId, int endDateId, int startTimeId, int endTimeId) {
  dialog.EnableControl(startTimeId, CanEnableTime(dialog, startDateId));
  dialog.EnableControl(endTimeId, CanEnableTime(dialog, endDateId));
}
