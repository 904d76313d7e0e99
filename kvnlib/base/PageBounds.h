#pragma once
// The farthest a coordinate of a chart (inches) may lie from the page's
// origin when it is read back: from a timeline data file, a theme or the
// undo journal alike. Charts of many events are tall (a staircase of
// 50,000 bars is over 10,000 inches), and anything beyond this is damage.
namespace kvn {

inline constexpr double kFarthestInches = 1.0e6;

}  // namespace kvn
