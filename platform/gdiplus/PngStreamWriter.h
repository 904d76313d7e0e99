#pragma once
// PNG encoding of a picture that arrives in rows, top to bottom, so that the
// whole picture never needs to be in memory at once. The rows are cut into
// runs of a fixed number of rows; each run is deflated on its own (by
// worker threads when there are any, while the caller goes on making rows)
// and the runs are joined, in order, into the one zlib stream of the
// picture, the way parallel gzip joins its blocks. The bytes written depend
// on the rows alone, never on the number of threads.
//
// The rows are 8-bit RGB (RGBA for pictures with transparency), deflated
// at the fastest level: chart pictures are flat colour, for which this is
// both the fastest and about the smallest choice. A row is unfiltered, or,
// when it repeats the row above it, filtered by that row (all zeros): tall
// charts repeat many rows, which then deflate faster and far smaller (a
// flag chart's picture a third smaller), while filtering every row by the
// one above costs more time than it saves on charts of text.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gdiplus/Bitmap.h"

namespace kvn::gdi {

class PngStreamWriter {
 public:
  // Takes the next bytes of the file; false stops the encoding.
  using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

  // A picture of width × height pixels (each 1..2^31 - 1) at a
  // resolution of dpiX × dpiY pixels per inch, written to the sink; threads
  // is the number of deflating threads besides the caller (0: the caller
  // deflates every run itself).
  PngStreamWriter(int width, int height, bool alpha, float dpiX, float dpiY, Sink sink, int threads = 0);
  ~PngStreamWriter();
  PngStreamWriter(const PngStreamWriter&) = delete;
  PngStreamWriter& operator=(const PngStreamWriter&) = delete;

  // Adds `rows` rows of the bitmap, from its row `firstRow` on, as the next
  // rows of the picture. The bitmap must be as wide as the picture. False
  // once anything failed (the sink refused, memory ran out, too many rows).
  bool AddRows(const Bitmap& bitmap, int firstRow, int rows);
  // Writes what remains; true when the whole picture was written.
  bool Finish();

  // The deflating threads worth starting on this machine for a picture of
  // this many bytes of pixels (0 for small pictures).
  static int ThreadsFor(std::uint64_t pixelBytes);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kvn::gdi
