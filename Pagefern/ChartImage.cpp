/*
 * Renders one rectangle of a chart it does not own into an image file and makes the img element
 * that shows it. The element takes its source from the last save, so save must succeed before
 * getHTML gives a usable link.
 */
#include "Pagefern/ChartImage.h"

#include <memory>

#include "Pagefern/HtmlEscape.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/CGdiPlus.h"
#include "Penrune/ConvertPix.h"

namespace Pagefern {

using Penrune::ConvertPix;

ChartImage::ChartImage(int number, const Path& tilePath, Penrune::VectorQueue* chart, const CTRect<double>& rect)
    : m_number(number), m_path(tilePath), m_chart(chart), m_rect(rect) {
  std::string name = m_path.GetFilename();
  // With the name "page", tile 0 is "page" and tile 3 is "page3".
  if (number > 0) name += std::to_string(number);
  m_path.SetFilename(name.c_str());
}

int ChartImage::save(const char* extension, const std::string& folder) {
  // Cleared first, so that a failed second save does not leave the earlier path in getSource.
  m_written = false;
  if (!m_chart) return 0;
  m_path.SetFileExtension(extension);
  if (!m_path.Fits()) return 0;
  std::unique_ptr<kvn::gdi::Bitmap> bitmap;
  Penrune::BmpPainter painter(*m_chart);
  if (painter.draw(bitmap, m_rect) != 1 || !bitmap) return 0;
  m_written = Penrune::CGdiPlus::SaveImage(*bitmap, folder + "/" + m_path.GetRelativePath(0));
  return m_written ? 1 : 0;
}

std::string ChartImage::getSource() const { return m_written ? m_path.GetRelativePath(1) : std::string(); }

std::string ChartImage::getHTML() const {
  // Positions scale with the screen resolution against 96 dpi: at 120 dpi a top of 2 inches is
  // written as 2.5in.
  const std::string top = FormatFixed(ConvertPix::ScreenDpiY() * m_rect.top / 96.0, 6);
  const std::string left = FormatFixed(ConvertPix::ScreenDpiX() * m_rect.left / 96.0, 6);
  return "<img style=\"position: absolute; top: " + top + "in; left: " + left + "in;\" src=\"" +
         EscapeXml(PercentEncodePath(getSource())) + "\" alt=\"\" />";
}

}  // namespace Pagefern
