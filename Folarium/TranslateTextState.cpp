// Text: the line is laid out as the canvas lays it out (the same font, the
// same shaping, the same box, the same fallback faces that fontconfig
// finds for characters the font lacks), and every run of glyphs is written
// in an embedded subset of the face the layout chose for it, each glyph
// placed where the layout put it. A ToUnicode map gives every glyph back
// its characters, so any script survives text extraction. A character
// that no installed face holds is drawn as the canvas draws it, a box with
// its code in it, and written as invisible text so that it is not lost.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Folarium/TranslatorStates.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PathCommands.h"
#include "Penrune/TextCommand.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/ShapedText.h"
#include "platform/gdiplus/TextEngine.h"
#include "platform/win/Utf8.h"

namespace Folarium {

using namespace Penrune;

namespace {

// As the shaper receives it: control characters become blanks.
char32_t shapeable(wchar_t wc) {
  const auto c = char32_t(wc);
  if (c == U'\t') return c;
  if (c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029) return U' ';
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
  return c;
}

std::u32string decode(const char* utf8, int length) {
  std::u32string out;
  const gchar* p = utf8;
  const gchar* end = utf8 + length;
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == gunichar(-1) || c == gunichar(-2)) break;
    out.push_back(char32_t(c));
    p = g_utf8_next_char(p);
  }
  return out;
}

struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};

// A glyph that advances without being drawn from a face.
bool advancesOnly(PangoGlyph g) { return g == PANGO_GLYPH_EMPTY || (g & PANGO_GLYPH_UNKNOWN_FLAG) != 0; }

// A character no face holds, where the line shows it.
struct MissingGlyph {
  PangoGlyphInfo info;
  double pen = 0;  // pixels from the line's start, before the stretch
  std::u32string text;
};

// The box the canvas draws for a glyph no face holds, as a path in pixels
// from the glyph's baseline origin: the same outline and code digits.
struct MissingGlyphBox {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  ~MissingGlyphBox() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  cairo_path_t* path(PangoFont* font, const PangoGlyphInfo& info) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    PangoGlyphInfo one = info;
    one.geometry.x_offset = one.geometry.y_offset = 0;
    PangoGlyphString glyphs{};
    glyphs.num_glyphs = 1;
    glyphs.glyphs = &one;
    int cluster = 0;
    glyphs.log_clusters = &cluster;
    pango_cairo_glyph_string_path(cr, font, &glyphs);
    return cairo_copy_path(cr);
  }
};

// The face file of an engine's font, as the document embeds it; null when
// the font has no file fontconfig knows.
std::shared_ptr<const EmbeddedFace> embeddedFaceOf(PdfTranslator& translator, PangoFont* font) {
  if (!font || !PANGO_IS_FC_FONT(font)) return nullptr;
  FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
  FcChar8* file = nullptr;
  int index = 0;
  if (!pattern || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  return translator.face(reinterpret_cast<const char*>(file), index);
}

}  // namespace

void TranslateTextState::handle(VectorCommand* c) {
  auto* text = dynamic_cast<Text*>(c);
  if (!text) throw std::runtime_error("Can't process non-Text commands");
  if (!text->text() || text->text()->empty()) return;  // nothing to show
  TranslationState& s = state();

  LOGFONTA lf = s.font;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  kvn::gdi::FontPtr font = kvn::gdi::Font::Create(lf);
  if (!font) {
    // A face that gives no font: the default face at the same size.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), '\0');
    font = kvn::gdi::Font::Create(lf);
    if (!font) return;
  }

  // The box the canvas draws the first line in (pixels).
  auto measured = std::static_pointer_cast<Text>(text->copy());
  measured->initLineDesc(lf);
  const TEXTOUT::CLineDesc* line = measured->lineDesc();
  const CTRect<double>& r = measured->GetRect();
  if (!line || line->Count() <= 0 || !(r.right > 0)) return;
  const std::wstring& wide = *text->text();
  const std::size_t first = std::size_t(std::max(0, line->First()));
  const std::size_t count = std::min(std::size_t(line->Count()), wide.size() - std::min(first, wide.size()));

  // The reference point: the last MoveTo, or the page's corner when the
  // page has none yet.
  const CTPoint<double> at = s.lastMove ? s.lastMove->getValue() : CTPoint<double>(0, 0);
  double atX = 0, atY = 0;
  ConvertPix::InchToPix(AXIS_X, at.x, atX);
  ConvertPix::InchToPix(AXIS_Y, at.y, atY);
  const double w = r.right - r.left, h = r.bottom - r.top;
  const double left = atX - w * text->getAnchor().x;
  const double top = atY - h * text->getAnchor().y + (h - line->Height()) / 2;

  const double hscale = font->HorizontalScale();
  const double em = font->EmPixels();
  const float size = float(ConvertPix::PixToPoint(em, AXIS_Y));
  double baseline = top;
  double pen = 0;  // pixels from the line's start, before the stretch
  // Simple text in the font itself is drawn on the canvas from the font's
  // glyphs and advances, without a layout: so it is written here.
  kvn::gdi::ShapedText::SimpleGlyphs simple;
  std::shared_ptr<const EmbeddedFace> simpleFace;
  if (em > 0 && kvn::gdi::ShapedText::GetSimpleGlyphs(font, std::wstring_view(wide).substr(first, count), simple))
    simpleFace = embeddedFaceOf(translator_, simple.font);
  if (simpleFace) {
    baseline = top + simple.baseline;
    const std::int32_t fontId = doc().addEmbeddedFont(simpleFace);
    std::vector<ShownGlyph> shown(simple.glyphs.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      shown[i].glyph = simple.glyphs[i];
      shown[i].advance = float(simple.advances[i] / double(PANGO_SCALE) / em * 1000.0);
      pen += simple.advances[i] / double(PANGO_SCALE);
      if (shown[i].glyph != 0) doc().mapGlyph(fontId, shown[i].glyph, std::u32string(1, shapeable(wide[first + i])));
    }
    doc().showGlyphs(fontId, size, translator_.pdfX(ConvertPix::PixToInch(left, AXIS_X)),
                     translator_.pdfY(ConvertPix::PixToInch(baseline, AXIS_Y)), float(hscale * 100.0), shown);
  } else {
    showShaped(*font, wide.substr(first, count), left, top, baseline, pen);
  }
  decorate(*font, left, baseline, pen);
}

void TranslateTextState::showShaped(const kvn::gdi::Font& font, const std::wstring& wide, double left, double top,
                                    double& baseline, double& pen) {
  const std::size_t first = 0, count = wide.size();
  std::string utf8;
  for (std::size_t i = first; i < first + count; ++i) kvn::utf8::AppendChar(utf8, shapeable(wide[i]));
  std::unique_ptr<PangoLayout, LayoutDeleter> layout(kvn::gdi::text_engine::NewLayout());
  pango_layout_set_font_description(layout.get(), font.Description());
  PangoAttrList* features = pango_attr_list_new();
  pango_attr_list_insert(features, pango_attr_font_features_new("kern 0, liga 0, clig 0, calt 0"));
  pango_layout_set_attributes(layout.get(), features);
  pango_attr_list_unref(features);
  pango_layout_set_text(layout.get(), utf8.data(), int(utf8.size()));
  PangoLayoutLine* pl = pango_layout_get_line_readonly(layout.get(), 0);
  if (!pl) return;

  const double hscale = font.HorizontalScale();
  const double em = font.EmPixels();
  baseline = top + pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
  const float size = float(ConvertPix::PixToPoint(em, AXIS_Y));
  const float yPdf = translator_.pdfY(ConvertPix::PixToInch(baseline, AXIS_Y));
  MissingGlyphBox boxes;
  for (GSList* node = pl->runs; node; node = node->next) {
    auto* run = static_cast<PangoGlyphItem*>(node->data);
    PangoGlyphString* glyphs = run->glyphs;
    const PangoItem* item = run->item;
    const double runStart = pen;
    for (int g = 0; g < glyphs->num_glyphs; ++g) pen += glyphs->glyphs[g].geometry.width / double(PANGO_SCALE);

    const std::shared_ptr<const EmbeddedFace> face = embeddedFaceOf(translator_, item->analysis.font);
    if (!face || em <= 0) continue;  // a face that cannot be embedded is left out
    const std::int32_t fontId = doc().addEmbeddedFont(face);

    // Cluster texts for text extraction: the first glyph of a cluster
    // stands for the cluster's characters.
    const char* itemText = utf8.data() + item->offset;
    std::vector<int> starts(glyphs->log_clusters, glyphs->log_clusters + glyphs->num_glyphs);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    std::vector<ShownGlyph> shown;
    std::vector<MissingGlyph> missing;
    shown.reserve(std::size_t(glyphs->num_glyphs));
    double glyphPen = runStart;
    for (int g = 0; g < glyphs->num_glyphs; ++g) {
      const PangoGlyphInfo& info = glyphs->glyphs[g];
      const double advance = info.geometry.width / double(PANGO_SCALE) / em * 1000.0;
      const double at = glyphPen;
      glyphPen += info.geometry.width / double(PANGO_SCALE);
      const int cluster = glyphs->log_clusters[g];
      const bool startsCluster = g == 0 || glyphs->log_clusters[g - 1] != cluster || item->analysis.level % 2;
      std::u32string characters;
      if (startsCluster) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), cluster);
        const int end = next == starts.end() ? item->length : *next;
        if (end > cluster) characters = decode(itemText + cluster, end - cluster);
      }
      if (advancesOnly(info.glyph)) {
        // An empty glyph only advances, and so does one no face holds in
        // the text itself; leading ones move the run's start.
        if (!shown.empty()) shown.back().advance += float(advance);
        if (info.glyph != PANGO_GLYPH_EMPTY) missing.push_back({info, at, std::move(characters)});
        continue;
      }
      ShownGlyph sg;
      sg.glyph = info.glyph;
      sg.adjustBefore = float(info.geometry.x_offset / double(PANGO_SCALE) / em * 1000.0);
      sg.advance = float(advance);
      shown.push_back(sg);
      if (sg.glyph != 0 && !characters.empty()) doc().mapGlyph(fontId, sg.glyph, characters);
    }
    // Leading glyphs that only advance shift the run's first drawn glyph.
    double startPx = runStart;
    for (int g = 0; g < glyphs->num_glyphs && advancesOnly(glyphs->glyphs[g].glyph); ++g)
      startPx += glyphs->glyphs[g].geometry.width / double(PANGO_SCALE);
    const double xPx = left + startPx * hscale;
    if (!shown.empty())
      doc().showGlyphs(fontId, size, translator_.pdfX(ConvertPix::PixToInch(xPx, AXIS_X)), yPdf,
                       float(hscale * 100.0), shown);

    for (const MissingGlyph& m : missing) {
      const double mx = left + m.pen * hscale;
      if (!m.text.empty()) {
        std::int32_t carrier = fontId;
        if (!doc().carriesMissingCharacters(carrier))
          if (auto fallback = translator_.plainTextFace()) carrier = doc().addEmbeddedFont(fallback);
        doc().showMissingCharacters(carrier, size, translator_.pdfX(ConvertPix::PixToInch(mx, AXIS_X)), yPdf, m.text);
      }
      cairo_path_t* box = boxes.path(item->analysis.font, m.info);
      if (!box) continue;
      bool any = false;
      for (int i = 0; i < box->num_data; i += box->data[i].header.length) {
        const cairo_path_data_t* d = &box->data[i];
        const auto px = [&](int k) { return translator_.pdfX(ConvertPix::PixToInch(mx + d[k].point.x * hscale, AXIS_X)); };
        const auto py = [&](int k) { return translator_.pdfY(ConvertPix::PixToInch(baseline + d[k].point.y, AXIS_Y)); };
        switch (d->header.type) {
          case CAIRO_PATH_MOVE_TO: doc().moveTo(px(1), py(1)); any = true; break;
          case CAIRO_PATH_LINE_TO: doc().lineTo(px(1), py(1)); break;
          case CAIRO_PATH_CURVE_TO: doc().curveTo(px(1), py(1), px(2), py(2), px(3), py(3)); break;
          case CAIRO_PATH_CLOSE_PATH: doc().closePath(); break;
        }
      }
      cairo_path_destroy(box);
      if (any) doc().fill();  // the outlines of the box and of the digits fill by the non-zero rule
    }
  }

}

void TranslateTextState::decorate(const kvn::gdi::Font& font, double left, double baseline, double pen) {
  // Underline and strike-out run under the whole line.
  const double lineWidth = pen * font.HorizontalScale();
  const auto bar = [&](double offset, double thickness) {
    if (!(thickness > 0) || !(lineWidth > 0)) return;
    const double y0 = baseline + offset;
    const float x = translator_.pdfX(ConvertPix::PixToInch(left, AXIS_X));
    const float yBottom = translator_.pdfY(ConvertPix::PixToInch(y0 + thickness, AXIS_Y));
    doc().fillRect(x, yBottom, float(ConvertPix::PixToPoint(lineWidth, AXIS_X)),
                   float(ConvertPix::PixToPoint(thickness, AXIS_Y)));
  };
  if (font.Underline()) bar(font.UnderlinePosition(), font.UnderlineThickness());
  if (font.StrikeOut()) bar(font.StrikeOutPosition(), font.StrikeOutThickness());
}

}  // namespace Folarium
