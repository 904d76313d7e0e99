#pragma once
// What a pack or unpack tells its user: a progress display that may stop
// the work, and the question whether to go on without unreadable files.
// The user interface fills these in; without them the work runs silently
// and the question takes its default answer (Yes).
#include <chrono>
#include <string>

#include "kvnlib/foundation/WorkProgress.h"

namespace kvnpack {

class PackProgress {
 public:
  virtual ~PackProgress() = default;
  // The display is prepared (hidden) with its title.
  virtual void Begin(const std::string& title) { (void)title; }
  // The display becomes visible.
  virtual void Show() {}
  // major: the whole operation, minor: the current file; percent 0..100.
  // Answers true to stop the work.
  virtual bool Report(bool major, const std::string& text, int percent) = 0;
  // The work is over; the display goes away.
  virtual void End() {}
};

// The display of a pack that is the progress of a job: the whole
// operation's percentage moves the job's fraction, and a cancelled job
// stops the work.
class WorkPackProgress final : public PackProgress {
 public:
  explicit WorkPackProgress(kvn::WorkProgress work) : m_work(std::move(work)) {}
  bool Report(bool major, const std::string&, int percent) override {
    return major ? m_work.Report(percent / 100.0) : m_work.Cancelled();
  }

 private:
  kvn::WorkProgress m_work;
};

class PackQuestion {
 public:
  virtual ~PackQuestion() = default;
  // Yes (6), No (7) or closed otherwise (2).
  virtual int AskWithList(const std::string& caption, const std::string& question, const std::string& list) = 0;
};

// Drives one PackProgress through one operation: a packing display is shown
// at once, an unpacking one only when a report comes two seconds or more
// after the start; a stop, once asked for, stays asked for.
class PackProgressDriver {
 public:
  using Clock = std::chrono::steady_clock;

  PackProgressDriver(PackProgress* progress, const std::string& title, bool showAtOnce);
  ~PackProgressDriver();
  PackProgressDriver(const PackProgressDriver&) = delete;
  PackProgressDriver& operator=(const PackProgressDriver&) = delete;

  // Passes a report on; true when the work should stop.
  bool Report(bool major, const std::string& text, int percent);
  bool Cancelled() const { return m_cancelled; }
  bool Shown() const { return m_shown; }

  // For tests: the start is moved back by the given time.
  void AgeBy(Clock::duration d) { m_start -= d; }

 private:
  PackProgress* m_progress;
  bool m_cancelled = false;
  bool m_shown = false;
  Clock::time_point m_start;
};

}  // namespace kvnpack
