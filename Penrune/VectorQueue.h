#pragma once
// An ordered, nestable list of drawing commands, itself a command. A queue
// carries a blend mode and an opacity that decide how its drawing is
// composed onto what lies beneath it; a queue in copy mode at full opacity
// simply draws its children in order.
//
// Commands are shared, not copied, when inserted; copying a queue duplicates
// every command. A queue never holds itself, directly or through nested
// queues: insertions that would make a cycle are refused.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Penrune/ChildBoundsIndex.h"
#include "Penrune/CommandList.h"
#include "Penrune/SlabArena.h"
#include "Penrune/VectorCommand.h"
#include "Penrune/VectorQueueIterator.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/CRect.h"

namespace Penrune {

// How a queue's own rendering s is combined with what lies beneath it, d,
// channel by channel. Any other value copies.
enum ROP_TYPE : std::int32_t {
  ROP_COPY = 0,
  ROP_ADD = 1,       // d + s, at most 255
  ROP_SUBTRACT = 2,  // d − s, at least 0
  ROP_MULTIPLY = 3,  // d × s / 255
  ROP_DIVIDE = 4,    // d × 255 / s, at most 255
};

class VectorQueueException : public std::exception {
 public:
  VectorQueueException() = default;
  VectorQueueException(const VectorQueueException&) = default;
  explicit VectorQueueException(const char* message) : m_message(message ? message : "") {}
  const char* what() const noexcept override { return m_message.c_str(); }

 private:
  std::string m_message;
};

class VectorQueue : public VectorPathCommand, public VectorScalableCommand {
 public:
  explicit VectorQueue(ROP_TYPE mode = ROP_COPY, float opacity = 1.0f);
  VectorQueue(const VectorQueue& other);
  VectorQueue& operator=(const VectorQueue& other);
  ~VectorQueue() override;

  // ---- the command interface ----
  int applyToCanvas(VectorCanvas* canvas) override;
  VectorCommandPtr copy() const override { return std::make_shared<VectorQueue>(*this); }
  std::string commandNameAsStr() const override { return "VectorQueue"; }
  // A queue that blends carries "rop" (its blend mode) and "opacity" in the
  // text form; a plain queue (copy mode, full opacity) carries nothing.
  void paramsAsStr(ParamList& out) const override;
  // Accepts nothing, or "rop" and "opacity" (each optional): 1 for any other
  // key, 3 for an unreadable value.
  int paramsFromStr(const ParamMap& params) override;
  VectorQueue* asQueue() override { return this; }
  VectorScalableCommand* asScalable() override { return this; }

  // ---- structure ----
  // Inserts before the element at position (0..count; a negative position
  // appends) and answers the command's index; -1 (and nothing changed) for
  // an empty pointer, a position beyond the end, or a queue that holds this
  // one (or is this one).
  int insert(const VectorCommandPtr& command, int position);
  // The same for a command nobody else needs to keep (a new one): it is
  // moved in, so its count of holders is not raised and dropped again. A
  // command that is refused stays with the caller.
  int insert(VectorCommandPtr&& command, int position);
  int insert(const std::shared_ptr<VectorQueue>& queue, int position);
  // Inserts the children of another queue (shared) in their order and
  // answers the index of the last one inserted (count − 1 when appending);
  // -1 as for insert.
  int insertChildren(const std::shared_ptr<VectorQueue>& queue, int position);
  // The same; an empty queue given the children of a queue that nothing
  // else holds takes its list over instead of copying it (the given queue
  // is left empty).
  int insertChildren(std::shared_ptr<VectorQueue>&& queue, int position);
  // Appends the children of from in their order, moved rather than shared,
  // and answers the index of the last one (count − 1); from is left empty
  // but keeps the room of its list, for a queue used again and again. -1
  // (and nothing changed) when from is this queue or a child would put
  // this queue inside itself.
  int takeChildren(VectorQueue& from);
  // Removes the child at index (0..count − 1) and answers the index; an
  // index equal to the count removes nothing; -1 for other indexes.
  int remove(int index);
  void clear();
  // Makes room for count commands in all, so that a drawing whose length is
  // known grows its list once (a queue without room takes it from the
  // command arena).
  void reserve(int count);
  int num_commands() const { return int(m_commands.size()); }
  bool isEmpty() const { return m_commands.empty(); }
  // The child at index; an index outside 0..count − 1 gives an empty
  // pointer (writing to it changes nothing).
  VectorCommandPtr& command(int index);
  const VectorCommandPtr& command(int index) const;
  // Always -1: the queue offers no search.
  int findCommand(const VectorCommandPtr& command, int first, int last) const;
  // True when a direct child is a queue with a blend of its own.
  bool hasChildWithComplexRop() const;
  // True when this queue blends: a mode other than copy, or an opacity
  // below 1.
  bool hasComplexBlend() const;
  ROP_TYPE getRop() const { return m_rop; }
  float getOpacity() const { return m_opacity; }
  // True when the queue holds target, directly or in nested queues.
  bool holds(const VectorQueue* target) const;

  // ---- bounds and geometry (inches) ----
  // The union of the bounds of the path children (children whose bounds are
  // all zero are skipped); cached while it has an area.
  CTRect<double> bounds() final;
  void addBoundsTo(BoundsUnion& u) final { u.add(bounds()); }
  // Works out and keeps the bounds of this queue and of every queue in it,
  // as bounds() does, visiting each queue's children from the part'th of
  // `parts` equal stretches on (then around to the start): threads that
  // start painting one drawing at once each take a different part and so
  // share the walk instead of each making all of it.
  void keepBounds(std::size_t part, std::size_t parts);
  void refreshBounds();
  void setBounds(const CTRect<double>& r);
  void translate(double dx, double dy) override;
  void scale(double sx, double sy) override;
  void rotate(double angle) override;
  void getPoints(PointArray& points) override;
  void setPoints(const PointArray& points) override;
  int numPoints() override;
  CTPoint<double>* firstPoint() override;
  CTPoint<double>* nextPoint() override;
  // Grows the bounds by dx to the right and dy downward, left and top
  // kept; an axis without extent is left as it is.
  void stretch(double dx, double dy);
  // A new queue of the children that may meet r: nested queues by their
  // own intersecting commands, other children as they are.
  virtual std::shared_ptr<VectorQueue> getIntersectingCmds(const CTRect<double>& r);
  // The centroid of the polygon of all points in order.
  virtual CTPoint<double> centroid();
  void inflateConvex(double left, double top, double right, double bottom);
  void inflateConcave(double left, double top, double right, double bottom);
  // Forgets the bounds, point count and thumbnail. Every insertion does
  // this: it is made where the insertion is.
  void clearCaches() {
    m_bounds = CTRect<double>(0, 0, 0, 0);
    m_boundsState.store(kBoundsUnknown, std::memory_order_relaxed);
    m_emptyInPainting.store(0, std::memory_order_relaxed);
    m_pointCount = -1;
    if (m_rare) forgetThumbnail();
    if (m_inChildIndex.load(std::memory_order_relaxed)) noteIndexedChildChanged();
    if (m_childIndex.load(std::memory_order_relaxed)) forgetChildIndex();
  }

  // ---- the index of where the children lie ----
  // A queue with at least this many children plays, under a clip, only
  // the children that can reach the clip, found through an index of their
  // bounds (made on first use, or here). Pixels and drawing order are
  // those of playing every child.
  static constexpr int kChildIndexMinChildren = 64;
  // Makes the indexes of this queue and of every queue in it that takes
  // one, so that the first paint does not wait for them (called where a
  // drawing is completed). An index follows the queue: any change of the
  // queue, or of the bounds of a queue it indexes, makes it again on the
  // next use.
  void prepareChildIndexes();
  bool hasChildIndex() const { return m_childIndex.load(std::memory_order_acquire) != nullptr; }
  // Whether playback uses the indexes (on unless turned off, for the
  // comparisons of tests and benchmarks with playing every child).
  static void setChildIndexUse(bool on);
  static bool childIndexUse();

  // ---- walks ----
  VectorQueueFlatIterator* begin();
  VectorQueueFlatIterator* end();
  void resetIteratorIndex();
  VectorCommandPtr iteratorFirst();
  VectorCommandPtr iteratorNext();
  VectorCommandPtr iteratorValue();
  bool iteratorFinished() const;

  // ---- playback ----
  int applyStackItemToCanvas(VectorCommand* command, VectorCanvas* canvas);
  // Renders the children into an off-screen buffer and combines it with
  // what lies beneath on the canvas's device (mode and opacity); -1 when
  // the buffer could not be made.
  int flattenToCanvas(VectorCanvas* canvas);
  // Draws the children into a new transparent buffer covering area
  // (device pixels); false when there is nothing to cover or the buffer
  // could not be made.
  bool flatten(VectorCanvas* canvas, std::unique_ptr<kvn::gdi::Bitmap>& out, CRect& area);
  // Makes the transparent buffer for the queue's area on the canvas.
  bool buildDibCanvas(VectorCanvas* canvas, std::unique_ptr<kvn::gdi::Bitmap>& out, CRect& area);
  // Combines source into target at offset: per channel the blend of the
  // mode, mixed by the source's alpha times the queue's opacity (held to
  // 0..1). False when either bitmap is unusable.
  bool merge(ROP_TYPE mode, CPoint offset, const kvn::gdi::Bitmap& source, kvn::gdi::Bitmap& target) const;
  // The canvas's destination and clip rectangles and the queue's pixel
  // bounds, in device pixels of the canvas's device.
  void getNormalizedRects(VectorCanvas* canvas, CRect& dest, CRect& clip, CRect& bounds);

  // ---- thumbnails ----
  std::shared_ptr<kvn::gdi::Bitmap> thumbnail(int width, int height, double maxWidth, double maxHeight);
  void clearThumbnail() {
    if (m_rare) forgetThumbnail();
  }

 private:
  bool wouldCycle(const VectorCommandPtr& command) const;
  // insert for a command shared (const&) or handed over (&&).
  template <class Command>
  int insertOne(Command&& command, int position);
  // insertOne for a queue or a place other than the end.
  template <class Command>
  [[gnu::noinline]] int insertPlaced(Command&& command, const VectorQueue* nested, int position);
  void noteInserted(const VectorCommand* command);
  void playChildren(VectorCanvas* canvas);
  // Plays the children that can reach the canvas's clip, found by the index.
  void playIndexedChildren(VectorCanvas* canvas, const ChildBoundsIndex& index);
  // The queue's index, made now when missing or out of date, held for the
  // caller; null for a queue with too few children.
  HeldChildBoundsIndex childIndex();
  static void noteIndexedChildChanged();
  void forgetChildIndex();

  // What few queues ever need, made on first use: the walk of
  // firstPoint/nextPoint and a thumbnail. Most queues are never walked
  // point by point nor shown small, and a drawing holds very many queues.
  struct PointWalk;
  struct Rare;
  struct RareDeleter {
    void operator()(Rare* rare) const;
  };
  Rare& rare();
  void forgetThumbnail();
  std::shared_ptr<kvn::gdi::Bitmap>& thumbnailSlot();
  // Readies the queue to take children: false when one of them would close
  // a cycle; else the caches are cleared and nested queues' blends noted.
  // Each child is asked once whether it is a queue; only queues can close
  // a cycle or bring a blend.
  bool admitChildren(const CommandList& children, bool mayHoldQueues);

  CommandList m_commands;
  // What playback keeps on first use may be worked out by several threads
  // playing the queue at once: the bounds are stored by one of them
  // (m_boundsState), the blending of the children is a value all of them
  // agree on.
  static constexpr unsigned char kBoundsUnknown = 0, kBoundsStoring = 1, kBoundsKept = 2;
  CTRect<double> m_bounds;
  std::atomic<unsigned char> m_boundsState{kBoundsUnknown};
  // True once an index of a queue holding this one kept its bounds: a
  // change of this queue then tells every index to look again.
  std::atomic<bool> m_inChildIndex{false};
  // False while no child is a queue (set when one may have come in: a
  // queue inserted, children of a queue that may hold queues, a child
  // handed out for writing; cleared only when the list is emptied). Most
  // queues hold only drawing commands: for those, cycle checks and
  // taking children over need not ask every child what it is.
  bool m_queueChildren = false;
  ROP_TYPE m_rop = ROP_COPY;
  float m_opacity = 1.0f;
  int m_walkIndex = 0;
  int m_pointCount = -1;
  std::unique_ptr<Rare, RareDeleter> m_rare;
  mutable std::atomic<int> m_complexState{-1};
  // The painting (BandPlayback) during which the bounds were found empty:
  // the drawing is not changed while it paints, so the walk need not be
  // repeated within it. 0: none.
  std::atomic<unsigned> m_emptyInPainting{0};
  // Held by the queue; made and replaced under a lock, read by any thread
  // playing the drawing through a hold of its own.
  std::atomic<ChildBoundsIndex*> m_childIndex{nullptr};
};

using VectorQueuePtr = std::shared_ptr<VectorQueue>;

}  // namespace Penrune
