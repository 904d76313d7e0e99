/*
 * Prints one chart text as a div, from the text and anchor copied at construction and the class
 * and position set afterwards.
 */
#include "Pagefern/HTMLText.h"

#include "Pagefern/CSSClassDef.h"
#include "Pagefern/HtmlEscape.h"
#include "Penrune/ConvertPix.h"

namespace Pagefern {

using Penrune::ConvertPix;

HTMLText::HTMLText(const Penrune::Text& text) : m_text(text.getValue()), m_anchorX(text.getAnchor().x) {}

std::string HTMLText::getHTML() const {
  std::string out = "<div";
  if (m_class) out += " class=\"" + m_class->getClassName() + "\"";
  const bool rightAnchored = m_anchorX == 1;
  if (m_x != 0 && m_y != 0) {
    const double scale = ConvertPix::ScreenDpiX() / 96.0;
    const std::string x = FormatFixed(ConvertPix::InchToPoint(m_x) * scale, 6);
    const std::string y = FormatFixed(ConvertPix::InchToPoint(m_y) * scale, 6);
    // A right-anchored block starts at the left edge and is as wide as the position. At 2 inches
    // and 96 dpi it is 144pt wide, and the floated inner div makes the text end there.
    if (rightAnchored)
      out += " style=\"left:0pt; width:" + x + "pt; top:" + y + "pt;\"";
    else
      out += " style=\"left:" + x + "pt; top:" + y + "pt;\"";
  }
  out += ">";
  if (rightAnchored) out += "<div style=\"position: relative; float: right;\">";
  out += EscapeChartText(m_text);
  if (rightAnchored) out += "</div>";
  return out + "</div>";
}

}  // namespace Pagefern
