// The genealogy history reader as the core library binds it: eight C entry
// points over one open file at a time (the library's state is the
// process's, as the binding expects), plus the reason of the last failure
// for a binding that asks for it. The file is read whole when it is opened;
// every text handed out is cut to the caller's buffer at a character
// boundary and terminated.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/genealogy/GedcomEvents.h"
#include "platform/win/Utf8.h"

#define VELMAR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct OpenHistory {
  kvn::gedcom::GedcomReading reading;
  long current = -1;
  int dateCalls = 0;
};

OpenHistory g_history;
std::string g_lastError;

int CopyText(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return -1;
  const std::size_t n = kvn::utf8::CutPoint(text, static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return 0;
}

const kvn::gedcom::GenealogyEvent* Current() {
  const auto& events = g_history.reading.events;
  if (g_history.current < 0 || static_cast<std::size_t>(g_history.current) >= events.size()) return nullptr;
  return &events[static_cast<std::size_t>(g_history.current)];
}

// The file's bytes; false with the reason when it cannot be read whole.
bool ReadWhole(const char* path, std::string& bytes, std::size_t limit) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    g_lastError = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok || !S_ISREG(st.st_mode)) {
    g_lastError = ok ? "it is not a regular file" : std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    g_lastError = "the file is larger than the " + std::to_string(limit >> 20) + " MB a genealogy file may have";
    ::close(fd);
    return false;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  bool failed = false;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      g_lastError = std::strerror(errno);
      failed = true;
    }
    if (n <= 0) break;  // a file that shrank while it was read is taken as far as it went
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return !failed;
}

}  // namespace

VELMAR_EXPORT int fnVelmar(const char* path) {
  g_history = OpenHistory{};
  g_lastError.clear();
  if (path == nullptr || *path == '\0') {
    g_lastError = "no file was named";
    return -1;
  }
  const kvn::gedcom::GedcomLimits limits;
  std::string bytes;
  if (!ReadWhole(path, bytes, limits.maxBytes)) return -1;
  std::string error;
  if (!kvn::gedcom::ReadGedcom(bytes, g_history.reading, error, limits)) {
    g_lastError = error;
    g_history = OpenHistory{};
    return -1;
  }
  return static_cast<int>(std::min<std::size_t>(g_history.reading.events.size(), INT_MAX));
}

VELMAR_EXPORT int Velmar_getAuthor(char* buffer, int size) { return CopyText(g_history.reading.submitter, buffer, size); }

VELMAR_EXPORT int Velmar_getNextEvent() {
  ++g_history.current;
  g_history.dateCalls = 0;
  return Current() ? 0 : -1;
}

VELMAR_EXPORT int Velmar_getEventName(char* buffer, int size) {
  const auto* e = Current();
  return CopyText(e ? e->name : std::string(), buffer, size) == 0 && e ? 0 : -1;
}

// The first call of an event gives its start, every later one its end.
// flag1 is set when the date is not known to the day as written, flag2 when
// there is no such date.
VELMAR_EXPORT int Velmar_getEventDate(int* year, int* month, int* day, char* flag1, char* flag2) {
  const auto* e = Current();
  const kvn::gedcom::GedcomDay none;
  const kvn::gedcom::GedcomDay& date = !e ? none : g_history.dateCalls++ == 0 ? e->start : e->end;
  if (year) *year = static_cast<int>(std::clamp<std::int64_t>(date.year, INT_MIN + 1, INT_MAX));
  if (month) *month = date.month;
  if (day) *day = date.day;
  if (flag1) *flag1 = e && e->approximate ? 1 : 0;
  if (flag2) *flag2 = date.IsEmpty() ? 1 : 0;
  return e ? 0 : -1;
}

VELMAR_EXPORT int Velmar_getEventPlace(char* buffer, int size) {
  const auto* e = Current();
  return CopyText(e ? e->place : std::string(), buffer, size) == 0 && e ? 0 : -1;
}

VELMAR_EXPORT int Velmar_getEventNote(char* notes, int notesSize, char* source, int sourceSize, char* category,
                                      int categorySize) {
  const auto* e = Current();
  const std::string empty;
  CopyText(e ? e->notes : empty, notes, notesSize);
  CopyText(e ? e->source : empty, source, sourceSize);
  CopyText(e ? e->category : empty, category, categorySize);
  return e ? 0 : -1;
}

VELMAR_EXPORT int close_Velmar() {
  g_history = OpenHistory{};
  return 0;
}

// Why the last fnVelmar failed; empty after a success.
VELMAR_EXPORT int Velmar_getLastError(char* buffer, int size) { return CopyText(g_lastError, buffer, size); }
