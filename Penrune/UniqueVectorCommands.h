#pragma once
// A set of commands holding at most one command of each class, ordered by
// the classes' names compared without regard to case. Commands are shared,
// not copied.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Penrune/VectorCommand.h"

namespace Penrune {

class UniqueVectorCommands {
 public:
  UniqueVectorCommands() = default;
  virtual ~UniqueVectorCommands() = default;
  UniqueVectorCommands(const UniqueVectorCommands&) = default;
  UniqueVectorCommands& operator=(const UniqueVectorCommands&) = default;

  // Adds the command, replacing the one of the same class; empty pointers
  // are ignored.
  void insert(const VectorCommandPtr& command);
  // The index of the command of that class, or -1.
  int commandIndex(const std::type_info& type) const;
  // The command of that class, or an empty pointer.
  VectorCommandPtr command(const std::type_info& type) const;
  // The command at an index (0..count − 1).
  const VectorCommandPtr& command(int index) const { return m_commands[std::size_t(index)]; }
  template <class T>
  std::shared_ptr<T> get() const {
    return std::dynamic_pointer_cast<T>(command(typeid(T)));
  }
  int count() const { return int(m_commands.size()); }
  void clear() { m_commands.clear(); }

  // The class name of a command as the order uses it (without namespace).
  static std::string className(const std::type_info& type);

 private:
  // The first position whose class name is not less than name.
  std::size_t lowerBound(const std::string& name) const;

  std::vector<VectorCommandPtr> m_commands;
};

}  // namespace Penrune
