// Painting the bands of a tall picture on several threads at once. Each
// thread paints whole bands, into band bitmaps of its own, with its own band
// tables (a BandPlayback per thread), text engine, fonts and desktop
// context; the queue is only read (what its queues keep on first use is
// kept safely by whichever thread gets there first), and a band that meets
// an area-dependent fill, whose pixels are thrown away, does not paint it.
// The calling thread hands the bands on strictly in order, so the receiver
// sees exactly the bands, rows and pixels of painting on one thread; what
// stops plain band painting (a fill that depends on the painted area)
// stops it at the same band.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "Penrune/BandPlayback.h"
#include "Penrune/BmpPainter.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/PictureRows.h"

namespace Penrune {

using namespace kvn::gdi;

namespace {

// Band bitmaps per painting thread: a band waits to be handed on while the
// thread paints the next. A third one per thread saved no time even on a
// busy machine, and each is a megabyte of fresh memory to touch.
constexpr int kWindowsPerBandThread = 2;
// Smaller pictures are painted on one thread: starting threads (each sets
// up its own text engine and fonts) would cost more than it saves.
constexpr long long kMinThreadedBandPixels = 2'000'000;
// Glyphs are composited under one lock for the whole process (the
// rasteriser's glyph cache), so text does not get faster with threads;
// the rest of a band does, up to about this many: on a busy eight-core
// machine six threads finished no sooner than four, and at moderate load
// they cost a fifth more processor time (each thread sets up its own text
// engine and memory).
constexpr int kMaxBandThreads = 4;

enum class BandState : unsigned char { Waiting, Painted, AreaDependent, Failed };

// What the painting threads and the handing-on thread share, under lock.
struct BandBoard {
  std::mutex lock;
  std::condition_variable painted;   // a band is done: the handing-on thread waits for it
  std::condition_variable handedOn;  // a band was handed on: its window is free again
  std::vector<BandState> state;      // per band
  std::vector<int> windowOf;         // per band: the window it was painted in
  std::vector<std::exception_ptr> failure;  // per band: what painting it threw
  int next = 0;                      // the next band to paint
  int passed = 0;                    // bands handed on
  bool stop = false;
};

// Stops and joins the painting threads when the handing on ends, however
// it ends.
struct BandCrew {
  BandBoard& board;
  std::vector<std::thread> threads;
  ~BandCrew() { Finish(); }
  void Finish() {
    {
      std::lock_guard<std::mutex> hold(board.lock);
      board.stop = true;
    }
    board.handedOn.notify_all();
    for (std::thread& t : threads) t.join();
    threads.clear();
  }
};

}  // namespace

int BmpPainter::BandThreadsFor(long long width, long long height, int bandRows) {
  if (width <= 0 || height <= 0 || bandRows <= 0 || width * height < kMinThreadedBandPixels) return 1;
  const long long bands = (height + bandRows - 1) / bandRows;
  const long long cores = std::max(1u, std::thread::hardware_concurrency());
  return int(std::clamp<long long>(std::min<long long>(cores, bands), 1, kMaxBandThreads));
}

int BmpPainter::drawBandsOnThreads(const CRect& rect, int w, int h, int rowsPerBand, int threads,
                                   const BandReceiver& take, const std::function<int(int)>& paintRest) {
  const int bands = (h + rowsPerBand - 1) / rowsPerBand;
  const float dpiX = float(ConvertPix::ScreenDpiX()), dpiY = float(ConvertPix::ScreenDpiY());
  std::vector<std::unique_ptr<Bitmap>> windows;
  for (int i = 0; i < threads * kWindowsPerBandThread; ++i) {
    windows.push_back(std::make_unique<Bitmap>(w, rowsPerBand, PixelFormat::RGB32));
    if (windows.back()->GetLastStatus() != Status::Ok) return kNoBandThreads;
    windows.back()->SetResolution(dpiX, dpiY);
  }

  BandBoard board;
  board.state.assign(std::size_t(bands), BandState::Waiting);
  board.windowOf.assign(std::size_t(bands), -1);
  board.failure.assign(std::size_t(bands), nullptr);
  // One painting for all threads: what a queue finds out about its bounds
  // while one thread paints serves the others.
  const unsigned painting = BandPlayback::NewPainting();
  const auto paintBands = [&](int thread) {
    BandPlayback playback(painting);
    // Every band needs the bounds of the drawing's queues: the threads work
    // them out together, each from its own part of the drawing on.
    m_queue.keepBounds(std::size_t(thread), std::size_t(threads));
    // The bands this thread's windows hold (-1: none yet).
    std::vector<int> held(kWindowsPerBandThread, -1);
    for (;;) {
      int band = -1, slot = -1;
      {
        std::unique_lock<std::mutex> hold(board.lock);
        // A window whose band was handed on (or that never held one).
        const auto freeSlot = [&] {
          for (int s = 0; s < kWindowsPerBandThread; ++s)
            if (held[std::size_t(s)] < board.passed) return s;
          return -1;
        };
        board.handedOn.wait(hold, [&] { return board.stop || board.next >= bands || freeSlot() >= 0; });
        if (board.stop || board.next >= bands) return;
        slot = freeSlot();
        band = board.next++;
      }
      held[std::size_t(slot)] = band;
      const int index = thread * kWindowsPerBandThread + slot;
      const int top = band * rowsPerBand, rows = std::min(rowsPerBand, h - top);
      BandState state = BandState::Painted;
      std::exception_ptr failure;
      try {
        Bitmap& band = *windows[std::size_t(index)];
        band.Clear(Color(255, 255, 255));
        const int areaDependent = playback.AreaDependentFills();
        PaintPictureRows(band, m_queue, rect, top, rows, RowPainting::TrialRows);
        if (playback.AreaDependentFills() != areaDependent) state = BandState::AreaDependent;
      } catch (...) {
        state = BandState::Failed;
        failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> hold(board.lock);
        board.state[std::size_t(band)] = state;
        board.windowOf[std::size_t(band)] = index;
        board.failure[std::size_t(band)] = failure;
      }
      board.painted.notify_all();
      // A band that ends band painting ends this thread's work too.
      if (state != BandState::Painted) return;
    }
  };

  BandCrew crew{board, {}};
  try {
    for (int t = 0; t < threads; ++t) crew.threads.emplace_back(paintBands, t);
  } catch (const std::system_error&) {
    // Fewer threads paint, or none: then the caller paints on one.
  }
  if (crew.threads.empty()) return kNoBandThreads;
  for (int band = 0; band < bands; ++band) {
    BandState state;
    int index;
    std::exception_ptr failure;
    {
      std::unique_lock<std::mutex> hold(board.lock);
      board.painted.wait(hold, [&] { return board.state[std::size_t(band)] != BandState::Waiting; });
      state = board.state[std::size_t(band)];
      index = board.windowOf[std::size_t(band)];
      failure = board.failure[std::size_t(band)];
    }
    const int top = band * rowsPerBand, rows = std::min(rowsPerBand, h - top);
    if (state != BandState::Painted) {
      // The threads stop first (the rest is painted by this thread alone).
      // The bands above were handed on; the rest comes as on one thread.
      crew.Finish();
      if (failure) std::rethrow_exception(failure);
      return paintRest(top);
    }
    if (!take(*windows[std::size_t(index)], top, rows)) return 0;
    {
      std::lock_guard<std::mutex> hold(board.lock);
      board.passed = band + 1;
    }
    board.handedOn.notify_all();
  }
  return 1;
}

}  // namespace Penrune
