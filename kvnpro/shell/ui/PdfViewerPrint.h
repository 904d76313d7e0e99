#pragma once
// Printing: the working chart is published as a PDF document into a new
// temporary file and handed to the desktop's PDF viewer.
//
// The publishing runs on a worker thread through the document's long-work
// entry point, which holds the model only while it lays the chart out and
// copies its drawing; the pages are written from that copy. The status bar
// shows the progress with a cancel button; Escape in the window stops the
// print too. A stopped or failed print leaves no file and opens nothing; a
// failure says why in a message box. One print at a time: asking for
// another while one runs is refused with a message. Closing the timeline or
// the window stops the print and waits for its worker (Stop).
//
// The temporary file is made with a random name (mkstemps) in the
// program's private temporary folder, mode 0600, and registered for removal
// when the program ends: the viewer is started by the desktop and never
// tells us when it is done with the file.
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <thread>

#include "kvnlib/foundation/WorkProgress.h"

class QWidget;

namespace kvn::shell {

class CKvnStatusBar;

class PdfViewerPrint : public QObject {
  Q_OBJECT

 public:
  // Writes a PDF document of the working chart to path with the job's
  // progress; 0 when written, else a status with what failed in error
  // (PDF_CANCELLED when the job was cancelled). Runs on the worker.
  using Publisher = std::function<int(const std::string& path, std::string& error, kvn::WorkProgress progress)>;
  enum class Outcome { Opened, Cancelled, Failed, Refused };

  // window: where Escape stops the print and what the messages belong to;
  // bar: where the progress shows (either may be null).
  PdfViewerPrint(Publisher publisher, QWidget* window, CKvnStatusBar* bar, QObject* parent = nullptr);
  // Stops a print under way and waits for its worker.
  ~PdfViewerPrint() override;

  // Starts a print; false when one runs already (the user is told) or no
  // temporary file can be made (likewise).
  bool Start();
  // While a print runs: tells the user that another must wait, and
  // answers true.
  bool RefuseWhileRunning();
  bool IsRunning() const { return m_worker.joinable(); }
  // Asks the print under way to stop; it ends as cancelled once the
  // worker has noticed.
  void Cancel() const { m_progress.Cancel(); }
  // Cancels the print under way, waits for its worker and removes its
  // file; nothing is opened and nobody is told.
  void Stop();

  // The file of the print under way or of the last one.
  const std::string& Path() const { return m_path; }
  // The progress of the print under way (no job when none runs).
  const kvn::WorkProgress& Progress() const { return m_progress; }
  // Tests: the next print is cancelled once it has done this fraction.
  void CancelNextAt(double fraction) { m_cancelAt = fraction; }
  void SetPublisher(Publisher publisher) { m_publish = std::move(publisher); }

 Q_SIGNALS:
  // A print ended (on the user-interface thread); path is its file (gone
  // unless it was opened).
  void finished(kvn::shell::PdfViewerPrint::Outcome outcome, const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The worker's result reaches the user-interface thread.
  void Complete();
  // The window's part of a print that ended: listening and progress off.
  void Detach();

  Publisher m_publish;
  QPointer<QWidget> m_window;
  QPointer<CKvnStatusBar> m_bar;
  std::thread m_worker;
  kvn::WorkProgress m_progress;
  std::string m_path;
  double m_cancelAt = -1;
  // Written by the worker, read after it was joined.
  int m_status = 0;
  std::string m_error;
};

}  // namespace kvn::shell
