#pragma once
// The running instances of the main program of one user, and the timeline
// each has open: a small table file in the user's runtime folder
// ($XDG_RUNTIME_DIR, mode 0700), mapped into every instance and guarded by
// an exclusive flock of the file for every read and write.
//
// A slot holds the process id, the process's start time (so that a reused
// process id is never taken for the instance that ended) and the open path
// (UTF-8, up to the system's path limit, never cut). An instance takes the
// first slot that is free or whose process has ended, so a crashed
// instance's slot goes to the next start; the table grows when every slot
// is taken by a living process. Instances are listed from the slots of
// living processes only.
//
// The file is outside input like any other: its header and every slot are
// checked before use, and a damaged table is started afresh.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvn {

struct InstanceEntry {
  int slot = -1;
  pid_t pid = 0;
  std::string path;  // the timeline the instance has open, "" for none
};

class InstanceRegistry {
 public:
  // Paths longer than this cannot be stored (the system's own path limit,
  // terminator included).
  static constexpr std::size_t kPathCapacity = 4096;
  // The table never grows beyond this many slots.
  static constexpr std::uint32_t kMaxSlots = 1024;

  // The table file "name" in folder (absolute); nothing is opened yet.
  explicit InstanceRegistry(std::string folder, std::string name = "instances");
  ~InstanceRegistry();
  InstanceRegistry(const InstanceRegistry&) = delete;
  InstanceRegistry& operator=(const InstanceRegistry&) = delete;

  // The user's runtime folder for the program: "$XDG_RUNTIME_DIR/kvnpro",
  // or, without a usable $XDG_RUNTIME_DIR, a folder of this user's own in
  // the system's temporary folder. Made with mode 0700 and refused (empty)
  // when it is a link or belongs to someone else.
  static std::string DefaultFolder();

  // Opens the table (making it when missing) and takes a slot for this
  // process; false with LastError() when that cannot be done.
  bool Register();
  // The same for another living process (tests stand a child in for an
  // instance).
  bool RegisterProcess(pid_t pid);
  bool IsRegistered() const { return m_slot >= 0; }
  int Slot() const { return m_slot; }

  // Stores the path this instance has open (empty: none). False when not
  // registered, when the path is longer than the table holds, or when the
  // table cannot be locked.
  bool WritePath(const std::string& path);

  // Every living registered process, this one included, sorted by path
  // (byte order) and then by slot.
  std::vector<InstanceEntry> Enumerate() const;
  // The first living instance whose path equals path exactly (callers pass
  // canonical paths).
  std::optional<InstanceEntry> FindWithPath(const std::string& path) const;

  // Frees this process's slot and unmaps the table.
  void Close();

  const std::string& LastError() const { return m_error; }
  const std::string& FilePath() const { return m_file; }

  // The form in which paths are stored and compared: absolute, with links,
  // "." and ".." resolved (lexically for a path that does not exist).
  static std::string CanonicalPath(const std::string& path);
  // Whether the process with that id and start time still runs (start time
  // 0: not known, any process with that id counts).
  static bool ProcessAlive(pid_t pid, std::uint64_t startTime);
  // The process's start time in clock ticks since boot, 0 when unknown.
  static std::uint64_t ProcessStartTime(pid_t pid);

 private:
  class Locked;
  bool Open();
  bool Claim(pid_t pid);

  std::string m_folder;
  std::string m_file;
  int m_fd = -1;
  mutable void* m_map = nullptr;
  mutable std::size_t m_mapSize = 0;
  int m_slot = -1;
  pid_t m_pid = 0;
  std::uint64_t m_startTime = 0;
  mutable std::string m_error;
};

}  // namespace kvn
