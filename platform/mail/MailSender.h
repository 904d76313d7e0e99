#pragma once
// Sending files by e-mail through the desktop's mail client: xdg-email
// opens a new message with the files attached and the note as its body.
// The client is started with an argument list, never a shell command line.
// The starter behind it is replaceable, so tests start nothing.
#include <string>
#include <vector>

namespace kvn::mail {

enum class MailResult {
  Sent,          // the mail client took the message
  NoMailClient,  // no xdg-email, or it found no mail client
  Failed,        // the client could not take the message
};

class MailStarter {
 public:
  virtual ~MailStarter() = default;
  // True when the program of argv[0] can be found.
  virtual bool Available(const std::string& program) = 0;
  // Runs argv and answers its exit status (-1 when it could not start).
  virtual int Run(const std::vector<std::string>& argv) = 0;
};

// Installs a starter (not owned); null restores the default one, which
// searches PATH and runs the program with posix_spawnp, waiting for it.
void SetMailStarter(MailStarter* starter);

// A mail client can be asked: xdg-email is on the PATH.
bool IsMailAvailable();

// {"xdg-email", ["--body", note], "--attach", file, ...}. Files must be
// absolute paths; an empty note is left out.
std::vector<std::string> MailArguments(const std::vector<std::string>& files, const std::string& note);

// Opens a message with the files attached. Relative or missing files are
// not handed on (Failed); xdg-email's status 3 (no tool) or a missing
// xdg-email is NoMailClient.
MailResult SendFilesByMail(const std::vector<std::string>& files, const std::string& note = {});
MailResult SendFileByMail(const std::string& file, const std::string& note = {});

// The message to show for a result (empty for Sent).
std::string MailResultText(MailResult result);

}  // namespace kvn::mail
