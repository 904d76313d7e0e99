#pragma once
// Makes the graphic event that stands for an event in a chart of a given
// kind. Events and their graphic event sets sit below the chart objects and
// cannot name their classes, so the objects' folder registers one maker per
// chart kind (RegisterGraphicEvents, run when the library is loaded).
#include <memory>

#include "kvnlib/model/CGBaseEvent.h"

class GraphicEventFactory {
 public:
  // Answers null when memory runs out.
  using Maker = std::unique_ptr<CGBaseEvent> (*)();

  // Replaces the maker of the chart kind (null removes it); false, with
  // nothing changed, for a kind outside 0 to 4.
  static bool Register(int kind, Maker maker);
  // A new graphic event for the chart kind, without an event; null for
  // another value, a kind without a maker, or when memory runs out.
  static std::unique_ptr<CGBaseEvent> Make(int kind);
  // A maker is registered for the chart kind.
  static bool CanMake(int kind);
};
