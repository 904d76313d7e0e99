// Taking picture fills out of a chart: every part that can show a picture
// fill shows solid white instead; colours and gradients stay.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ChartFixture.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/objects/CGEVENT.h"

namespace {

// Builds a fill of kind IMAGE that carries only a path. The test compares fills and never draws
// the chart, so the picture itself plays no part in the checks.
CFillStyle FillsPicture() {
  CFillStyle fill;
  fill.SetKind(CFillStyle::IMAGE);
  ImagePath path;
  path.set_file_path("/nowhere/photo.png");
  fill.SetImagePath(path);
  return fill;
}

// Both colours are set, so the same object can later serve as the expected value for the parts
// whose gradient must survive.
CFillStyle FillsGradient() {
  CFillStyle fill(0x0000FFul);
  fill.SetKind(CFillStyle::GRADIENT);
  fill.SetColor2(0x00FF00u);
  return fill;
}

class GraphicFills : public ChartTest {};

TEST_F(GraphicFills, PicturesBecomeWhiteEverywhereOtherFillsStay) {
  Add("Design", Date(2024, 1, 8), Date(2024, 2, 20), "Work");
  Add("Build", Date(2024, 2, 12), Date(2024, 4, 30), "Work");
  Add("Launch", Date(2024, 6, 3));
  CGTimeLine& chart = Bar();
  // The layout comes before any fill is set, because the bars filled below are reached through
  // each event's graphic set.
  chart.SetEventArray(&list_, false);
  chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
  chart.Create(true);

  const CFillStyle picture = FillsPicture(), gradient = FillsGradient(), solid(0x123456ul);
  chart.GetBackground().SetFill(&picture);
  chart.GetTitle().SetFill(&picture);
  chart.GetFooter().SetFill(&gradient);
  chart.GetMainAxis().GetBodyProperties().SetFill(&picture);
  chart.GetSecondAxis().GetBodyProperties().SetFill(&picture);
  CGAnnotation box;
  box.SetFill(&picture);
  chart.AddAnnotation(box);
  // The same box is changed and added again. The table below expects white for the first
  // annotation and the solid colour for the second, so the two must not share a fill.
  box.SetFill(&solid);
  chart.AddAnnotation(box);
  auto bar = [&](int i) { return list_[i].GetGraphicEventSet(0)->BarEv(); };
  // Stops the test here if a bar is missing, since the lines below dereference all three.
  for (int i = 0; i < 3; ++i) ASSERT_NE(bar(i), nullptr);
  bar(0)->SetHeadFill(&picture);
  bar(1)->SetHeadFill(&gradient);
  bar(2)->SetHeadFill(&picture);
  bar(2)->Show(false);  // hidden events lose their pictures too

  chart.RemoveGraphicFills();

  // The fill pointers are read after the removal, while the expected fills are held by value.
  struct Case {
    const char* part;
    const CFillStyle* fill;
    CFillStyle expected;
  } cases[] = {
      {"background", chart.GetBackground().GetFill(), CFillStyle(0xFFFFFFul)},
      {"title", chart.GetTitle().GetFill(), CFillStyle(0xFFFFFFul)},
      {"footer", chart.GetFooter().GetFill(), gradient},
      {"main axis", chart.GetMainAxis().GetBodyProperties().GetFill(), CFillStyle(0xFFFFFFul)},
      {"second axis", chart.GetSecondAxis().GetBodyProperties().GetFill(), CFillStyle(0xFFFFFFul)},
      {"picture text box", chart.Annotations()[0]->GetFill(), CFillStyle(0xFFFFFFul)},
      {"solid text box", chart.Annotations()[1]->GetFill(), solid},
      {"event 0", bar(0)->GetHeadFill(), CFillStyle(0xFFFFFFul)},
      {"event 1", bar(1)->GetHeadFill(), gradient},
      {"hidden event 2", bar(2)->GetHeadFill(), CFillStyle(0xFFFFFFul)},
  };
  for (const Case& c : cases) {
    // A part whose picture was dropped without a replacement fails here, before the dereference.
    ASSERT_NE(c.fill, nullptr) << c.part;
    EXPECT_EQ(*c.fill, c.expected) << c.part;
  }
  // Shows that the white expected above is a solid fill, not merely a white colour on another
  // kind.
  EXPECT_EQ(CFillStyle(0xFFFFFFul).GetKind(), CFillStyle::SOLID);

  // Nothing left to replace: a second call changes nothing.
  chart.RemoveGraphicFills();
  EXPECT_EQ(*chart.GetFooter().GetFill(), gradient);
  EXPECT_EQ(*bar(0)->GetHeadFill(), CFillStyle(0xFFFFFFul));
}

}  // namespace
