/*
 * Guards a shared string with a mutex and replaces it whole, so snapshots already handed out keep
 * their old content.
 */
#include "kvnlib/foundation/KeptText.h"

namespace kvn {

std::shared_ptr<const std::string> KeptText::Get() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // m_fill runs under the lock, so it must not call back into this object.
  if (!m_text || m_text->empty()) m_text = std::make_shared<const std::string>(m_fill ? m_fill() : std::string());
  return m_text;
}

std::string KeptText::Set(std::string text) {
  auto kept = std::make_shared<const std::string>(std::move(text));
  std::lock_guard<std::mutex> lock(m_mutex);
  std::swap(kept, m_text);
  return kept ? *kept : std::string();
}

std::string KeptText::Peek() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_text ? *m_text : std::string();
}

}  // namespace kvn
