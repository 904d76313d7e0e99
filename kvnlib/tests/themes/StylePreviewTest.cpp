// The previews of the style types: each drawn as its sample object into a
// queue and compared as a picture; the previews' own rules (the sample
// texts, the bar's caption shown twice, the milestone without a font, the
// background over the whole cell, the connector across it) checked on the
// queues; and a style drawing itself onto a device context.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Penrune/ConvertPix.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/foundation/BIGDATE.h"
#include "kvnlib/tests/objects/TableTestSupport.h"
#include "kvnlib/tests/themes/SampleStyles.h"
#include "kvnlib/themes/CStylePool.h"
#include "kvnlib/themes/StylePreviews.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/DeviceContext.h"
#include "testsupport/GoldenImage.h"
#include "testsupport/LibraryFixture.h"

namespace {

using kvn::test::tables::Picture;
using kvn::test::tables::QueueText;
using kvn::themes::BuildStylePreview;
using themes_test::SampleStyle;
using StylePtr = std::unique_ptr<CGBaseObjectStyle>;

std::string PreviewData(const std::string& name) { return std::string(KVN_TEST_DATA_DIR) + "/" + name; }

// A picker cell of 2 by 0.75 inches.
const CRect kCell(0, 0, 192, 72);
const CTRect<double> kCellInches(0, 0, 2, 0.75);

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class StylePreviews : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    const BIGDATE today(2026, 3, 14);
    BIGDATE::SetFixedToday(&today);
  }
  void TearDown() override {
    BIGDATE::SetFixedToday(nullptr);
    LibraryFixture::TearDown();
  }
};

TEST_F(StylePreviews, EveryTypeDrawsItsSampleObject) {
  const char* names[] = {"flag",       "bar",       "text_box",   "picture", "timescale",
                         "legend",     "title",     "footer",     "background", "connector",
                         "task",       "today_line", "table",     "milestone", "task_milestone"};
  for (unsigned type = 0; type < CGBaseObjectStyle::kTypeCount; ++type) {
    SCOPED_TRACE(names[type]);
    const StylePtr style = SampleStyle(type, 0xDC8C3C);
    if (auto* background = CGBackgroundStyle::FromStyle(style.get())) {
      CFillStyle fill = *background->Get().Background().GetFill();
      fill.SetGradientDirection(4);
      background->Get().Background().SetFill(&fill);
    }
    const StylePtr before(style->Copy());
    const auto queue = BuildStylePreview(*style, kCell);
    ASSERT_TRUE(queue);
    EXPECT_TRUE(*style == *before) << "a preview leaves its style alone";
    const auto picture = Picture(*queue, kCellInches);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(kvn::test::MatchesGoldenImage(*picture, PreviewData(std::string("previews/") + names[type] + ".png"),
                                              {8, 0.004}));
  }
}

TEST_F(StylePreviews, TheirRules) {
  // Texts name their font in a 10-point copy of it.
  const auto box = BuildStylePreview(*SampleStyle(2, 0xDC8C3C), kCell);
  ASSERT_TRUE(box);
  EXPECT_EQ(CountOf(QueueText(*box), "Liberation Sans (12pt)"), 1);

  // The bar's caption shows inside the bar and once more below it.
  const auto bar = BuildStylePreview(*SampleStyle(1, 0xDC8C3C), kCell);
  ASSERT_TRUE(bar);
  EXPECT_EQ(CountOf(QueueText(*bar), "Liberation Sans (12pt)"), 2);

  // A milestone style without a caption font shows its shape only.
  StylePtr milestone = SampleStyle(13, 0xDC8C3C);
  CGMilestoneStyle::FromStyle(milestone.get())->Get().Text().SetFont(nullptr);
  const auto shape = BuildStylePreview(*milestone, kCell);
  ASSERT_TRUE(shape);
  EXPECT_EQ(CountOf(QueueText(*shape), "\"A\""), 0);
  EXPECT_EQ(CountOf(QueueText(*shape), "pt)"), 0);

  // The background covers the whole cell: no inset, no shadow room.
  const auto background = BuildStylePreview(*SampleStyle(8, 0xDC8C3C), kCell);
  ASSERT_TRUE(background);
  const CTRect<double> b = background->bounds();
  EXPECT_NEAR(b.left, 0, 1e-9);
  EXPECT_NEAR(b.top, 0, 1e-9);
  EXPECT_NEAR(b.right, 2, 1e-9);
  EXPECT_NEAR(b.bottom, 0.75, 1e-9);

  // The connector runs from an eighth of an inch inside the top-left
  // corner towards the same inside the bottom-right corner.
  const auto connector = BuildStylePreview(*SampleStyle(9, 0xDC8C3C), kCell);
  ASSERT_TRUE(connector);
  const CTRect<double> c = connector->bounds();
  EXPECT_NEAR(c.left, 0.125, 0.05);
  EXPECT_NEAR(c.top, 0.125, 0.05);
  EXPECT_LE(c.right, 2 - 0.125 + 0.05);
  EXPECT_LE(c.bottom, 0.75 - 0.125 + 0.05);
  EXPECT_GT(c.Width(), 1.5);

  // A table whose fonts have no height still shows both halves.
  StylePtr table = SampleStyle(12, 0xDC8C3C);
  LOGFONTA flat = themes_test::Font("Liberation Sans", 0);
  CGTableStyle::FromStyle(table.get())->Get().RowText().SetFont(&flat);
  CGTableStyle::FromStyle(table.get())->Get().HeaderText().SetFont(&flat);
  const auto halves = BuildStylePreview(*table, kCell);
  ASSERT_TRUE(halves);
  EXPECT_EQ(CountOf(QueueText(*halves), "Liberation Sans (0pt)"), 2);
}

TEST_F(StylePreviews, AStyleDrawsItsPreviewOntoAContext) {
  // The style's own Draw gives the picture the queue gives.
  const StylePtr style = SampleStyle(2, 0xDC8C3C);
  kvn::gdi::Bitmap bitmap(192, 72, kvn::gdi::PixelFormat::RGB32);
  kvn::gdi::DeviceContext dc(&bitmap);
  dc.FillSolidRect(kCell, RGB(255, 255, 255));
  style->Draw(&dc, kCell, kCell);
  const auto queue = BuildStylePreview(*style, kCell);
  ASSERT_TRUE(queue);
  const auto picture = Picture(*queue, kCellInches);
  ASSERT_TRUE(picture);
  EXPECT_TRUE(kvn::test::ImagesMatch(bitmap, *picture, {8, 0.004}));
  // A null context draws nothing and does not fail.
  style->Draw(nullptr, kCell, kCell);
}

}  // namespace

namespace {

TEST_F(StylePreviews, APoolDrawsItsStylesAsAStripOfCells) {
  CStylePool pool(2);
  const unsigned long colors[] = {0xDC8C3C, 0x3CB43C, 0x3C3CDC};
  for (unsigned long c : colors) {
    const StylePtr style = SampleStyle(2, c);
    pool.Add(style.get());
  }
  ASSERT_EQ(pool.Length(), 3);
  const auto strip = pool.ToToolImage(CSize(144, 54));
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->GetWidth(), 3 * 144);
  EXPECT_EQ(strip->GetHeight(), 54);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int x = i * 144;
    EXPECT_EQ(strip->GetPixel(x, 0).ToCOLORREF(), RGB(255, 0, 255)) << "the key colour between cells";
    EXPECT_EQ(strip->GetPixel(x + 2, 2).ToCOLORREF(), RGB(0, 255, 0)) << "the cell's background";
    EXPECT_EQ(strip->GetPixel(x + 20, 27).ToCOLORREF(), colors[i]) << "the style's own box";
  }
  EXPECT_TRUE(kvn::test::MatchesGoldenImage(*strip, PreviewData("previews/pool_strip.png"), {8, 0.004}));

  EXPECT_EQ(CStylePool(2).ToToolImage(CSize(144, 54)), nullptr);
  EXPECT_EQ(pool.ToToolImage(CSize(2, 54)), nullptr);
  EXPECT_EQ(pool.ToToolImage(CSize(20000, 54)), nullptr);
}

}  // namespace
