#include "kvnlib/model/GraphicEventFactory.h"

#include "kvnlib/base/KvnTypes.h"
#include "kvnlib/base/MakerTable.h"

namespace {

using EventMakerTable = MakerTable<CGBaseEvent, KvnTypes::KVN_RT_VERTICAL_CHART + 1>;

// Made on first use, so that registrations from static initialisers of
// other files find it whatever the order of initialisation.
EventMakerTable& EventMakers() {
  static EventMakerTable table;
  return table;
}

}  // namespace

bool GraphicEventFactory::Register(int kind, Maker maker) { return EventMakers().Set(kind, maker); }

std::unique_ptr<CGBaseEvent> GraphicEventFactory::Make(int kind) { return EventMakers().Make(kind); }

bool GraphicEventFactory::CanMake(int kind) { return EventMakers().Has(kind); }
