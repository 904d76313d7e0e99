#include "platform/win/Termination.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/win/TempFolder.h"

namespace kvn {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_deferrals{0};
std::atomic<int> g_pendingSignal{0};
std::once_flag g_installed;

// Removes the folder and ends the process by the signal, as its default
// action would have. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal) noexcept {
  RemovePrivateTempFolderFromSignal();
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // Not reached for the three signals; should it be, end all the same.
  ::_exit(128 + signal);
}

void OnEndingSignal(int signal) {
  const int savedErrno = errno;
  if (g_deferrals.load() > 0) {
    // The last deferral ends the process.
    int none = 0;
    g_pendingSignal.compare_exchange_strong(none, signal);
    errno = savedErrno;
    return;
  }
  EndBySignal(signal);
}

}  // namespace

void RemoveTempFolderOnTermination() {
  std::call_once(g_installed, [] {
    for (const int signal : kEndingSignals) {
      struct sigaction current {};
      if (::sigaction(signal, nullptr, &current) != 0) continue;
      const bool plainDefault = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
      if (!plainDefault) continue;
      struct sigaction handler {};
      handler.sa_handler = OnEndingSignal;
      sigemptyset(&handler.sa_mask);
      for (const int other : kEndingSignals) sigaddset(&handler.sa_mask, other);
      handler.sa_flags = SA_RESTART;
      ::sigaction(signal, &handler, nullptr);
    }
  });
}

TerminationDeferred::TerminationDeferred() { g_deferrals.fetch_add(1); }

TerminationDeferred::~TerminationDeferred() {
  if (g_deferrals.fetch_sub(1) != 1) return;
  const int signal = g_pendingSignal.exchange(0);
  if (signal != 0) EndBySignal(signal);
}

}  // namespace kvn
