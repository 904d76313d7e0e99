#pragma once
// The look of a text box, the chart title and the chart footer: text, box
// and shadow. Record: text, node, annotation properties (text alignment
// repaired on reading, default centred). Journaled part by part.
#include "kvnlib/styles/CGAnnotationProperties.h"
#include "kvnlib/themes/PropertySet.h"

class CAnnotationPropertySet : public PropertySet<CAnnotationPropertySet> {
 public:
  CDeviceTextProperties& Text() { return m_text; }
  const CDeviceTextProperties& Text() const { return m_text; }
  CDeviceNodePropertiesEx& Node() { return m_node; }
  const CDeviceNodePropertiesEx& Node() const { return m_node; }
  CGAnnotationProperties& Annotation() { return m_annotation; }
  const CGAnnotationProperties& Annotation() const { return m_annotation; }

  // Annotation properties, node, text.
  int Compare(const CAnnotationPropertySet& other) const;

  // What reading a record repairs: texts without an alignment take the
  // set's default. Styles made from chart objects are repaired the
  // same way, so that a theme equals its own theme file.
  void RepairAsRead();

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int version);
  void Write(kvn::styles::RecordWriter& out, int version) const;
  // Each part's journal form in record order; jread changes nothing unless
  // every part was read.
  bool jwrite(cKVNobject& owner, JOURNAL_OPERATIONS op) const;
  bool jread(cKVNobject& owner, JOURNAL_OPERATIONS& op);

  void GetFills(ARRAY<CFillStyle>& fills) const { kvn::themes::AppendFill(m_node, fills); }
  void SetFills(const ARRAY<CFillStyle>& fills) {
    if (fills.Length() == 1) m_node.SetFill(&fills[0]);
  }

 private:
  CDeviceTextProperties m_text;
  CDeviceNodePropertiesEx m_node;
  CGAnnotationProperties m_annotation;
};
