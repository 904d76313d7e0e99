/*
 * Prints, for the time between two marks, the differences of clock and page-fault readings. One
 * static PhaseState holds the latest reading, which PrintPhase replaces after each line; MarkPhase
 * and the exit handler both go through it.
 */
#include "kvnpro/shell/PhaseClock.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kvn::shell {

namespace {

struct PhaseReading {
  double wall = 0, cpu = 0;
  long faults = 0;
};

PhaseReading ReadPhaseClocks() {
  PhaseReading r;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  r.wall = double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  r.cpu = double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  r.faults = usage.ru_minflt + usage.ru_majflt;
  return r;
}

struct PhaseState {
  bool enabled = std::getenv("KVN_PHASE_TIMES") != nullptr;
  bool exitNoted = false;
  // Must stay declared before start, which copies its wall time: members are initialised in
  // declaration order.
  PhaseReading last = ReadPhaseClocks();
  // The processor time of the loading, before the first reading.
  PhaseReading start{last.wall, 0, 0};
};

PhaseState& Phases() {
  static PhaseState state;
  return state;
}

// Made when the program is loaded, so the first phase counts from there.
[[maybe_unused]] const bool kPhasesStarted = (Phases(), true);

void PrintPhase(const char* name) {
  PhaseState& s = Phases();
  const PhaseReading now = ReadPhaseClocks();
  std::fprintf(stderr, "phase %-14s %8.1f ms wall %8.1f ms cpu %7ld faults\n", name, (now.wall - s.last.wall) * 1e3,
               (now.cpu - s.last.cpu) * 1e3, now.faults - s.last.faults);
  // now was read before printing, so the cost of the output falls in the next phase.
  s.last = now;
}

void PrintExitPhase() {
  PrintPhase("exit");
  const PhaseState& s = Phases();
  std::fprintf(stderr, "phase %-14s %8.1f ms wall %8.1f ms cpu\n", "total", (s.last.wall - s.start.wall) * 1e3,
               s.last.cpu * 1e3);
}

}  // namespace

void MarkPhase(const char* finished) {
  PhaseState& s = Phases();
  if (!s.enabled) return;
  // The handler is registered once, at the first mark; a run without marks therefore prints no
  // exit or total line.
  if (!s.exitNoted) {
    s.exitNoted = true;
    std::atexit(PrintExitPhase);
  }
  PrintPhase(finished);
}

}  // namespace kvn::shell
