/*
 * Keeps handlers in two registries, one keyed by update hint and one by notify code, and runs
 * those registered under a dispatched key. DispatchUpdate reports whether a handler ran,
 * DispatchNotify whether one returned true.
 */
#include "kvnpro/views/UpdateView.h"

#include <vector>

namespace kvn::views {

template <class H>
UpdateView::ConnectionId UpdateView::Register(Registry<H>& r, long key, H handler, ConnectionId id) {
  auto& slots = r.handlers[key];
  if (id == kNoId) {
    // Ids already taken by explicit registrations are skipped: with next at 5 and 5 in use, the
    // handler gets 6.
    do {
      id = r.next++;
    } while (slots.count(id) != 0);
  } else if (slots.count(id) != 0) {
    // An explicit id in use under this key keeps its first handler.
    return kNoId;
  }
  slots.emplace(id, std::move(handler));
  return id;
}

UpdateView::ConnectionId UpdateView::RegisterUpdateHandler(long hint, HintHandler handler, ConnectionId id) {
  return Register(m_hints, hint, std::move(handler), id);
}

UpdateView::ConnectionId UpdateView::RegisterNotifyHandler(int code, NotifyHandler handler, ConnectionId id) {
  return Register(m_notify, code, std::move(handler), id);
}

bool UpdateView::DispatchUpdate(long hint, afx::CView* sender, afx::CObject* hintObject) {
  auto found = m_hints.handlers.find(hint);
  if (found == m_hints.handlers.end()) return false;
  // Copies, so that a handler may register further handlers meanwhile.
  std::vector<HintHandler> run;
  for (const auto& [id, h] : found->second) {
    if (h) run.push_back(h);
  }
  for (const HintHandler& h : run) h(sender, hintObject);
  return !run.empty();
}

bool UpdateView::DispatchNotify(std::uintptr_t wParam, const NotifyHeader* header, long* result) {
  if (!header) return false;
  auto found = m_notify.handlers.find(header->code);
  if (found == m_notify.handlers.end()) return false;
  std::vector<NotifyHandler> run;
  for (const auto& [id, h] : found->second) {
    if (h) run.push_back(h);
  }
  bool any = false;
  // The call stands left of the ||, so later handlers still run after one returned true.
  for (const NotifyHandler& h : run) any = h(wParam, header, result) || any;
  return any;
}

}  // namespace kvn::views
