#pragma once
// A chart's page set-up as the PDF writer takes it: the document's
// PdfPageSettings record filled from the chart's page and the preferences,
// written back onto the chart's page, and the layout of a vertical chart or
// a chronology for the pages of a record (cut at page ends unless the chart
// is fitted onto one page), which puts the chart back as it was afterwards.
#include <memory>
#include <vector>

#include "Folarium/PdfPageSettings.h"
#include "kvnlib/charts/CChartPage.h"
#include "kvnlib/foundation/CTRect.h"

class CAppOptions;
class CReportEngine;
class CGBaseEvent;
class CGraphicEvs;

namespace kvn::shell {

// The page's orientation, paper, margins and custom size (the chart's size
// for a standard paper), the chart's size, inches; then the unit, fitting
// and centring from the preferences (PRINT_INCHES, PRINT_FIT_ONE_PAGE,
// PRINT_CENTER_OUTPUT for both directions).
void FillPdfSettingsFromChart(const CReportEngine& engine, const CAppOptions& prefs, PdfPageSettings& settings);

// The record's orientation, paper, margins and custom size onto the chart's
// page; false (nothing changed) when the paper table lacks the paper.
bool ApplyPdfSettingsToChart(CReportEngine& engine, const PdfPageSettings& settings);

// The page size of a record (the paper turned for landscape, or the custom
// size), by the same paper table the PDF writer uses; (-1, -1) for a paper
// the table lacks.
CTSize<double> PdfPageSize(const PdfPageSettings& settings);

// Whether the chart kind lays itself out into pages of the printable area
// (vertical charts and chronologies).
bool LaysOutForPages(const CReportEngine& engine);

// Lays a vertical chart or a chronology out for the pages of a record for
// as long as it lives, and puts the chart back as it was when it ends: its
// page, its flags' arrangement and its layout.
class PdfChartLayout {
 public:
  explicit PdfChartLayout(CReportEngine& engine);
  ~PdfChartLayout();
  PdfChartLayout(const PdfChartLayout&) = delete;
  PdfChartLayout& operator=(const PdfChartLayout&) = delete;

  // Fitted onto one page: the chart's own layout without page ends (the
  // layout it has, unless it is shown with page ends). Else
  // the record's page is the chart's, a vertical chart's flags are all
  // arranged anew, and the layout is cut at the page ends. The chart's
  // drawing (high-quality shadows) and its size in inches, or null.
  std::shared_ptr<Penrune::VectorQueue> LayOut(const PdfPageSettings& settings, CTSize<double>& size);

 private:
  CReportEngine& m_engine;
  CChartPage m_page;
  // The graphic events of a vertical chart as they were, and a copy of
  // each to put back.
  std::vector<std::pair<CGBaseEvent*, std::unique_ptr<CGraphicEvs>>> m_flags;
  bool m_changed = false;
};

// The re-measure callback of the set-up dialog (context: the chart engine):
// a vertical chart or a chronology is laid out for the record's page and
// measured, then put back; centring follows the chart's height as when it
// is published. Other charts are measured as they are.
void RemeasureChartForPdf(PdfPageSettings* settings, void* engine);

// The record's centring for a chart laid out for pages: not vertically when
// the chart is cut into pages that it fills from the top, horizontally as
// vertically otherwise.
void SetPdfCentring(PdfPageSettings& settings, double printableHeight);

}  // namespace kvn::shell
