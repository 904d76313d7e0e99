#pragma once
// The program's preferences, kept in section "APP" of the settings file.
// Nothing is cached: whoever needs them builds a record, fills it from the
// file with ReadAll and drops it. Single keys are read and written on the
// spot through the static accessors, which take the settings file path.
//
// One table (see CAppOptions.cpp) names every key with its member, type,
// default and reading rule; reading, writing, defaults and the journal
// record all walk it.
#include <cstdint>
#include <string>
#include <vector>

#include "kvnlib/base/cKVNobject.h"

class CAppOptions : public cKVNobject {
 public:
  CAppOptions();
  const char* whoAmI() const override { return "CAppOptions"; }

  // ---- members, in key order ----
  std::int32_t EventStepOrder = 0;
  std::uint8_t ShowExtraEventInfo = 1;
  std::uint8_t ShowWizard = 1;
  std::uint8_t ShowDatePicker = 0;
  std::uint8_t CheckForUpates = 1;
  std::uint8_t OpenLastUsedFile = 0;
  std::uint8_t LaunchPdfViewer = 1;
  std::int32_t StartChart = 2;
  std::string DefaultTheme;
  std::string FooterText;
  std::uint8_t ShowGridlines = 1;
  std::uint8_t ShowBorders = 0;
  std::uint8_t ShowAttachments = 1;
  std::uint8_t ShowLegend = 1;
  std::uint8_t ShowConnectorRange = 0;
  std::string TimelinePath;
  std::string PicturePath;
  std::string PublishPath;
  std::uint8_t ChartToHeight = 0;
  std::uint8_t ChartStep = 1;
  std::int32_t ChartJustify = 2;
  std::int32_t ChartHighlight = 2;
  std::uint8_t ChartPresent = 1;
  std::string DateFormat;
  std::int32_t CreateChartWith = 1;
  std::uint8_t ShowCreateChartWith = 1;
  std::uint8_t UseBce = 0;
  std::uint8_t EnforceMinEventWidth = 1;
  std::uint8_t ShowPagebreaks = 0;
  std::uint8_t ShowTodaybar = 0;
  std::uint8_t PreferDurationOverDate = 0;
  std::uint8_t EventsAreTasks = 0;
  std::int32_t ThemeListState = 2;
  std::int32_t ChartListState = 2;
  std::string ChartDateFormat;
  std::string ChartTimeFormat;
  std::uint8_t ShowPlannerWizard = 1;
  std::uint8_t Use24Hour = 0;
  std::uint8_t PrintLandscape = 1;
  std::int32_t PrintPaperType = 1;
  std::uint8_t PrintInches = 1;
  double PrintPageWidth = 0.0;
  double PrintPageHeight = 0.0;
  double PrintMarginLeft = 0.5;
  double PrintMarginTop = 0.5;
  double PrintMarginRight = 0.5;
  double PrintMarginBottom = 0.5;
  std::uint8_t PrintCenterOutput = 1;
  std::uint8_t PrintFitOnePage = 1;
  std::int32_t TimescaleUnit = 0;

  // ---- whole record ----
  // Every member to its default.
  void SetDefaults();
  // Fills every member from the file by the reading rules, checks the
  // paths, then writes VER = 20. Returns the record.
  CAppOptions& ReadAll(const std::string& ini);
  // Writes every member (one locked write of the file); false, with nothing
  // written, for a TIMESCALE_UNIT outside 0..8 or a file that cannot be
  // written.
  static bool WriteAll(const std::string& ini, const CAppOptions& options);
  // Hands the date settings to the date library and the core library.
  void ApplyDateSettings() const;
  // The month and day order in which dates are read, from DATE_FORMAT as
  // the Date page shows it: 2 (month first) for "%b( " at its start, else 1.
  int DateEntryOrder() const;
  // The event date-time format of new charts: date and time templates joined.
  std::string DateTimeFormat() const;

  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

  // ---- built-in defaults ----
  static std::string DefaultThemePath();
  static std::string DefaultFooterText();
  static std::string DefaultDateFormat();
  // Whether a theme setting may name the file: a regular file that is not
  // empty (whether it reads as a theme is the reader's to say).
  static bool ThemeFileIsUsable(const std::string& path);

  // ---- single keys ----
  static int ReadVersion(const std::string& ini);
  static bool ReadShowDatePicker(const std::string& ini);
  static bool WriteShowDatePicker(const std::string& ini, bool value);
  static bool ReadEventsAreTasks(const std::string& ini);
  static bool ReadShowWizard(const std::string& ini);
  static bool WriteShowWizard(const std::string& ini, bool value);
  static bool ReadCheckForUpates(const std::string& ini);
  static bool ReadOpenLastUsedFile(const std::string& ini);
  static bool WriteOpenLastUsedFile(const std::string& ini, bool value);
  static bool WritePrintInches(const std::string& ini, bool value);
  static bool WritePrintCenterOutput(const std::string& ini, bool value);
  static bool WritePrintFitOnePage(const std::string& ini, bool value);
  static bool WriteShowCreateChartWith(const std::string& ini, bool value);
  static int ReadChartListState(const std::string& ini);
  static bool WriteChartListState(const std::string& ini, int value);
  static bool WriteThemeListState(const std::string& ini, int value);
  // Never consults the file: the setting is not offered any more.
  static bool ReadPreferDurationOverDate(const std::string& ini);
  static bool ReadShowDateTip(const std::string& ini);
  static bool WriteShowDateTip(const std::string& ini, bool value);
  static bool ReadHideCheckForUpdates(const std::string& ini);
  static std::int64_t ReadLastCheckForUpates(const std::string& ini);
  // Writes the current time.
  static bool WriteLastCheckForUpates(const std::string& ini);
  static std::string ReadDefaultTheme(const std::string& ini);
  static bool WriteDefaultTheme(const std::string& ini, const std::string& theme);
  static bool WriteInt(const std::string& section, const std::string& key, long value, const std::string& ini);

  static void ReadHiddenThemes(const std::string& ini, std::vector<std::string>& list);
  static void ReadThemeMru(const std::string& ini, std::vector<std::string>& list);
  static bool HideTheme(const std::string& ini, const std::string& theme);
  static bool AddThemeToMru(const std::string& ini, const std::string& theme);

  // Folder preferences with their defaults (whole record read).
  static std::string ReadTimelineFolder();
  static std::string ReadPublishFolder();
  static std::string ReadPictureFolder();
};
