/*
 * Converts optional colours between pointers, plain numbers and pool ids, cutting them to 32 bits
 * on the way.
 */
#include "kvnlib/styles/StyleColor.h"

#include "kvnlib/styles/CPools.h"

unsigned long PtrToClr(const unsigned long* color) { return color ? (*color & 0xFFFFFFFFul) : kNoStyleColor; }

std::optional<unsigned long> ClrToPtr(unsigned long color) {
  color &= 0xFFFFFFFFul;
  // Tested after the mask, so with a 64-bit long 0x1FFFFFFFF also means no colour.
  if (color == kNoStyleColor) return std::nullopt;
  return color;
}

namespace kvn::styles {

void SetPooledColor(CAttributeID<unsigned long>& id, const unsigned long* color) {
  if (color == nullptr) {
    id.Release();
    return;
  }
  const unsigned long value = *color & 0xFFFFFFFFul;
  GetPools()->colors.Set(id, &value);
}

void SetPooledColor(CAttributeID<unsigned long>& id, unsigned long color) {
  // value must outlive the call below, which takes a pointer into it.
  const std::optional<unsigned long> value = ClrToPtr(color);
  SetPooledColor(id, value ? &*value : nullptr);
}

}  // namespace kvn::styles
