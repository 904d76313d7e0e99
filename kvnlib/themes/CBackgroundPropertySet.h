#pragma once
// The look of the chart background (its fill). Record: the background
// properties.
#include "kvnlib/styles/CGBackgroundProperties.h"
#include "kvnlib/themes/PropertySet.h"

class CBackgroundPropertySet : public PropertySet<CBackgroundPropertySet> {
 public:
  CGBackgroundProperties& Background() { return m_background; }
  const CGBackgroundProperties& Background() const { return m_background; }

  int Compare(const CBackgroundPropertySet& other) const { return m_background.Compare(other.m_background); }

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int) { m_background.Read(in); }
  void Write(kvn::styles::RecordWriter& out, int) const { m_background.Write(out); }

  void GetFills(ARRAY<CFillStyle>& fills) const {
    const CFillStyle* fill = m_background.GetFill();
    fills.Insert(fill ? *fill : CFillStyle(), -1);
  }
  // The first fill given becomes the background's; none changes nothing.
  void SetFills(const ARRAY<CFillStyle>& fills) {
    if (fills.Length() >= 1) m_background.SetFill(&fills[0]);
  }

 private:
  CGBackgroundProperties m_background;
};
