// Writes a vector queue in its text form as a PDF file:
//   queue2pdf IN.txt OUT.pdf [--paper CODE] [--landscape] [--custom WxH]
//             [--margins L,T,R,B] [--fit] [--center-h] [--center-v]
//             [--page-numbers] [--chart WxH] [--picture FILE]
// Sizes are inches. The paper defaults to Letter with half-inch margins,
// the chart size to the queue's extent from the origin. --picture gives
// every image fill of the queue that picture (the text form holds none).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Folarium/PdfPageSettings.h"
#include "Penrune/ImageFill.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: queue2pdf IN.txt OUT.pdf [--paper CODE] [--landscape] [--custom WxH] [--margins L,T,R,B]\n"
               "                 [--fit] [--center-h] [--center-v] [--page-numbers] [--chart WxH] [--picture FILE]\n");
  return 2;
}

bool parseNumbers(const std::string& text, const char* separators, std::vector<double>& out, std::size_t count) {
  out.clear();
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of(separators, start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    char* stop = nullptr;
    const double v = std::strtod(part.c_str(), &stop);
    if (part.empty() || *stop != '\0') return false;
    out.push_back(v);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out.size() == count;
}

void givePicture(Penrune::VectorQueue& q, const std::string& bytes) {
  for (int i = 0; i < q.num_commands(); ++i) {
    const Penrune::VectorCommandPtr& c = q.command(i);
    if (auto* nested = c->asQueue()) givePicture(*nested, bytes);
    else if (auto* fill = dynamic_cast<Penrune::ImageFill*>(c.get())) fill->create_image_stream(bytes.data(), bytes.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  PdfPageSettings s{};
  s.paperId = 1;
  s.inches = 1;
  s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = 0.5;
  std::vector<double> chart, numbers;
  std::string picture;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--landscape") s.landscape = 1;
    else if (a == "--fit") s.fitToOnePage = 1;
    else if (a == "--center-h") s.centerHorizontally = 1;
    else if (a == "--center-v") s.centerVertically = 1;
    else if (a == "--page-numbers") s.pageNumbers = 1;
    else if (a == "--paper") {
      if (!value(v) || !parseNumbers(v, ",", numbers, 1)) return usage();
      s.paperId = int(numbers[0]);
    } else if (a == "--custom") {
      if (!value(v) || !parseNumbers(v, "xX", numbers, 2)) return usage();
      s.paperId = 256;
      s.customPaper = 1;
      s.customWidth = numbers[0], s.customHeight = numbers[1];
    } else if (a == "--margins") {
      if (!value(v) || !parseNumbers(v, ",", numbers, 4)) return usage();
      s.leftMargin = numbers[0], s.topMargin = numbers[1], s.rightMargin = numbers[2], s.bottomMargin = numbers[3];
    } else if (a == "--chart") {
      if (!value(v) || !parseNumbers(v, "xX", chart, 2)) return usage();
    } else if (a == "--picture") {
      if (!value(picture)) return usage();
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return usage();

  std::ifstream in(files[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "queue2pdf: cannot open %s\n", files[0].c_str());
    return 1;
  }
  auto queue = std::make_shared<Penrune::VectorQueue>();
  Penrune::VectorQueueReader reader(queue.get());
  if (reader.read(in) != 0) {
    std::fprintf(stderr, "queue2pdf: %s line %d: %s\n", files[0].c_str(), reader.errorLine(),
                 reader.errorText().c_str());
    return 1;
  }
  if (!picture.empty()) {
    std::ifstream p(picture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(p)), std::istreambuf_iterator<char>());
    if (!p.good() && !p.eof()) {
      std::fprintf(stderr, "queue2pdf: cannot read %s\n", picture.c_str());
      return 1;
    }
    givePicture(*queue, bytes);
  }
  if (chart.size() == 2) {
    s.chartWidth = chart[0], s.chartHeight = chart[1];
  } else {
    const CTRect<double> b = queue->bounds();
    s.chartWidth = b.right, s.chartHeight = b.bottom;
  }
  std::shared_ptr<Penrune::VectorQueue> header;
  const int rc = publishPDF(files[1].c_str(), &s, queue, header);
  if (rc != PDF_OK) {
    std::fprintf(stderr, "queue2pdf: writing %s failed with code %d\n", files[1].c_str(), rc);
    return 1;
  }
  return 0;
}
