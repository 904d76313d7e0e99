#include "kvnlib/foundation/HeapSettings.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The largest block the heap hands out instead of a mapping of its own
// (the C library's own upper limit on 64-bit systems), and the freed top
// the heap keeps.
constexpr int kHeapBlockLimit = 32 << 20;
constexpr int kKeptHeapTop = 256 << 20;

constexpr char kTunablesName[] = "GLIBC_TUNABLES";
constexpr char kHugeHeapTunable[] = "glibc.malloc.hugetlb";
// The most of the system's files read here: a setting line, or the
// arguments of a command line (the system's own limit is 2 MB).
constexpr std::size_t kHeapSettingsLargestFile = 4u << 20;

std::string HeapSettingsReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (!in) return text;
  char buffer[4096];
  while (text.size() < kHeapSettingsLargestFile && in.read(buffer, sizeof buffer).gcount() > 0)
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (text.size() >= kHeapSettingsLargestFile) text.clear();
  return text;
}

}  // namespace

bool kvn::KeepFreedHeap() {
  // Either setting also stops the heap from adjusting both as it goes.
  const bool mapped = mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit) != 0;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, kKeptHeapTop) != 0;
  return mapped && trimmed;
}

std::optional<std::string> kvn::HugeHeapTunables(const char* tunables, std::string_view hugePageSetting,
                                                 const char* preload) {
  if (preload != nullptr && *preload != '\0') return std::nullopt;
  if (tunables != nullptr && std::strstr(tunables, kHugeHeapTunable) != nullptr) return std::nullopt;
  // Huge pages come on request ("madvise") or everywhere ("always", where
  // the tunable still lines the heap's growth up with them).
  if (hugePageSetting.find("[madvise]") == std::string_view::npos &&
      hugePageSetting.find("[always]") == std::string_view::npos)
    return std::nullopt;
  std::string value = tunables != nullptr && *tunables != '\0' ? std::string(tunables) + ":" : std::string();
  value += kHugeHeapTunable;
  value += "=1";
  return value;
}

bool kvn::RestartWithHugeHeapPages(const char* program, char* const argv[]) {
  if (program == nullptr || argv == nullptr || argv[0] == nullptr) return false;
  const char* current = std::getenv(kTunablesName);
  const std::optional<std::string> wanted = HugeHeapTunables(
      current, HeapSettingsReadFile("/sys/kernel/mm/transparent_hugepage/enabled"), std::getenv("LD_PRELOAD"));
  if (!wanted) return false;
  const std::optional<std::string> before = current != nullptr ? std::optional<std::string>(current) : std::nullopt;
  if (setenv(kTunablesName, wanted->c_str(), 1) != 0) return false;
  execv(program, argv);
  // Not started: carry on as the process is, as it was.
  if (before)
    setenv(kTunablesName, before->c_str(), 1);
  else
    unsetenv(kTunablesName);
  return false;
}

bool kvn::RestartWithHugeHeapPages() {
  // The program's own file, not the name it was started by (which the
  // search path might give another meaning).
  std::vector<char> program(4096);
  const ssize_t length = readlink("/proc/self/exe", program.data(), program.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= program.size() - 1) return false;
  program[static_cast<std::size_t>(length)] = '\0';
  // The arguments as the program was given them: each ends with a zero.
  std::string line = HeapSettingsReadFile("/proc/self/cmdline");
  if (line.empty() || line.back() != '\0') return false;
  std::vector<char*> argv;
  for (std::size_t at = 0; at < line.size(); at += std::strlen(line.data() + at) + 1) argv.push_back(line.data() + at);
  argv.push_back(nullptr);
  return RestartWithHugeHeapPages(program.data(), argv.data());
}
