#pragma once
// One run of the program without windows: the core library started, the
// date routines set up, the undo journal in the private temporary folder,
// and every message shown as one line on a stream (questions take their
// default answer). The destructor shuts the library down, closes and
// removes the journal and deletes the registered temporary files.
#include <ostream>
#include <string>

#include "platform/win/MessageBoxService.h"

namespace kvn::shell {

class ShellSession {
 public:
  // Messages become "<prefix>: <text>" lines on err.
  ShellSession(std::ostream& err, std::string prefix);
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  bool OpenJournal();
  const std::string& JournalPath() const { return m_journal; }

 private:
  class LineMessages final : public kvn::MessageBoxService {
   public:
    LineMessages(std::ostream& err, std::string prefix) : m_err(err), m_prefix(std::move(prefix)) {}
    int Show(const std::string& text, const std::string& caption, unsigned type) override;

   private:
    std::ostream& m_err;
    std::string m_prefix;
  };

  LineMessages m_messages;
  std::string m_journal;
  bool m_journalOpen = false;
};

}  // namespace kvn::shell
