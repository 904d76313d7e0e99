#include "kvnlib/axis/AxisTextMeasure.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "Penrune/TextOut.h"
#include "platform/gdiplus/DesktopDC.h"
#include "platform/gdiplus/DeviceText.h"
#include "platform/win/LogFont.h"

namespace kvn::axis {

LOGFONTA ToLogFont(const AxisFontLook& font) {
  LOGFONTA lf;
  lf.lfHeight = -static_cast<LONG>(std::lround(font.points * kvn::gdi::ScreenResolutionY() / 72.0));
  lf.lfWeight = font.weight;
  SetLogFontFaceName(lf, font.face ? font.face : "");
  return lf;
}

namespace {

// The screen context, held for the life of the process, with the fonts made
// on it.
struct Measurer {
  kvn::gdi::DeviceContext* dc = getDesktopDC();
  std::map<std::tuple<std::string, double, int>, kvn::gdi::FontPtr> fonts;

  kvn::gdi::FontPtr Font(const AxisFontLook& look) {
    auto key = std::make_tuple(std::string(look.face ? look.face : ""), look.points, look.weight);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    return fonts[key] = kvn::gdi::Font::Create(ToLogFont(look));
  }
};

Measurer& TheMeasurer() {
  static Measurer m;
  return m;
}

}  // namespace

TextSize MeasureLabel(const AxisFontLook& font, std::string_view text, bool measureEmpty) {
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
