#pragma once
// The look of the legend: its box, the left cap (heading; lends its font
// and colour to the entries) and the right cap, each cap with swatches (the
// first is its background) and a text look.
// Record: box node, left cap, right cap, left cap text, right cap text. On
// reading, a cap without a usable first swatch gets a solid white one, and
// the cap texts' alignments are repaired (left 4, right 8).
#include "kvnlib/styles/CGLegendItemProperties.h"
#include "kvnlib/themes/PropertySet.h"

class CGLegendPropertySet : public PropertySet<CGLegendPropertySet> {
 public:
  CDeviceNodePropertiesEx& Box() { return m_box; }
  const CDeviceNodePropertiesEx& Box() const { return m_box; }
  CGLegendItemProperties& LeftCap() { return m_leftCap; }
  const CGLegendItemProperties& LeftCap() const { return m_leftCap; }
  CGLegendItemProperties& RightCap() { return m_rightCap; }
  const CGLegendItemProperties& RightCap() const { return m_rightCap; }
  CDeviceTextProperties& LeftText() { return m_leftText; }
  const CDeviceTextProperties& LeftText() const { return m_leftText; }
  CDeviceTextProperties& RightText() { return m_rightText; }
  const CDeviceTextProperties& RightText() const { return m_rightText; }

  // Box node, left cap text, then the two caps (swatches and visibility:
  // legends whose caps differ are different looks). The right cap text
  // takes no part.
  int Compare(const CGLegendPropertySet& other) const;

  // What reading a record repairs: texts without an alignment take the
  // set's default, caps without a background swatch a white one. Styles
  // made from chart objects are repaired the same way, so that a theme
  // equals its own theme file.
  void RepairAsRead();

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int version);
  void Write(kvn::styles::RecordWriter& out, int version) const;

  void GetFills(ARRAY<CFillStyle>& fills) const { kvn::themes::AppendFill(m_box, fills); }
  void SetFills(const ARRAY<CFillStyle>& fills) {
    if (fills.Length() == 1) m_box.SetFill(&fills[0]);
  }

 private:
  CDeviceNodePropertiesEx m_box;
  CGLegendItemProperties m_leftCap;
  CGLegendItemProperties m_rightCap;
  CDeviceTextProperties m_leftText;
  CDeviceTextProperties m_rightText;
};
