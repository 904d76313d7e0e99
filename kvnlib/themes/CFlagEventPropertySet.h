#pragma once
// The look of a flag event: the flag's shadow and shape, its connector, and
// the box and text of its head and body cells.
//
// Record: u16 version word (bit 15 set, version in bits 0-14; written
// 0x8003), flag properties (shape record version 1 from version 3 on), head
// node, body node, head text, body text, connector (version 2 on). A record
// whose first word has bit 15 clear predates the word: it starts with the
// flag properties in their old form and has no connector.
#include "kvnlib/styles/CConnectorProperties.h"
#include "kvnlib/styles/CGFlagEventProperties.h"
#include "kvnlib/themes/PropertySet.h"

class CBarEventPropertySet;

class CFlagEventPropertySet : public PropertySet<CFlagEventPropertySet> {
 public:
  static constexpr std::uint16_t kVersionWord = 0x8003;

  CFlagEventPropertySet() = default;
  CFlagEventPropertySet(const CFlagEventPropertySet&) = default;
  CFlagEventPropertySet& operator=(const CFlagEventPropertySet&) = default;
  // Head node and text from the bar, the body text's font from the bar
  // text's, the shadow from the bar's, the flag shape made from the bar's
  // shape (a box when it has none) and the cells' shapes from it.
  CFlagEventPropertySet& operator=(const CBarEventPropertySet& bar);

  CGFlagEventProperties& Flag() { return m_flag; }
  const CGFlagEventProperties& Flag() const { return m_flag; }
  CConnectorProperties& Connector() { return m_connector; }
  const CConnectorProperties& Connector() const { return m_connector; }
  CDeviceNodePropertiesEx& HeadNode() { return m_headNode; }
  const CDeviceNodePropertiesEx& HeadNode() const { return m_headNode; }
  CDeviceNodePropertiesEx& BodyNode() { return m_bodyNode; }
  const CDeviceNodePropertiesEx& BodyNode() const { return m_bodyNode; }
  CDeviceTextProperties& HeadText() { return m_headText; }
  const CDeviceTextProperties& HeadText() const { return m_headText; }
  CDeviceTextProperties& BodyText() { return m_bodyText; }
  const CDeviceTextProperties& BodyText() const { return m_bodyText; }

  // Flag properties, head node, body node, head text, body text, then the
  // connector: two flags with different connectors are different looks.
  int Compare(const CFlagEventPropertySet& other) const;

  // What reading a record repairs: texts without an alignment take the
  // set's default. Styles made from chart objects are repaired the
  // same way, so that a theme equals its own theme file.
  void RepairAsRead();

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int version);
  void Write(kvn::styles::RecordWriter& out, int version) const;

  // Head node, body node.
  void GetFills(ARRAY<CFillStyle>& fills) const;
  void SetFills(const ARRAY<CFillStyle>& fills);
  void GetMapColors(ARRAY<unsigned long>& colors) const { m_headNode.GetFillColors(colors); }
  int SetMapColors(const ARRAY<unsigned long>& colors, int index) { return m_headNode.SetFillColors(colors, index); }

 private:
  CGFlagEventProperties m_flag;
  CConnectorProperties m_connector;
  CDeviceNodePropertiesEx m_headNode;
  CDeviceNodePropertiesEx m_bodyNode;
  CDeviceTextProperties m_headText;
  CDeviceTextProperties m_bodyText;
};
