/*
 * Holds a drop shadow's offset, colours, opacity and softness, and works out direction codes and
 * the room a shadow takes beside its parent. The setters bring opacity and softness into range,
 * and Read goes through them, so stored values obey the same limits. The stream and journal
 * versions all delegate to the record versions. The slow-shadow flag is separate from any one
 * shadow and is shared by the whole process.
 */
#include "kvnlib/styles/CShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kvnlib/styles/ValueRecord.h"

using namespace kvn::styles;

std::atomic<bool> CShadow::slow_shadow_{false};

namespace {

template <class U>
int Cmp(U a, U b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}

}  // namespace

bool CShadow::SetOpacity(float opacity) {
  // Both comparisons in the clamp are false for a NaN, which would pass through unchanged, so it
  // is refused first and the old opacity stays. Read turns the false result into an exception.
  if (std::isnan(opacity)) return false;
  m_opacity = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
  return true;
}

void CShadow::SetSoftness(std::int32_t softness) {
  m_softness = softness < 0 ? 0 : (softness > kMaxSoftness ? kMaxSoftness : softness);
}

int CShadow::GetShadowDirection(double dx, double dy) {
  // No offset has its own code, 16, apart from the combinations of side bits below.
  if (dx == 0 && dy == 0) return 16;
  // One bit for each side the shadow falls on: 1 up, 2 down, 4 left, 8 right. An offset of (-3, 3)
  // gives 4 | 2 = 6.
  int direction = 0;
  if (dx < 0) direction |= 4;
  if (dx > 0) direction |= 8;
  if (dy < 0) direction |= 1;
  if (dy > 0) direction |= 2;
  return direction;
}

int CShadow::Compare(const CShadow& other) const {
  // Covers the same six fields that Write stores, so shadows with equal records compare equal.
  if (int c = Cmp(m_opacity, other.m_opacity)) return c;
  if (int c = Cmp(m_dx, other.m_dx)) return c;
  if (int c = Cmp(m_dy, other.m_dy)) return c;
  if (int c = Cmp(m_color, other.m_color)) return c;
  if (int c = Cmp(m_softness, other.m_softness)) return c;
  return Cmp(m_color2, other.m_color2);
}

CShadow CShadow::GetStandardShadow(int direction) {
  CShadow shadow;
  shadow.m_color = 0x787878;
  shadow.m_opacity = 0.5f;
  shadow.m_softness = 6;
  shadow.m_color2 = kNoColor;
  // Left wins over right and up over down if both bits are set. Direction 9 gives (3, -3); 16 has
  // none of the four bits and gives no offset, and then the softness is cleared as well.
  shadow.m_dx = (direction & 4) ? -3 : ((direction & 8) ? 3 : 0);
  shadow.m_dy = (direction & 1) ? -3 : ((direction & 2) ? 3 : 0);
  if (shadow.m_dx == 0 && shadow.m_dy == 0) shadow.m_softness = 0;
  return shadow;
}

CPoint CShadow::GetParentOffset() const {
  // Offsets come from files and may be any 32-bit value: the sums are taken
  // in 64 bits and held to the range of a coordinate.
  const std::int64_t s = m_softness;
  // Widening comes before the absolute value: the lowest 32-bit offset becomes 2147483648, which
  // only fits in 64 bits and is capped by point.
  const std::int64_t ax = std::llabs(m_dx), ay = std::llabs(m_dy);
  auto point = [](std::int64_t x, std::int64_t y) {
    return CPoint(static_cast<LONG>(std::min<std::int64_t>(x, INT32_MAX)),
                  static_cast<LONG>(std::min<std::int64_t>(y, INT32_MAX)));
  };
  // The result is the space the shadow needs to the left of and above its parent. With softness 6
  // and offset (-3, -3), direction 5 gives (9, 9). With offset (3, 3), direction 10 gives (0, 0),
  // as the shadow extends to the right and below.
  switch (GetDirection()) {
    case 1: return point(s, s + ay);
    case 2: return point(s, 0);
    case 4: return point(ax + s, s);
    case 5: return point(ax + s, s + ay);
    case 6: return point(ax + s, 0);
    case 8: return point(0, s);
    case 9: return point(0, s + ay);
    case 10: return point(0, 0);
    default: return point(6, 6);
  }
}

void CShadow::BuildSolidShadow(const CShadow* source, CShadow& target) {
  // Clear gives the result for a null source. It runs before the copy, so source must not be the
  // target itself.
  target.Clear();
  if (source) target = *source;
  target.m_color2 = 0xFFFFFF;
}

bool CShadow::setSlowShadow(bool slow) {
  // Returns the previous setting, so a caller can put it back afterwards. Relaxed order suffices
  // for the flag's own value but does not order other memory around it.
  return slow_shadow_.exchange(slow, std::memory_order_relaxed);
}

// ---------------------------------------------------------------- records

void CShadow::Write(RecordWriter& out) const {
  // Six fields of four bytes, 24 in all. Read takes them in this same order, with m_color2 ahead
  // of the softness, unlike Compare.
  out.F32(m_opacity);
  out.I32(m_dx);
  out.I32(m_dy);
  out.U32(m_color);
  out.U32(m_color2);
  out.I32(m_softness);
}

void CShadow::Read(RecordReader& in) {
  CShadow read(*this);  // keeps the concave flag, which is not stored
  if (!read.SetOpacity(in.F32())) ThrowBadRecord("shadow opacity is not a number");
  read.m_dx = in.I32();
  read.m_dy = in.I32();
  read.m_color = in.U32();
  read.m_color2 = in.U32();
  // An out-of-range softness is clamped, not rejected; only a NaN opacity makes the record bad.
  read.SetSoftness(in.I32());
  *this = read;
}

int CShadow::Read(FILE* stream) {
  FileRecordReader in(stream);
  Read(in);
  return static_cast<int>(in.Read());
}

int CShadow::Write(FILE* stream) const {
  FileRecordWriter out(stream);
  Write(out);
  return static_cast<int>(out.Written());
}

bool CShadow::jread(cKVNobject&, JOURNAL_OPERATIONS&) {
  return Journaled([this] {
    JournalRecordReader in;
    Read(in);
  });
}

bool CShadow::jwrite(cKVNobject&, JOURNAL_OPERATIONS) const {
  return Journaled([this] {
    JournalRecordWriter out;
    Write(out);
  });
}
