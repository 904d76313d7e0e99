#pragma once
// Helpers of the PDF writer's tests: queues from their text form, the
// writer's entry point with a plain Letter record, the PDF tools that
// read the files back (qpdf and poppler's utilities, found on PATH), and
// pictures compared in blocks across two renderers.
#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "Folarium/PdfPageSettings.h"
#include "Penrune/VectorQueue.h"
#include "Penrune/tests/TestSupport.h"
#include "platform/gdiplus/Bitmap.h"
#include "testsupport/GoldenImage.h"

namespace pdf_test {

using penrune_test::queueFromText;

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Letter portrait, half-inch margins, the chart's size given.
inline PdfPageSettings letter(double chartWidth, double chartHeight) {
  PdfPageSettings s{};
  s.paperId = 1;
  s.inches = 1;
  s.leftMargin = s.topMargin = s.rightMargin = s.bottomMargin = 0.5;
  s.chartWidth = chartWidth;
  s.chartHeight = chartHeight;
  return s;
}

inline int publish(const std::string& path, PdfPageSettings s, std::shared_ptr<Penrune::VectorQueue> chart) {
  std::shared_ptr<Penrune::VectorQueue> header;
  return publishPDF(path.c_str(), &s, chart, header);
}

struct ToolResult {
  int status = -1;
  std::string out;
};

// Runs a command line (arguments are the caller's, already safe for the
// shell) and collects its standard output.
inline ToolResult run(const std::string& command) {
  ToolResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Fails with a clear message when a checking tool is not installed.
inline ::testing::AssertionResult haveTool(const std::string& tool) {
  if (run("command -v " + tool).status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << tool << " is not installed (Debian: qpdf, poppler-utils)";
}

inline ::testing::AssertionResult passesQpdfCheck(const std::string& pdf) {
  const ToolResult r = run("qpdf --check '" + pdf + "'");
  if (r.status == 0 && r.out.find("No syntax or stream encoding errors") != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "qpdf --check " << pdf << " (exit " << r.status << "):\n" << r.out;
}

// A field of pdfinfo's report ("Pages", "PDF version", "Page size").
inline std::string pdfinfoField(const std::string& pdf, const std::string& field) {
  const ToolResult r = run("pdfinfo '" + pdf + "'");
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(field + ":", 0) == 0) {
      std::string v = line.substr(field.size() + 1);
      v.erase(0, v.find_first_not_of(' '));
      return v;
    }
  return "";
}


// A picture averaged over blocks of n × n pixels: two renderers place
// anti-aliased edges and glyph outlines differently by a pixel, which the
// blocks absorb, while a shape that is missing, moved or of another colour
// still shows.
inline std::unique_ptr<kvn::gdi::Bitmap> blocks(const std::string& png, int n) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  kvn::gdi::Bitmap full(s);
  cairo_surface_destroy(s);
  const int w = (full.GetWidth() + n - 1) / n, h = (full.GetHeight() + n - 1) / n;
  auto out = std::make_unique<kvn::gdi::Bitmap>(w, h, kvn::gdi::PixelFormat::RGB32);
  for (int by = 0; by < h; ++by)
    for (int bx = 0; bx < w; ++bx) {
      int r = 0, g = 0, b = 0, count = 0;
      for (int y = by * n; y < std::min(full.GetHeight(), by * n + n); ++y)
        for (int x = bx * n; x < std::min(full.GetWidth(), bx * n + n); ++x) {
          const kvn::gdi::Color c = full.GetPixel(x, y);
          r += c.GetR(), g += c.GetG(), b += c.GetB(), ++count;
        }
      out->SetPixel(bx, by, kvn::gdi::Color(BYTE(r / count), BYTE(g / count), BYTE(b / count)));
    }
  return out;
}

// Between the two renderers, in blocks: strokes of whole pixels on the
// canvas against exact widths in the PDF, pictures resampled differently.
inline const kvn::test::ImageTolerance kRenderers{64, 0.12};

}  // namespace pdf_test
