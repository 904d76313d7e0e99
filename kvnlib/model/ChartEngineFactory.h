#pragma once
// Makes the engine of a chart kind. The chart stack sits below the engines
// and cannot name their classes, so the engines' folder registers one maker
// per kind (RegisterChartEngines, run when the library is loaded).
#include <memory>

#include "kvnlib/model/ChartEngine.h"

class ChartEngineFactory {
 public:
  using Maker = std::unique_ptr<ChartEngine> (*)();

  // Replaces the maker of the kind (null removes it); false, with nothing
  // changed, for a kind outside 0 to 4.
  static bool Register(int kind, Maker maker);
  // A new engine of the kind; null for another value or a kind without a
  // maker.
  static std::unique_ptr<ChartEngine> Make(int kind);
};
