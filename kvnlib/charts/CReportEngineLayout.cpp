// Placement of the chart's objects and the chart's drawing.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "Penrune/ColorCommands.h"
#include "Penrune/ConvertPix.h"
#include "Penrune/DrawStack.h"
#include "Penrune/PaintCommands.h"
#include "Penrune/PathCommands.h"
#include "Penrune/PenCommands.h"
#include "Penrune/VectorQueue.h"
#include "kvnlib/charts/CReportEngine.h"
#include "kvnlib/charts/ChartObjects.h"
#include "kvnlib/model/CGBaseEvent.h"
#include "kvnlib/model/cEVENT.h"
#include "kvnlib/objects/CGAnnotation.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/styles/CShadow.h"

namespace {

using QueuePtr = std::shared_ptr<Penrune::VectorQueue>;

// Only a rectangle flat in both directions fails. One that is flat in a single direction, such as
// a level line with top equal to bottom, still has extent and counts in a union.
bool HasExtent(const CTRect<double>& r) { return !(r.left >= r.right && r.top >= r.bottom); }

// Keeps the objects whose top passes `keep` and sorts them by top with
// `before`, each top measured once (an event's bounds take its node,
// caption and marks); the sort compares the same tops as one that measures
// them at every comparison, so it leaves the objects in the same order.
template <class Keep, class Before>
void KeepAndSortByTop(std::vector<CChartObject*>& objects, Keep keep, Before before) {
  std::vector<std::pair<double, CChartObject*>> tops;
  tops.reserve(objects.size());
  for (CChartObject* o : objects)
    if (const double top = o->bounds().top; keep(top)) tops.emplace_back(top, o);
  // Objects with equal tops come out in no promised order, since std::sort is not stable. The
  // comparison passed in must be a strict one (< or >, not <=).
  std::sort(tops.begin(), tops.end(), [&before](const auto& a, const auto& b) { return before(a.first, b.first); });
  objects.clear();
  for (const auto& [top, o] : tops) objects.push_back(o);
}

// The first object with extent sets the union, rather than a zero rectangle, which would pull the
// origin in: boxes at 2..3 and 5..6 give 2..6, not 0..6. With nothing to unite the result is a
// default rectangle.
CTRect<double> UnionOf(std::span<CChartObject* const> list) {
  bool any = false;
  CTRect<double> u;
  for (CChartObject* o : list) {
    const CTRect<double> b = o->bounds();
    if (!HasExtent(b)) continue;
    if (!any) {
      u = b;
      any = true;
    } else {
      u.left = std::min(u.left, b.left);
      u.top = std::min(u.top, b.top);
      u.right = std::max(u.right, b.right);
      u.bottom = std::max(u.bottom, b.bottom);
    }
  }
  return any ? u : CTRect<double>();
}

// The list less every object of the other (one occurrence each).
void RemoveObjects(std::vector<CChartObject*>& list, const std::vector<CChartObject*>& other) {
  if (other.empty()) return;
  // The copy is sorted by address so that each lookup is a binary search; the list itself keeps
  // its order.
  std::vector<CChartObject*> sortedOther(other);
  std::sort(sortedOther.begin(), sortedOther.end());
  std::vector<CChartObject*> kept;
  kept.reserve(list.size());
  // Each entry of the other list takes out one occurrence only: {A, A, B} less {A} leaves {A, B}.
  // The marks tell which of several equal entries are already spent.
  std::vector<bool> used(sortedOther.size(), false);
  for (CChartObject* o : list) {
    auto it = std::lower_bound(sortedOther.begin(), sortedOther.end(), o);
    bool removed = false;
    for (; it != sortedOther.end() && *it == o; ++it) {
      const std::size_t k = static_cast<std::size_t>(it - sortedOther.begin());
      if (!used[k]) {
        used[k] = true;
        removed = true;
        break;
      }
    }
    if (!removed) kept.push_back(o);
  }
  list.swap(kept);
}

bool Intersects(const CTRect<double>& a, const CTRect<double>& b) {
  // Touching along an edge counts: only a strict gap separates.
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

// ---------------------------------------------------------------- collections

void CReportEngine::getForegroundChartObjects(ObjectList& out) {
  // Appends without clearing, because getChartObjects and UpdateChartRect pass a list that already
  // holds the background's objects and rely on these following them.
  for (CChartObject* o : {static_cast<CChartObject*>(&m_axis), static_cast<CChartObject*>(&m_title),
                          static_cast<CChartObject*>(&m_footer), static_cast<CChartObject*>(&m_legend)})
    if (o->isVisible()) out.push_back(o);
  for (auto& box : m_annotations)
    if (box->isVisible()) out.push_back(box.get());
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  for (CGBaseEvent* e : events)
    if (e->isVisible()) out.push_back(e);
}

void CReportEngine::getChartObjects(ObjectList& out) {
  getBackgroundChartObjects(out);
  getForegroundChartObjects(out);
}

void CReportEngine::getVerticallyNonAutomatedChartObjects(ObjectList& out) {
  // RemoveObjects works on the whole list, so whatever the caller left in it is filtered too; the
  // two methods that select by height clear it first.
  getChartObjects(out);
  ObjectList automated;
  getVerticallyAutomatedChartObjects(automated);
  RemoveObjects(out, automated);
}

// An empty excluded list gives the bounds of the whole chart. Objects hidden in the foreground do
// not count, as they never enter the list.
CTRect<double> CReportEngine::calcBoundingRect(const ObjectList& excluded) {
  ObjectList all;
  getChartObjects(all);
  RemoveObjects(all, excluded);
  return UnionOf(all);
}

CTRect<double> CReportEngine::calcEventBoundingRect() {
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  const double big = std::numeric_limits<double>::max();
  // The rectangle starts inside out, so the first event sets all four sides. If there are no
  // events the start values survive, and the check at the end turns them into a default rectangle.
  // Unlike UnionOf, this neither skips events without extent nor asks whether they are visible.
  CTRect<double> r(big, big, -big, -big);
  for (CGBaseEvent* e : events) {
    const CTRect<double> b = e->bounds();
    r.left = std::min(r.left, b.left);
    r.top = std::min(r.top, b.top);
    r.right = std::max(r.right, b.right);
    r.bottom = std::max(r.bottom, b.bottom);
  }
  if (r.left == big || r.top == big || r.right == -big || r.bottom == -big) return CTRect<double>();
  return r;
}

int CReportEngine::getVerticallyLowerNonAutomatedChartObjects(double y, const ObjectList& excluded, ObjectList& out) {
  out.clear();
  getVerticallyNonAutomatedChartObjects(out);
  RemoveObjects(out, excluded);
  // Lower on the page means a larger top. The test is strict, so an object starting exactly at y
  // is left out; the nearest one below y comes first.
  KeepAndSortByTop(out, [y](double top) { return top > y; }, [](double a, double b) { return a < b; });
  return static_cast<int>(out.size());
}

int CReportEngine::getVerticallyHigherNonAutomatedChartObjects(double y, const ObjectList& excluded, ObjectList& out) {
  out.clear();
  getVerticallyNonAutomatedChartObjects(out);
  RemoveObjects(out, excluded);
  // The mirror of the method above: tops strictly above y, sorted downwards so that the nearest
  // one again comes first.
  KeepAndSortByTop(out, [y](double top) { return top < y; }, [](double a, double b) { return a > b; });
  return static_cast<int>(out.size());
}

int CReportEngine::VerticallyOffsetLowerChartObjects(double y, double dy, const ObjectList& excluded) {
  ObjectList lower;
  // The list is complete before anything moves, so an object pushed across y is neither picked
  // twice nor missed.
  const int n = getVerticallyLowerNonAutomatedChartObjects(y, excluded, lower);
  for (CChartObject* o : lower) OffsetChartObject(*o, 0, dy);
  return n;
}

void CReportEngine::CompressEmptySpace(CChartObject& object, double gap) {
  ObjectList lower;
  // Only objects that start strictly below the object's bottom take part; one that overlaps or
  // touches it stays where it is.
  if (getVerticallyLowerNonAutomatedChartObjects(object.bounds().bottom, ObjectList{&object}, lower) == 0) return;
  // The highest of them (first on ties).
  CChartObject* highest = lower.front();
  for (CChartObject* o : lower)
    if (o->bounds().top < highest->bounds().top) highest = o;
  // With a bottom of 3, a gap of 0.25 and the highest top at 5, a is -1.75 and all the lower
  // objects rise by 1.75, keeping their distances. With that top at 3.1, a is +0.15 and nothing
  // moves: space is closed, never opened.
  const double a = object.bounds().bottom + gap - highest->bounds().top;
  if (a < 0)
    for (CChartObject* o : lower) OffsetChartObject(*o, 0, a);
}

bool CReportEngine::CanMoveRect(const CTRect<double>& rect, const std::vector<CTRect<double>>& list, int own, int from,
                                int to, CTRect<double>* out) {
  // The range is from (included) to to (excluded), cut to the list's size. The rectangle at index
  // own is skipped so that an object does not collide with itself. The out rectangle is written
  // only on a collision and holds the first one met.
  const int n = std::min<int>(to, static_cast<int>(list.size()));
  for (int i = std::max(0, from); i < n; ++i) {
    if (i == own) continue;
    if (Intersects(rect, list[i])) {
      if (out) *out = list[i];
      return false;
    }
  }
  return true;
}

void CReportEngine::UpdateVerticalLayoutOrdinals() {
  std::vector<CGBaseEvent*> events;
  GetGraphicEvents(events);
  // Only events go into this list, which is what makes the cast back to CGBaseEvent below valid.
  // After the sort the topmost event gets ordinal 0.
  m_verticalOrder.assign(events.begin(), events.end());
  std::sort(m_verticalOrder.begin(), m_verticalOrder.end(),
            [](CChartObject* a, CChartObject* b) { return a->bounds().top < b->bounds().top; });
  for (std::size_t i = 0; i < m_verticalOrder.size(); ++i)
    static_cast<CGBaseEvent*>(m_verticalOrder[i])->SetVerticalLayoutOrder(static_cast<int>(i));
}

bool CReportEngine::UpdateChartRect(bool moveToMargin) {
  // The chart's objects are the background's followed by the
  // foreground's: the bounds are the union of the foreground part, with
  // no need to look the background's objects up in the list to leave them
  // out.
  const bool listBuilt = m_bros.built();
  ObjectList all;
  getBackgroundChartObjects(all);
  // The index where the foreground starts in the shared list; the union below begins there, while
  // a move still takes in both parts.
  const std::size_t background = all.size();
  getForegroundChartObjects(all);
  CTRect<double> r = UnionOf(std::span<CChartObject* const>(all).subspan(background));
  // Moves smaller than this are rounding left from earlier moves: making
  // them would shift every object by a last bit on each layout.
  const auto moved = [](double d) { return std::abs(d) < 1e-9 ? 0.0 : d; };
  // With a left margin of 0.5 and the leftmost object at 0.75, dx is -0.25 and everything goes
  // left by that much.
  const double dx = moved(m_outerMargins.left - r.left), dy = moved(m_outerMargins.top - r.top);
  const bool moving = moveToMargin && (dx != 0 || dy != 0);
  if (moving) {
    // The list just taken is the one a new walk would give, unless taking
    // it built the usable-event list (which shows and hides events).
    if (!listBuilt) {
      // The list must be emptied first, since the collecting methods append; otherwise every
      // object would be in it twice and be moved twice.
      all.clear();
      getChartObjects(all);
    }
    for (CChartObject* o : all) OffsetChartObject(*o, dx, dy);
    // The union moves along with the objects, which saves measuring them all again for the page
    // size.
    r.OffsetRect(dx, dy);
  }
  // The page always starts at 0,0 and ends one margin beyond the objects: a right edge at 10 with
  // a margin of 0.5 gives a width of 10.5.
  set_bounds(CTRect<double>(0, 0, r.right + m_outerMargins.right, r.bottom + m_outerMargins.bottom));
  return moving;
}

// ---------------------------------------------------------------- time spans

void CReportEngine::GetPlacedChartObjectTimespans(std::map<CChartObject*, TimescaleSpan>& spans) {
  ObjectList all;
  getChartObjects(all);
  for (CChartObject* o : all) {
    const auto type = o->getType();
    // These events get no entry, and neither do flags that can be arranged automatically, nor any
    // flag of a vertical chart. RedistributeChartObjects moves only objects that have an entry.
    if (type == KvnTypes::KVN_GEVENT || type == KvnTypes::KVN_PROJECT_EVENT) continue;
    if (type == KvnTypes::KVN_FLAG_EVENT &&
        (GetID() == KvnTypes::KVN_RT_VERTICAL_CHART || static_cast<CGBaseEvent*>(o)->CanAutoArrange()))
      continue;
    if (o == &m_axis || o == &m_axis2) continue;  // the axis itself is what changes
    spans[o] = ComputeTimescaleSpan(*o);
  }
}

bool CReportEngine::RedistributeChartObjects(const CTRect<double>& oldAxis, const CTRect<double>& newAxis,
                                             const std::map<CChartObject*, TimescaleSpan>& spans, bool noDates) {
  // Measured before anything moves, because titles and footers are held within these bounds
  // further down.
  const CTRect<double> all = calcBoundingRect({});
  const double oL = oldAxis.left, oR = oldAxis.right, nL = newAxis.left, nR = newAxis.right;
  // Shifts x by as much as the closer end of the old axis moved; a tie goes with the right end.
  // With the axis going from 1..9 to 1..13, 2 stays at 2 and 8 becomes 12.
  auto nearer = [&](double x) { return std::fabs(x - oR) > std::fabs(x - oL) ? x - oL + nL : x - oR + nR; };
  CChartObject* legend = nullptr;
  double legendL = 0, legendR = 0;
  for (const auto& [object, stored] : spans) {
    const CTRect<double> b = object->bounds();
    const double L = b.left, R = b.right, M = L + 0.5 * (R - L);
    const bool hasSpan = !noDates && stored.valid;
    double mL, mR, mM;
    // Left edge, right edge and middle are mapped separately. Outside the old axis a point follows
    // the end it lies beyond; inside, it goes to its stored date. The dates are looked up on
    // m_axis as it now stands, so the axis must have its new range before this call.
    if (L >= oR) mL = L - oR + nR;
    else if (L <= oL || !hasSpan) mL = L - oL + nL;
    else mL = m_axis.GetPosFromDate(stored.start);
    if (R >= oR) mR = R - oR + nR;
    else if (R <= oL) mR = R - oL + nL;
    else mR = hasSpan ? m_axis.GetPosFromDate(stored.end) : R - oR + nR;
    if (M >= oR) mM = M - oR + nR;
    else if (M <= oL) mM = M - oL + nL;
    else if (hasSpan) mM = m_axis.GetPosFromDate(stored.middle);
    else mM = std::fabs(M - oL) < std::fabs(M - oR) ? M - oL + nL : M - oR + nR;
    switch (object->getType()) {
      case KvnTypes::KVN_ANNOTATION:
      case KvnTypes::KVN_IMAGE: {
        // The box keeps its width and follows its middle, but is not thrown clear of the axis.
        // With the axis starting at 1, a right edge at 3 and d = -4, the box would end at -1; d
        // becomes -2 and the right edge stops at 1.
        double d = mM - M;
        if (R >= m_axis.left && m_axis.left > R + d)
          d = m_axis.left - R;
        else if (L <= m_axis.right && m_axis.right < L + d)
          d = m_axis.right - L;
        OffsetChartObject(*object, d, 0);
        break;
      }
      case KvnTypes::KVN_LEGEND:
        // The legend waits until the loop is over, since its placement depends on the bounds of
        // the other objects after their moves.
        legend = object;
        legendL = mL;
        legendR = mR;
        break;
      case KvnTypes::KVN_TITLE:
      case KvnTypes::KVN_FOOTER: {
        auto* box = static_cast<CGAnnotation*>(object);
        const double left = std::max(nearer(L), all.left), right = std::min(nearer(R), all.right);
        // The box and its node hold separate rectangles, and ChartObjectDrawing draws the node, so
        // both must be set together.
        box->left = box->Node().left = left;
        box->right = box->Node().right = right;
        break;
      }
      default:
        break;
    }
  }
  if (legend != nullptr) {
    auto* box = static_cast<CGLegend*>(legend);
    const CTRect<double> others = calcBoundingRect({legend});
    const CTRect<double> b = legend->bounds();
    // A legend wider than everything else is stretched to its two mapped edges; any other is moved
    // as a whole and keeps its width.
    if (b.Width() > others.Width()) {
      box->left = legendL;
      box->right = legendR;
    } else {
      const double M = b.left + 0.5 * b.Width(), oM = oL + 0.5 * (oR - oL), nM = nL + 0.5 * (nR - nL);
      // The smallest distance tells whether the legend was lined up with the axis's middle, left
      // or right. For an old axis 0..10 and a legend 0.5..3, a is 3.25, l is 0.5 and r is 7, so it
      // follows the left end. When l equals r it follows the middle.
      const double a = std::fabs(M - oM), l = std::fabs(b.left - oL), r = std::fabs(b.right - oR);
      double d = nM - oM;
      if (l < r && a > l) d = nL - oL;
      else if (l > r && a > r) d = nR - oR;
      box->OffsetRect(d, 0);
      // A legend that fitted the old axis but now sticks out at both ends of a shorter one is
      // narrowed to the new axis.
      if (box->Width() > nR - nL && box->Width() <= oR - oL && box->left < nL && box->right > nR) {
        box->left = nL;
        box->right = nR;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------- drawing

void CReportEngine::FitAnnotationsToBindingObj() {
  for (auto& box : m_annotations) {
    if (!box->isVisible()) continue;
    box->WrapText();
    box->updateShape();
  }
}

QueuePtr CReportEngine::asVector() {
  // The drawing is built once and then shared by all callers, so changes to the objects do not
  // show until m_vector is reset. The background goes in first and so lies under the foreground.
  if (!m_vector) {
    m_vector = std::make_shared<Penrune::VectorQueue>();
    QueuePtr q = m_vector;
    backgroundAsVector(q);
    foregroundAsVector(q);
    // Where each object lies is indexed with the drawing, not on its first paint.
    m_vector->prepareChildIndexes();
  }
  return m_vector;
}

void CReportEngine::groupChartObjectsByType(const ObjectList& objects, int from, int to,
                                            std::vector<std::vector<CChartObject*>>& groups) {
  groups.clear();
  // The start index must not be negative, as it is used unclamped below; an end beyond the list is
  // cut to its size.
  if (from >= to || objects.empty() || static_cast<int>(objects.size()) <= from) return;
  const int end = std::min<int>(to, static_cast<int>(objects.size()));
  // Groups are unbroken runs, not one group per type: types A, A, B, A give three groups, which
  // keeps the drawing order. A null entry always stands in a group of its own.
  groups.emplace_back(1, objects[from]);
  for (int i = from + 1; i < end; ++i) {
    const CChartObject* prev = objects[i - 1];
    const CChartObject* cur = objects[i];
    if (prev == nullptr || cur == nullptr || prev->getType() != cur->getType()) groups.emplace_back();
    groups.back().push_back(objects[i]);
  }
}

// Titles, footers and text boxes draw as the chart's layout placed their
// box and text (their own drawing would align the text in the box again);
// every other object draws itself.
static QueuePtr ChartObjectDrawing(CChartObject& object) {
  if (auto* box = dynamic_cast<CGAnnotation*>(&object)) {
    auto q = std::make_shared<Penrune::VectorQueue>();
    // The node goes in before the text, so that a filled box does not cover its own text.
    q->insert(box->Node().asVector(), -1);
    if (box->Text().HasText()) q->insert(box->Text().asVector(), -1);
    return q;
  }
  return object.asVector();
}

bool CReportEngine::addChartObjectVector(CChartObject& object, QueuePtr& q) {
  if (!object.isVisible()) return false;
  QueuePtr drawing = ChartObjectDrawing(object);
  if (!drawing) return false;
  // The same nested queue, entered empty and then filled: the check that
  // an insertion makes no cycle then looks at one level of the drawing
  // instead of walking all of it, which adds up over thousands of events.
  // A drawing made for this call alone hands its list over.
  auto nested = Penrune::makeCommand<Penrune::VectorQueue>(drawing->getRop(), drawing->getOpacity());
  // The nested queue was made with the drawing's own getRop and getOpacity values, because only
  // the children are handed over to it.
  q->insert(nested, -1);
  nested->insertChildren(std::move(drawing), -1);
  return true;
}

void CReportEngine::addChartObjectVectors(const ObjectList& objects, int from, int to, QueuePtr& q,
                                          const OwnDrawing& drawOwn) {
  std::vector<std::vector<CChartObject*>> groups;
  groupChartObjectsByType(objects, from, to, groups);
  for (const auto& group : groups) {
    // Every shadow of a run lies under every object of the run. Both
    // queues go in empty (see addChartObjectVector).
    auto shadows = std::make_shared<Penrune::VectorQueue>();
    auto drawings = std::make_shared<Penrune::VectorQueue>();
    // Both queues are placed before they are filled, which fixes the order whatever is added
    // later. A shadow can therefore fall on objects of earlier runs, but not on its neighbours of
    // the same run.
    q->insert(shadows, -1);
    q->insert(drawings, -1);
    for (CChartObject* o : group) {
      if (o == nullptr) continue;
      // A drawOwn that returns true has put the object's drawing into the queue itself; on false,
      // or without a drawOwn, the object is drawn the usual way. The shadow is added in either
      // case.
      if (!drawOwn || !drawOwn(*o, *drawings)) addChartObjectVector(*o, drawings);
      addShadowVector(*o, o->getShadow(), shadows);
    }
  }
}

bool CReportEngine::addShadowVector(CChartObject& object, const CShadow* shadow, QueuePtr& q) {
  if (shadow == nullptr || !shadow->isVisible() || !object.isVisible()) return false;
  // The pieces are gathered here first, so that a return of false leaves q untouched, even when a
  // later stretch of an axis is the one that fails.
  auto shadows = std::make_shared<Penrune::VectorQueue>();
  if (auto* axis = dynamic_cast<CDeviceAxis*>(&object)) {
    // One underlay per unbroken stretch of the axis; all or none.
    std::vector<QueuePtr> hulls;
    axis->buildShadowHulls(hulls);
    for (const QueuePtr& hull : hulls) {
      QueuePtr under = hull ? shadow->toUnderlayVector(*hull) : nullptr;
      if (!under) return false;
      shadows->insert(under, -1);
    }
  } else {
    QueuePtr hull = object.getHull();
    if (!hull) return false;
    // An arrow's shadow stays out of the caption lying over it, as its
    // outline does.
    if (auto* bar = dynamic_cast<CGEVENT*>(&object)) bar->addTextClippingZone(*shadows);
    // The underlay has to follow the clipping zone in the queue, because a clip acts only on what
    // is drawn after it.
    QueuePtr under = shadow->toUnderlayVector(*hull);
    if (!under) return false;
    shadows->insert(under, -1);
  }
  q->insert(shadows, -1);
  return true;
}

void CReportEngine::addChartObjectShadowVectors(const ObjectList& objects, int from, int to, QueuePtr& q) {
  // Here both ends of the range are clamped, and null entries are skipped. The shadows go into q
  // in list order, without the grouping by type.
  const int end = std::min<int>(to, static_cast<int>(objects.size()));
  for (int i = std::max(0, from); i < end; ++i)
    if (objects[i] != nullptr) addShadowVector(*objects[i], objects[i]->getShadow(), q);
}

void CReportEngine::addChartObjectShadowVectors(const ObjectList& objects, QueuePtr& q) {
  addChartObjectShadowVectors(objects, 0, static_cast<int>(objects.size()), q);
}

void CReportEngine::addChartObjectVectors(const ObjectList& objects, QueuePtr& q) {
  addChartObjectVectors(objects, 0, static_cast<int>(objects.size()), q);
}

QueuePtr CReportEngine::BorderAsVector() const {
  const double p = Penrune::ConvertPix::PointToInch(1);
  const CTRect<double>& b = bounds();
  // The frame is inset by one point, and by two at the bottom to leave room for the second line.
  // On a page 8.5 inches high the frame ends at about 8.472 and the second line lies at about
  // 8.486.
  const CTRect<double> r(b.left + p, b.top + p, b.right - p, b.bottom - 2 * p);
  auto q = std::make_shared<Penrune::VectorQueue>();
  auto add = [&](Penrune::VectorCommandPtr c) { q->insert(c, -1); };
  add(std::make_shared<Penrune::MoveTo>(r.left, r.top));
  add(std::make_shared<Penrune::LineTo>(r.right, r.top));
  add(std::make_shared<Penrune::LineTo>(r.right, r.bottom));
  add(std::make_shared<Penrune::LineTo>(r.left, r.bottom));
  add(std::make_shared<Penrune::LineTo>(r.left, r.top));
  add(std::make_shared<Penrune::SetRGB>(0.0, 0.0, 0.0));
  add(std::make_shared<Penrune::SetLineStyle>(0.0));
  add(std::make_shared<Penrune::SetLineWidth>(p));
  add(std::make_shared<Penrune::Stroke>());
  // Without this the second Stroke would draw the frame again along with the lower line.
  add(std::make_shared<Penrune::ClearPath>());
  add(std::make_shared<Penrune::MoveTo>(r.right, r.bottom + p));
  add(std::make_shared<Penrune::LineTo>(r.left, r.bottom + p));
  // All four values are 0, alpha among them, so the lower line is stroked fully transparent.
  add(std::make_shared<Penrune::SetARGB>(0.0, 0.0, 0.0, 0.0));
  add(std::make_shared<Penrune::SetLineStyle>(0.0));
  add(std::make_shared<Penrune::SetLineWidth>(p));
  add(std::make_shared<Penrune::Stroke>());
  return q;
}

void CReportEngine::DrawAll(kvn::gdi::DeviceContext* dc, const CRect* target) {
  if (dc == nullptr || target == nullptr) return;
  QueuePtr q = asVector();
  // The target comes in pixels and is converted, so that both rectangles are in inches.
  Penrune::drawStack(dc, q->bounds(), Penrune::ConvertPix::PixToInch(*target), *q);
}

CTRect<double> CReportEngine::ComputeTableDest(CTRect<double> r) const {
  const CTRect<double> t = TableBounds();
  // The table's width measured from the page's left edge; a view scrolled
  // right keeps it at its left edge, with a quarter of the view to spare.
  const double w = t.right, quarter = 0.25 * (r.right - r.left);
  // The left edge goes no further right than this, so a quarter of the view's width of table
  // remains. For a view 4..12 and a table ending at 5, quarter is 2 and s is 3, so the view's left
  // edge goes back from 4 to 3. A table narrower than the quarter gives 0.
  const double s = w > quarter ? w - quarter : 0;
  if (r.left > s) r.OffsetRect(s - r.left, 0);
  // The width is now the table's and no longer the view's; the extra pixel keeps the table's right
  // edge inside. Top and bottom stay the view's.
  r.right = r.left + w + Penrune::ConvertPix::PixelAsInches().cx;
  return r;
}

CTRect<double> CReportEngine::ComputeTableClip(const CTRect<double>& r) const {
  const CTRect<double> t = TableBounds();
  CTRect<double> c = ComputeTableDest(r);
  // This leaves c.left at r.left - c.left, the distance the view was pulled back: 4 - 3 = 1 in the
  // example of ComputeTableDest, and 0 when it was not pulled back.
  c.OffsetRect(r.left - 2 * c.left, 0);
  // Only the left side is replaced; the right side stays where the shift put it.
  if (t.left > 0) c.left = t.left;
  c.top = t.top;
  c.bottom = t.bottom;
  return c;
}

// The commands go straight into q, so the call must come before whatever the clip is to act on is
// inserted.
void CReportEngine::ClipOutRect(const CTRect<double>& rect, QueuePtr& q) {
  auto add = [&](Penrune::VectorCommandPtr c) { q->insert(c, -1); };
  add(std::make_shared<Penrune::MoveTo>(rect.left, rect.top));
  add(std::make_shared<Penrune::LineTo>(rect.right, rect.top));
  add(std::make_shared<Penrune::LineTo>(rect.right, rect.bottom));
  add(std::make_shared<Penrune::LineTo>(rect.left, rect.bottom));
  add(std::make_shared<Penrune::LineTo>(rect.left, rect.top));
  add(std::make_shared<Penrune::Clip>(4));
  // The rectangle served only for the clip; left in the path, it would become part of the next one
  // drawn.
  add(std::make_shared<Penrune::ClearPath>());
}
