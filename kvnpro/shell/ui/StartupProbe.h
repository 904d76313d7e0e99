#pragma once
// Hooks through which tests and the start-up benchmark watch the windowed
// program from outside; each does nothing unless its variable is set.
//   KVN_STARTUP_PROBE=welcome|frame|welcome,frame  when the welcome screen
//       (or the main frame with the start-up's document open) is first
//       painted, whichever of those named comes first, one line
//       "kvnpro: <what> shown after N ms" goes to stderr and the program
//       ends; N counts from KVN_STARTUP_PROBE_T0 (the launcher's
//       CLOCK_REALTIME in nanoseconds) when given, else from the process's
//       start.
//   KVN_TEST_HOLD_STARTUP_MS=N  the start-up waits N ms (in an event loop,
//       the splash screen animating) before it makes the main frame.
//   KVN_TEST_EVENT_LOG=FILE  the requests this instance takes from the
//       others ("activate", "close", "themes") are appended to FILE, a line
//       each.
//   KVN_TEST_WIDGET_MAP=FILE  where the main frame's tabs, view and zoom
//       controls are on the screen (TestWidgetMap.h).
#include <string>

namespace kvn::shell {

enum class StartupProbe { Welcome, Frame };

void ReportStartupShown(StartupProbe what);
// True once a probe has reported: the start-up ends the program.
bool StartupProbeDone();
void HoldStartupForTesting();
void LogInstanceEvent(const std::string& event);

}  // namespace kvn::shell
