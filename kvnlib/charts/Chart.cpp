/*
 * The setters store a changed rectangle, then call that rectangle's own listeners with the old and
 * new values; assignment and clear write the fields directly and call none.
 */
#include "kvnlib/charts/Chart.h"

#include <vector>

namespace {

bool SameRect(const CTRect<double>& a, const CTRect<double>& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

Chart& Chart::operator=(const Chart& other) {
  if (&other == this) return *this;
  m_bounds = other.m_bounds;
  m_viewPort = other.m_viewPort;
  m_initialized = other.m_initialized;
  return *this;
}

void Chart::Registry::Call(const CTRect<double>& oldRect, const CTRect<double>& newRect) const {
  // A listener may remove itself or others: call a snapshot.
  std::vector<RectListener> snapshot;
  snapshot.reserve(m_listeners.size());
  for (const auto& entry : m_listeners) snapshot.push_back(entry.second);
  // A listener removed during the round is still called from the snapshot; one added waits for the
  // next change.
  for (const RectListener& listener : snapshot)
    if (listener) listener(oldRect, newRect);
}

void Chart::set_bounds(const CTRect<double>& r) {
  if (SameRect(r, m_bounds)) return;
  const CTRect<double> old = m_bounds;
  // Stored before the call, so a listener that sets the same bounds again returns at the
  // comparison instead of recursing.
  m_bounds = r;
  m_boundsListeners.Call(old, r);
}

void Chart::set_view_port(const CTRect<double>& r) {
  if (SameRect(r, m_viewPort)) return;
  const CTRect<double> old = m_viewPort;
  m_viewPort = r;
  m_viewPortListeners.Call(old, r);
}

void Chart::clear() {
  m_bounds = CTRect<double>();
  m_viewPort = CTRect<double>();
  m_initialized = false;
}
