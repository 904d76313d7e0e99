#pragma once
// The look of a timescale: its own properties (labels, borders, shadow,
// orientation), the minor and the major tic marks and the band's box.
// Record: axis properties (level 2 for theme versions from 15 and the
// journal, 1 for 14, 0 before), minor tic, major tic, body node.
// Journaled part by part.
#include "kvnlib/styles/CDeviceAxisProperties.h"
#include "kvnlib/styles/CTicMarkProperties.h"
#include "kvnlib/themes/PropertySet.h"

class CAxisPropertySet : public PropertySet<CAxisPropertySet> {
 public:
  CDeviceAxisProperties& Axis() { return m_axis; }
  const CDeviceAxisProperties& Axis() const { return m_axis; }
  CTicMarkProperties& MinorTic() { return m_minor; }
  const CTicMarkProperties& MinorTic() const { return m_minor; }
  CTicMarkProperties& MajorTic() { return m_major; }
  const CTicMarkProperties& MajorTic() const { return m_major; }
  CDeviceNodePropertiesEx& Body() { return m_body; }
  const CDeviceNodePropertiesEx& Body() const { return m_body; }

  // Adapts the look to a vertical timescale (nothing when not vertical):
  // both tics visible, drawn with the band's outline colour and pen (at
  // least 1 point wide, never invisible); the major tic as high as the
  // major label font, the minor two thirds of it with half the pen width;
  // a silent vertical timescale shows its minor labels' font and colour in
  // the major row too.
  void FixVerticalStyle();

  // Equal when all four parts are; ordered by axis properties, body node,
  // major tic, minor tic.
  int Compare(const CAxisPropertySet& other) const;

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int version);
  void Write(kvn::styles::RecordWriter& out, int version) const;
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

  void GetFills(ARRAY<CFillStyle>& fills) const { kvn::themes::AppendFill(m_body, fills); }
  void SetFills(const ARRAY<CFillStyle>& fills) {
    if (fills.Length() == 1) m_body.SetFill(&fills[0]);
  }

 private:
  CDeviceAxisProperties m_axis;
  CTicMarkProperties m_minor;
  CTicMarkProperties m_major;
  CDeviceNodePropertiesEx m_body;
};
