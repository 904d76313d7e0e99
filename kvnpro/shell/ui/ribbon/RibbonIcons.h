#pragma once
// The ribbon's icons by name. Generic commands (cut, copy, paste, undo,
// zoom, print...) take the freedesktop icon of that name from the icon
// theme; names beginning with "kvn-" are the program's own small drawings
// for what no theme has (categories, timescale, fills, outlines...). A
// name the theme lacks gets a plain drawn square, so no element is ever
// left without a face.
#include <QIcon>

#include <string>

namespace kvn::shell {

// Makes the installed icon theme the one icons are looked up in, when the
// desktop named none (or none that has the generic icons).
void UseRibbonIconTheme();
QIcon RibbonIcon(const std::string& name);
// Whether the name is one of the program's own drawings.
bool IsOwnRibbonIcon(const std::string& name);

}  // namespace kvn::shell
