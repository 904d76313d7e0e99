#pragma once
// A flat record of default chart settings grouped by chart part (title,
// footer, events, timescale labels, background and grid, text box): the
// source of a document's built-in default chart options, and the content
// of the undo records that apply such settings to the document's options.
#include <array>
#include <cstdint>
#include <string>

#include "kvnlib/foundation/tagBIGDATETIME.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/base/NODE_TYPE.h"
#include "kvnlib/styles/CFillStyle.h"
#include "kvnlib/styles/CPenStyle.h"
#include "platform/win/WinTypes.h"

class CKvnOptions;
class CReportEngine;

class CPreferencesBundle : public cKVNobject {
 public:
  static constexpr int kFlagCount = 195;
  enum Target : std::int32_t { kBarChart = 0, kDocumentOptions = 1, kChronology = 2 };

  CPreferencesBundle();
  const char* whoAmI() const override { return "CPreferencesBundle"; }

  // Sets flag n and returns its previous value; 0 and no change beyond 194.
  bool TestAndSetFlag(int n);
  bool IsFlagSet(int n) const;

  void ResetTicFont();
  void ResetTitle();
  void ResetFooter(const std::string& footerText);
  void ResetEvents();
  void ResetEventFill();
  void ResetFlags();
  void ResetGridDefaults();
  void ResetTextBoxColours();
  void ResetTextBox();

  // Copies the bundle into the options, each value interned in its pool.
  void ApplyToOptions(CKvnOptions& options) const;
  // The title's text, font and colour, and the footer's, to the chart.
  void ApplyTitleAndFooter(CReportEngine& engine) const;
  // A bar chart takes the requested dates (unless automatic dates is set:
  // the user dates are then off), the title's shadow and fill, the title
  // and footer, the background fill and the three grid flags.
  void ApplyToBarChart(CReportEngine& engine) const;
  // A chronology takes the title and footer only.
  void ApplyToChronology(CReportEngine& engine) const { ApplyTitleAndFooter(engine); }

  // The record: every member, group by group.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

  std::array<std::uint8_t, kFlagCount> flags{};
  std::int32_t target = kBarChart;
  tagBIGDATETIME reqStart;
  tagBIGDATETIME reqEnd;
  std::uint8_t automaticDates = 0;
  LOGFONTA ticFont;
  COLORREF ticColour = 0;
  LOGFONTA titleFont;
  COLORREF titleColour = 0;
  std::string titleText;
  std::int32_t titleShadow = 0;
  CFillStyle titleFill;
  std::int32_t titleOption = 3;
  LOGFONTA footerFont;
  COLORREF footerColour = 0;
  std::string footerText;
  NODE_TYPE eventBoxType = NODE_BOX;
  CPenStyle eventPen;
  COLORREF eventBorderColour = 0;
  COLORREF eventFillColour = 0;
  // The body text and the caption type are not part of the built-in
  // defaults; these are what the document's options start from.
  std::uint32_t eventCaptionType = 0;
  LOGFONTA bodyFont;
  COLORREF bodyColour = 0;
  CFillStyle backgroundFill;
  std::uint8_t showGridlines = 1;
  std::uint8_t showBorder = 1;
  std::uint8_t showAttachments = 1;
  std::string textBoxText;
  LOGFONTA textBoxFont;
  std::int32_t textBoxValue = 0;
};

// A built-in font: the face, the height, weight 0, character set 1, pitch
// and family 32.
LOGFONTA BuiltInFont(const char* face, LONG height);

// Fills the options with the built-in defaults: the bundle's resets in
// order with the footer text, then ApplyToOptions; YearsPerTic 0,
// ToggledOption 1 and the bar colours from the body text, event border and
// event fill colours.
void BuildDefaultChartOptions(CKvnOptions& options, const std::string& footerText);
