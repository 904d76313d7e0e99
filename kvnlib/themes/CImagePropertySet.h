#pragma once
// The look of a picture: its frame (outline colour, pen, shape and shadow;
// no fill) and the white level and bevel of its picture fill.
// Record: frame node, u8 white level, u8 bevel.
#include <cstdint>

#include "kvnlib/themes/PropertySet.h"

class CImagePropertySet : public PropertySet<CImagePropertySet> {
 public:
  CDeviceNodeProperties& Frame() { return m_frame; }
  const CDeviceNodeProperties& Frame() const { return m_frame; }
  std::uint8_t GetWhiteLevel() const { return m_whiteLevel; }
  void SetWhiteLevel(std::uint8_t level) { m_whiteLevel = level; }
  std::uint8_t GetBevel() const { return m_bevel; }
  void SetBevel(std::uint8_t bevel) { m_bevel = bevel; }

  // White level, bevel, frame.
  int Compare(const CImagePropertySet& other) const;

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int version);
  void Write(kvn::styles::RecordWriter& out, int version) const;

  void GetFills(ARRAY<CFillStyle>&) const {}
  void SetFills(const ARRAY<CFillStyle>&) {}

 private:
  CDeviceNodeProperties m_frame;
  std::uint8_t m_whiteLevel = 0;
  std::uint8_t m_bevel = 0;
};
