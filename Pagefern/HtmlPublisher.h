#pragma once
// Publishing a chart as an HTML page, as the document publishes it: the
// question before a very large chart, the page with its JPEG tiles, and
// the text of the result. The document class only supplies the chart, its
// title and the page path.
#include <functional>
#include <string>

#include "Penrune/VectorQueue.h"
#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/foundation/WorkProgress.h"

namespace Pagefern {

// Results: 1 published; 0 a tile or the page could not be written; and
// the bitmap painter's codes 2 to 4. -1: the user declined the question.
constexpr int HTML_PUBLISHED = 1;
constexpr int HTML_DECLINED = -1;
// The job was cancelled: the old page and tiles are as they were.
constexpr int HTML_CANCELLED = -2;

// "This is a very large timeline.  There may be problems rendering it in
// some browsers.\n\nWould you like to continue?"
extern const char* const kVeryLargeChartQuestion;

// The chart covers five or more areas of 2560 × 2560 screen pixels
// (whole pixels, integer division).
bool IsVeryLargeChart(const CTRect<double>& boundsInches);

// Asks (when the chart is very large and ask is given; false declines),
// then writes the page and its tiles ("jpg"), both or neither (see
// HTMLDocument::save). When they cannot be written, *failure (when given)
// says what failed.
int PublishHtml(Penrune::VectorQueue& chart, const std::string& title, const std::string& pagePath,
                const std::function<bool(const std::string& question)>& ask = {}, std::string* failure = nullptr,
                kvn::WorkProgress progress = {});

// The message of a result; empty for success and for a declined question.
std::string PublishResultMessage(int code);

}  // namespace Pagefern
