#pragma once
// A value with listeners: setting it with notification stores the new value
// and then calls every listener, in the order of their ids, with the old and
// the new value (also when the value did not change). Listeners belong to
// the object that holds the value; copying the value never copies them.
#include <functional>
#include <map>

template <class T>
class Observable {
 public:
  using Listener = std::function<void(const T& oldValue, const T& newValue)>;

  Observable() = default;
  explicit Observable(const T& value) : m_value(value) {}
  Observable(const Observable& other) : m_value(other.m_value) {}
  Observable& operator=(const Observable& other) {
    m_value = other.m_value;
    return *this;
  }

  const T& Get() const { return m_value; }
  operator const T&() const { return m_value; }
  void Set(const T& value, bool notify) {
    const T old = m_value;
    m_value = value;
    if (!notify) return;
    // A listener may add or remove listeners: walk a copy.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners) listener(old, m_value);
  }
  void AddListener(int id, Listener listener) { m_listeners[id] = std::move(listener); }
  void RemoveListener(int id) { m_listeners.erase(id); }

 private:
  T m_value{};
  std::map<int, Listener> m_listeners;
};
