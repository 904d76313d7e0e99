/*
 * Finds, by an object's class type, the functions that make and apply its style. Install fills one
 * process-wide map, which MakeStyle and ApplyStyle search before calling the function found.
 */
#include "kvnlib/primitives/ObjectStyleBridge.h"

#include <map>

#include "kvnlib/model/CChartObject.h"

namespace {

std::map<std::uint16_t, ObjectStyleBridge::Entry>& InstalledObjectStyles() {
  // Built on first use, so an Install run during another file's static initialisation already
  // finds a working map.
  static std::map<std::uint16_t, ObjectStyleBridge::Entry> entries;
  return entries;
}

const ObjectStyleBridge::Entry* FindObjectStyles(const CChartObject& object) {
  const auto& entries = InstalledObjectStyles();
  const auto it = entries.find(object.getType());
  return it == entries.end() ? nullptr : &it->second;
}

}  // namespace

void ObjectStyleBridge::Install(std::uint16_t classType, Entry entry) { InstalledObjectStyles()[classType] = std::move(entry); }

CGBaseObjectStyle* ObjectStyleBridge::MakeStyle(const CChartObject& object) {
  const Entry* entry = FindObjectStyles(object);
  // An entry may lack either function, and calling an empty std::function would throw.
  return entry && entry->make ? entry->make(object) : nullptr;
}

void ObjectStyleBridge::ApplyStyle(CChartObject& object, const CGBaseObjectStyle* style,
                                   const CGBaseObjectStyle* against) {
  if (!style) return;
  const Entry* entry = FindObjectStyles(object);
  if (entry && entry->apply) entry->apply(object, *style, against);
}
