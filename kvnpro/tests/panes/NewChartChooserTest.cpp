// The new-chart chooser: its prompt, its buttons and their layout.
#include <QLabel>
#include <QTest>

#include "kvnpro/panes/CChartTypeButton.h"
#include "kvnpro/panes/CNewChartView.h"
#include "kvnpro/tests/views/ViewFixture.h"
#include "platform/afx/controls/CHyperLink.h"

namespace {

using kvn::panes::CNewChartView;

// Runs the chooser in the fixture's view host, with a do-nothing handler for the range of
// new-chart commands, so that the frame counts as able to make those charts. The handler makes no
// chart: these tests look at the view itself and at the commands it sends.
class NewChartChooser : public kvn::test::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // The frame makes charts of every kind.
    host->frame.Commands().OnCommandRange(CNewChartView::ID_NEW_BAR_CHART, CNewChartView::ID_NEW_VERTICAL_CHART,
                                          [](afx::CommandId) {});
  }
  static std::string Golden(const std::string& name) {
    return std::string(KVN_TEST_DATA_DIR) + "/goldens/" + name;
  }
  void AddEvent(const char* start) {
    cEVENT event(&Doc().Events().Schema(), Doc().Events().Charts());
    event.Set(4, "Event");
    // Field 14 is left unset for an empty start, which gives an event without a date.
    if (*start) event.Set(14, start);
    EXPECT_GE(Doc().AddEvent(event), 0);
  }
};

TEST_F(NewChartChooser, ThePromptOffersAnExistingFileUntilAnEventHasADate) {
  CNewChartView& view = ShowView<CNewChartView>(1400, 800);
  AddEvent("");
  view.UpdateTitle();
  EXPECT_EQ(view.Title()->text(), "Choose a chart layout or");
  EXPECT_TRUE(view.OpenLink()->isVisible());
  EXPECT_EQ(view.OpenLink()->Text(), "open");
  EXPECT_TRUE(view.ExistingFileText()->isVisible());
  EXPECT_EQ(view.ExistingFileText()->text(), " an existing file.");
  // The first event stays undated, so one dated event among several is enough to change the
  // prompt.
  AddEvent("4 Jul 1776");
  // The prompt follows at the next change of the current view.
  document->UpdateAllViews(nullptr, 14, nullptr);
  EXPECT_EQ(view.Title()->text(), "Choose a chart layout...    ");
  EXPECT_FALSE(view.OpenLink()->isVisible());
  EXPECT_FALSE(view.ExistingFileText()->isVisible());
}

TEST_F(NewChartChooser, TheButtonsSendTheirKindsCommands) {
  CNewChartView& view = ShowView<CNewChartView>(1400, 800);
  std::vector<afx::CommandId> sent;
  view.SetCommandSink([&sent](afx::CommandId id) { sent.push_back(id); });
  view.UpdateTitle();
  for (auto* button : view.Buttons()) {
    EXPECT_TRUE(button->HasPicture()) << button->Id();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The click is aimed at the centre of the link's text, not of the widget, because the two can
  // differ.
  QTest::mouseClick(view.CancelLink(), Qt::LeftButton, {}, view.CancelLink()->TextRect().center());
  QTest::qWait(0);  // the link tells of the click once the click is handled
  // The expected order is that of Buttons(), since the loop clicks them in turn, with the cancel
  // command last.
  EXPECT_EQ(sent, (std::vector<afx::CommandId>{CNewChartView::ID_NEW_FLAG_CHART, CNewChartView::ID_NEW_VERTICAL_CHART,
                                               CNewChartView::ID_NEW_CHRONOLOGY, CNewChartView::ID_NEW_BAR_CHART,
                                               CNewChartView::ID_NEW_PROJECT_CHART, CNewChartView::ID_CANCEL_NEW_CHART}));
}

TEST_F(NewChartChooser, ANarrowWindowWrapsTheButtonsDownToOneColumn) {
  struct Case {
    int width, height, columns, rows;
  };
  // Five buttons in three columns need two rows, the second holding two. At 320 and at 120 the
  // answer is the same: the column count stops at one, however narrow the window.
  for (const Case& c : {Case{1600, 600, 5, 1}, Case{900, 900, 3, 2}, Case{320, 1600, 1, 5}, Case{120, 400, 1, 5}}) {
    CNewChartView& view = ShowView<CNewChartView>(c.width, c.height);
    EXPECT_EQ(view.Columns(), c.columns) << c.width << "x" << c.height;
    EXPECT_EQ(view.Rows(), c.rows) << c.width << "x" << c.height;
    // Row by row in layout order, none overlapping.
    const auto& buttons = view.Buttons();
    // Starts at 1 because each button is compared with the one before it.
    for (std::size_t i = 1; i < buttons.size(); ++i) {
      const QRect a = buttons[i - 1]->geometry(), b = buttons[i]->geometry();
      EXPECT_FALSE(a.intersects(b)) << c.width << " button " << i;
      // The next button either starts lower down or sits further right at the same top, which is
      // reading order.
      EXPECT_TRUE(b.top() > a.top() || (b.top() == a.top() && b.left() > a.left())) << c.width << " button " << i;
    }
  }
}

TEST_F(NewChartChooser, LooksAsApprovedWideAndNarrow) {
  // A dated event puts the prompt in its short form, without the link, before the pictures are
  // compared.
  AddEvent("4 Jul 1776");
  CNewChartView& wide = ShowView<CNewChartView>(1500, 520);
  wide.UpdateTitle();
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(wide, Golden("chooser_wide.png")));
  CNewChartView& narrow = ShowView<CNewChartView>(420, 1500);
  narrow.UpdateTitle();
  EXPECT_TRUE(kvn::test::MatchesGoldenWidget(narrow, Golden("chooser_narrow.png")));
}

}  // namespace
