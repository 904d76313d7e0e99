// The flag and vertical charts draw their flags and connectors straight
// into the chart's drawing: the same commands, in the same queues, as the
// engine's way of asking every object for a drawing of its own and taking
// its list over, for flags of every shape, font and category and
// connectors of several looks. A finished layout's
// connectors are those built as the options were applied.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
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

  // Each flag's own look: shape, fonts, alignment and outline.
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
  // Bordered, and from later layouts of the same flags, the connectors
  // (which take the chart's look) with other marks, corners and pens.
  chart.ShowBorder(true);
  for (int look = 0; look < 4; ++look) {
    CConnector& prototype = chart.GetConnectorPrototype();
    const CConnectorShape mark(static_cast<CConnectorShape::STD_SHAPE>(4 + 3 * look), CTSize<double>(0.07, 0.09),
                               0.02 * (look % 2), look % 2 == 1, look >= 2);
    prototype.SetShape(&mark);
    const CPenStyle pen(CPenStyle::SOLID, (2 + look) / 96.0);
    prototype.SetOuterPenStyle(&pen);
    chart.Create(true);
    ExpectTheEnginesDrawing(chart);
  }
}

TEST_F(FlagChartDrawing, TheVerticalChartsFlagsDrawAsTheEngineWouldHaveThem) {
  VariedDocument();
  CGVerticalChart& chart = LaidOut(Vertical());
  VariedLooks(kVertical);
  chart.ResetEventsAutoArrange();
  chart.Create(true);
  ExpectTheEnginesDrawing(chart);
}

TEST_F(FlagChartDrawing, BuildingTheConnectorsAgainAfterALayoutChangesNone) {
  VariedDocument();
  CGFlagChart& chart = LaidOut(Flags(), CTSize<double>(30, 7.5));
  VariedLooks(kFlag);
  chart.GetFooter().Text().SetText("A footer placed after the connectors");
  for (int layout = 0; layout < 2; ++layout) {
    chart.ResetEventsAutoArrange();
    chart.Create(true);
    struct Built {
      std::vector<CConnector::Segment> segments;
      std::optional<CTPoint<double>> first, second, junction;
      bool before, clippedStart, clippedEnd;
      CTRect<double> bounds;
      bool operator==(const Built&) const = default;
    };
    auto built = [&] {
      std::vector<Built> out;
      for (int i = 0; i < list_.Length(); ++i) {
        const CConnector& c = FlagOf(i, kFlag).GetConnector();
        out.push_back({c.m_segments, c.FirstMark(), c.SecondMark(), c.Junction(), c.IsBeforeAxis(),
                       c.IsClippedAtStart(), c.IsClippedAtEnd(), c.AsRect()});
      }
      return out;
    };
    const auto laidOut = built();
    int withMarks = 0, brackets = 0;
    for (const Built& b : laidOut) {
      withMarks += b.first.has_value() && !b.segments.empty();
      brackets += b.second.has_value() && b.junction.has_value();
    }
    EXPECT_EQ(withMarks, list_.Length());
    EXPECT_GT(brackets, 100);
    chart.BuildConnectors(false);
    EXPECT_TRUE(built() == laidOut) << layout;
  }
}
