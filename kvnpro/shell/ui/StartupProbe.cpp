/*
 * Environment variables drive these hooks, which stay idle while theirs is unset. A paint handler
 * calls ReportStartupShown, which prints the elapsed time for the first wanted event, sets
 * g_probeDone and queues the exit. That flag silences later reports and is what StartupProbeDone
 * returns. The hold and the event log share no state with the probe.
 */
#include "kvnpro/shell/ui/StartupProbe.h"

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/win/InstanceRegistry.h"

namespace kvn::shell {

namespace {

bool g_probeDone = false;

double MillisecondsSinceLaunch() {
  timespec now{};
  if (const char* t0 = std::getenv("KVN_STARTUP_PROBE_T0"); t0 && *t0) {
    ::clock_gettime(CLOCK_REALTIME, &now);
    const double start = std::strtod(t0, nullptr);
    return (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - start) / 1e6;
  }
  // The process's start in clock ticks since boot, against the boot clock.
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  // With 100 ticks a second, a start at tick 12000 and a boot clock of 120.35 s give 350 ms, to
  // within one 10 ms tick.
  const double ticks = double(InstanceRegistry::ProcessStartTime(::getpid()));
  const double hz = double(::sysconf(_SC_CLK_TCK));
  return (double(now.tv_sec) + double(now.tv_nsec) / 1e9 - ticks / hz) * 1000.0;
}

}  // namespace

void ReportStartupShown(StartupProbe what) {
  const char* wanted = std::getenv("KVN_STARTUP_PROBE");
  if (g_probeDone || !wanted) return;
  // The probe names one event or several, separated by commas.
  const std::string name = what == StartupProbe::Welcome ? "welcome" : "frame";
  // Commas around both sides make whole names match: "frame" is found in ",welcome,frame," but not
  // in ",frames,".
  const std::string list = "," + std::string(wanted) + ",";
  if (list.find("," + name + ",") == std::string::npos) return;
  g_probeDone = true;
  std::fprintf(stderr, "kvnpro: %s shown after %.1f ms\n", what == StartupProbe::Welcome ? "welcome screen" : "main frame",
               MillisecondsSinceLaunch());
  std::fflush(stderr);
  // Queued, so that the paint event calling this ends before its window is closed.
  QTimer::singleShot(0, []() {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    QCoreApplication::exit(0);
  });
}

bool StartupProbeDone() { return g_probeDone; }

void HoldStartupForTesting() {
  const char* hold = std::getenv("KVN_TEST_HOLD_STARTUP_MS");
  const int ms = hold ? std::atoi(hold) : 0;
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void LogInstanceEvent(const std::string& event) {
  const char* path = std::getenv("KVN_TEST_EVENT_LOG");
  if (!path || !*path) return;
  std::ofstream(path, std::ios::app) << event << "\n";
}

}  // namespace kvn::shell
