#pragma once
// The look of a bar event or a milestone: its shadow, caption text and box.
// Record: event properties, text, node; no version gates. The text's
// alignment is repaired on reading (default centred).
#include "kvnlib/styles/CGAnnotationProperties.h"
#include "kvnlib/themes/PropertySet.h"

class CFlagEventPropertySet;
class CProjectEventPropertySet;

class CBarEventPropertySet : public PropertySet<CBarEventPropertySet> {
 public:
  CBarEventPropertySet() = default;
  CBarEventPropertySet(const CBarEventPropertySet&) = default;
  CBarEventPropertySet& operator=(const CBarEventPropertySet&) = default;
  // Node and text from the head cell, the text's font from the body text,
  // the shadow from the flag's.
  CBarEventPropertySet& operator=(const CFlagEventPropertySet& flag);
  // Node and shadow from the task; the text is cleared.
  CBarEventPropertySet& operator=(const CProjectEventPropertySet& project);

  CGEventProperties& Event() { return m_event; }
  const CGEventProperties& Event() const { return m_event; }
  CDeviceTextProperties& Text() { return m_text; }
  const CDeviceTextProperties& Text() const { return m_text; }
  CDeviceNodePropertiesEx& Node() { return m_node; }
  const CDeviceNodePropertiesEx& Node() const { return m_node; }

  // Event properties, text, node.
  int Compare(const CBarEventPropertySet& other) const;

  // What reading a record repairs: texts without an alignment take the
  // set's default. Styles made from chart objects are repaired the
  // same way, so that a theme equals its own theme file.
  void RepairAsRead();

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
  CDeviceTextProperties m_text;
  CDeviceNodePropertiesEx m_node;
};
