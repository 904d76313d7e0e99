#pragma once
// The description of one laid-out line of a wide text: which characters it
// holds, its measured width and height in pixels of the measuring device,
// and, on demand, the advance of each character.
#include <memory>
#include <string_view>

#include "kvnlib/foundation/ARRAY.h"
#include "platform/gdiplus/CRect.h"
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GdiTypes.h"
#include "platform/gdiplus/Graphics.h"

namespace TEXTOUT {

class CLineDesc {
 public:
  CLineDesc() = default;
  // A line measured elsewhere (read back from a record): no advances.
  CLineDesc(int dpi, double width, double height, int first, int last)
      : m_dpi(dpi), m_width(width), m_height(height), m_first(first), m_last(last) {}
  // Copies take their own advances, the closing 0 entry included.
  CLineDesc(const CLineDesc& other);
  CLineDesc& operator=(const CLineDesc& other);
  ~CLineDesc() = default;

  // Describes characters first..last (inclusive) of the text as one line in
  // the font: width and height measured on one line, without padding and
  // without trailing blanks; dpi is the measuring device's horizontal
  // resolution. The width limit is not kept. Drops any advances.
  void Calculate(const kvn::gdi::FontPtr& font, std::wstring_view text, int first, int last, double width, int dpi);

  // Computes the character advances once, in the font selected into the
  // context; nothing without a font or when they are present.
  void LazyLoadSizes(kvn::gdi::DeviceContext* dc, std::wstring_view text) const;

  // Draws the line with its top-left corner at (x × scaleX, y × scaleY) on
  // the graphics (in its world units), glyphs sized by scaleY and
  // character i placed scaleX × its distance from the line's start. The
  // clip rectangle is not used.
  void Output(kvn::gdi::Graphics& g, const kvn::gdi::FontPtr& font, kvn::gdi::Color brush, std::wstring_view text,
              double x, double y, double scaleX, double scaleY, const CRect* clip) const;

  double Width() const { return m_width; }
  double Height() const { return m_height; }
  int Dpi() const { return m_dpi; }
  int First() const { return m_first; }
  int Last() const { return m_last; }
  int Count() const { return m_last - m_first + 1; }
  // The advance of each character from the first, then one 0 entry; null
  // until computed.
  const double* Sizes() const { return m_sizes.get(); }

 protected:
  void ComputeSizes(const kvn::gdi::FontPtr& font, std::wstring_view text, int first, int last) const;

 private:
  int m_dpi = 0;
  double m_width = 0;
  double m_height = 0;
  int m_first = 0;
  int m_last = 0;
  mutable std::unique_ptr<double[]> m_sizes;
};

using CLineDescArray = ARRAY<CLineDesc>;

}  // namespace TEXTOUT
