/*
 * Gives the shared, non-virtual parts of chart objects and the colour conversions of property
 * values. The completeness test is installed once by the style classes and then used by
 * hasCompleteStyle for every object.
 */
#include "kvnlib/model/CChartObject.h"

#include "Penrune/VectorQueue.h"

namespace {
CChartObject::StyleCompletenessTest& CompletenessTest() {
  static CChartObject::StyleCompletenessTest test = nullptr;
  return test;
}
}  // namespace

PropertyType PropertyType::FromColor(const unsigned long* v) {
  if (!v) return {};
  const auto code = static_cast<std::int32_t>(static_cast<std::uint32_t>(*v));
  return FromInt(&code);
}

std::optional<unsigned long> PropertyType::AsColor() const {
  const std::int32_t* v = AsInt();
  if (!v) return std::nullopt;
  // Passing through the unsigned 32-bit type stops sign extension: a stored -1 comes back as
  // 0xFFFFFFFF even where unsigned long has 64 bits.
  return static_cast<unsigned long>(static_cast<std::uint32_t>(*v));
}

std::shared_ptr<Penrune::VectorQueue> CChartObject::asVector() {
  return std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
}

bool CChartObject::hasCompleteStyle() const {
  CGBaseObjectStyle* style = GetStyle();
  if (!style) return false;
  // Without the style classes loaded nobody could have made the style.
  return CompletenessTest() ? CompletenessTest()(style) : false;
}

std::shared_ptr<Penrune::VectorQueue> CChartObject::getHull() {
  auto queue = std::make_shared<Penrune::VectorQueue>(Penrune::ROP_COPY, 1.0f);
  getHull(queue);
  return queue;
}

void CChartObject::SetStyleCompletenessTest(StyleCompletenessTest test) { CompletenessTest() = test; }
