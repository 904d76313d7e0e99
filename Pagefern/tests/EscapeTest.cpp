// Outside text on a page: chart texts, titles, face names and tile paths
// come out as well-formed XML that means what the text said.
#include <gtest/gtest.h>

#include "Pagefern/HtmlEscape.h"

using namespace Pagefern;

// Spaces become no-break references, the same as a no-break space in the input. BEL is dropped
// because XML 1.0 has no way to write it. The "no" "break" literal is split since \xA0 would
// otherwise take the b as a further hex digit.
TEST(HtmlEscape, ChartTexts) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"A & B 50%", "A&#160;&amp;&#160;B&#160;50&#37;"},
      {"<b>\"q\" 'a'</b>", "&lt;b&gt;&quot;q&quot;&#160;&apos;a&apos;&lt;/b&gt;"},
      {"Zürich – 東京", "Zürich&#160;–&#160;東京"},
      {"no\xC2\xA0" "break", "no&#160;break"},
      {"bell\x07" "tab\t", "belltab&#9;"},
      {"Caf\xE9", "Café"},  // not UTF-8: read as Windows-1252
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeChartText(c.in), c.out) << c.in;
  EXPECT_EQ(EscapeXml("a < b & \"c\" d"), "a &lt; b &amp; &quot;c&quot; d");
}

// The space after each escape ends it: without it, \22 followed by b would read as \22b.
TEST(HtmlEscape, CssStringsCannotEndTheirStringStyleOrComment) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"Liberation Sans", "\"Liberation Sans\""},
      {"a\"b", "\"a\\22 b\""},
      {"x</style>", "\"x\\3c \\2f style\\3e \""},
      {"--> <!--", "\"\\2d \\2d \\3e  \\3c \\21 \\2d \\2d \""},
      {"back\\slash", "\"back\\5c slash\""},
      {"Schrift ÄÖÜ", "\"Schrift ÄÖÜ\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CssString(c.in), c.out) << c.in;
}

TEST(HtmlEscape, TilePathsArePercentEncoded) {
  EXPECT_EQ(PercentEncodePath("my chart_files/my chart1.jpg"), "my%20chart_files/my%20chart1.jpg");
  EXPECT_EQ(PercentEncodePath("a\"b&c%d#e?f.jpg"), "a%22b%26c%25d%23e%3Ff.jpg");
  EXPECT_EQ(PercentEncodePath("é.jpg"), "%C3%A9.jpg");
  // 1.25 is exact in binary, so the tie goes to the even digit, 1.2.
  EXPECT_EQ(FormatFixed(1.25, 1), "1.2");
  EXPECT_EQ(FormatFixed(72, 6), "72.000000");
}
