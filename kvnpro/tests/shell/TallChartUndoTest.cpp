// A staircase bar timeline of 50,000 events stands more than 10,000 inches
// tall. Moving one event's start far before the axis makes the chart lay
// out afresh; undoing the move must succeed (its axis is read back from the
// journal however far down it lies) and the chart must draw exactly as it
// did before the move, and redoing it exactly as after.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Penrune/BmpPainter.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/tests/styles/QueueText.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnpro/tests/shell/DocumentFixture.h"
#include "testsupport/GoldenImage.h"

namespace {

constexpr int kEvents = 50000;

class TallChartUndo : public kvn::test::DocumentFixture {
 protected:
  // The chart's whole drawing in the queue's text form.
  static std::string Drawing(CReportEngine& engine) {
    std::shared_ptr<Penrune::VectorQueue> queue = engine.asVector();
    return queue ? styles_test::TextOf(*queue) : std::string();
  }
  // Where two drawings part, for a message.
  static std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t from = at < 200 ? 0 : at - 200;
    return "at byte " + std::to_string(at) + ":\n" + a.substr(from, 400) + "\n---\n" + b.substr(from, 400);
  }
};

}  // namespace

TEST_F(TallChartUndo, ADateEditOutsideTheAxisOfAStaircaseOf50000EventsIsUndoneToTheSamePicture) {
  {
    // The events come as a file brings them: no undo step of their own.
    std::vector<cEVENT> events;
    events.reserve(kEvents);
    for (int i = 0; i < kEvents; ++i) {
      const int year = 1900 + i / 365, day = 1 + i % 28, month = 1 + (i / 28) % 12;
      events.push_back(MakeEvent(("Event " + std::to_string(i)).c_str(),
                                 (std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year)).c_str(),
                                 (std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year + 1))
                                     .c_str()));
    }
    cKVNobjectDisableJournal quiet;
    ASSERT_TRUE(doc->AddEvents(events));
    ASSERT_EQ(doc->AddChart(KvnTypes::KVN_RT_TIMELINE), 1);
  }
  ASSERT_TRUE(doc->ActivateChart(1));
  CReportEngine* engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  ASSERT_GT(engine->bounds().Height(), 10000.0) << "the staircase stands taller than 10,000 inches";
  const std::string before = Drawing(*engine);
  ASSERT_FALSE(before.empty());
  const tagBIGDATETIME axisStart = engine->GetMainAxis().GetStartDate();
  {
    // The top of the chart, as the picture shows it.
    std::shared_ptr<Penrune::VectorQueue> queue = engine->asVector();
    ASSERT_NE(queue, nullptr);
    std::unique_ptr<kvn::gdi::Bitmap> top;
    Penrune::BmpPainter painter(*queue);
    CTRect<double> band = engine->bounds();
    band.bottom = band.top + 6;
    ASSERT_EQ(painter.draw(top, band), 1);
    EXPECT_TRUE(
        kvn::test::MatchesGoldenImage(*top, std::string(KVN_TEST_DATA_DIR) + "/tall_staircase_top.png", {8, 0.002}));
  }

  const long middle = kEvents / 2;
  cEVENT moved = doc->Events()[middle];
  moved.Set(14, "1 Jan 1000");
  ASSERT_TRUE(kvn::shell::IsEventOutsideChartRange(*engine, moved));
  const std::int64_t journalBefore = cKVNobject::GetPenetrationPoint();
  ASSERT_TRUE(doc->UpdateEvent(moved, middle, true));
  // The step holds the event and what the chart's next layout keeps (its
  // settings, axes, placed objects), not the chart's 50,000 bars.
  EXPECT_LT(cKVNobject::GetPenetrationPoint() - journalBefore, 256 * 1024);
  EXPECT_TRUE(doc->IsLayoutPending());
  engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->GetMainAxis().GetStartDate() < axisStart) << "the axis reaches the moved event";
  const std::string after = Drawing(*engine);
  EXPECT_NE(after, before);

  ASSERT_TRUE(doc->Undo());
  engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->GetMainAxis().GetStartDate() == axisStart);
  const std::string undone = Drawing(*engine);
  EXPECT_TRUE(undone == before) << FirstDifference(undone, before);

  ASSERT_TRUE(doc->Redo());
  engine = doc->LayOutIfNeeded();
  ASSERT_NE(engine, nullptr);
  const std::string redone = Drawing(*engine);
  EXPECT_TRUE(redone == after) << FirstDifference(redone, after);
}
