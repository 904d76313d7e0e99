#include "kvnlib/model/GraphicEventFactory.h"

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/MakerTable.h"

namespace {

using Table = MakerTable<CGBaseEvent, KvnTypes::KVN_RT_VERTICAL_CHART + 1>;

// Made on first use, so that registrations from static initialisers of
// other files find it whatever the order of initialisation.
Table& Makers() {
  static Table table;
  return table;
}

}  // namespace

bool GraphicEventFactory::Register(int kind, Maker maker) { return Makers().Set(kind, maker); }

std::unique_ptr<CGBaseEvent> GraphicEventFactory::Make(int kind) { return Makers().Make(kind); }

bool GraphicEventFactory::CanMake(int kind) { return Makers().Has(kind); }
