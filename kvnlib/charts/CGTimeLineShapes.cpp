// The shapes the bar timeline gives events that have none: those the
// chart's events already use most, else the shapes made from its theme's
// most common bar shape, so a new event looks like its neighbours.
#include <vector>

#include "kvnlib/charts/CGTimeLine.h"
#include "kvnlib/objects/CGEVENT.h"
#include "kvnlib/primitives/DeviceNodeShapes.h"

namespace timeline_shapes {

// The most frequent shape from low to high (ties to the lower); -1 when
// none of them occurs.
int MostFrequentShape(const int (&counts)[18], int low, int high) {
  int best = -1;
  for (int s = low; s <= high; ++s)
    if (counts[s] > 0 && (best < 0 || counts[s] > counts[best])) best = s;
  return best;
}

}  // namespace timeline_shapes

CGTimeLine::ShapeCounts CGTimeLine::CountShapes(const std::vector<CGEVENT*>& bars) {
  ShapeCounts counts;
  for (const CGEVENT* ev : bars) {
    const NODE_TYPE* shape = ev->Node().GetNodeType();
    if (shape == nullptr || *shape < 0 || *shape >= 18) continue;
    // The events this chart draws as milestones: no duration, or a
    // milestone shape already.
    const bool milestone = ev->IsMilestone() || ev->CanBeMilestone();
    ++(milestone ? counts.milestones : counts.bars)[*shape];
  }
  return counts;
}

CGTimeLine::DefaultShapes CGTimeLine::PickDefaultShapes(const ShapeCounts& counts, int themeBarShape) {
  DefaultShapes shapes;
  const int milestone = timeline_shapes::MostFrequentShape(counts.milestones, NODE_DOWN_TRIANGLE, NODE_CIRCLE);
  const int bar = timeline_shapes::MostFrequentShape(counts.bars, NODE_TRAIL_ARROW, NODE_ROUNDED14);
  // A theme without a bar shape leaves the chart's own: a diamond and a box.
  if (milestone >= 0) shapes.milestone = static_cast<NODE_TYPE>(milestone);
  else if (themeBarShape >= 0) shapes.milestone = static_cast<NODE_TYPE>(MilestoneNodeTypeFromBarNodeType(themeBarShape));
  if (bar >= 0) {
    shapes.bar = static_cast<NODE_TYPE>(bar);
  } else if (themeBarShape >= 0) {
    // 18 stands for a square bar, which a bar event draws as a box.
    const int made = BarNodeTypeFromNodeType(themeBarShape);
    shapes.bar = made >= NODE_TRAIL_ARROW && made <= NODE_ROUNDED14 ? static_cast<NODE_TYPE>(made) : NODE_BOX;
  }
  return shapes;
}

void CGTimeLine::ChooseDefaultShapes(const std::vector<CGEVENT*>& bars) {
  m_defaultShapes = PickDefaultShapes(CountShapes(bars), CTheme::GetMostCommonBarShape(&GetTheme().Pool(10)));
}
