#pragma once
// Opening a file that is to be read to its end. Anything that is not a
// regular file (a folder, a named pipe, a device such as /dev/zero, a
// socket) is refused at once: a pipe would block the open until a writer
// comes and its reads until the writer stops, and a device never ends.
// The open itself never waits (O_NONBLOCK, which is cleared again for the
// reads of a regular file).
#include <cstddef>
#include <string>

namespace kvn {

// The open file descriptor (close-on-exec), or -1 with errno set and the
// reason in *reason ("is a folder", "is a named pipe, not a file", ...
// or the system's text for the errno).
int OpenRegularFileForReading(const std::string& path, std::string* reason = nullptr);

// Why the path cannot be read as a regular file; empty when it can be
// (the file is opened and closed again to find out, without waiting).
std::string WhyNotReadable(const std::string& path);

// The reason for a file of the mode that is not a regular file, or empty.
std::string NotRegularFileReason(unsigned mode);

// Reads the whole regular file into `bytes` when it holds at most
// `maxBytes`; else the reason (not a regular file, larger than that, a
// read error) and `bytes` left empty.
std::string ReadWholeRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes);

}  // namespace kvn
