#include <gtest/gtest.h>

#include "kvnlib/tests/themes/SampleStyles.h"
#include "kvnlib/tests/themes/ThemeBytes.h"
#include "testsupport/LibraryFixture.h"

using namespace themes_test;

namespace {

class StyleTest : public kvn::test::LibraryFixture {};

TEST_F(StyleTest, TypesNamesAndCopies) {
  const char* names[] = {"CGFlagEventStyle", "CGEventStyle",     "CGAnnotationStyle", "CGImageStyle",
                         "CDeviceAxisStyle", "CGLegendStyle",    "CGTitleStyle",      "CGFooterStyle",
                         "CGBackgroundStyle", "CConnectorStyle", "CGProjectEventStyle", "CGTodayLineStyle",
                         "CGTableStyle",     "CGMilestoneStyle", "CGPrjMilestoneStyle"};
  for (unsigned t = 0; t < 15; ++t) {
    auto style = SampleStyle(t, 0x10 + t);
    EXPECT_EQ(style->Type(), t);
    EXPECT_STREQ(style->whoAmI(), names[t]);
    EXPECT_TRUE(style->IsComplete()) << names[t];
    style->SetLock(true);
    std::unique_ptr<CGBaseObjectStyle> copy(style->Copy());
    EXPECT_EQ(copy->Type(), t);
    EXPECT_TRUE(*copy == *style);
    EXPECT_EQ(copy->Compare(style.get()), 0);
    EXPECT_EQ(style->Compare(nullptr), 1);
  }
  EXPECT_EQ(CTheme::TypeToStyle(15), nullptr);

  auto milestone = SampleStyle(13, 1);
  EXPECT_EQ(CGEventStyle::FromStyle(milestone.get()), nullptr);
  auto title = SampleStyle(6, 1), footer = SampleStyle(7, 2);
  footer->CopyData(*title);
  EXPECT_EQ(footer->Compare(SampleStyle(7, 2).get()), 0);  // other type: unchanged
  EXPECT_EQ(title->Compare(footer.get()), 1);
  // The base assignment copies flags only between styles of one type.
  auto bar = SampleStyle(1, 1);
  bar->SetLock(true);
  static_cast<CGBaseObjectStyle&>(*milestone) = *bar;
  EXPECT_FALSE(milestone->IsLocked());
}

TEST_F(StyleTest, FlagsOrderAndStoredHead) {
  auto a = SampleStyle(2, 1), b = SampleStyle(2, 1);
  b->SetDefault(true);
  EXPECT_FALSE(*a == *b);
  EXPECT_FALSE(*a < *b || *b < *a);
  b->SetDefault(false);
  b->SetLock(true);
  EXPECT_TRUE(*a < *b);

  struct Head {
    bool locked, isDefault;
    std::uint32_t word;
  };
  for (const Head& h : {Head{true, true, 0xC0000000}, Head{false, true, 0x40000000}, Head{true, false, 0x80000000},
                        Head{false, false, 0}}) {
    auto style = SampleStyle(5, 1);
    style->SetLock(h.locked);
    style->SetDefault(h.isDefault);
    kvn::styles::MemoryRecordWriter out;
    EXPECT_EQ(style->WriteBase(out), 8);
    EXPECT_EQ(out.Data(), Bytes().I32(5).I32(static_cast<std::int32_t>(h.word)).Str());
  }
  auto style = SampleStyle(5, 1);
  style->SetDefault(true);
  const std::string head = Bytes().I32(9).I32(static_cast<std::int32_t>(0x80000001)).Str();
  kvn::styles::MemoryRecordReader in(head);
  unsigned type = 0;
  EXPECT_EQ(style->ReadBase(in, type), 8);
  EXPECT_EQ(type, 9u);
  EXPECT_EQ(style->Type(), 5u);
  EXPECT_TRUE(style->IsLocked());
  EXPECT_FALSE(style->IsDefault());
}

TEST_F(StyleTest, Completeness) {
  auto flag = SampleStyle(0, 1);
  auto* f = CGFlagEventStyle::FromStyle(flag.get());
  f->Get().BodyNode().SetFill(nullptr);
  EXPECT_FALSE(flag->IsComplete());
  const CFlagEventShape hidden(NODE_BOX, NODE_BOX, false, true, true);
  f->Get().Flag().SetShape(&hidden);
  EXPECT_TRUE(flag->IsComplete());  // a hidden body needs no look
  f->Get().Flag().SetShape(nullptr);
  EXPECT_FALSE(flag->IsComplete());

  auto axis = SampleStyle(4, 1);
  auto* a = CDeviceAxisStyle::FromStyle(axis.get());
  a->Get().MajorTic().SetVisibility(true);
  EXPECT_FALSE(axis->IsComplete());
  a->Get().MajorTic().SetVisibility(false);
  EXPECT_TRUE(axis->IsComplete());

  auto legend = SampleStyle(5, 1);
  auto* l = CGLegendStyle::FromStyle(legend.get());
  l->Get().RightCap().RemoveSwatch(0);
  l->Get().RightCap().SetVisibility(true);
  EXPECT_FALSE(legend->IsComplete());
  l->Get().RightCap().SetVisibility(false);
  EXPECT_TRUE(legend->IsComplete());

  CGTableStyle table;
  EXPECT_FALSE(table.IsComplete());  // the default fonts have no height
  const LOGFONTA font = Font("Liberation Sans", 10);
  table.Get().RowText().SetFont(&font);
  table.Get().HeaderText().SetFont(&font);
  EXPECT_TRUE(table.IsComplete());
}

TEST_F(StyleTest, MapFillsAndSampleText) {
  auto bar = SampleStyle(1, 1);
  ARRAY<CFillStyle> fills;
  for (unsigned long c : {7ul, 8ul, 9ul}) fills.Insert(Solid(c), -1);
  EXPECT_EQ(bar->SetMapFills(fills, 1), 2);
  ARRAY<CFillStyle> got;
  bar->GetMapFills(got);
  ASSERT_EQ(got.Length(), 1);
  EXPECT_EQ(got[0].GetColor1(), 8u);
  EXPECT_EQ(bar->SetMapFills(ARRAY<CFillStyle>(), 0), 0);
  auto task = SampleStyle(10, 1);
  EXPECT_EQ(task->SetMapFills(fills, 1), 1);
  got.Clear();
  task->GetMapFills(got);
  EXPECT_EQ(got.Length(), 0);

  LOGFONTA sample{};
  const LOGFONTA font = Font("Liberation Sans", 12);
  EXPECT_EQ(BuildSampleText(&font, sample), "Liberation Sans (12pt)");
  EXPECT_EQ(sample.lfHeight, 10);
  EXPECT_EQ(BuildSampleText(nullptr, sample), "(?" "?)");
}

}  // namespace
