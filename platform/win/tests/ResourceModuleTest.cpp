/*
 * Checks that resources are found by type and name together, with letter case ignored and number 7
 * named "#7", and that adding the same pair again replaces the bytes instead of keeping both.
 */
#include "platform/win/ResourceModule.h"

#include <gtest/gtest.h>

TEST(ResourceModule, FindsByTypeAndNameIgnoringCase) {
  kvn::ResourceModule module;
  module.Add(kvn::RT_RCDATA, "Globe", {1, 2});
  module.Add(kvn::RT_RCDATA, kvn::ResourceIdName(7), {3});
  ASSERT_NE(module.Find(kvn::RT_RCDATA, "gLoBe"), nullptr);
  EXPECT_EQ(*module.Find(kvn::RT_RCDATA, "GLOBE"), (std::vector<unsigned char>{1, 2}));
  ASSERT_NE(module.Find(kvn::RT_RCDATA, "#7"), nullptr);
  EXPECT_EQ(module.Find(kvn::RT_RCDATA, "#8"), nullptr);
  EXPECT_EQ(module.Find(11, "Globe"), nullptr);
  module.Add(kvn::RT_RCDATA, "GLOBE", {9});  // replaces
  EXPECT_EQ(*module.Find(kvn::RT_RCDATA, "globe"), (std::vector<unsigned char>{9}));
}
