#pragma once
// Progress of long work shown in the status bar. The work runs off the UI
// thread and reports from there: each report is queued to the UI thread,
// where the status bar shows it; nothing waits and the event loop is never
// run from inside a report, so the user cannot save or close the document
// halfway through an import. The UI asks the work to stop by cancelling;
// the work reads the flag between its steps.
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>

namespace kvn::shell {

class CKvnStatusBar;

class StatusBarProgress : public QObject {
  Q_OBJECT

 public:
  explicit StatusBarProgress(CKvnStatusBar* bar, QObject* parent = nullptr);
  ~StatusBarProgress() override;

  // From any thread: the fraction done (0 < f < 1 shows it, anything else
  // hides the bar).
  void Report(double fraction);
  // From any thread.
  void Cancel() { m_cancelled.store(true); }
  bool IsCancelled() const { return m_cancelled.load(); }
  void ResetCancel() { m_cancelled.store(false); }

  // The document's progress reports (DocumentServices.h) go to this bar.
  void InstallAsDocumentProgress();
  static void RemoveDocumentProgress();

 Q_SIGNALS:
  // Queued to the UI thread.
  void Reported(double fraction);

 private:
  // What a reporting thread reaches the object through: emptied, under its
  // lock, before the object goes.
  struct Channel {
    std::mutex lock;
    StatusBarProgress* target = nullptr;
  };

  QPointer<CKvnStatusBar> m_bar;
  std::atomic<bool> m_cancelled{false};
  std::shared_ptr<Channel> m_channel;
};

}  // namespace kvn::shell
