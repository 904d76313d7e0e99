// Reads arbitrary bytes as the text form of a vector queue and paints what
// was read with the bitmap painter: a part of at most 2 × 2 inches from
// the drawing's top-left corner (192 × 192 pixels at screen resolution), and
// a 48 × 32 thumbnail at natural size, so that no input can ask for a
// large bitmap. The queue is also written back in its text form, which
// must read back whole and write the same text again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"
#include "Penrune/VectorQueueWriter.h"

namespace {

constexpr double kMaxInches = 2.0;

void Paint(Penrune::VectorQueue& queue) {
  Penrune::BmpPainter painter(queue);
  const CTRect<double> b = queue.bounds();
  CTRect<double> part(0, 0, kMaxInches, kMaxInches);
  if (std::isfinite(b.left) && std::isfinite(b.top) && std::fabs(b.left) < 1e6 && std::fabs(b.top) < 1e6)
    part = CTRect<double>(b.left, b.top, b.left + kMaxInches, b.top + kMaxInches);
  std::unique_ptr<kvn::gdi::Bitmap> bitmap;
  painter.draw(bitmap, part);

  kvn::gdi::Bitmap thumbnail(48, 32, kvn::gdi::PixelFormat::ARGB32);
  if (thumbnail.GetLastStatus() == kvn::gdi::Status::Ok)
    painter.drawThumbnail(thumbnail, CSize(48, 32), kMaxInches, kMaxInches, 1.0f);
}

std::string Write(Penrune::VectorQueue& queue) {
  std::ostringstream out;
  Penrune::VectorQueueWriter writer;
  writer.init(&queue);
  writer.write(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16 * 1024) return 0;
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Penrune::VectorQueueReader reader(queue.get());
    reader.read(in);
  }
  Paint(*queue);

  // What was read writes a text that reads back whole and writes the same.
  const std::string written = Write(*queue);
  auto again = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  std::istringstream back(written);
  Penrune::VectorQueueReader reader(again.get());
  if (!written.empty() && reader.read(back) != 0) std::abort();
  if (Write(*again) != written) std::abort();
  return 0;
}
