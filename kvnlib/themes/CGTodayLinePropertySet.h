/*
 * Holds the single node that makes up the today line and passes comparison, records and fills
 * straight to it; the version argument is ignored, so the record has one form.
 */
#pragma once
// The look of the today line (a node). Record: the node.
#include "kvnlib/themes/PropertySet.h"

class CGTodayLinePropertySet : public PropertySet<CGTodayLinePropertySet> {
 public:
  CDeviceNodePropertiesEx& Node() { return m_node; }
  const CDeviceNodePropertiesEx& Node() const { return m_node; }

  int Compare(const CGTodayLinePropertySet& other) const { return m_node.Compare(other.m_node); }

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int) { m_node.Read(in); }
  void Write(kvn::styles::RecordWriter& out, int) const { m_node.Write(out); }

  void GetFills(ARRAY<CFillStyle>& fills) const { kvn::themes::AppendFill(m_node, fills); }
  // Takes back the one fill that GetFills appends; an empty or longer list changes nothing.
  void SetFills(const ARRAY<CFillStyle>& fills) {
    if (fills.Length() == 1) m_node.SetFill(&fills[0]);
  }

 private:
  CDeviceNodePropertiesEx m_node;
};
