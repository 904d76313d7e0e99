/*
 * Measures, moves and prunes lists of borrowed chart objects. The measuring methods ask the
 * members for their bounds and combine the answers, while the pruning ones rebuild the list from
 * the members that stay. Removal and merging can leave the list in another order (by pointer or by
 * top), so a caller that needs the original order must keep its own copy.
 */
#include "kvnlib/model/ChartObjectCollection.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

namespace {

using Member = std::pair<double, CChartObject*>;

// Sorts the members by the top of their bounds (each bounds asked once) and
// keeps those before the first member for which drop holds.
template <class Order, class Drop>
int RemoveByTop(ChartObjectCollection& list, Order order, Drop drop) {
  // The order must put the members to drop last, or the cut would take others with them. With tops
  // 10, 30, 20 and a drop of top >= 20, the sorted tops are 10, 20, 30: the cut falls at 20, one
  // member stays and 2 is returned.
  std::vector<Member> tops;
  tops.reserve(list.size());
  for (CChartObject* o : list) tops.emplace_back(o->bounds().top, o);
  std::sort(tops.begin(), tops.end(), [&](const Member& a, const Member& b) { return order(a.first, b.first); });
  const auto firstDropped =
      std::find_if(tops.begin(), tops.end(), [&](const Member& m) { return drop(m.first); });
  const int removed = static_cast<int>(tops.end() - firstDropped);
  list.clear();
  for (auto it = tops.begin(); it != firstDropped; ++it) list.push_back(it->second);
  return removed;
}

}  // namespace

ChartObjectCollection::ChartObjectCollection(CChartObject* a, CChartObject* b, CChartObject* c, CChartObject* d) {
  for (CChartObject* o : {a, b, c, d}) {
    if (!o) break;
    push_back(o);
  }
}

CTRect<double> ChartObjectCollection::bounds() const {
  CTRect<double> all(0, 0, 0, 0);
  bool any = false;
  for (const CChartObject* o : *this) {
    const CTRect<double> r = o->bounds();
    // Only a rectangle with neither width nor height is skipped. One from (10, 5) to (10, 25) has
    // no width but still counts.
    if (r.left >= r.right && r.top >= r.bottom) continue;
    if (!any) {
      all = r;
      any = true;
      continue;
    }
    all.left = std::min(all.left, r.left);
    all.top = std::min(all.top, r.top);
    all.right = std::max(all.right, r.right);
    all.bottom = std::max(all.bottom, r.bottom);
  }
  return all;
}

CChartObject* ChartObjectCollection::lowestChartObject() const {
  CChartObject* best = nullptr;
  double bottom = 0;
  for (CChartObject* o : *this) {
    const double b = o->bounds().bottom;
    // The null test lets the first member in whatever its value, so the starting 0 never competes:
    // bottoms of -8 and -3 give the member at -3.
    if (!best || b > bottom) best = o, bottom = b;
  }
  return best;
}

CChartObject* ChartObjectCollection::highestChartObject() const {
  CChartObject* best = nullptr;
  double top = 0;
  for (CChartObject* o : *this) {
    const double t = o->bounds().top;
    if (!best || t < top) best = o, top = t;
  }
  return best;
}

void ChartObjectCollection::setDirty(bool dirty) {
  for (CChartObject* o : *this) o->SetDirty(dirty);
}

void ChartObjectCollection::offset(double dx, double dy) {
  for (CChartObject* o : *this) o->Offset(dx, dy);
}

int ChartObjectCollection::removeChartObjects(const ChartObjectCollection& other) {
  if (other.empty()) return 0;
  std::vector<CChartObject*> gone(other.begin(), other.end());  // other may be this list
  // std::less gives a total order even for pointers to unrelated objects, which the built-in <
  // does not promise.
  const std::less<CChartObject*> less;
  std::sort(gone.begin(), gone.end(), less);
  std::sort(begin(), end(), less);
  // Each entry of gone takes away one equal member.
  std::vector<CChartObject*> kept;
  kept.reserve(size());
  auto g = gone.begin();
  for (CChartObject* o : *this) {
    while (g != gone.end() && less(*g, o)) ++g;
    // With members A, A, B and gone holding A once, the first A uses up that entry, the second
    // stays, and 1 is returned.
    if (g != gone.end() && *g == o) {
      ++g;
      continue;
    }
    kept.push_back(o);
  }
  const int removed = static_cast<int>(size() - kept.size());
  assign(kept.begin(), kept.end());
  return removed;
}

int ChartObjectCollection::removeLowerChartObjects(double y) {
  return RemoveByTop(*this, std::less<double>(), [y](double top) { return top >= y; });
}

int ChartObjectCollection::removeHigherChartObjects(double y) {
  return RemoveByTop(*this, std::greater<double>(), [y](double top) { return top <= y; });
}

unsigned ChartObjectCollection::merge(const ChartObjectCollection& other) {
  const std::less<CChartObject*> less;
  std::vector<CChartObject*> incoming(other.begin(), other.end());  // other may be this list
  std::sort(incoming.begin(), incoming.end(), less);
  // Duplicates within other go, but those already in this list stay: A, A merged with A, B, B
  // becomes A, A, B and answers 1.
  incoming.erase(std::unique(incoming.begin(), incoming.end()), incoming.end());
  std::sort(begin(), end(), less);
  std::vector<CChartObject*> fresh;
  std::set_difference(incoming.begin(), incoming.end(), begin(), end(), std::back_inserter(fresh), less);
  std::vector<CChartObject*> merged;
  merged.reserve(size() + fresh.size());
  std::merge(begin(), end(), fresh.begin(), fresh.end(), std::back_inserter(merged), less);
  assign(merged.begin(), merged.end());
  return static_cast<unsigned>(fresh.size());
}
