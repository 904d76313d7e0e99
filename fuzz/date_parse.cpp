// Reads arbitrary text as the dates, times and durations people type and
// files hold. The first byte chooses the date order, the era words, the
// clock, the default unit of a bare number and whether the built-in unit
// words are used; the rest is the text. A "|" in it separates a start text
// from an end text. A valid single date that parses is written back in the
// default form and must parse again to the same date; a duration must read
// back from its text, and its text must settle after one round. The bytes
// are also read as the stored forms of a duration and of a date range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "kvnlib/foundation/CDateTimeDelta.h"
#include "kvnlib/foundation/Calendar.h"
#include "kvnlib/foundation/CFuzzyDateTime.h"
#include "kvnlib/foundation/DateParse.h"

namespace {

void Pieces(const std::string& text) {
  std::int64_t year = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  ParseDateTime(text.c_str(), &year, &month, &day, &hour, &minute, &second);
  char date[16], time[8];
  SplitDateAndTime(text.c_str(), date, sizeof date, time, sizeof time);
  std::string datePart, timePart;
  SplitDateAndTime(text.c_str(), datePart, timePart);
  const char* rest = nullptr;
  ParseDate(datePart.c_str(), &day, &month, &year, &rest);
  ParseDate(text.c_str(), &day, &month, &year, nullptr);
  ParseTime(timePart.c_str(), &second, &minute, &hour);
  IsCompleteDateText(text.c_str());
  IsValidDateText(text.c_str());
  GetMonthFromName(text.c_str());
  IsWeekdayName(text.c_str());
}

void Dates(const std::string& text) {
  const std::size_t bar = text.find('|');
  const std::string start = text.substr(0, bar);
  const std::string end = bar == std::string::npos ? std::string() : text.substr(bar + 1);
  CFuzzyDateTime value;
  if (!value.Parse(start.c_str(), bar == std::string::npos ? nullptr : end.c_str())) return;
  value.GetInterpretedLow();
  value.GetInterpretedHigh();
  const std::string written = value.ToDefaultString(true, true);
  // The parser takes numbers such as a month of 50 as they stand and leaves
  // them to the validation; only a valid date must read back as it was.
  // A range is shown as "start - end", a display form that is not read back.
  // The validation looks at the interpreted dates, which fill a missing
  // month: the stored date itself must be valid.
  const BIGDATE& low = value.GetLow();
  if (value.Validate(CFuzzyDateTime(), false, false) != DATE_OK || !value.HasDate() || bar != std::string::npos ||
      !IsValidDate(low.day, low.month, low.year))
    return;
  // An hour without minutes on the 24-hour clock is written as a bare
  // number ("2010 22"), which reads back as a date part.
  if (value.HasTime() && GetDll24HourFlag() != 0 && value.GetLowTime().GetMinute() == 0) return;
  CFuzzyDateTime again;
  if (!again.Parse(written.c_str(), nullptr) || again.GetLow() != value.GetLow()) std::abort();
}

void Durations(const std::string& text, int defaultUnit, bool builtInWords) {
  CDateTimeDelta delta;
  if (!delta.Parse(text.c_str(), defaultUnit, builtInWords)) return;
  // The text rounds counts to hundredths (a tiny count shows as "0.0", which
  // reads back as zero and is then left out): it must read back, and from
  // the second text on, the text stays the same.
  CDateTimeDelta again;
  if (!again.Parse(delta.Format(builtInWords).c_str(), defaultUnit, builtInWords)) std::abort();
  const std::string written = again.Format(builtInWords);
  CDateTimeDelta third;
  if (!third.Parse(written.c_str(), defaultUnit, builtInWords) || third.Format(builtInWords) != written) std::abort();
  delta.Normalize(tagBIGDATETIME());
  delta.FormatRelative(0, builtInWords);
}

void Stored(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (stream == nullptr) return;
  CDateTimeDelta delta;
  delta.Read(stream);
  std::rewind(stream);
  CFuzzyDateTime value;
  if (value.Read(stream) == 0) {
    value.ToDefaultString(true, true);
    value.Validate(value, true, true);
  }
  std::fclose(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 512) return 0;
  fuzzing::FixedDateEnvironment();
  const std::uint8_t choice = data[0];
  SetDateOrder(1 + choice % 3);
  SetDllUseBCE((choice >> 2) & 1);
  SetDll24HourFlag((choice >> 3) & 1);
  const int defaultUnit = (choice >> 4) % 9;
  const bool builtInWords = (choice & 0x80) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  Pieces(text);
  Dates(text);
  Durations(text, defaultUnit, builtInWords);
  Stored(data + 1, size - 1);
  return 0;
}
