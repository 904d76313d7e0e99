/*
 * Runs a publish from the size question to the result code, and turns codes into messages for the
 * user. The question comes before any path or document is set up, so declining has no effect on
 * the disk.
 */
#include "Pagefern/HtmlPublisher.h"

#include "Pagefern/HTMLDocument.h"
#include "Pagefern/Path.h"
#include "Penrune/ConvertPix.h"

namespace Pagefern {

const char* const kVeryLargeChartQuestion =
    "This is a very large timeline.  There may be problems rendering it in some browsers.\n\nWould you like to "
    "continue?";

bool IsVeryLargeChart(const CTRect<double>& boundsInches) {
  CRect pixels = Penrune::ConvertPix::InchToPix(boundsInches);
  // Widened before multiplying, since the product of two int sides can overflow an int.
  long long area = (long long)(pixels.right - pixels.left) * (long long)(pixels.bottom - pixels.top);
  // The division drops the remainder: 2560 by 12799 pixels gives 4 and no question, 2560 by 12800
  // gives 5.
  return area / (2560LL * 2560LL) >= 5;
}

int PublishHtml(Penrune::VectorQueue& chart, const std::string& title, const std::string& pagePath,
                const std::function<bool(const std::string&)>& ask, std::string* failure,
                kvn::WorkProgress progress) {
  if (ask && IsVeryLargeChart(chart.bounds()) && !ask(kVeryLargeChartQuestion)) return HTML_DECLINED;
  Path path(pagePath.c_str());
  HTMLDocument document(path, title.c_str(), &chart);
  const int code = document.save("jpg", std::move(progress));
  // Set after a success as well, which empties an old message; a declined question leaves it
  // untouched.
  if (failure) *failure = document.failure();
  return code;
}

std::string PublishResultMessage(int code) {
  switch (code) {
    case HTML_PUBLISHED:
    case HTML_DECLINED:
      return {};
    case HTML_CANCELLED:
      return "Publishing was cancelled; nothing was written.";
    case 2:
      return "Could not load system palette.";
    case 3:
      return "Could not create Device Context.";
    case 4:
      return "Timeline is too big to be published to file.  Reduce the size of the timeline before trying again.";
    // Result 0 ends here; its details are in the failure text from PublishHtml.
    default:
      return "An unkown error has occured.";
  }
}

}  // namespace Pagefern
