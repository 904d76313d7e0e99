#pragma once
// The drop shadow of a chart object: an offset in screen pixels, a colour
// with an opacity at its core, and a softness (the width of the soft edge
// in pixels). Interned in the shadow pool and held by id in the property
// mixins. Its drawing, the underlay, is built from the object's outline
// hull and put beneath the object (CShadowUnderlay.cpp).
//
// Shadow record (little-endian, 24 bytes): opacity f32, dx i32, dy i32,
// colour u32, second colour u32, softness i32. The concave flag is not
// stored.
//
// Values are kept sane whatever they come from: the opacity lies in 0..1
// and is never not-a-number (such a value would never equal itself and
// would pile up in the pool), the softness in 0..kMaxSoftness (a slow
// shadow paints one ring per pixel of it).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "kvnlib/foundation/CTRect.h"
#include "kvnlib/base/KvnTypes.h"
#include "platform/gdiplus/CRect.h"

class cKVNobject;
namespace kvn::styles {
class RecordReader;
class RecordWriter;
}  // namespace kvn::styles
namespace Penrune {
class VectorQueue;
}

class CShadow {
 public:
  static constexpr int kRecordSize = 24;
  static constexpr std::int32_t kMaxSoftness = 64;
  static constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

  // No offset, no softness, opacity 0, black, second colour none.
  CShadow() = default;
  CShadow(const CShadow&) = default;
  CShadow& operator=(const CShadow&) = default;
  virtual ~CShadow() = default;
  void Clear() { *this = CShadow(); }

  float GetOpacity() const { return m_opacity; }
  // Held to 0..1; not-a-number is refused (false, nothing changed).
  bool SetOpacity(float opacity);
  std::int32_t GetDx() const { return m_dx; }
  std::int32_t GetDy() const { return m_dy; }
  void SetOffset(std::int32_t dx, std::int32_t dy) {
    m_dx = dx;
    m_dy = dy;
  }
  std::uint32_t GetColor() const { return m_color; }
  void SetColor(std::uint32_t rgb) { m_color = rgb; }
  std::uint32_t GetColor2() const { return m_color2; }
  void SetColor2(std::uint32_t rgb) { m_color2 = rgb; }
  std::int32_t GetSoftness() const { return m_softness; }
  // Held to 0..kMaxSoftness.
  void SetSoftness(std::int32_t softness);
  bool IsConcave() const { return m_concave; }
  void SetConcave(bool concave) { m_concave = concave; }

  // DIRECTION bits of an offset: 4 left or 8 right by the sign of dx, 1 up
  // or 2 down by the sign of dy; 16 when there is no offset.
  static int GetShadowDirection(double dx, double dy);
  int GetDirection() const { return GetShadowDirection(m_dx, m_dy); }
  // An offset or a softness (the opacity does not count).
  bool isVisible() const { return m_dx != 0 || m_dy != 0 || m_softness != 0; }

  // Opacity, dx, dy, colour, softness, second colour; -1, 0 or 1.
  int Compare(const CShadow& other) const;
  bool operator==(const CShadow& other) const { return Compare(other) == 0; }
  bool operator!=(const CShadow& other) const { return Compare(other) != 0; }
  bool operator<(const CShadow& other) const { return Compare(other) < 0; }
  bool operator>(const CShadow& other) const { return Compare(other) > 0; }

  // The preset grey shadow of a direction: 3 pixels of offset per set
  // direction (left wins over right, up over down), opacity 0.5, softness
  // 6; invisible (no offset, no softness) when no side bit is set.
  static CShadow GetStandardShadow(int direction);
  // How far a sample object must move right and down so that its shadow
  // stays inside a preview cell, in pixels.
  CPoint GetParentOffset() const;
  // target = a copy of source (cleared when null) with the second colour
  // white.
  static void BuildSolidShadow(const CShadow* source, CShadow& target);
  // Switches the process to slow, stepped shadows; returns the previous
  // setting. Callers restore it after their rendering, which holds the
  // model's lock (drawings are made under it).
  static bool setSlowShadow(bool slow);
  static bool isSlowShadow() { return slow_shadow_.load(std::memory_order_relaxed); }

  // Return the bytes processed (24). A short transfer, or an opacity that
  // is not a number, raises CReadWriteException; a failed Read leaves the
  // shadow unchanged. Opacity and softness read are held to their ranges.
  int Read(FILE* stream);
  int Write(FILE* stream) const;
  void Read(kvn::styles::RecordReader& in);
  void Write(kvn::styles::RecordWriter& out) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;

  // The soft shadow beneath an object whose outline the hull queue holds
  // (inches), or null when the hull has no area or no outline can be made
  // of it. Fast shadows fade with one radial gradient; slow shadows paint
  // one ring per pixel of softness.
  std::shared_ptr<Penrune::VectorQueue> toUnderlayVector(Penrune::VectorQueue& hull) const;
  // The shadow shape filled with the fast shadow's fade, neither clipped
  // to the shadow nor cut out under the object; null as above.
  std::shared_ptr<Penrune::VectorQueue> toOverlayVector(Penrune::VectorQueue& hull) const;

 private:
  float m_opacity = 0.0f;
  std::int32_t m_dx = 0;
  std::int32_t m_dy = 0;
  std::uint32_t m_color = 0;
  std::uint32_t m_color2 = kNoColor;
  std::int32_t m_softness = 0;
  bool m_concave = false;

  static std::atomic<bool> slow_shadow_;
};
