// The flag and vertical charts draw their flags and connectors straight
// into the chart's drawing: the same commands, in the same queues, as the
// engine's way of asking every object for a drawing of its own and taking
// its list over, for flags of every shape, font, category and connector
// look, hidden ones among them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FlagChartFixture.h"
#include "Penrune/VectorQueueWriter.h"
#include "kvnlib/styles/CConnectorShape.h"
#include "platform/win/LogFont.h"

namespace {

std::string FlagDrawingText(Penrune::VectorQueue& queue) {
  std::ostringstream out;
  Penrune::VectorQueueWriter writer;
  writer.init(&queue);
  writer.write(out);
  return out.str();
}

class FlagChartDrawing : public FlagChartTest {
 protected:
  // Three hundred events over two years: points and spans, short and long
  // titles, six categories and none.
  void VariedDocument() {
    static const char* const kCategories[] = {"", "Work", "Travel", "Home", "work", "Garden", "Music"};
    for (int i = 0; i < 300; ++i) {
      const int month = 1 + (i * 5) % 12, day = 1 + (i * 11) % 27;
      std::string title = "Event " + std::to_string(i);
      if (i % 7 == 3) title += " whose caption runs long enough to wrap over several lines of its flag";
      if (i % 13 == 5) title += "\nwith a second paragraph";
      Add(title.c_str(), Date(2023 + i % 2, month, day), i % 4 == 0 ? CFuzzyDateTime() : Date(2023 + i % 2, month, std::min(28, day + 1 + i % 6)),
          kCategories[i % 7]);
    }
  }

  // Each flag's own look: shape, fonts, alignment, outline and its
  // connector's end mark and corners; every seventeenth flag hidden.
  void VariedLooks(int chart) {
    for (int i = 0; i < list_.Length(); ++i) {
      CGFlagEvent& flag = FlagOf(i, chart);
      const CFlagEventShape shape = CFlagEventShape::FromShape(i % CFlagEventShape::kStdShapeCount);
      flag.SetShape(&shape);
      LOGFONTA font{};
      font.lfHeight = 6 + i % 9;
      font.lfWeight = i % 3 == 0 ? 700 : 400;
      font.lfItalic = i % 5 == 0;
      SetLogFontFaceName(font, i % 4 == 0 ? "DejaVu Serif" : "Arial");
      flag.Head().Text().SetFont(&font);
      font.lfHeight = 8 + i % 5;
      flag.Body().Text().SetFont(&font);
      flag.Body().Text().SetAlignment(i % 3 == 0 ? DIR_LEFT : i % 3 == 1 ? DIR_RIGHT : DIR_CENTER);
      const CPenStyle pen(CPenStyle::SOLID, (1 + i % 3) / 96.0);
      flag.Head().Node().SetFgStyle(&pen);
      CConnector& connector = flag.GetConnector();
      const CConnectorShape mark(static_cast<CConnectorShape::STD_SHAPE>(i % 13), CTSize<double>(0.06 + 0.01 * (i % 4), 0.08),
                                 0.01 * (i % 3), i % 2 == 0, i % 3 == 0);
      connector.SetShape(&mark);
      if (i % 17 == 8) flag.Show(false);
    }
  }

  // The chart's foreground drawn its own way and the engine's way.
  static void ExpectTheEnginesDrawing(CGFlagChart& chart) {
    auto direct = std::make_shared<Penrune::VectorQueue>();
    chart.foregroundAsVector(direct);
    auto plain = std::make_shared<Penrune::VectorQueue>();
    CReportEngine::ObjectList foreground;
    chart.getForegroundChartObjects(foreground);
    chart.addChartObjectVectors(foreground, plain);
    if (chart.GetBorder()) plain->insert(chart.BorderAsVector(), -1);
    int flags = 0, connectors = 0;
    for (CChartObject* o : foreground) {
      flags += dynamic_cast<CGFlagEvent*>(o) != nullptr;
      connectors += dynamic_cast<CConnector*>(o) != nullptr;
    }
    EXPECT_GT(flags, 250);
    EXPECT_GT(connectors, 250);
    const std::string a = FlagDrawingText(*direct), b = FlagDrawingText(*plain);
    EXPECT_GT(a.size(), 100000u);
    EXPECT_TRUE(a == b) << "the drawings differ";
  }
};

}  // namespace

TEST_F(FlagChartDrawing, FlagsAndConnectorsDrawAsTheEngineWouldHaveThem) {
  VariedDocument();
  CGFlagChart& chart = LaidOut(Flags(), CTSize<double>(30, 7.5));
  VariedLooks(kFlag);
  chart.ResetEventsAutoArrange();
  chart.Create(true);
  ExpectTheEnginesDrawing(chart);
  // Bordered, and from a second layout of the same flags.
  chart.ShowBorder(true);
  chart.Create(true);
  ExpectTheEnginesDrawing(chart);
}

TEST_F(FlagChartDrawing, TheVerticalChartsFlagsDrawAsTheEngineWouldHaveThem) {
  VariedDocument();
  CGVerticalChart& chart = LaidOut(Vertical());
  VariedLooks(kVertical);
  chart.ResetEventsAutoArrange();
  chart.Create(true);
  ExpectTheEnginesDrawing(chart);
}
