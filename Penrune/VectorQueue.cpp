#include "Penrune/VectorQueue.h"

#include "Penrune/BandPlayback.h"
#include "Penrune/SharedFontCommands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <unordered_set>

namespace Penrune {

struct VectorQueue::PointWalk {
  explicit PointWalk(VectorQueue* queue) : iterator(queue) {}
  VectorPathCommandIterator iterator;
  std::shared_ptr<VectorPathCommand> child;
};

struct VectorQueue::Rare {
  std::unique_ptr<PointWalk> walk;
  std::shared_ptr<kvn::gdi::Bitmap> thumbnail;
};

void VectorQueue::RareDeleter::operator()(Rare* rare) const { delete rare; }

VectorQueue::Rare& VectorQueue::rare() {
  if (!m_rare) m_rare.reset(new Rare);
  return *m_rare;
}

void VectorQueue::forgetThumbnail() {
  if (m_rare) m_rare->thumbnail.reset();
}

std::shared_ptr<kvn::gdi::Bitmap>& VectorQueue::thumbnailSlot() { return rare().thumbnail; }

VectorQueue::VectorQueue(ROP_TYPE mode, float opacity)
    : m_rop(mode), m_opacity(opacity) {}

VectorQueue::VectorQueue(const VectorQueue& other)
    : VectorPathCommand(other), VectorScalableCommand(other) {
  *this = other;
}

VectorQueue& VectorQueue::operator=(const VectorQueue& other) {
  if (this == &other) return *this;
  clearCaches();
  CommandList copies;
  copies.reserve(other.m_commands.size());
  for (const auto& c : other.m_commands) copies.push_back(c ? c->copy() : nullptr);
  m_commands.swap(copies);
  m_queueChildren = other.m_queueChildren;
  m_bounds = other.m_bounds;
  m_boundsState.store(other.m_boundsState.load(std::memory_order_acquire) == kBoundsKept ? kBoundsKept : kBoundsUnknown,
                      std::memory_order_relaxed);
  m_pointCount = other.m_pointCount;
  m_rop = other.m_rop;
  m_opacity = other.m_opacity;
  m_walkIndex = other.m_walkIndex;
  m_complexState.store(other.m_complexState.load(std::memory_order_relaxed), std::memory_order_relaxed);
  if (m_rare) m_rare->walk.reset();
  return *this;
}

namespace {

// How many queues the thread is releasing one inside another. Near the
// top of a drawing its queues release their children in place, nested
// queues within them the same way; only beyond this depth is the rest
// released without recursion.
constexpr int kQueueReleaseNesting = 48;
constinit thread_local int t_queueReleaseDepth __attribute__((tls_model("initial-exec"))) = 0;

}  // namespace

VectorQueue::~VectorQueue() {
  ChildBoundsIndexRelease()(m_childIndex.load(std::memory_order_relaxed));
  m_rare.reset();
  if (m_commands.empty()) return;
  if (t_queueReleaseDepth < kQueueReleaseNesting) {
    // Each child let go where it lies: most are held by this queue alone
    // and go at once, a nested queue releasing its own children in turn.
    ++t_queueReleaseDepth;
    m_commands.clear();
    --t_queueReleaseDepth;
    return;
  }
  // Deeper than that, released without recursion, so that deeply nested
  // drawings cannot exhaust the stack: a nested queue held only here hands
  // its children over before it goes.
  CommandList pending;
  pending.swap(m_commands);
  while (!pending.empty()) {
    VectorCommandPtr c = std::move(pending.back());
    pending.pop_back();
    if (c && c.use_count() == 1) {
      if (VectorQueue* q = c->asQueue()) {
        for (auto& child : q->m_commands) pending.push_back(std::move(child));
        q->m_commands.clear();
        q->m_rare.reset();
      }
    }
  }
}

// ---- text form ------------------------------------------------------------

void VectorQueue::paramsAsStr(ParamList& out) const {
  if (m_rop == ROP_COPY && m_opacity == 1.0f) return;
  writeNumberParams(out, {{"rop", double(m_rop)}, {"opacity", double(m_opacity)}});
}

int VectorQueue::paramsFromStr(const ParamMap& params) {
  double rop = m_rop, opacity = m_opacity;
  for (const auto& [key, p] : params) {
    double* target = key == "rop" ? &rop : key == "opacity" ? &opacity : nullptr;
    if (!target) return 1;
    if (ParamTuple::extractValue(p.value, target) != 0) return 3;
  }
  if (!(rop >= INT32_MIN && rop <= INT32_MAX)) rop = ROP_COPY;
  m_rop = ROP_TYPE(std::int32_t(rop));
  m_opacity = saturatingFloat(opacity);
  return 0;
}

// ---- structure ------------------------------------------------------------

bool VectorQueue::holds(const VectorQueue* target) const {
  // Most queues hold no queue deeper than their own children: answer those
  // without building the walk's lists (this runs for every insertion of a
  // queue).
  if (!m_queueChildren) return false;
  bool deeper = false;
  for (const auto& c : m_commands) {
    const VectorQueue* child = c ? c->asQueue() : nullptr;
    if (!child) continue;
    if (child == target) return true;
    if (child->m_queueChildren) deeper = true;
  }
  if (!deeper) return false;
  std::vector<const VectorQueue*> todo{this};
  std::unordered_set<const VectorQueue*> seen;
  while (!todo.empty()) {
    const VectorQueue* q = todo.back();
    todo.pop_back();
    for (const auto& c : q->m_commands) {
      const VectorQueue* child = c ? c->asQueue() : nullptr;
      if (!child) continue;
      if (child == target) return true;
      if (child->m_queueChildren && seen.insert(child).second) todo.push_back(child);
    }
  }
  return false;
}

bool VectorQueue::wouldCycle(const VectorCommandPtr& command) const {
  const VectorQueue* q = command ? command->asQueue() : nullptr;
  return q && (q == this || q->holds(this));
}

bool VectorQueue::hasComplexBlend() const {
  return m_rop != ROP_COPY || m_opacity < 1.0f;
}

void VectorQueue::noteInserted(const VectorCommand* command) {
  const VectorQueue* q = command ? command->asQueue() : nullptr;
  if (q && m_complexState.load(std::memory_order_relaxed) != 1 && q->hasComplexBlend())
    m_complexState.store(1, std::memory_order_relaxed);
}

template <class Command>
int VectorQueue::insertOne(Command&& command, int position) {
  if (!command) return -1;
  // A drawing is built one command at a time, most of them not queues and
  // appended: the command is asked once what it is, and one that is not a
  // queue can neither close a cycle nor bring a blend of its own. That case
  // is kept short; the others take a step of their own.
  const VectorQueue* nested = command->asQueue();
  if (nested || position >= 0) return insertPlaced(std::forward<Command>(command), nested, position);
  clearCaches();
  m_commands.push_back(std::forward<Command>(command));
  return num_commands() - 1;
}

template <class Command>
int VectorQueue::insertPlaced(Command&& command, const VectorQueue* nested, int position) {
  if (position > num_commands()) return -1;
  if (nested && (nested == this || nested->holds(this))) return -1;
  clearCaches();
  int index;
  if (position < 0) {
    m_commands.push_back(std::forward<Command>(command));
    index = num_commands() - 1;
  } else {
    m_commands.insert(m_commands.begin() + position, std::forward<Command>(command));
    index = position;
  }
  if (nested) {
    m_queueChildren = true;
    noteInserted(nested);
  }
  return index;
}

int VectorQueue::insert(const VectorCommandPtr& command, int position) { return insertOne(command, position); }

int VectorQueue::insert(VectorCommandPtr&& command, int position) { return insertOne(std::move(command), position); }

int VectorQueue::insert(const std::shared_ptr<VectorQueue>& queue, int position) {
  return insert(std::static_pointer_cast<VectorCommand>(queue), position);
}

bool VectorQueue::admitChildren(const CommandList& children, bool mayHoldQueues) {
  if (!mayHoldQueues) {
    clearCaches();
    return true;
  }
  bool nested = false;
  for (const auto& c : children) {
    const VectorQueue* q = c ? c->asQueue() : nullptr;
    if (!q) continue;
    if (q == this || q->holds(this)) return false;
    nested = true;
  }
  clearCaches();
  if (nested) {
    m_queueChildren = true;
    for (const auto& c : children) noteInserted(c.get());
  }
  return true;
}

int VectorQueue::insertChildren(const std::shared_ptr<VectorQueue>& queue, int position) {
  if (!queue || position > num_commands()) return -1;
  // The child's own list, unless the queue is inserted into itself (whose
  // list the insertion changes): no copy of every command's pointer.
  CommandList ownCopy;
  if (queue.get() == this) ownCopy = m_commands;
  const CommandList& children = queue.get() == this ? ownCopy : queue->m_commands;
  if (!admitChildren(children, queue->m_queueChildren)) return -1;
  if (position < 0) {
    m_commands.insert(m_commands.end(), children.begin(), children.end());
    return num_commands() - 1;
  }
  m_commands.insert(m_commands.begin() + position, children.begin(), children.end());
  return position + int(children.size()) - 1;
}

int VectorQueue::insertChildren(std::shared_ptr<VectorQueue>&& queue, int position) {
  if (!queue || queue.get() == this || queue.use_count() != 1 || !m_commands.empty() || position > 0)
    return insertChildren(static_cast<const std::shared_ptr<VectorQueue>&>(queue), position);
  if (queue->m_queueChildren) {
    for (const auto& c : queue->m_commands) {
      if (wouldCycle(c)) return -1;
    }
  }
  clearCaches();
  m_commands.swap(queue->m_commands);
  m_queueChildren = queue->m_queueChildren;
  if (m_queueChildren)
    for (const auto& c : m_commands) noteInserted(c.get());
  queue->clear();
  return num_commands() - 1;
}

int VectorQueue::takeChildren(VectorQueue& from) {
  if (&from == this || !admitChildren(from.m_commands, from.m_queueChildren)) return -1;
  m_commands.insert(m_commands.end(), std::make_move_iterator(from.m_commands.begin()),
                    std::make_move_iterator(from.m_commands.end()));
  from.clear();
  return num_commands() - 1;
}

int VectorQueue::remove(int index) {
  if (index < 0 || index > num_commands()) return -1;
  clearCaches();
  if (index < num_commands()) m_commands.erase(m_commands.begin() + index);
  m_complexState.store(-1, std::memory_order_relaxed);
  return index;
}

void VectorQueue::clear() {
  m_commands.clear();
  m_queueChildren = false;
  if (m_rare) m_rare->walk.reset();
  clearCaches();
  m_complexState.store(-1, std::memory_order_relaxed);
}

void VectorQueue::reserve(int count) {
  if (count > 0) m_commands.reserve(std::size_t(count));
}

VectorCommandPtr& VectorQueue::command(int index) {
  if (index < 0 || index >= num_commands()) {
    thread_local VectorCommandPtr outOfRange;
    outOfRange.reset();
    return outOfRange;
  }
  m_queueChildren = true;  // the caller may put a queue there
  return m_commands[std::size_t(index)];
}

const VectorCommandPtr& VectorQueue::command(int index) const {
  static const VectorCommandPtr none;
  if (index < 0 || index >= num_commands()) return none;
  return m_commands[std::size_t(index)];
}

int VectorQueue::findCommand(const VectorCommandPtr&, int, int) const { return -1; }

bool VectorQueue::hasChildWithComplexRop() const {
  // (Threads that find it unknown at once all work out the same value.)
  int state = m_complexState.load(std::memory_order_relaxed);
  if (state == -1) {
    state = 0;
    for (const auto& c : m_commands) {
      const VectorQueue* q = c ? c->asQueue() : nullptr;
      if (q && q->hasComplexBlend()) {
        state = 1;
        break;
      }
    }
    m_complexState.store(state, std::memory_order_relaxed);
  }
  return state == 1;
}

// ---- bounds and geometry ----------------------------------------------------

CTRect<double> VectorQueue::bounds() {
  if (m_boundsState.load(std::memory_order_acquire) == kBoundsKept) return m_bounds;
  // Only a queue found empty in a painting asks which painting is on.
  const unsigned emptyIn = m_emptyInPainting.load(std::memory_order_relaxed);
  if (emptyIn != 0 && emptyIn == BandPlayback::CurrentPainting()) return CTRect<double>(0, 0, 0, 0);
  // The commands are walked in place (a nested queue's bounds are kept by
  // that queue), each asked once.
  BoundsUnion u;
  for (const VectorCommandPtr& c : m_commands) {
    if (c) c->addBoundsTo(u);
  }
  const CTRect<double> result = u.rect;
  // Kept when it has an area. A drawing may be played on several threads
  // at once: the first thread to work the bounds out keeps them, the others
  // only read them (or work them out again until they are kept).
  if (result.left < result.right || result.top < result.bottom) {
    unsigned char unknown = kBoundsUnknown;
    if (m_boundsState.compare_exchange_strong(unknown, kBoundsStoring, std::memory_order_acquire)) {
      m_bounds = result;
      m_boundsState.store(kBoundsKept, std::memory_order_release);
    }
  } else if (BoundsUnion::isZero(result)) {
    if (const unsigned painting = BandPlayback::CurrentPainting()) {
      m_emptyInPainting.store(painting, std::memory_order_relaxed);
    }
  }
  return result;
}

void VectorQueue::keepBounds(std::size_t part, std::size_t parts) {
  if (m_boundsState.load(std::memory_order_acquire) == kBoundsKept) return;
  const std::size_t n = m_commands.size();
  if (parts > 1 && n > 1) {
    const std::size_t first = n / parts * (part % parts) + std::min(n % parts, part % parts);
    for (std::size_t k = 0; k < n; ++k) {
      const VectorCommandPtr& c = m_commands[(first + k) % n];
      if (VectorQueue* q = c ? c->asQueue() : nullptr) q->keepBounds(part, parts);
    }
  }
  bounds();
}

void VectorQueue::refreshBounds() {
  const CTRect<double> b = bounds();
  translate(-b.left, -b.top);
}

void VectorQueue::setBounds(const CTRect<double>& r) {
  const CTRect<double> before = bounds();
  translate(r.left - before.left, r.top - before.top);
  const CTRect<double> moved = bounds();
  stretch(r.right - moved.right, r.bottom - moved.bottom);
}

void VectorQueue::translate(double dx, double dy) {
  if (dx == 0 && dy == 0) return;
  for (auto& c : m_commands) {
    if (VectorTransformableCommand* t = c ? c->asTransformable() : nullptr) t->translate(dx, dy);
  }
  clearCaches();
}

void VectorQueue::scale(double sx, double sy) {
  if (sx == 1 && sy == 1) return;
  for (auto& c : m_commands) {
    if (!c || !c->asScalable()) continue;
    // A font command shared between drawings is scaled as a copy of this
    // queue's own.
    if (c.use_count() > 1 && SharedFontCommands::holds(c.get())) c = c->copy();
    c->asScalable()->scale(sx, sy);
  }
  clearCaches();
}

void VectorQueue::rotate(double angle) {
  for (auto& c : m_commands) {
    if (VectorTransformableCommand* t = c ? c->asTransformable() : nullptr) t->rotate(angle);
  }
  clearCaches();
}

void VectorQueue::getPoints(PointArray& points) {
  for (auto& c : m_commands) {
    if (VectorPathCommand* p = c ? c->asPathCommand() : nullptr) p->getPoints(points);
  }
}

void VectorQueue::setPoints(const PointArray& points) {
  clearCaches();
  int at = 0;
  for (auto& c : m_commands) {
    VectorPathCommand* p = c ? c->asPathCommand() : nullptr;
    if (!p) continue;
    const int n = p->numPoints();
    if (points.Length() - at < n) return;
    PointArray part(nullptr, 0, std::max(n, 1), false);
    for (int i = 0; i < n; ++i) part.Insert(points[at + i], -1);
    p->setPoints(part);
    at += n;
  }
}

int VectorQueue::numPoints() {
  if (m_pointCount < 0) {
    long long n = 0;
    for (auto& c : m_commands) {
      if (VectorPathCommand* p = c ? c->asPathCommand() : nullptr) n += p->numPoints();
    }
    m_pointCount = int(std::min<long long>(n, INT32_MAX));
  }
  return m_pointCount;
}

CTPoint<double>* VectorQueue::firstPoint() {
  std::unique_ptr<PointWalk>& walk = rare().walk;
  if (!walk) walk.reset(new PointWalk(this));
  PointWalk& w = *walk;
  for (w.child = w.iterator.first(); w.child; w.child = w.iterator.next()) {
    if (CTPoint<double>* p = w.child->firstPoint()) return p;
  }
  return nullptr;
}

CTPoint<double>* VectorQueue::nextPoint() {
  if (!m_rare || !m_rare->walk || !m_rare->walk->child) return nullptr;
  PointWalk& w = *m_rare->walk;
  if (CTPoint<double>* p = w.child->nextPoint()) return p;
  for (w.child = w.iterator.next(); w.child; w.child = w.iterator.next()) {
    if (CTPoint<double>* p = w.child->firstPoint()) return p;
  }
  return nullptr;
}

void VectorQueue::stretch(double dx, double dy) {
  const CTRect<double> b = bounds();
  const double w = b.right - b.left, h = b.bottom - b.top;
  const bool sx = w != 0 && std::isfinite((w + dx) / w);
  const bool sy = h != 0 && std::isfinite((h + dy) / h);
  if (!sx && !sy) return;
  PointArray pts(nullptr, 0, std::max(numPoints(), 1), false);  // one block of the size needed
  getPoints(pts);
  for (int i = 0; i < pts.Length(); ++i) {
    if (sx) pts[i].x = (b.right + dx - b.left) / w * (pts[i].x - b.left) + b.left;
    if (sy) pts[i].y = (b.bottom + dy - b.top) / h * (pts[i].y - b.top) + b.top;
  }
  setPoints(pts);
  clearCaches();
}

std::shared_ptr<VectorQueue> VectorQueue::getIntersectingCmds(const CTRect<double>& r) {
  auto out = std::make_shared<VectorQueue>(ROP_COPY, 1.0f);
  const CTRect<double> b = bounds();
  if (r.top > b.bottom || b.top > r.bottom || r.left > b.right || b.left > r.right) return out;
  for (auto& c : m_commands) {
    if (!c) continue;
    if (VectorQueue* q = c->asQueue()) {
      out->m_commands.push_back(q->getIntersectingCmds(r));
      out->m_queueChildren = true;
    }
    else out->m_commands.push_back(c);
  }
  return out;
}

// ---- the index of where the children lie -----------------------------------

namespace {

// Changes of queues that an index keeps the bounds of: an index made at
// another count looks at its children again.
std::atomic<std::uint64_t> g_indexedChildChanges{0};
// Indexes are made one at a time: threads playing one drawing at once wait
// for the one making it instead of each making its own.
std::mutex g_childIndexMaking;
std::atomic<bool> g_childIndexUse{true};

}  // namespace

void VectorQueue::setChildIndexUse(bool on) { g_childIndexUse.store(on, std::memory_order_relaxed); }

bool VectorQueue::childIndexUse() { return g_childIndexUse.load(std::memory_order_relaxed); }

void VectorQueue::noteIndexedChildChanged() { g_indexedChildChanges.fetch_add(1, std::memory_order_acq_rel); }

void VectorQueue::forgetChildIndex() {
  ChildBoundsIndex* old;
  {
    std::lock_guard<std::mutex> making(g_childIndexMaking);
    old = m_childIndex.exchange(nullptr, std::memory_order_acq_rel);
  }
  ChildBoundsIndexRelease()(old);
}

HeldChildBoundsIndex VectorQueue::childIndex() {
  if (m_commands.size() < std::size_t(kChildIndexMinChildren) || !childIndexUse()) return nullptr;
  const std::uint64_t now = g_indexedChildChanges.load(std::memory_order_acquire);
  std::unique_lock<std::mutex> making(g_childIndexMaking);
  ChildBoundsIndex* index = m_childIndex.load(std::memory_order_acquire);
  if (index && index->madeAt == now) {
    index->holders.fetch_add(1, std::memory_order_relaxed);
    return HeldChildBoundsIndex(index);
  }
  // Only queues are passed over by a clipped playback: every other command
  // is played wherever it lies.
  std::vector<ChildBoundsIndex::Child> children;
  children.reserve(m_commands.size());
  for (std::size_t i = 0; i < m_commands.size(); ++i) {
    VectorCommand* c = m_commands[i].get();
    if (!c) continue;
    ChildBoundsIndex::Child child;
    child.number = int(i);
    if (VectorQueue* q = c->asQueue()) {
      q->m_inChildIndex.store(true, std::memory_order_relaxed);
      const CTRect<double> b = q->bounds();
      // Bounds all zero are unknown: such a queue is never culled.
      if (!BoundsUnion::isZero(b)) child.bounded = true, child.bounds = b;
    }
    children.push_back(child);
  }
  auto* made = new ChildBoundsIndex(children);
  made->madeAt = now;
  made->holders.fetch_add(1, std::memory_order_relaxed);  // the caller's
  m_childIndex.store(made, std::memory_order_release);
  making.unlock();
  // The queue's hold of the old one; a thread still playing with it keeps
  // it until it is done.
  ChildBoundsIndexRelease()(index);
  return HeldChildBoundsIndex(made);
}

void VectorQueue::prepareChildIndexes() {
  // Queues are seldom shared between places of one drawing, and a drawing
  // holds no cycle; a walk that meets far more queues than a drawing holds
  // stops, and the indexes it did not reach are made on first use.
  constexpr std::size_t kMaxVisits = std::size_t(1) << 24;
  std::vector<VectorQueue*> todo{this};
  std::size_t visits = 0;
  while (!todo.empty() && visits++ < kMaxVisits) {
    VectorQueue* q = todo.back();
    todo.pop_back();
    q->childIndex();
    if (!q->m_queueChildren) continue;
    for (const VectorCommandPtr& c : q->m_commands) {
      if (VectorQueue* child = c ? c->asQueue() : nullptr) {
        if (child->m_queueChildren || child->num_commands() >= kChildIndexMinChildren) todo.push_back(child);
      }
    }
  }
}

// ---- walks ----------------------------------------------------------------

VectorQueueFlatIterator* VectorQueue::begin() { return new (std::nothrow) VectorQueueFlatIterator(this, 0); }

VectorQueueFlatIterator* VectorQueue::end() {
  return new (std::nothrow) VectorQueueFlatIterator(this, num_commands());
}

void VectorQueue::resetIteratorIndex() {
  std::vector<VectorQueue*> todo{this};
  while (!todo.empty()) {
    VectorQueue* q = todo.back();
    todo.pop_back();
    q->m_walkIndex = 0;
    for (auto& c : q->m_commands) {
      if (VectorQueue* child = c ? c->asQueue() : nullptr) todo.push_back(child);
    }
  }
}

VectorCommandPtr VectorQueue::iteratorFirst() {
  resetIteratorIndex();
  return iteratorNext();
}

VectorCommandPtr VectorQueue::iteratorNext() {
  VectorCommandPtr c = iteratorValue();
  while (c) {
    VectorQueue* q = c->asQueue();
    if (!q) {
      ++m_walkIndex;
      return c;
    }
    if (!q->iteratorFinished()) {
      if (VectorCommandPtr leaf = q->iteratorNext()) return leaf;
    }
    ++m_walkIndex;
    c = iteratorValue();
  }
  return nullptr;
}

VectorCommandPtr VectorQueue::iteratorValue() {
  return iteratorFinished() ? nullptr : m_commands[std::size_t(m_walkIndex)];
}

bool VectorQueue::iteratorFinished() const { return m_walkIndex < 0 || m_walkIndex >= num_commands(); }

// ---- iterators --------------------------------------------------------------

VectorCommandPtr VectorQueueIterator::operator*() {
  if (!m_queue || m_index < 0 || m_index >= m_queue->num_commands()) return nullptr;
  return m_queue->command(m_index);
}

VectorCommandPtr VectorQueueIterator::operator*() const {
  if (!m_queue || m_index < 0 || m_index >= m_queue->num_commands()) return nullptr;
  return static_cast<const VectorQueue*>(m_queue)->command(m_index);
}

IVectorQueueIterator* VectorQueueIterator::operator++(int) {
  auto* before = new (std::nothrow) VectorQueueIterator(*this);
  ++m_index;
  return before;
}

VectorQueueIterator& VectorQueueIterator::operator++() {
  ++m_index;
  return *this;
}

VectorQueueFlatIterator::VectorQueueFlatIterator(VectorQueue* queue, int index) {
  m_frames.push_back(Frame{index, queue});
}

VectorCommandPtr VectorQueueFlatIterator::operator*() {
  const Frame& f = m_frames.back();
  if (!f.queue || f.index < 0 || f.index >= f.queue->num_commands()) return nullptr;
  return f.queue->command(f.index);
}

VectorCommandPtr VectorQueueFlatIterator::operator*() const {
  return (*const_cast<VectorQueueFlatIterator*>(this)).operator*();
}

IVectorQueueIterator* VectorQueueFlatIterator::operator++(int) {
  auto* before = new (std::nothrow) VectorQueueFlatIterator(*this);
  ++*this;
  return before;
}

VectorQueueFlatIterator& VectorQueueFlatIterator::operator++() {
  Frame& top = m_frames.back();
  if (!top.queue) return *this;
  VectorCommandPtr c = **this;
  ++top.index;
  if (VectorQueue* q = c ? c->asQueue() : nullptr) m_frames.push_back(Frame{0, q});
  while (m_frames.size() > 1 && m_frames.back().index >= m_frames.back().queue->num_commands()) m_frames.pop_back();
  return *this;
}

bool VectorQueueFlatIterator::operator==(const VectorQueueFlatIterator& o) const {
  return m_frames.back().queue == o.m_frames.back().queue && m_frames.back().index == o.m_frames.back().index;
}

std::shared_ptr<VectorPathCommand> VectorPathCommandIterator::first() {
  m_index = -1;
  return next();
}

std::shared_ptr<VectorPathCommand> VectorPathCommandIterator::next() {
  if (!m_queue) return nullptr;
  const int n = m_queue->num_commands();
  while (m_index < n) {
    ++m_index;
    if (m_index >= n) break;
    const VectorCommandPtr& c = static_cast<const VectorQueue*>(m_queue)->command(m_index);
    if (VectorPathCommand* p = c ? c->asPathCommand() : nullptr) return std::shared_ptr<VectorPathCommand>(c, p);
  }
  m_index = n;
  return nullptr;
}

}  // namespace Penrune
