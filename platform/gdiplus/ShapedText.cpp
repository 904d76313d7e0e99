#include "platform/gdiplus/ShapedText.h"

#include <cairo.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/gdiplus/TextEngine.h"
#include "platform/win/Utf8.h"

namespace kvn::gdi {

static_assert(sizeof(wchar_t) == 4, "wide text is held as UTF-32");

namespace {

// The character as handed to the shaper: line separators and other
// control characters become blanks, invalid code points the replacement
// character.
inline char32_t shapeable(wchar_t wc) {
  const auto c = char32_t(wc);
  if (c >= 0x20 && c < 0x7F) return c;  // printable ASCII, most of any text
  if (c == U'\t') return c;
  if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029) return U' ';
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
  return c;
}

// What drawing a line of simple text needs of its font without laying it
// out: the font as the engine loads it, its glyph table and scaled font,
// and the baseline of a line in it. Fonts made by Font::Create live long,
// so one entry per font and thread serves every line drawn in it.
struct DirectFace {
  std::weak_ptr<const Font> owner;
  PangoFont* font = nullptr;  // a reference of our own
  hb_font_t* glyphs = nullptr;
  cairo_scaled_font_t* scaled = nullptr;
  double baseline = 0;
  bool usable = false;

  DirectFace() = default;
  DirectFace(const DirectFace&) = delete;
  DirectFace& operator=(const DirectFace&) = delete;
  ~DirectFace() {
    if (font) g_object_unref(font);
  }
};

// The face of `font`, or null when its lines must be laid out: the engine
// must place a line of the font's own simple characters in one run of that
// very font, in glyph units of 1/1024 pixel (as the measurement assumes).
const DirectFace* directFaceOf(const FontPtr& font) {
  thread_local std::unordered_map<const Font*, std::unique_ptr<DirectFace>> faces;
  auto& slot = faces[font.get()];
  if (slot && slot->owner.lock() == font) return slot->usable ? slot.get() : nullptr;
  if (faces.size() > 512) {
    faces.clear();
    return directFaceOf(font);
  }
  slot = std::make_unique<DirectFace>();
  DirectFace& face = *slot;
  face.owner = font;
  if (font->SimpleAdvance(U'0') < 0) return nullptr;
  face.font = pango_font_map_load_font(text_engine::FontMap(), text_engine::Context(), font->Description());
  if (!face.font || !PANGO_IS_CAIRO_FONT(face.font)) return nullptr;
  face.glyphs = pango_font_get_hb_font(face.font);
  face.scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(face.font));
  if (!face.glyphs || !face.scaled || cairo_scaled_font_status(face.scaled) != CAIRO_STATUS_SUCCESS) return nullptr;
  // The baseline as the engine puts it: every glyph of a font has the
  // font's own logical height, so one line tells it for all.
  PangoLayout* layout = text_engine::NewLayout();
  pango_layout_set_font_description(layout, font->Description());
  pango_layout_set_text(layout, "0", 1);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  const bool oneRun = line && line->runs && !line->runs->next &&
                      static_cast<PangoGlyphItem*>(line->runs->data)->item->analysis.font == face.font;
  face.baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
  g_object_unref(layout);
  face.usable = oneRun;
  return face.usable ? &face : nullptr;
}

// A character the engine draws from the font itself with its own advance,
// in the run of the surrounding Latin text (no script or font of its own).
bool directCharacter(char32_t c) { return (c >= 0x20 && c < 0x250) || (c >= 0x2000 && c < 0x20C0); }

}  // namespace

ShapedText::ShapedText(FontPtr font, std::wstring_view text, Shaping shaping) : font_(std::move(font)), text_(text) {
  const std::size_t n = text_.size();
  direct_ = shaping != Shaping::Full && measureDirectly();
  if (!direct_) {
    ensureLayout();
    // Each character's share of its glyphs' advances, from the shaped runs.
    std::vector<int> charAtByte(utf8_.size() + 1, -1);
    for (std::size_t i = 0, b = 0; i < n; ++i) {
      charAtByte[b] = int(i);
      b += kvn::utf8::CharLength(static_cast<unsigned char>(utf8_[b]));
    }
    advances_.assign(n, 0.0);
    const double scale = font_->HorizontalScale() / PANGO_SCALE;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    std::vector<int> widths;
    for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
      auto* run = static_cast<PangoGlyphItem*>(r->data);
      const PangoItem* item = run->item;
      if (item->offset < 0 || std::size_t(item->offset) >= utf8_.size()) continue;
      const int first = charAtByte[std::size_t(item->offset)];
      if (first < 0) continue;
      widths.assign(std::size_t(item->num_chars), 0);
      pango_glyph_string_get_logical_widths(run->glyphs, utf8_.data() + item->offset, item->length,
                                            item->analysis.level, widths.data());
      for (int k = 0; k < item->num_chars && std::size_t(first + k) < n; ++k)
        advances_[std::size_t(first + k)] = widths[std::size_t(k)] * scale;
    }
  }
  starts_.resize(n + 1);
  starts_[0] = 0;
  for (std::size_t i = 0; i < n; ++i) starts_[i + 1] = starts_[i] + advances_[i];
}

bool ShapedText::measureDirectly() {
  const double scale = font_->HorizontalScale() / PANGO_SCALE;
  advances_.resize(text_.size());
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const int a = font_->SimpleAdvance(shapeable(text_[i]));
    if (a < 0) return false;
    advances_[i] = a * scale;
  }
  return true;
}

const std::string& ShapedText::engineText() const {
  // Text measured from the font needs it only to be drawn in full or to
  // find its line breaks, which most texts never ask for.
  if (utf8Known_) return utf8_;
  utf8Known_ = true;
  utf8_.reserve(text_.size() + 8);
  for (const wchar_t wc : text_) {
    // ASCII, most of any caption, is one byte of its own.
    const char32_t c = shapeable(wc);
    if (c < 0x80) utf8_ += static_cast<char>(c);
    else kvn::utf8::AppendChar(utf8_, c);
  }
  return utf8_;
}

void ShapedText::ensureLayout() const {
  if (layout_) return;
  engineText();
  layout_ = text_engine::NewLayout();
  pango_layout_set_font_description(layout_, font_->Description());
  // Characters keep their own advances, as the platform's string measure
  // gives them: no kerning, no ligatures, no contextual forms of Latin.
  PangoAttrList* features = pango_attr_list_new();
  pango_attr_list_insert(features, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
  pango_layout_set_attributes(layout_, features);
  pango_attr_list_unref(features);
  pango_layout_set_text(layout_, utf8_.data(), int(utf8_.size()));
}

bool ShapedText::CanBreakBefore(std::size_t i) const {
  if (!breaksKnown_) {
    breaksKnown_ = true;
    const std::size_t n = text_.size();
    breaks_.assign(n, false);
    if (n > 1) {
      engineText();
      std::vector<PangoLogAttr> attrs(n + 1);
      pango_get_log_attrs(utf8_.data(), int(utf8_.size()), -1, pango_context_get_language(text_engine::Context()),
                          attrs.data(), int(attrs.size()));
      for (std::size_t k = 1; k < n; ++k) breaks_[k] = attrs[k].is_line_break;
    }
  }
  return i > 0 && i < breaks_.size() && breaks_[i];
}

ShapedText::~ShapedText() {
  if (layout_) g_object_unref(layout_);
}

double ShapedText::WidthOf(std::size_t first, std::size_t end, bool trimTrailingBlanks) const {
  end = std::min(end, Length());
  if (first >= end) return 0;
  if (trimTrailingBlanks)
    while (end > first && IsBlank(end - 1)) --end;
  return starts_[end] - starts_[first];
}

double ShapedText::WidthAlone(std::size_t first, std::size_t end, bool trimTrailingBlanks) const {
  end = std::min(end, Length());
  if (first >= end) return 0;
  if (trimTrailingBlanks)
    while (end > first && IsBlank(end - 1)) --end;
  // Added in the order the text's own start positions add them, from 0.
  double x = 0;
  for (std::size_t i = first; i < end; ++i) x += advances_[i];
  return x;
}

bool ShapedText::drawDirectly(cairo_t* cr, const FontPtr& font, std::wstring_view text, double advanceFactor,
                              double& pen) {
  const DirectFace* face = directFaceOf(font);
  if (!face) return false;
  thread_local std::vector<cairo_glyph_t> glyphs;
  glyphs.resize(text.size());
  // The glyphs where the engine puts a run: from the current point as the
  // cairo context keeps it, one advance after another, in glyph units.
  cairo_move_to(cr, 0, face->baseline);
  double baseX = 0, baseY = 0;
  cairo_get_current_point(cr, &baseX, &baseY);
  long position = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = shapeable(text[i]);
    hb_codepoint_t glyph = 0;
    const int advance = font->SimpleAdvance(c);
    if (!directCharacter(c) || advance < 0 || !hb_font_get_nominal_glyph(face->glyphs, c, &glyph)) {
      cairo_new_path(cr);
      return false;
    }
    glyphs[i] = {glyph, baseX + double(position) / PANGO_SCALE, baseY};
    position += advanceFactor != 1.0 ? std::lround(advance * advanceFactor) : advance;
  }
  cairo_save(cr);
  cairo_set_scaled_font(cr, face->scaled);
  cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  cairo_restore(cr);
  pen = double(position) / PANGO_SCALE;
  return true;
}

bool ShapedText::GetSimpleGlyphs(const FontPtr& font, std::wstring_view text, SimpleGlyphs& out) {
  if (!font) return false;
  const DirectFace* face = directFaceOf(font);
  if (!face) return false;
  out.font = face->font;
  out.baseline = face->baseline;
  out.glyphs.resize(text.size());
  out.advances.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = shapeable(text[i]);
    hb_codepoint_t glyph = 0;
    const int advance = font->SimpleAdvance(c);
    if (!directCharacter(c) || advance < 0 || !hb_font_get_nominal_glyph(face->glyphs, c, &glyph)) return false;
    out.glyphs[i] = glyph;
    out.advances[i] = advance;
  }
  return true;
}

bool ShapedText::DrawSimple(cairo_t* cr, const FontPtr& font, std::wstring_view text, double x, double y,
                            double scaleX, double scaleY, Color color) {
  if (!cr || !font || text.empty() || !(scaleX > 0) || !(scaleY > 0)) return true;
  // Simple text in the font itself goes straight to its glyphs, placed as
  // the engine would place them: no layout is made for it.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scaleY * font->HorizontalScale(), scaleY);
  cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0, color.GetA() / 255.0);
  double pen = 0;
  const bool drawn = drawDirectly(cr, font, text, scaleX / scaleY, pen);
  if (drawn) drawLines(cr, *font, directFaceOf(font)->baseline, pen);
  cairo_restore(cr);
  return drawn;
}

void ShapedText::Draw(cairo_t* cr, double x, double y, double scaleX, double scaleY, Color color) const {
  if (!cr || Length() == 0 || !(scaleX > 0) || !(scaleY > 0)) return;
  const double hscale = font_->HorizontalScale();
  const double advanceFactor = scaleX / scaleY;
  // (Text already laid out is drawn from its layout.)
  if (!layout_ && DrawSimple(cr, font_, text_, x, y, scaleX, scaleY, color)) return;
  ensureLayout();
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
  if (!line) return;
  // Glyphs are drawn in a space scaled by scaleY (and the font's stretch);
  // advances are widened by scaleX / scaleY so that each glyph lands at
  // x + scaleX · X(i).
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scaleY * hscale, scaleY);
  cairo_set_source_rgba(cr, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0, color.GetA() / 255.0);
  const double baseline = pango_layout_get_baseline(layout_) / double(PANGO_SCALE);
  double pen = 0;
  for (GSList* r = line->runs; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    PangoGlyphString* glyphs = run->glyphs;
    PangoGlyphString* stretched = nullptr;
    if (advanceFactor != 1.0) {
      stretched = pango_glyph_string_copy(glyphs);
      for (int g = 0; g < stretched->num_glyphs; ++g) {
        PangoGlyphGeometry& geo = stretched->glyphs[g].geometry;
        geo.width = PangoGlyphUnit(std::lround(geo.width * advanceFactor));
        geo.x_offset = PangoGlyphUnit(std::lround(geo.x_offset * advanceFactor));
      }
      glyphs = stretched;
    }
    cairo_move_to(cr, pen, baseline);
    pango_cairo_show_glyph_string(cr, run->item->analysis.font, glyphs);
    pen += pango_glyph_string_get_width(glyphs) / double(PANGO_SCALE);
    if (stretched) pango_glyph_string_free(stretched);
  }
  drawLines(cr, *font_, baseline, pen);
  cairo_restore(cr);
}

void ShapedText::drawLines(cairo_t* cr, const Font& font, double baseline, double pen) {
  // Underline and strike-out run under the whole line.
  const auto stroke = [&](double offset, double thickness) {
    cairo_rectangle(cr, 0, baseline + offset, pen, thickness);
    cairo_fill(cr);
  };
  if (font.Underline()) stroke(font.UnderlinePosition(), font.UnderlineThickness());
  if (font.StrikeOut()) stroke(font.StrikeOutPosition(), font.StrikeOutThickness());
}

}  // namespace kvn::gdi
