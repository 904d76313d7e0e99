#pragma once
// Paint commands shared between drawings: colours, line styles, clips and
// the commands without values (fill, stroke, clear path). A chart draws
// every bar with the same few colours and the same handful of these
// commands; one command per value serves all of its drawings instead of
// fresh ones in each.
//
// None of these commands holds a length, a point or a text, so no change
// of a drawing (moving, scaling, turning) alters one, and one may sit
// several times in one drawing. Each thread keeps its own table, so
// making a drawing takes no lock; a command outlives its table as long as
// a drawing holds it.
#include <cstddef>

#include "Penrune/VectorCommand.h"

namespace Penrune {

class SharedPaintCommands {
 public:
  // SetRGB of a Windows colour value (its top byte ignored, as SetRGB
  // ignores it).
  static VectorCommandPtr colour(unsigned long colorref);
  // SetLineStyle of the style.
  static VectorCommandPtr lineStyle(double style);
  // Clip with the mode.
  static VectorCommandPtr clip(double mode);
  // The thread's one Fill, Stroke and ClearPath.
  static const VectorCommandPtr& fill();
  static const VectorCommandPtr& stroke();
  static const VectorCommandPtr& clearPath();

  // Past kLimit values of one kind a thread hands out fresh, unshared
  // commands, so that no input grows a table without end.
  static constexpr std::size_t kLimit = 256;
};

}  // namespace Penrune
