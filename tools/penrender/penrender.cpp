// Paints a vector queue written in its text form into a picture:
//   penrender IN.txt OUT.png [--dpi N] [--size WxH]
// --dpi renders at N pixels per inch instead of the screen's 96; --size
// makes a thumbnail of W × H pixels instead. The options follow the tools'
// one convention (tools/cli/ToolCommandLine.h).
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"
#include "kvnlib/foundation/RegularFile.h"
#include "tools/cli/ToolCommandLine.h"

namespace {

// The largest queue text read: far beyond any chart's drawing.
constexpr std::size_t kMaxQueueText = std::size_t{256} << 20;

bool parsePositive(const std::string& text, long* out) {
  long long v = 0;
  if (!kvn::cli::ParseWholeNumber(text, 1, 100000, v)) return false;
  *out = static_cast<long>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  kvn::cli::ToolCommandLine line("penrender", "IN.txt OUT.png [--dpi N] [--size WxH]",
                                 "  paints a vector queue written in its text form into a picture\n");
  line.Option("dpi", 1, "N", "N pixels per inch instead of the screen's")
      .Option("size", 1, "WxH", "a thumbnail of W x H pixels");
  if (auto stop = line.Parse(argc, argv, std::cout, std::cerr)) return *stop;
  long dpi = 0, width = 0, height = 0;
  if (auto value = line.Value("dpi"); value && !parsePositive(*value, &dpi))
    return line.WrongCall(std::cerr, "--dpi needs a whole number from 1 to 100000");
  if (auto value = line.Value("size")) {
    const std::size_t x = value->find_first_of("xX");
    if (x == std::string::npos || !parsePositive(value->substr(0, x), &width) ||
        !parsePositive(value->substr(x + 1), &height))
      return line.WrongCall(std::cerr, "--size needs WxH, each from 1 to 100000");
  }
  const std::vector<std::string>& files = line.Operands();
  if (files.size() != 2) return line.WrongCall(std::cerr, "an input and an output file are needed");

  // A queue file is read whole: only a file that ends, of a size a queue
  // text can have.
  std::string text;
  if (const std::string why = kvn::ReadWholeRegularFile(files[0], kMaxQueueText, text); !why.empty())
    return line.Failed(std::cerr, files[0] + ": " + why);
  std::istringstream in(text);
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  Penrune::VectorQueueReader reader(queue.get());
  if (reader.read(in) != 0)
    return line.Failed(std::cerr, files[0] + ":" + std::to_string(reader.errorLine()) + ": " + reader.errorText());

  std::unique_ptr<kvn::gdi::Bitmap> picture;
  Penrune::BmpPainter painter(*queue);
  if (width > 0) {
    picture = std::make_unique<kvn::gdi::Bitmap>(int(width), int(height), kvn::gdi::PixelFormat::RGB32);
    const CTRect<double> b = queue->bounds();
    if (picture->GetLastStatus() != kvn::gdi::Status::Ok ||
        !painter.drawThumbnail(*picture, CSize(LONG(width), LONG(height)), b.right - b.left, b.bottom - b.top, 0)) {
      return line.Failed(std::cerr, "cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                        " thumbnail");
    }
  } else {
    if (dpi > 0 && dpi != Penrune::ConvertPix::ScreenDpiX()) {
      const double f = double(dpi) / Penrune::ConvertPix::ScreenDpiX();
      queue->scale(f, f);
    }
    const int painted = painter.draw(picture, CTRect<double>());
    if (painted == Penrune::BmpPainter::kTooBig) {
      return line.Failed(std::cerr,
                         "Timeline is too big to be published to file.  Reduce the size of the timeline before "
                         "trying again. (The picture would have more than " +
                             std::to_string(Penrune::BmpPainter::kMaxPixels) + " pixels; lower --dpi.)");
    }
    if (painted != 1) return line.Failed(std::cerr, "the drawing is empty or too large to paint");
  }
  if (!Penrune::CGdiPlus::SaveImage(*picture, files[1])) return line.Failed(std::cerr, "cannot save " + files[1]);
  return kvn::cli::kDone;
}
