// Every script of the example events (Greek, Cyrillic, Chinese, Japanese,
// Korean, Devanagari, Tibetan, accented Latin) is drawn with real glyphs in
// the chart's caption face: the text layer finds no unknown glyph.
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <fstream>
#include <string>

namespace {

TEST(ExampleGlyphs, EveryExampleTextHasAGlyphForEveryCharacter) {
  std::ifstream in(std::string(KVN_SOURCE_DIR) + "/examples/historical_events.csv");
  ASSERT_TRUE(in) << "examples/historical_events.csv";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(text.size(), 1000u);
  // The non-ASCII scripts must be there, or the check proves nothing.
  for (const char* sample : {"\xCE\xB1", "\xD0\xB0", "\xE0\xA4", "\xE0\xBD", "\xE4\xB8", "\xEC\x84\x9C"})
    EXPECT_NE(text.find(sample), std::string::npos) << "a script is missing from the examples";

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Arial 8");
  pango_layout_set_font_description(layout, font);
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string row = text.substr(start, end - start);
    ++line;
    pango_layout_set_text(layout, row.c_str(), static_cast<int>(row.size()));
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << "line " << line << ": " << row;
    start = end + 1;
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
