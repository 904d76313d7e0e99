#pragma once
// A vector picture held as a vector queue, read from a small subset of
// Encapsulated PostScript: the drawing lines between the "%%EndPageSetup"
// line and the first line holding "EndPageContent", one operator a line.
//
//   x y mo / x y li            move / line (the operator ends the line)
//   x1 y1 x2 y2 x3 y3 cv       curve (two control points, end point)
//   r g b rgb / c m y k cmyk   colour (components 0 to 1)
//   w lw / v lc / v lj         line width (and a solid line), cap, join
//   cp / f / @ / clp           close, fill, stroke, clip (alone on a line)
//
// Coordinates are kept as written (points of the page); the user of a
// picture moves and scales a copy into place. Everything else is ignored.
// A line whose numbers do not all read, or read as infinite or not a
// number, is skipped; lines, texts and pictures are held to size limits.
#include <cstddef>
#include <memory>

namespace Penrune {
class VectorQueue;
}
namespace kvn {
class ResourceModule;
}

class CDeviceVector {
 public:
  // Larger texts are refused; longer lines skipped; drawing stops after
  // kMaxCommands commands; numbers beyond ±kMaxCoordinate are refused.
  static constexpr std::size_t kMaxTextBytes = std::size_t(4) << 20;
  static constexpr std::size_t kMaxLineBytes = 1024;
  static constexpr int kMaxCommands = 100000;
  static constexpr double kMaxCoordinate = 1e6;

  CDeviceVector();
  CDeviceVector(const CDeviceVector& other);
  CDeviceVector& operator=(const CDeviceVector& other);
  virtual ~CDeviceVector();

  // Empties the picture.
  void Clear();
  // The picture holds at least one point.
  bool isVisible() const;
  // A copy of the picture's queue that the caller may move and scale.
  std::shared_ptr<Penrune::VectorQueue> asVector() const;
  const Penrune::VectorQueue& queue() const { return *m_queue; }

  // Reads EPS text; 0, or -1 (picture emptied) for a text over the limit.
  int CreateFromEPS(const unsigned char* data, std::size_t size);
  // An RT_RCDATA resource of the module; -1, the picture as it was, when it
  // is missing or empty.
  int CreateFromEPS(const kvn::ResourceModule* module, const char* name);
  int CreateFromEPS(const kvn::ResourceModule* module, int id);
  // A file; -1, the picture as it was, when it is not a readable regular
  // file within the size limit.
  int CreateFromEPS(const char* path);

 private:
  std::shared_ptr<Penrune::VectorQueue> m_queue;
};
