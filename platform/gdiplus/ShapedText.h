#pragma once
// One line of wide text shaped in a font: the advance of every character,
// the places where a line may break, and drawing that puts every glyph
// exactly where the measurement said. Line breaks and other line separators
// count as blanks here (a caller splits lines before shaping them). As with
// the platform's string measure, characters keep their own advances (no
// kerning, no ligatures), and the width is the sum of the advances,
// without any padding.
//
// Positions are in pixels of the measuring device with the font's
// horizontal stretch applied.
//
// Text made only of common Latin characters that the font itself holds is
// measured from the font's advances without shaping (the engine would place
// them just so); other text is shaped in full. The shaped layout is made
// when the text is first drawn.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GdiTypes.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFont PangoFont;

namespace kvn::gdi {

class ShapedText {
 public:
  enum class Shaping { Auto, Full };

  // Full shaping may be asked for; Auto measures simple text directly.
  ShapedText(FontPtr font, std::wstring_view text, Shaping shaping = Shaping::Auto);
  ~ShapedText();
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  std::size_t Length() const { return advances_.size(); }
  // The advance of character i.
  double Advance(std::size_t i) const { return advances_[i]; }
  // The distance from the start to the start of character i (0..Length).
  double X(std::size_t i) const { return starts_[i]; }
  double Width() const { return starts_.back(); }
  // Width of characters [first, end), leaving out blanks at its end when
  // trimTrailingBlanks is set.
  double WidthOf(std::size_t first, std::size_t end, bool trimTrailingBlanks) const;
  // Whether the advances were taken from the font without shaping: each
  // character's advance is then its own, whatever text surrounds it, so a
  // part of this text measures as that part shaped alone.
  bool MeasuredDirectly() const { return direct_; }
  // WidthOf [first, end) as a text of just those characters would answer
  // it: their advances added up from the first. Equal to that text's
  // WidthOf(0, its length, trim) when MeasuredDirectly.
  double WidthAlone(std::size_t first, std::size_t end, bool trimTrailingBlanks) const;
  // The font's line height: the height of a line of this text.
  double Height() const { return font_->LineHeight(); }
  // A line may break before character i (0 < i < Length), by the
  // language's line-break rules.
  bool CanBreakBefore(std::size_t i) const;
  bool IsBlank(std::size_t i) const { return i < text_.size() && BlankCharacter(text_[i]); }
  // White space as the C library classifies wide characters (the no-break
  // spaces are not blanks).
  static bool BlankCharacter(wchar_t wc) {
    const auto c = char32_t(wc);
    return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
           (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
  }
  const Font& GetFont() const { return *font_; }

  // Draws the text with its top-left corner at (x, y) in the cairo space,
  // in the colour, with underline and strike-out as the font says.
  // Horizontal distances are multiplied by scaleX and vertical ones, and
  // the glyphs' size, by scaleY: character i starts at x + scaleX · X(i).
  void Draw(cairo_t* cr, double x, double y, double scaleX, double scaleY, Color color) const;
  // Draw for a line of simple text without shaping or measuring it: the
  // very pixels Draw gives. True when drawn (or when there is nothing to
  // draw); false, with nothing drawn, when the text must be shaped (make a
  // ShapedText and Draw it).
  static bool DrawSimple(cairo_t* cr, const FontPtr& font, std::wstring_view text, double x, double y, double scaleX,
                         double scaleY, Color color);

  // The glyphs DrawSimple draws for a line of simple text, for writers
  // that place glyphs themselves (a PDF document): the engine's font they
  // are in (owned by the font's cache), each character's glyph and advance
  // (1/1024 pixel, before the horizontal stretch), and the baseline below
  // the line's top (pixels). False when the text must be laid out.
  struct SimpleGlyphs {
    PangoFont* font = nullptr;
    std::vector<unsigned> glyphs;
    std::vector<int> advances;
    double baseline = 0;
  };
  static bool GetSimpleGlyphs(const FontPtr& font, std::wstring_view text, SimpleGlyphs& out);

 private:
  // Measures without shaping; false when the text is not simple.
  bool measureDirectly();
  void ensureLayout() const;
  // Draws simple text in the font itself from its glyphs, without a
  // layout, and sets pen to the line's width; false (nothing drawn) when
  // the text must be laid out.
  static bool drawDirectly(cairo_t* cr, const FontPtr& font, std::wstring_view text, double advanceFactor,
                           double& pen);
  // The underline and strike-out of a line `pen` wide.
  static void drawLines(cairo_t* cr, const Font& font, double baseline, double pen);

  FontPtr font_;
  std::wstring text_;
  // The text as handed to the engine (utf8_), made when first needed.
  const std::string& engineText() const;
  mutable std::string utf8_;
  mutable bool utf8Known_ = false;
  mutable PangoLayout* layout_ = nullptr;
  std::vector<double> advances_;
  std::vector<double> starts_;
  mutable std::vector<bool> breaks_;
  mutable bool breaksKnown_ = false;
  bool direct_ = false;
};

}  // namespace kvn::gdi
