#pragma once
// Charts laid out from a small document: the library fixture (fixed
// English (United States) locale, today 15 June 2024, fresh pools and
// journal), an event list with its default schema and one bar timeline.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/exchange/EventImporter.h"
#include "kvnlib/model/CEventRecordDesc.h"
#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "platform/win/LogFont.h"
#include "testsupport/LibraryFixture.h"
#include "testsupport/ScratchFolder.h"

// A text box over r: a box with a thin dark outline and the given fill
// around black Arial 10 text.
inline void DressChartBox(CGAnnotation& box, const CTRect<double>& r, unsigned long fill, const char* text = "") {
  box.SetRect(r.left, r.top, r.right, r.bottom);
  LOGFONTA font{};
  font.lfHeight = 10;
  font.lfWeight = 400;
  SetLogFontFaceName(font, "Arial");
  box.Text().SetFont(&font);
  box.Text().SetColor(RGB(0, 0, 0));
  box.Text().SetText(text);
  box.Node().SetNodeType(NODE_BOX);
  const unsigned long outline = RGB(40, 40, 40);
  box.Node().SetFgColor(&outline);
  const CPenStyle pen(CPenStyle::SOLID, 1.0 / 72);
  box.Node().SetFgStyle(&pen);
  const CFillStyle back(fill);
  box.SetFill(&back);
}

class ChartTest : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    cKVNobjectDisableJournal quiet;
    ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1), nullptr);
  }

  static CFuzzyDateTime Date(std::int64_t year, int month = 0, int day = 0) {
    BIGDATE d(year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day));
    return CFuzzyDateTime(&d, nullptr, nullptr, nullptr);
  }

  cEVENT& Add(const char* title, const CFuzzyDateTime& start, const CFuzzyDateTime& end = CFuzzyDateTime(),
              const char* category = "") {
    cKVNobjectDisableJournal quiet;
    cEVENT e(&list_.Schema());
    e.Set(4, title);
    e.Set(9, category);
    if (start.HasDate()) e.set_start_date(start, true);
    if (end.HasDate()) e.set_end_date(end, true);
    const long at = list_.Insert(e, -1);
    EXPECT_GE(at, 0);
    cEVENT& stored = list_[static_cast<int>(at)];
    for (int chart = 0; chart < stored.GraphicEventSetCount(); ++chart) stored.SetUseable(chart, EV_IS_USEABLE);
    return stored;
  }

  CGTimeLine& Bar() { return *list_.Charts()[0].GetBarChart(); }

  // The bar timeline over the list, laid out once at the default size.
  CGTimeLine& LaidOutBar() {
    CGTimeLine& chart = Bar();
    chart.SetEventArray(&list_, false);
    chart.Init(nullptr, CReportEngine::GetDefaultChartSize(), CReportEngine::GetDefaultChartSize());
    chart.Create(true);
    return chart;
  }

  // Every bar's node and caption (by title) and the bar timeline's fixed
  // objects, by name: what a layout or an undo step is checked against.
  std::map<std::string, CTRect<double>> BarPlaces();

  // The number of records the journal holds now (rewinding a scratch
  // object over all of them): one undo step of a chart adds two.
  static int Records() {
    struct Probe : cKVNobject {
      Probe() : cKVNobject(KvnTypes::KVN_TIMELINE) {}
    } probe;
    int n = 0;
    while (probe.rewind()) ++n;
    return n;
  }

  // The 337 example events (title, start, end, category and three more
  // columns), shown in every chart; the chart stack keeps a bar timeline at
  // position 0 whatever the import did to it. Call through ASSERT_NO_FATAL_FAILURE.
  void ImportExamples() {
    kvn::test::ScratchFolder folder("examples");
    {
      cKVNobjectDisableJournal quiet;
      const std::string example = std::string(KVN_SOURCE_DIR) + "/examples/historical_events.csv";
      const int columns[] = {4, 14, 15, 9, 5, 6, 7};
      EventImporter importer(example.c_str(), folder.file("errors.txt").c_str());
      ASSERT_TRUE(importer.import(columns, 7, &list_));
    }
    ASSERT_EQ(list_.Length(), 337);
    if (list_.Charts().Length() == 0) {
      cKVNobjectDisableJournal quiet;
      ASSERT_NE(list_.Charts().Add(KvnTypes::KVN_RT_TIMELINE, -1), nullptr);
    }
    for (int i = 0; i < list_.Length(); ++i)
      for (int chart = 0; chart < list_[i].GraphicEventSetCount(); ++chart) list_[i].SetUseable(chart, EV_IS_USEABLE);
  }

  EVENT_ARRAY list_{10, 10};
};

inline std::map<std::string, CTRect<double>> ChartTest::BarPlaces() {
  std::map<std::string, CTRect<double>> out;
  for (int i = 0; i < list_.Length(); ++i) {
    CGEVENT* bar = list_[i].GetGraphicEventSet(0)->BarEv();
    out[list_[i].Get(4) + " node"] = bar->Node();
    out[list_[i].Get(4) + " caption"] = bar->Caption();
  }
  CGTimeLine& chart = Bar();
  out["axis"] = chart.GetMainAxis().bounds();
  out["bottom axis"] = chart.GetSecondAxis().bounds();
  out["title"] = chart.GetTitle().bounds();
  out["footer"] = chart.GetFooter().bounds();
  out["legend"] = chart.GetLegend().bounds();
  out["chart"] = chart.bounds();
  return out;
}
