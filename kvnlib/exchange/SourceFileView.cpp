#include "kvnlib/exchange/SourceFileView.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Smaller files gain nothing from a mapping of their own.
std::size_t g_ownMemoryFrom = std::size_t{1} << 20;

// Reads up to n bytes at the descriptor's position; the bytes read (up to
// an error, which sets failed).
std::size_t ReadFully(int fd, char* into, std::size_t n, bool& failed) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::read(fd, into + done, n - done);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// The rest of the descriptor appended to the text; false on an error.
bool AppendRest(int fd, std::string& text) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got == 0;
  }
}

}  // namespace

void SourceFileView::SetOwnMemoryFrom(std::size_t bytes) { g_ownMemoryFrom = bytes; }

std::size_t SourceFileView::OwnMemoryFrom() { return g_ownMemoryFrom; }

bool SourceFileView::Open(const char* path, bool& readError) {
  Close();
  readError = false;
  if (path == nullptr) return false;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  Open(fd, readError);
  ::close(fd);
  return true;
}

bool SourceFileView::Open(int fd, bool& readError) {
  Close();
  readError = false;
  if (fd < 0) return false;
  struct stat status {};
  const bool sized = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
  const std::size_t size = sized ? static_cast<std::size_t>(status.st_size) : 0;
  if (sized && size >= g_ownMemoryFrom && size < SIZE_MAX / 2) {
    // One byte more than the file: a file that grew since is seen to have.
    const std::size_t room = (size + 1 + kLargePage - 1) / kLargePage * kLargePage;
    void* at = ::mmap(nullptr, room + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at != MAP_FAILED) {
      m_mapping = at;
      m_mappingSize = room + kLargePage;
      const auto start = (reinterpret_cast<std::uintptr_t>(at) + kLargePage - 1) & ~(kLargePage - 1);
      m_mapped = reinterpret_cast<char*>(start);
      ::madvise(m_mapped, room, MADV_HUGEPAGE);
      const std::size_t got = ReadFully(fd, m_mapped, size + 1, readError);
      if (readError || got <= size) {
        m_size = got;
        return true;
      }
      // It grew since: the rest is read the ordinary way after what came.
      m_copy.assign(m_mapped, got);
      ::munmap(m_mapping, m_mappingSize);
      m_mapping = nullptr;
      m_mapped = nullptr;
      m_mappingSize = 0;
    }
  }
  if (sized && m_copy.empty()) m_copy.reserve(size);
  readError = !AppendRest(fd, m_copy);
  m_size = m_copy.size();
  return true;
}

void SourceFileView::RemovePrefix(std::size_t n) {
  if (n > m_size) n = m_size;
  m_offset += n;
  m_size -= n;
}

void SourceFileView::Truncate(std::size_t n) {
  if (n < m_size) m_size = n;
}

void SourceFileView::Close() {
  if (m_mapping != nullptr) ::munmap(m_mapping, m_mappingSize);
  m_mapping = nullptr;
  m_mapped = nullptr;
  m_mappingSize = 0;
  m_offset = 0;
  m_size = 0;
  std::string().swap(m_copy);
}
