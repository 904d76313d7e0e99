#pragma once
// A thread that makes what a writer has written durable while the writer
// goes on. Disks with a write cache of their own take a final sync's time
// in proportion to what they were not asked to flush yet: a large file
// synced only at its end waits for all of it. Asked after every few
// megabytes, this thread flushes them while the rest is being made, so the
// final sync has little left. Asks made while a sync runs are answered by
// one more sync after it; a slow disk thus gets fewer, larger syncs.
//
// A failed sync is kept: the system reports a write-back error once per
// open file, so a final sync after it may succeed although data was lost.
// The owner checks Failure (or Finish) before it calls the file saved.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kvn {

class SyncBehindThread {
 public:
  // Runs `sync` (0, or the errno of its failure) for every answered ask.
  // Throws std::system_error when the thread cannot be had.
  explicit SyncBehindThread(std::function<int()> sync);
  // fdatasync of the open file descriptor, which must stay open until the
  // thread is finished or destroyed.
  static std::function<int()> DataSyncOf(int fd);
  // Finishes (see Finish).
  ~SyncBehindThread();
  SyncBehindThread(const SyncBehindThread&) = delete;
  SyncBehindThread& operator=(const SyncBehindThread&) = delete;

  // Asks for a sync of what is written so far; returns at once. Nothing
  // more is synced after a failure.
  void Ask();
  // The errno of the first failed sync, 0 while none failed.
  int Failure();
  // Waits for the sync under way and the one asked for since, ends the
  // thread and returns Failure. Later asks are ignored.
  int Finish();

 private:
  void Run();

  std::function<int()> m_sync;
  std::mutex m_mutex;
  std::condition_variable m_asked;
  bool m_pending = false;
  bool m_stop = false;
  int m_failure = 0;
  std::thread m_thread;
};

}  // namespace kvn
