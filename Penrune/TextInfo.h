#pragma once
// One font bound to one device context for metric and extent queries: the
// caller's context, or the shared desktop context when none is given.
#include "platform/gdiplus/DeviceContext.h"
#include "platform/gdiplus/Font.h"
#include "platform/win/WinTypes.h"

namespace Penrune {

class TextInfo {
 public:
  // A font made from the description, whose height and width are points
  // (converted to pixels of the screen: height vertically, width
  // horizontally, both stored negated), anti-aliased, default character set.
  explicit TextInfo(const LOGFONTA& lf, kvn::gdi::DeviceContext* dc = nullptr);
  // A font the caller made (shared, not copied).
  explicit TextInfo(kvn::gdi::FontPtr font, kvn::gdi::DeviceContext* dc = nullptr);
  virtual ~TextInfo();
  TextInfo(const TextInfo&) = delete;
  TextInfo& operator=(const TextInfo&) = delete;

  // Selects the font into the context (remembering what was selected) and
  // answers the context; null when there is none.
  kvn::gdi::DeviceContext* initializeDC();
  // Selects the remembered font back.
  void restoreDC();

  // The font's metrics and the extent of the first count bytes of an 8-bit
  // text (a negative count: up to the terminating zero); nonzero on
  // success.
  int GetTextMetricsA(TEXTMETRICA* metrics);
  int GetTextExtent(const char* text, int count, SIZE& size);

  const LOGFONTA& logfont() const { return m_logfont; }
  const kvn::gdi::FontPtr& font() const { return m_font; }

 protected:
  void attachHdc(kvn::gdi::DeviceContext* dc);
  void releaseHdc();
  void attachFont(kvn::gdi::FontPtr font, bool borrowed);
  void releaseFont();

 private:
  bool m_dcBorrowed = false;
  bool m_fontBorrowed = false;
  kvn::gdi::DeviceContext* m_dc = nullptr;
  LOGFONTA m_logfont{};
  kvn::gdi::FontPtr m_font;
  kvn::gdi::FontPtr m_previous;
  bool m_selected = false;
};

}  // namespace Penrune
