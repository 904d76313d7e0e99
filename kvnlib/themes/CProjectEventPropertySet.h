#pragma once
// The look of a project-chart task or milestone: its shadow and its bar.
// Record: the node, then the event properties unless the version argument
// is 0 (theme files before version 17 carry the node only).
#include "kvnlib/styles/CGAnnotationProperties.h"
#include "kvnlib/themes/PropertySet.h"

class CBarEventPropertySet;
class CFlagEventPropertySet;

class CProjectEventPropertySet : public PropertySet<CProjectEventPropertySet> {
 public:
  CProjectEventPropertySet() = default;
  CProjectEventPropertySet(const CProjectEventPropertySet&) = default;
  CProjectEventPropertySet& operator=(const CProjectEventPropertySet&) = default;
  CProjectEventPropertySet& operator=(const CBarEventPropertySet& bar);
  // Node from the head node, shadow from the flag's.
  CProjectEventPropertySet& operator=(const CFlagEventPropertySet& flag);

  CGEventProperties& Event() { return m_event; }
  const CGEventProperties& Event() const { return m_event; }
  CDeviceNodePropertiesEx& Node() { return m_node; }
  const CDeviceNodePropertiesEx& Node() const { return m_node; }

  // Node, then event properties.
  int Compare(const CProjectEventPropertySet& other) const;

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int version);
  void Write(kvn::styles::RecordWriter& out, int version) const;

  void GetFills(ARRAY<CFillStyle>& fills) const { kvn::themes::AppendFill(m_node, fills); }
  void SetFills(const ARRAY<CFillStyle>& fills);
  void GetMapColors(ARRAY<unsigned long>& colors) const { m_node.GetFillColors(colors); }
  int SetMapColors(const ARRAY<unsigned long>& colors, int index) { return m_node.SetFillColors(colors, index); }

 private:
  CGEventProperties m_event;
  CDeviceNodePropertiesEx m_node;
};
