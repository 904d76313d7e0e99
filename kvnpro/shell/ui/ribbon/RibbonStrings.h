#pragma once
// The program's string table for its commands: the line a tooltip shows
// under an element's name. Commands without an entry show their name only.
#include <string>

#include "platform/afx/CommandRouting.h"

namespace kvn::shell {

std::string RibbonCommandDescription(afx::CommandId id);

}  // namespace kvn::shell
