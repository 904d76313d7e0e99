#pragma once
// Playing one queue many times, once per band of a tall picture: while a
// BandPlayback is alive on this thread, queues with many children keep
// their children's device extents in one compact table (made on the first
// band), and each later band plays only the children that reach it,
// instead of asking every child for its bounds again. What is drawn is
// exactly what plain playback draws: a child left out is one that plain
// playback would have culled.
namespace Penrune {

class BandPlayback {
 public:
  BandPlayback();
  ~BandPlayback();
  BandPlayback(const BandPlayback&) = delete;
  BandPlayback& operator=(const BandPlayback&) = delete;

  // The tables kept (for tests).
  int Tables() const;

 private:
  bool owner_;  // the outermost one on its thread; inner ones change nothing
};

}  // namespace Penrune
