#pragma once
// The base of every chart: its bounds and view port in inches, whether it
// has been initialised, and the listeners told when either rectangle
// changes. A copy takes the rectangles and the flag, never the listeners.
#include <cstdint>
#include <functional>
#include <map>

#include "kvnlib/foundation/CTRect.h"

class Chart {
 public:
  using RectListener = std::function<void(const CTRect<double>& oldRect, const CTRect<double>& newRect)>;

  Chart() = default;
  Chart(const Chart& other) { *this = other; }
  Chart& operator=(const Chart& other);
  virtual ~Chart() = default;

  const CTRect<double>& bounds() const { return m_bounds; }
  const CTRect<double>& view_port() const { return m_viewPort; }
  // Store the rectangle; the listeners hear of it only when it changed.
  void set_bounds(const CTRect<double>& r);
  void set_view_port(const CTRect<double>& r);
  bool is_initialized() const { return m_initialized; }
  void set_is_initialized(bool on) { m_initialized = on; }
  // Zero rectangles, not initialised.
  void clear();

  // Ids count up from 0 and are never reused; listeners are called in
  // ascending id order.
  std::int64_t addBoundsListener(RectListener listener) { return m_boundsListeners.Add(std::move(listener)); }
  bool removeBoundsListener(std::int64_t id) { return m_boundsListeners.Remove(id); }
  std::int64_t addViewPortListener(RectListener listener) { return m_viewPortListeners.Add(std::move(listener)); }
  bool removeViewPortListener(std::int64_t id) { return m_viewPortListeners.Remove(id); }

 private:
  class Registry {
   public:
    std::int64_t Add(RectListener listener) {
      const std::int64_t id = m_next++;
      m_listeners.emplace(id, std::move(listener));
      return id;
    }
    bool Remove(std::int64_t id) { return m_listeners.erase(id) != 0; }
    void Call(const CTRect<double>& oldRect, const CTRect<double>& newRect) const;

   private:
    std::map<std::int64_t, RectListener> m_listeners;
    std::int64_t m_next = 0;
  };

  Registry m_viewPortListeners;
  Registry m_boundsListeners;
  CTRect<double> m_bounds;
  CTRect<double> m_viewPort;
  bool m_initialized = false;
};
