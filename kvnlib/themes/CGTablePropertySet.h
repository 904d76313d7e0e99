#pragma once
// The look of the project chart's event table: the text and box of its
// rows and of its header, and whether lines separate the rows. A default
// set is not empty (SetDefaults).
// Record: header node, header text, row node, row text, then u8 row lines
// for theme versions above 10 and the journal.
#include "kvnlib/themes/PropertySet.h"

class CGTablePropertySet : public PropertySet<CGTablePropertySet> {
 public:
  CGTablePropertySet() { SetDefaults(); }
  CGTablePropertySet(const CGTablePropertySet&) = default;
  CGTablePropertySet& operator=(const CGTablePropertySet&) = default;

  // Row text: an all-zero font, black, left; header text: the same font in
  // bold, black, left; both nodes black outlines of 1/96 inch, boxes; the
  // row node without fill, the header node solid white; row lines on.
  void SetDefaults();

  CDeviceTextProperties& RowText() { return m_rowText; }
  const CDeviceTextProperties& RowText() const { return m_rowText; }
  CDeviceNodePropertiesEx& RowNode() { return m_rowNode; }
  const CDeviceNodePropertiesEx& RowNode() const { return m_rowNode; }
  CDeviceTextProperties& HeaderText() { return m_headerText; }
  const CDeviceTextProperties& HeaderText() const { return m_headerText; }
  CDeviceNodePropertiesEx& HeaderNode() { return m_headerNode; }
  const CDeviceNodePropertiesEx& HeaderNode() const { return m_headerNode; }
  bool GetRowLines() const { return m_rowLines; }
  void SetRowLines(bool on) { m_rowLines = on; }

  // Row text, row node, header text, header node, row lines.
  int Compare(const CGTablePropertySet& other) const;

  using PropertySet::Read;
  using PropertySet::Write;
  void Read(kvn::styles::RecordReader& in, int version);
  void Write(kvn::styles::RecordWriter& out, int version) const;

  // Row node, header node.
  void GetFills(ARRAY<CFillStyle>& fills) const;
  void SetFills(const ARRAY<CFillStyle>& fills);
  void GetMapColors(ARRAY<unsigned long>& colors) const;
  int SetMapColors(const ARRAY<unsigned long>& colors, int index);

 private:
  CDeviceTextProperties m_rowText;
  CDeviceNodePropertiesEx m_rowNode;
  CDeviceTextProperties m_headerText;
  CDeviceNodePropertiesEx m_headerNode;
  bool m_rowLines = true;
};
