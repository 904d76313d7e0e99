#pragma once
// Helpers on date and time templates: the library's date and time
// templates, joining a date template and a time template at the "%_" mark
// and splitting them again, and tests on template texts.
#include <string>

// The two time templates.
constexpr const char* TIME_TEMPLATE_12_HOUR = "%#I(:)%M(:)%S( )%p";
constexpr const char* TIME_TEMPLATE_24_HOUR = "%H(:)%M(:)%S";
// The mark between the date part and the time part of a joined template.
constexpr const char* DATE_TIME_JOIN_MARK = "( )%_";

// The 24-hour template when the library's 24-hour flag is on and the caller
// allows it, otherwise the 12-hour template.
std::string GetDllTimeFormat(bool allow24Hour);
// The library date template joined with GetDllTimeFormat.
std::string GetDllDateTimeFormat(bool allow24Hour);
// The default date template of the current date order.
std::string GetSystemDateTemplate();
// date + time when the date template ends with "( )%_" or the time template
// starts with it; otherwise date + "( )%_" + time.
std::string JoinDateTimeTemplates(const std::string& dateTemplate, const std::string& timeTemplate);
// The date part is the template up to and including the first "%_", the
// time part the rest; without "%_" both parts are empty.
void SplitDateTimeTemplate(const std::string& tmpl, std::string& datePart, std::string& timePart);
inline void SplitDateTimeFormat(const std::string& tmpl, std::string& datePart, std::string& timePart) {
  SplitDateTimeTemplate(tmpl, datePart, timePart);
}
// "%H" or "%#H".
bool TemplateHas24HourCode(const std::string& tmpl);
// "%H", "%#H", "%I" or "%#I".
bool TemplateHasHourCode(const std::string& tmpl);
// An empty affix, or one longer than the text, never matches.
bool TemplateEndsWith(const std::string& text, const std::string& affix);
bool TemplateStartsWith(const std::string& text, const std::string& affix);

// The words that stand for the present in a date text.
constexpr const char* PRESENT_WORD_TODAY = "TODAY";
constexpr const char* PRESENT_WORD_PRESENT = "PRESENT";
// The text holds "TODAY" or "PRESENT" in any letter case, as a word of its
// own (or glued to digits), not inside a longer word such as "REPRESENT".
bool IsPresentWord(const char* text);
// The text with every present word removed (upper-cased).
std::string RemovePresentWords(const char* text);
