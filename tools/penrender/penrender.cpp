// Paints a vector queue written in its text form into a picture:
//   penrender IN.txt OUT.png [--dpi N] [--size WxH]
// --dpi renders at N pixels per inch instead of the screen's 96; --size
// makes a thumbnail of W × H pixels instead. Switches may also be written
// -name or /name, and --name=value.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"

namespace {

void printUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: penrender IN.txt OUT.png [--dpi N] [--size WxH]\n"
               "  paints a vector queue written in its text form into a picture\n"
               "  --dpi N     N pixels per inch instead of the screen's\n"
               "  --size WxH  a thumbnail of W x H pixels\n");
}

int usage(const std::string& why) {
  std::fprintf(stderr, "penrender: %s\n", why.c_str());
  printUsage(stderr);
  return 1;
}

// The switch name of an argument ("dpi" for --dpi, -dpi, /dpi, --dpi=...),
// or empty when the argument is not a switch; "?" for an unknown one
// written with a dash (a name with a slash is a path).
std::string switchName(const std::string& arg, std::string* inlineValue) {
  std::size_t start = 0;
  if (arg.rfind("--", 0) == 0) start = 2;
  else if (!arg.empty() && (arg[0] == '-' || arg[0] == '/')) start = 1;
  else return "";
  std::string name = arg.substr(start);
  const std::size_t eq = name.find('=');
  if (eq != std::string::npos) {
    *inlineValue = name.substr(eq + 1);
    name.erase(eq);
  }
  if (name == "dpi" || name == "size" || name == "help" || name == "h") return name;
  return arg[0] == '-' ? "?" : "";
}

bool parsePositive(const std::string& text, long* out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || v <= 0 || v > 100000) return false;
  *out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  long dpi = 0, width = 0, height = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    const std::string name = switchName(arg, &value);
    if (name.empty()) {
      files.push_back(arg);
      continue;
    }
    if (name == "help" || name == "h") {
      printUsage(stdout);
      return 0;
    }
    if (name == "?") return usage("unknown option " + arg);
    if (value.empty()) {
      if (i + 1 >= argc) return usage(arg + " needs a value");
      value = argv[++i];
    }
    if (name == "dpi") {
      if (!parsePositive(value, &dpi)) return usage("--dpi needs a whole number from 1 to 100000");
    } else {
      const std::size_t x = value.find_first_of("xX");
      if (x == std::string::npos || !parsePositive(value.substr(0, x), &width) ||
          !parsePositive(value.substr(x + 1), &height))
        return usage("--size needs WxH, each from 1 to 100000");
    }
  }
  if (files.size() != 2) return usage("an input and an output file are needed");

  std::ifstream in(files[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "penrender: cannot open %s\n", files[0].c_str());
    return 2;
  }
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  Penrune::VectorQueueReader reader(queue.get());
  if (reader.read(in) != 0) {
    std::fprintf(stderr, "penrender: %s:%d: %s\n", files[0].c_str(), reader.errorLine(),
                 reader.errorText().c_str());
    return 2;
  }

  std::unique_ptr<kvn::gdi::Bitmap> picture;
  Penrune::BmpPainter painter(*queue);
  if (width > 0) {
    picture = std::make_unique<kvn::gdi::Bitmap>(int(width), int(height), kvn::gdi::PixelFormat::RGB32);
    const CTRect<double> b = queue->bounds();
    if (picture->GetLastStatus() != kvn::gdi::Status::Ok ||
        !painter.drawThumbnail(*picture, CSize(LONG(width), LONG(height)), b.right - b.left, b.bottom - b.top, 0)) {
      std::fprintf(stderr, "penrender: cannot make a %ldx%ld thumbnail\n", width, height);
      return 3;
    }
  } else {
    if (dpi > 0 && dpi != Penrune::ConvertPix::ScreenDpiX()) {
      const double f = double(dpi) / Penrune::ConvertPix::ScreenDpiX();
      queue->scale(f, f);
    }
    const int painted = painter.draw(picture, CTRect<double>());
    if (painted == Penrune::BmpPainter::kTooBig) {
      std::fprintf(stderr,
                   "penrender: Timeline is too big to be published to file.  Reduce the size of the timeline before "
                   "trying again. (The picture would have more than %lld pixels; lower --dpi.)\n",
                   Penrune::BmpPainter::kMaxPixels);
      return 3;
    }
    if (painted != 1) {
      std::fprintf(stderr, "penrender: the drawing is empty or too large to paint\n");
      return 3;
    }
  }
  if (!Penrune::CGdiPlus::SaveImage(*picture, files[1])) {
    std::fprintf(stderr, "penrender: cannot save %s\n", files[1].c_str());
    return 3;
  }
  return 0;
}
