#pragma once
// Temporary files of this process live in one private folder (mode 0700),
// made on first use under the system's temporary folder and removed with
// its contents when the process exits (and, once
// RemoveTempFolderOnTermination has been called, when it is told to end).
// Files in it are created with O_CREAT | O_EXCL, so a name never silently
// reuses an existing file.
//
// The folder holds a lock file that its process keeps locked while it
// lives; making a new folder first removes the folders of processes that
// died without removing theirs (killed, or ended by a crash), which no
// lock holds any more.
#include <optional>
#include <string>
#include <string_view>

namespace kvn {

// The system's temporary folder: the first of $TMPDIR, $TEMP, $TMP and
// $TEMPORARY whose value is not empty and names an existing directory, else
// /tmp when it is one. No value when none qualifies.
std::optional<std::string> FindTempRoot();

// The process's private temporary folder, an absolute path without a
// trailing separator. Made on the first call (mkdtemp under FindTempRoot(),
// mode 0700); empty when it cannot be made (errno tells why).
std::string PrivateTempFolder();

// Removes the private folder and everything in it now. The next
// PrivateTempFolder() makes a new one.
void RemovePrivateTempFolder();

// The name of the lock file in every private folder.
inline constexpr const char* kTempFolderOwnerFile = ".kvn-owner";

// Removes the private folders under root ("kvn-" and six characters, owned
// by this user) whose lock file no live process holds. Returns how many
// were removed. Called when a private folder is made; never throws.
int RemoveStaleTempFolders(const std::string& root) noexcept;

// For the termination handler only: removes the private folder with what
// it holds using async-signal-safe calls alone (no allocation, no lock).
void RemovePrivateTempFolderFromSignal() noexcept;

// Creates the new file `name` in the private folder (O_CREAT | O_EXCL,
// mode 0600) and returns its descriptor, or -1 with errno set: EEXIST when
// it exists, EINVAL when name is not a plain file name (empty, ".", "..",
// or holding a separator or NUL). The full path goes to *path when given.
int CreatePrivateTempFile(std::string_view name, std::string* path = nullptr);

// Creates a new file named prefix + six random characters + suffix in the
// private folder, in the same way; prefix and suffix must not hold separators.
int CreateUniquePrivateTempFile(std::string_view prefix, std::string_view suffix, std::string* path = nullptr);

}  // namespace kvn
