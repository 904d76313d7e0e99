#pragma once
// The font commands of a caption, shared between the captions that set the
// same values: a chart draws every caption with the same few faces, sizes
// and weights, and one command per value serves all of them instead of
// nine fresh commands per caption.
//
// A shared command is never changed in place: a queue that scales one that
// is held elsewhere too scales a copy of its own (VectorQueue::scale asks
// holds()). The commands come from the general heap, not from an arena:
// they stay for the process's life and would keep a whole slab.
#include <string_view>

#include "Penrune/VectorCommand.h"

namespace Penrune {

class SharedFontCommands {
 public:
  enum Field : int {
    Escapement = 0,
    Height,
    Italic,
    Orientation,
    StrikeOut,
    Underline,
    Weight,
    Width,
    FieldCount
  };
  // The shared command that sets the field to value (as the command's own
  // constructor takes it); a fresh, unshared one once kLimit values of the
  // field are held, so that no input grows the table without end.
  static VectorCommandPtr value(Field field, double value);
  // The same for the face name (cut as SetFontFace cuts it).
  static VectorCommandPtr face(std::string_view face);
  // True when the command is one of the shared ones.
  static bool holds(const VectorCommand* command);

  static constexpr std::size_t kLimit = 256;
};

}  // namespace Penrune
