#pragma once
// Playing one queue many times, once per band of a tall picture: while a
// BandPlayback is alive on this thread, queues with many children keep
// their children's device extents in one compact table (made on the first
// band), and each later band plays only the children that reach it,
// instead of asking every child for its bounds again. What is drawn is
// exactly what plain playback draws: a child left out is one that plain
// playback would have culled.
//
// Fills whose pixels depend on the area being painted (path gradients are
// rasterised over it, image fills resampled over what is visible) tell it
// when they are played: a picture that has one is painted whole from the
// band that first meets one.
//
// The drawing is only read while a BandPlayback is alive: a queue whose
// bounds come out empty remembers that for the painting it belongs to (the
// threads painting one picture share one painting number), instead of
// walking its children again for every band.
namespace Penrune {

class BandPlayback {
 public:
  // A painting of its own.
  BandPlayback();
  // Part of the given painting (see NewPainting).
  explicit BandPlayback(unsigned painting);
  ~BandPlayback();
  BandPlayback(const BandPlayback&) = delete;
  BandPlayback& operator=(const BandPlayback&) = delete;

  // The tables kept (for tests).
  int Tables() const;
  // How many area-dependent fills were played while it was alive.
  int AreaDependentFills() const;
  // Called by such a fill when it is played (nothing without a
  // BandPlayback). True when the fill need not paint at all: the band being
  // painted is thrown away for it (see ThrowawayBand).
  static bool NoteAreaDependentFill();
  // A number no other painting of this process had (never 0).
  static unsigned NewPainting();
  // The painting a BandPlayback alive on this thread belongs to; 0 without one.
  static unsigned CurrentPainting();

  // While alive on a thread with a BandPlayback, the band painted there is
  // one that is painted again from the whole picture as soon as an
  // area-dependent fill is played in it, so such fills skip their painting
  // (which would read state shared with other threads painting bands).
  class ThrowawayBand {
   public:
    ThrowawayBand();
    ~ThrowawayBand();
    ThrowawayBand(const ThrowawayBand&) = delete;
    ThrowawayBand& operator=(const ThrowawayBand&) = delete;

   private:
    bool previous_;
  };

 private:
  bool owner_;  // the outermost one on its thread; inner ones change nothing
};

}  // namespace Penrune
