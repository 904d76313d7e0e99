#pragma once
// A thread that writes full buffers of a stream while the caller fills the
// next one: the copy into the system, the read-back check and the waits
// for the disk leave the thread that makes the data. At most a fixed number
// of buffers wait, so memory stays bounded and a slow disk holds the maker
// back instead of piling up buffers. Blocks are written in the order they
// were handed over. The first failure is kept and raised to the caller at
// its next hand-over or wait; blocks after a failure are dropped unwritten.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kvn {

class WriteBehindThread {
 public:
  // Writes n bytes meant for the given file offset; raises on failure.
  using Job = std::function<void(const unsigned char* bytes, std::size_t n, std::int64_t offset)>;

  // Spare buffers of blockSize bytes, `blocks` of them (at least 1), are
  // made at once. Throws std::bad_alloc or std::system_error when the
  // buffers or the thread cannot be had.
  WriteBehindThread(std::size_t blocks, std::size_t blockSize, Job job);
  // Waits for the blocks handed over and ends the thread; a failure not
  // raised yet is dropped.
  ~WriteBehindThread();
  WriteBehindThread(const WriteBehindThread&) = delete;
  WriteBehindThread& operator=(const WriteBehindThread&) = delete;

  // Queues the first n bytes of `block` (blockSize bytes) for the offset
  // and leaves an empty buffer of the same size in its place, waiting while
  // every spare one is queued. Raises an earlier block's failure instead,
  // with `block` left as it was.
  void Hand(std::unique_ptr<unsigned char[]>& block, std::size_t n, std::int64_t offset);
  // Waits until every block handed over is written; raises a failure not
  // raised yet.
  void Drain();

 private:
  struct Queued {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t n;
    std::int64_t offset;
  };
  void Run();
  void RaiseFailure(std::unique_lock<std::mutex>& lock);

  Job m_job;
  std::mutex m_mutex;
  std::condition_variable m_queued;  // a block arrived, or the end
  std::condition_variable m_freed;   // a block was written or dropped
  std::deque<Queued> m_queue;
  std::vector<std::unique_ptr<unsigned char[]>> m_spare;
  bool m_writing = false;
  bool m_stop = false;
  bool m_failed = false;
  std::exception_ptr m_failure;  // not raised yet
  std::thread m_thread;
};

}  // namespace kvn
