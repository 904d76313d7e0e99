#include "kvnlib/model/ChartEngineFactory.h"

#include "kvnlib/base/MakerTable.h"

namespace {

using Table = MakerTable<ChartEngine, KvnTypes::KVN_RT_VERTICAL_CHART + 1>;

// Made on first use, so that registrations from static initialisers of
// other files find it whatever the order of initialisation.
Table& Makers() {
  static Table table;
  return table;
}

}  // namespace

bool ChartEngineFactory::Register(int kind, Maker maker) { return Makers().Set(kind, maker); }

std::unique_ptr<ChartEngine> ChartEngineFactory::Make(int kind) { return Makers().Make(kind); }
