#pragma once
// Where the main frame was on the screen, and whether its status bar was
// shown, in the [WINDOW] section of the settings file. The stored
// rectangle is outside input: a rectangle given as anything but whole
// numbers, or unknown ("-1"), gives the default place; one that lies off
// every screen, or partly off, is moved (and if need be shrunk) onto the
// screen it overlaps most, else the first.
#include <QRect>

#include <optional>
#include <string>
#include <vector>

namespace kvn::shell {

// The stored rectangle, or nothing for the default place.
std::optional<QRect> ReadWindowRect(const std::string& ini);
// rect moved onto one of the available screen areas (the first counts as
// the primary screen); unchanged without screens.
QRect PlaceOnScreens(const QRect& rect, const std::vector<QRect>& available);
// The available areas of the screens of the moment, the primary first.
std::vector<QRect> AvailableScreenAreas();
// Writes TOP, BOTTOM, LEFT, RIGHT and MAXIMIZED at once under the settings
// file's lock; false (nothing written) when the lock or the write fails.
bool WriteWindowPlacement(const std::string& ini, const QRect& rect, bool maximized);
// MAXIMIZED (default 1).
bool ReadWindowMaximized(const std::string& ini);
// STATUS_BAR: shown unless its number is 0 (default "1").
bool ReadStatusBarShown(const std::string& ini);
bool WriteStatusBarShown(const std::string& ini, bool shown);

}  // namespace kvn::shell
