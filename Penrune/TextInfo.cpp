/*
 * Answers metric and extent queries for one font on one device context. The font stays selected
 * between initializeDC and restoreDC, while an extent query selects it just for its own duration.
 */
#include "Penrune/TextInfo.h"

#include "Penrune/ConvertPix.h"
#include "Penrune/FontUtils.h"
#include "Penrune/TextOut.h"
#include "platform/gdiplus/DesktopDC.h"
#include "platform/gdiplus/DeviceText.h"

namespace Penrune {

TextInfo::TextInfo(const LOGFONTA& lf, kvn::gdi::DeviceContext* dc) : m_logfont(lf) {
  PointsToPixels(m_logfont);
  m_logfont.lfQuality = ANTIALIASED_QUALITY;
  m_logfont.lfCharSet = DEFAULT_CHARSET;
  attachHdc(dc);
  attachFont(kvn::gdi::Font::Create(m_logfont), false);
}

TextInfo::TextInfo(kvn::gdi::FontPtr font, kvn::gdi::DeviceContext* dc) {
  if (font) m_logfont = font->GetLogFont();
  attachHdc(dc);
  attachFont(std::move(font), true);
}

TextInfo::~TextInfo() {
  // Must come first: restoring needs the context pointer, which releaseHdc clears.
  if (m_selected) restoreDC();
  releaseFont();
  releaseHdc();
}

void TextInfo::attachHdc(kvn::gdi::DeviceContext* dc) {
  // Records whether a release is owed: only a context obtained from getDesktopDC is given back in
  // releaseHdc.
  m_dcBorrowed = dc != nullptr;
  m_dc = dc ? dc : getDesktopDC();
}

void TextInfo::releaseHdc() {
  if (!m_dcBorrowed && m_dc) releaseDesktopDC();
  m_dc = nullptr;
  m_dcBorrowed = false;
}

void TextInfo::attachFont(kvn::gdi::FontPtr font, bool borrowed) {
  m_font = std::move(font);
  m_fontBorrowed = borrowed;
}

void TextInfo::releaseFont() {
  m_font.reset();
  m_fontBorrowed = false;
}

kvn::gdi::DeviceContext* TextInfo::initializeDC() {
  if (!m_dc) return nullptr;
  kvn::gdi::FontPtr previous = kvn::gdi::SelectFont(*m_dc, m_font);
  // On a repeated call the font replaced may be this object's own, so only the first call's answer
  // is remembered.
  if (!m_selected) m_previous = std::move(previous);
  m_selected = true;
  return m_dc;
}

void TextInfo::restoreDC() {
  if (!m_dc || !m_selected) return;
  kvn::gdi::SelectFont(*m_dc, std::move(m_previous));
  m_previous.reset();
  m_selected = false;
}

int TextInfo::GetTextMetricsA(TEXTMETRICA* metrics) {
  if (!m_dc || !m_font || !metrics) return 0;
  *metrics = m_font->GetTextMetrics();
  return 1;
}

int TextInfo::GetTextExtent(const char* text, int count, SIZE& size) {
  if (!m_dc || !m_font) return 0;
  const std::wstring wide = TEXTOUT::Char2WChar(text, count);
  // Selected and put back around the measuring, so the query works with or without initializeDC
  // and leaves the selection as it found it.
  kvn::gdi::FontPtr previous = kvn::gdi::SelectFont(*m_dc, m_font);
  const bool ok = kvn::gdi::GetTextExtentPoint(*m_dc, wide, &size);
  kvn::gdi::SelectFont(*m_dc, std::move(previous));
  return ok ? 1 : 0;
}

}  // namespace Penrune
