#include "platform/gdiplus/PngStreamWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/gdiplus/Adler32.h"
#include "platform/gdiplus/ImageDecoder.h"
#include "platform/gdiplus/PngRows.h"

namespace kvn::gdi {

namespace {

// About this many bytes of rows go into one run: large enough that the
// dictionary each run starts afresh costs nothing worth measuring, small
// enough that the runs in flight stay in the processor's caches.
constexpr std::size_t kPngRunBytes = 256 * 1024;

void PutPngWord(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8), p[3] = std::uint8_t(v);
}

// A run of rows on its way through the encoder: its filtered rows, then
// their deflated bytes (a raw deflate stream ending on a byte boundary, or
// ending the whole stream for the last run).
struct PngRun {
  enum class State { Free, Queued, Done };
  State state = State::Free;  // changed under the writer's lock while workers run
  int index = 0;
  bool last = false;
  bool failed = false;
  std::vector<std::uint8_t> raw;
  std::size_t rawSize = 0;
  std::vector<std::uint8_t> packed;
  std::size_t packedSize = 0;
  uLong adler = 0;
};

// One deflate state, kept from run to run (a reset costs far less than a
// new state); each thread has its own.
class PngRunDeflater {
 public:
  PngRunDeflater() { ready_ = deflateInit2(&z_, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~PngRunDeflater() {
    if (ready_) deflateEnd(&z_);
  }
  PngRunDeflater(const PngRunDeflater&) = delete;
  PngRunDeflater& operator=(const PngRunDeflater&) = delete;

  bool Pack(PngRun& run) {
    run.packedSize = 0;
    run.adler = Adler32(1, run.raw.data(), run.rawSize);
    if (!ready_ || deflateReset(&z_) != Z_OK) return false;
    // Room for the worst case and the flush's empty block, so one call does it.
    const std::size_t room = deflateBound(&z_, uLong(run.rawSize)) + 16;
    try {
      if (run.packed.size() < room) run.packed.resize(room);
    } catch (const std::bad_alloc&) {
      return false;
    }
    z_.next_in = run.raw.data();
    z_.avail_in = uInt(run.rawSize);
    z_.next_out = run.packed.data();
    z_.avail_out = uInt(run.packed.size());
    // A run that is not the last ends with a sync flush: its bytes end on a
    // byte boundary in a block that is not final, so the next run's
    // stream can follow it directly.
    const int result = deflate(&z_, run.last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool complete = run.last ? result == Z_STREAM_END : result == Z_OK && z_.avail_in == 0 && z_.avail_out > 0;
    if (!complete) return false;
    run.packedSize = run.packed.size() - z_.avail_out;
    return true;
  }

 private:
  z_stream z_{};
  bool ready_ = false;
};

}  // namespace

struct PngStreamWriter::Impl {
  int width = 0, height = 0;
  bool alpha = false;
  Sink sink;
  std::size_t rowBytes = 0;  // the filter byte and the pixels' bytes
  int runRows = 1;
  int runCount = 0;
  int rowsAdded = 0;
  int nextToWrite = 0;
  uLong adler = 0;
  bool failed = false;
  bool finished = false;

  std::vector<PngRun> slots;  // run i lives in slots[i % size]
  std::vector<std::uint8_t> above;  // the last row added, as it is
  PngRunDeflater callerDeflater;

  std::mutex lock;
  std::condition_variable work, done;
  std::deque<PngRun*> queue;
  bool stopping = false;
  std::vector<std::thread> workers;

  bool Write(const void* data, std::size_t size) {
    if (failed) return false;
    if (size > 0 && !sink(static_cast<const std::uint8_t*>(data), size)) failed = true;
    return !failed;
  }

  // A chunk whose data are the pieces one after another.
  bool WriteChunk(const char* type, std::initializer_list<std::pair<const std::uint8_t*, std::size_t>> pieces) {
    std::size_t length = 0;
    for (const auto& p : pieces) length += p.second;
    if (length > 0x7FFFFFFFu) {
      failed = true;
      return false;
    }
    std::uint8_t head[8];
    PutPngWord(head, std::uint32_t(length));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(crc32(0, nullptr, 0), head + 4, 4);
    for (const auto& p : pieces) crc = crc32(crc, p.first, uInt(p.second));
    std::uint8_t tail[4];
    PutPngWord(tail, std::uint32_t(crc));
    if (!Write(head, 8)) return false;
    for (const auto& p : pieces) {
      if (!Write(p.first, p.second)) return false;
    }
    return Write(tail, 4);
  }

  void WriteHeader(float dpiX, float dpiY) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Write(kSignature, 8);
    std::uint8_t ihdr[13];
    PutPngWord(ihdr, std::uint32_t(width));
    PutPngWord(ihdr + 4, std::uint32_t(height));
    ihdr[8] = 8;               // bits per channel
    ihdr[9] = alpha ? 6 : 2;   // RGBA or RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, not interlaced
    WriteChunk("IHDR", {{ihdr, 13}});
    const auto perMeter = [](float dpi) {
      const double v = std::isfinite(dpi) ? std::round(double(dpi) / 0.0254) : 3780.0;
      return std::uint32_t(std::clamp(v, 1.0, 2147483647.0));
    };
    std::uint8_t phys[9];
    PutPngWord(phys, perMeter(dpiX));
    PutPngWord(phys + 4, perMeter(dpiY));
    phys[8] = 1;  // per metre
    WriteChunk("pHYs", {{phys, 9}});
  }

  // The run's slot, once the run that used it before is written out.
  PngRun* SlotFor(int index) {
    // (Only this thread frees slots, so it can tell from the count.)
    while (!failed && nextToWrite + int(slots.size()) <= index) WriteNext();
    if (failed) return nullptr;
    PngRun& slot = slots[std::size_t(index) % slots.size()];
    slot.index = index;
    slot.last = index == runCount - 1;
    slot.failed = false;
    slot.rawSize = 0;
    return &slot;
  }

  // Deflates the full run here or hands it to the workers.
  void Submit(PngRun& run) {
    if (workers.empty()) {
      run.failed = !callerDeflater.Pack(run);
      run.state = PngRun::State::Done;
      return;
    }
    {
      std::lock_guard<std::mutex> hold(lock);
      run.state = PngRun::State::Queued;
      queue.push_back(&run);
    }
    work.notify_one();
  }

  // Waits for the next run in order and writes it as one IDAT chunk (the
  // first with the stream's header, the last with its checksum).
  void WriteNext() {
    PngRun& run = slots[std::size_t(nextToWrite) % slots.size()];
    {
      std::unique_lock<std::mutex> hold(lock);
      done.wait(hold, [&] { return run.state == PngRun::State::Done; });
    }
    if (run.failed) failed = true;
    if (!failed) {
      adler = nextToWrite == 0 ? run.adler : adler32_combine(adler, run.adler, z_off_t(run.rawSize));
      // Deflate, 32 K window, fastest level; the check bits make it a multiple of 31.
      static const std::uint8_t kStreamHeader[2] = {0x78, 0x01};
      std::uint8_t check[4];
      PutPngWord(check, std::uint32_t(adler));
      WriteChunk("IDAT", {{kStreamHeader, nextToWrite == 0 ? 2u : 0u},
                          {run.packed.data(), run.packedSize},
                          {check, run.last ? 4u : 0u}});
    }
    run.state = PngRun::State::Free;
    ++nextToWrite;
  }

  void Work() {
    PngRunDeflater deflater;
    for (;;) {
      PngRun* run = nullptr;
      {
        std::unique_lock<std::mutex> hold(lock);
        work.wait(hold, [&] { return stopping || !queue.empty(); });
        if (queue.empty()) return;
        run = queue.front();
        queue.pop_front();
      }
      const bool ok = deflater.Pack(*run);
      {
        std::lock_guard<std::mutex> hold(lock);
        run->failed = !ok;
        run->state = PngRun::State::Done;
      }
      done.notify_all();
    }
  }

  void StopWorkers() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
      queue.clear();
    }
    work.notify_all();
    for (std::thread& t : workers) t.join();
    workers.clear();
  }
};

PngStreamWriter::PngStreamWriter(int width, int height, bool alpha, float dpiX, float dpiY, Sink sink, int threads)
    : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.sink = std::move(sink);
  // PNG's own limits: 2^31 - 1 a side.
  if (width <= 0 || height <= 0 || !s.sink) {
    s.failed = true;
    return;
  }
  s.width = width, s.height = height, s.alpha = alpha;
  s.rowBytes = 1 + std::size_t(width) * (alpha ? 4 : 3);
  s.runRows = int(std::clamp<std::size_t>(kPngRunBytes / s.rowBytes, 1, std::size_t(height)));
  s.runCount = int((std::int64_t(height) + s.runRows - 1) / s.runRows);
  threads = std::clamp(threads, 0, 16);
  // Runs in flight: one being filled, two per worker (one being deflated,
  // one waiting), one being written.
  try {
    s.slots.resize(threads == 0 ? 1 : 2 * std::size_t(threads) + 2);
    for (PngRun& slot : s.slots) slot.raw.resize(s.rowBytes * std::size_t(s.runRows));
    s.above.assign(s.rowBytes - 1, 0);
  } catch (const std::bad_alloc&) {
    s.failed = true;
    return;
  }
  s.WriteHeader(dpiX, dpiY);
  try {
    for (int i = 0; i < threads && i < s.runCount - 1; ++i) s.workers.emplace_back([&s] { s.Work(); });
  } catch (const std::system_error&) {
    // Fewer threads, or none: the caller deflates what is left over.
  }
}

PngStreamWriter::~PngStreamWriter() { impl_->StopWorkers(); }

bool PngStreamWriter::AddRows(const Bitmap& bitmap, int firstRow, int rows) {
  Impl& s = *impl_;
  if (s.failed || s.finished) return false;
  if (bitmap.GetWidth() != s.width || firstRow < 0 || rows < 0 || rows > bitmap.GetHeight() - firstRow ||
      rows > s.height - s.rowsAdded || !bitmap.Bits()) {
    s.failed = true;
    return false;
  }
  const std::uint8_t* bits = bitmap.Bits();
  for (int y = firstRow; y < firstRow + rows; ++y) {
    const int index = s.rowsAdded / s.runRows;
    PngRun* run = &s.slots[std::size_t(index) % s.slots.size()];
    if (s.rowsAdded % s.runRows == 0 && !(run = s.SlotFor(index))) return false;
    std::uint8_t* filter = run->raw.data() + run->rawSize;
    std::uint8_t* out = filter + 1;
    if (s.alpha) {
      detail::LoadRgbaRow(bitmap, y, out);
    } else {
      PackOpaqueRow(bits + std::size_t(y) * std::size_t(bitmap.Stride()), s.width, out);
    }
    // A row the same as the one above it (a chart repeats many of its
    // rows: poles, bars and boxes run down them) goes as the difference
    // from that row, all zeros, which deflates in less time and far less
    // space; any other row goes as it is.
    const std::size_t n = s.rowBytes - 1;
    const bool same = s.rowsAdded > 0 && std::memcmp(out, s.above.data(), n) == 0;
    *filter = same ? 2 : 0;
    if (same) std::memset(out, 0, n);
    else std::memcpy(s.above.data(), out, n);
    run->rawSize += s.rowBytes;
    ++s.rowsAdded;
    if (s.rowsAdded % s.runRows == 0 || s.rowsAdded == s.height) s.Submit(*run);
  }
  return !s.failed;
}

bool PngStreamWriter::Finish() {
  Impl& s = *impl_;
  if (s.finished) return !s.failed;
  s.finished = true;
  if (s.rowsAdded != s.height) s.failed = true;
  while (!s.failed && s.nextToWrite < s.runCount) s.WriteNext();
  s.StopWorkers();
  if (!s.failed) s.WriteChunk("IEND", {});
  return !s.failed;
}

int PngStreamWriter::ThreadsFor(std::uint64_t pixelBytes) {
  // Below a few runs' worth, starting threads costs more than it saves.
  if (pixelBytes < 16 * kPngRunBytes) return 0;
  const unsigned cores = std::thread::hardware_concurrency();
  return int(std::clamp(cores, 1u, 5u)) - 1;
}

}  // namespace kvn::gdi
