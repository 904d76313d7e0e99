#include "kvnpro/shell/ui/PdfViewerPrint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QToolButton>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Folarium/PdfPageSettings.h"
#include "kvnpro/shell/AppFolders.h"
#include "kvnpro/shell/AppGlobals.h"
#include "kvnpro/shell/ui/statusbar/CKvnStatusBar.h"
#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

namespace {

// A new empty file with a name nobody can guess, readable by the user
// alone, in the program's private temporary folder; empty with the reason
// in error when none can be made.
std::string NewPrintFile(std::string& error) {
  const std::string folder = GetAppTempFolder();
  if (folder.empty()) {
    error = "there is no temporary folder";
    return {};
  }
  std::string pattern = folder;
  if (pattern.back() != '/') pattern += '/';
  pattern += "print-XXXXXX.pdf";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemps opens with O_EXCL and mode 0600; the writer's file replaces
  // it with the same mode.
  const int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  ::close(fd);
  std::string path(name.data());
  RegisterTempFile(path);
  return path;
}

}  // namespace

PdfViewerPrint::PdfViewerPrint(Publisher publisher, QWidget* window, CKvnStatusBar* bar, QObject* parent)
    : QObject(parent), m_publish(std::move(publisher)), m_window(window), m_bar(bar) {
  if (m_bar && m_bar->ProgressCancel())
    connect(m_bar->ProgressCancel(), &QToolButton::clicked, this, [this]() { Cancel(); });
}

PdfViewerPrint::~PdfViewerPrint() { Stop(); }

bool PdfViewerPrint::RefuseWhileRunning() {
  if (!IsRunning()) return false;
  kvn::ShowMessageBox("A chart is being printed. Wait until it is done, or press Esc to stop it.", "",
                      MB_OK | MB_ICONINFORMATION);
  return true;
}

bool PdfViewerPrint::Start() {
  if (RefuseWhileRunning()) return false;
  std::string error;
  const std::string path = NewPrintFile(error);
  if (path.empty()) {
    kvn::ShowMessageBox("There was an error generating temp file\n" + error, "", MB_OK | MB_ICONERROR);
    return false;
  }
  m_path = path;
  m_status = 0;
  m_error.clear();
  // The sink is told on the user-interface thread (through the
  // dispatcher), never from inside the worker.
  QPointer<PdfViewerPrint> self(this);
  m_progress = kvn::WorkProgress::Start([self](double fraction) {
    // Only on the user-interface thread; a report still queued when the
    // print ended shows nothing.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    if (!self || !self->IsRunning() || !self->m_bar) return;
    SetStatusBarProgress(self->m_bar.data(), std::max(fraction, 0.001));
  });
  if (m_cancelAt >= 0) m_progress.CancelAt(std::exchange(m_cancelAt, -1));
  if (m_bar) {
    SetStatusBarProgress(m_bar.data(), 0.001);
    SetStatusBarCancellable(m_bar.data(), true);
  }
  qApp->installEventFilter(this);
  m_worker = std::thread([this, publish = m_publish, path, progress = m_progress]() {
    std::string failure;
    int status = 1;
    try {
      status = publish ? publish(path, failure, progress) : 1;
    } catch (const std::exception& e) {
      failure = e.what();
      status = 1;
    } catch (...) {
      failure = "an unexpected error occurred";
      status = 1;
    }
    m_status = status;
    m_error = std::move(failure);
    // The object outlives the worker (Stop joins it first); a call queued
    // to an object that is gone is dropped.
    QMetaObject::invokeMethod(this, [this]() { Complete(); }, Qt::QueuedConnection);
  });
  return true;
}

void PdfViewerPrint::Detach() {
  qApp->removeEventFilter(this);
  if (m_bar) {
    SetStatusBarProgress(m_bar.data(), -1);
    SetStatusBarCancellable(m_bar.data(), false);
  }
  m_progress = kvn::WorkProgress();
}

void PdfViewerPrint::Stop() {
  if (!IsRunning()) return;
  m_progress.Cancel();
  m_worker.join();
  Detach();
  // Nobody will open it: whatever was written goes.
  ::unlink(m_path.c_str());
}

void PdfViewerPrint::Complete() {
  // Stop may have ended the print already.
  if (!IsRunning()) return;
  m_worker.join();
  const bool cancelled = m_status == PDF_CANCELLED || m_progress.Cancelled();
  Detach();
  const QString path = QString::fromStdString(m_path);
  if (m_status == 0 && !cancelled) {
    if (::access(m_path.c_str(), R_OK) != 0) {
      kvn::ShowMessageBox("There was an error generating temp file\n" + m_path, "", MB_OK | MB_ICONERROR);
      Q_EMIT finished(Outcome::Failed, path);
      return;
    }
    if (!OpenWithShell(m_path)) {
      kvn::ShowMessageBox("The PDF viewer could not be started for\n" + m_path, "", MB_OK | MB_ICONERROR);
      Q_EMIT finished(Outcome::Failed, path);
      return;
    }
    Q_EMIT finished(Outcome::Opened, path);
    return;
  }
  // A stopped or failed print leaves nothing behind.
  ::unlink(m_path.c_str());
  if (cancelled) {
    Q_EMIT finished(Outcome::Cancelled, path);
    return;
  }
  const std::string why = m_error.empty() ? std::string("the PDF document could not be written") : m_error;
  kvn::ShowMessageBox("The chart could not be printed:\n" + why, "", MB_OK | MB_ICONERROR);
  Q_EMIT finished(Outcome::Failed, path);
}

bool PdfViewerPrint::eventFilter(QObject* watched, QEvent* event) {
  // Escape in the window stops the print, unless a dialog of its own is up
  // and wants the key.
  if (event->type() == QEvent::KeyPress && IsRunning() && !QApplication::activeModalWidget()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget &&
        (!m_window || widget->window() == m_window->window())) {
      Cancel();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kvn::shell
