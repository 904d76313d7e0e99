/*
 * Copies, resets and journals the settings of one slide. Assignment takes the chart pointer and
 * leaves the rest to copy, so copy alone can carry settings to a slide that shows another chart.
 */
#include "kvnlib/model/CChartSlide.h"

CChartSlide::CChartSlide() : cKVNobject(KvnTypes::KVN_CHART_SLIDE, true) {}

CChartSlide::CChartSlide(const CChartSlide& other) : CChartSlide() { *this = other; }

CChartSlide& CChartSlide::operator=(const CChartSlide& other) {
  if (&other == this) return *this;
  // Set here because copy leaves the chart alone; CChartStack::copy depends on that to keep its
  // own charts on its slides.
  m_pChart = other.m_pChart;
  copy(other);
  return *this;
}

void CChartSlide::copy(const CChartSlide& other) {
  if (&other == this) return;
  m_bShown = other.m_bShown;
  m_nHighlight = other.m_nHighlight;
  m_nStepMode = other.m_nStepMode;
  m_nSavedStepMode = other.m_nSavedStepMode;
  m_bFitToHeight = other.m_bFitToHeight;
  m_bEventPopup = other.m_bEventPopup;
  m_nStepOrder = other.m_nStepOrder;
  cKVNobject::operator=(other);
}

void CChartSlide::ResetSettings() {
  m_bShown = false;
  m_nHighlight = HIGHLIGHT_NONE;
  m_nStepMode = STEP_OFF;
  m_nSavedStepMode = STEP_OFF;
  m_bFitToHeight = false;
  m_bEventPopup = true;
  m_nStepOrder = 0;
}

bool CChartSlide::jwrite(JOURNAL_OPERATIONS op) {
  if (!startWrite(op, 0xFFFF)) return false;
  if (!writeBool(m_bShown) || !writeI32(m_nHighlight) || !writeI32(m_nStepMode) || !writeBool(m_bFitToHeight) ||
      !writeBool(m_bEventPopup) || !writeI32(m_nStepOrder)) {
    abandonWrite();
    return false;
  }
  return endWrite();
}

bool CChartSlide::jread(JOURNAL_OPERATIONS&) {
  bool shown = false, fit = false, popup = false;
  std::int32_t highlight = 0, step = 0, order = 0;
  // Reads in the order jwrite wrote, into locals; the members change after endRead has accepted
  // the trailer, so a short record leaves the slide as it was.
  if (!readBool(shown) || !readI32(highlight) || !readI32(step) || !readBool(fit) || !readBool(popup) ||
      !readI32(order) || !endRead())
    return false;
  m_bShown = shown;
  m_nHighlight = highlight;
  m_nStepMode = step;
  m_bFitToHeight = fit;
  m_bEventPopup = popup;
  m_nStepOrder = order;
  return true;
}
