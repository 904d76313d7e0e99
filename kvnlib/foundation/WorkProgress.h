#pragma once
// How far long work has come, and the request to stop it: one type for
// every long job (importing, reading and writing a timeline file,
// publishing pictures, PDF and web pages, packing).
//
// Whoever starts a job makes its progress (Start), keeps a copy to cancel
// it with, and hands the job another; copies share one job. The job
// reports the fraction it has done, at least every few hundredths, and
// stops as soon as a report answers true: it removes what it made (no
// partial file, no half-made document) and says that it was cancelled.
// A job made of steps gives each step a Part of its range.
//
// The sink is told on the user-interface thread (platform/win/
// UiDispatcher.h), at most once for each hundredth, never backwards; a
// job on a worker thread never waits for it (see Telling for the other
// way).
#include <exception>
#include <functional>
#include <memory>

namespace kvn {

// Thrown by steps deep inside a job that find it cancelled, and caught
// where the job began; it never leaves a library's entry point.
class WorkCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

class WorkProgress {
 public:
  using Sink = std::function<void(double fraction)>;
  // How the sink is told: on the user-interface thread, at most once for
  // each hundredth (what a progress bar wants); or every report as it is
  // made, on the job's thread (what a caller's own callback was promised).
  enum class Telling { OnUiThread, EveryReportHere };

  // No job: reports go nowhere and nothing is ever cancelled.
  WorkProgress() = default;
  // A new job, its progress told to the sink when there is one.
  static WorkProgress Start(Sink sink = {}, Telling telling = Telling::OnUiThread);

  // From the job: the fraction of this part done (0..1). True when the job
  // should stop.
  bool Report(double fraction) const;
  // Report, throwing WorkCancelled when the job should stop.
  void Step(double fraction) const;
  // Whether the job was asked to stop; from any thread.
  bool Cancelled() const;
  // Asks the job to stop; from any thread.
  void Cancel() const;
  // The fraction of the whole job done so far.
  double Fraction() const;
  // The part of this one's range from `from` to `to` (fractions of it),
  // for one step of the job.
  WorkProgress Part(double from, double to) const;
  // A test hook: the job is cancelled as soon as it reports this fraction
  // of the whole or more.
  void CancelAt(double fraction) const;
  // Whether this belongs to a job at all.
  explicit operator bool() const { return m_job != nullptr; }

 private:
  struct Job;
  std::shared_ptr<Job> m_job;
  double m_from = 0;
  double m_to = 1;
};

}  // namespace kvn
