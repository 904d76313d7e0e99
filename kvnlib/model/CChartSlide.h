#pragma once
// One slide of a presentation: the chart it shows and how the chart is
// presented (shown or skipped, how the current event is emphasised, whether
// and in which order the events are stepped through).
#include <cstdint>

#include "kvnlib/base/cKVNobject.h"

class CChartContainer;

class CChartSlide : public cKVNobject {
 public:
  enum HIGHLIGHT : std::int32_t { HIGHLIGHT_FADE = 0, HIGHLIGHT_GLOW = 1, HIGHLIGHT_NONE = 2 };
  enum STEP_MODE : std::int32_t { STEP_EVENTS = 2, STEP_OFF = 3 };

  CChartSlide();
  // A new journal id, then assigned.
  CChartSlide(const CChartSlide& other);
  // The chart, then copy.
  CChartSlide& operator=(const CChartSlide& other);
  ~CChartSlide() override = default;

  const char* whoAmI() const override { return "CChartSlide"; }

  // The settings and the journal state, not the chart.
  void copy(const CChartSlide& other);
  // The settings of a new slide; chart and journal state stay.
  void ResetSettings();

  CChartContainer* GetChartView() const { return m_pChart; }
  void SetChartView(CChartContainer* chart) { m_pChart = chart; }
  bool IsShown() const { return m_bShown; }
  void SetShown(bool shown) { m_bShown = shown; }
  std::int32_t GetHighlight() const { return m_nHighlight; }
  void SetHighlight(std::int32_t highlight) { m_nHighlight = highlight; }
  std::int32_t GetStepMode() const { return m_nStepMode; }
  void SetStepMode(std::int32_t mode) { m_nStepMode = mode; }
  std::int32_t GetSavedStepMode() const { return m_nSavedStepMode; }
  void SetSavedStepMode(std::int32_t mode) { m_nSavedStepMode = mode; }
  bool GetFitToHeight() const { return m_bFitToHeight; }
  void SetFitToHeight(bool fit) { m_bFitToHeight = fit; }
  bool GetEventPopup() const { return m_bEventPopup; }
  void SetEventPopup(bool popup) { m_bEventPopup = popup; }
  // An order of the usable-event list: 0 by event, 1 by category, 3 by
  // position.
  std::int32_t GetStepOrder() const { return m_nStepOrder; }
  void SetStepOrder(std::int32_t order) { m_nStepOrder = order; }

  // Record: shown (1 byte), highlight, step mode (4 each), fit to height,
  // event popup (1 each), step order (4). The chart and the saved step mode
  // are not journaled. jread reads the payload and trailer of a record
  // whose header the caller read; nothing changes unless all was read.
  bool jwrite(JOURNAL_OPERATIONS op) override;
  bool jread(JOURNAL_OPERATIONS& op) override;

 private:
  CChartContainer* m_pChart = nullptr;
  bool m_bShown = false;
  std::int32_t m_nHighlight = HIGHLIGHT_NONE;
  std::int32_t m_nStepMode = STEP_OFF;
  std::int32_t m_nSavedStepMode = STEP_OFF;
  bool m_bFitToHeight = false;
  bool m_bEventPopup = true;
  std::int32_t m_nStepOrder = 0;
};
