#include "kvnlib/objects/GraphicEvents.h"

#include <new>

#include "kvnlib/model/GraphicEventFactory.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"

namespace {

using Made = std::unique_ptr<CGBaseEvent>;

Made MakeBarEvent() { return Made(new (std::nothrow) CGEVENT(nullptr)); }
Made MakeFlagEvent() { return Made(new (std::nothrow) CGFlagEvent(nullptr)); }
Made MakeProjectEvent() { return Made(new (std::nothrow) CGProjectEvent()); }

}  // namespace

void RegisterGraphicEvents() {
  GraphicEventFactory::Register(KvnTypes::KVN_RT_TIMELINE, &MakeBarEvent);
  GraphicEventFactory::Register(KvnTypes::KVN_RT_CHRONOLOGY, &MakeBarEvent);
  GraphicEventFactory::Register(KvnTypes::KVN_RT_FLAG_CHART, &MakeFlagEvent);
  GraphicEventFactory::Register(KvnTypes::KVN_RT_VERTICAL_CHART, &MakeFlagEvent);
  GraphicEventFactory::Register(KvnTypes::KVN_RT_PROJECT_CHART, &MakeProjectEvent);
}

namespace {

// This file is part of the shared library, so its initialisers run when the
// library is loaded, before any event can make a graphic event.
[[maybe_unused]] const bool g_registered = (RegisterGraphicEvents(), true);

}  // namespace
