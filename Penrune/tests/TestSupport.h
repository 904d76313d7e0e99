#pragma once
// Small helpers shared by the library's tests.
#include <memory>
#include <sstream>
#include <string>

#include "Penrune/VectorQueue.h"
#include "Penrune/VectorQueueReader.h"
#include "Penrune/VectorQueueWriter.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"

namespace penrune_test {

// A queue read from its text form (the test fails on a read error).
inline std::shared_ptr<Penrune::VectorQueue> queueFromText(const std::string& text) {
  auto q = std::make_shared<Penrune::VectorQueue>();
  std::istringstream in(text);
  Penrune::VectorQueueReader reader(q.get());
  if (reader.read(in) != 0) throw std::runtime_error("bad queue text: " + reader.errorText());
  return q;
}

inline std::string textOf(Penrune::VectorQueue& q) {
  std::ostringstream out;
  Penrune::VectorQueueWriter w;
  w.init(&q);
  w.write(out);
  return out.str();
}

// A white bitmap with a device context over it.
struct Surface {
  kvn::gdi::Bitmap bmp;
  kvn::gdi::DeviceContext dc;
  Surface(int w, int h, kvn::gdi::PixelFormat f = kvn::gdi::PixelFormat::RGB32) : bmp(w, h, f), dc(&bmp) {
    bmp.Clear(kvn::gdi::Color(255, 255, 255));
  }
  kvn::gdi::Color at(int x, int y) const { return bmp.GetPixel(x, y); }
};

inline bool near(kvn::gdi::Color c, int r, int g, int b, int tol = 2) {
  return std::abs(c.GetR() - r) <= tol && std::abs(c.GetG() - g) <= tol && std::abs(c.GetB() - b) <= tol;
}

}  // namespace penrune_test

#include "Penrune/VectorCanvas.h"

namespace penrune_test {

// Plays a queue straight onto a surface: one inch is 96 device pixels.
inline int play(Surface& s, Penrune::VectorQueue& q) {
  Penrune::VectorCanvas c;
  c.m_pDC = &s.dc;
  return q.applyToCanvas(&c);
}

inline int play(Surface& s, const std::string& text) { return play(s, *queueFromText(text)); }

}  // namespace penrune_test
