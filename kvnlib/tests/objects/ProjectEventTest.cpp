// The project-chart event: a bar on the time axis and the task's table
// row, moved together, dragged only up and down, journaled without the
// row.
#include <gtest/gtest.h>

#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/tests/objects/TableTestSupport.h"

namespace {

// Puts a bar and its table row side by side in one CGProjectEvent and checks which calls reach
// both. Moving and copying carry the row along, while bounds, properties and the journal image
// concern the bar alone. SetUp gives the bar a rectangle and caption and the row two cells at the
// same height, so a part left behind would show as a difference in position.
class ProjectEvent : public kvn::test::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    event.bar().Node().SetRect(2.0, 1.0, 3.5, 1.25);
    event.bar().Caption().SetText("Design review");
    event.bar().Caption().SetRect(2.1, 1.02, 3.4, 1.2);
    const LOGFONTA font = kvn::test::tables::Font("Arial", 8);
    event.row().Look().text.SetFont(&font);
    event.row().Build({{3, "Design review", 1.5, 1, 0}, {17, "1", 0.4, 1, 0}});
    // The bar's top is at 1.0, so the freshly built row is moved down to stand level with it.
    event.row().Offset(0, 1.0);
  }
  CGProjectEvent event;
};

TEST_F(ProjectEvent, MovesWithItsRowButOnlyUpAndDown) {
  EXPECT_EQ(event.CanOffset(), DIR_TOP | DIR_BOTTOM);
  EXPECT_EQ(event.CanSize(), 0);
  EXPECT_FALSE(event.CanAutoArrange());
  const CTRect<double> bar = event.bounds();
  const CTRect<double> row = event.row().bounds();
  // The text inside a cell has a rectangle of its own, which must move together with the cell.
  const double textTop = event.row().annotations()[1].Text().top;
  event.Offset(0.0, 0.5);
  EXPECT_DOUBLE_EQ(event.bounds().top, bar.top + 0.5);
  EXPECT_DOUBLE_EQ(event.row().bounds().top, row.top + 0.5);
  EXPECT_DOUBLE_EQ(event.row().annotations()[1].Text().top, textTop + 0.5);
  // Its bounds are the bar's alone.
  EXPECT_EQ(event.bounds(), event.bar().bounds());
}

TEST_F(ProjectEvent, CopiesOnlyFromProjectEvents) {
  CGProjectEvent copy;
  EXPECT_EQ(copy.Copy(&event), &copy);
  EXPECT_EQ(copy.bar().Caption().GetText(), "Design review");
  EXPECT_EQ(copy.row().annotations().Length(), 2);
  CGFlagEvent flag(nullptr);
  // Another kind of event is refused with null, and the copy keeps the two cells it already had.
  EXPECT_EQ(copy.Copy(&flag), nullptr);
  EXPECT_EQ(copy.row().annotations().Length(), 2);
}

TEST_F(ProjectEvent, AJournalImageCarriesTheBarNotTheRow) {
  CGProjectEvent reread;
  // A cell unlike those of the written event, so that a row wrongly taken from the record would be
  // noticed.
  reread.row().Build({{3, "kept", 1.0, 1, 0}});
  ASSERT_TRUE(kvn::test::tables::RoundTrip(event, reread));
  EXPECT_EQ(reread.bar().Caption().GetText(), "Design review");
  EXPECT_EQ(static_cast<const CTRect<double>&>(reread.bar().Node()),
            static_cast<const CTRect<double>&>(event.bar().Node()));
  // The row is the layout's: reading leaves it as it was.
  ASSERT_EQ(reread.row().annotations().Length(), 1);
  EXPECT_EQ(reread.row().annotations()[0].Text().GetText(), "kept");
}

}  // namespace

namespace {

TEST_F(ProjectEvent, PropertiesReachTheBar) {
  EXPECT_EQ(*event.GetProperty(PROP_SHADOW_DIRECTION).AsInt(), 0);  // no shadow
  EXPECT_FALSE(event.GetProperty(PROP_LINE_WIDTH).IsSet());         // no pen
  event.SetProperty(PROP_LINE_WIDTH, PropertyType::Double(0.02));
  ASSERT_NE(event.GetProperty(PROP_LINE_WIDTH).AsDouble(), nullptr);
  EXPECT_DOUBLE_EQ(*event.GetProperty(PROP_LINE_WIDTH).AsDouble(), 0.02);
  // Setting the width alone made a pen, so the style now has a value too, although nobody set it.
  EXPECT_EQ(*event.GetProperty(PROP_LINE_STYLE).AsInt(), 0);
  event.SetProperty(PROP_SHAPE, PropertyType::Int(NODE_DIAMOND));
  EXPECT_EQ(*event.GetProperty(PROP_SHAPE).AsInt(), NODE_DIAMOND);
  // The row's font from SetUp is not answered here.
  EXPECT_FALSE(event.GetProperty(PROP_TEXT_FONT).IsSet());
}

}  // namespace
