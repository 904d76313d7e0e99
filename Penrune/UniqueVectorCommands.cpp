/*
 * Keeps a vector of shared commands sorted by short class name, so that a binary search finds the
 * run of equal names and a scan of that run picks the exact type. Insertion and lookup share that
 * search and the same name comparison; both depend on the vector staying sorted and free of empty
 * pointers.
 */
#include "Penrune/UniqueVectorCommands.h"

#include <cxxabi.h>
#include <strings.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace Penrune {

namespace {

int compareNames(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

}  // namespace

std::string UniqueVectorCommands::className(const std::type_info& type) {
  // Demangling allocates: remember the few classes there are.
  static std::mutex lock;
  static std::unordered_map<std::type_index, std::string> known;
  // The map is shared by all callers, so the lock covers lookup, demangling and insertion alike.
  std::lock_guard<std::mutex> hold(lock);
  if (auto it = known.find(type); it != known.end()) return it->second;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangler hands back malloc memory that the caller must free; freeing null after a failure
  // does nothing.
  std::free(demangled);
  const std::size_t colon = name.rfind("::");
  if (colon != std::string::npos) name.erase(0, colon + 2);
  known.emplace(type, name);
  return name;
}

// With Arc, line and Text stored, "LINE" narrows the range from 0..3 to 0..1 and ends at 1, the
// first name not less than it.
std::size_t UniqueVectorCommands::lowerBound(const std::string& name) const {
  std::size_t lo = 0, hi = m_commands.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (compareNames(className(m_commands[mid]->type()), name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void UniqueVectorCommands::insert(const VectorCommandPtr& command) {
  if (!command) return;
  const std::string name = className(command->type());
  std::size_t at = lowerBound(name);
  // Classes of the same name (in different namespaces) sit side by side.
  for (std::size_t i = at; i < m_commands.size() && compareNames(className(m_commands[i]->type()), name) == 0; ++i)
    if (m_commands[i]->type() == command->type()) {
      // Replacing in place keeps order, count and the other commands' indices; a new class instead
      // shifts the indices behind it.
      m_commands[i] = command;
      return;
    }
  m_commands.insert(m_commands.begin() + std::ptrdiff_t(at), command);
}

// Types are compared exactly, so asking for a base class does not find a command of a derived
// class.
int UniqueVectorCommands::commandIndex(const std::type_info& type) const {
  const std::string name = className(type);
  for (std::size_t i = lowerBound(name);
       i < m_commands.size() && compareNames(className(m_commands[i]->type()), name) == 0; ++i)
    if (m_commands[i]->type() == type) return int(i);
  return -1;
}

VectorCommandPtr UniqueVectorCommands::command(const std::type_info& type) const {
  const int i = commandIndex(type);
  return i < 0 ? nullptr : m_commands[std::size_t(i)];
}

}  // namespace Penrune
