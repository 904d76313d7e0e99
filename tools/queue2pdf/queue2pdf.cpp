// Writes a vector queue in its text form as a PDF file:
//   queue2pdf IN.txt OUT.pdf [--paper CODE] [--landscape] [--custom WxH]
//             [--margins L,T,R,B] [--fit] [--center-h] [--center-v]
//             [--page-numbers] [--chart WxH] [--picture FILE]
// Sizes are inches. The paper defaults to Letter with half-inch margins,
// the chart size to the queue's extent from the origin. --picture gives
// every image fill of the queue that picture (the text form holds none).
// The options follow the tools' one convention (tools/cli/ToolCommandLine.h).
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Folarium/PdfPageSettings.h"
#include "Penrune/ImageFill.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"
#include "kvnlib/foundation/RegularFile.h"
#include "tools/cli/ToolCommandLine.h"

namespace {

// The largest queue text and picture read: far beyond any chart's.
constexpr std::size_t kMaxQueueText = std::size_t{256} << 20;
constexpr std::size_t kMaxPicture = std::size_t{256} << 20;

// Splits text at any one of the separator characters and succeeds only if exactly count finite
// numbers come out: "8.5x11" with "xX" gives 8.5 and 11. out is cleared first, so a vector can be
// used again, but after a failure it may hold the parts read so far.
bool parseNumbers(const std::string& text, const char* separators, std::vector<double>& out, std::size_t count) {
  out.clear();
  std::size_t start = 0;
  // The <= matters for a separator at the end. In "8.5x11x" start becomes 7, the length of the
  // text, and the empty last part is refused; with < the text would pass as two numbers.
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of(separators, start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    char* stop = nullptr;
    const double v = std::strtod(part.c_str(), &stop);
    // strtod turns an empty part into 0 without leaving any text over, hence the separate test.
    // Text left after the number, as in "11in", is refused too, and so are infinities and NaN.
    if (part.empty() || *stop != '\0' || !std::isfinite(v)) return false;
    out.push_back(v);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out.size() == count;
}

// Changes the queue in place and goes down into nested queues, so image fills at any depth get the
// same bytes. Other commands are left as they are.
void givePicture(Penrune::VectorQueue& q, const std::string& bytes) {
  for (int i = 0; i < q.num_commands(); ++i) {
    const Penrune::VectorCommandPtr& c = q.command(i);
    if (auto* nested = c->asQueue()) givePicture(*nested, bytes);
    else if (auto* fill = dynamic_cast<Penrune::ImageFill*>(c.get())) fill->create_image_stream(bytes.data(), bytes.size());
  }
}

}  // namespace

// Options are checked before any file is read, so a wrong call ends early with WrongCall, while
// trouble with files or their contents ends with Failed. After that the order is fixed: read the
// queue, give it the picture, settle the chart size, publish.
int main(int argc, char** argv) {
  kvn::cli::ToolCommandLine line(
      "queue2pdf", "IN.txt OUT.pdf [options]",
      "  writes a vector queue written in its text form as a PDF file; sizes are inches, the paper\n"
      "  Letter with half-inch margins unless given, the chart the queue's extent from the origin\n");
  line.Option("paper", 1, "CODE", "the paper by its code in the paper table")
      .Flag("landscape", "landscape pages")
      .Option("custom", 1, "WxH", "paper of this size")
      .Option("margins", 1, "L,T,R,B", "the margins")
      .Flag("fit", "the chart scaled to fit one page")
      .Flag("center-h", "centred across the page")
      .Flag("center-v", "centred down the page")
      .Flag("page-numbers", "page numbers on the pages")
      .Option("chart", 1, "WxH", "the chart's size")
      .Option("picture", 1, "FILE", "the picture every image fill of the queue shows (the text form holds none)");
  if (auto stop = line.Parse(argc, argv, std::cout, std::cerr)) return *stop;
  // Starts with all settings zero and then sets the defaults; the options below overwrite only
  // what they name.
  PdfPageSettings s{};
  s.paperId = 1;
  s.inches = 1;
  s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = 0.5;
  std::vector<double> chart, numbers;
  s.landscape = line.Has("landscape");
  s.fitToOnePage = line.Has("fit");
  s.centerHorizontally = line.Has("center-h");
  s.centerVertically = line.Has("center-v");
  s.pageNumbers = line.Has("page-numbers");
  if (auto v = line.Value("paper")) {
    long long code = 0;
    if (!kvn::cli::ParseWholeNumber(*v, 1, 0xFFFF, code)) return line.WrongCall(std::cerr, "--paper " + *v + ": not a paper code");
    s.paperId = static_cast<int>(code);
  }
  // Handled after --paper, so a custom size wins when both are given.
  if (auto v = line.Value("custom")) {
    if (!parseNumbers(*v, "xX", numbers, 2)) return line.WrongCall(std::cerr, "--custom " + *v + ": not WxH");
    s.paperId = 256;
    s.customPaper = 1;
    s.customWidth = numbers[0], s.customHeight = numbers[1];
  }
  if (auto v = line.Value("margins")) {
    if (!parseNumbers(*v, ",", numbers, 4)) return line.WrongCall(std::cerr, "--margins " + *v + ": not L,T,R,B");
    s.leftMargin = numbers[0], s.topMargin = numbers[1], s.rightMargin = numbers[2], s.bottomMargin = numbers[3];
  }
  // chart has a vector of its own because its size is tested further down to tell whether the
  // option was given, while numbers is reused from option to option.
  if (auto v = line.Value("chart"); v && !parseNumbers(*v, "xX", chart, 2))
    return line.WrongCall(std::cerr, "--chart " + *v + ": not WxH");
  const std::vector<std::string>& files = line.Operands();
  if (files.size() != 2) return line.WrongCall(std::cerr, "an input and an output file are needed");

  std::string text;
  if (const std::string why = kvn::ReadWholeRegularFile(files[0], kMaxQueueText, text); !why.empty())
    return line.Failed(std::cerr, files[0] + ": " + why);
  std::istringstream in(text);
  auto queue = std::make_shared<Penrune::VectorQueue>();
  Penrune::VectorQueueReader reader(queue.get());
  if (reader.read(in) != 0)
    return line.Failed(std::cerr, files[0] + " line " + std::to_string(reader.errorLine()) + ": " + reader.errorText());
  // The fills exist only once the queue has been read, and they need their picture before the
  // queue is published.
  if (auto picture = line.Value("picture")) {
    std::string bytes;
    if (const std::string why = kvn::ReadWholeRegularFile(*picture, kMaxPicture, bytes); !why.empty())
      return line.Failed(std::cerr, *picture + ": " + why);
    givePicture(*queue, bytes);
  }
  if (chart.size() == 2) {
    s.chartWidth = chart[0], s.chartHeight = chart[1];
  } else {
    const CTRect<double> b = queue->bounds();
    // Takes the right and bottom edges, not the differences: a drawing from 1 to 5 across makes a
    // chart 5 wide, which keeps the empty strip before it.
    s.chartWidth = b.right, s.chartHeight = b.bottom;
  }
  // Left empty: this tool passes no header drawing.
  std::shared_ptr<Penrune::VectorQueue> header;
  const int rc = publishPDF(files[1].c_str(), &s, queue, header);
  if (rc != PDF_OK) return line.Failed(std::cerr, "writing " + files[1] + " failed with code " + std::to_string(rc));
  return kvn::cli::kDone;
}
