#pragma once
// Where theme files live: the themes installed with the program, in
// "res/themes" beside the core library, and the user's own, under
// $XDG_CONFIG_HOME (or ~/.config) in "kvn/themes". Empty when unknown.
#include <string>

namespace kvn::themes {

std::string InstalledThemesFolder();
std::string UserThemesFolder();

}  // namespace kvn::themes
