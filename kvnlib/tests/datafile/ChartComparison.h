#pragma once
// Comparisons of chart engines read back from a data file with the charts
// that were saved, and a chart's drawing as a picture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/objects/CGGridRow.h"
#include "kvnlib/primitives/CGImage.h"
#include "kvnlib/themes/CTheme.h"

namespace kvntest {

inline bool ChartRecordsSameRect(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The chart's drawing painted at 96 dots per inch; null when it draws
// nothing.
inline std::unique_ptr<kvn::gdi::Bitmap> Picture(const std::shared_ptr<Penrune::VectorQueue>& queue,
                                                 const CReportEngine& chart) {
  std::unique_ptr<kvn::gdi::Bitmap> bmp;
  if (!queue) return bmp;
  Penrune::BmpPainter painter(*queue);
  if (painter.draw(bmp, chart.bounds()) != 1) bmp.reset();
  return bmp;
}

inline void ExpectSameBox(const CGAnnotation& a, const CGAnnotation& b, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_TRUE(ChartRecordsSameRect(a, b));
  EXPECT_EQ(a.IsVisible(), b.IsVisible());
  EXPECT_EQ(a.Text().GetText(), b.Text().GetText());
  EXPECT_EQ(a.Text().GetFont(), b.Text().GetFont());
  EXPECT_EQ(a.Text().GetColor(), b.Text().GetColor());
  EXPECT_TRUE(static_cast<const CDeviceNodePropertiesEx&>(a.Node()) ==
              static_cast<const CDeviceNodePropertiesEx&>(b.Node()));
  EXPECT_EQ(a.GetShadow(), b.GetShadow());
}

inline void ExpectSameAxis(const CDeviceAxis& a, const CDeviceAxis& b, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_TRUE(ChartRecordsSameRect(a, b));
  EXPECT_EQ(a.GetPrimaryUnitType(), b.GetPrimaryUnitType());
  EXPECT_TRUE(*a.GetTrueStartUnit() == *b.GetTrueStartUnit());
  EXPECT_TRUE(*a.GetTrueEndUnit() == *b.GetTrueEndUnit());
  EXPECT_EQ(a.GetNumBreakSpans(), b.GetNumBreakSpans());
}

// What a comparison leaves out: the placement of a chart kind that keeps
// none (chronologies), the second axis of a kind that stores one axis, and
// the identity of picture fills whose pictures were extracted on reading
// (their kind and the picture's bytes are compared instead).
struct SettingsScope {
  bool placement = true;
  bool secondAxis = true;
  bool extractedPictures = false;
};

inline void ExpectSamePictureFill(const CFillStyle* a, const CFillStyle* b) {
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetKind(), b->GetKind());
  EXPECT_EQ(a->GetTileMode(), b->GetTileMode());
  EXPECT_EQ(FileBytes(a->GetImagePath().file_path()), FileBytes(b->GetImagePath().file_path()));
  EXPECT_FALSE(FileBytes(b->GetImagePath().file_path()).empty());
}

// The settings every chart kind stores, compared one by one.
inline void ExpectSameSettings(CReportEngine& a, CReportEngine& b, const SettingsScope& scope = {}) {
  if (scope.placement) {
    EXPECT_TRUE(ChartRecordsSameRect(a.bounds(), b.bounds()));
    EXPECT_TRUE(ChartRecordsSameRect(a.GetOuterMargins(), b.GetOuterMargins()));
  }
  EXPECT_TRUE(a.GetReqStartDate() == b.GetReqStartDate());
  EXPECT_TRUE(a.GetReqEndDate() == b.GetReqEndDate());
  EXPECT_EQ(a.IsUserStartDate(), b.IsUserStartDate());
  EXPECT_EQ(a.IsUserEndDate(), b.IsUserEndDate());
  EXPECT_EQ(a.GetBorder(), b.GetBorder());
  EXPECT_EQ(a.GetRelativeTimescale(), b.GetRelativeTimescale());
  EXPECT_EQ(a.GetRelativeEvents(), b.GetRelativeEvents());
  EXPECT_EQ(a.is_initialized(), b.is_initialized());
  EXPECT_EQ(a.GetBrosDateTimeFormat(), b.GetBrosDateTimeFormat());
  EXPECT_EQ(a.GetUse24Hour(), b.GetUse24Hour());
  EXPECT_TRUE(a.GetPage() == b.GetPage());
  EXPECT_EQ(a.GetPageGridlines(), b.GetPageGridlines());
  EXPECT_EQ(a.GetWideBars(), b.GetWideBars());
  ExpectSameBox(a.GetTitle(), b.GetTitle(), "title");
  ExpectSameBox(a.GetFooter(), b.GetFooter(), "footer");
  ASSERT_EQ(a.Annotations().size(), b.Annotations().size());
  for (std::size_t i = 0; i < a.Annotations().size(); ++i)
    ExpectSameBox(*a.Annotations()[i], *b.Annotations()[i], "text box");
  ASSERT_EQ(a.GetLegend().Count(), b.GetLegend().Count());
  EXPECT_TRUE(ChartRecordsSameRect(a.GetLegend(), b.GetLegend()));
  EXPECT_EQ(a.GetLegend().IsVisible(), b.GetLegend().IsVisible());
  for (long i = 0; i < a.GetLegend().Count(); ++i) {
    EXPECT_EQ(a.GetLegend().Get(i)->GetText(), b.GetLegend().Get(i)->GetText());
    EXPECT_TRUE(static_cast<const CGLegendItemProperties&>(*a.GetLegend().Get(i)) ==
                static_cast<const CGLegendItemProperties&>(*b.GetLegend().Get(i)));
  }
  ExpectSameAxis(a.GetMainAxis(), b.GetMainAxis(), "main axis");
  if (scope.secondAxis) ExpectSameAxis(a.GetSecondAxis(), b.GetSecondAxis(), "second axis");
  EXPECT_EQ(a.GetBackground().GetFill(), b.GetBackground().GetFill());
  ASSERT_EQ(a.Pictures().size(), b.Pictures().size());
  for (std::size_t i = 0; i < a.Pictures().size(); ++i) {
    EXPECT_TRUE(ChartRecordsSameRect(*a.Pictures()[i], *b.Pictures()[i]));
    if (!scope.extractedPictures) {
      EXPECT_EQ(a.Pictures()[i]->Node().GetFill(), b.Pictures()[i]->Node().GetFill());
    } else {
      ExpectSamePictureFill(a.Pictures()[i]->Node().GetFill(), b.Pictures()[i]->Node().GetFill());
    }
  }
  EXPECT_EQ(a.GetTheme().Pool(0).Length(), b.GetTheme().Pool(0).Length());
}

// Every pool of the two themes holds styles equal in content, in order.
inline void ExpectSameTheme(const CTheme& a, const CTheme& b) {
  for (unsigned t = 0; t < 15; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(a.Pool(t).Length(), b.Pool(t).Length());
    if (a.Pool(t).Length() != b.Pool(t).Length()) continue;
    for (int i = 0; i < a.Pool(t).Length(); ++i) EXPECT_EQ(a.Pool(t).At(i)->Compare(b.Pool(t).At(i)), 0);
  }
}

// The six stored values of a table row's look.
inline void ExpectSameRowLook(const GridRowLook& a, const GridRowLook& b) {
  EXPECT_EQ(a.text.GetColor(), b.text.GetColor());
  EXPECT_EQ(a.text.GetFont(), b.text.GetFont());
  EXPECT_EQ(a.text.GetAlignment(), b.text.GetAlignment());
  EXPECT_EQ(a.node.GetFill(), b.node.GetFill());
  EXPECT_EQ(a.node.GetFgColor(), b.node.GetFgColor());
  EXPECT_EQ(a.node.GetFgStyle(), b.node.GetFgStyle());
}

}  // namespace kvntest
