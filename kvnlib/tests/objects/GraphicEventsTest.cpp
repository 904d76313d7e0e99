// The graphic events the events' sets get through the factory that the
// objects' folder fills when the library loads.
#include <gtest/gtest.h>

#include <typeinfo>

#include "kvnlib/model/CGraphicEvs.h"
#include "kvnlib/model/GraphicEventFactory.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/objects/CGFlagEvent.h"
#include "kvnlib/objects/CGProjectEvent.h"
#include "kvnlib/objects/GraphicEvents.h"

namespace {

struct GraphicEventCase {
  KvnTypes::KVN_REPORT_TYPES kind;
  std::uint16_t classType;
  const std::type_info& eventClass;
  bool colours;  // the kind's set hands out and takes colours
};

const GraphicEventCase kKinds[] = {
    {KvnTypes::KVN_RT_TIMELINE, KvnTypes::KVN_GEVENT, typeid(CGEVENT), true},
    {KvnTypes::KVN_RT_CHRONOLOGY, KvnTypes::KVN_GEVENT, typeid(CGEVENT), false},
    {KvnTypes::KVN_RT_FLAG_CHART, KvnTypes::KVN_FLAG_EVENT, typeid(CGFlagEvent), true},
    {KvnTypes::KVN_RT_PROJECT_CHART, KvnTypes::KVN_PROJECT_EVENT, typeid(CGProjectEvent), false},
    {KvnTypes::KVN_RT_VERTICAL_CHART, KvnTypes::KVN_FLAG_EVENT, typeid(CGFlagEvent), true},
};

TEST(GraphicEvents, EveryChartKindMakesItsClass) {
  RegisterGraphicEvents();  // again: changes nothing
  for (const GraphicEventCase& c : kKinds) {
    std::unique_ptr<CGBaseEvent> made = GraphicEventFactory::Make(c.kind);
    ASSERT_NE(made, nullptr) << c.kind;
    const CGBaseEvent& event = *made;
    EXPECT_EQ(typeid(event), c.eventClass) << c.kind;
    EXPECT_EQ(made->getType(), c.classType) << c.kind;
    EXPECT_EQ(made->GetEvent(), nullptr);
  }
  for (int kind : {-1, int{KvnTypes::KVN_RT_NONE}, 1 << 30}) EXPECT_EQ(GraphicEventFactory::Make(kind), nullptr) << kind;
}

TEST(GraphicEvents, ASetReachesItsEventThroughTheBaseClass) {
  for (const GraphicEventCase& c : kKinds) {
    CGraphicEvs set;
    ASSERT_TRUE(set.Allocate(c.kind)) << c.kind;
    const CGBaseEvent& event = *set.Gev();
    EXPECT_EQ(typeid(event), c.eventClass) << c.kind;
    // Exactly one typed view answers, the one of the set's kind.
    const int views = (set.BarEv() != nullptr) + (set.ChronEv() != nullptr) + (set.FlagEv() != nullptr) +
                      (set.PrjEv() != nullptr);
    EXPECT_EQ(views, 1) << c.kind;

    ARRAY<unsigned long> colours;
    set.GetColors(colours);
    EXPECT_EQ(colours.Length() > 0, c.colours) << c.kind;
    // Taking colours back consumes as many as were handed out.
    EXPECT_EQ(set.SetColors(colours, 0), colours.Length()) << c.kind;
  }
}

}  // namespace

namespace {

// Classes derived from the slab-allocated events, larger than an arena's
// block, which must then come from and go back to the general heap.
template <class Base>
struct OversizedEvent : Base {
  char extra[Penrune::SlabArena::kLargestBlock] = {};
};

template <class Event>
void ExpectEventsOfEverySizeAllocateAndFree() {
  for (bool noThrow : {false, true}) {
    Event* small = noThrow ? new (std::nothrow) Event(nullptr) : new Event(nullptr);
    OversizedEvent<Event>* large = noThrow ? new (std::nothrow) OversizedEvent<Event>() : new OversizedEvent<Event>();
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_GT(sizeof(*large), Penrune::SlabArena::kLargestBlock);
    large->extra[sizeof large->extra - 1] = 1;  // the whole object is writable
    EXPECT_EQ(small->getType(), large->getType());
    // Freed through the base class, as the events' sets do.
    std::unique_ptr<CGBaseEvent> asBase(large);
    asBase.reset();
    delete small;
  }
}

}  // namespace

TEST(GraphicEvents, BarAndFlagEventsOfEverySizeAllocateAndFree) {
  ExpectEventsOfEverySizeAllocateAndFree<CGEVENT>();
  ExpectEventsOfEverySizeAllocateAndFree<CGFlagEvent>();
}
