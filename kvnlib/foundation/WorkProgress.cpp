/*
 * Tracks how far a piece of work has come and whether it is to stop. Copies and parts of a
 * WorkProgress share one Job, so a Cancel through one of them shows in the others; each maps its
 * own 0 to 1 onto its range of the whole. Without a Job, reports do nothing.
 */
#include "kvnlib/foundation/WorkProgress.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/win/UiDispatcher.h"

namespace kvn {

struct WorkProgress::Job {
  Job(Sink s, Telling t) : sink(std::move(s)), telling(t) {}
  const Sink sink;
  const Telling telling;
  std::atomic<bool> cancelled{false};
  std::atomic<double> fraction{0};
  // Above the 1 that Report limits its argument to, so that no cancelling point is set until
  // CancelAt gives one.
  std::atomic<double> cancelAt{2};
  // The hundredth last handed to the sink, and whether a delivery waits on
  // the user-interface thread (then later reports only move the fraction).
  std::atomic<int> toldHundredths{-1};
  std::atomic<bool> deliveryWaiting{false};

  void Tell(const std::shared_ptr<Job>& self, double reported) {
    if (!sink) return;
    if (telling == Telling::EveryReportHere) {
      sink(reported);
      return;
    }
    const int hundredths = int(std::floor(fraction.load() * 100));
    if (hundredths <= toldHundredths.load() || deliveryWaiting.exchange(true)) return;
    PostToUiThread([self] {
      // Cleared before the fraction is read: a report arriving after the read can then post again
      // instead of being lost.
      self->deliveryWaiting.store(false);
      const double now = self->fraction.load();
      const int at = int(std::floor(now * 100));
      if (at <= self->toldHundredths.load()) return;
      self->toldHundredths.store(at);
      self->sink(now);
    });
  }
};

WorkProgress WorkProgress::Start(Sink sink, Telling telling) {
  WorkProgress progress;
  progress.m_job = std::make_shared<Job>(std::move(sink), telling);
  return progress;
}

bool WorkProgress::Report(double fraction) const {
  if (!m_job) return false;
  if (!(fraction >= 0)) fraction = 0;  // also NaN
  fraction = std::min(fraction, 1.0);
  const double whole = m_from + (m_to - m_from) * fraction;
  double seen = m_job->fraction.load();
  // A failed exchange reloads seen, so the shared fraction only rises, even when threads report
  // out of order.
  while (whole > seen && !m_job->fraction.compare_exchange_weak(seen, whole)) {
  }
  if (whole >= m_job->cancelAt.load()) m_job->cancelled.store(true);
  m_job->Tell(m_job, whole);
  return m_job->cancelled.load();
}

void WorkProgress::Step(double fraction) const {
  if (Report(fraction)) throw WorkCancelled();
}

bool WorkProgress::Cancelled() const { return m_job && m_job->cancelled.load(); }

void WorkProgress::Cancel() const {
  if (m_job) m_job->cancelled.store(true);
}

double WorkProgress::Fraction() const { return m_job ? m_job->fraction.load() : 0; }

WorkProgress WorkProgress::Part(double from, double to) const {
  WorkProgress part = *this;
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, from, 1.0);
  // Ranges nest: Part(0.5, 1) of a part covering 0.2 to 0.6 covers 0.4 to 0.6.
  part.m_from = m_from + (m_to - m_from) * from;
  part.m_to = m_from + (m_to - m_from) * to;
  return part;
}

void WorkProgress::CancelAt(double fraction) const {
  if (m_job) m_job->cancelAt.store(fraction);
}

}  // namespace kvn
