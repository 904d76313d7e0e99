#pragma once
// A test of the main frame with its chart tabs: the frame as the start-up
// makes it over a new timeline, shown at a fixed size, with helpers that
// add events and charts the way the user does.
#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

#include "kvnlib/model/CChartSlide.h"
#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/ui/CKvnTabStrip.h"
#include "kvnpro/shell/ui/CKvnTabView.h"
#include "kvnpro/shell/ui/CMainFrame.h"
#include "kvnpro/shell/ui/CVelmarApp.h"
#include "kvnpro/shell/ui/CVelmarDocument.h"
#include "kvnpro/shell/ui/MainFrameChartCommands.h"
#include "kvnpro/tests/ui/UiFixture.h"
#include "platform/afx/DockingPanes.h"

namespace kvn::test {

class ChartFrameFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    afx::DockingManager::SetSlideDuration(0);
    app = std::make_unique<kvn::shell::CVelmarApp>();
    document = std::make_unique<kvn::shell::CVelmarDocument>();
    Doc().OnNewDocument();
    frame = std::make_unique<kvn::shell::CMainFrame>(*app, *document);
    app->SetMainFrame(frame.get());
    frame->resize(900, 600);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  void TearDown() override {
    frame.reset();
    document.reset();
    app.reset();
    UiFixture::TearDown();
  }

  kvn::shell::CVelmarDoc& Doc() { return document->Doc(); }
  kvn::shell::CKvnTabView& Tabs() { return *frame->TabView(); }
  kvn::shell::CKvnTabStrip& Strip() { return Tabs().ChartStrip(); }
  CChartStack& Stack() { return Doc().Events().Charts(); }
  bool Run(afx::CommandId id) { return frame->ExecuteCommand(id); }
  bool Enabled(afx::CommandId id) { return frame->Router().IsEnabled(id); }
  // Lets posted commands and zero timers run.
  static void Settle() { QTest::qWait(20); }

  void AddEvents(int n, int firstYear = 1900, int step = 3) {
    for (int i = 0; i < n; ++i) {
      cEVENT event(&Doc().Events().Schema(), Doc().Events().Charts());
      event.Set(4, ("Event " + std::to_string(i)).c_str());
      event.Set(14, ("1 Mar " + std::to_string(firstYear + i * step)).c_str());
      event.Set(15, ("1 Sep " + std::to_string(firstYear + i * step + 1)).c_str());
      event.Set(9, i % 2 ? "Politics" : "Science");
      EXPECT_GE(Doc().AddEvent(event), 0);
    }
  }
  // A chart of the kind added as the chooser's button adds it; its index.
  int AddChart(int kind) {
    const auto before = Stack().Length();
    frame->ChartCommands().OnNewChartOfKind(kind);
    Settle();
    return Stack().Length() > before ? Stack().Length() - 1 : -1;
  }
  // The labels of the chart strip, in order.
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (int i = 0; i < Strip().count(); ++i) out.push_back(Strip().tabText(i).toStdString());
    return out;
  }
  std::string ChartName(int index) { return Stack()[index].GetName(); }

  std::unique_ptr<kvn::shell::CVelmarApp> app;
  std::unique_ptr<kvn::shell::CVelmarDocument> document;
  std::unique_ptr<kvn::shell::CMainFrame> frame;
};

}  // namespace kvn::test
