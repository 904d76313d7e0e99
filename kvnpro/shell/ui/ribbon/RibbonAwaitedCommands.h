#pragma once
// The ribbon's commands whose handlers come with parts of the program not
// built yet, each with the part that brings it. Until then the router
// disables them (nobody handles them), so their elements stand where they
// belong, greyed out. A test checks that every id of the ribbon is handled
// or listed here, and that a listed id is not handled already: an entry
// goes when its handler comes.
#include <string>

#include "platform/afx/CommandRouting.h"

namespace kvn::shell {

// The part that will handle the id; null when the id is not awaited.
const char* RibbonAwaitedCommand(afx::CommandId id);

}  // namespace kvn::shell
