/*
 * Builds one Pango context over its own cairo font map the first time a thread asks, then answers
 * each later call on that thread from the same pair.
 */
#include "platform/gdiplus/TextEngine.h"

#include <cairo.h>
#include <pango/pangocairo.h>

namespace kvn::gdi::text_engine {

namespace {

struct Engine {
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;

  Engine() {
    map = pango_cairo_font_map_new();
    context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // With rounding left on, glyphs would snap to whole pixels and drift from the sum of their
    // fractional advances.
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("en-us"));
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
  }
  ~Engine() {
    g_object_unref(context);
    g_object_unref(map);
  }
};

Engine& engine() {
  // Lives until the thread ends, so the map and context handed out are borrowed and callers must
  // not unref them.
  thread_local Engine e;
  return e;
}

}  // namespace

PangoFontMap* FontMap() { return engine().map; }
PangoContext* Context() { return engine().context; }

PangoLayout* NewLayout() {
  PangoLayout* layout = pango_layout_new(Context());
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_width(layout, -1);
  return layout;
}

}  // namespace kvn::gdi::text_engine
