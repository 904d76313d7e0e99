#include "platform/win/InstanceRegistry.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kvn {

namespace {

namespace fs = std::filesystem;

// The table's layout (native byte order: the file never leaves the machine).
constexpr char kRegistryMagic[8] = {'K', 'V', 'N', 'I', 'N', 'S', 'T', '\x01'};
constexpr std::size_t kRegistryHeader = 64;
constexpr std::size_t kSlotHead = 32;
constexpr std::size_t kSlotSize = kSlotHead + InstanceRegistry::kPathCapacity;
constexpr std::uint32_t kFirstSlots = 16;
// How long an instance waits for another that holds the table's lock.
constexpr int kRegistryLockWaitMs = 2000;

struct SlotView {
  std::uint32_t used;
  std::int32_t pid;
  std::uint64_t startTime;
  std::uint32_t pathLength;
};

std::size_t TableBytes(std::uint32_t slots) { return kRegistryHeader + std::size_t(slots) * kSlotSize; }

unsigned char* SlotAt(void* map, std::uint32_t slot) {
  return static_cast<unsigned char*>(map) + kRegistryHeader + std::size_t(slot) * kSlotSize;
}

SlotView ReadSlotHead(const unsigned char* p) {
  SlotView v{};
  std::memcpy(&v.used, p, 4);
  std::memcpy(&v.pid, p + 4, 4);
  std::memcpy(&v.startTime, p + 8, 8);
  std::memcpy(&v.pathLength, p + 16, 4);
  return v;
}

void WriteSlotHead(unsigned char* p, const SlotView& v) {
  std::memcpy(p, &v.used, 4);
  std::memcpy(p + 4, &v.pid, 4);
  std::memcpy(p + 8, &v.startTime, 8);
  std::memcpy(p + 16, &v.pathLength, 4);
}

std::uint32_t SlotCountOf(const void* map) {
  std::uint32_t n = 0;
  std::memcpy(&n, static_cast<const unsigned char*>(map) + 8, 4);
  return n;
}

// A folder of this user's alone: made with mode 0700 when missing; refused
// when it is a link, not a folder, or someone else's.
bool PrivateFolder(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

// Holds the table's lock and keeps the mapping as large as the file.
class InstanceRegistry::Locked {
 public:
  explicit Locked(const InstanceRegistry& r) : m_r(r) {
    for (int waited = 0;; waited += 10) {
      if (::flock(r.m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_locked = true;
        break;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      if (waited >= kRegistryLockWaitMs) break;
      const timespec pause{0, 10 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
    if (!m_locked) r.m_error = "the instance table is locked by another process";
  }
  ~Locked() {
    if (m_locked) ::flock(m_r.m_fd, LOCK_UN);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  // Maps the whole table, making or mending it first; false when the file
  // cannot be sized or mapped.
  bool Ready() {
    if (!m_locked) return false;
    struct stat st {};
    if (::fstat(m_r.m_fd, &st) != 0) {
      m_r.m_error = ErrnoText("instance table");
      return false;
    }
    std::size_t size = std::size_t(st.st_size);
    if (!Valid(size)) {
      // Missing or damaged: an empty table (every living instance stores
      // its slot again when it next writes its path).
      size = TableBytes(kFirstSlots);
      if (::ftruncate(m_r.m_fd, 0) != 0 || ::ftruncate(m_r.m_fd, off_t(size)) != 0 || !Map(size)) {
        m_r.m_error = ErrnoText("instance table");
        return false;
      }
      std::memcpy(m_r.m_map, kRegistryMagic, sizeof kRegistryMagic);
      const std::uint32_t slots = kFirstSlots, slotSize = kSlotSize;
      std::memcpy(static_cast<unsigned char*>(m_r.m_map) + 8, &slots, 4);
      std::memcpy(static_cast<unsigned char*>(m_r.m_map) + 12, &slotSize, 4);
      return true;
    }
    return Map(size);
  }

  // Doubles the table (at most kMaxSlots); false when it cannot grow.
  bool Grow() {
    const std::uint32_t slots = SlotCountOf(m_r.m_map);
    if (slots >= kMaxSlots) return false;
    const std::uint32_t more = std::min<std::uint32_t>(kMaxSlots, slots * 2);
    if (::ftruncate(m_r.m_fd, off_t(TableBytes(more))) != 0 || !Map(TableBytes(more))) return false;
    std::memcpy(static_cast<unsigned char*>(m_r.m_map) + 8, &more, 4);
    return true;
  }

 private:
  // The header of the file as it is: the magic, the slot size, a slot count
  // within bounds and a file that holds every slot.
  bool Valid(std::size_t size) {
    if (size < kRegistryHeader) return false;
    unsigned char head[16];
    if (::pread(m_r.m_fd, head, sizeof head, 0) != ssize_t(sizeof head)) return false;
    std::uint32_t slots = 0, slotSize = 0;
    std::memcpy(&slots, head + 8, 4);
    std::memcpy(&slotSize, head + 12, 4);
    return std::memcmp(head, kRegistryMagic, sizeof kRegistryMagic) == 0 && slotSize == kSlotSize && slots > 0 &&
           slots <= kMaxSlots && size >= TableBytes(slots);
  }

  bool Map(std::size_t size) {
    if (m_r.m_map && m_r.m_mapSize == size) return true;
    if (m_r.m_map) ::munmap(m_r.m_map, m_r.m_mapSize);
    m_r.m_map = nullptr;
    m_r.m_mapSize = 0;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m_r.m_fd, 0);
    if (p == MAP_FAILED) return false;
    m_r.m_map = p;
    m_r.m_mapSize = size;
    return true;
  }

  const InstanceRegistry& m_r;
  bool m_locked = false;
};

InstanceRegistry::InstanceRegistry(std::string folder, std::string name)
    : m_folder(std::move(folder)), m_file(m_folder + "/" + name) {}

InstanceRegistry::~InstanceRegistry() { Close(); }

std::string InstanceRegistry::DefaultFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    struct stat st {};
    const std::string base(runtime);
    if (::lstat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
      const std::string folder = base + "/kvnpro";
      if (PrivateFolder(folder)) return folder;
    }
  }
  std::string tmp = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t && t[0] == '/') tmp = t;
  const std::string folder = tmp + "/kvnpro-" + std::to_string(::getuid());
  return PrivateFolder(folder) ? folder : std::string();
}

bool InstanceRegistry::Open() {
  if (m_fd >= 0) return true;
  if (!PrivateFolder(m_folder)) {
    m_error = m_folder + ": not a private folder of this user";
    return false;
  }
  m_fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_fd < 0) {
    m_error = ErrnoText(m_file);
    return false;
  }
  struct stat st {};
  if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    m_error = m_file + ": not a file of this user";
    ::close(m_fd);
    m_fd = -1;
    return false;
  }
  return true;
}

bool InstanceRegistry::Register() { return RegisterProcess(::getpid()); }

bool InstanceRegistry::RegisterProcess(pid_t pid) {
  if (m_slot >= 0) return true;
  if (!Open()) return false;
  return Claim(pid);
}

bool InstanceRegistry::Claim(pid_t pid) {
  const std::uint64_t started = ProcessStartTime(pid);
  Locked lock(*this);
  if (!lock.Ready()) return false;
  std::uint32_t slots = SlotCountOf(m_map);
  std::optional<std::uint32_t> chosen;
  for (std::uint32_t i = 0; i < slots && !chosen; ++i) {
    const SlotView v = ReadSlotHead(SlotAt(m_map, i));
    if (v.used == 0 || !ProcessAlive(v.pid, v.startTime) || (v.pid == pid && v.startTime == started)) chosen = i;
  }
  if (!chosen) {
    if (!lock.Grow()) {
      m_error = "the instance table is full";
      return false;
    }
    chosen = slots;
  }
  unsigned char* p = SlotAt(m_map, *chosen);
  std::memset(p, 0, kSlotSize);
  WriteSlotHead(p, SlotView{1, std::int32_t(pid), started, 0});
  m_slot = int(*chosen);
  m_pid = pid;
  m_startTime = started;
  return true;
}

bool InstanceRegistry::WritePath(const std::string& path) {
  if (m_slot < 0 || m_fd < 0) return false;
  if (path.size() >= kPathCapacity || path.find('\0') != std::string::npos) {
    m_error = "the path is too long for the instance table";
    return false;
  }
  Locked lock(*this);
  if (!lock.Ready()) return false;
  if (std::uint32_t(m_slot) >= SlotCountOf(m_map)) return false;
  unsigned char* p = SlotAt(m_map, std::uint32_t(m_slot));
  SlotView v = ReadSlotHead(p);
  if (v.used == 0 || v.pid != m_pid || v.startTime != m_startTime) {
    // The table was started afresh meanwhile: take the slot back.
    v = SlotView{1, std::int32_t(m_pid), m_startTime, 0};
  }
  v.pathLength = std::uint32_t(path.size());
  std::memset(p + kSlotHead, 0, kPathCapacity);
  std::memcpy(p + kSlotHead, path.data(), path.size());
  WriteSlotHead(p, v);
  return true;
}

std::vector<InstanceEntry> InstanceRegistry::Enumerate() const {
  std::vector<InstanceEntry> list;
  if (m_fd < 0) return list;
  Locked lock(*this);
  if (!const_cast<Locked&>(lock).Ready()) return list;
  const std::uint32_t slots = SlotCountOf(m_map);
  for (std::uint32_t i = 0; i < slots; ++i) {
    const unsigned char* p = SlotAt(m_map, i);
    const SlotView v = ReadSlotHead(p);
    if (v.used == 0 || v.pid <= 0 || !ProcessAlive(v.pid, v.startTime)) continue;
    InstanceEntry e;
    e.slot = int(i);
    e.pid = v.pid;
    // A length beyond the slot is damage: the entry is listed without a path.
    if (v.pathLength < kPathCapacity) {
      e.path.assign(reinterpret_cast<const char*>(p + kSlotHead), v.pathLength);
    }
    list.push_back(std::move(e));
  }
  std::sort(list.begin(), list.end(), [](const InstanceEntry& a, const InstanceEntry& b) {
    return a.path != b.path ? a.path < b.path : a.slot < b.slot;
  });
  return list;
}

std::optional<InstanceEntry> InstanceRegistry::FindWithPath(const std::string& path) const {
  if (path.empty()) return std::nullopt;
  for (InstanceEntry& e : Enumerate()) {
    if (e.path == path) return std::move(e);
  }
  return std::nullopt;
}

void InstanceRegistry::Close() {
  if (m_fd < 0) return;
  if (m_slot >= 0) {
    Locked lock(*this);
    if (lock.Ready() && std::uint32_t(m_slot) < SlotCountOf(m_map)) {
      unsigned char* p = SlotAt(m_map, std::uint32_t(m_slot));
      const SlotView v = ReadSlotHead(p);
      if (v.used != 0 && v.pid == m_pid && v.startTime == m_startTime) std::memset(p, 0, kSlotSize);
    }
  }
  if (m_map) ::munmap(m_map, m_mapSize);
  m_map = nullptr;
  m_mapSize = 0;
  ::close(m_fd);
  m_fd = -1;
  m_slot = -1;
}

std::string InstanceRegistry::CanonicalPath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) return path;
  fs::path canonical = fs::weakly_canonical(p, ec);
  return (ec ? p.lexically_normal() : canonical).string();
}

namespace {

// The state letter and the start time of a process from /proc; false when
// it has no entry there.
bool ReadProcessStat(pid_t pid, char& state, std::uint64_t& started) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!in || !std::getline(in, text)) return false;
  // The command name in parentheses may hold blanks and parentheses: the
  // fields are counted from the last ')'. The state is field 3, the start
  // time field 22.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  state = '?';
  started = 0;
  for (int n = 3; n <= 22 && (fields >> field); ++n) {
    if (n == 3 && !field.empty()) state = field[0];
    if (n == 22) {
      char* end = nullptr;
      const unsigned long long v = std::strtoull(field.c_str(), &end, 10);
      if (end && *end == '\0') started = v;
    }
  }
  return true;
}

}  // namespace

std::uint64_t InstanceRegistry::ProcessStartTime(pid_t pid) {
  char state = 0;
  std::uint64_t started = 0;
  return pid > 0 && ReadProcessStat(pid, state, started) ? started : 0;
}

bool InstanceRegistry::ProcessAlive(pid_t pid, std::uint64_t startTime) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  char state = 0;
  std::uint64_t started = 0;
  if (!ReadProcessStat(pid, state, started)) return startTime == 0;
  // An ended process not yet reaped is a zombie: gone. Another process
  // under a reused id has another start time.
  return state != 'Z' && state != 'X' && (startTime == 0 || started == startTime);
}

}  // namespace kvn
