#pragma once
// The second base of the program's views: handlers registered per update
// hint (and per notification code), run in the order of their connection
// ids. A view registers its handlers when it is made; they live as long as
// the view. Negative explicit ids run before every automatically numbered
// handler (the chart list and the style pane register theirs under -2 and
// -1 so that they see a tab change first).
#include <cstdint>
#include <functional>
#include <limits>
#include <map>

#include "platform/afx/DocView.h"

namespace kvn::views {

// A notification from a child control: who sent it and what it says.
struct NotifyHeader {
  const void* from = nullptr;
  std::intptr_t idFrom = 0;
  int code = 0;
};

class UpdateView {
 public:
  using ConnectionId = std::int64_t;
  // The id that asks for an automatic one, and the answer when an explicit
  // id is taken already.
  static constexpr ConnectionId kNoId = std::numeric_limits<ConnectionId>::max();

  using HintHandler = std::function<void(afx::CView* sender, afx::CObject* hint)>;
  using NotifyHandler = std::function<bool(std::uintptr_t wParam, const NotifyHeader* header, long* result)>;

  // The connection id under which the handler is stored; kNoId (nothing
  // stored) when the explicit id is already used under that hint.
  ConnectionId RegisterUpdateHandler(long hint, HintHandler handler, ConnectionId id = kNoId);
  ConnectionId RegisterNotifyHandler(int code, NotifyHandler handler, ConnectionId id = kNoId);

  // Runs every handler of the hint in ascending id order; true when one ran.
  bool DispatchUpdate(long hint, afx::CView* sender, afx::CObject* hintObject);
  // Runs every handler of the header's code; true when any answered true.
  bool DispatchNotify(std::uintptr_t wParam, const NotifyHeader* header, long* result);

 private:
  template <class H>
  struct Registry {
    std::map<long, std::map<ConnectionId, H>> handlers;
    ConnectionId next = 0;
  };
  template <class H>
  static ConnectionId Register(Registry<H>& r, long key, H handler, ConnectionId id);

  Registry<HintHandler> m_hints;
  Registry<NotifyHandler> m_notify;
};

}  // namespace kvn::views
