#include "kvnlib/primitives/ObjectStyleBridge.h"

#include <map>

#include "kvnlib/model/CChartObject.h"

namespace {

std::map<std::uint16_t, ObjectStyleBridge::Entry>& Installed() {
  static std::map<std::uint16_t, ObjectStyleBridge::Entry> entries;
  return entries;
}

const ObjectStyleBridge::Entry* Find(const CChartObject& object) {
  const auto& entries = Installed();
  const auto it = entries.find(object.getType());
  return it == entries.end() ? nullptr : &it->second;
}

}  // namespace

void ObjectStyleBridge::Install(std::uint16_t classType, Entry entry) { Installed()[classType] = std::move(entry); }

CGBaseObjectStyle* ObjectStyleBridge::MakeStyle(const CChartObject& object) {
  const Entry* entry = Find(object);
  return entry && entry->make ? entry->make(object) : nullptr;
}

void ObjectStyleBridge::ApplyStyle(CChartObject& object, const CGBaseObjectStyle* style,
                                   const CGBaseObjectStyle* against) {
  if (!style) return;
  const Entry* entry = Find(object);
  if (entry && entry->apply) entry->apply(object, *style, against);
}
