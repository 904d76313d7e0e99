#pragma once
// Makes commands by their name in the queue text form.
#include <functional>
#include <string>

#include "Penrune/VectorCommand.h"

namespace Penrune {

class VectorCommandFactory {
 public:
  using Maker = std::function<VectorCommandPtr()>;
  // A new default command of the class with that exact name ("VectorQueue"
  // makes a queue in copy mode at full opacity); empty for unknown names.
  static VectorCommandPtr make(const std::string& name);
  // Adds (or replaces) the maker of a name, for command classes that live
  // outside this file.
  static void registerCommand(const std::string& name, Maker maker);
};

}  // namespace Penrune
