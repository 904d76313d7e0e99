/*
 * Carries the page set-up between a chart engine and the PDF page record, and measures or draws
 * the chart as the record's page would have it. RemeasureChartForPdf brings the record's chart
 * size and centring up to date. For charts laid out into pages it may use a PdfChartLayout, which
 * changes the engine itself and restores it on destruction, so the engine must outlive that
 * object.
 */
#include "kvnpro/shell/ChartPdfSettings.h"

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/charts/CGFlagChart.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnpro/shell/CAppOptions.h"
#include "kvnpro/shell/ChartRendering.h"
#include "kvnpro/shell/FolariumLibrary.h"

namespace kvn::shell {

namespace {

bool IsChronology(const CReportEngine& engine) { return engine.GetID() == KvnTypes::KVN_RT_CHRONOLOGY; }
bool IsVertical(const CReportEngine& engine) { return engine.GetID() == KvnTypes::KVN_RT_VERTICAL_CHART; }

// The printable area of the record's page, less what a chronology leaves
// for its page numbers (an eighth of an inch in width, 12 points in height).
CTSize<double> PrintableFor(const CReportEngine& engine, const PdfPageSettings& s) {
  const CTSize<double> page = PdfPageSize(s);
  CTSize<double> area(page.cx - s.leftMargin - s.rightMargin, page.cy - s.topMargin - s.bottomMargin);
  // A page of 8.5 by 11 inches with half-inch margins leaves 7.5 by 10; for a chronology that
  // becomes 7.375 by about 9.83.
  if (IsChronology(engine)) {
    area.cx -= 0.125;
    area.cy -= Penrune::ConvertPix::PointToInch(12);
  }
  return area;
}

}  // namespace

void FillPdfSettingsFromChart(const CReportEngine& engine, const CAppOptions& prefs, PdfPageSettings& s) {
  const CChartPage& page = engine.GetPage();
  const paper_def paper = page.get_paper();
  const CTSize<double> size = engine.GetSize();
  s.landscape = page.landscape() ? 1 : 0;
  s.paperId = std::int32_t(paper.code);
  s.customPaper = paper.code == paper_def::kCustom ? 1 : 0;
  s.inches = 1;
  s.leftMargin = page.margins().left;
  s.topMargin = page.margins().top;
  s.rightMargin = page.margins().right;
  s.bottomMargin = page.margins().bottom;
  s.centerVertically = s.centerHorizontally = s.fitToOnePage = 0;
  s.chartWidth = size.cx;
  s.chartHeight = size.cy;
  const CTSize<double> custom = s.customPaper ? page.custom_size() : size;
  s.customWidth = custom.cx;
  s.customHeight = custom.cy;
  s.inches = prefs.PrintInches ? 1 : 0;
  s.fitToOnePage = prefs.PrintFitOnePage ? 1 : 0;
  s.centerVertically = s.centerHorizontally = prefs.PrintCenterOutput ? 1 : 0;
}

bool ApplyPdfSettingsToChart(CReportEngine& engine, const PdfPageSettings& s) {
  // A negative id would turn into a large number in the unsigned cast. Both refusals come before
  // the first write, so the page is untouched when the answer is false.
  if (s.paperId < 0) return false;
  const paper_def* paper = get_paper_def(std::uint32_t(s.paperId));
  if (paper == nullptr) return false;
  CChartPage& page = engine.GetPage();
  page.set_landscape(s.landscape != 0);
  page.set_paper_def(*paper);
  page.set_margins(CTRect<double>(s.leftMargin, s.topMargin, s.rightMargin, s.bottomMargin));
  page.set_custom_size(CTSize<double>(s.customWidth, s.customHeight));
  return true;
}

CTSize<double> PdfPageSize(const PdfPageSettings& settings) {
  double width = -1, height = -1;
  if (FolariumLibrary* writer = FolariumLibrary::Get()) {
    // The writer takes a pointer it may write through, so it is given a copy. Without the writer
    // library the size stays (-1, -1).
    PdfPageSettings copy = settings;
    width = height = 0;
    writer->getPageWidthAndHeight(&copy, &width, &height);
  }
  return CTSize<double>(width, height);
}

bool LaysOutForPages(const CReportEngine& engine) { return IsChronology(engine) || IsVertical(engine); }

void SetPdfCentring(PdfPageSettings& s, double printableHeight) {
  // With a printable height of 10 inches, a chart 14 high that is not fitted loses its vertical
  // centring and keeps the horizontal setting it came with; one 8 high takes the vertical setting
  // for both directions.
  if (!s.fitToOnePage && printableHeight < s.chartHeight) s.centerVertically = 0;
  else s.centerHorizontally = s.centerVertically;
}

PdfChartLayout::PdfChartLayout(CReportEngine& engine) : m_engine(engine), m_page(engine.GetPage()) {
  if (!IsVertical(engine) || engine.GetEventArray() == nullptr) return;
  // Arranging the flags for pages moves the ones the user placed by hand:
  // each is kept as it is to be put back.
  EVENT_ARRAY& events = *engine.GetEventArray();
  const int slot = engine.GetViewIndex();
  for (int i = 0; i < events.Length(); ++i) {
    CGraphicEvs* set = events[i].GetGraphicEventSet(slot);
    // The first half of each pair is a plain pointer to the live graphic event, so the events must
    // stay in place until the destructor has copied the old state back.
    if (set && set->IsGevMade()) m_flags.emplace_back(set->Gev(), std::make_unique<CGraphicEvs>(*set));
  }
}

PdfChartLayout::~PdfChartLayout() {
  if (!m_changed) return;
  // Putting the chart back is no user action and must leave no undo records.
  cKVNobjectDisableJournal quiet;
  for (auto& [gev, copy] : m_flags)
    if (const CGBaseEvent* was = copy->Gev()) gev->Copy(was);
  m_engine.GetPage() = m_page;
  // Comes last, so that the layout is made from the flags and the page just put back.
  m_engine.Create(m_engine.GetPageGridlines());
}

std::shared_ptr<Penrune::VectorQueue> PdfChartLayout::LayOut(const PdfPageSettings& s, CTSize<double>& size) {
  cKVNobjectDisableJournal quiet;
  const bool pages = !s.fitToOnePage;
  if (!pages && !m_engine.GetPageGridlines()) {
    // Laid out for one page is laid out as it is shown: nothing to change.
    size = m_engine.GetSize();
    // Leaves m_changed false, so the destructor does not lay the chart out again.
    return RenderChartForOutput(m_engine);
  }
  // Set before the first change, so that the destructor restores the chart even when the layout
  // fails halfway.
  m_changed = true;
  if (pages) {
    if (auto* flags = dynamic_cast<CGFlagChart*>(&m_engine); flags && IsVertical(m_engine))
      flags->ResetEventsAutoArrange();
    ApplyPdfSettingsToChart(m_engine, s);
  }
  std::shared_ptr<Penrune::VectorQueue> drawing;
  // When the layout fails the drawing stays null; the size is still read from the engine, so
  // callers tell failure by the null.
  if (m_engine.Create(pages)) drawing = RenderChartForOutput(m_engine);
  size = m_engine.GetSize();
  // The page goes back at once; the layout when the object ends.
  m_engine.GetPage() = m_page;
  return drawing;
}

void RemeasureChartForPdf(PdfPageSettings* settings, void* context) {
  auto* engine = static_cast<CReportEngine*>(context);
  if (settings == nullptr || engine == nullptr) return;
  if (!LaysOutForPages(*engine)) {
    const CTSize<double> size = engine->GetSize();
    settings->chartWidth = size.cx;
    settings->chartHeight = size.cy;
    return;
  }
  // The dialog hands the record over without a chart size: one that needs
  // no new layout keeps the size it has.
  const CTSize<double> current = engine->GetSize();
  settings->chartWidth = current.cx;
  settings->chartHeight = current.cy;
  const CTSize<double> printable = PrintableFor(*engine, *settings);
  const CTSize<double> inner = engine->GetPage().inner_page_size();
  // The sizes are compared exactly, and the slightest difference brings a new layout. A record
  // fitted onto one page always goes to LayOut, which keeps the present layout if the chart is
  // shown without page ends.
  if (inner.cx != printable.cx || inner.cy != printable.cy || settings->fitToOnePage) {
    // The layout object ends with this block and puts the chart back, so the measured size is
    // copied into the record before that.
    PdfChartLayout layout(*engine);
    CTSize<double> size;
    layout.LayOut(*settings, size);
    settings->chartWidth = size.cx;
    settings->chartHeight = size.cy;
  }
  // Must follow the measuring, because it compares the printable height with the chart height just
  // stored.
  SetPdfCentring(*settings, printable.cy);
}

}  // namespace kvn::shell
