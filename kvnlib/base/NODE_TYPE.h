#pragma once
// The outline shapes of device nodes. Stored as int32 in node records and
// interned in the node-type pool. 9 to 14, 16 and 17 are the milestone
// shapes; 16 and 17 draw as 3 and 4.
#include <cstdint>

enum NODE_TYPE : std::int32_t {
  NODE_NONE = 0,
  NODE_TRAIL_ARROW = 1,
  NODE_DOUBLE_ARROW = 2,
  NODE_BOX = 3,
  NODE_ROUNDED7 = 4,
  NODE_BEVEL_60_90 = 5,
  NODE_BEVEL_90_75_ROUND7 = 6,
  NODE_BEVEL_90_90_ROUND14 = 7,
  NODE_ROUNDED14 = 8,
  NODE_SQUARE = 9,
  NODE_DOWN_TRIANGLE = 10,
  NODE_UP_TRIANGLE = 11,
  NODE_STAR = 12,
  NODE_DIAMOND = 13,
  NODE_CIRCLE = 14,
  NODE_TODAY_LINE = 15,
  NODE_MILESTONE_BOX = 16,
  NODE_MILESTONE_ROUNDED7 = 17,
};
