/*
 * Turns the stored edges of the main window into a rectangle and back, through the [WINDOW]
 * section, which is the only state these functions share. ReadWindowRect checks the numbers but
 * knows nothing of screens, so its result has to go through PlaceOnScreens, with the list from
 * AvailableScreenAreas, before a window uses it. Failures come back as an empty optional or false,
 * not as exceptions from loading or updating the profile.
 */
#include "kvnpro/shell/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <charconv>

#include "kvnpro/shell/ProfileFile.h"

namespace kvn::shell {

namespace {

// A whole decimal number and nothing else (blanks around it allowed).
std::optional<long> WholeNumber(std::string text) {
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t") + 1);
  if (text.empty()) return std::nullopt;
  long value = 0;
  // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over here.
  const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Keeps the later casts to int and the subtractions in range: a width is at most 2000000.
constexpr long kFarCoordinate = 1000000;

}  // namespace

std::optional<QRect> ReadWindowRect(const std::string& ini) {
  ProfileDocument doc;
  try {
    doc = LoadProfile(ini);
  } catch (...) {
    return std::nullopt;
  }
  long v[4] = {};
  const char* keys[4] = {"LEFT", "TOP", "RIGHT", "BOTTOM"};
  for (int i = 0; i < 4; ++i) {
    const std::optional<std::string> text = doc.Get("WINDOW", keys[i]);
    const std::optional<long> n = text ? WholeNumber(*text) : std::nullopt;
    // An edge of exactly -1 means "unknown", so one such value discards the whole rectangle.
    if (!n || *n == -1 || *n < -kFarCoordinate || *n > kFarCoordinate) return std::nullopt;
    v[i] = *n;
  }
  if (v[2] <= v[0] || v[3] <= v[1]) return std::nullopt;
  return QRect(QPoint(int(v[0]), int(v[1])), QSize(int(v[2] - v[0]), int(v[3] - v[1])));
}

QRect PlaceOnScreens(const QRect& rect, const std::vector<QRect>& available) {
  if (available.empty()) return rect;
  // Starting with the first area makes it the choice when nothing overlaps; on equal overlaps the
  // earlier area stays.
  const QRect* best = &available.front();
  long long bestArea = 0;
  for (const QRect& screen : available) {
    const QRect both = screen.intersected(rect);
    const long long area = both.isEmpty() ? 0 : (long long)both.width() * both.height();
    if (area > bestArea) {
      bestArea = area;
      best = &screen;
    }
  }
  const QRect& s = *best;
  const int w = std::min(rect.width(), s.width());
  const int h = std::min(rect.height(), s.height());
  // Since w is at most the screen's width, the upper bound is not below the lower one, as clamp
  // requires. On a 1920 wide screen at 0, a 400 wide window at 1800 moves to 1520.
  const int x = std::clamp(rect.left(), s.left(), s.left() + s.width() - w);
  const int y = std::clamp(rect.top(), s.top(), s.top() + s.height() - h);
  return QRect(x, y, w, h);
}

std::vector<QRect> AvailableScreenAreas() {
  std::vector<QRect> areas;
  if (QScreen* primary = QGuiApplication::primaryScreen()) areas.push_back(primary->availableGeometry());
  for (QScreen* s : QGuiApplication::screens())
    if (s != QGuiApplication::primaryScreen()) areas.push_back(s->availableGeometry());
  return areas;
}

bool WriteWindowPlacement(const std::string& ini, const QRect& rect, bool maximized) {
  try {
    UpdateProfile(ini, [&](ProfileDocument& doc) {
      doc.Set("WINDOW", "TOP", std::to_string(rect.top()));
      // The far edges are stored as start plus size, one more than QRect::bottom() and right(),
      // because ReadWindowRect gets the size by plain subtraction: top 100 and height 300 store
      // 400.
      doc.Set("WINDOW", "BOTTOM", std::to_string(rect.top() + rect.height()));
      doc.Set("WINDOW", "LEFT", std::to_string(rect.left()));
      doc.Set("WINDOW", "RIGHT", std::to_string(rect.left() + rect.width()));
      doc.Set("WINDOW", "MAXIMIZED", maximized ? "1" : "0");
      return true;
    });
  } catch (...) {
    return false;
  }
  return true;
}

bool ReadWindowMaximized(const std::string& ini) { return GetProfileInt(ini, "WINDOW", "MAXIMIZED", 1) == 1; }

bool ReadStatusBarShown(const std::string& ini) { return GetProfileInt(ini, "WINDOW", "STATUS_BAR", 1) != 0; }

bool WriteStatusBarShown(const std::string& ini, bool shown) {
  return WriteProfileString(ini, "WINDOW", "STATUS_BAR", shown ? "1" : "0");
}

}  // namespace kvn::shell
