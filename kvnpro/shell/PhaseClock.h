#pragma once
// Where a run of the program spends its time: when the environment names
// KVN_PHASE_TIMES, each phase's wall-clock and processor time and its page
// faults go to stderr as the phase ends, one line each, and the time from
// the last phase to the end of the process as "exit". Without it a mark
// costs one test.

namespace kvn::shell {

// Ends the phase that ran since the previous mark (or since the program
// was loaded) and names it.
void MarkPhase(const char* finished);

}  // namespace kvn::shell
