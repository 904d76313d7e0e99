/*
 * Pairs Begin with End through construction and destruction and passes reports on in between,
 * doing nothing when no display is given.
 */
#include "kvnpack/PackProgress.h"

namespace kvnpack {

PackProgressDriver::PackProgressDriver(PackProgress* progress, const std::string& title, bool showAtOnce)
    : m_progress(progress), m_start(Clock::now()) {
  if (!m_progress) return;
  m_progress->Begin(title);
  if (showAtOnce) {
    m_progress->Show();
    m_shown = true;
  }
}

PackProgressDriver::~PackProgressDriver() {
  if (m_progress) m_progress->End();
}

bool PackProgressDriver::Report(bool major, const std::string& text, int percent) {
  if (!m_progress) return false;
  // After a stop the display is not asked again, so a later false cannot take the stop back.
  if (m_cancelled) return true;
  if (!m_shown && Clock::now() - m_start >= std::chrono::seconds(2)) {
    m_progress->Show();
    m_shown = true;
  }
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  if (m_progress->Report(major, text, percent)) m_cancelled = true;
  return m_cancelled;
}

}  // namespace kvnpack
