#pragma once
// A chart view test: the window test set-up of the program (private
// settings, the library, the undo journal), a timeline in its window role,
// and a host of the views with a recording ribbon and status bar. Views
// are shown as windows of their own at a fixed size.
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvnlib/model/CChartStack.h"
#include "kvnpro/shell/CVelmarDoc.h"
#include "kvnpro/tests/ui/UiFixture.h"
#include "kvnpro/views/TimelineDocument.h"
#include "kvnpro/views/ViewHost.h"
#include "platform/afx/FrameWnd.h"

namespace kvn::test {

// The timeline in its window role: each notice reaches the views.
class TestTimelineDocument final : public kvn::views::CTimelineDocument {
 public:
  TestTimelineDocument() : m_doc(std::make_unique<kvn::shell::CVelmarDoc>()) {
    m_connection = m_doc->Changes().Connect([this](const kvn::shell::DocumentChange& change) {
      kvn::views::DocumentChangeHint hint(change);
      UpdateAllViews(nullptr, change.hint, &hint);
    });
  }
  ~TestTimelineDocument() override { m_doc->Changes().Disconnect(m_connection); }
  kvn::shell::CVelmarDoc& Doc() override { return *m_doc; }
  const kvn::shell::CVelmarDoc& Doc() const override { return *m_doc; }
  bool IsModified() const override { return m_doc->IsModified(); }
  std::string GetTitle() const override { return "Untitled"; }

 private:
  std::unique_ptr<kvn::shell::CVelmarDoc> m_doc;
  std::int64_t m_connection = -1;
};

class FakeMenuButton final : public kvn::views::RibbonMenuButton {
 public:
  int SubItemCount() const override { return static_cast<int>(items.size()); }
  afx::CommandId SubItemId(int i) const override { return items[i].first; }
  std::string SubItemText(int i) const override { return items[i].second; }
  void RemoveSubItems() override {
    items.clear();
    ++resets;
  }
  void AddLabel(const std::string& t) override { items.emplace_back(0, t); }
  void AddSubItem(afx::CommandId id, const std::string& t) override { items.emplace_back(id, t); }
  void SetText(const std::string& t) override { text = t; }
  std::vector<std::pair<afx::CommandId, std::string>> items;
  std::string text;
  int resets = 0;
};

class FakeRibbon final : public kvn::views::RibbonAccess {
 public:
  bool IsMinimized() const override { return minimized; }
  int CategoryCount() const override { return 8; }
  int ActiveCategory() const override { return active; }
  void SetActiveCategory(int index) override { active = index; }
  kvn::views::RibbonMenuButton* FindMenuButton(afx::CommandId id) override {
    auto it = buttons.find(id);
    return it == buttons.end() ? nullptr : &it->second;
  }
  void RecalcLayout() override { ++relayouts; }
  std::map<afx::CommandId, FakeMenuButton> buttons;
  bool minimized = false;
  int active = 0;
  int relayouts = 0;
};

class FakeStatusBar final : public kvn::views::StatusBarAccess {
 public:
  void SetText(afx::CommandId id, const std::string& text) override { texts[id] = text; }
  std::string Text(afx::CommandId id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetZoomSliderPosition(int p) override { slider = p; }
  int ZoomSliderPosition() const override { return slider; }
  void SetRangeIcon(bool shown) override { rangeIcon = shown; }
  std::map<afx::CommandId, std::string> texts;
  int slider = 100;
  bool rangeIcon = false;
};

class FakeViewHost final : public kvn::views::ViewHost {
 public:
  afx::CFrameWnd* Frame() override { return &frame; }
  kvn::views::RibbonAccess* Ribbon() override { return withRibbon ? &ribbon : nullptr; }
  kvn::views::StatusBarAccess* StatusBar() override { return &status; }
  void ChartDrawingChanged(kvn::views::CVectorView*) override { ++drawingsChanged; }
  afx::CFrameWnd frame;
  FakeRibbon ribbon;
  FakeStatusBar status;
  bool withRibbon = true;
  int drawingsChanged = 0;
};

class ViewFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    host = std::make_unique<FakeViewHost>();
    kvn::views::SetViewHost(host.get());
    document = std::make_unique<TestTimelineDocument>();
    Doc().OnNewDocument();
  }
  void TearDown() override {
    views.clear();
    kvn::views::SetViewHost(nullptr);
    document.reset();
    host.reset();
    UiFixture::TearDown();
  }

  kvn::shell::CVelmarDoc& Doc() { return document->Doc(); }

  // A view of the document shown at the viewport size given (the view's
  // frame adds nothing) and made the active view.
  template <class V>
  V& ShowView(int width, int height) {
    auto view = std::make_unique<V>();
    V& v = *view;
    document->AddView(&v);
    v.resize(width, height);
    v.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&v));
    host->frame.SetActiveView(&v);
    views.push_back(std::move(view));
    return v;
  }

  // n events spread over years from 1900, each lasting a few months.
  void AddEvents(int n) {
    for (int i = 0; i < n; ++i) {
      cEVENT event(&Doc().Events().Schema(), Doc().Events().Charts());
      event.Set(4, ("Event " + std::to_string(i)).c_str());
      event.Set(14, ("1 Mar " + std::to_string(1900 + i * 3)).c_str());
      if (i % 3 != 0) event.Set(15, ("1 Sep " + std::to_string(1901 + i * 3)).c_str());
      event.Set(9, i % 2 ? "Politics" : "Science");
      EXPECT_GE(Doc().AddEvent(event), 0);
    }
  }

  // A new chart of the kind made the working chart; its index.
  int AddActiveChart(int kind) {
    const int index = Doc().AddChart(kind);
    EXPECT_GT(index, 0);
    Doc().ActivateChart(index);
    return index;
  }

  std::unique_ptr<FakeViewHost> host;
  std::unique_ptr<TestTimelineDocument> document;
  std::vector<std::unique_ptr<QWidget>> views;
};

}  // namespace kvn::test
