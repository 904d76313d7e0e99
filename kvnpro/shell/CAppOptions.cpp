/*
 * Loads, checks, saves and journals the user's options, driven by one table that ties each
 * settings key to a member, a kind and a reading rule. ReadAll fills in defaults, overlays the
 * file's values, upgrades older files and stamps the current version; WriteAll stores the options
 * in one update. jwrite and jread carry a subset of them through the undo journal in a fixed
 * order. The static single-key functions go straight to the file without loading a whole record. A
 * new option needs a row in Fields, plus an entry in WriteOrder to be saved and in JournalOrder to
 * be journalled.
 */
#include "kvnpro/shell/CAppOptions.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <strings.h>

#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/foundation/DateSettings.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/ProfileFile.h"
#include "platform/win/LocaleSource.h"
#include "platform/win/Utf8.h"

namespace {

constexpr const char* kSection = "APP";
// Stamped into the file as VER at the end of ReadAll; the upgrade steps compare the older number
// found there with their own thresholds.
constexpr int kCurrentVersion = 20;

enum class Kind { Flag, Int, Text, Real };

// One key of the section: its member and how it is read.
struct Field {
  // The kind decides which one of the four member pointers is set and may be used; the other three
  // stay null, so code must switch on kind before dereferencing.
  const char* key;
  Kind kind;
  std::uint8_t CAppOptions::*flag = nullptr;
  std::int32_t CAppOptions::*number = nullptr;
  std::string CAppOptions::*text = nullptr;
  double CAppOptions::*real = nullptr;
  // Integers: the value read is mapped through this rule (null keeps it).
  std::int32_t (*rule)(std::int32_t) = nullptr;
  // A limit in bytes, applied when a text is read from the file; ValueText writes texts out uncut.
  std::size_t maxText = 259;
};

Field F(const char* key, std::uint8_t CAppOptions::*m) { return {key, Kind::Flag, m}; }
Field I(const char* key, std::int32_t CAppOptions::*m, std::int32_t (*rule)(std::int32_t) = nullptr) {
  Field f{key, Kind::Int};
  f.number = m;
  f.rule = rule;
  return f;
}
Field T(const char* key, std::string CAppOptions::*m, std::size_t max = 259) {
  Field f{key, Kind::Text};
  f.text = m;
  f.maxText = max;
  return f;
}
Field R(const char* key, double CAppOptions::*m) {
  Field f{key, Kind::Real};
  f.real = m;
  return f;
}

std::int32_t NonZeroIsOne(std::int32_t v) { return v != 0 ? 1 : 0; }
// Values outside 0 to 4 fall back to 2, so a stored 7 or -1 reads as 2.
std::int32_t StartChartRule(std::int32_t v) { return v >= 0 && v <= 4 ? v : 2; }
std::int32_t CreateChartWithRule(std::int32_t v) { return v >= 0 && v <= 1 ? v : 1; }
// The same 0 to 8 range that WriteAll insists on; a value outside it reads as 0, so a record
// filled by ReadAll passes that check.
std::int32_t TimescaleRule(std::int32_t v) { return v >= 0 && v <= 8 ? v : 0; }

// Every key in the order of the record.
const std::vector<Field>& Fields() {
  using O = CAppOptions;
  // Built once on first use and kept for the life of the process, so references returned by
  // FieldOf stay valid.
  static const std::vector<Field> fields = {
      I("EVENT_STEP_ORDER", &O::EventStepOrder, NonZeroIsOne),
      F("SHOW_EXTRAEVENTINFO", &O::ShowExtraEventInfo),
      F("SHOW_WIZARD", &O::ShowWizard),
      F("SHOW_DATE_PICKER", &O::ShowDatePicker),
      F("CHECK_FOR_UPATES", &O::CheckForUpates),
      F("OPEN_LAST_USED_FILE", &O::OpenLastUsedFile),
      F("LAUNCH_PDF_VIEWER", &O::LaunchPdfViewer),
      I("START_CHART", &O::StartChart, StartChartRule),
      T("DEFAULT_THEME", &O::DefaultTheme),
      T("FOOTER_TEXT", &O::FooterText, 255),
      F("SHOW_GRIDLINES", &O::ShowGridlines),
      F("SHOW_BORDERS", &O::ShowBorders),
      F("SHOW_ATTACHMENTS", &O::ShowAttachments),
      F("SHOW_LEGEND", &O::ShowLegend),
      F("SHOW_CONNECTOR_RANGE", &O::ShowConnectorRange),
      T("TIMELINE_PATH", &O::TimelinePath),
      T("PICTURE_PATH", &O::PicturePath),
      T("PUBLISH_PATH", &O::PublishPath),
      F("CHART_TO_HEIGHT", &O::ChartToHeight),
      F("CHART_STEP", &O::ChartStep),
      I("CHART_JUSTIFY", &O::ChartJustify),
      I("CHART_HIGHLIGHT", &O::ChartHighlight),
      F("CHART_PRESENT", &O::ChartPresent),
      T("DATE_FORMAT", &O::DateFormat),
      I("CREATE_CHART_WITH", &O::CreateChartWith, CreateChartWithRule),
      F("SHOW_CREATE_CHART_WITH", &O::ShowCreateChartWith),
      F("USE_BCE", &O::UseBce),
      F("ENFORCE_MIN_EVENT_WIDTH", &O::EnforceMinEventWidth),
      F("SHOW_PAGEBREAKS", &O::ShowPagebreaks),
      F("SHOW_TODAYBAR", &O::ShowTodaybar),
      F("PREFER_DURATION_OVER_DATE", &O::PreferDurationOverDate),
      F("EVENTS_ARE_TASKS", &O::EventsAreTasks),
      I("THEME_LIST_STATE", &O::ThemeListState),
      I("CHART_LIST_STATE", &O::ChartListState),
      T("CHART_DATE_FORMAT", &O::ChartDateFormat, 255),
      T("CHART_TIME_FORMAT", &O::ChartTimeFormat, 255),
      F("SHOW_PLANNER_WIZARD", &O::ShowPlannerWizard),
      F("USE_24_HOUR", &O::Use24Hour),
      F("PRINT_LANDSCAPE", &O::PrintLandscape),
      I("PRINT_PAPER_TYPE", &O::PrintPaperType),
      F("PRINT_INCHES", &O::PrintInches),
      R("PRINT_PAGE_WIDTH", &O::PrintPageWidth),
      R("PRINT_PAGE_HEIGHT", &O::PrintPageHeight),
      R("PRINT_MARGIN_LEFT", &O::PrintMarginLeft),
      R("PRINT_MARGIN_TOP", &O::PrintMarginTop),
      R("PRINT_MARGIN_RIGHT", &O::PrintMarginRight),
      R("PRINT_MARGIN_BOTTOM", &O::PrintMarginBottom),
      F("PRINT_CENTER_OUTPUT", &O::PrintCenterOutput),
      F("PRINT_FIT_ONE_PAGE", &O::PrintFitOnePage),
      I("TIMESCALE_UNIT", &O::TimescaleUnit, TimescaleRule),
  };
  return fields;
}

// Compares the text of the keys, not their addresses. The lists in WriteOrder and JournalOrder are
// resolved through here, so a misspelt entry stops the program the first time that list is walked.
const Field& FieldOf(const char* key) {
  for (const Field& f : Fields()) {
    if (std::string_view(f.key) == key) return f;
  }
  std::abort();  // a key missing from the table is a programming error
}

// The order in which WriteAll writes, which decides where keys new to the
// file are appended.
const std::vector<const char*>& WriteOrder() {
  static const std::vector<const char*> order = {
      "OPEN_LAST_USED_FILE", "LAUNCH_PDF_VIEWER", "USE_BCE", "ENFORCE_MIN_EVENT_WIDTH", "PREFER_DURATION_OVER_DATE",
      "EVENTS_ARE_TASKS", "START_CHART", "DEFAULT_THEME", "FOOTER_TEXT", "SHOW_DATE_PICKER", "SHOW_GRIDLINES",
      "SHOW_BORDERS", "SHOW_ATTACHMENTS", "SHOW_CONNECTOR_RANGE", "SHOW_PAGEBREAKS", "SHOW_TODAYBAR",
      "SHOW_EXTRAEVENTINFO", "SHOW_LEGEND", "TIMELINE_PATH", "PICTURE_PATH", "PUBLISH_PATH", "CHART_TO_HEIGHT",
      "CHART_STEP", "CHART_JUSTIFY", "CHART_HIGHLIGHT", "CHART_PRESENT", "DATE_FORMAT", "CREATE_CHART_WITH",
      "SHOW_CREATE_CHART_WITH", "EVENT_STEP_ORDER", "SHOW_WIZARD", "CHECK_FOR_UPATES", "THEME_LIST_STATE",
      "CHART_LIST_STATE", "CHART_DATE_FORMAT", "CHART_TIME_FORMAT", "SHOW_PLANNER_WIZARD", "PRINT_LANDSCAPE",
      "PRINT_PAPER_TYPE", "PRINT_INCHES", "PRINT_PAGE_WIDTH", "PRINT_PAGE_HEIGHT", "PRINT_MARGIN_LEFT",
      "PRINT_MARGIN_TOP", "PRINT_MARGIN_RIGHT", "PRINT_MARGIN_BOTTOM", "PRINT_CENTER_OUTPUT",
      "PRINT_FIT_ONE_PAGE", "USE_24_HOUR", "TIMESCALE_UNIT"};
  return order;
}

// The journal record's order.
const std::vector<const char*>& JournalOrder() {
  // jwrite and jread both walk this list, so its order is the layout of the record: moving, adding
  // or dropping a key makes records written before the change unreadable. Keys left out, such as
  // the PRINT_ ones, are not restored by jread.
  static const std::vector<const char*> order = {
      "OPEN_LAST_USED_FILE", "LAUNCH_PDF_VIEWER", "USE_BCE", "ENFORCE_MIN_EVENT_WIDTH", "PREFER_DURATION_OVER_DATE",
      "EVENTS_ARE_TASKS", "START_CHART", "DEFAULT_THEME", "FOOTER_TEXT", "SHOW_DATE_PICKER", "SHOW_GRIDLINES",
      "SHOW_BORDERS", "SHOW_ATTACHMENTS", "SHOW_CONNECTOR_RANGE", "SHOW_PAGEBREAKS", "SHOW_TODAYBAR", "SHOW_LEGEND",
      "TIMELINE_PATH", "PICTURE_PATH", "PUBLISH_PATH", "CHART_TO_HEIGHT", "CHART_STEP", "CHART_JUSTIFY",
      "CHART_HIGHLIGHT", "CHART_PRESENT", "DATE_FORMAT", "CREATE_CHART_WITH", "SHOW_CREATE_CHART_WITH",
      "SHOW_EXTRAEVENTINFO", "EVENT_STEP_ORDER", "TIMESCALE_UNIT"};
  return order;
}

// Numbers are written and read with a point whatever the locale of the
// process, so that a file written under one locale reads the same under
// any other.
std::string FormatReal(double v) {
  // The largest double has 309 digits before the point; with a sign, the point and four places
  // that makes 315 characters.
  char buffer[384];  // the longest fixed form of a double, with four places
  // 8.5 becomes "8.5000", and anything finer than four places is rounded away. An infinity is
  // written as "inf", which ReadReal later refuses in favour of the default.
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0.0000");
}

// Leading blanks and a plus sign are passed over, reading stops at the
// first character that belongs to no number, text without a number reads
// as 0; a value that is no finite number keeps the default.
void ReadReal(const std::string& text, double& value) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return;
  // from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
  if (text[at] == '+') ++at;
  double read = 0;
  // "8,5" stops at the comma and reads as 8, while "abc" gives an error and becomes 0 below.
  const std::from_chars_result r = std::from_chars(text.data() + at, text.data() + text.size(), read);
  // A number too large for a double, such as "1e999", leaves the default in place instead of
  // turning into 0.
  if (r.ec == std::errc::result_out_of_range) return;
  if (r.ec != std::errc()) read = 0;
  if (std::isfinite(read)) value = read;
}

// Text values are kept to their byte limits without splitting a character.
std::string OptionTextCut(const std::string& text, std::size_t limit) {
  return text.substr(0, kvn::utf8::CutPoint(text, limit));
}

// The counterpart of ReadField: what it returns for a member is text that ReadField can turn back
// into the same value, apart from rounding of reals and the limits and rules applied on reading.
std::string ValueText(const CAppOptions& o, const Field& f) {
  switch (f.kind) {
    case Kind::Flag: return (o.*f.flag) ? "1" : "0";
    case Kind::Int: return std::to_string(o.*f.number);
    case Kind::Text: return o.*f.text;
    case Kind::Real: return FormatReal(o.*f.real);
  }
  return {};
}

// Reads one key from the parsed file into the record by its rule; a missing
// or empty value keeps the default already in the record.
void ReadField(CAppOptions& o, const Field& f, const kvn::shell::ProfileDocument& doc) {
  const std::optional<std::string> value = doc.Get(kSection, f.key);
  // An option cannot be stored as an empty text this way: a key with nothing after it reads as its
  // default.
  if (!value || value->empty()) return;
  switch (f.kind) {
    case Kind::Flag: o.*f.flag = kvn::shell::ProfileNumber(*value) != 0 ? 1 : 0; break;
    case Kind::Int: {
      auto n = static_cast<std::int32_t>(kvn::shell::ProfileNumber(*value));
      // The rule sees the number after it has been narrowed to 32 bits, so its range check applies
      // to the value that is actually stored.
      o.*f.number = f.rule ? f.rule(n) : n;
      break;
    }
    case Kind::Text: o.*f.text = OptionTextCut(*value, f.maxText); break;
    case Kind::Real: ReadReal(*value, o.*f.real); break;
  }
}

bool ThemeFileIsValid(const std::string& path) { return CAppOptions::ThemeFileIsUsable(path); }

// The theme file of a name in a folder, searched over the theme extensions.
std::string FindThemeFile(const std::string& folder, const std::string& name) {
  // Without this check AppendPathPart would return the bare name and the search would run in the
  // current folder.
  if (folder.empty()) return {};
  // The order is a preference: when a folder holds both "defaults.thms" and "defaults.thm", the
  // first is taken.
  for (const char* ext : {".thms", ".thm3", ".thm"}) {
    const std::string path = kvn::shell::AppendPathPart(folder, name + ext);
    if (kvn::shell::FileExists(path)) return path;
  }
  return {};
}

bool LocaleMeasuresInInches() {
  // Builds a separate locale from the environment for the measurement category alone, leaving the
  // locale of the process unchanged.
  locale_t loc = ::newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(0));
  // Inches are assumed when the environment names a locale that is not installed.
  if (!loc) return true;
  const char* m = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, loc);
  // The item is a single byte holding a number, not a digit character: glibc uses 1 for metric and
  // 2 for US units. It is evaluated before freelocale, because the text belongs to the locale
  // object.
  const bool inches = m && m[0] == 2;
  ::freelocale(loc);
  return inches;
}

bool Write(const std::string& ini, const char* key, const std::string& value) {
  return kvn::shell::WriteProfileString(ini, kSection, key, value);
}

bool ReadFlag(const std::string& ini, const char* key, bool fallback) {
  return kvn::shell::GetProfileInt(ini, kSection, key, fallback ? 1 : 0) != 0;
}

}  // namespace

CAppOptions::CAppOptions() : cKVNobject(KvnTypes::KVN_APP_OPTIONS) {}

// Tries the installed theme, then the styles under "res/themes". The last path is returned without
// a check, so the result is not empty even when no theme file exists, and callers that need a
// usable file must test it.
std::string CAppOptions::DefaultThemePath() {
  std::string path = FindThemeFile(kvn::shell::GetInstalledThemesFolder(), "45 Project Light");
  if (ThemeFileIsValid(path)) return path;
  // The program's own default styles, installed beside it.
  path = FindThemeFile(kvn::shell::GetProgramFolder() + "res/themes", "defaults");
  if (ThemeFileIsValid(path)) return path;
  return kvn::shell::GetProgramFolder() + "defaults.thms";
}

bool CAppOptions::ThemeFileIsUsable(const std::string& path) {
  // An empty file is no theme (nor a pipe or a device, which never end).
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::string CAppOptions::DefaultFooterText() {
  return "Created with " + kvn::shell::GetApplicationName() + ". Produced on @TODAY.";
}

// Gives 2 for month first and 1 otherwise. rfind with position 0 is a prefix test, so "%b( )%d(
// )%Y( )%e" gives 2 and "%d( )%b( )%Y( )%e" gives 1, matching the two forms DefaultDateFormat
// produces.
int CAppOptions::DateEntryOrder() const { return DateFormat.rfind("%b( ", 0) == 0 ? 2 : 1; }

std::string CAppOptions::DefaultDateFormat() {
  return kvn::CurrentLocaleSource().Data().dateOrder == 1 ? "%d( )%b( )%Y( )%e" : "%b( )%d( )%Y( )%e";
}

// Works in two steps: the members in the table go back to their constant defaults, then those that
// depend on the installation, the user's folders or the locale are filled in. The second step must
// come last, or the constants would overwrite it.
void CAppOptions::SetDefaults() {
  const CAppOptions fresh;  // the constant defaults of the declaration
  for (const Field& f : Fields()) {
    switch (f.kind) {
      case Kind::Flag: this->*f.flag = fresh.*f.flag; break;
      case Kind::Int: this->*f.number = fresh.*f.number; break;
      case Kind::Text: this->*f.text = fresh.*f.text; break;
      case Kind::Real: this->*f.real = fresh.*f.real; break;
    }
  }
  DefaultTheme = DefaultThemePath();
  FooterText = DefaultFooterText();
  // The folder is looked up but not created, so this path and the publish path are empty when the
  // user has no timelines folder yet.
  TimelinePath = kvn::shell::GetUserTimelinesFolder(false);
  PublishPath = TimelinePath;
  PicturePath = kvn::shell::GetPicturesFolder();
  DateFormat = DefaultDateFormat();
  ChartDateFormat = "%b( )%d( )%Y( )%e( )%_";
  ChartTimeFormat = TIME_TEMPLATE_12_HOUR;
  Use24Hour = kvn::CurrentLocaleSource().Data().timeFormat == 2 ? 1 : 0;
  PrintInches = LocaleMeasuresInInches() ? 1 : 0;
}

// Reading also writes: older files are upgraded and the version is stamped. The defaults come
// first because ReadField leaves a member alone when its key is missing, and VER is written last
// because ReadDefaultTheme looks at the old number in the file.
CAppOptions& CAppOptions::ReadAll(const std::string& ini) {
  SetDefaults();
  kvn::shell::ProfileDocument doc;
  try {
    doc = kvn::shell::LoadProfile(ini);
  } catch (const std::exception&) {
    // An unreadable file gives the defaults.
  }
  // A file without VER counts as version 0, so a new or unreadable file goes through the same
  // upgrade steps as a very old one.
  const int version = static_cast<int>(kvn::shell::ProfileNumber(doc.Get(kSection, "VER").value_or("0")));
  for (const Field& f : Fields()) {
    const std::string_view key = f.key;
    // These four keys have their own handling below; reading them here by the general rule would
    // skip their upgrades and checks.
    if (key == "DEFAULT_THEME" || key == "FOOTER_TEXT" || key == "DATE_FORMAT" ||
        key == "PREFER_DURATION_OVER_DATE") {
      continue;
    }
    ReadField(*this, f, doc);
  }
  DefaultTheme = ReadDefaultTheme(ini);
  // The footer and the date order are upgraded once from older files.
  if (version < 15) Write(ini, "FOOTER_TEXT", "Created with Kavelin Pro. Produced on @TODAY.");
  // Read from the file again, not from doc, which was loaded before the upgrade above and still
  // holds the old text.
  FooterText = OptionTextCut(kvn::shell::GetProfileString(ini, kSection, "FOOTER_TEXT", DefaultFooterText()), 255);
  if (FooterText.empty()) FooterText = DefaultFooterText();
  // A stored format is used only from version 16 on. A file at version 15 therefore keeps its
  // footer but gets the locale's date format.
  DateFormat = version > 15 ? kvn::shell::GetProfileString(ini, kSection, "DATE_FORMAT", DefaultDateFormat())
                            : DefaultDateFormat();
  if (DateFormat.empty() || DateFormat.front() != '%') DateFormat = DefaultDateFormat();
  // Formats lacking the closing part get it added: "%b( )%d( )%Y" becomes "%b( )%d( )%Y( )%e". The
  // cut to 259 bytes comes afterwards, so the addition cannot push the text over the limit.
  if (DateFormat.find("( )%e") == std::string::npos) DateFormat += "( )%e";
  DateFormat = OptionTextCut(DateFormat, 259);
  PreferDurationOverDate = ReadPreferDurationOverDate(ini) ? 1 : 0;

  // Paths: a missing path stops the check (it and those after it are kept).
  if (!ThemeFileIsValid(DefaultTheme)) DefaultTheme = DefaultThemePath();
  struct PathCheck {
    std::string* path;
    // Kept as a function so that the replacement folder is looked up only when a path really has
    // to be replaced.
    std::function<std::string()> fallback;
  } checks[] = {{&TimelinePath, [] { return kvn::shell::GetUserTimelinesFolder(false); }},
                {&PicturePath, [] { return kvn::shell::GetPicturesFolder(); }},
                {&PublishPath, [] { return kvn::shell::GetUserTimelinesFolder(false); }}};
  for (PathCheck& c : checks) {
    // An empty path counts as missing too. With no timelines folder the loop ends at the first
    // entry, and the picture and publish paths stay as they were read.
    if (!kvn::shell::FileExists(*c.path)) break;
    // Reached only for something that exists, so this replaces a path that names a file where a
    // folder is needed.
    if (!kvn::shell::FolderExists(*c.path)) *c.path = c.fallback();
  }
  kvn::shell::WriteProfileInt(ini, kSection, "VER", kCurrentVersion);
  return *this;
}

bool CAppOptions::WriteAll(const std::string& ini, const CAppOptions& options) {
  // Refused before the file is touched, so a bad unit leaves the saved options as they were.
  if (options.TimescaleUnit < 0 || options.TimescaleUnit > 8) return false;
  try {
    // The keys are set on one document inside a single update, not by a separate file write for
    // each key.
    kvn::shell::UpdateProfile(ini, [&](kvn::shell::ProfileDocument& doc) {
      for (const char* key : WriteOrder()) {
        const Field& f = FieldOf(key);
        // The duration preference is not offered any more: always 0.
        doc.Set(kSection, key, std::string_view(key) == "PREFER_DURATION_OVER_DATE" ? "0" : ValueText(options, f));
      }
      return true;
    });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

std::string CAppOptions::DateTimeFormat() const { return JoinDateTimeTemplates(ChartDateFormat, ChartTimeFormat); }

void CAppOptions::ApplyDateSettings() const {
  SetDLLDateFormat(ChartDateFormat.c_str());
  // Dates are shown by the chart template but read in the month and day
  // order the user's settings give (the locale's for a fresh user): the
  // template alone would read "03.04.2024" as 4 March in a day-first
  // locale.
  SetDateOrder(DateEntryOrder());
  // The clock style follows the codes in the time template, not the Use24Hour member, so changing
  // that member alone has no effect here.
  SetDLLTimeFormat(TemplateHas24HourCode(ChartTimeFormat) ? 1 : 0);
  SetDLLUseBCE(UseBce);
}

// Writes the fields in JournalOrder between startWrite and endWrite. The first failing field
// abandons the record, so a half-written one is not completed.
bool CAppOptions::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op)) return false;
  bool ok = true;
  for (const char* key : JournalOrder()) {
    const Field& f = FieldOf(key);
    switch (f.kind) {
      case Kind::Flag: ok = writeU8(this->*f.flag); break;
      case Kind::Int: ok = writeI32(this->*f.number); break;
      case Kind::Text: ok = writeString(this->*f.text); break;
      case Kind::Real: ok = writeF64(this->*f.real); break;
    }
    if (!ok) {
      abandonWrite();
      return false;
    }
  }
  return endWrite();
}

bool CAppOptions::jread(JOURNAL_OPERATIONS& /*op*/) {
  // Reading goes into a copy, so a failure part-way leaves this object unchanged. The copy also
  // supplies the current values of options the journal does not carry.
  CAppOptions read(*this);
  for (const char* key : JournalOrder()) {
    const Field& f = FieldOf(key);
    bool ok = false;
    switch (f.kind) {
      case Kind::Flag: ok = readU8(read.*f.flag); break;
      case Kind::Int: ok = readI32(read.*f.number); break;
      case Kind::Text: ok = readString(read.*f.text); break;
      case Kind::Real: ok = readF64(read.*f.real); break;
    }
    if (!ok) return false;
  }
  // The record must also end properly before anything is taken over from the copy.
  if (!endRead()) return false;
  // Copies the option members one by one instead of assigning the whole object, which would also
  // overwrite the state held in the cKVNobject base.
  for (const Field& f : Fields()) {
    switch (f.kind) {
      case Kind::Flag: this->*f.flag = read.*f.flag; break;
      case Kind::Int: this->*f.number = read.*f.number; break;
      case Kind::Text: this->*f.text = read.*f.text; break;
      case Kind::Real: this->*f.real = read.*f.real; break;
    }
  }
  return true;
}

// ---- single keys ----

int CAppOptions::ReadVersion(const std::string& ini) {
  return static_cast<int>(kvn::shell::GetProfileInt(ini, kSection, "VER", 0));
}
bool CAppOptions::ReadShowDatePicker(const std::string& ini) { return ReadFlag(ini, "SHOW_DATE_PICKER", false); }
bool CAppOptions::WriteShowDatePicker(const std::string& ini, bool v) { return Write(ini, "SHOW_DATE_PICKER", v ? "1" : "0"); }
bool CAppOptions::ReadEventsAreTasks(const std::string& ini) { return ReadFlag(ini, "EVENTS_ARE_TASKS", false); }
bool CAppOptions::ReadShowWizard(const std::string& ini) { return ReadFlag(ini, "SHOW_WIZARD", true); }
bool CAppOptions::WriteShowWizard(const std::string& ini, bool v) { return Write(ini, "SHOW_WIZARD", v ? "1" : "0"); }
bool CAppOptions::ReadCheckForUpates(const std::string& ini) { return ReadFlag(ini, "CHECK_FOR_UPATES", true); }
bool CAppOptions::ReadOpenLastUsedFile(const std::string& ini) { return ReadFlag(ini, "OPEN_LAST_USED_FILE", false); }
bool CAppOptions::WriteOpenLastUsedFile(const std::string& ini, bool v) {
  return Write(ini, "OPEN_LAST_USED_FILE", v ? "1" : "0");
}
bool CAppOptions::WritePrintInches(const std::string& ini, bool v) { return Write(ini, "PRINT_INCHES", v ? "1" : "0"); }
bool CAppOptions::WritePrintCenterOutput(const std::string& ini, bool v) {
  return Write(ini, "PRINT_CENTER_OUTPUT", v ? "1" : "0");
}
bool CAppOptions::WritePrintFitOnePage(const std::string& ini, bool v) {
  return Write(ini, "PRINT_FIT_ONE_PAGE", v ? "1" : "0");
}
bool CAppOptions::WriteShowCreateChartWith(const std::string& ini, bool v) {
  return Write(ini, "SHOW_CREATE_CHART_WITH", v ? "1" : "0");
}
// A missing key gives 2.
int CAppOptions::ReadChartListState(const std::string& ini) {
  return static_cast<int>(kvn::shell::GetProfileInt(ini, kSection, "CHART_LIST_STATE", 2));
}
bool CAppOptions::WriteChartListState(const std::string& ini, int v) { return Write(ini, "CHART_LIST_STATE", std::to_string(v)); }
bool CAppOptions::WriteThemeListState(const std::string& ini, int v) { return Write(ini, "THEME_LIST_STATE", std::to_string(v)); }
// Ignores the file. WriteAll stores "0" for the same key, so reading and saving agree that the
// preference is off.
bool CAppOptions::ReadPreferDurationOverDate(const std::string&) { return false; }
bool CAppOptions::ReadShowDateTip(const std::string& ini) { return ReadFlag(ini, "SHOW_DATE_TIP", true); }
bool CAppOptions::WriteShowDateTip(const std::string& ini, bool v) { return Write(ini, "SHOW_DATE_TIP", v ? "1" : "0"); }
bool CAppOptions::ReadHideCheckForUpdates(const std::string& ini) {
  // Only an exact 1 hides the check; the flags read through ReadFlag take any number other than 0
  // as set.
  return kvn::shell::GetProfileInt(ini, kSection, "HIDE_CHECK_FOR_UPDATES", 0) == 1;
}
std::int64_t CAppOptions::ReadLastCheckForUpates(const std::string& ini) {
  return kvn::shell::ProfileNumber(kvn::shell::GetProfileString(ini, kSection, "LAST_CHECK_FOR_UPATES", ""));
}
bool CAppOptions::WriteLastCheckForUpates(const std::string& ini) {
  // Stores the current time in seconds as std::time gives it, which ReadLastCheckForUpates turns
  // back into a number.
  return Write(ini, "LAST_CHECK_FOR_UPATES", std::to_string(static_cast<std::int64_t>(std::time(nullptr))));
}
// Takes the file last, unlike the other writers here. Three of the arguments are strings, so a
// mixed-up order would still compile.
bool CAppOptions::WriteInt(const std::string& section, const std::string& key, long value, const std::string& ini) {
  return kvn::shell::WriteProfileInt(ini, section, key, value);
}

// Returns a usable theme when it can find one, and may change the file on the way. Files older
// than version 13, and those with no theme set, first get the built-in theme written; the value is
// then read back and checked.
std::string CAppOptions::ReadDefaultTheme(const std::string& ini) {
  const std::string builtIn = DefaultThemePath();
  std::string value = kvn::shell::GetProfileString(ini, kSection, "DEFAULT_THEME", "");
  if (ReadVersion(ini) < 13 || value.empty()) Write(ini, "DEFAULT_THEME", builtIn);
  value = OptionTextCut(kvn::shell::GetProfileString(ini, kSection, "DEFAULT_THEME", builtIn), 259);
  if (ThemeFileIsValid(value)) return value;
  // A moved theme is looked for by its file name in the installed themes.
  const std::string installed = kvn::shell::GetInstalledThemesFolder();
  if (!installed.empty()) {
    // A stored "/old/Themes/Blue.thms" is tried as "Blue.thms" in the installed folder. A match is
    // returned without updating the file, so the search is repeated on the next read.
    const std::string moved = kvn::shell::AppendPathPart(installed, kvn::shell::GetFileNameFromPath(value));
    if (ThemeFileIsValid(moved)) return moved;
  }
  Write(ini, "DEFAULT_THEME", builtIn);
  return builtIn;
}

bool CAppOptions::WriteDefaultTheme(const std::string& ini, const std::string& theme) {
  return Write(ini, "DEFAULT_THEME", theme);
}

namespace {
// Appends to list without clearing it. A negative limit reads up to the first missing or empty
// number; otherwise exactly that many numbers are tried and gaps are skipped. With only 0 and 2
// present, an unlimited read finds one entry and a read limited to 3 finds two.
void ReadNumberedList(const std::string& ini, const char* prefix, int limit, std::vector<std::string>& list) {
  const kvn::shell::ProfileDocument doc = [&] {
    try {
      return kvn::shell::LoadProfile(ini);
    } catch (const std::exception&) {
      return kvn::shell::ProfileDocument();
    }
  }();
  for (int i = 0; limit < 0 || i < limit; ++i) {
    const auto value = doc.Get(kSection, prefix + std::to_string(i));
    if (!value || value->empty()) {
      if (limit < 0) break;
      continue;
    }
    list.push_back(*value);
  }
}
}  // namespace

void CAppOptions::ReadHiddenThemes(const std::string& ini, std::vector<std::string>& list) {
  ReadNumberedList(ini, "THEME_HIDE_", -1, list);
}

void CAppOptions::ReadThemeMru(const std::string& ini, std::vector<std::string>& list) {
  ReadNumberedList(ini, "THEME_MRU_", 3, list);
}

bool CAppOptions::HideTheme(const std::string& ini, const std::string& theme) {
  std::vector<std::string> hidden;
  ReadHiddenThemes(ini, hidden);
  if (std::find(hidden.begin(), hidden.end(), theme) != hidden.end()) return true;
  // Reading stops at the first gap, so the count is also the first unused number: with
  // THEME_HIDE_0 and THEME_HIDE_1 present, the new entry becomes THEME_HIDE_2.
  return Write(ini, ("THEME_HIDE_" + std::to_string(hidden.size())).c_str(), theme);
}

bool CAppOptions::AddThemeToMru(const std::string& ini, const std::string& theme) {
  const std::string current = kvn::shell::GetProfileString(ini, kSection, "DEFAULT_THEME", "");
  // The current default theme is not added to the list, and that counts as success. This
  // comparison ignores case, while the removal of duplicates below is exact.
  if (::strcasecmp(current.c_str(), theme.c_str()) == 0) return true;
  std::vector<std::string> list;
  ReadThemeMru(ini, list);
  // An earlier entry is removed before the theme goes to the front, so it moves instead of
  // appearing twice: A, B, C with B added becomes B, A, C, and with D added becomes D, A, B.
  list.erase(std::remove(list.begin(), list.end(), theme), list.end());
  list.insert(list.begin(), theme);
  if (list.size() > 3) list.resize(3);
  try {
    kvn::shell::UpdateProfile(ini, [&](kvn::shell::ProfileDocument& doc) {
      for (std::size_t i = 0; i < list.size(); ++i) doc.Set(kSection, "THEME_MRU_" + std::to_string(i), list[i]);
      return true;
    });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Runs a full ReadAll to get one path, so the path has been through the same folder check, and the
// call can upgrade the settings file and stamps its version. The two functions below work the same
// way.
std::string CAppOptions::ReadTimelineFolder() {
  CAppOptions o;
  return o.ReadAll(kvn::shell::GetSettingsIniPath()).TimelinePath;
}
std::string CAppOptions::ReadPublishFolder() {
  CAppOptions o;
  return o.ReadAll(kvn::shell::GetSettingsIniPath()).PublishPath;
}
std::string CAppOptions::ReadPictureFolder() {
  CAppOptions o;
  return o.ReadAll(kvn::shell::GetSettingsIniPath()).PicturePath;
}
