// The progress of long work: parts of a job, the cancel that any thread
// may ask for, the test hook that cancels at a fraction, and the sink told
// on the user-interface thread.
#include "kvnlib/foundation/WorkProgress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "testsupport/QueuedDispatcher.h"

namespace {

using kvn::WorkProgress;

TEST(WorkProgress, PartsMapOntoTheirCallersRangeAndNeverGoBack) {
  std::vector<double> told;
  WorkProgress job = WorkProgress::Start([&](double f) { told.push_back(f); });
  WorkProgress reading = job.Part(0.2, 0.8);
  WorkProgress events = reading.Part(0.5, 1.0);  // 0.5 .. 0.8 of the whole
  struct Case {
    const WorkProgress* part;
    double reported, whole;
  } cases[] = {{&reading, 0.0, 0.2}, {&reading, 0.5, 0.5}, {&events, 0.5, 0.65}, {&events, 2.0, 0.8},
               {&reading, 0.1, 0.8} /* never back */, {&job, 0.9, 0.9}};
  for (const Case& c : cases) {
    EXPECT_FALSE(c.part->Report(c.reported));
    EXPECT_DOUBLE_EQ(job.Fraction(), c.whole) << c.reported;
  }
  // Told at most once a hundredth, each value once, never backwards.
  EXPECT_EQ(told, (std::vector<double>{0.2, 0.5, 0.65, 0.8, 0.9}));
  EXPECT_FALSE(job.Report(std::nan("")));
  EXPECT_DOUBLE_EQ(job.Fraction(), 0.9);
}

TEST(WorkProgress, NoJobIsNeverCancelledAndCopiesShareOne) {
  WorkProgress none;
  none.Cancel();
  EXPECT_FALSE(none);
  EXPECT_FALSE(none.Report(0.5));
  EXPECT_FALSE(none.Cancelled());
  EXPECT_NO_THROW(none.Step(1.0));

  WorkProgress job = WorkProgress::Start();
  WorkProgress handed = job.Part(0.5, 1);
  EXPECT_FALSE(handed.Report(0.1));
  job.Cancel();
  EXPECT_TRUE(handed.Cancelled());
  EXPECT_TRUE(handed.Report(0.2));
  EXPECT_THROW(handed.Step(0.3), kvn::WorkCancelled);
}

TEST(WorkProgress, TheTestHookCancelsAtAFractionOfTheWhole) {
  WorkProgress job = WorkProgress::Start();
  job.CancelAt(0.5);
  WorkProgress second = job.Part(0.4, 0.6);
  EXPECT_FALSE(second.Report(0.49));  // 0.498 of the whole
  EXPECT_TRUE(second.Report(0.5));    // 0.5
  EXPECT_TRUE(job.Cancelled());
}

TEST(WorkProgress, ACancelFromAnotherThreadStopsTheJobAtItsNextReport) {
  WorkProgress job = WorkProgress::Start();
  std::atomic<long> reports{0};
  std::thread worker([job, &reports] {
    for (long i = 0;; ++i) {
      ++reports;
      if (job.Report(double(i % 1000) / 1000)) return;
    }
  });
  while (reports.load() < 1000) std::this_thread::yield();
  job.Cancel();
  worker.join();
  EXPECT_TRUE(job.Cancelled());
}

TEST(WorkProgress, TheSinkIsToldOnTheUserInterfaceThreadWithoutHoldingTheJobUp) {
  kvn::test::QueuedDispatcher ui;
  kvn::InstallUiDispatcher(&ui);
  std::vector<std::thread::id> threads;
  std::vector<double> told;
  WorkProgress job = WorkProgress::Start([&](double f) {
    threads.push_back(std::this_thread::get_id());
    told.push_back(f);
  });
  std::thread worker([job] {
    for (int i = 0; i <= 1000; ++i) job.Report(i / 1000.0);
  });
  worker.join();
  // A thousand reports wait as one delivery, which tells the latest value.
  EXPECT_EQ(ui.RunPosted(), 1);
  EXPECT_EQ(told, (std::vector<double>{1.0}));
  EXPECT_EQ(threads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
  // Reports on the user-interface thread itself are told at once.
  WorkProgress local = WorkProgress::Start([&](double f) { told.push_back(f); });
  local.Report(0.25);
  EXPECT_EQ(told.back(), 0.25);
  kvn::InstallUiDispatcher(nullptr);
}

}  // namespace
