#pragma once
// The windows' dispatcher of work for the user-interface thread
// (platform/win/UiDispatcher.h) over Qt: a task becomes a queued call to
// an object that lives on that thread, so tasks run from its event loop
// (a nested exec() loop included) in the order they were queued. A caller
// on the user-interface thread runs its task at once, so it never waits
// for itself.
//
// A caller may be refused the wait (Invoke answers false without queueing
// anything): the program names who must not wait for the user-interface
// thread, a worker holding what that thread may be waiting for.
//
// Made and destroyed on the user-interface thread, after the last worker
// that could use it has ended; tasks still queued then are dropped, and a
// caller still waiting is let go (its Invoke answers false).
#include <QObject>

#include <functional>
#include <memory>

#include "platform/win/UiDispatcher.h"

namespace afx {

class QtUiDispatcher final : public kvn::UiDispatcher {
 public:
  // mustNotWait is asked on the calling thread before a wait.
  explicit QtUiDispatcher(std::function<bool()> mustNotWait = {});
  ~QtUiDispatcher() override;
  QtUiDispatcher(const QtUiDispatcher&) = delete;
  QtUiDispatcher& operator=(const QtUiDispatcher&) = delete;

  bool OnUiThread() const override;
  void Post(std::function<void()> task) override;
  bool Invoke(const std::function<void()>& task) override;

 private:
  std::unique_ptr<QObject> m_receiver;
  std::function<bool()> m_mustNotWait;
};

}  // namespace afx
