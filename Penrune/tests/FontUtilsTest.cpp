// Font sizes between points and pixels, fonts and pens made from their
// records, and the strings of the current resource module.
#include "Penrune/FontUtils.h"

#include <gtest/gtest.h>

#include "platform/win/LogFont.h"

namespace {

LOGFONTA Record(LONG height, LONG width) {
  LOGFONTA f{};
  SetLogFontFaceName(f, "Arial");
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfWeight = 400;
  return f;
}

}  // namespace

// At 96 pixels an inch: pixels negative, points positive, each conversion
// truncated toward zero, so 10 points come back as 9.
TEST(FontUtils, PointsAndPixelsTruncateAndKeepTheirSigns) {
  struct Case {
    LONG points, width, pixels, pixelWidth, back, backWidth;
  } cases[] = {{10, 0, -13, 0, 9, 0}, {12, 6, -16, -8, 12, 6}, {9, 5, -12, -6, 9, 4}, {0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    LOGFONTA f = Record(c.points, c.width);
    PointsToPixels(f);
    EXPECT_EQ(f.lfHeight, c.pixels) << c.points;
    EXPECT_EQ(f.lfWidth, c.pixelWidth) << c.width;
    PixelsToPoints(f);
    EXPECT_EQ(f.lfHeight, c.back) << c.points;
    EXPECT_EQ(f.lfWidth, c.backWidth) << c.width;
  }
  // A pixel size given positive reads as its size all the same.
  LOGFONTA positive = Record(16, 0);
  PixelsToPoints(positive);
  EXPECT_EQ(positive.lfHeight, 12);
  LOGFONTA huge = Record(-2147483647, 0);
  PixelsToPoints(huge);
  EXPECT_GT(huge.lfHeight, 0) << "no overflow from a damaged record";
}

// A font made from a record in points has the record's size in pixels; the
// record itself is left in points. A record that gives no font attaches
// none.
TEST(FontUtils, FontsAreMadeFromRecordsInPoints) {
  const LOGFONTA points = Record(12, 0);
  kvn::gdi::FontPtr font;
  ASSERT_EQ(CreateFontIndirectA(points, font), 1);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetLogFont().lfHeight, -16);
  EXPECT_EQ(points.lfHeight, 12);
  kvn::gdi::FontPtr none = font;
  EXPECT_EQ(CreateFontIndirectA(Record(100000, 0), none), 0);
  EXPECT_FALSE(none);
}

TEST(FontUtils, PensTakeStyleWidthAndColourOrStayAsTheyWere) {
  kvn::gdi::LogPen pen;
  EXPECT_TRUE(CreatePen(pen, nullptr, int(kvn::gdi::PenStyle::Dash), 3, RGB(1, 2, 3)));
  EXPECT_EQ(pen.style, kvn::gdi::PenStyle::Dash);
  EXPECT_EQ(pen.width, 3);
  EXPECT_EQ(pen.color, RGB(1, 2, 3));
  EXPECT_FALSE(CreatePen(pen, nullptr, 42, 1, RGB(9, 9, 9)));
  EXPECT_EQ(pen.style, kvn::gdi::PenStyle::Dash);
  EXPECT_EQ(pen.color, RGB(1, 2, 3));
  EXPECT_TRUE(CreatePen(pen, nullptr, 0, -4, 0));
  EXPECT_EQ(pen.width, 0);
}

TEST(FontUtils, StringsComeFromTheCurrentModule) {
  kvn::ResourceModule module;
  const std::string text = "You must enter a valid duration specified in seconds.";
  module.Add(kStringResourceType, kvn::ResourceIdName(13851), std::vector<unsigned char>(text.begin(), text.end()));
  const std::string cut = std::string("first") + '\0' + "rest";
  module.Add(kStringResourceType, kvn::ResourceIdName(7), std::vector<unsigned char>(cut.begin(), cut.end()));
  EXPECT_EQ(LoadResString(13851), "") << "no module is current";
  const kvn::ResourceModule* before = SetStringResourceModule(&module);
  EXPECT_EQ(LoadResString(13851), text);
  EXPECT_EQ(LoadResString(7), "first");
  EXPECT_EQ(LoadResString(13852), "");
  EXPECT_EQ(SetStringResourceModule(before), &module);
  EXPECT_EQ(LoadResString(13851), "");
}
