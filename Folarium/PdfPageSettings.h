#pragma once
// The page set-up record the main program and the PDF writer exchange, the
// paper sizes, and the writer's exported entry points. Lengths are inches.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Penrune {
class VectorQueue;
}
namespace kvn {
class WorkProgress;
}

extern "C" {

struct PdfPageSettings;
typedef void (*PdfRemeasureFn)(PdfPageSettings* settings, void* context);

struct PdfPageSettings {
  unsigned char landscape;
  std::int32_t paperId;        // paper code; 256 = custom size
  unsigned char customPaper;   // set by the main program for code 256
  unsigned char inches;        // unit the set-up dialog shows
  double customWidth;
  double customHeight;
  double leftMargin;
  double topMargin;
  double rightMargin;
  double bottomMargin;
  unsigned char centerVertically;
  unsigned char centerHorizontally;
  unsigned char fitToOnePage;
  double chartWidth;
  double chartHeight;
  unsigned char pageNumbers;
  PdfRemeasureFn remeasure;
  void* remeasureContext;
  double headerWidth;
  double headerHeight;
};

// Result codes of the entry points.
enum PdfResult : int {
  PDF_OK = 0,
  PDF_NO_CHART = -1,             // no chart queue: nothing written
  PDF_BAD_ARGUMENT = -2,         // a null path or record
  PDF_BAD_PAGE_SIZE = -3,        // an unknown paper, or a custom size of 0 or less
  PDF_NO_PRINTABLE_AREA = -4,    // margins below 0 or leaving no printable area
  PDF_BAD_CHART_SIZE = -5,       // a chart size of 0 or less
  PDF_TOO_MANY_PAGES = -6,       // more pages than kMaxPdfPages
  PDF_CANNOT_WRITE = -7,         // the file could not be created or replaced (errno says why)
  PDF_INTERNAL_ERROR = -8,       // an unexpected failure
  PDF_CANCELLED = -9,            // the job was cancelled; the target untouched
  PDF_SETUP_FAILED = -10,        // -10 − the converter's set-up code
  PDF_CONVERSION_FAILED = -20,   // -20 − the converter's write code
  PDF_TOO_LARGE = -40,           // the document would be larger than kMaxPdfBytes
};

// Writes the chart as a PDF file at path, scaled to one page or spread
// over a grid of pages; no side of a page is longer than 200 inches
// (Folarium::kMaxPageInches). The file is written beside the target and
// takes its place only when complete: on failure the target is untouched.
int publishPDF(const char* path, PdfPageSettings* settings, std::shared_ptr<Penrune::VectorQueue>& chart,
               std::shared_ptr<Penrune::VectorQueue>& header);
// The same with the progress of a job (null: none), told page by page; a
// cancelled job answers PDF_CANCELLED and leaves the target untouched and
// nothing beside it.
int publishPDFWithProgress(const char* path, PdfPageSettings* settings, std::shared_ptr<Penrune::VectorQueue>& chart,
                           std::shared_ptr<Penrune::VectorQueue>& header, const kvn::WorkProgress* progress);

// The page size of the record (paper turned for landscape, or the custom
// size); (-1, -1) for an unknown paper code. Nothing with a null pointer.
void getPageWidthAndHeight(PdfPageSettings* settings, double* width, double* height);

// PDF_OK when the record describes a usable page: a known paper, a custom
// size above 0, margins of 0 or more that leave a printable area.
int checkPdfPageSettings(const PdfPageSettings* settings);

// Copies the edited record into the record when it passes the checks and
// answers PDF_OK; otherwise leaves the record as it was and answers the
// check's code. The set-up dialogs call it when the user confirms.
int applyPdfPageSettings(PdfPageSettings* record, const PdfPageSettings* edited);

}  // extern "C"

namespace Folarium {

constexpr long kMaxPdfPages = 10000;
// The most page content a document holds (1 GiB): the pages are held in
// memory until the file is written, and a chart whose every page is
// crossed by thousands of long lines would otherwise take all of it.
constexpr std::size_t kMaxPdfBytes = std::size_t(1) << 30;
// The largest side of a page, 14,400 points: PDF readers that follow
// ISO 32000 take no larger page. A page set-up with a larger page (a
// custom size, one page the size of a tall chart) gets pages of this size.
constexpr double kMaxPageInches = 200.0;

struct PaperSize {
  std::int32_t code;
  const char* name;
  double width, height;  // portrait, inches
};

// The 41 paper sizes; the last is the custom size (code 256, no size).
const PaperSize* paperSizes();
int paperSizesCount();
const PaperSize* findPaper(std::int32_t code);

// Builds the page-number block of a page and puts it first in the page.
void buildPageNumberQueue(std::shared_ptr<Penrune::VectorQueue>& page, double printableWidth, double printableHeight,
                          double leftMargin, double topMargin, long pageNumber);

}  // namespace Folarium
