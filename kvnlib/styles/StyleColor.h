#pragma once
// Optional colours as they travel between styles, chart objects and colour
// arrays: a plain number where 0xFFFFFFFF stands for "no colour", or an id of
// the process colour pool where an empty id does.
#include <cstdint>
#include <optional>

#include "kvnlib/styles/CAttributePool.h"

// The number that stands for "no colour".
constexpr unsigned long kNoStyleColor = 0xFFFFFFFFul;

// The colour pointed to, or kNoStyleColor for null.
unsigned long PtrToClr(const unsigned long* color);
// The colour, or nothing for kNoStyleColor (only the low 32 bits count).
std::optional<unsigned long> ClrToPtr(unsigned long color);

namespace kvn::styles {

// Points the id at the pooled colour (its low 32 bits, so that a colour read
// back from a record is the same pooled item); null releases the id.
void SetPooledColor(CAttributeID<unsigned long>& id, const unsigned long* color);
// The same from a plain number, kNoStyleColor releasing the id.
void SetPooledColor(CAttributeID<unsigned long>& id, unsigned long color);

}  // namespace kvn::styles
