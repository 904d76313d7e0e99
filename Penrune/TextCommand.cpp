/*
 * Draws one line of text at the canvas's current point and keeps its measurement for later
 * playbacks. Playback takes the font from the canvas, finds or makes the measurement under a lock,
 * then draws from its own shared reference once the lock is released. Changing the text or scaling
 * drops the measurement, so the next playback makes it again. The command also writes itself to
 * named parameters and reads itself back from them.
 */
#include "Penrune/TextCommand.h"

#include <cstdint>
#include <mutex>

#include "Penrune/TextOut.h"
#include "Penrune/VectorCanvas.h"
#include "platform/gdiplus/DesktopDC.h"
#include "platform/gdiplus/DeviceText.h"
#include "platform/win/Utf8.h"

namespace Penrune {

namespace {

// Line breaks and backslashes escaped, so that the text stays on its line
// of the text form; blanks are kept as they are.
std::string escapeText(const std::string& text) {
  // Going byte by byte is enough for UTF-8: the bytes of longer characters are 0x80 or above and
  // cannot match the ASCII characters tested here. Tabs are escaped too.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

bool sameFont(const LOGFONTA& a, const LOGFONTA& b) { return a == b; }

// A text keeps the measurement of its playback; a drawing may be played on
// several threads at once, so the measurement is checked, made and read
// under a lock (one of a few, chosen by the command).
std::mutex& textMeasurementLock(const void* command) {
  static std::mutex locks[64];
  // Commands whose addresses lie 1024 bytes apart (16 * 64) share a lock. That costs only waiting,
  // since one command maps to the same lock on every call.
  return locks[(reinterpret_cast<std::uintptr_t>(command) >> 4) % 64];
}

}  // namespace

Text::Text(const wchar_t* text) { setText(text); }

Text::Text(const wchar_t* text, const CTPoint<double>& anchor) : m_anchor(anchor) { setText(text); }

// A measurement is never changed, so copies share it.
Text::Text(const Text& other)
    : VectorOutputCommand(other),
      VectorScalableCommand(other),
      m_text(other.m_text),
      m_measured(other.m_measured),
      m_anchor(other.m_anchor) {}

Text& Text::operator=(const Text& other) {
  if (this == &other) return *this;
  m_text = other.m_text;
  m_measured = other.m_measured;
  m_anchor = other.m_anchor;
  return *this;
}

Text::~Text() = default;

VectorCommandPtr Text::copy() const {
  // Not made with the copy constructor, which would carry the measurement over.
  auto t = std::make_shared<Text>();
  t->m_text = m_text;
  t->m_anchor = m_anchor;
  return t;
}

void Text::discard() { m_measured.reset(); }

const CTRect<double>& Text::GetRect() const {
  // The static rectangle gives the reference something to refer to when there is no measurement.
  static const CTRect<double> kUnmeasured;
  return m_measured ? m_measured->rect : kUnmeasured;
}

void Text::setText(const wchar_t* text) {
  // An empty wide string is stored as present but empty, while the 8-bit overload stores no text;
  // applyToCanvas draws nothing in both cases.
  if (text)
    m_text = std::wstring(text);
  else
    m_text.reset();
  discard();
}

void Text::setText(const char* text) {
  const std::wstring wide = text ? TEXTOUT::Char2WChar(text, -1) : std::wstring();
  if (wide.empty())
    m_text.reset();
  else
    m_text = wide;
  discard();
}

std::string Text::getValue() const {
  return m_text ? TEXTOUT::WChar2Char(m_text->c_str(), long(m_text->size())) : std::string();
}

void Text::scale(double, double) { discard(); }

std::shared_ptr<const Text::Measurement> Text::measure(const LOGFONTA& font) const {
  const kvn::gdi::FontPtr f = kvn::gdi::Font::Create(font);
  if (!f) return nullptr;
  kvn::gdi::DeviceContext* desktop = getDesktopDC();
  if (!desktop) {
    releaseDesktopDC();
    return nullptr;
  }
  // word_wrapW lays out in whatever font the context has selected. The desktop context is shared,
  // so the earlier font goes back before it is released.
  kvn::gdi::FontPtr previous = kvn::gdi::SelectFont(*desktop, f);
  auto made = std::make_shared<Measurement>();
  made->font = font;
  TEXTOUT::CLineDescArray lines;
  CTRect<double> r;
  // Without wrapping, word_wrapW skips leading line breaks and returns after one line: both
  // "\nabc" and "abc\ndef" give "abc".
  if (TEXTOUT::word_wrapW(desktop, m_text ? std::wstring_view(*m_text) : std::wstring_view(), r, false, false, &lines,
                          true) > 0 &&
      lines.Length() > 0) {
    made->line = lines[0];
    made->rect.right = r.right - r.left;
    made->rect.bottom = std::max(double(f->GetTextMetrics().tmHeight), r.bottom - r.top);
  }
  kvn::gdi::SelectFont(*desktop, std::move(previous));
  releaseDesktopDC();
  // Text with no line to lay out still yields a measurement, with a zero box, so later playbacks
  // in this font need not measure again.
  return made;
}

// Takes no lock itself; applyToCanvas calls it while holding the command's lock.
void Text::initLineDesc(const LOGFONTA& font) {
  if (auto made = measure(font)) m_measured = std::move(made);
}

int Text::applyToCanvas(VectorCanvas* canvas) {
  if (!canvas) return -1;
  kvn::gdi::Color color(0, 0, 0);
  if (canvas->numColors() > 0) color = canvas->color(-1);
  const COLORREF textColor = RGB(color.GetR(), color.GetG(), color.GetB());

  // The adjusted description makes the font and is also the key the measurement is compared by, so
  // both must use these same values.
  LOGFONTA lf = canvas->logfont();
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  const kvn::gdi::FontPtr font = kvn::gdi::Font::Create(lf);
  if (!font) return -1;
  kvn::gdi::DeviceContext* dc = canvas->m_pDC;
  // Checked after the font is made, so a font failure answers -1 even when there is no text.
  if (!dc || !m_text || m_text->empty()) return 0;

  // No early return from here on: the clip, font, colour and background mode are undone at the
  // end.
  canvas->clip();
  kvn::gdi::FontPtr oldFont = kvn::gdi::SelectFont(*dc, font);
  const COLORREF oldColor = kvn::gdi::SetTextColor(*dc, textColor);
  const int oldMode = kvn::gdi::SetBkMode(*dc, kvn::gdi::kBkTransparent);

  std::shared_ptr<const Measurement> measured;
  {
    std::lock_guard<std::mutex> hold(textMeasurementLock(this));
    // The measurement belongs to the font it was made in.
    if (!m_measured || !sameFont(m_measured->font, lf)) initLineDesc(lf);
    // This reference keeps the measurement alive while drawing, even if a playback in another font
    // replaces the member meanwhile.
    measured = m_measured;
  }

  if (measured && measured->line.Count() > 0 && measured->rect.right > 0) {
    const CTRect<double>& rect = measured->rect;
    const kvn::gdi::PointF& at = canvas->current_point();
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    CTRect<double> box;
    // A box of 80 by 20 at point (100, 50) with anchor (0.5, 0.5) runs from (60, 40) to (140, 60).
    box.left = at.X - w * m_anchor.x;
    box.top = at.Y - h * m_anchor.y;
    box.right = box.left + w;
    box.bottom = box.top + h;
    const CRect pathBounds = canvas->getPathBounds();
    // The whole text is passed because the line's positions count from its start. With neither
    // DIR_TOP nor DIR_BOTTOM given, a line lower than the box is centred vertically in it.
    TEXTOUT::DrawTextLine(*dc, *m_text, box, &pathBounds, DIR_LEFT, measured->line);
  }

  kvn::gdi::SetBkMode(*dc, oldMode);
  kvn::gdi::SetTextColor(*dc, oldColor);
  kvn::gdi::SelectFont(*dc, std::move(oldFont));
  canvas->unclip();
  return 0;
}

void Text::paramsAsStr(ParamList& out) const {
  out.emplace_back("x", ParamTuple::doubleToStr(m_anchor.x));
  out.emplace_back("y", ParamTuple::doubleToStr(m_anchor.y));
  out.emplace_back("text", escapeText(getValue()));
}

int Text::paramsFromStr(const ParamMap& params) {
  // Exactly three parameters are needed and each name is looked up, so an unknown name in place of
  // one of them ends as a missing one (5).
  if (params.size() > 3) return 1;
  if (params.size() < 3) return 4;
  const auto text = params.find("text");
  if (text == params.end()) return 5;
  const std::string value = kvn::utf8::FromFileText(ParamTuple::unescapeText(text->second.value));
  // A text that comes to nothing (it starts with a NUL) would make a Text
  // without text, whose line cannot be read back: the value is unreadable.
  if (value.c_str()[0] == '\0') return 3;
  // Passing a plain pointer cuts the text at its first NUL.
  setText(value.c_str());
  for (auto [key, target] : {std::pair{"x", &m_anchor.x}, std::pair{"y", &m_anchor.y}}) {
    const auto it = params.find(key);
    if (it == params.end()) return 5;
    double v = 0;
    if (ParamTuple::extractValue(it->second.value, &v) != 0) return 3;
    *target = v;
  }
  return 0;
}

}  // namespace Penrune
