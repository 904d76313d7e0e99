#pragma once
// What the writer decided for a command's class, looked up by the class's
// type information: a page of a large chart has millions of commands of a
// few dozen classes, and this finds each in a step or two where a hash map
// hashes the class's name every time.
#include <array>
#include <cstdint>
#include <typeinfo>

namespace Folarium {

template <class Value>
class ClassKindCache {
 public:
  // The value filed for the class, or null.
  const Value* find(const std::type_info& type) const {
    for (std::size_t i = slotOf(type), n = 0; n < kSlots; ++n, i = (i + 1) % kSlots) {
      if (types_[i] == &type) return &values_[i];
      if (!types_[i]) return nullptr;
    }
    return nullptr;
  }
  // Files the value for the class; false when the cache is full (the
  // caller then decides again each time, which is only slower).
  bool add(const std::type_info& type, const Value& value) {
    for (std::size_t i = slotOf(type), n = 0; n < kSlots; ++n, i = (i + 1) % kSlots) {
      if (types_[i] == &type || !types_[i]) {
        types_[i] = &type;
        values_[i] = value;
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr std::size_t kSlots = 128;
  static std::size_t slotOf(const std::type_info& type) {
    return std::size_t((reinterpret_cast<std::uintptr_t>(&type) >> 4) % kSlots);
  }
  std::array<const std::type_info*, kSlots> types_{};
  std::array<Value, kSlots> values_{};
};

}  // namespace Folarium
