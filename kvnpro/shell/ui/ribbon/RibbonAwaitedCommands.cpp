/*
 * Finds the part that an awaited command belongs to by a binary search over sorted id ranges.
 */
#include "kvnpro/shell/ui/ribbon/RibbonAwaitedCommands.h"

#include <algorithm>
#include <iterator>

namespace kvn::shell {

namespace {

constexpr const char* kChartViews = "chart views";
constexpr const char* kPublish = "publish, e-mail and slide-program commands";
constexpr const char* kThemes = "theme commands";
constexpr const char* kDocument = "document's import, export and packages";
constexpr const char* kPrinting = "printing route and add-in installer";

// Both ends belong to the range; a single command has first equal to last.
struct Awaited {
  afx::CommandId first;
  afx::CommandId last;
  const char* part;
};

// Sorted by id, ranges apart.
const Awaited kAwaited[] = {
    {1212, 1212, kChartViews},         {12870, 12870, kChartViews},       {12917, 12920, kPublish},
    {12935, 12941, kChartViews},       {12943, 12944, kChartViews},       {12952, 12952, kChartViews},
    {12974, 12974, kChartViews},       {13183, 13183, kChartViews},       {13193, 13193, kPublish},
    {13200, 13200, kPublish},          {13285, 13288, kChartViews},       {13291, 13291, kChartViews},
    {13356, 13356, kPublish},          {13377, 13379, kDocument},         {13836, 13836, kPublish},
    {13837, 14351, kChartViews},       {15209, 15209, kChartViews},       {15215, 15215, kChartViews},
    {15234, 15234, kChartViews},       {15276, 15276, kPrinting},         {15288, 15288, kThemes},
    {15289, 15290, kChartViews},       {15299, 15299, kChartViews},       {15305, 15312, kThemes},
    {15625, 15625, kThemes},           {15626, 15626, kChartViews},       {16000, 16002, kPublish},
    {16006, 16006, kChartViews},       {21028, 21031, kChartViews},       {21035, 21043, kPublish},
    {57636, 57636, kChartViews},
};

}  // namespace

const char* RibbonAwaitedCommand(afx::CommandId id) {
  const auto* end = std::end(kAwaited);
  // Finds the first range that starts after the id, so the range before it is the only candidate.
  // For 12936 that is 12935 to 12941, a match; for 13290 it is 13285 to 13288, which ends too
  // early, so the answer is null. This holds only while the table stays sorted and free of
  // overlaps.
  const auto* at =
      std::upper_bound(std::begin(kAwaited), end, id, [](afx::CommandId v, const Awaited& a) { return v < a.first; });
  // An id below 1212 has no range before it to step back to.
  if (at == std::begin(kAwaited)) return nullptr;
  --at;
  if (id > at->last) return nullptr;
  // 14238 is the theme commands' "Share" as well as a label of the charts.
  if (id == 14238) return kThemes;
  // 14238 is tested before this return because it lies inside 13837 to 14351, whose entry would
  // name the chart views.
  return at->part;
}

}  // namespace kvn::shell
