#include "kvnpro/shell/ui/statusbar/StatusBarProgress.h"

#include "kvnpro/shell/DocumentServices.h"
#include "kvnpro/shell/ui/statusbar/CKvnStatusBar.h"

namespace kvn::shell {

StatusBarProgress::StatusBarProgress(CKvnStatusBar* bar, QObject* parent)
    : QObject(parent), m_bar(bar), m_channel(std::make_shared<Channel>()) {
  m_channel->target = this;
  // Queued even on the UI thread: a report never runs the status bar's
  // drawing from inside the work's own call.
  connect(this, &StatusBarProgress::Reported, this,
          [this](double fraction) {
            if (m_bar) SetStatusBarProgress(m_bar.data(), fraction);
          },
          Qt::QueuedConnection);
}

StatusBarProgress::~StatusBarProgress() {
  std::lock_guard<std::mutex> hold(m_channel->lock);
  m_channel->target = nullptr;
}

void StatusBarProgress::Report(double fraction) { Q_EMIT Reported(fraction); }

void StatusBarProgress::InstallAsDocumentProgress() {
  std::shared_ptr<Channel> channel = m_channel;
  SetProgressSink([channel](float value) {
    // Held while the report is queued, so the object cannot go meanwhile.
    std::lock_guard<std::mutex> hold(channel->lock);
    if (channel->target) channel->target->Report(value);
  });
}

void StatusBarProgress::RemoveDocumentProgress() { SetProgressSink({}); }

}  // namespace kvn::shell
