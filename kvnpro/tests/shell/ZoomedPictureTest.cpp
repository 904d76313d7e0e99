// A picture at a zoom is the chart's own drawing played through a mapping
// of the device: it looks as the drawing scaled would, its size follows the
// zoom, and the drawing the engine keeps is neither copied nor changed.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/tests/styles/QueueText.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/shell/ChartPublishing.h"
#include "kvnpro/shell/ChartRendering.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "testsupport/GoldenImage.h"

namespace {

using ZoomedPicture = kvn::test::DocumentFixture;
using styles_test::TextOf;

}  // namespace

TEST_F(ZoomedPicture, AZoomIsAMappingOfThePictureNotACopyOfTheDrawing) {
  for (int i = 0; i < 12; ++i) {
    cEVENT e = MakeEvent(("Event " + std::to_string(i)).c_str(), ("1 Mar " + std::to_string(2000 + i)).c_str(),
                         ("1 Sep " + std::to_string(2001 + i)).c_str());
    e.Set(9, i % 2 ? "War" : "Peace");
    ASSERT_GE(doc->AddEvent(e), 0);
  }
  ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  ASSERT_TRUE(doc->ActivateChart(1));
  CReportEngine* engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  // A footer of its own: the default one names the day.
  CGAnnotation& footer = engine->GetFooter();
  ASSERT_TRUE(doc->EditChartObjects({&footer}, [&](CReportEngine&) {
    footer.Text().SetText("A footer");
    return true;
  }));
  engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  std::shared_ptr<Penrune::VectorQueue> drawing = engine->asVector();
  ASSERT_NE(drawing, nullptr);
  const std::string kept = TextOf(*drawing);
  const CTRect<double> bounds = engine->bounds();

  std::unique_ptr<kvn::gdi::Bitmap> natural;
  ASSERT_EQ(kvn::shell::RenderDrawingToBitmap({drawing, bounds}, 1.0, natural), kvn::shell::kPublishOk);
  for (const double zoom : {0.5, 2.0}) {
    SCOPED_TRACE(zoom);
    std::unique_ptr<kvn::gdi::Bitmap> zoomed;
    ASSERT_EQ(kvn::shell::RenderDrawingToBitmap({drawing, bounds}, zoom, zoomed), kvn::shell::kPublishOk);
    EXPECT_NEAR(zoomed->GetWidth(), natural->GetWidth() * zoom, 1.0);
    EXPECT_NEAR(zoomed->GetHeight(), natural->GetHeight() * zoom, 1.0);
    // The drawing the engine keeps is the one it was.
    EXPECT_EQ(TextOf(*drawing), kept);
    // As the drawing scaled would look (the old way: a scaled copy).
    Penrune::VectorQueue copy(*drawing);
    copy.scale(zoom, zoom);
    CTRect<double> part = bounds;
    part.right = part.left + bounds.Width() * zoom;
    part.bottom = part.top + bounds.Height() * zoom;
    std::unique_ptr<kvn::gdi::Bitmap> scaled;
    Penrune::BmpPainter painter(copy);
    ASSERT_EQ(painter.draw(scaled, part), 1);
    ASSERT_EQ(scaled->GetWidth(), zoomed->GetWidth());
    ASSERT_EQ(scaled->GetHeight(), zoomed->GetHeight());
    const std::string name = zoom < 1 ? "zoomed_half.png" : "zoomed_double.png";
    EXPECT_TRUE(kvn::test::MatchesGoldenImage(*zoomed, std::string(KVN_TEST_DATA_DIR) + "/" + name, {8, 0.002}));
    // Text and lines land on other pixels at another scale: most agree.
    int differing = 0;
    for (int y = 0; y < scaled->GetHeight(); ++y)
      for (int x = 0; x < scaled->GetWidth(); ++x) {
        const kvn::gdi::Color a = scaled->GetPixel(x, y), b = zoomed->GetPixel(x, y);
        if (std::abs(a.GetR() - b.GetR()) + std::abs(a.GetG() - b.GetG()) + std::abs(a.GetB() - b.GetB()) > 96)
          ++differing;
      }
    EXPECT_LT(differing, scaled->GetWidth() * scaled->GetHeight() / 20) << differing << " pixels differ";
  }
}
