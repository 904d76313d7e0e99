#include "Penrune/FontUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Penrune/ConvertPix.h"

namespace {

std::atomic<const kvn::ResourceModule*> g_stringModule{nullptr};

LONG FontPointsToPixels(LONG points, Penrune::_AXIS axis) {
  return -LONG(Penrune::ConvertPix::PointToPix(double(points), axis));
}

LONG FontPixelsToPoints(LONG pixels, Penrune::_AXIS axis) {
  const double points = std::fabs(Penrune::ConvertPix::PixToPoint(double(pixels), axis));
  // Held within the record's range: a damaged record cannot overflow it.
  return LONG(std::trunc(std::min(points, 2147483647.0)));
}

}  // namespace

void PointsToPixels(LOGFONTA& font) {
  font.lfHeight = FontPointsToPixels(font.lfHeight, Penrune::AXIS_Y);
  font.lfWidth = FontPointsToPixels(font.lfWidth, Penrune::AXIS_X);
}

void PixelsToPoints(LOGFONTA& font) {
  font.lfHeight = FontPixelsToPoints(font.lfHeight, Penrune::AXIS_Y);
  font.lfWidth = FontPixelsToPoints(font.lfWidth, Penrune::AXIS_X);
}

int CreateFontIndirectA(const LOGFONTA& points, kvn::gdi::FontPtr& font) {
  LOGFONTA pixels = points;
  PointsToPixels(pixels);
  font = kvn::gdi::Font::Create(pixels);
  return font ? 1 : 0;
}

bool CreatePen(kvn::gdi::LogPen& pen, kvn::gdi::DeviceContext*, int style, int width, COLORREF colour) {
  // A style the device does not know makes no pen: the object keeps
  // whatever it held.
  if (style < int(kvn::gdi::PenStyle::Solid) || style > int(kvn::gdi::PenStyle::Null)) return false;
  pen.style = kvn::gdi::PenStyle(style);
  pen.width = std::max(0, width);
  pen.color = colour;
  return true;
}

const kvn::ResourceModule* SetStringResourceModule(const kvn::ResourceModule* module) {
  return g_stringModule.exchange(module);
}

std::string LoadResString(unsigned id) {
  const kvn::ResourceModule* module = g_stringModule.load();
  if (!module) return {};
  const std::vector<unsigned char>* bytes = module->Find(kStringResourceType, kvn::ResourceIdName(int(id)));
  if (!bytes) return {};
  std::string text(bytes->begin(), bytes->end());
  // A string ends at its first zero, as the string tables keep them.
  if (const std::size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}
