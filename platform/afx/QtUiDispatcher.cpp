#include "platform/afx/QtUiDispatcher.h"

#include <QMetaObject>
#include <QThread>

namespace afx {

QtUiDispatcher::QtUiDispatcher(std::function<bool()> mustNotWait)
    : m_receiver(std::make_unique<QObject>()), m_mustNotWait(std::move(mustNotWait)) {}

// Deleting the receiver drops the calls still queued for it; Qt lets a
// blocked caller go when its call is dropped.
QtUiDispatcher::~QtUiDispatcher() = default;

bool QtUiDispatcher::OnUiThread() const { return QThread::currentThread() == m_receiver->thread(); }

void QtUiDispatcher::Post(std::function<void()> task) {
  if (!task) return;
  QMetaObject::invokeMethod(m_receiver.get(), std::move(task), Qt::QueuedConnection);
}

bool QtUiDispatcher::Invoke(const std::function<void()>& task) {
  if (!task) return true;
  if (OnUiThread()) {
    task();
    return true;
  }
  if (m_mustNotWait && m_mustNotWait()) return false;
  // Written on the user-interface thread before Qt releases the caller.
  bool ran = false;
  QMetaObject::invokeMethod(
      m_receiver.get(),
      [&task, &ran]() {
        task();
        ran = true;
      },
      Qt::BlockingQueuedConnection);
  return ran;
}

}  // namespace afx
