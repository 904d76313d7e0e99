#pragma once
// A font of the drawing layer, made from a LOGFONTA whose sizes are device
// pixels, with the meanings the Windows font mapper gives them:
// - lfHeight < 0: the character (em) height is -lfHeight pixels;
//   lfHeight > 0: the cell height (ascent + descent) is lfHeight pixels;
//   0: a default character height of 16 pixels;
// - lfWidth ≠ 0: the average character width is |lfWidth| pixels, reached by
//   stretching the glyphs horizontally; 0 keeps their shape;
// - lfWeight 0 is normal (400); italic, underline and strike-out as flags.
// The face name is resolved through fontconfig, so "Arial", "Times New
// Roman" and "Courier New" land on their metric-compatible faces; an empty
// name means the default sans-serif face. Escapement and orientation are
// kept in the description but text is drawn unrotated.
//
// A font is an immutable value shared by pointer; it may be used from any
// thread (each thread shapes with its own text engine).
#include <memory>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

typedef struct _PangoFontDescription PangoFontDescription;

// Pitch-and-family bits of TEXTMETRICA (the low bit set means a variable
// pitch, as on Windows).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr BYTE ANTIALIASED_QUALITY = 4;

// Whole-pixel metrics of a font, as the platform's text-metric query gives
// them.
struct TEXTMETRICA {
  LONG tmHeight = 0;  // ascent + descent
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;  // cell height minus the character height
  LONG tmExternalLeading = 0;  // extra space between lines
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 96;
  LONG tmDigitizedAspectY = 96;
  BYTE tmFirstChar = 0x20;
  BYTE tmLastChar = 0xFF;
  BYTE tmDefaultChar = 0x1F;
  BYTE tmBreakChar = 0x20;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};

namespace kvn::gdi {

class Font {
 public:
  // Largest character height accepted, in pixels.
  static constexpr double kMaxEmPixels = 16384;

  // Null when the description cannot give a font (a size out of range, no
  // face at all).
  static std::shared_ptr<const Font> Create(const LOGFONTA& lf);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The description the font was made from.
  const LOGFONTA& GetLogFont() const { return logfont_; }
  const TEXTMETRICA& GetTextMetrics() const { return metrics_; }
  // The face fontconfig chose ("Liberation Sans" for "Arial").
  const std::string& ResolvedFamily() const { return family_; }
  // An outline font that scales to any size.
  bool IsScalable() const { return scalable_; }

  // Exact (fractional) metrics in pixels. LineHeight is the distance from
  // one line to the next: ascent, descent and the font's line gap.
  double EmPixels() const { return em_; }
  double Ascent() const { return ascent_; }
  double Descent() const { return descent_; }
  double LineHeight() const { return lineHeight_; }
  // Horizontal stretch of the glyphs (1 unless lfWidth asks otherwise).
  double HorizontalScale() const { return hscale_; }
  bool Underline() const { return logfont_.lfUnderline != 0; }
  bool StrikeOut() const { return logfont_.lfStrikeOut != 0; }
  // Offsets below the baseline (negative: above) and thicknesses of the
  // underline and strike-out strokes.
  double UnderlinePosition() const { return underlinePos_; }
  double UnderlineThickness() const { return underlineThickness_; }
  double StrikeOutPosition() const { return strikePos_; }
  double StrikeOutThickness() const { return strikeThickness_; }

  // The text engine's description of the font (owned by the font).
  const PangoFontDescription* Description() const { return desc_; }

  // The advance of a simple character (Latin, Greek and Cyrillic letters,
  // common punctuation and currency signs; no combining or formatting
  // characters) drawn in this font itself, in 1/1024 pixel before the
  // horizontal stretch, as the text engine places it; -1 for any other
  // character and when the font has no glyph for it.
  int SimpleAdvance(char32_t c) const {
    if (c >= 0x20 && c < kSimpleEnd) return simpleAdvances_.empty() ? -1 : simpleAdvances_[c - 0x20];
    if (c >= 0x2000 && c < 0x20C0) return punctuationAdvances_.empty() ? -1 : punctuationAdvances_[c - 0x2000];
    return -1;
  }

 private:
  Font() = default;
  static std::shared_ptr<const Font> make(const LOGFONTA& lf);

  LOGFONTA logfont_{};
  TEXTMETRICA metrics_{};
  std::string family_;
  bool scalable_ = true;
  double em_ = 16, ascent_ = 0, descent_ = 0, lineHeight_ = 0, hscale_ = 1;
  double underlinePos_ = 0, underlineThickness_ = 1, strikePos_ = 0, strikeThickness_ = 1;
  PangoFontDescription* desc_ = nullptr;
  static constexpr char32_t kSimpleEnd = 0x530;
  std::vector<int> simpleAdvances_;       // U+0020 to U+052F
  std::vector<int> punctuationAdvances_;  // U+2000 to U+20BF
};

using FontPtr = std::shared_ptr<const Font>;

}  // namespace kvn::gdi
