/*
 * Runs the given sync on a thread of its own. Ask sets m_pending and wakes Run, which syncs with
 * m_mutex released, so that asking does not wait for the disk; Finish sets m_stop and joins.
 */
#include "kvnlib/foundation/SyncBehindThread.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kvn {

SyncBehindThread::SyncBehindThread(std::function<int()> sync) : m_sync(std::move(sync)) {
  m_thread = std::thread([this] { Run(); });
}

std::function<int()> SyncBehindThread::DataSyncOf(int fd) {
  // 0 would read as success, so a failure without an errno becomes EIO.
  return [fd] { return ::fdatasync(fd) == 0 ? 0 : (errno != 0 ? errno : EIO); };
}

SyncBehindThread::~SyncBehindThread() { Finish(); }

void SyncBehindThread::Ask() {
  {
    std::lock_guard lock(m_mutex);
    if (m_stop || m_failure != 0) return;
    m_pending = true;
  }
  m_asked.notify_one();
}

int SyncBehindThread::Failure() {
  std::lock_guard lock(m_mutex);
  return m_failure;
}

int SyncBehindThread::Finish() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_asked.notify_one();
  if (m_thread.joinable()) m_thread.join();
  return Failure();
}

void SyncBehindThread::Run() {
  // Named, so that profiles and debuggers tell it from the threads it
  // serves.
  pthread_setname_np(pthread_self(), "kvn-sync");
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_asked.wait(lock, [&] { return m_pending || m_stop; });
    if (!m_pending) return;  // finished, nothing asked
    // Cleared before the sync starts, so an Ask during it brings another round, even after Finish,
    // unless this sync fails.
    m_pending = false;
    lock.unlock();
    const int failure = m_sync();
    lock.lock();
    if (failure != 0 && m_failure == 0) m_failure = failure;
    if (m_failure != 0) return;
  }
}

}  // namespace kvn
