/*
 * Measures one line of a text and draws it. Calculate records the character range, first to last
 * inclusive, with the line's width and height; the single advances are worked out later, by
 * LazyLoadSizes, and kept in m_sizes. The text itself is not kept, so LazyLoadSizes and Output
 * must be given the same text the range was set for.
 */
#include "Penrune/LineDesc.h"

#include <algorithm>
#include <cstring>

#include "platform/gdiplus/DeviceText.h"
#include "platform/gdiplus/ShapedText.h"

namespace TEXTOUT {

namespace {

// The line's characters, first..last held within the text.
std::wstring_view lineOf(std::wstring_view text, int first, int last) {
  // With 5 characters, first 3 and last 9, end is min(5, 10) = 5 and the line is characters 3 and
  // 4.
  if (first < 0 || last < first || std::size_t(first) >= text.size()) return {};
  const std::size_t end = std::min(text.size(), std::size_t(last) + 1);
  return text.substr(std::size_t(first), end - std::size_t(first));
}

}  // namespace

CLineDesc::CLineDesc(const CLineDesc& other) { *this = other; }

CLineDesc& CLineDesc::operator=(const CLineDesc& other) {
  // Without this test, assigning a line to itself would drop its sizes before copying them.
  if (this == &other) return *this;
  m_dpi = other.m_dpi;
  m_width = other.m_width;
  m_height = other.m_height;
  m_first = other.m_first;
  m_last = other.m_last;
  m_sizes.reset();
  if (other.m_sizes) {
    // Must equal the length ComputeSizes allocates, one more than the characters: 2 to 5 gives 4 +
    // 1 = 5.
    const std::size_t n = std::size_t(std::max(0, other.m_last - other.m_first + 1)) + 1;
    m_sizes.reset(new double[n]);
    std::memcpy(m_sizes.get(), other.m_sizes.get(), n * sizeof(double));
  }
  return *this;
}

void CLineDesc::Calculate(const kvn::gdi::FontPtr& font, std::wstring_view text, int first, int last, double, int dpi) {
  // Advances of the former range no longer apply, so they are dropped and can be loaded anew.
  m_sizes.reset();
  m_dpi = dpi;
  m_first = first;
  m_last = last;
  m_width = 0;
  // An empty line keeps the font's line height, so it still takes up space.
  m_height = font ? font->LineHeight() : 0;
  const std::wstring_view line = lineOf(text, first, last);
  if (!font || line.empty()) return;
  kvn::gdi::ShapedText shaped(font, line);
  m_width = shaped.WidthOf(0, shaped.Length(), true);
  m_height = shaped.Height();
}

void CLineDesc::ComputeSizes(const kvn::gdi::FontPtr& font, std::wstring_view text, int first, int last) const {
  const int count = std::max(0, last - first + 1);
  // Starts as zeros, so the extra slot and any characters beyond the text's end count as 0. Index
  // 0 is the character at first.
  std::unique_ptr<double[]> sizes(new double[std::size_t(count) + 1]());
  const std::wstring_view line = lineOf(text, first, last);
  if (font && !line.empty()) {
    kvn::gdi::ShapedText shaped(font, line);
    for (std::size_t i = 0; i < shaped.Length() && i < std::size_t(count); ++i) sizes[i] = shaped.Advance(i);
  }
  m_sizes = std::move(sizes);
}

void CLineDesc::LazyLoadSizes(kvn::gdi::DeviceContext* dc, std::wstring_view text) const {
  if (m_sizes || !dc) return;
  const kvn::gdi::FontPtr font = kvn::gdi::GetCurrentFont(*dc);
  // Leaves m_sizes null, so a later call with a scalable font can still fill it.
  if (!font || !font->IsScalable()) return;
  ComputeSizes(font, text, m_first, m_last);
}

void CLineDesc::Output(kvn::gdi::Graphics& g, const kvn::gdi::FontPtr& font, kvn::gdi::Color brush,
                       std::wstring_view text, double x, double y, double scaleX, double scaleY, const CRect*) const {
  const std::wstring_view line = lineOf(text, m_first, m_last);
  if (!font || line.empty()) return;
  // Simple text is drawn without being measured again; other text is
  // shaped for the drawing.
  g.Paint(
      [&](cairo_t* cr) {
        // The position is scaled along with the text: x = 10 at a scaleX of 2 draws at 20.
        if (kvn::gdi::ShapedText::DrawSimple(cr, font, line, x * scaleX, y * scaleY, scaleX, scaleY, brush)) return;
        const kvn::gdi::ShapedText shaped(font, line);
        shaped.Draw(cr, x * scaleX, y * scaleY, scaleX, scaleY, brush);
      },
      true, nullptr);
}

}  // namespace TEXTOUT
