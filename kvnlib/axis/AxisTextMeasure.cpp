#include "kvnlib/axis/AxisTextMeasure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "Penrune/TextOut.h"
#include "platform/gdiplus/DesktopDC.h"
#include "platform/gdiplus/DeviceText.h"
#include "platform/win/LogFont.h"

namespace kvn::axis {

double LabelPoints(const LOGFONTA& font) {
  return std::min(std::abs(static_cast<double>(font.lfHeight)), kMaxLabelPoints);
}

LOGFONTA ToScreenFont(const LOGFONTA& font) {
  LOGFONTA lf = font;
  const double points = LabelPoints(font);
  lf.lfHeight = -static_cast<LONG>(std::lround(points * kvn::gdi::ScreenResolutionY() / 72.0));
  lf.lfWidth = 0;
  return lf;
}

namespace {

// The screen context of the calling thread (each thread has its own: the
// context's selected font changes while it measures), held for the life of
// the thread, with the fonts made on it.
struct Measurer {
  kvn::gdi::DeviceContext* dc = getDesktopDC();
  std::map<std::array<unsigned char, LOGFONT_STORED_SIZE>, kvn::gdi::FontPtr> fonts;

  kvn::gdi::FontPtr Font(const LOGFONTA& look) {
    std::array<unsigned char, LOGFONT_STORED_SIZE> key;
    LogFontToBytes(look, key.data());
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    // Fonts are few (a chart's axes share two or three): the cache stays small.
    return fonts[key] = kvn::gdi::Font::Create(ToScreenFont(look));
  }
};

Measurer& TheMeasurer() {
  thread_local Measurer m;
  return m;
}

}  // namespace

TextSize MeasureLabel(const LOGFONTA& font, std::string_view text, bool measureEmpty) {
  Measurer& m = TheMeasurer();
  if (!m.dc) return {};
  const auto f = m.Font(font);
  if (!f) return {};
  kvn::gdi::SelectFont(*m.dc, f);
  const double ppi = kvn::gdi::ScreenResolutionX();
  const std::string probe = text.empty() && measureEmpty ? std::string("I") : std::string(text);
  CTRect<double> rect(0, 0, 1e6, 0);
  const int lines = TEXTOUT::word_wrap(m.dc, probe.data(), static_cast<long>(probe.size()), rect, false, false,
                                       nullptr, false);
  if (lines <= 0) return {};
  TextSize s;
  s.width = text.empty() ? 0 : (rect.right - rect.left) / ppi;
  s.height = (rect.bottom - rect.top) / kvn::gdi::ScreenResolutionY();
  return s;
}

}  // namespace kvn::axis
