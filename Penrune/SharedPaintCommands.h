#pragma once
// The paint commands that carry no geometry (clearing the path, filling,
// stroking, clipping, a colour, a line style), shared between drawings:
// every box and caption of a chart ends its parts with the same few of
// them, and one command per value serves all of them instead of a fresh
// command per part of each of 100,000 drawings.
//
// None of these commands is moved, turned or scaled with a drawing, so a
// shared one may sit in many drawings (and more than once in one) and a
// change made to one drawing never reaches another. The commands come from
// the general heap, not from an arena: they stay for the process's life and
// would keep a whole slab.
#include <cstddef>

#include "Penrune/VectorCommand.h"

namespace Penrune {

class SharedPaintCommands {
 public:
  static VectorCommandPtr clearPath();
  static VectorCommandPtr fill();
  static VectorCommandPtr stroke();
  // As the commands' own constructors take their value; a fresh, unshared
  // command once kLimit values of a kind are held, so that no input grows
  // the tables without end.
  static VectorCommandPtr clip(double mode);
  static VectorCommandPtr colour(unsigned long colorref);  // SetRGB
  static VectorCommandPtr lineStyle(double style);

  static constexpr std::size_t kLimit = 256;

  // While one lives on a thread, that thread gets fresh commands: the plain
  // drawing that tests compare the shared one with.
  class FreshOnThisThread {
   public:
    FreshOnThisThread();
    ~FreshOnThisThread();
    FreshOnThisThread(const FreshOnThisThread&) = delete;
    FreshOnThisThread& operator=(const FreshOnThisThread&) = delete;

   private:
    bool m_previous;
  };
};

}  // namespace Penrune
