/*
 * Opens paths for reading only when they are regular files, and reads such files whole up to a
 * size limit. WhyNotReadable and ReadWholeRegularFile both go through OpenRegularFileForReading,
 * which opens first and then judges the descriptor by fstat, so the file checked is the very one
 * that is read. Failures come back as text fit to follow a file name, and empty text means
 * success.
 */
#include "kvnlib/foundation/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kvn {

std::string NotRegularFileReason(unsigned mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a named pipe, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a regular file";
}

int OpenRegularFileForReading(const std::string& path, std::string* reason) {
  int fd;
  do {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer; O_NOCTTY keeps a terminal
    // from becoming the controlling terminal before fstat turns it away.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Kept because stat and building the text may change errno, which the caller is to find as
    // open left it.
    const int error = errno;
    // A socket cannot be opened at all: say what it is.
    struct stat st;
    if (reason) *reason = error == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)
                              ? NotRegularFileReason(st.st_mode)
                              : std::strerror(error);
    errno = error;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    if (reason) *reason = std::strerror(error);
    errno = error;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (reason) *reason = NotRegularFileReason(st.st_mode);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    if (reason) *reason = std::strerror(error);
    errno = error;
    return -1;
  }
  return fd;
}

std::string WhyNotReadable(const std::string& path) {
  std::string reason;
  const int fd = OpenRegularFileForReading(path, &reason);
  if (fd < 0) return reason.empty() ? std::string("cannot be read") : reason;
  ::close(fd);
  return {};
}

std::string ReadWholeRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  std::string reason;
  const int fd = OpenRegularFileForReading(path, &reason);
  if (fd < 0) return reason.empty() ? std::string("cannot be read") : reason;
  struct stat st;
  // Only an early refusal: when fstat fails here, the loop below still enforces the limit.
  if (::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return "is larger than the " + std::to_string(maxBytes >> 20) + " MB such a file may have";
  }
  // Read to the end, whatever the size said: a file may grow meanwhile.
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      bytes.clear();
      return std::strerror(error);
    }
    // Tested before appending, so bytes never outgrows maxBytes: with a limit of 10, reads of 6
    // and 4 bytes pass, 6 and 5 are refused.
    if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
      ::close(fd);
      bytes.clear();
      return "is larger than the " + std::to_string(maxBytes >> 20) + " MB such a file may have";
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return {};
}

}  // namespace kvn
