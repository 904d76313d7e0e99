#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EventFixture.h"
#include "kvnlib/model/EVENT_ARRAY.h"
#include "kvnlib/model/EventIdMap.h"

namespace {

class IdMap : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    cKVNobjectDisableJournal quiet;
    for (const char* title : {"One", "Two", "Three"}) {
      cEVENT e(&list_.Schema());
      e.Set(4, title);
      list_.Insert(e, -1);
    }
  }
  EVENT_ARRAY list_{10, 10};
};

TEST_F(IdMap, IdsAreStableAndUnique) {
  EventIdMap map(&list_);
  EXPECT_TRUE(map.isEmpty());
  const std::string one = map.add(&list_[0]);
  EXPECT_FALSE(map.isEmpty());
  EXPECT_EQ(one, std::to_string(static_cast<std::int32_t>(list_[0].getId())));
  EXPECT_EQ(map.add(&list_[0]), one);
  EXPECT_EQ(map.size(), 1u);
  const std::string two = map.add(&list_[1]);
  EXPECT_NE(two, one);
  EXPECT_EQ(map.get(one), &list_[0]);
  EXPECT_EQ(map.get(two.c_str()), &list_[1]);
  EXPECT_TRUE(map.exists(one));
  EXPECT_FALSE(map.exists("12345678"));
  EXPECT_EQ(map.get("not an id"), nullptr);
  EXPECT_EQ(map.get(static_cast<const char*>(nullptr)), nullptr);
  EXPECT_EQ(map.add(nullptr), "");

  // A copy of an event carries its object id; it gets the next free number.
  cEVENT copy(list_[0]);
  ASSERT_EQ(copy.getId(), list_[0].getId());
  const std::string next = map.add(&copy);
  std::int32_t expected = static_cast<std::int32_t>(list_[0].getId()) + 1;
  if (std::to_string(expected) == two) ++expected;
  EXPECT_EQ(next, std::to_string(expected));
  EXPECT_EQ(map.get(next), &copy);

  EventIdMap assigned;
  assigned = map;
  EXPECT_EQ(assigned.get(one), &list_[0]);
}

TEST_F(IdMap, AnIdNeverNamesAnotherEvent) {
  auto map = std::make_unique<EventIdMap>(&list_);
  const std::string id = map->add(&list_[1]);
  cEVENT* removed = &list_[1];
  {
    cKVNobjectDisableJournal quiet;
    list_.Remove(1);
    // The removed event's storage takes the next event inserted.
    cEVENT e(&list_.Schema());
    e.Set(4, "Newcomer");
    ASSERT_GE(list_.Insert(e, -1), 0);
  }
  ASSERT_EQ(&list_[2], removed);
  EXPECT_EQ(map->get(id), nullptr);

  // Freeing the list's events empties the maps bound to it, copies too.
  map->add(&list_[0]);
  EventIdMap copy(*map);
  EXPECT_FALSE(copy.isEmpty());
  {
    cKVNobjectDisableJournal quiet;
    list_.Clear();
  }
  EXPECT_TRUE(map->isEmpty());
  EXPECT_TRUE(copy.isEmpty());

  // A map may outlive its list, and a list its maps.
  auto shortLived = std::make_unique<EVENT_ARRAY>(10, 10);
  EventIdMap survivor(shortLived.get());
  shortLived.reset();
  EXPECT_TRUE(survivor.isEmpty());
  map.reset();
  {
    cKVNobjectDisableJournal quiet;
    list_.Clear();
  }
}

}  // namespace
