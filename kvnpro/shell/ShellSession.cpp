/*
 * Ties the core library's start and shutdown to the life of one object and sends its messages to a
 * stream meanwhile. OpenJournal is a separate step, and the destructor removes the journal only if
 * it succeeded.
 */
#include "kvnpro/shell/ShellSession.h"

#include <unistd.h>

#include "kvnlib/base/cKVNobject.h"
#include "kvnlib/datafile/KvnLibInterface.h"
#include "kvnlib/foundation/DateTemplates.h"
#include "kvnpro/shell/AppFolders.h"

namespace kvn::shell {

int ShellSession::LineMessages::Show(const std::string& text, const std::string&, unsigned type) {
  std::string line = text;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  m_err << m_prefix << ": " << line << "\n";
  return kvn::DefaultAnswer(type);
}

ShellSession::ShellSession(std::ostream& err, std::string prefix) : m_messages(err, std::move(prefix)) {
  // Set before StartUp so that messages raised while starting reach the stream too.
  kvn::SetMessageBoxService(&m_messages);
  StartUp(GetAppTempFolder().c_str());
  CALENDAR_CYCLE_LENGTHS lengths;
  initDateRoutines(&lengths);
  SetDLLMaxUndoDepth(20);
}

ShellSession::~ShellSession() {
  ShutDown();
  if (m_journalOpen) {
    cKVNobject::jclose();
    ::unlink(m_journal.c_str());
  }
  DeleteRegisteredTempFiles();
  // m_messages dies with the session, so the service must not point to it any longer.
  kvn::SetMessageBoxService(nullptr);
}

bool ShellSession::OpenJournal() {
  m_journal = MakeJournalPath();
  MakePathFolders(m_journal);
  m_journalOpen = !m_journal.empty() && cKVNobject::jopen(m_journal.c_str());
  return m_journalOpen;
}

}  // namespace kvn::shell
