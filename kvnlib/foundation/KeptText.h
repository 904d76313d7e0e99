#pragma once
// A process-wide text filled from its source on first read and set again
// when the settings change: the date and time templates that the event's
// text forms keep. Readers on any thread (a worker formatting the rows of
// an import apart from the document) get a snapshot that stays whole while
// they use it, however the text is set meanwhile.
#include <memory>
#include <mutex>
#include <string>

namespace kvn {

class KeptText {
 public:
  using Fill = std::string (*)();
  explicit constexpr KeptText(Fill fill) : m_fill(fill) {}
  KeptText(const KeptText&) = delete;
  KeptText& operator=(const KeptText&) = delete;

  // The text, filled from the source first while it is empty.
  std::shared_ptr<const std::string> Get();
  // Keeps the text (empty: filled again at the next read); answers the
  // text kept before, empty when none was.
  std::string Set(std::string text);
  // The text as kept, without filling it.
  std::string Peek() const;

 private:
  const Fill m_fill;
  mutable std::mutex m_mutex;
  std::shared_ptr<const std::string> m_text;
};

}  // namespace kvn
