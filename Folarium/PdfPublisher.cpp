// publishPDF and the other exported entry points: page set-up, pagination,
// page numbers, and the converter, with every failure turned into a result
// code (no exception leaves the library).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Folarium/PdfConverter.h"
#include "Folarium/PdfPageSettings.h"
#include "Folarium/WriterCommands.h"
#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/FontCommands.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/Paginate.h"
#include "Penrune/PathCommands.h"
#include "Penrune/TextCommand.h"
#include "kvnlib/foundation/WorkProgress.h"
#include "platform/win/FileBeside.h"

using Penrune::VectorQueue;

namespace {

// The object numbers and the image counter of the object model are
// process-wide: one document is built at a time.
std::mutex g_conversion;

bool finite(double v) { return std::isfinite(v); }

// The page and printable sizes of a record that passed the checks.
struct PageGeometry {
  double pageWidth = 0, pageHeight = 0;
  double printableWidth = 0, printableHeight = 0;
};

int geometryOf(const PdfPageSettings* s, PageGeometry& g) {
  if (!s) return PDF_BAD_ARGUMENT;
  double w = 0, h = 0;
  getPageWidthAndHeight(const_cast<PdfPageSettings*>(s), &w, &h);
  if (!finite(w) || !finite(h) || w <= 0 || h <= 0) return PDF_BAD_PAGE_SIZE;
  w = std::min(w, Folarium::kMaxPageInches);
  h = std::min(h, Folarium::kMaxPageInches);
  for (const double m : {s->leftMargin, s->topMargin, s->rightMargin, s->bottomMargin})
    if (!finite(m) || m < 0) return PDF_NO_PRINTABLE_AREA;
  g.pageWidth = w, g.pageHeight = h;
  g.printableWidth = w - s->leftMargin - s->rightMargin;
  g.printableHeight = h - s->topMargin - s->bottomMargin;
  if (!(g.printableWidth > 0) || !(g.printableHeight > 0)) return PDF_NO_PRINTABLE_AREA;
  return PDF_OK;
}

// Pages needed for a length: a part below a hundredth of a page needs no
// further page.
double pagesFor(double x) { return std::ceil(x - std::fmod(x, 0.01)); }

int publish(const char* path, PdfPageSettings* settings, std::shared_ptr<VectorQueue>& chart,
            std::shared_ptr<VectorQueue>& header, const kvn::WorkProgress& progress) {
  if (!chart) return PDF_NO_CHART;
  if (!path || !*path || !settings) return PDF_BAD_ARGUMENT;
  PageGeometry g;
  if (const int rc = geometryOf(settings, g)) return rc;
  const double W = g.printableWidth, H = g.printableHeight;
  double cw = settings->chartWidth, ch = settings->chartHeight;
  if (!finite(cw) || !finite(ch) || cw <= 0 || ch <= 0) return PDF_BAD_CHART_SIZE;

  const bool withBand = header && !header->isEmpty();
  const CTRect<double> bandBounds = withBand ? header->bounds() : CTRect<double>(0, 0, 0, 0);
  double hh = bandBounds.bottom - bandBounds.top;
  // A band as tall as the printable height (or taller) leaves no room for
  // the chart; it counts as no band.
  if (!finite(hh) || hh >= H) hh = 0;

  // The chart is never copied: every page shares it and places it with a
  // change of coordinates (its scale when fitted, its offset on the page).
  double scale = 1;
  double areaW = W, areaH = H;
  if (!settings->fitToOnePage) {
    const double cols = pagesFor(cw / W), rows = pagesFor((ch - hh) / (H - hh));
    if (!(cols * rows <= double(Folarium::kMaxPdfPages))) return PDF_TOO_MANY_PAGES;
    areaW = W * cols;
    areaH = H * rows;
  } else {
    scale = std::min(W / cw, H / ch);
    cw *= scale;
    ch *= scale;
  }
  double offsetX = 0, offsetY = 0;
  if (settings->centerVertically && hh <= 0.001) offsetY = (areaH - ch) * 0.5;
  if (settings->centerHorizontally) {
    offsetX = (areaW - cw) * 0.5;
    if (withBand) header->translate(offsetX, 0);
  }

  // The grid from the chart's corner, as the vector library cuts pages.
  const CTSize<int> count = Penrune::Paginate::pageCount(CTRect<double>(0, 0, cw, ch), bandBounds, CTSize<double>(W, H));
  if (count.cx <= 0 || count.cy <= 0) return PDF_CONVERSION_FAILED - 1;
  if (double(count.cx) * double(count.cy) > double(Folarium::kMaxPdfPages)) return PDF_TOO_MANY_PAGES;
  const double bandHeight = bandBounds.bottom - bandBounds.top;
  const double contentHeight = count.cy > 1 && H > bandHeight && withBand ? H - bandHeight : H;
  const double left = settings->leftMargin, top = settings->topMargin;
  Penrune::PageGrid grid(std::size_t(count.cy));
  for (int i = 0; i < count.cy; ++i) {
    for (int j = 0; j < count.cx; ++j) {
      auto page = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
      auto placement = std::make_shared<Folarium::PageTransform>(scale, left + offsetX - j * W,
                                                                 top + offsetY - i * contentHeight);
      if (withBand) {
        // With a band the chart keeps to the part of the page above it.
        auto above = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
        Penrune::Paginate::buildPageClip(*above, CTRect<double>(left, top, left + W, top + contentHeight));
        above->insert(std::make_shared<Folarium::PlacedDrawing>(chart, placement), -1);
        page->insert(above, -1);
      } else {
        page->insert(std::make_shared<Folarium::PlacedDrawing>(chart, placement), -1);
      }
      if (withBand && i + 1 < count.cy) {
        auto band = std::static_pointer_cast<VectorQueue>(header->copy());
        band->translate(left - j * W, top + H - bandBounds.bottom);
        page->insert(band, -1);
      }
      if (settings->pageNumbers)
        Folarium::buildPageNumberQueue(page, W, H, left, top, long(i) * count.cx + j + 1);
      grid[std::size_t(i)].push_back(page);
    }
  }

  // Laying out the pages is quick; translating them takes the time.
  if (progress.Report(0.05)) return PDF_CANCELLED;
  Folarium::PdfConverter converter;
  converter.setWorkProgress(progress.Part(0.05, 0.9));
  if (const int rc = converter.setupPages(grid, float(g.pageWidth), float(g.pageHeight), 0, 0, 0, 0))
    return PDF_SETUP_FAILED - rc;
  // Whatever a page draws stays inside its printable area.
  converter.setContentClip(CTRect<double>(settings->leftMargin, settings->topMargin, settings->leftMargin + W,
                                          settings->topMargin + H));
  std::ostringstream bytes;
  if (const int rc = converter.writeStream(bytes))
    return rc == 8 ? PDF_CANCELLED : rc == 9 ? PDF_TOO_LARGE : PDF_CONVERSION_FAILED - rc;
  if (progress.Report(0.9)) return PDF_CANCELLED;

  // Beside the target first; the target is replaced only by a whole file,
  // and a link planted at the path is replaced, never written through.
  const std::string data = std::move(bytes).str();
  if (const int error = kvn::WriteWholeFileBeside(path, data.data(), data.size(), kvn::LinkAtTarget::Replace);
      error != 0) {
    errno = error;  // the caller's to tell (see PDF_CANNOT_WRITE)
    return PDF_CANNOT_WRITE;
  }
  progress.Report(1);
  return PDF_OK;
}

}  // namespace

extern "C" {

void getPageWidthAndHeight(PdfPageSettings* settings, double* width, double* height) {
  if (!settings || !width || !height) return;
  const Folarium::PaperSize* paper = Folarium::findPaper(settings->paperId);
  if (!paper) {
    *width = -1, *height = -1;
  } else if (paper->width == 0 && paper->height == 0) {
    *width = settings->customWidth, *height = settings->customHeight;
  } else if (settings->landscape) {
    *width = paper->height, *height = paper->width;
  } else {
    *width = paper->width, *height = paper->height;
  }
}

int checkPdfPageSettings(const PdfPageSettings* settings) {
  PageGeometry g;
  return geometryOf(settings, g);
}

int applyPdfPageSettings(PdfPageSettings* record, const PdfPageSettings* edited) {
  if (!record || !edited) return PDF_BAD_ARGUMENT;
  if (const int rc = checkPdfPageSettings(edited)) return rc;
  *record = *edited;
  return PDF_OK;
}

int publishPDF(const char* path, PdfPageSettings* settings, std::shared_ptr<VectorQueue>& chart,
               std::shared_ptr<VectorQueue>& header) {
  return publishPDFWithProgress(path, settings, chart, header, nullptr);
}

int publishPDFWithProgress(const char* path, PdfPageSettings* settings, std::shared_ptr<VectorQueue>& chart,
                           std::shared_ptr<VectorQueue>& header, const kvn::WorkProgress* progress) {
  try {
    std::lock_guard<std::mutex> lock(g_conversion);
    Penrune::ConvertPix::InitDC();
    return publish(path, settings, chart, header, progress ? *progress : kvn::WorkProgress());
  } catch (...) {
    return PDF_INTERNAL_ERROR;
  }
}

}  // extern "C"

namespace Folarium {

void buildPageNumberQueue(std::shared_ptr<VectorQueue>& page, double printableWidth, double printableHeight,
                          double leftMargin, double topMargin, long pageNumber) {
  if (!page) return;
  char number[32];
  std::snprintf(number, sizeof number, "%ld", pageNumber);
  const std::wstring wide(number, number + std::strlen(number));
  auto text = std::make_shared<Penrune::Text>(wide.c_str());

  // Measured in the font it is drawn in (12 points of Arial), so that the
  // box holds the whole number.
  LOGFONTA lf{};
  lf.lfHeight = -Penrune::ConvertPix::PointToPix(12.0, Penrune::AXIS_Y);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
  auto measured = std::static_pointer_cast<Penrune::Text>(text->copy());
  measured->initLineDesc(lf);
  const CTRect<double>& r = measured->GetRect();
  const double tw = Penrune::ConvertPix::PixToInch(r.right - r.left, Penrune::AXIS_X);
  const double th = Penrune::ConvertPix::PixToInch(r.bottom - r.top, Penrune::AXIS_Y);
  const double x = printableWidth + leftMargin - tw, y = printableHeight + topMargin - th;

  auto block = std::make_shared<VectorQueue>(Penrune::ROP_COPY, 1.0f);
  using namespace Penrune;
  block->insert(std::make_shared<MoveTo>(x, y), -1);
  block->insert(std::make_shared<LineTo>(x + tw, y), -1);
  block->insert(std::make_shared<LineTo>(x + tw, y + th), -1);
  block->insert(std::make_shared<LineTo>(x, y + th), -1);
  block->insert(std::make_shared<LineTo>(x, y), -1);
  block->insert(std::make_shared<Clip>(5.0), -1);
  block->insert(std::make_shared<MoveTo>(x, y), -1);
  block->insert(std::make_shared<SetFontFace>("Arial"), -1);
  block->insert(std::make_shared<SetFontHeight>(12), -1);
  block->insert(std::make_shared<SetFontItalic>(0), -1);
  block->insert(std::make_shared<SetFontWidth>(0), -1);
  block->insert(std::make_shared<SetFontWeight>(0), -1);
  block->insert(std::make_shared<SetFontEscapement>(0), -1);
  block->insert(std::make_shared<SetFontOrientation>(0), -1);
  block->insert(std::make_shared<SetFontStrikeOut>(0), -1);
  block->insert(std::make_shared<SetFontUnderline>(0), -1);
  block->insert(std::make_shared<SetARGB>(1, 0, 0, 0), -1);
  block->insert(text, -1);
  page->insert(block, 0);
}

}  // namespace Folarium
