/*
 * Full buffers travel from Hand through a queue to the worker in Run, which passes them to the job
 * and returns them to the spares that Hand gives out. One mutex guards the queue, the spares and
 * the flags; Run releases it while the job runs, so handing over never waits on a write while a
 * spare is left.
 */
#include "kvnlib/foundation/WriteBehindThread.h"

#include <pthread.h>

#include <utility>

namespace kvn {

WriteBehindThread::WriteBehindThread(std::size_t blocks, std::size_t blockSize, Job job) : m_job(std::move(job)) {
  // With no buffer at all, the first Hand would wait for a spare that never comes.
  if (blocks == 0) blocks = 1;
  m_spare.reserve(blocks);
  for (std::size_t i = 0; i < blocks; ++i) m_spare.emplace_back(new unsigned char[blockSize]);
  m_thread = std::thread([this] { Run(); });
}

WriteBehindThread::~WriteBehindThread() {
  {
    std::unique_lock lock(m_mutex);
    m_stop = true;
  }
  m_queued.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void WriteBehindThread::RaiseFailure(std::unique_lock<std::mutex>& lock) {
  if (!m_failure) return;
  // Taking the exception out makes it surface once; m_failed stays set, so later blocks are still
  // dropped.
  std::exception_ptr failure = std::exchange(m_failure, nullptr);
  lock.unlock();
  std::rethrow_exception(failure);
}

void WriteBehindThread::Hand(std::unique_ptr<unsigned char[]>& block, std::size_t n, std::int64_t offset) {
  std::unique_lock lock(m_mutex);
  RaiseFailure(lock);
  m_freed.wait(lock, [&] { return !m_spare.empty() || m_failure; });
  // The wait also ends on a failure, possibly with no spare to take below.
  RaiseFailure(lock);
  std::unique_ptr<unsigned char[]> empty = std::move(m_spare.back());
  m_spare.pop_back();
  m_queue.push_back({std::move(block), n, offset});
  block = std::move(empty);
  lock.unlock();
  m_queued.notify_one();
}

void WriteBehindThread::Drain() {
  std::unique_lock lock(m_mutex);
  // Run pops a block before writing it, so an empty queue alone does not mean the last write is
  // over.
  m_freed.wait(lock, [&] { return m_queue.empty() && !m_writing; });
  RaiseFailure(lock);
}

void WriteBehindThread::Run() {
  // Named, so that profiles and debuggers tell it from the thread it
  // serves.
  pthread_setname_np(pthread_self(), "kvn-writer");
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_queued.wait(lock, [&] { return !m_queue.empty() || m_stop; });
    if (m_queue.empty()) return;  // stopped, and nothing left to write
    Queued block = std::move(m_queue.front());
    m_queue.pop_front();
    if (!m_failed) {
      m_writing = true;
      lock.unlock();
      std::exception_ptr failure;
      try {
        m_job(block.bytes.get(), block.n, block.offset);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      m_writing = false;
      if (failure) {
        m_failed = true;
        m_failure = failure;
      }
    }
    // Dropped blocks give their buffer back too, or Hand would run out of spares after a failure.
    m_spare.push_back(std::move(block.bytes));
    m_freed.notify_all();
  }
}

}  // namespace kvn
