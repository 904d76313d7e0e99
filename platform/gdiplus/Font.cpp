#include "platform/gdiplus/Font.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/gdiplus/TextEngine.h"

namespace kvn::gdi {

namespace {

constexpr double kDefaultEm = 16;

std::string faceOf(const LOGFONTA& lf) {
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  if (!face.empty() && face[0] == '@') face.erase(0, 1);  // the vertical-writing form of a face
  return face.empty() ? "sans-serif" : face;
}

// Everything of the description that the font depends on, as a cache key.
std::string keyOf(const LOGFONTA& lf) {
  std::string key;
  const LONG values[] = {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight};
  key.append(reinterpret_cast<const char*>(values), sizeof values);
  const BYTE bytes[] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                        lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
  key.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  return key;
}


struct Loaded {
  PangoFont* font = nullptr;
  double ascent = 0, descent = 0, height = 0;
  double underlinePos = 0, underlineThickness = 0, strikePos = 0, strikeThickness = 0;
  double approxWidth = 0;
  ~Loaded() {
    if (font) g_object_unref(font);
  }
};

bool load(PangoFontDescription* desc, double em, Loaded& out) {
  pango_font_description_set_absolute_size(desc, em * PANGO_SCALE);
  if (out.font) g_object_unref(out.font);
  out.font = pango_font_map_load_font(text_engine::FontMap(), text_engine::Context(), desc);
  if (!out.font) return false;
  PangoFontMetrics* m = pango_font_get_metrics(out.font, pango_context_get_language(text_engine::Context()));
  if (!m) return false;
  const double s = PANGO_SCALE;
  out.ascent = pango_font_metrics_get_ascent(m) / s;
  out.descent = pango_font_metrics_get_descent(m) / s;
  out.height = std::max(pango_font_metrics_get_height(m) / s, out.ascent + out.descent);
  out.underlinePos = -pango_font_metrics_get_underline_position(m) / s;
  out.underlineThickness = pango_font_metrics_get_underline_thickness(m) / s;
  out.strikePos = -pango_font_metrics_get_strikethrough_position(m) / s;
  out.strikeThickness = pango_font_metrics_get_strikethrough_thickness(m) / s;
  out.approxWidth = pango_font_metrics_get_approximate_char_width(m) / s;
  pango_font_metrics_unref(m);
  return out.ascent + out.descent > 0;
}

// The average character width as Windows fonts define it: the lower-case
// letters and the blank weighted by their frequency in English text. A
// requested width (lfWidth) refers to it. 0 when the font lacks a letter.
double weightedAverageWidth(PangoFont* font, double em) {
  static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                   56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
  hb_font_t* hb = pango_font_get_hb_font(font);
  if (!hb) return 0;
  int xScale = 0, yScale = 0;
  hb_font_get_scale(hb, &xScale, &yScale);
  if (xScale <= 0) return 0;
  double sum = 0;
  for (int i = 0; i < 27; ++i) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(hb, i < 26 ? hb_codepoint_t('a' + i) : hb_codepoint_t(' '), &glyph)) return 0;
    sum += kWeights[i] * double(hb_font_get_glyph_h_advance(hb, glyph));
  }
  return sum / 1000 / xScale * em;
}

// Characters the engine draws with the font's own advance, whatever their
// neighbours: no controls, combining marks, soft hyphens, zero-width or
// direction marks, or line and paragraph separators.
bool simpleCharacter(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD) return false;
  if (c >= 0x300 && c < 0x370) return false;  // combining diacritics
  if (c >= 0x483 && c < 0x48A) return false;  // Cyrillic combining marks
  if (c >= 0x200B && c < 0x2010) return false;
  if (c >= 0x2028 && c < 0x2030) return false;
  if (c >= 0x2060 && c < 0x2070) return false;
  return true;
}

}  // namespace

Font::~Font() {
  if (desc_) pango_font_description_free(desc_);
}

std::shared_ptr<const Font> Font::Create(const LOGFONTA& lf) {
  // Fonts are made far more often than they differ: keep the recent ones.
  thread_local std::unordered_map<std::string, std::shared_ptr<const Font>> cache;
  // Most often the font asked for last again (the cells of a table): the
  // last answer, which the cache still holds under its key, is compared
  // with the description without making the key.
  thread_local LOGFONTA lastAsked{};
  thread_local std::shared_ptr<const Font> lastAnswer;
  if (lastAnswer && lf == lastAsked) return lastAnswer;  // the same fields as the key
  std::string key = keyOf(lf);
  if (auto it = cache.find(key); it != cache.end()) {
    lastAsked = lf;
    lastAnswer = it->second;
    return it->second;
  }
  auto font = make(lf);
  if (!font) return nullptr;
  if (cache.size() >= 512) cache.clear();
  cache.emplace(std::move(key), font);
  lastAsked = lf;
  lastAnswer = font;
  return font;
}

std::shared_ptr<const Font> Font::make(const LOGFONTA& lf) {
  double em = lf.lfHeight < 0 ? -double(lf.lfHeight) : lf.lfHeight > 0 ? double(lf.lfHeight) : kDefaultEm;
  if (em > kMaxEmPixels) return nullptr;
  std::shared_ptr<Font> f(new Font());
  f->logfont_ = lf;
  f->logfont_.lfFaceName[LF_FACESIZE - 1] = 0;
  f->desc_ = pango_font_description_new();
  pango_font_description_set_family(f->desc_, faceOf(lf).c_str());
  const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 1000);
  pango_font_description_set_weight(f->desc_, PangoWeight(weight));
  pango_font_description_set_style(f->desc_, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

  Loaded l;
  if (!load(f->desc_, em, l)) return nullptr;
  if (lf.lfHeight > 0) {  // a cell height: find the character height that gives it
    em *= double(lf.lfHeight) / (l.ascent + l.descent);
    if (!(em > 0) || em > kMaxEmPixels || !load(f->desc_, em, l)) return nullptr;
  }
  f->em_ = em;
  f->ascent_ = l.ascent, f->descent_ = l.descent, f->lineHeight_ = l.height;
  f->underlinePos_ = l.underlinePos, f->underlineThickness_ = std::max(l.underlineThickness, em / 24);
  f->strikePos_ = l.strikePos, f->strikeThickness_ = std::max(l.strikeThickness, em / 24);

  bool mono = false;
  if (PANGO_IS_FC_FONT(l.font)) {
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(l.font));
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family)
      f->family_ = reinterpret_cast<const char*>(family);
    FcBool scalable = FcTrue;
    if (FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable) == FcResultMatch) f->scalable_ = scalable;
    int spacing = FC_PROPORTIONAL;
    if (FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing) == FcResultMatch) mono = spacing >= FC_MONO;
  }

  // Advances of simple characters, for measuring without shaping: only
  // when the engine's glyph units are 1/1024 pixel, as it positions glyphs
  // in them.
  if (hb_font_t* hb = pango_font_get_hb_font(l.font)) {
    int xScale = 0, yScale = 0;
    hb_font_get_scale(hb, &xScale, &yScale);
    if (xScale == pango_font_description_get_size(f->desc_)) {
      const auto fill = [hb](std::vector<int>& table, char32_t first, char32_t end) {
        table.assign(end - first, -1);
        for (char32_t c = first; c < end; ++c) {
          if (!simpleCharacter(c)) continue;
          hb_codepoint_t glyph = 0;
          if (hb_font_get_nominal_glyph(hb, c, &glyph)) table[c - first] = hb_font_get_glyph_h_advance(hb, glyph);
        }
      };
      fill(f->simpleAdvances_, 0x20, kSimpleEnd);
      fill(f->punctuationAdvances_, 0x2000, 0x20C0);
    }
  }

  double average = weightedAverageWidth(l.font, em);
  if (average <= 0) average = l.approxWidth;
  if (lf.lfWidth != 0 && average > 0) f->hscale_ = std::clamp(std::abs(double(lf.lfWidth)) / average, 1.0 / 64, 64.0);
  double maxAdvance = average * 2;
  if (cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(l.font))) {
    cairo_font_extents_t e;
    cairo_scaled_font_extents(sf, &e);
    if (e.max_x_advance > 0) maxAdvance = e.max_x_advance;
  }

  TEXTMETRICA& tm = f->metrics_;
  tm.tmHeight = LONG(std::lround(l.ascent + l.descent));
  tm.tmAscent = LONG(std::lround(l.ascent));
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - LONG(std::lround(em)));
  tm.tmExternalLeading = std::max<LONG>(0, LONG(std::lround(l.height - l.ascent - l.descent)));
  tm.tmAveCharWidth = LONG(std::lround(average * f->hscale_));
  tm.tmMaxCharWidth = LONG(std::lround(maxAdvance * f->hscale_));
  tm.tmWeight = weight;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmPitchAndFamily = BYTE((lf.lfPitchAndFamily & 0xF0) | (f->scalable_ ? TMPF_VECTOR | TMPF_TRUETYPE : 0) |
                             (mono ? 0 : TMPF_FIXED_PITCH));
  tm.tmCharSet = lf.lfCharSet;
  return f;
}

}  // namespace kvn::gdi
