#pragma once
// The preview of a style: a temporary chart object of the style's kind
// takes the style, is laid out in the preview rectangle with sample texts
// that name each font ("Arial (12pt)" in a 10-point copy of the font), and
// is drawn with its top-left corner near the rectangle's, leaving room for
// a shadow that falls up or left. The style pickers show these side by
// side; the style itself never changes.
#include <memory>

#include "kvnlib/foundation/CTRect.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {
class VectorQueue;
}
namespace kvn::gdi {
class DeviceContext;
}
class CGBaseObjectStyle;

namespace kvn::themes {

// The preview as a queue (inches, placed as it is drawn); null for a style
// of no known type or a style that shows nothing (a picture style without
// a picture fill). preview is in device pixels at screen resolution.
std::shared_ptr<Penrune::VectorQueue> BuildStylePreview(const CGBaseObjectStyle& style, const CRect& preview);

// The file of the sample picture that picture styles show, in the
// library's resource folder.
const char* SamplePictureName();

}  // namespace kvn::themes
